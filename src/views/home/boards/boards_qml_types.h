/*
 * Registers what the market board and the news flash show on the home screen. For each of the two,
 * QML declares the view model and reaches the list model through it, since the list model belongs
 * to that view model. The quote row and the news item are value types that views can name.
 */
#pragma once

#include "domain/models/financial_telegraph_item.h"
#include "views_models/market/desktop_market_board_view_model.h"
#include "views_models/market/financial_telegraph_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The market board's state; each board creates its own.
struct DesktopMarketBoardViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DesktopMarketBoardViewModel)
    QML_NAMED_ELEMENT(DesktopMarketBoardViewModel)
};

struct MarketQuoteRowListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::MarketQuoteRowListModel)
    QML_NAMED_ELEMENT(MarketQuoteRowListModel)
    QML_UNCREATABLE("Owned by DesktopMarketBoardViewModel")
};

struct MarketQuoteRowDataForeign
{
    // As a value type a row has no parent or change signals of its own; a view sees new data only
    // when it is given a new value.
    Q_GADGET
    QML_FOREIGN(tvr::MarketQuoteRowData)
    QML_VALUE_TYPE(marketQuoteRowData)
};

// The news flash's state; each panel creates its own.
struct FinancialTelegraphViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FinancialTelegraphViewModel)
    QML_NAMED_ELEMENT(FinancialTelegraphViewModel)
};

struct FinancialTelegraphEntryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FinancialTelegraphEntryListModel)
    QML_NAMED_ELEMENT(FinancialTelegraphEntryListModel)
    QML_UNCREATABLE("Owned by FinancialTelegraphViewModel")
};

struct FinancialTelegraphItemForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FinancialTelegraphItem)
    QML_VALUE_TYPE(financialTelegraphItem)
};

} // namespace tvr
