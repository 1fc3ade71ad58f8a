/*
 * Registers the stock detail page's types: the page declares the view model, which owns the metric
 * list and the order book list, and the quote summary is a value type.
 */
#pragma once

#include "views_models/market/order_book_level_list_model.h"
#include "views_models/market/stock_detail_view_model.h"
#include "views_models/market/stock_quote_format.h"
#include "views_models/market/stock_quote_metric_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The stock detail page's own state; the page creates one for its code.
struct StockDetailViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockDetailViewModel)
    QML_NAMED_ELEMENT(StockDetailViewModel)
};

struct StockQuoteMetricListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockQuoteMetricListModel)
    QML_NAMED_ELEMENT(StockQuoteMetricListModel)
    QML_UNCREATABLE("Owned by StockDetailViewModel")
};

struct OrderBookLevelListModelForeign
{
    // Views take this model from the view model; declaring one in QML fails with the text below.
    Q_GADGET
    QML_FOREIGN(tvr::OrderBookLevelListModel)
    QML_NAMED_ELEMENT(OrderBookLevelListModel)
    QML_UNCREATABLE("Owned by StockDetailViewModel")
};

struct StockQuoteSummaryForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockQuoteSummary)
    QML_VALUE_TYPE(stockQuoteSummary)
};

} // namespace tvr
