/*
 * Keeps the settings and the push flag in step with the repository through coroutines that share
 * one pattern. An update checks the state, changes it, marks it as saving and notifies, all before
 * its first await; then it saves, and a failure rolls the change back. load() runs two independent
 * fetches, and each clears its own loading flag. After an await the owner guard is tested before
 * any member is touched, because the view model may be gone by then.
 */
#include "views_models/profile/subscription_settings_view_model.h"

#include "common/latest_request.h"
#include "data/repositories/subscription_settings_repository.h"

#include <QDebug>
#include <QPointer>

namespace tvr {

SubscriptionSettingsViewModel::SubscriptionSettingsViewModel(
    std::shared_ptr<SubscriptionSettingsRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
}

bool SubscriptionSettingsViewModel::isSavingSection(const QString &sectionKey) const
{
    if (!m_settings)
        return false;
    const SubscriptionSection *section = m_settings->findSection(sectionKey);
    if (!section)
        return false;
    // One saving item makes the whole section busy, while a section without items is not busy.
    // updateSectionSettings() relies on this to refuse a batch that would overlap a running save.
    return std::any_of(section->items.begin(), section->items.end(),
                       [this](const SubscriptionSettingItem &item) { return m_savingItemIds.contains(item.id); });
}

void SubscriptionSettingsViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

void SubscriptionSettingsViewModel::dispose()
{
    m_disposed = true;
}

void SubscriptionSettingsViewModel::setPresentItems(const QSet<QString> &ids, bool enabled)
{
    if (!m_settings)
        return;
    QSet<QString> present;
    for (const QString &id : ids) {
        if (m_settings->findItem(id))
            present.insert(id);
    }
    if (!present.isEmpty())
        m_settings = m_settings->withItemsEnabled(present, enabled);
}

QCoro::Task<void> SubscriptionSettingsViewModel::load()
{
    // Either flag still set means an earlier load is unfinished, so a second call returns at once
    // without waiting for it. Both flags are set before the tasks start, since each task clears
    // its own.
    if (m_isLoading || m_isLoadingPushEnabled)
        co_return;
    m_isLoading = true;
    m_isLoadingPushEnabled = true;
    notify();
    // Both start now; each applies its own result when it lands.
    QCoro::Task<void> settings = loadSettings();
    QCoro::Task<void> push = loadPushEnabled();
    // QCoro tasks start running when called, so awaiting them in turn does not run them in turn.
    // No member is touched from here on, so this method needs no owner guard.
    co_await std::move(settings);
    co_await std::move(push);
}

QCoro::Task<void> SubscriptionSettingsViewModel::loadSettings()
{
    const auto self = LatestRequest::ownerGuard(this);
    // The local copy keeps the repository alive across the await even if the view model is
    // destroyed meanwhile.
    const auto repository = m_repository;
    std::optional<SubscriptionSettings> loaded;
    try {
        QCoro::Task<SubscriptionSettings> pending = repository->fetchSettings();
        loaded = co_await std::move(pending);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[SubscriptionSettings] load failed:" << e.what();
    }
    if (!self)
        co_return;
    // After a failure loaded is empty and the settings shown before stay. The loading flag is
    // cleared either way, or load() would refuse every later call.
    if (loaded)
        m_settings = std::move(loaded);
    m_isLoading = false;
    notify();
}

QCoro::Task<void> SubscriptionSettingsViewModel::loadPushEnabled()
{
    const auto self = LatestRequest::ownerGuard(this);
    const auto repository = m_repository;
    std::optional<bool> loaded;
    try {
        QCoro::Task<bool> pending = repository->fetchPushEnabled();
        loaded = co_await std::move(pending);
    } catch (const std::exception &e) {
        qDebug().noquote() << "[SubscriptionSettings] push flag load failed:" << e.what();
    }
    if (!self)
        co_return;
    if (loaded)
        m_pushEnabled = *loaded;
    m_isLoadingPushEnabled = false;
    notify();
}

QCoro::Task<bool> SubscriptionSettingsViewModel::updatePushEnabled(bool enabled)
{
    if (m_isSavingPushEnabled)
        co_return false;
    if (enabled == m_pushEnabled)
        co_return true;
    const bool previous = m_pushEnabled;
    m_pushEnabled = enabled;
    m_isSavingPushEnabled = true;
    notify();

    const auto self = LatestRequest::ownerGuard(this);
    const auto repository = m_repository;
    bool saved = false;
    try {
        QCoro::Task<void> pending = repository->savePushEnabled(enabled);
        co_await std::move(pending);
        saved = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "[SubscriptionSettings] push flag save failed:" << e.what();
    }
    if (!self)
        co_return saved;
    if (!saved && m_pushEnabled == enabled)
        m_pushEnabled = previous;
    m_isSavingPushEnabled = false;
    notify();
    co_return saved;
}

QCoro::Task<bool> SubscriptionSettingsViewModel::updateSetting(QString itemId, bool enabled)
{
    if (!m_settings)
        co_return false;
    const std::optional<SubscriptionSettingItem> item = m_settings->findItem(itemId);
    // An unknown id and an item whose save is still running are both refused with false; the
    // change is not queued.
    if (!item || m_savingItemIds.contains(itemId))
        co_return false;
    if (item->enabled == enabled)
        co_return true;
    const bool previous = item->enabled;
    m_settings = m_settings->withItemEnabled(itemId, enabled);
    m_savingItemIds.insert(itemId);
    notify();

    const auto self = LatestRequest::ownerGuard(this);
    const auto repository = m_repository;
    bool saved = false;
    try {
        QCoro::Task<void> pending = repository->saveSetting(itemId, enabled);
        co_await std::move(pending);
        saved = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "[SubscriptionSettings] item save failed:" << e.what();
    }
    if (!self)
        co_return saved;
    if (!saved && m_settings) {
        // Only while the item still shows what this save asked for: another change may have won.
        const std::optional<SubscriptionSettingItem> current = m_settings->findItem(itemId);
        if (current && current->enabled == enabled)
            m_settings = m_settings->withItemEnabled(itemId, previous);
    }
    m_savingItemIds.remove(itemId);
    notify();
    co_return saved;
}

QCoro::Task<bool> SubscriptionSettingsViewModel::updateSectionSettings(QString sectionKey, bool enabled)
{
    if (!m_settings)
        co_return false;
    // The section is read in full before m_settings is replaced below, since this raw pointer may
    // not outlive that assignment.
    const SubscriptionSection *section = m_settings->findSection(sectionKey);
    if (!section || isSavingSection(sectionKey))
        co_return false;
    QList<SubscriptionSettingUpdate> updates;
    QSet<QString> ids;
    // Only items that differ are sent. With a on and b and c off, switching the section on sends b
    // and c; if none differ, the answer is true without a request.
    for (const SubscriptionSettingItem &item : section->items) {
        if (item.enabled != enabled) {
            updates.append({item.id, enabled});
            ids.insert(item.id);
        }
    }
    if (updates.isEmpty())
        co_return true;
    m_settings = m_settings->withItemsEnabled(ids, enabled);
    m_savingItemIds.unite(ids);
    notify();

    const auto self = LatestRequest::ownerGuard(this);
    const auto repository = m_repository;
    bool saved = false;
    try {
        QCoro::Task<void> pending = repository->saveSettings(updates);
        co_await std::move(pending);
        saved = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "[SubscriptionSettings] batch save failed:" << e.what();
    }
    if (!self)
        co_return saved;
    // Each id collected above had the opposite value, so !enabled is exactly what to restore: b
    // and c go back to off, while a, which was not in the batch, is left alone.
    if (!saved)
        setPresentItems(ids, !enabled);
    m_savingItemIds.subtract(ids);
    notify();
    co_return saved;
}

} // namespace tvr
