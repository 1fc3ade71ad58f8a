/*
 * Holds the default model, the default plugin and the deep research switch, with conversion from
 * and to JSON.
 */
#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// The server's chat defaults.
struct ChatConfiguration
{
    QString defaultModel;
    QString defaultPlugin;
    bool deepResearch = false;

    static ChatConfiguration fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const ChatConfiguration &) const = default;
};

} // namespace tvr
