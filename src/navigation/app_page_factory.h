#pragma once

#include "navigation/app_navigation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

namespace tvr {

class AppSessionController;
class StockContext;

// The single route table: turns a normalised location and an optional route
// payload into the page to show. Bad input yields the route error page with a
// message, never an exception. Also owns the flows that end a session
// (logout, privacy revocation, account cancellation) and the login success step.
class AppPageFactory final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPagesRoot = QStringLiteral("qrc:/qt/qml/TvrTerminal/views/");
    static inline const QString kLoginPath = QStringLiteral("/login");
    static inline const QString kDefaultLandingPath = QStringLiteral("/app/feed");

    using SetAuthenticated = std::function<void(bool)>;
    // Sends the logout notice and finishes when it was answered or timed out.
    using LogoutNotice = std::function<QCoro::Task<void>()>;

    AppPageFactory(SetAuthenticated setAuthenticated, AppSessionController *session, StockContext *stockContext,
                   QObject *parent = nullptr);
    ~AppPageFactory() override;

    // Handed over by the root application right after construction.
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }
    AppNavigation *navigation() const { return m_navigation; }

    AppPage build(const QString &location, const QVariant &extra = {}) const;
    static AppPage errorPage(const QString &location, const QString &message);

    // The login page's success step: marks the user logged in and leaves for
    // the location's "redirect" when it is a safe internal path, else "/app/feed".
    Q_INVOKABLE void completeLogin(const QString &loginLocation);

    // Profile flows; the confirmation dialogs are the pages' business.
    Q_INVOKABLE void logout();
    Q_INVOKABLE void revokePrivacyAuthorization();
    Q_INVOKABLE void applyAccountCancellation();
    QCoro::Task<void> runLogout();
    QCoro::Task<void> runPrivacyRevocation();
    // True when the account was cancelled.
    QCoro::Task<bool> runAccountCancellation();

    // Replaceable dependencies (tests, and the platform's close request).
    void setLogoutNotice(LogoutNotice notice) { m_logoutNotice = std::move(notice); }
    void setLogoutNoticeTimeout(std::chrono::milliseconds timeout) { m_logoutNoticeTimeout = timeout; }
    void setCloseApplication(std::function<void()> close) { m_closeApplication = std::move(close); }

Q_SIGNALS:
    void accountCancellationFinished(bool cancelled);

private:
    AppPage buildLogin(const QString &location) const;
    AppPage buildHome(const QString &location, const QString &segment) const;
    AppPage buildReportPreview(const QString &location, const QStringList &segments, const QVariant &extra) const;
    QCoro::Task<void> notifyServerLogout();
    void completeAuthenticationChange();

    SetAuthenticated m_setAuthenticated;
    QPointer<AppSessionController> m_session;
    QPointer<StockContext> m_stockContext;
    AppNavigation *m_navigation = nullptr;
    LogoutNotice m_logoutNotice;
    std::chrono::milliseconds m_logoutNoticeTimeout{3000};
    std::function<void()> m_closeApplication;
};

} // namespace tvr
