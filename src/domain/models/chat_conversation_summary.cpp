/*
 * Reads one history entry from JSON, trying two key names for each field and using a default where
 * neither gives a value.
 */
#include "domain/models/chat_conversation_summary.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

ChatConversationSummary ChatConversationSummary::fromJson(const Json &map)
{
    ChatConversationSummary summary;
    summary.tid = chat::asInt(json::firstPresent(map, {"tid", "id"}), -1);
    const Json &title = json::firstPresent(map, {"title", "question"});
    // Only null gets the placeholder title; a title that is present but empty does not.
    summary.title = title.is_null() ? QStringLiteral("未命名对话") : jsonText(title);
    summary.time = chat::asDateTime(json::firstPresent(map, {"time", "update_time"}));
    const QString mode = jsonText(json::firstPresent(map, {"mode", "chat_mode"})).trimmed().toLower();
    // Anything other than "agent", a missing mode included, counts as chat.
    summary.mode = mode == u"agent" ? ChatMode::agent : ChatMode::chat;
    return summary;
}

} // namespace tvr
