/*
 * Runs one account cancellation at a time and shows its progress through isSubmitting. submit()
 * launches submitApplication(), which prefers the injected m_apply, then the session service, and
 * fails when it has neither.
 */
#include "views_models/profile/account_cancellation_view_model.h"

#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "navigation/session_service.h"

namespace tvr {

AccountCancellationViewModel::AccountCancellationViewModel(QObject *parent)
    : QObject(parent)
{
}

AccountCancellationViewModel::~AccountCancellationViewModel() = default;

SessionService *AccountCancellationViewModel::sessionService() const
{
    return m_sessionService;
}

void AccountCancellationViewModel::setSessionService(SessionService *service)
{
    if (m_sessionService == service)
        return;
    m_sessionService = service;
    emit sessionServiceChanged();
}

void AccountCancellationViewModel::setSubmitting(bool submitting)
{
    if (m_isSubmitting == submitting)
        return;
    m_isSubmitting = submitting;
    emit isSubmittingChanged();
}

QCoro::Task<void> AccountCancellationViewModel::submitApplication()
{
    if (m_isSubmitting)
        co_return;
    setSubmitting(true);
    // Taken before the wait, because afterwards this object may be gone and its members cannot be
    // asked.
    const auto alive = LatestRequest::ownerGuard(this);
    std::exception_ptr failure;
    try {
        if (m_apply) {
            // The copy lives in the coroutine frame, so the callable and its captures outlast the
            // wait even if m_apply is replaced or destroyed.
            const Apply apply = m_apply;
            QCoro::Task<void> applying = apply();
            co_await std::move(applying);
        } else if (const QPointer<SessionService> service = m_sessionService) {
            QCoro::Task<bool> applying = service->runAccountCancellation();
            // The bool result is dropped: an exception is what counts as failure here.
            co_await std::move(applying);
        } else {
            throw std::runtime_error("no session service");
        }
    } catch (...) {
        // Held in a local so it can be rethrown even when this object no longer exists.
        failure = std::current_exception();
    }
    // After a cancellation the page stack is replaced and this object is gone.
    if (alive)
        setSubmitting(false);
    if (failure)
        std::rethrow_exception(failure);
}

void AccountCancellationViewModel::submit()
{
    launchTask(submitApplication(), QStringLiteral("account cancellation"),
               QStringLiteral("注销账号失败，请稍后重试"));
}

} // namespace tvr
