#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// A skill or agent that the composer offers, from the agent category list.
struct ChatAgentOption
{
    qint64 id = 0;
    qint64 agentId = 0;
    QString name;
    QString agentTitle;
    QString subTitle;
    QString iconName;
    qint64 reportType = 0;
    QString expectedTime;
    bool needFile = false;
    bool needQuestion = true;
    bool showSubtype = false;
    bool isEnabled = true;

    static ChatAgentOption fromJson(const Json &map);

    // The first of name, agent title and subtitle that is not blank, trimmed.
    QString label() const;

    bool operator==(const ChatAgentOption &) const = default;
};

} // namespace tvr
