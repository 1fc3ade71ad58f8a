#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tvr {

class HomeCategoryTabsViewModel;
class HomeTabNavigator;

// The feed category the home screen asks its feed tab to show: the desktop
// header's choice, the push-log opening and a push request. The serial takes
// a new value with every request, so asking again for the same category
// counts as a new request.
class HomeFeedCategoryRequests : public QObject
{
    Q_OBJECT
    // The request value of the category last chosen in the desktop header; empty until one is chosen.
    Q_PROPERTY(QString desktopFeedTabValue READ desktopFeedTabValueText NOTIFY changed)
    Q_PROPERTY(bool hasDesktopFeedTabValue READ hasDesktopFeedTabValue NOTIFY changed)
    Q_PROPERTY(QString requestedCategoryKey READ requestedCategoryKeyText NOTIFY changed)
    Q_PROPERTY(int categoryRequestSerial READ categoryRequestSerial NOTIFY changed)
    // The key of the category the feed shows, chosen in either layout; what a
    // desktop header built anew (after a layout change) starts from.
    Q_PROPERTY(QString currentCategoryKey READ currentCategoryKey NOTIFY changed)

public:
    explicit HomeFeedCategoryRequests(HomeTabNavigator *navigator, QObject *parent = nullptr);

    // Where the desktop header's keys are looked up.
    void setCategoryTabs(HomeCategoryTabsViewModel *tabs) { m_categoryTabs = tabs; }

    const std::optional<QString> &desktopFeedTabValue() const { return m_desktopFeedTabValue; }
    QString desktopFeedTabValueText() const { return m_desktopFeedTabValue.value_or(QString()); }
    bool hasDesktopFeedTabValue() const { return m_desktopFeedTabValue.has_value(); }
    const std::optional<QString> &requestedCategoryKey() const { return m_requestedCategoryKey; }
    QString requestedCategoryKeyText() const { return m_requestedCategoryKey.value_or(QString()); }
    int categoryRequestSerial() const { return m_categoryRequestSerial; }
    QString currentCategoryKey() const { return m_currentCategoryKey; }

    // The desktop header chose a tab: its request value (or the key itself
    // when no tab has it) is requested, unless it is the current one.
    Q_INVOKABLE void handleHomeFeedCardTabSelected(const QString &key);
    // The feed shows the tab with this key, chosen elsewhere (the mobile
    // chips): it becomes the current choice without a new request.
    void followCategory(const QString &key);
    // Back to the feed tab, re-requesting the current desktop category.
    Q_INVOKABLE void openPushLog();
    // A feed tab request of a push: its category and its own sequence number.
    Q_INVOKABLE void applyPushRequest(const QString &categoryKey, int sequence);

signals:
    void changed();

private:
    // The tab's request value, or the key itself when no tab has it.
    QString requestValueOf(const QString &key) const;

    QPointer<HomeTabNavigator> m_navigator;
    QPointer<HomeCategoryTabsViewModel> m_categoryTabs;
    std::optional<QString> m_desktopFeedTabValue;
    std::optional<QString> m_requestedCategoryKey;
    QString m_currentCategoryKey;
    int m_desktopFeedTabSelections = 0;
    int m_categoryRequestSerial = 0;
};

} // namespace tvr
