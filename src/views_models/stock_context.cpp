/*
 * Holds the bound company's code and name; clearLocal emits changed only if something was set.
 */
#include "views_models/stock_context.h"

namespace tvr {

StockContext::StockContext(QObject *parent)
    : QObject(parent)
{
}

void StockContext::clearLocal()
{
    if (m_stockCode.isEmpty() && m_stockName.isEmpty())
        return;
    m_stockCode.clear();
    m_stockName.clear();
    emit changed();
}

} // namespace tvr
