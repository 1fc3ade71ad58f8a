/*
 * Fills the four texts of a question from the raw row. Each text is looked up under a list of key
 * spellings, in order, and the first one that is not blank wins. What the row lacks is taken from
 * the already normalised title and summary, and the label prefixes are cut off last.
 */
#include "domain/models/push_hdy_fields.h"

#include <initializer_list>

namespace tvr {

namespace {

// The first key whose text, trimmed, is not empty.
QString firstHdyText(const Json &map, std::initializer_list<const char *> keys)
{
    // Also covers a "reply" that is plain text instead of an object: it gives an empty text, and
    // the caller goes on to its next fallback.
    if (!map.is_object())
        return {};
    for (const char *key : keys) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        const QString text = jsonText(*it).trimmed();
        // A key that is present but blank does not end the search.
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Removes the prefix once, at the very start only, and trims in either case.
QString withoutPrefix(QString text, const QString &prefix)
{
    if (text.startsWith(prefix))
        text = text.mid(prefix.size());
    return text.trimmed();
}

} // namespace

PushHdyFields PushHdyFields::from(const PushTargetContent &content)
{
    const Json &raw = content.raw;
    PushHdyFields fields;
    fields.questioner = firstHdyText(raw, {"question_user", "questionUser", "ask_user", "askUser", "user_name",
                                           "userName", "nickname", "investor_name", "investorName"});
    if (fields.questioner.isEmpty())
        fields.questioner = kDefaultQuestioner;

    fields.question = firstHdyText(raw, {"question", "ask_content", "askContent", "question_content",
                                         "questionContent", "content"});
    if (fields.question.isEmpty())
        fields.question = content.title.trimmed();

    fields.answer = firstHdyText(raw, {"answer", "reply_content", "replyContent", "reply_text", "replyText"});
    // The flat spellings come first, then the nested reply object. The contains test must precede
    // at(), which throws on a missing key.
    if (fields.answer.isEmpty() && raw.is_object() && raw.contains("reply"))
        fields.answer = firstHdyText(raw.at("reply"), {"content", "answer", "reply_content", "replyContent"});
    if (fields.answer.isEmpty())
        fields.answer = content.summary.trimmed();

    fields.questionTime = firstHdyText(raw, {"question_time", "questionTime", "ask_time", "askTime", "source_time",
                                             "sourceTime", "show_time", "showTime", "time", "created_at", "createdAt"});

    // Done after the fallbacks, so a prefix goes whether the text came from the row or from the
    // title or summary.
    fields.question = withoutPrefix(fields.question, QStringLiteral("问题："));
    fields.answer = withoutPrefix(fields.answer, QStringLiteral("回答："));
    return fields;
}

} // namespace tvr
