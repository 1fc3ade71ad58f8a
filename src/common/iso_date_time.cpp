/*
 * Parses the text as it stands, and only on failure retries a copy with a blank replaced.
 */
#include "common/iso_date_time.h"

namespace tvr {

QDateTime parseIsoDateTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (parsed.isValid())
        return parsed;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {};
    QString withT = text;
    // Only the first blank changes: "2026-03-05 09:30:00" becomes "2026-03-05T09:30:00"; any later
    // blank stays.
    withT[blank] = QLatin1Char('T');
    return QDateTime::fromString(withT, Qt::ISODateWithMs);
}

} // namespace tvr
