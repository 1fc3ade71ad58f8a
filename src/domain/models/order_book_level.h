#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One level of the order book.
struct OrderBookLevel
{
    QString label;  // 卖五 … 卖一, 买一 … 买五
    QString price;
    QString volume; // in lots of 100 shares
    int direction = 0; // 1 above the previous close, -1 below, 0 otherwise

    static OrderBookLevel fromMap(const Json &map, const QString &label, const QString &previousClose);
    // Lots from a share count: "123,456" -> "1235"; "" and "--" -> "--";
    // a text that is not a number comes back unchanged.
    static QString formatVolume(const Json *value);

    bool operator==(const OrderBookLevel &) const = default;
};

} // namespace tvr
