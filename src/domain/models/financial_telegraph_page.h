#pragma once

#include "domain/models/financial_telegraph_item.h"

#include <QList>

namespace tvr {

// One page of the news flash, in server order (newest first).
struct FinancialTelegraphPage
{
    QList<FinancialTelegraphItem> items;
    bool hasMore = false;
};

} // namespace tvr
