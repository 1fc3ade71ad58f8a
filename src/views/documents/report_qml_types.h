#pragma once

#include "views_models/documents/report_preview_view_model.h"
#include "views_models/documents/view_report_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// Declared by the report preview page for its own life.
struct ReportPreviewViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ReportPreviewViewModel)
    QML_NAMED_ELEMENT(ReportPreviewViewModel)
};

// Built in C++ for a loaded report; ViewReport shows it.
struct ViewReportViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ViewReportViewModel)
    QML_NAMED_ELEMENT(ViewReportViewModel)
    QML_UNCREATABLE("Built for a loaded report")
};

} // namespace tvr
