/*
 * Value types for an agent and its children that convert to and from JSON and compare field by
 * field, so the order of the children counts too.
 */
#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

namespace tvr {

struct CommonAgentChild
{
    QString id;
    QString label;

    static CommonAgentChild fromJson(const Json &map);
    Json toJson() const;
    bool operator==(const CommonAgentChild &) const = default;
};

// One of the user's common-use agents.
struct CommonAgent
{
    QString id;
    QString name;
    QString desc;
    QString icon;
    QList<CommonAgentChild> children;

    static CommonAgent fromJson(const Json &map);
    Json toJson() const;
    bool operator==(const CommonAgent &) const = default;
};

} // namespace tvr
