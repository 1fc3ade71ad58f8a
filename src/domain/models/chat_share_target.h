#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// The pair that identifies an answer to share: its conversation and its
// question id.
struct ChatShareTarget
{
    qint64 tid = -1;
    QString id;

    Json toJson() const;

    bool operator==(const ChatShareTarget &) const = default;
};

} // namespace tvr
