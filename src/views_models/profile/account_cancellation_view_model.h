#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tvr {

class SessionService;

// The cancellation page's button: one application at a time. The page itself
// is the confirmation, so a press goes straight to the session's cancellation
// flow, which shows its own toasts and leaves for "/login" on success.
class AccountCancellationViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::SessionService *sessionService READ sessionService WRITE setSessionService NOTIFY
                   sessionServiceChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)

public:
    using Apply = std::function<QCoro::Task<void>()>;

    explicit AccountCancellationViewModel(QObject *parent = nullptr);
    ~AccountCancellationViewModel() override;

    SessionService *sessionService() const;
    void setSessionService(SessionService *service);
    // Replaces the session's flow (tests).
    void setApply(Apply apply) { m_apply = std::move(apply); }

    bool isSubmitting() const { return m_isSubmitting; }

    // Nothing while an application runs; a failure of the flow is passed on
    // after the button is enabled again.
    QCoro::Task<void> submitApplication();
    Q_INVOKABLE void submit();

signals:
    void sessionServiceChanged();
    void isSubmittingChanged();

private:
    void setSubmitting(bool submitting);

    QPointer<SessionService> m_sessionService;
    Apply m_apply;
    bool m_isSubmitting = false;
};

} // namespace tvr
