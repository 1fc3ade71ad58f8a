#pragma once

#include "views_models/market/comparable_company_list_model.h"
#include "views_models/market/comparable_company_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The comparable-company page's own state; the page creates one for its target.
struct ComparableCompanyViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ComparableCompanyViewModel)
    QML_NAMED_ELEMENT(ComparableCompanyViewModel)
};

struct ComparableCompanyListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ComparableCompanyListModel)
    QML_NAMED_ELEMENT(ComparableCompanyListModel)
    QML_UNCREATABLE("Owned by ComparableCompanyViewModel")
};

} // namespace tvr
