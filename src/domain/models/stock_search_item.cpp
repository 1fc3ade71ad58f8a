/*
 * Reads a company's code and name from a JSON map, writes them back under the keys that fromMap
 * tries first, and derives the display texts from the stored pair.
 */
#include "domain/models/stock_search_item.h"

#include "domain/models/market_json_reader.h"

namespace tvr {

std::optional<StockSearchItem> StockSearchItem::fromMap(const Json &map)
{
    StockSearchItem item;
    item.stockCode = market::textValue(map, {"stock_code", "stockCode", "sec_code", "code"});
    item.stockName = market::textValue(map, {"stock_name", "stockName", "sec_name", "name"});
    if (item.stockCode.isEmpty() && item.stockName.isEmpty())
        return std::nullopt;
    return item;
}

Json StockSearchItem::toJson() const
{
    return Json{{"stock_code", toStdString(stockCode)}, {"stock_name", toStdString(stockName)}};
}

QString StockSearchItem::cleanName() const
{
    const qsizetype half = stockName.indexOf(QLatin1Char('('));
    const qsizetype full = stockName.indexOf(QChar(0xFF08)); // "（"
    qsizetype cut = -1;
    // indexOf gives -1 for a parenthesis not found: of two the earlier wins, and otherwise the
    // larger index is the one found, or -1 for none.
    if (half >= 0 && full >= 0)
        cut = std::min(half, full);
    else
        cut = std::max(half, full);
    // A name that begins with a parenthesis (cut 0) is kept whole, not cut to nothing.
    return (cut > 0 ? stockName.left(cut) : stockName).trimmed();
}

QString StockSearchItem::displayName() const
{
    return stockName.isEmpty() ? stockCode : stockName;
}

QString StockSearchItem::displayNameWithCode() const
{
    const QString name = cleanName();
    if (name.isEmpty())
        return stockCode;
    if (stockCode.isEmpty())
        return name;
    return name + QChar(0xFF08) + stockCode + QChar(0xFF09);
}

} // namespace tvr
