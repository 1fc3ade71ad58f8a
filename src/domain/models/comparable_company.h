#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// One entry of a target company's pool of comparable companies; `showChart`
// puts it into the super charts (at most five entries at a time).
struct ComparableCompany
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString stockCode MEMBER stockCode)
    Q_PROPERTY(QString stockName MEMBER stockName)
    Q_PROPERTY(bool showChart MEMBER showChart)

public:
    QString id;
    QString stockCode;
    QString stockName;
    bool showChart = false;

    // Each field from the first of its keys present, even when null; nothing
    // when id, code and name are all empty.
    static std::optional<ComparableCompany> fromMap(const Json &map);

    ComparableCompany copyWith(bool show) const
    {
        ComparableCompany copy = *this;
        copy.showChart = show;
        return copy;
    }
    // The name, or the code when the name is empty.
    QString displayName() const { return stockName.isEmpty() ? stockCode : stockName; }

    bool operator==(const ComparableCompany &) const = default;

    // The reply's loose flag: a bool as is, a number when it equals 1, anything
    // else when its trimmed lower-case text is "1", "true" or "yes".
    static bool readFlag(const Json *value);
    // The reply's loose count: a whole number as is, another number truncated,
    // text parsed as an integer; 0 otherwise.
    static int readCount(const Json *value);
};

} // namespace tvr
