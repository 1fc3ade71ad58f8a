/*
 * Drives the notification settings page from two sources: the system's notification permission,
 * asked through JPushService, and the subscription settings, held in a child view model. start()
 * creates the child and the return timer and then makes the first check. Later checks come from
 * recheck(), from the app becoming active, or from the timer armed after the system settings were
 * opened. A check that finds notifications enabled also loads the subscription settings if there
 * are none yet.
 */
#include "views_models/profile/notification_settings_view_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/jpush_service.h"
#include "common/task_launcher.h"
#include "data/repositories/subscription_settings_repository.h"
#include "navigation/native_app_navigation.h"

#include <QGuiApplication>
#include <QTimer>

namespace tvr {

NotificationSettingsViewModel::NotificationSettingsViewModel(QObject *parent)
    : NotificationSettingsViewModel(Dependencies{}, parent)
{
}

NotificationSettingsViewModel::NotificationSettingsViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

NotificationSettingsViewModel::~NotificationSettingsViewModel()
{
    // Disposed here while this object's members still exist; the child itself is deleted later, by
    // the QObject base destructor.
    if (m_viewModel)
        m_viewModel->dispose();
}

void NotificationSettingsViewModel::setSettingsReturnDelay(std::chrono::milliseconds delay)
{
    // Stored for start() to use and passed on to a timer that already exists, so the delay can be
    // set before or after starting.
    m_deps.settingsReturnDelay = delay;
    if (m_settingsReturnTimer)
        m_settingsReturnTimer->setInterval(delay);
}

AppServices *NotificationSettingsViewModel::services() const
{
    return m_services;
}

void NotificationSettingsViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

void NotificationSettingsViewModel::start()
{
    if (m_started)
        return;
    std::shared_ptr<SubscriptionSettingsRepository> repository;
    // An injected factory takes precedence over the services.
    if (m_deps.repositoryFactory)
        repository = m_deps.repositoryFactory();
    else if (m_services)
        repository = m_services->subscriptionSettingsRepository();
    // m_started is still false here, so start() can be called again once services are set.
    if (!repository) {
        qWarning("Notification settings: no subscription settings repository");
        return;
    }
    m_started = true;
    m_viewModel = new SubscriptionSettingsViewModel(std::move(repository), this);
    connect(m_viewModel, &SubscriptionSettingsViewModel::changed, this, &NotificationSettingsViewModel::subscriptionChanged);

    m_settingsReturnTimer = new QTimer(this);
    m_settingsReturnTimer->setSingleShot(true);
    m_settingsReturnTimer->setInterval(m_deps.settingsReturnDelay);
    connect(m_settingsReturnTimer, &QTimer::timeout, this, &NotificationSettingsViewModel::settingsReturnTimeout);

    // The cast gives null for a plain QCoreApplication, which has no application state; the return
    // from the system settings is then noticed by the timer alone.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
    recheck();
}

QString NotificationSettingsViewModel::statusText() const
{
    // A running check hides the previous answer. After it, an empty optional means the state could
    // not be determined, which is different from a known "off".
    if (m_checkingStatus)
        return QStringLiteral("检测中");
    if (!m_notificationEnabled)
        return QStringLiteral("检测失败");
    return *m_notificationEnabled ? QStringLiteral("已开启") : QStringLiteral("未开启");
}

QString NotificationSettingsViewModel::platformSettingsCopy() const
{
#if defined(Q_OS_ANDROID)
    return QStringLiteral("系统“设置”-“通知管理”");
#elif defined(Q_OS_IOS)
    return QStringLiteral(" iPhone 的“设置”-“通知”");
#else
    return QStringLiteral("系统通知设置");
#endif
}

NotificationSettingsViewModel::SubscriptionState NotificationSettingsViewModel::subscriptionState() const
{
    // Loaded settings come first, so a reload does not replace them with the loading view. Retry
    // covers the rest, including the time before start().
    if (m_viewModel && m_viewModel->settings())
        return SubscriptionLoaded;
    if (m_viewModel && m_viewModel->isLoading())
        return SubscriptionLoading;
    return SubscriptionRetry;
}

bool NotificationSettingsViewModel::pushEnabled() const
{
    return m_viewModel && m_viewModel->pushEnabled();
}

bool NotificationSettingsViewModel::pushBusy() const
{
    return m_viewModel && (m_viewModel->isLoadingPushEnabled() || m_viewModel->isSavingPushEnabled());
}

NativeAppNavigation *NotificationSettingsViewModel::navigation() const
{
    return m_navigation;
}

void NotificationSettingsViewModel::setNavigation(NativeAppNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit navigationChanged();
}

void NotificationSettingsViewModel::recheck()
{
    if (!m_started)
        return;
    launchTask(loadStatus(), QStringLiteral("notification status"));
}

QCoro::Task<void> NotificationSettingsViewModel::loadStatus()
{
    // Taken before the wait, so a later check can supersede this one.
    const auto ticket = m_statusRequests.start();
    m_checkingStatus = true;
    emit statusChanged();
    std::optional<bool> enabled;
    try {
        QCoro::Task<std::optional<bool>> asking = JPushService::instance().getNotificationEnabled();
        enabled = co_await std::move(asking);
    } catch (...) {
        // A wrapper that fails counts as one that cannot tell.
    }
    // A superseded check leaves m_checkingStatus set, because the newer check is still running and
    // will clear it.
    if (!ticket)
        co_return;
    m_notificationEnabled = enabled;
    m_checkingStatus = false;
    emit statusChanged();
    // An empty optional does not equal true, so an unknown state loads nothing, just like "off".
    // The second test keeps repeated checks from fetching settings that are already there.
    if (enabled == true && !m_viewModel->settings()) {
        QCoro::Task<void> loading = m_viewModel->load();
        co_await std::move(loading);
    }
}

void NotificationSettingsViewModel::openNotificationSettings()
{
    if (!m_started)
        return;
    launchTask(runOpenNotificationSettings(), QStringLiteral("notification settings"));
}

QCoro::Task<void> NotificationSettingsViewModel::runOpenNotificationSettings()
{
    // The page can close while the system settings are being opened; the guard is tested before
    // the timer and the flag are used.
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> opening = JPushService::instance().openNotificationSettings();
    const bool opened = co_await std::move(opening);
    if (!self)
        co_return;
    if (!opened) {
        AppToast::warning(kOpenSettingsFailedToast);
        co_return;
    }
    // Set only after a successful opening. If the app becomes active while the timer runs,
    // applicationBecameActive clears the flag and stops the timer, so the timer does not add a
    // second check.
    m_awaitingSystemSettingsReturn = true;
    m_settingsReturnTimer->start();
}

void NotificationSettingsViewModel::settingsReturnTimeout()
{
    if (!m_awaitingSystemSettingsReturn)
        return;
    // Cleared before the check, so one opening leads to one check by timeout.
    m_awaitingSystemSettingsReturn = false;
    recheck();
}

void NotificationSettingsViewModel::applicationBecameActive()
{
    // Runs on every activation, not just on a return from the system settings, since the
    // permission may have been changed at any time while the app was in the background.
    if (!m_started)
        return;
    m_awaitingSystemSettingsReturn = false;
    m_settingsReturnTimer->stop();
    recheck();
}

void NotificationSettingsViewModel::reloadSubscriptions()
{
    if (m_viewModel)
        launchTask(m_viewModel->load(), QStringLiteral("subscription settings"));
}

void NotificationSettingsViewModel::setSubscriptionPushEnabled(bool enabled)
{
    // A change requested during a load or save of the flag is dropped, not queued.
    if (m_viewModel && !pushBusy())
        launchTask(runSetPushEnabled(enabled), QStringLiteral("subscription push flag"));
}

QCoro::Task<void> NotificationSettingsViewModel::runSetPushEnabled(bool enabled)
{
    // The save may outlast the page; the toast is then left out.
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> saving = m_viewModel->updatePushEnabled(enabled);
    const bool saved = co_await std::move(saving);
    if (self && !saved)
        AppToast::error(kPushSaveFailedToast);
}

void NotificationSettingsViewModel::openSubscriptionSettings()
{
    // The QPointer is also null once the navigation object has been destroyed, so that case gives
    // the same toast.
    if (!m_navigation) {
        AppToast::info(kSubscriptionsUnavailableToast);
        return;
    }
    launchTask(runOpenSubscriptionSettings(), QStringLiteral("subscription page"));
}

QCoro::Task<void> NotificationSettingsViewModel::runOpenSubscriptionSettings()
{
    const auto self = LatestRequest::ownerGuard(this);
    QPointer<NativeAppNavigation> navigation = m_navigation;
    QCoro::Task<QVariant> closed = navigation->push(kSubscriptionsLocation);
    // The pushed page's result is not used; the wait is there to put the reload after the page has
    // closed.
    co_await std::move(closed);
    // This page may have been removed while the other one was open, and m_viewModel with it.
    if (!self)
        co_return;
    // The subscription page has its own copy; show what was changed there.
    QCoro::Task<void> loading = m_viewModel->load();
    co_await std::move(loading);
}

} // namespace tvr
