#pragma once

#include "views_models/date_range_sheet_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The open date sheet's state; each sheet declares its own.
struct DateRangeSheetStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DateRangeSheetState)
    QML_NAMED_ELEMENT(DateRangeSheetState)
};

struct CalendarDayListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::CalendarDayListModel)
    QML_NAMED_ELEMENT(CalendarDayListModel)
    QML_UNCREATABLE("Owned by DateRangeSheetState")
};

} // namespace tvr
