/*
 * Turns a signal to a dialog and the dialog's later answer into one awaitable bool. confirm()
 * stores a promise under a fresh request number and emits that number; a matching answer(), a
 * newer confirm() or the destructor settles the promise, which lets the waiting coroutine go on.
 */
#include "views_models/feed/feed_action_confirmation.h"

#include <QCoroFuture>
#include <QDebug>
#include <QMetaMethod>
#include <QPointer>
#include <QPromise>

namespace tvr {

FeedActionConfirmation::FeedActionConfirmation(QObject *parent)
    : QObject(parent)
{
}

FeedActionConfirmation::~FeedActionConfirmation()
{
    settle(false);
}

QString FeedActionConfirmation::titleFor(const QString &label)
{
    // "确认已处置" is its own title, not "确认确认已处置".
    const QString confirm = QStringLiteral("确认");
    return label.startsWith(confirm) ? label : confirm + label;
}

QString FeedActionConfirmation::textFor(const QString &label)
{
    return QStringLiteral("确定要执行“") + label + QStringLiteral("”吗？");
}

QCoro::Task<bool> FeedActionConfirmation::confirm(QString label)
{
    // With nothing connected to the signal no dialog could answer, and the caller would be left
    // waiting.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FeedActionConfirmation::confirmRequested))) {
        qWarning() << "[FeedActionConfirmation] no dialog in this window";
        co_return false;
    }
    settle(false);
    // The answer travels through a promise, so it arrives even when this
    // object is gone before the dialog answers.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answered = promise->future();
    // Stored before the emit, so a slot that answers at once finds the request open.
    m_open = promise;
    m_openRequest = ++m_lastRequest;
    emit confirmRequested(m_openRequest, titleFor(label), textFor(label));
    const bool accepted = co_await answered;
    co_return accepted;
}

FeedActionHandler::Confirm FeedActionConfirmation::confirmFunction(FeedActionConfirmation *confirmation)
{
    return [guard = QPointer<FeedActionConfirmation>(confirmation)](QString label) -> QCoro::Task<bool> {
        // Read before the wait: the function may go while the dialog is open.
        FeedActionConfirmation *target = guard.data();
        if (!target)
            co_return false;
        QCoro::Task<bool> asking = target->confirm(std::move(label));
        const bool accepted = co_await std::move(asking);
        co_return accepted;
    };
}

void FeedActionConfirmation::answer(int requestId, bool accepted)
{
    // Numbers start at 1 and 0 means nothing is open. An answer to request 1 that comes after
    // request 2 was asked changes nothing.
    if (requestId > 0 && requestId == m_openRequest)
        settle(accepted);
}

void FeedActionConfirmation::settle(bool accepted)
{
    // Taken out before the promise is finished, so a second settle finds nothing and a question is
    // answered once.
    const std::shared_ptr<QPromise<bool>> open = std::exchange(m_open, nullptr);
    m_openRequest = 0;
    if (!open)
        return;
    open->addResult(accepted);
    open->finish();
}

} // namespace tvr
