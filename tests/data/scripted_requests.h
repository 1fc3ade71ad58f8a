#pragma once

#include "common/json.h"
#include "data/repositories/stock_exception.h"
#include "data/services/stock_service.h"

#include <QCoroFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <memory>

namespace tvr::testing {

// A request function whose replies the test hands out one by one, so the
// order in which replies arrive is decided by the test, not by timing.
class ScriptedRequests
{
public:
    struct Call
    {
        QString path;
        Json params;
        std::shared_ptr<QPromise<Json>> promise;
    };

    StockService::RequestFunction function()
    {
        // The counter is shared: replies may land after this object is gone.
        return [this, delivered = m_delivered](HttpRequest request) -> QCoro::Task<HttpResult> {
            auto promise = std::make_shared<QPromise<Json>>();
            promise->start();
            QFuture<Json> future = promise->future();
            m_calls.append(Call{request.url, request.params, promise});
            Json reply = co_await future;
            ++*delivered; // the caller resumes right after, in the same turn
            co_return HttpResult::fromEnvelope(std::move(reply));
        };
    }

    qsizetype count() const { return m_calls.size(); }
    qsizetype countTo(const QString &path) const
    {
        return std::count_if(m_calls.begin(), m_calls.end(), [&](const Call &c) { return c.path == path; });
    }
    const Call &at(qsizetype i) const { return m_calls.at(i); }
    const Call &last() const { return m_calls.last(); }

    // Answers call `i` (once).
    void reply(qsizetype i, const Json &body)
    {
        auto &promise = m_calls[i].promise;
        if (!promise)
            return;
        promise->addResult(body);
        promise->finish();
        promise.reset();
    }
    void replyLast(const Json &body) { reply(m_calls.size() - 1, body); }
    bool isAnswered(qsizetype i) const { return !m_calls.at(i).promise; }
    // Replies that have reached their caller.
    int delivered() const { return *m_delivered; }

    // Unanswered calls fail, so no coroutine is left waiting on a dead promise.
    ~ScriptedRequests()
    {
        for (qsizetype i = 0; i < m_calls.size(); ++i)
            reply(i, Json{{"state", 0}, {"msg", "test ended"}});
    }

private:
    QList<Call> m_calls;
    std::shared_ptr<int> m_delivered = std::make_shared<int>(0);
};

// The StockException message of a task, or nothing when it succeeded.
// (QCoro::waitFor never returns for a task that throws, so tests wait on this.)
template<typename T>
QCoro::Task<std::optional<QString>> stockFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const StockException &error) {
        co_return error.message();
    }
    co_return std::nullopt;
}

} // namespace tvr::testing
