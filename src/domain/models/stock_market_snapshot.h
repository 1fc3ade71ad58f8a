#pragma once

#include "common/json.h"
#include "domain/models/order_book_level.h"

#include <QList>
#include <QString>

#include <initializer_list>

namespace tvr {

// The full quote of a company with its five-level order book; values as sent.
struct StockMarketSnapshot
{
    QString code;
    QString name;
    QString lastPrice;
    QString change;
    QString changeRate;
    QString open;
    QString previousClose;
    QString high;
    QString low;
    QString turnoverRatio;
    QString peRate;
    QString pbRate;
    QString volume;
    QString amount;
    QString amplitude;
    QString circulationAmount;
    QString totalShares;
    QString circulationValue;
    QString marketValue;
    QString tradeStatus;
    QList<OrderBookLevel> asks; // 卖五 first
    QList<OrderBookLevel> bids; // 买一 first
    Json raw = Json::object();

    static StockMarketSnapshot fromMap(const Json &map);

    // The first non-empty of `keys` in the payload, as trimmed text.
    QString rawText(std::initializer_list<const char *> keys) const;

    double lastPriceValue() const;
    double previousCloseValue() const;
    bool isSuspended() const;
    bool isRising() const;
    bool isFalling() const;

    bool operator==(const StockMarketSnapshot &) const = default;
};

} // namespace tvr
