#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tvr {

class AppNavigation;
class AppServices;
class AppSessionController;
class AuthRepository;
class PushOpenCoordinator;
class StockContext;

// Starts and ends the signed-in session. Every way a session ends — logout,
// privacy revocation, account cancellation, an authentication error (403) —
// runs the one routine endSession(), so none of them leaves anything of the old
// session behind (a bound company still polling, a queued push open).
class SessionService final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kLoginPath = QStringLiteral("/login");
    static inline const QString kDefaultLandingPath = QStringLiteral("/app/feed");

    // Sends the logout notice and finishes when it was answered or timed out.
    using LogoutNotice = std::function<QCoro::Task<void>()>;

    SessionService(AppServices *services, PushOpenCoordinator *pushCoordinator, AppSessionController *session,
                   AppNavigation *navigation, QObject *parent = nullptr);
    ~SessionService() override;

    // The login page's success step: marks the user logged in and leaves for
    // the location's "redirect" when it is a safe internal path, else "/app/feed".
    Q_INVOKABLE void completeLogin(const QString &loginLocation);

    // Profile flows; the confirmation dialogs are the pages' business.
    Q_INVOKABLE void logout();
    Q_INVOKABLE void revokePrivacyAuthorization();
    QCoro::Task<void> runLogout();
    QCoro::Task<void> runPrivacyRevocation();
    // True when the account was cancelled.
    QCoro::Task<bool> runAccountCancellation();

    // The local end of a session, whatever ended it: the bound company is
    // forgotten and its quote poll stopped, queued push opens are dropped, the
    // push queue and the router learn that nobody is signed in, and the page
    // stack is replaced by "/login". The stored session is the caller's.
    void endSession();

    // Replaceable dependencies (tests, and the platform's close request).
    void setLogoutNotice(LogoutNotice notice) { m_logoutNotice = std::move(notice); }
    void setLogoutNoticeTimeout(std::chrono::milliseconds timeout) { m_logoutNoticeTimeout = timeout; }
    void setCloseApplication(std::function<void()> close) { m_closeApplication = std::move(close); }

signals:
    void accountCancellationFinished(bool cancelled);

private:
    QCoro::Task<void> notifyServerLogout();

    QPointer<StockContext> m_stockContext;
    std::shared_ptr<AuthRepository> m_authRepository;
    QPointer<PushOpenCoordinator> m_pushCoordinator;
    QPointer<AppSessionController> m_session;
    AppNavigation *m_navigation;
    LogoutNotice m_logoutNotice;
    std::chrono::milliseconds m_logoutNoticeTimeout{3000};
    std::function<void()> m_closeApplication;
};

} // namespace tvr
