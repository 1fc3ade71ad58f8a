#pragma once

#include "views_models/home/feed_category_list_model.h"
#include "views_models/home/home_category_tabs_view_model.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

// Which feed category the desktop shell has selected, and when the home
// screen hears of it. A freshly loaded generation of tabs is always announced
// (its feed belongs to another company), a choice that is still current is
// not announced twice, and a deferred announcement is dropped when another
// choice overtakes it.
class FeedCategorySelection : public QObject
{
    Q_OBJECT
    // The feed's category tabs, followed as they load.
    Q_PROPERTY(tvr::HomeCategoryTabsViewModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(tvr::FeedCategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategoryKey READ selectedCategoryKey NOTIFY selectedCategoryKeyChanged)
    // The category the home screen shows already, chosen before this selection
    // existed (a header rebuilt by a layout change) or elsewhere: taken as the
    // selection without telling the home screen again.
    Q_PROPERTY(QString shownCategoryKey READ shownCategoryKey WRITE setShownCategoryKey NOTIFY
                   shownCategoryKeyChanged)

public:
    explicit FeedCategorySelection(QObject *parent = nullptr);

    HomeCategoryTabsViewModel *source() const { return m_source; }
    void setSource(HomeCategoryTabsViewModel *source);
    FeedCategoryListModel *categories() const { return m_categories; }
    QString selectedCategoryKey() const { return m_selectedCategoryKey; }
    // The generation of the tabs last followed; none before the first.
    std::optional<int> lastTabsGeneration() const { return m_lastTabsGeneration; }
    QString shownCategoryKey() const { return m_shownCategoryKey; }
    void setShownCategoryKey(const QString &key);

    // With rebuild the home screen is told at once; otherwise on the next
    // event-loop turn if the key is still selected.
    Q_INVOKABLE void selectCategory(const QString &key, bool rebuild = true, bool force = false);
    // Follows the category tabs. defaultKeyAfterLoad is what the tabs view
    // model answers for lastTabsGeneration: a key for a freshly loaded
    // generation, else empty.
    void syncCategoryTabs(const QStringList &keys, int generation, const QString &defaultKeyAfterLoad,
                          bool rebuild = true);

signals:
    void sourceChanged();
    void selectedCategoryKeyChanged();
    void shownCategoryKeyChanged();
    // The shell tells the home screen of a category choice.
    void categoryTabSelected(const QString &key);

private:
    void readSource(bool rebuild);

    QPointer<HomeCategoryTabsViewModel> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    FeedCategoryListModel *m_categories;
    QString m_selectedCategoryKey;
    std::optional<int> m_lastTabsGeneration;
    QString m_shownCategoryKey;
};

} // namespace tvr
