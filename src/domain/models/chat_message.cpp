/*
 * Converts a chat message from and to JSON and makes changed copies of it. Reading accepts several
 * spellings of many keys and leans on the lenient chat readers, so a missing or odd field gives a
 * default. Writing uses one spelling per field, which fromJson also reads, and leaves out most
 * fields that are empty. A key renamed on one side must therefore stay readable on the other.
 */
#include "domain/models/chat_message.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

namespace {

// Reads through objectElements, so a lone object gives a list of one and elements that are not
// objects are dropped.
template <typename T>
QList<T> readList(const Json &value)
{
    QList<T> out;
    for (const Json &element : chat::objectElements(value))
        out.append(T::fromJson(element));
    return out;
}

// Lists whose single-object form is not accepted: only a list is read.
template <typename T>
QList<T> readArray(const Json &value)
{
    return value.is_array() ? readList<T>(value) : QList<T>();
}

// Starting from an array makes an empty list come out as [] and not as null.
template <typename T>
Json writeList(const QList<T> &items)
{
    Json out = Json::array();
    for (const T &item : items)
        out.push_back(item.toJson());
    return out;
}

} // namespace

ChatMessage ChatMessage::fromJson(const Json &map)
{
    ChatMessage message;
    // A message without its own id takes the question id; questionId below is read from
    // "question_id" alone and stays unset when that is missing.
    message.id = jsonText(json::firstPresent(map, {"id", "question_id"}));
    message.questionId = chat::asNullableString(json::valueAt(map, "question_id"));
    message.conversationId = chat::asInt(json::valueAt(map, "tid"), -1);
    // A missing or unreadable flag gives an assistant message.
    message.role = chat::asFlag(json::firstPresent(map, {"isAsk", "is_ask"})) ? ChatMessageRole::user
                                                                              : ChatMessageRole::assistant;
    message.content = jsonText(json::firstPresent(map, {"content", "answer"}));
    message.time = chat::asDateTime(json::valueAt(map, "time"));
    message.isLoading = chat::asFlag(json::valueAt(map, "loading"));
    // The presence of the key decides, not its value: without "done" the message is complete, but
    // a null "done" reads as false. The struct's own default is false, so this line has to set the
    // field in both cases.
    message.isComplete = map.is_object() && map.contains("done") ? chat::asFlag(map.at("done")) : true;
    message.question = json::asString(map, "question");
    message.isLiked = chat::asFlag(json::firstPresent(map, {"is_like", "isLike"}));
    message.actionHint = jsonText(json::firstPresent(map, {"action_hint", "actionHint"}));
    message.isThinking = chat::asFlag(json::firstPresent(map, {"is_thinking", "isThinking"}));
    message.responseSegments =
        readArray<ChatMessageSegment>(json::firstPresent(map, {"response_segments", "responseSegments"}));
    message.skillList = chat::asStringList(json::firstPresent(map, {"skill_list", "skillList"}));
    // Uses readList and not readArray because a single attachment may come as a bare object, which
    // is also how toJson writes it.
    message.attachments = readList<ChatAttachment>(json::firstPresent(map, {"attachments", "attachment"}));
    message.referenceItems = parseReferenceItems(json::firstPresent(map, {"reference_items", "referenceItems"}),
                                                 json::firstPresent(map, {"agent_source", "agentSource"}));
    message.citations = readArray<ChatCitation>(json::firstPresent(map, {"rerank", "quote"}));
    message.generatedAttachments = readList<ChatGeneratedAttachment>(json::firstPresent(
        map, {"generated_attachments", "generatedAttachments", "ai_generated_attachments", "aiGeneratedAttachments"}));
    return message;
}

Json ChatMessage::toJson() const
{
    Json json = Json::object();
    json["id"] = toStdString(id);
    if (questionId)
        json["question_id"] = toStdString(*questionId);
    json["tid"] = conversationId;
    json["isAsk"] = role == ChatMessageRole::user;
    json["content"] = toStdString(content);
    // Written in milliseconds. A present-day time has thirteen digits, so asDateTime does not take
    // it for seconds.
    if (time)
        json["time"] = time->toMSecsSinceEpoch();
    json["loading"] = isLoading;
    // Written even when false: fromJson treats a missing "done" as complete, so leaving it out
    // would turn an unfinished message into a finished one.
    json["done"] = isComplete;
    json["question"] = toStdString(question);
    json["is_like"] = isLiked;
    if (!actionHint.isEmpty())
        json["action_hint"] = toStdString(actionHint);
    if (isThinking)
        json["is_thinking"] = true;
    if (!responseSegments.isEmpty())
        json["response_segments"] = writeList(responseSegments);
    if (!skillList.isEmpty()) {
        Json skills = Json::array();
        for (const QString &skill : skillList)
            skills.push_back(toStdString(skill));
        json["skill_list"] = skills;
    }
    if (!referenceItems.isEmpty())
        json["reference_items"] = writeList(referenceItems);
    if (!citations.isEmpty())
        json["rerank"] = writeList(citations);
    // One attachment is written as a bare object, two or more as an array; fromJson reads both
    // forms.
    if (attachments.size() == 1)
        json["attachments"] = attachments.first().toJson();
    else if (!attachments.isEmpty())
        json["attachments"] = writeList(attachments);
    if (!generatedAttachments.isEmpty())
        json["generated_attachments"] = writeList(generatedAttachments);
    return json;
}

// An unset field in the changes keeps the current value, while a set but empty one overwrites it:
// content set to "" clears the text. The question id can be replaced this way but not unset, since
// an unset change means "keep".
ChatMessage ChatMessage::copyWith(const Changes &changes) const
{
    ChatMessage copy = *this;
    if (changes.actionHint)
        copy.actionHint = *changes.actionHint;
    if (changes.citations)
        copy.citations = *changes.citations;
    if (changes.content)
        copy.content = *changes.content;
    if (changes.conversationId)
        copy.conversationId = *changes.conversationId;
    if (changes.generatedAttachments)
        copy.generatedAttachments = *changes.generatedAttachments;
    if (changes.isComplete)
        copy.isComplete = *changes.isComplete;
    if (changes.isLiked)
        copy.isLiked = *changes.isLiked;
    if (changes.isLoading)
        copy.isLoading = *changes.isLoading;
    if (changes.isThinking)
        copy.isThinking = *changes.isThinking;
    if (changes.question)
        copy.question = *changes.question;
    if (changes.questionId)
        copy.questionId = *changes.questionId;
    if (changes.responseSegments)
        copy.responseSegments = *changes.responseSegments;
    if (changes.skillList)
        copy.skillList = *changes.skillList;
    return copy;
}

} // namespace tvr
