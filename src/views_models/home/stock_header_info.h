#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

class StockContext;

// What the mobile top bar shows of the bound company: name, price and change
// as display texts, the signed change rate and whether the user may switch.
struct StockHeaderInfo
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(QString change MEMBER change)
    Q_PROPERTY(double rate MEMBER rate)
    Q_PROPERTY(bool canSwitch MEMBER canSwitch)
    Q_PROPERTY(int direction READ direction)

public:
    static inline const QString kFallbackName = QStringLiteral("塔维琳");
    static inline const QString kNoValue = QStringLiteral("--");
    static inline const QString kSuspended = QStringLiteral("停牌");

    QString name;
    QString price;
    QString change;
    double rate = 0;
    bool canSwitch = true;

    // From the bound company when there is one, else from the session's user profile.
    static StockHeaderInfo from(const StockContext *context, const Json &profile);

    // "1,234.5" gives "1234.50"; a text that is not a number stays as it is.
    static std::optional<QString> normalizePrice(const QString &text);
    // "1.234" gives "+1.23%", "-0.5%" gives "-0.50%"; a text that is not a
    // number gives nothing, so the bar shows "--" rather than "N/A%".
    static std::optional<QString> normalizeRate(const QString &text);
    // The number of a rate text, 0 when it is none.
    static double parseRate(const QString &text);

    // 1 rising, -1 falling, 0 unchanged, as the rate reads at two decimals.
    int direction() const;

    bool operator==(const StockHeaderInfo &) const = default;
};

} // namespace tvr
