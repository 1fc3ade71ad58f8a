#pragma once

#include "common/frame_scheduler.h"
#include "common/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <functional>
#include <memory>

namespace tvr {

class AppServices;
class AppSessionController;
class SessionProfile;
class SubscriptionSettingsRepository;

// Asks a signed-in user to turn on subscription push: once for a new user on
// this device, then at most every 15 days while the server's master push flag
// is still off. The time of the last prompt is kept per owner under a digest
// of the user id (or of the token when the profile has no id); the digest is
// never logged. After every wait the check confirms that the same login is
// still current, so a sign-out or account switch never shows a stale prompt.
class StartupSubscriptionPromptController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool promptVisible READ promptVisible NOTIFY promptVisibleChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    // Whether a user is signed in; the gate follows its changes.
    Q_PROPERTY(tvr::AppSessionController *session READ session WRITE setSession NOTIFY sessionChanged)
    // The window whose frames a check waits for (set by the view).
    Q_PROPERTY(QObject *window READ window WRITE setWindow NOTIFY windowChanged)
    // Where a gate made by QML takes its repository from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_MOC_INCLUDE("navigation/app_session_controller.h")
    Q_MOC_INCLUDE("app/app_services.h")

public:
    static inline const QString kKeyPrefix = QStringLiteral("Tvr-Subscription-Prompted-");
    static inline const QString kSettingsLocation = QStringLiteral("/profile/message-notifications");
    static constexpr qint64 kRepeatIntervalMs = 15LL * 24 * 60 * 60 * 1000;

    struct Dependencies
    {
        // Without one the services' repository; without both a repeat prompt
        // is not asked for.
        std::function<std::shared_ptr<SubscriptionSettingsRepository>()> repositoryFactory;
        // Milliseconds since the epoch.
        std::function<qint64()> nowMs;
        FrameScheduler frameScheduler;
        // Whose session is checked; without one the services'.
        SessionProfile *sessionProfile = nullptr;
    };

    explicit StartupSubscriptionPromptController(QObject *parent = nullptr);
    StartupSubscriptionPromptController(Dependencies dependencies, QObject *parent = nullptr);
    ~StartupSubscriptionPromptController() override;

    // MD5 of the trimmed text's UTF-8 bytes in lower-case hex; empty for blank text.
    static QString digest(const QString &text);
    // "user:" + the profile's user id, else "token:" + the token, digested.
    static QString ownerDigest(const Json &profile, const QString &token);
    static QString promptKey(const QString &digest) { return kKeyPrefix + digest; }

    bool promptVisible() const { return m_promptVisible; }
    bool checking() const { return m_checking; }
    AppSessionController *session() const;
    void setSession(AppSessionController *session);
    QObject *window() const { return m_window; }
    void setWindow(QObject *window);
    AppServices *services() const;
    void setServices(AppServices *services);

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Begins following the session and schedules the first check (once).
    void start();
    // Schedules a check after the next frame; one for a handled owner does nothing.
    void scheduleCheck();

    // "稍后再说" and "去设置": neither writes the stored time again.
    Q_INVOKABLE void later();
    Q_INVOKABLE void openSettings();

signals:
    void promptVisibleChanged();
    void checkingChanged();
    void sessionChanged();
    void windowChanged();
    void servicesChanged();
    // The view pushes this location on the navigator.
    void routeRequested(const QString &location);

private:
    QCoro::Task<void> maybeShowPrompt();
    bool isCurrentSession(const QString &tokenDigest) const;
    void finishCheckAndRetry();
    void markHandled(const QString &ownerDigest);
    void handleSessionChanged();
    void setChecking(bool checking);
    void setPromptVisible(bool visible);
    qint64 now() const;
    const SessionProfile *sessionProfile() const;
    QString sessionToken() const;
    bool hasSessionCredentials() const;

    Dependencies m_deps;
    std::shared_ptr<SubscriptionSettingsRepository> m_repository;
    QPointer<AppSessionController> m_session;
    QMetaObject::Connection m_sessionConnection;
    QPointer<QObject> m_window;
    QPointer<AppServices> m_services;
    QString m_handledOwnerDigest;
    bool m_started = false;
    bool m_checkScheduled = false;
    bool m_checking = false;
    bool m_promptVisible = false;
};

} // namespace tvr
