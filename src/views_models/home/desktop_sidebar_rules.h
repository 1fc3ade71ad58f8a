#pragma once

#include "common/json.h"
#include "domain/models/stock_quote.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

// The company switcher popover beside the sidebar's company card.
inline constexpr QSizeF kStockSwitcherPanelSize{248, 360};
inline constexpr qreal kStockSwitcherMargin = 8;

// Where the switcher panel goes in its layer: below the anchor card (gap
// apart), above it when it would run past the layer's bottom, and always
// kept 8 px inside the layer (left and top win when the layer is too small).
QPointF stockSwitcherPosition(const QRectF &anchor, const QSizeF &layer, qreal gap);

// Where the market board's "选择公司" leads: the switcher beside the company
// card, the stock search page when no card is shown to anchor it, or only a
// message for a user who may not switch companies.
enum class SelectCompanyRoute { Switcher, StockSearchPage, NotAllowed };
SelectCompanyRoute selectCompanyRoute(bool canSwitchCompany, bool companyCardShown);

// The first of the keys whose value, as trimmed text, is not empty.
std::optional<QString> desktopProfileValue(const Json &profile, const QStringList &keys);

// A change rate as "+1.50%" / "-0.33%" / "0.00%"; "%" and "," are ignored
// when reading it. A text that is no number keeps its own form with a "%".
std::optional<QString> formatDesktopQuoteRate(const std::optional<QString> &text);

QString desktopClockTwoDigits(int value);

// What the live clock shows in the width it is offered (nothing = unbounded).
enum class DesktopClockForm { Hidden, DigitsOnly, Full };
DesktopClockForm desktopClockForm(std::optional<qreal> width, qreal trailingGap, qreal spacingScale);
// The main pane header offers the clock the rest of its row only from 282 (scaled) on.
inline constexpr qreal kHeaderClockMinWidth = 282;
bool headerShowsClock(qreal remainingWidth, qreal spacingScale);

// The values the sidebar's company card draws.
struct DesktopCompanyCard
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString codeLine MEMBER codeLine CONSTANT)
    Q_PROPERTY(QString price MEMBER price CONSTANT)
    Q_PROPERTY(QString rateText MEMBER rateText CONSTANT)
    Q_PROPERTY(double rateValue MEMBER rateValue CONSTANT)
    Q_PROPERTY(int direction READ direction CONSTANT)
    Q_PROPERTY(bool canSwitch MEMBER canSwitch CONSTANT)

public:
    static inline const QString kFallbackName = QStringLiteral("塔维琳");
    static inline const QString kNoCode = QStringLiteral("点击绑定股票");
    static inline const QString kNoValue = QStringLiteral("--");
    static inline const QString kSuspended = QStringLiteral("停牌");

    QString name;
    QString codeLine;
    QString price;
    QString rateText;
    double rateValue = 0;
    // Listed-company users (type 2) may not switch.
    bool canSwitch = true;

    // As the rate reads at two decimals: one that rounds to zero is flat.
    int direction() const;

    static DesktopCompanyCard from(const QString &stockName, const QString &stockCode,
                                   const std::optional<StockQuote> &quote, const Json &profile);
    bool operator==(const DesktopCompanyCard &) const = default;
};

// The profile's user type: the first non-blank of "user_type" and "userType" as an integer.
std::optional<int> desktopProfileUserType(const Json &profile);

} // namespace tvr
