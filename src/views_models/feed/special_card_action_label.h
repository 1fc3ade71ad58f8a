#pragma once

#include <QString>

#include <initializer_list>

namespace tvr {

// The server words "view the report" three ways; every card button that shows
// one reads "查阅".

// True when the trimmed label is "查阅", "查阅报告" or "查看报告".
bool isViewReportActionLabel(const QString &label);

// "查阅" for a view-report label, otherwise the label unchanged (not trimmed).
QString specialCardActionDisplayLabel(const QString &label);

// True when the text holds any of the words; the cards tone statuses by the
// server's free words.
bool containsAnyWord(const QString &text, std::initializer_list<const char16_t *> words);

} // namespace tvr
