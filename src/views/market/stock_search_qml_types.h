#pragma once

#include "views_models/market/stock_item_list_model.h"
#include "views_models/market/stock_search_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The company search state of the stock search page and the desktop switcher;
// each creates its own and calls initialize() once it has the context.
struct StockSearchViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockSearchViewModel)
    QML_NAMED_ELEMENT(StockSearchViewModel)
};

struct StockItemListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockItemListModel)
    QML_NAMED_ELEMENT(StockItemListModel)
    QML_UNCREATABLE("Owned by StockSearchViewModel")
};

} // namespace tvr
