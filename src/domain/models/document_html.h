#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace tvr {

// HTML shown in the document web view gets a layout block in its head: the
// viewport, no body margin and, for a view that grows with its content
// instead of scrolling, rules that keep the content within the width.
QString prepareDocumentHtml(const QString &html, bool scrollable);

// The height the page reported through "DocumentHeight", rounded up; nothing
// for a missing, unparsable, non-finite, zero or negative value.
std::optional<int> reportedDocumentHeight(const QVariant &argument);

} // namespace tvr
