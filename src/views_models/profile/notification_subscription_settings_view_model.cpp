/*
 * Feeds a subscription page from an inner view model that does the loading and saving. start()
 * builds that inner model once a repository is known, and from then on its changed signal runs
 * refresh(), which rebuilds the tabs, repairs the selection and refills the card models already
 * handed out. Switches travel the other way: a save coroutine passes the new value to the inner
 * model and shows a toast if it reports failure. The repository is picked in start(), so it has to
 * be supplied before that.
 */
#include "views_models/profile/notification_subscription_settings_view_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "data/repositories/subscription_settings_repository.h"

#include <QPointer>

namespace tvr {

NotificationSubscriptionSettingsViewModel::NotificationSubscriptionSettingsViewModel(QObject *parent)
    : QObject(parent)
{
}

NotificationSubscriptionSettingsViewModel::~NotificationSubscriptionSettingsViewModel()
{
    // The inner model is a child, deleted only later in ~QObject, so the pointer is still valid
    // here.
    if (m_viewModel)
        m_viewModel->dispose();
}

void NotificationSubscriptionSettingsViewModel::setRepository(std::shared_ptr<SubscriptionSettingsRepository> repository)
{
    // The inner model keeps the repository it was built with, so one handed in later is ignored.
    if (!m_viewModel)
        m_repository = std::move(repository);
}

AppServices *NotificationSubscriptionSettingsViewModel::services() const
{
    return m_services;
}

void NotificationSubscriptionSettingsViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

void NotificationSubscriptionSettingsViewModel::start()
{
    if (m_started)
        return;
    // A repository set by hand wins; the services are asked only when there is none.
    if (!m_repository && m_services)
        m_repository = m_services->subscriptionSettingsRepository();
    // m_started stays false on this path, so start() can be called again once a source is set.
    // Until then state() reports Loading.
    if (!m_repository) {
        qWarning("Subscription settings: no repository");
        return;
    }
    m_started = true;
    m_viewModel = new SubscriptionSettingsViewModel(m_repository, this);
    // Connected before the first load so that no change it signals is missed.
    connect(m_viewModel, &SubscriptionSettingsViewModel::changed, this, &NotificationSubscriptionSettingsViewModel::refresh);
    reload();
}

NotificationSubscriptionSettingsViewModel::State NotificationSubscriptionSettingsViewModel::state() const
{
    // Settings are tested before the loading flag: a reload over existing settings keeps the page
    // on Loaded instead of falling back to Loading.
    if (m_viewModel && m_viewModel->settings())
        return Loaded;
    if (!m_viewModel || m_viewModel->isLoading())
        return Loading;
    return Error;
}

QString NotificationSubscriptionSettingsViewModel::tabLabel(const QString &key) const
{
    if (m_viewModel && m_viewModel->settings()) {
        for (const SubscriptionTab &tab : m_viewModel->settings()->tabs) {
            if (tab.key == key)
                return tab.label;
        }
    }
    return {};
}

SubscriptionSectionListModel *NotificationSubscriptionSettingsViewModel::sectionsForTab(const QString &key)
{
    // The reference points into the hash, where operator[] has just inserted a null for a new key.
    // It stays valid because cardsForTab() does not touch the hash. Each key keeps one model, so
    // repeated calls return the same object; an unknown key gets an empty model that refresh()
    // fills if its tab appears.
    SubscriptionSectionListModel *&model = m_sectionModels[key];
    if (!model) {
        model = new SubscriptionSectionListModel(this);
        model->assign(cardsForTab(key));
    }
    return model;
}

QList<SubscriptionSectionCard> NotificationSubscriptionSettingsViewModel::cardsForTab(const QString &key) const
{
    QList<SubscriptionSectionCard> cards;
    if (!m_viewModel || !m_viewModel->settings())
        return cards;
    const SubscriptionSettings &settings = *m_viewModel->settings();
    for (const SubscriptionTab &tab : settings.tabs) {
        if (tab.key != key)
            continue;
        for (const SubscriptionSection &section : settings.visibleSectionsForTab(tab)) {
            SubscriptionSectionCard card;
            card.key = section.key;
            card.title = section.title;
            card.count = section.count;
            card.switchOn = section.allEnabled();
            // A section without items has nothing to switch, so its switch is disabled.
            card.switchEnabled = !section.items.isEmpty();
            card.saving = m_viewModel->isSavingSection(section.key);
            for (const SubscriptionSettingItem &item : section.items)
                card.items.append({item.id, item.displayName, item.description, item.enabled,
                                   m_viewModel->isSaving(item.id)});
            cards.append(card);
        }
        // Keys are taken as unique: the first matching tab supplies the cards.
        break;
    }
    return cards;
}

void NotificationSubscriptionSettingsViewModel::refresh()
{
    QList<FilterCategory> tabs;
    if (m_viewModel->settings()) {
        for (const SubscriptionTab &tab : m_viewModel->settings()->tabs)
            tabs.append({tab.key, tab.label, {}});
    }
    // Without settings the list becomes empty, but the selected key is kept, since the check below
    // needs at least one tab. The user's choice therefore survives until tabs return.
    m_tabs->setCategories(tabs);
    // The selection stays while its tab exists; else "all" when present, else the first tab.
    if (m_tabs->count() > 0 && m_tabs->indexOf(m_selectedTabKey) < 0) {
        m_selectedTabKey = m_tabs->indexOf(QStringLiteral("all")) >= 0 ? QStringLiteral("all") : m_tabs->keyAt(0);
        emit selectedTabKeyChanged();
    }
    // The models are refilled in place because views hold pointers to them.
    for (auto it = m_sectionModels.begin(); it != m_sectionModels.end(); ++it)
        it.value()->assign(cardsForTab(it.key()));
    emit changed();
}

void NotificationSubscriptionSettingsViewModel::selectTab(const QString &key)
{
    // An unknown key is ignored, so a selection made here names an existing tab.
    if (key == m_selectedTabKey || m_tabs->indexOf(key) < 0)
        return;
    m_selectedTabKey = key;
    emit selectedTabKeyChanged();
}

void NotificationSubscriptionSettingsViewModel::reload()
{
    if (m_viewModel)
        launchTask(m_viewModel->load(), QStringLiteral("load subscription settings"));
}

void NotificationSubscriptionSettingsViewModel::setItemEnabled(const QString &itemId, bool enabled)
{
    launchTask(runItemSave(itemId, enabled), QStringLiteral("save subscription item"));
}

void NotificationSubscriptionSettingsViewModel::setSectionEnabled(const QString &sectionKey, bool enabled)
{
    launchTask(runSectionSave(sectionKey, enabled), QStringLiteral("save subscription section"));
}

// The id is taken by value: the coroutine frame keeps its own copy, where a reference could dangle
// after a suspension.
QCoro::Task<void> NotificationSubscriptionSettingsViewModel::runItemSave(QString itemId, bool enabled)
{
    if (!m_viewModel)
        co_return;
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> pending = m_viewModel->updateSetting(std::move(itemId), enabled);
    const bool ok = co_await std::move(pending);
    // The page may have been destroyed during the save; the guard is then false and no toast
    // appears.
    if (self && !ok)
        AppToast::error(kSaveFailedToast);
}

// Works like runItemSave() for a whole section, with one result and one toast for the batch.
QCoro::Task<void> NotificationSubscriptionSettingsViewModel::runSectionSave(QString sectionKey, bool enabled)
{
    if (!m_viewModel)
        co_return;
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<bool> pending = m_viewModel->updateSectionSettings(std::move(sectionKey), enabled);
    const bool ok = co_await std::move(pending);
    if (self && !ok)
        AppToast::error(kBatchSaveFailedToast);
}

} // namespace tvr
