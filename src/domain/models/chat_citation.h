#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// A source the answer cites.
struct ChatCitation
{
    QString title;
    QString url;

    static ChatCitation fromJson(const Json &map);
    Json toJson() const;

    bool operator==(const ChatCitation &) const = default;
};

} // namespace tvr
