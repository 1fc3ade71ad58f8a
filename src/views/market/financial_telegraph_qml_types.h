#pragma once

#include "views_models/market/financial_telegraph_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The news flash's newest item, read by the collapsed panel.
struct FinancialTelegraphNewestForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FinancialTelegraphNewest)
    QML_VALUE_TYPE(financialTelegraphNewest)
};

} // namespace tvr
