#pragma once

#include "views_models/profile/feedback_report_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The feedback page's own state; the page creates one.
struct FeedbackReportViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedbackReportViewModel)
    QML_NAMED_ELEMENT(FeedbackReportViewModel)
};

} // namespace tvr
