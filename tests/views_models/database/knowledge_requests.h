/*
 * Holds each request open until the test answers it, so a test can look at the state in between
 * and choose the order of the replies. The function it hands out records the address, the
 * parameters and a promise in a list, then suspends on that promise's future. Replies by index,
 * cancellations and the destructor all go through finish, which settles a call once and ignores
 * later attempts. The function captures this object, which must therefore still exist when a
 * request is made or cancelled.
 */
#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <memory>

namespace tvr::testing {

// A request function for the knowledge API whose replies the test hands out
// one by one; a request whose cancellation fires ends with
// RequestCancelledException, as the API client's do.
class KnowledgeRequests
{
public:
    struct Call
    {
        QString path;
        Json params;
        // Null once the call is settled, which is what isAnswered reads; a cancelled call
        // therefore counts as answered.
        std::shared_ptr<QPromise<Json>> promise;
        bool cancelled = false;
    };

    HttpRequestFunction function()
    {
        return [this](HttpRequest request) -> QCoro::Task<HttpResult> {
            auto promise = std::make_shared<QPromise<Json>>();
            promise->start();
            QFuture<Json> future = promise->future();
            // The index is captured instead of a reference to the entry, because appending later
            // calls may move the list's elements.
            const qsizetype index = m_calls.size();
            m_calls.append(Call{request.url, request.params, promise});
            if (request.cancellation) {
                RequestCancellation *cancellation = request.cancellation;
                QObject::connect(cancellation, &RequestCancellation::cancelled, cancellation, [this, index] {
                    m_calls[index].cancelled = true;
                    finish(index, Json(kCancelled));
                });
            }
            const Json reply = co_await future;
            if (reply.is_string() && reply.get<std::string>() == kCancelled)
                throw RequestCancelledException();
            co_return HttpResult::fromEnvelope(reply);
        };
    }

    qsizetype count() const { return m_calls.size(); }
    qsizetype countTo(const QString &path) const
    {
        return std::count_if(m_calls.begin(), m_calls.end(), [&](const Call &c) { return c.path == path; });
    }
    const Call &at(qsizetype i) const { return m_calls.at(i); }
    const Call &last() const { return m_calls.last(); }
    QString param(qsizetype i, const char *key) const { return jsonText(m_calls.at(i).params.value(key, Json())); }

    void reply(qsizetype i, const Json &body) { finish(i, body); }
    void replyLast(const Json &body) { finish(m_calls.size() - 1, body); }
    bool isAnswered(qsizetype i) const { return !m_calls.at(i).promise; }

    ~KnowledgeRequests()
    {
        // Ends the futures still pending; finish skips the calls already settled.
        for (qsizetype i = 0; i < m_calls.size(); ++i)
            finish(i, Json{{"state", 0}, {"msg", "test ended"}});
    }

private:
    // Travels through the same promise as a real reply, so no test may use this string as a body.
    static constexpr const char *kCancelled = "\x01" "cancelled";

    void finish(qsizetype i, const Json &body)
    {
        auto &promise = m_calls[i].promise;
        if (!promise)
            return;
        promise->addResult(body);
        promise->finish();
        promise.reset();
    }

    QList<Call> m_calls;
};

// A page envelope of `count` sources with ids `prefix`1… and a total.
inline Json sourcePage(const QString &prefix, int first, int count, qint64 total)
{
    Json items = Json::array();
    // With prefix a, first 21 and count 20 the ids run from a21 to a40.
    for (int i = first; i < first + count; ++i)
        items.push_back(Json{{"id", toStdString(prefix + QString::number(i))}, {"title", "来源"}});
    return Json{{"state", 1}, {"total", total}, {"data", items}};
}

inline Json categoriesReply(const Json &list)
{
    return Json{{"state", 1}, {"data", list}};
}

} // namespace tvr::testing
