#pragma once

#include "common/app_exception.h"
#include "common/json.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tvr {

// A flag as the subscription API writes it: a boolean, 1 or 0, or their text
// ("true"/"false" in any case); nothing for anything else.
std::optional<bool> subscriptionFlag(const Json &value);

// A catalogue that breaks one of the reader's rules; message() names the field.
class SubscriptionSettingsFormatError : public AppException
{
public:
    using AppException::AppException;
};

// An update named items the settings do not hold; nothing was changed.
class SubscriptionItemsMissingError : public AppException
{
public:
    static inline const QString kName = QStringLiteral("itemIds");
    static inline const QString kMessage = QStringLiteral("订阅项不存在");

    explicit SubscriptionItemsMissingError(QSet<QString> missing)
        : AppException(kMessage)
        , m_missing(std::move(missing))
    {
    }
    const QSet<QString> &missingIds() const { return m_missing; }

private:
    QSet<QString> m_missing;
};

struct SubscriptionTab
{
    QString key;
    QString label;
    QStringList sectionKeys;

    bool operator==(const SubscriptionTab &) const = default;
};

struct SubscriptionSettingItem
{
    QString id;
    QString rawName;
    QString displayName;
    QString description;
    QString priority;
    bool defaultEnabled = false;
    bool enabled = false;
    QString contentSubtype;

    SubscriptionSettingItem copyWith(bool newEnabled) const
    {
        SubscriptionSettingItem copy = *this;
        copy.enabled = newEnabled;
        return copy;
    }
    bool operator==(const SubscriptionSettingItem &) const = default;
};

struct SubscriptionSection
{
    QString id;
    QString key;
    QString tabLabel;
    QString title;
    QString description;
    // As the server counted; not recomputed when items change.
    int count = 0;
    QList<SubscriptionSettingItem> items;

    SubscriptionSection copyWith(QList<SubscriptionSettingItem> newItems) const
    {
        SubscriptionSection copy = *this;
        copy.items = std::move(newItems);
        return copy;
    }
    // On when it has items and every one is enabled.
    bool allEnabled() const;
    bool operator==(const SubscriptionSection &) const = default;
};

struct SubscriptionSettingUpdate
{
    QString itemId;
    bool isEnabled = false;

    Json toJson() const;
    bool operator==(const SubscriptionSettingUpdate &) const = default;
};

// The user's subscription catalogue. Immutable: updates give new settings.
// The reader is strict: one key per field, and the first violation fails the
// whole read with a message naming the field.
struct SubscriptionSettings
{
    bool pushEnabled = false;
    QList<SubscriptionTab> tabs;
    QList<SubscriptionSection> sections;

    // Throws SubscriptionSettingsFormatError.
    static SubscriptionSettings fromJson(const Json &data);

    std::optional<SubscriptionSettingItem> findItem(const QString &itemId) const;
    const SubscriptionSection *findSection(const QString &key) const;
    // Throws SubscriptionItemsMissingError when an id matches no item.
    SubscriptionSettings withItemsEnabled(const QSet<QString> &itemIds, bool enabled) const;
    SubscriptionSettings withItemEnabled(const QString &itemId, bool enabled) const
    {
        return withItemsEnabled({itemId}, enabled);
    }
    // The sections a tab shows, in the settings' order.
    QList<SubscriptionSection> visibleSectionsForTab(const SubscriptionTab &tab) const;

    bool operator==(const SubscriptionSettings &) const = default;
};

} // namespace tvr
