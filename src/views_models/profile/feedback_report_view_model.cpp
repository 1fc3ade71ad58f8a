/*
 * Validates and sends a feedback text with its contact, and turns the outcome into state and
 * toasts. handleSubmit launches runSubmit, which awaits submit() and then shows the toast;
 * submit() does the validation, calls the repository and sets m_isSubmitting and m_errorMessage.
 * Both coroutines check an owner guard after their wait, since the page may have gone.
 */
#include "views_models/profile/feedback_report_view_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/build_config.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "data/repositories/feedback_report_repository.h"

namespace tvr {

FeedbackReportViewModel::FeedbackReportViewModel(QObject *parent)
    : FeedbackReportViewModel(nullptr, parent)
{
}

FeedbackReportViewModel::FeedbackReportViewModel(std::shared_ptr<FeedbackReportRepository> repository,
                                                 QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
}

FeedbackReportViewModel::~FeedbackReportViewModel() = default;

void FeedbackReportViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // Null services leave the current repository in place, including one passed to the
    // constructor.
    if (services)
        m_repository = services->feedbackReportRepository();
    emit servicesChanged();
}

QString FeedbackReportViewModel::reportPhone()
{
    return QString::fromUtf8(build::reportPhone);
}

QString FeedbackReportViewModel::legalEmail()
{
    return QString::fromUtf8(build::legalEmail);
}

QCoro::Task<bool> FeedbackReportViewModel::submit(QString content, QString contact)
{
    // Trimming comes first, so a text of blanks counts as missing. With both texts missing, the
    // message is the one for the content.
    content = content.trimmed();
    contact = contact.trimmed();
    if (content.isEmpty()) {
        m_errorMessage = kMissingContent;
        emit changed();
        co_return false;
    }
    if (contact.isEmpty()) {
        m_errorMessage = kMissingContact;
        emit changed();
        co_return false;
    }
    m_isSubmitting = true;
    m_errorMessage.clear();
    emit changed();

    const LatestRequest::Ticket alive = LatestRequest::ownerGuard(this);
    // The local copy keeps the repository alive during the wait, whatever happens to m_repository.
    const std::shared_ptr<FeedbackReportRepository> repository = m_repository;
    bool accepted = false;
    // Without a repository accepted stays false, and the submission ends as kFailed.
    if (repository) {
        try {
            QCoro::Task<void> pending = repository->submit(content, contact);
            co_await std::move(pending);
            accepted = true;
        } catch (...) {
            // A refusal and a transport failure read the same to the user.
        }
    }
    // The result is a local of the coroutine, so it can still be returned when the members are
    // gone.
    if (!alive)
        co_return accepted;
    if (!accepted)
        m_errorMessage = kFailed;
    m_isSubmitting = false;
    emit changed();
    co_return accepted;
}

void FeedbackReportViewModel::handleSubmit(const QString &content, const QString &contact)
{
    if (m_isSubmitting)
        return;
    // A QCoro task runs at once up to its first suspension, so m_isSubmitting is already set when
    // a second press arrives.
    launchTask(runSubmit(content, contact), QStringLiteral("feedback submit"), kFailed);
}

// The texts are taken by value so the coroutine owns them after handleSubmit's references have
// ended.
QCoro::Task<void> FeedbackReportViewModel::runSubmit(QString content, QString contact)
{
    // A guard of its own, because this coroutine also uses members after waiting for submit().
    const LatestRequest::Ticket alive = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> pending = submit(std::move(content), std::move(contact));
    const bool accepted = co_await std::move(pending);
    if (!alive)
        co_return;
    if (accepted) {
        AppToast::success(kSucceeded);
        emit submitSucceeded();
    } else {
        AppToast::error(m_errorMessage.isEmpty() ? kFailed : m_errorMessage);
    }
}

} // namespace tvr
