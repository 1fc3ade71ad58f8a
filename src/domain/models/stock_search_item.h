#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// A company that can be bound to the account (a search result or a history entry).
struct StockSearchItem
{
    Q_GADGET
    Q_PROPERTY(QString stockCode MEMBER stockCode)
    Q_PROPERTY(QString stockName MEMBER stockName)
    Q_PROPERTY(QString cleanName READ cleanName)
    Q_PROPERTY(QString displayName READ displayName)
    Q_PROPERTY(QString displayNameWithCode READ displayNameWithCode)

public:
    QString stockCode;
    QString stockName;

    // Nothing when both the code and the name are empty.
    static std::optional<StockSearchItem> fromMap(const Json &map);
    Json toJson() const;

    // The name cut before a parenthesised suffix ("甲公司(A)" -> "甲公司"); this
    // is the name sent when binding and kept by the bound-company context.
    QString cleanName() const;
    QString displayName() const;
    QString displayNameWithCode() const;

    bool operator==(const StockSearchItem &) const = default;
};

} // namespace tvr
