#pragma once

#include "views_models/item_list_model.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvr {

// One feed category as the desktop header shows it.
struct FeedCategory
{
    QString key;
    QString label;
    bool operator==(const FeedCategory &) const = default;
};

// The feed categories in display order, roles "key" and "label".
class FeedCategoryListModel : public ItemListModel<FeedCategory>
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const FeedCategory &item, int role) const override;
};

// Which feed category the desktop shell has selected, and when the home
// screen hears of it. A freshly loaded generation of tabs is always announced
// (its feed belongs to another company), a choice that is still current is
// not announced twice, and a deferred announcement is dropped when another
// choice overtakes it.
class FeedCategorySelection : public QObject
{
    Q_OBJECT
    // The feed's category tabs view model, until the feed offers a typed one:
    // a QObject with the properties "tabs" (a list of maps with "key" and
    // optionally "label") and "generation", both with change signals, and an
    // invokable defaultSelectedTabKeyAfterLoad(lastGeneration) that answers a
    // key for a generation that is new to the caller, else null.
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(tvr::FeedCategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategoryKey READ selectedCategoryKey NOTIFY selectedCategoryKeyChanged)
    Q_PROPERTY(QVariant lastTabsGeneration READ lastTabsGeneration NOTIFY lastTabsGenerationChanged)
    // The category the home screen shows already, chosen before this selection
    // existed (a header rebuilt by a layout change) or elsewhere: taken as the
    // selection without telling the home screen again.
    Q_PROPERTY(QString shownCategoryKey READ shownCategoryKey WRITE setShownCategoryKey NOTIFY
                   shownCategoryKeyChanged)

public:
    explicit FeedCategorySelection(QObject *parent = nullptr);

    QObject *source() const { return m_source; }
    void setSource(QObject *source);
    FeedCategoryListModel *categories() const { return m_categories; }
    QString selectedCategoryKey() const { return m_selectedCategoryKey; }
    QVariant lastTabsGeneration() const { return m_lastTabsGeneration; }
    QString shownCategoryKey() const { return m_shownCategoryKey; }
    void setShownCategoryKey(const QString &key);

    // With rebuild the home screen is told at once; otherwise on the next
    // event-loop turn if the key is still selected.
    Q_INVOKABLE void selectCategory(const QString &key, bool rebuild = true, bool force = false);
    // Follows the category tabs. defaultKeyAfterLoad is what the tabs view
    // model answers for lastTabsGeneration: a key for a freshly loaded
    // generation, else empty.
    Q_INVOKABLE void syncCategoryTabs(const QStringList &keys, const QVariant &generation,
                                      const QString &defaultKeyAfterLoad, bool rebuild = true);

signals:
    void sourceChanged();
    void selectedCategoryKeyChanged();
    void lastTabsGenerationChanged();
    void shownCategoryKeyChanged();
    // The shell tells the home screen of a category choice.
    void categoryTabSelected(const QString &key);

private slots:
    void followSource();

private:
    void readSource(bool rebuild);

    QPointer<QObject> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    FeedCategoryListModel *m_categories;
    QString m_selectedCategoryKey;
    QVariant m_lastTabsGeneration;
    QString m_shownCategoryKey;
};

} // namespace tvr
