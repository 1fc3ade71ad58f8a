#pragma once

#include "common/json.h"

#include <QString>

#include <optional>

namespace tvr {

// One material or context sent with a question. Only "id", "type" and
// "title" reach the server; `sourceLabel` and `isMaterial` serve the chat's
// own bookkeeping.
struct ChatAgentSource
{
    Json id;   // text or number: the material's id in its own kind
    Json type; // number or text: 5 upload, 8 workbench output, "feed_action" ...
    QString title;
    QString sourceLabel;
    std::optional<Json> payload; // the material's raw request object, if any
    bool isMaterial = false;

    // Without a payload "id", "type" and a non-empty "title"; with one, the
    // payload with "title" replaced when this source has a title.
    Json toJson() const;

    // All six fields equal; payloads compare as maps, key order aside.
    bool operator==(const ChatAgentSource &other) const;
};

// The form sent with a question: exactly "id", "type", "title" of toJson(), so
// a payload's own id and type win (null when it lacks them) and a blank title
// is sent as "".
Json agentSourceRequestJson(const ChatAgentSource &source);

} // namespace tvr
