/*
 * Sends one roadshow reservation message and reports the outcome through signals and toasts.
 * submit() checks the state, raises the submitting flag and starts a coroutine that holds its own
 * copies of what it needs and touches the dialog again only after the reply. Both ways out share
 * the closed flag: dismiss() sets it silently, a successful reply sets it before accepted().
 * Nothing clears it, so one object serves one opening.
 */
#include "views_models/feed/roadshow_reservation_dialog_state.h"

#include "common/app_toast.h"
#include "common/request_cancellation.h"
#include "common/task_launcher.h"
#include "data/repositories/roadshow_reservation_repository.h"

#include <QPointer>

namespace tvr {

RoadshowReservationDialogState::RoadshowReservationDialogState(
    std::shared_ptr<RoadshowReservationRepository> repository, QString stockCode, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_stockCode(stockCode.trimmed())
{
}

void RoadshowReservationDialogState::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void RoadshowReservationDialogState::setSubmitting(bool submitting)
{
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    emit submittingChanged();
}

void RoadshowReservationDialogState::dismiss()
{
    m_closed = true;
}

void RoadshowReservationDialogState::submit()
{
    const QString message = m_message.trimmed();
    if (m_closed)
        return;
    if (message.isEmpty()) {
        AppToast::warning(kEmptyMessage);
        return;
    }
    if (m_submitting)
        return;
    if (!m_repository) {
        AppToast::error(kFailure);
        return;
    }
    setSubmitting(true);
    const QPointer<RoadshowReservationDialogState> self(this);
    const std::shared_ptr<RoadshowReservationRepository> repository = m_repository;
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its frame while captures would die with the temporary lambda at the first
    // suspension.
    launchTask(
        [](QPointer<RoadshowReservationDialogState> self, std::shared_ptr<RoadshowReservationRepository> repository,
           QString stockCode, QString message) -> QCoro::Task<void> {
            bool ok = false;
            try {
                QCoro::Task<bool> pending = repository->reserve(stockCode, message);
                ok = co_await std::move(pending);
            } catch (const RequestCancelledException &) {
                co_return;
            } catch (...) {
                ok = false;
            }
            // A dialog closed meanwhile ignores the reply.
            if (!self || self->m_closed)
                co_return;
            self->setSubmitting(false);
            if (!ok) {
                AppToast::error(kFailure);
                co_return;
            }
            // Set before the signal, so a submit() called from a handler of accepted() returns at
            // once.
            self->m_closed = true;
            emit self->accepted();
        }(self, repository, m_stockCode, message),
        QStringLiteral("roadshow reservation"), kFailure);
}

} // namespace tvr
