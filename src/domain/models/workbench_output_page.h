#pragma once

#include "domain/models/workbench_output_item.h"

#include <QList>

namespace tvr {

// One page of an output list, items in server order.
struct WorkbenchOutputPage
{
    QList<WorkbenchOutputItem> items;
    int total = 0;
    bool hasMore = false;
};

} // namespace tvr
