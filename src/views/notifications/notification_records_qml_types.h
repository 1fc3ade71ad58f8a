/*
 * Lets the notification records page declare its view model and show the record list that the view
 * model owns.
 */
#pragma once

#include "views_models/notifications/notification_record_list_model.h"
#include "views_models/notifications/notification_records_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The notification records page's own state; the page creates one.
struct NotificationRecordsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::NotificationRecordsViewModel)
    QML_NAMED_ELEMENT(NotificationRecordsViewModel)
};

struct NotificationRecordListModelForeign
{
    // The list lasts no longer than its view model, so delegates must not keep it.
    Q_GADGET
    QML_FOREIGN(tvr::NotificationRecordListModel)
    QML_NAMED_ELEMENT(NotificationRecordListModel)
    QML_UNCREATABLE("Owned by NotificationRecordsViewModel")
};

} // namespace tvr
