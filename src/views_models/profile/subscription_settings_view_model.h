#pragma once

#include "domain/models/subscription_settings.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

namespace tvr {

class SubscriptionSettingsRepository;

// One copy of the user's subscription settings and master push flag, changed
// optimistically: the new value shows at once, the item is marked saving
// while its request runs, and a failed save puts the old value back. The
// updates answer whether the wanted state holds afterwards; they never throw.
// After dispose() replies still land, but nobody hears of them.
class SubscriptionSettingsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit SubscriptionSettingsViewModel(std::shared_ptr<SubscriptionSettingsRepository> repository,
                                           QObject *parent = nullptr);

    const std::optional<SubscriptionSettings> &settings() const { return m_settings; }
    bool isLoading() const { return m_isLoading; }
    bool pushEnabled() const { return m_pushEnabled; }
    bool isLoadingPushEnabled() const { return m_isLoadingPushEnabled; }
    bool isSavingPushEnabled() const { return m_isSavingPushEnabled; }
    bool isDisposed() const { return m_disposed; }

    bool isSaving(const QString &itemId) const { return m_savingItemIds.contains(itemId); }
    bool isSavingSection(const QString &sectionKey) const;

    // Settings and push flag side by side; a failure keeps the previous value.
    QCoro::Task<void> load();
    QCoro::Task<bool> updatePushEnabled(bool enabled);
    QCoro::Task<bool> updateSetting(QString itemId, bool enabled);
    QCoro::Task<bool> updateSectionSettings(QString sectionKey, bool enabled);

    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> loadSettings();
    QCoro::Task<void> loadPushEnabled();
    void notify();
    // `ids` that the current settings still hold set to `enabled`; a reload
    // may have removed some of them.
    void setPresentItems(const QSet<QString> &ids, bool enabled);

    std::shared_ptr<SubscriptionSettingsRepository> m_repository;
    std::optional<SubscriptionSettings> m_settings;
    bool m_isLoading = false;
    bool m_pushEnabled = false;
    bool m_isLoadingPushEnabled = false;
    bool m_isSavingPushEnabled = false;
    QSet<QString> m_savingItemIds;
    bool m_disposed = false;
};

} // namespace tvr
