#pragma once

#include <QString>

namespace tvr {

// The server words "view the report" three ways; every card button that shows
// one reads "查阅".

// True when the trimmed label is "查阅", "查阅报告" or "查看报告".
bool isViewReportActionLabel(const QString &label);

// "查阅" for a view-report label, otherwise the label unchanged (not trimmed).
QString specialCardActionDisplayLabel(const QString &label);

} // namespace tvr
