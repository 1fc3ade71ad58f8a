/*
 * Decodes one raw event of the answer stream, given as a name and its data, into a typed event.
 * The name is settled first and decides whether the data is parsed at all. Parsed events share the
 * conversation and question ids from commonFields, and then action and answer events add their own
 * fields.
 */
#include "domain/models/chat_stream_event.h"

#include "common/json_readers.h"
#include "common/sse_event_parser.h"

namespace tvr {

namespace {

ChatStreamEvent commonFields(ChatStreamEventType type, const Json &object)
{
    ChatStreamEvent event;
    event.type = type;
    event.tid = chatStreamInteger(json::valueAt(object, "tid"));
    const QString questionId = jsonText(json::valueAt(object, "question_id"));
    // An empty id leaves the field unset, so a set questionId is never empty.
    if (!questionId.isEmpty())
        event.questionId = questionId;
    return event;
}

} // namespace

qint64 chatStreamInteger(const Json &value)
{
    if (value.is_number())
        return json::asInt(value);
    if (value.is_string() && json::isDecimalInteger(jsonText(value).trimmed()))
        return json::asInt(value);
    return -1;
}

ChatStreamDecoding decodeChatStreamEvent(const QString &name, const QString &data)
{
    // These two events carry no fields, so their data is ignored, even when it is not JSON.
    if (name == u"end")
        return {ChatStreamEvent::endEvent(), std::nullopt};
    if (name == u"clear")
        return {ChatStreamEvent::clearEvent(), std::nullopt};

    ChatStreamEventType type;
    if (name == u"get_tid")
        type = ChatStreamEventType::conversationReady;
    else if (name == u"action")
        type = ChatStreamEventType::action;
    else if (name == u"answer")
        type = ChatStreamEventType::answer;
    else
        return {};

    // Unknown names have already returned, so bad data is an error only for the three names above.
    const std::optional<Json> parsed = parseJson(data);
    if (!parsed || !parsed->is_object())
        return {std::nullopt, sseFormatErrorMessage()};
    const Json &object = *parsed;

    ChatStreamEvent event = commonFields(type, object);
    switch (type) {
    case ChatStreamEventType::action:
        // The text of an action also comes under the key "answer".
        event.action = jsonText(json::valueAt(object, "answer"));
        break;
    case ChatStreamEventType::answer: {
        event.answer = jsonText(json::valueAt(object, "answer"));
        // Both 1 and "1" end the answer; a missing state reads as -1 and does not.
        event.isEnd = chatStreamInteger(json::valueAt(object, "end_state")) == 1;
        const Json &rerank = json::valueAt(object, "rerank");
        if (rerank.is_array()) {
            for (const Json &element : rerank) {
                if (element.is_object())
                    event.citations.append(ChatCitation::fromJson(element));
            }
        }
        break;
    }
    default:
        break;
    }
    return {std::move(event), std::nullopt};
}

} // namespace tvr
