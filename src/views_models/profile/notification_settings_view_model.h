#pragma once

#include "common/latest_request.h"
#include "views_models/profile/subscription_settings_view_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tvr {

class AppServices;
class NativeAppNavigation;
class SubscriptionSettingsRepository;

// The notification settings page's state: whether the system lets the app post
// notifications (asked of the push wrapper, newest check wins), the way to the
// system settings with a re-check when the user comes back, and, only while
// notifications are on, the master subscription switch over the page's own
// subscription view model.
class NotificationSettingsViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool checkingStatus READ checkingStatus NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    // Notifications on and no check running: the subscription controls show.
    Q_PROPERTY(bool showsSubscriptionControls READ showsSubscriptionControls NOTIFY statusChanged)
    // The wrapper could not tell and no check runs: "重新检测" shows.
    Q_PROPERTY(bool showsRecheck READ showsRecheck NOTIFY statusChanged)
    Q_PROPERTY(QString platformSettingsCopy READ platformSettingsCopy CONSTANT)
    Q_PROPERTY(SubscriptionState subscriptionState READ subscriptionState NOTIFY subscriptionChanged)
    Q_PROPERTY(bool pushEnabled READ pushEnabled NOTIFY subscriptionChanged)
    // The push flag is being read or saved: the switch row waits.
    Q_PROPERTY(bool pushBusy READ pushBusy NOTIFY subscriptionChanged)
    // Where subscription pages are pushed (the application's navigator).
    Q_PROPERTY(tvr::NativeAppNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    // Where a page made by QML takes its repository from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_MOC_INCLUDE("navigation/native_app_navigation.h")
    Q_MOC_INCLUDE("app/app_services.h")

public:
    // The subscription block: loading, failed ("重试"), or its switches.
    enum SubscriptionState { SubscriptionLoading, SubscriptionRetry, SubscriptionLoaded };
    Q_ENUM(SubscriptionState)

    static inline const QString kSubscriptionsLocation = QStringLiteral("/profile/subscriptions");
    static inline const QString kOpenSettingsFailedToast = QStringLiteral("无法打开系统通知设置，请手动前往系统设置");
    static inline const QString kSubscriptionsUnavailableToast = QStringLiteral("订阅栏目暂不可用");
    static inline const QString kPushSaveFailedToast = QStringLiteral("订阅推送设置保存失败，请稍后重试");

    struct Dependencies
    {
        // Without one the services' repository; without both the page never starts.
        std::function<std::shared_ptr<SubscriptionSettingsRepository>()> repositoryFactory;
        // How long after opening the system settings the state is read again.
        std::chrono::milliseconds settingsReturnDelay{800};
    };

    explicit NotificationSettingsViewModel(QObject *parent = nullptr);
    NotificationSettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~NotificationSettingsViewModel() override;

    // The wait before the re-check (tests shorten it).
    void setSettingsReturnDelay(std::chrono::milliseconds delay);

    bool checkingStatus() const { return m_checkingStatus; }
    std::optional<bool> notificationEnabled() const { return m_notificationEnabled; }
    QString statusText() const;
    bool showsSubscriptionControls() const { return !m_checkingStatus && m_notificationEnabled == true; }
    bool showsRecheck() const { return !m_checkingStatus && !m_notificationEnabled; }
    QString platformSettingsCopy() const;
    SubscriptionState subscriptionState() const;
    bool pushEnabled() const;
    bool pushBusy() const;
    bool awaitingSystemSettingsReturn() const { return m_awaitingSystemSettingsReturn; }
    SubscriptionSettingsViewModel *viewModel() const { return m_viewModel; }

    NativeAppNavigation *navigation() const;
    void setNavigation(NativeAppNavigation *navigation);
    AppServices *services() const;
    void setServices(AppServices *services);

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Builds the view model, follows the application's state and checks (once).
    void start();

    Q_INVOKABLE void recheck();
    Q_INVOKABLE void openNotificationSettings();
    Q_INVOKABLE void reloadSubscriptions();
    Q_INVOKABLE void setSubscriptionPushEnabled(bool enabled);
    Q_INVOKABLE void openSubscriptionSettings();
    // The application came back to the foreground.
    void applicationBecameActive();

signals:
    void statusChanged();
    void subscriptionChanged();
    void navigationChanged();
    void servicesChanged();

private:
    QCoro::Task<void> loadStatus();
    QCoro::Task<void> runOpenNotificationSettings();
    QCoro::Task<void> runSetPushEnabled(bool enabled);
    QCoro::Task<void> runOpenSubscriptionSettings();
    void settingsReturnTimeout();

    Dependencies m_deps;
    SubscriptionSettingsViewModel *m_viewModel = nullptr;
    QTimer *m_settingsReturnTimer = nullptr;
    QPointer<NativeAppNavigation> m_navigation;
    QPointer<AppServices> m_services;
    std::optional<bool> m_notificationEnabled;
    bool m_checkingStatus = true;
    // A newer status check makes an earlier answer stale.
    LatestRequest m_statusRequests{this};
    bool m_awaitingSystemSettingsReturn = false;
    bool m_started = false;
};

} // namespace tvr
