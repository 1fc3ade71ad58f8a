/*
 * Maps the fields of a company to the names that QML delegates read. A role needs an entry both in
 * roleNames() and in the switch of itemData(); a role the switch does not know yields an invalid
 * QVariant.
 */
#include "views_models/market/comparable_company_list_model.h"

namespace tvr {

QHash<int, QByteArray> ComparableCompanyListModel::roleNames() const
{
    return {
        {IdRole, "companyId"},
        {StockCodeRole, "stockCode"},
        {StockNameRole, "stockName"},
        {DisplayNameRole, "displayName"},
        {ShowChartRole, "showChart"},
    };
}

QVariant ComparableCompanyListModel::itemData(const ComparableCompany &company, int role) const
{
    switch (role) {
    case IdRole:
        return company.id;
    case StockCodeRole:
        return company.stockCode;
    case StockNameRole:
        return company.stockName;
    case DisplayNameRole:
        return company.displayName();
    case ShowChartRole:
        return company.showChart;
    default:
        return {};
    }
}

} // namespace tvr
