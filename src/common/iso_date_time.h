#pragma once

#include <QDateTime>
#include <QString>

namespace tvr {

// A server time in ISO 8601, with or without milliseconds and zone, and also
// with a blank in place of the "T" ("2026-03-05 09:30:00"). One without a zone
// is local time. Invalid when the text is neither.
QDateTime parseIsoDateTime(const QString &text);

} // namespace tvr
