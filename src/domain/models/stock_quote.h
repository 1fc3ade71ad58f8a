#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// The light quote of the bound company.
struct StockQuote
{
    Q_GADGET
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(QString changePct MEMBER changePct)
    Q_PROPERTY(QString tradeStatus MEMBER tradeStatus)
    Q_PROPERTY(double changePctValue READ changePctValue)
    Q_PROPERTY(bool isSuspended READ isSuspended)

public:
    QString price;
    QString changePct; // as sent, possibly with "%"
    QString tradeStatus;

    // Nothing when price, change amount, change percent and status are all empty.
    static std::optional<StockQuote> fromMap(const Json &map);

    double changePctValue() const;
    bool isSuspended() const;

    bool operator==(const StockQuote &) const = default;
};

} // namespace tvr
