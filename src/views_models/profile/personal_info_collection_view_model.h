#pragma once

#include "views_models/profile/personal_info_collection_list_model.h"

#include <QObject>
#include <QPointer>

namespace tvr {

class NativeAppNavigation;
class StockContext;

// The personal-information list: three constant groups whose links are worked
// out against the bound company of the moment, and the opening of a link.
class PersonalInfoCollectionViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::PersonalInfoCollectionListModel *groups READ groups CONSTANT)
    Q_PROPERTY(tvr::StockContext *stockContext READ stockContext WRITE setStockContext NOTIFY stockContextChanged)
    Q_PROPERTY(tvr::NativeAppNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)

public:
    static inline const QString kUnavailableSuffix = QStringLiteral(" 暂不可用");

    explicit PersonalInfoCollectionViewModel(QObject *parent = nullptr);
    ~PersonalInfoCollectionViewModel() override;

    PersonalInfoCollectionListModel *groups() { return &m_groups; }
    StockContext *stockContext() const;
    void setStockContext(StockContext *context);
    NativeAppNavigation *navigation() const;
    void setNavigation(NativeAppNavigation *navigation);

    // Trimmed, "/" for an empty text.
    static QString displayValue(const QString &text);
    // The groups as shown, the "可比公司" link following `stockCode`.
    static QList<PersonalInfoCollectionGroup> groupsFor(const QString &stockCode, const QString &stockName);

    // Pushes `location`; without a navigation the toast names what cannot open.
    Q_INVOKABLE void openLink(const QString &location, const QString &displayedName);

signals:
    void stockContextChanged();
    void navigationChanged();

private:
    void refresh();

    PersonalInfoCollectionListModel m_groups;
    QPointer<StockContext> m_stockContext;
    QPointer<NativeAppNavigation> m_navigation;
    QMetaObject::Connection m_stockConnection;
};

} // namespace tvr
