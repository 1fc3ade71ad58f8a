#pragma once

#include "common/json.h"
#include "views_models/market/stock_item_list_model.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace tvr::test {

// A successful company search reply listing (code, name) pairs in order.
inline Json searchReply(std::initializer_list<std::pair<const char *, const char *>> items)
{
    Json list = Json::array();
    for (const auto &[code, name] : items)
        list.push_back(Json{{"stock_code", code}, {"stock_name", name}});
    return Json{{"state", 1}, {"data", list}};
}

// The stock codes a list shows, in order.
inline QStringList codes(const StockItemListModel *model)
{
    QStringList list;
    for (const auto &item : model->items())
        list << item.stockCode;
    return list;
}

} // namespace tvr::test
