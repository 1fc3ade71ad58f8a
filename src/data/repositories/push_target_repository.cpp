/*
 * Loads the lists and details behind push landings and reads loosely shaped JSON into
 * PushTargetContent. Each fetch method starts its service request and hands the pending task to
 * contentList or contentDetail, which await the payload from successValue and pass it to listFrom
 * or detailFrom. Both readers build their results through contentFromMap, so the key fallbacks
 * live in one place. The only member is the shared service, and the static coroutines get
 * everything they need as parameters.
 */
#include "data/repositories/push_target_repository.h"

#include "data/repositories/push_target_exception.h"
#include "data/services/push_target_service.h"

#include <initializer_list>

namespace tvr {

namespace {

// The first key whose value is not null, even when it is empty.
const Json *firstTargetField(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = map.find(key);
        // The pointer refers into `map`, so it is good only while that object lives and stays
        // unchanged.
        if (it != map.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

// Reads one key only, the first that is not null. For {"content": "", "desc": "x"} the text comes
// from "content", and "desc" is not tried.
QString firstPresentText(const Json &map, std::initializer_list<const char *> keys)
{
    const Json *value = firstTargetField(map, keys);
    return value ? jsonText(*value).trimmed() : QString();
}

// A successful whole envelope stands for its data.
const Json &unwrapped(const Json &answer)
{
    // State, code and non-null data must all be there. {"state": 1, "data": [...]} gives the
    // array, while an object with a "state" of its own but no "data" comes back whole. The result
    // is a reference into `answer`.
    if (answer.is_object()) {
        const auto state = answer.find("state");
        const auto data = answer.find("data");
        if (state != answer.end() && envelopeCodeMatches(*state, 1) && data != answer.end()
            && !data->is_null())
            return *data;
    }
    return answer;
}

} // namespace

PushTargetRepository::PushTargetRepository(std::shared_ptr<PushTargetService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<Json> PushTargetRepository::successValue(QCoro::Task<HttpResult> pending)
{
    const HttpResult result = co_await std::move(pending);
    if (!result.isSuccess())
        throw PushTargetServiceException(result, kLoadFailedMessage);
    // Here the value is already the payload, so it must not be searched for a "data" key again.
    if (result.isData())
        co_return result.value();
    // A successful envelope stands for its data; one without data holds nothing
    // to show (not a content made of the envelope's own keys).
    const Json &envelope = result.value();
    const auto data = envelope.find("data");
    // Missing data and an explicit null both end as null, which listFrom reads as an empty list
    // and detailFrom answers with an exception.
    co_return data != envelope.end() ? *data : Json();
}

QCoro::Task<QList<PushTargetContent>> PushTargetRepository::fetchReportList(QString stockCode)
{
    return contentList(m_service, m_service->fetchReportList(std::move(stockCode)));
}

QCoro::Task<PushTargetContent> PushTargetRepository::fetchReportDetail(QString reportId)
{
    // The id is copied into both arguments. Their order of evaluation is unspecified, so moving it
    // into one could leave the other empty.
    return contentDetail(m_service, m_service->fetchReportDetail(reportId), reportId);
}

QCoro::Task<QList<PushTargetContent>> PushTargetRepository::fetchSentimentList(QString stockCode, QString tab)
{
    return contentList(m_service, m_service->fetchSentimentList(std::move(stockCode), std::move(tab)));
}

QCoro::Task<PushTargetContent> PushTargetRepository::fetchSentimentDetail(QString articleId)
{
    return contentDetail(m_service, m_service->fetchSentimentDetail(articleId), articleId);
}

QCoro::Task<QList<PushTargetContent>> PushTargetRepository::fetchHdyList(QString stockCode)
{
    return contentList(m_service, m_service->fetchHdyList(std::move(stockCode)));
}

QCoro::Task<PushTargetContent> PushTargetRepository::fetchHdyDetail(QString questionId)
{
    return contentDetail(m_service, m_service->fetchHdyDetail(questionId), questionId);
}

QCoro::Task<QList<PushTargetContent>> PushTargetRepository::contentList(std::shared_ptr<PushTargetService> service,
                                                                      QCoro::Task<HttpResult> pending)
{
    // The parameter is there for its lifetime: it sits in the coroutine frame and keeps the
    // service alive while the request is suspended.
    Q_UNUSED(service)
    QCoro::Task<Json> value = successValue(std::move(pending));
    // listFrom works with references into the answer, so the answer stays a local until the
    // contents are built.
    const Json answer = co_await std::move(value);
    co_return listFrom(answer);
}

QCoro::Task<PushTargetContent> PushTargetRepository::contentDetail(std::shared_ptr<PushTargetService> service,
                                                                   QCoro::Task<HttpResult> pending, QString fallbackId)
{
    Q_UNUSED(service)
    QCoro::Task<Json> value = successValue(std::move(pending));
    const Json answer = co_await std::move(value);
    co_return detailFrom(answer, fallbackId);
}

QList<PushTargetContent> PushTargetRepository::listFrom(const Json &answer)
{
    const Json &value = unwrapped(answer);
    // The rows are the value itself or the first non-null of the three keys. A non-array found
    // there ends the search: {"list": {}, "items": [...]} gives an empty list.
    const Json *rows = nullptr;
    if (value.is_array())
        rows = &value;
    else if (value.is_object())
        rows = firstTargetField(value, {"list", "data", "items"});
    QList<PushTargetContent> contents;
    if (!rows || !rows->is_array())
        return contents;
    for (const Json &row : *rows) {
        // Rows that are not objects or have no keys are dropped, so the result can be shorter than
        // the answer.
        if (row.is_object() && !row.empty())
            contents.append(contentFromMap(row));
    }
    return contents;
}

PushTargetContent PushTargetRepository::detailFrom(const Json &answer, const QString &fallbackId)
{
    const Json &value = unwrapped(answer);
    // Null, an array, a bare text and {} all count as no detail, since none of them has fields to
    // show.
    if (!value.is_object() || value.empty())
        throw PushTargetServiceException(kNoDetailMessage);
    return contentFromMap(value, fallbackId);
}

PushTargetContent PushTargetRepository::contentFromMap(const Json &row, const QString &fallbackId)
{
    // Static, so that `map` and `extras` can refer to it when the row or its extras are not
    // objects.
    static const Json empty = Json::object();
    const Json &map = row.is_object() ? row : empty;
    const auto extrasIt = map.find("extras");
    const Json &extras = extrasIt != map.end() && extrasIt->is_object() ? *extrasIt : empty;

    const QString question = firstPresentText(map, {"question"});
    const QString answer = firstPresentText(map, {"answer"});
    const QString text = firstPresentText(map, {"content", "desc", "text", "summary"});
    // The body joins whichever parts have text, with a blank line between them. Question "A" and
    // answer "B" without further text give "问题：A", a blank line, then "回答：B".
    QStringList parts;
    if (!question.isEmpty())
        parts << QStringLiteral("问题：") + question;
    if (!answer.isEmpty())
        parts << QStringLiteral("回答：") + answer;
    if (!text.isEmpty())
        parts << text;

    PushTargetContent content;
    // The fallback depends on presence, not on content: an "id" holding an empty string stays
    // empty, and `fallbackId` is used only when both keys are missing or null. Title and summary
    // follow the same rule.
    content.id = firstTargetField(map, {"go_index", "id"}) ? firstPresentText(map, {"go_index", "id"}) : fallbackId;
    content.title = firstTargetField(map, {"d_title", "title", "show_title", "name"})
                        ? firstPresentText(map, {"d_title", "title", "show_title", "name"})
                        : question;
    // The key order differs from that of the body text. {"desc": "a", "summary": "b"} gives the
    // body "a" and the summary "b".
    content.summary = firstTargetField(map, {"summary", "desc"}) ? firstPresentText(map, {"summary", "desc"})
                                                                 : firstPresentText(extras, {"source_name"});
    content.body = parts.join(QStringLiteral("\n\n"));
    content.html = firstPresentText(map, {"html"});
    content.url = firstPresentText(map, {"h5_url", "url", "source_url"});
    content.raw = map;
    return content;
}

} // namespace tvr
