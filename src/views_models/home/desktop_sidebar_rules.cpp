/*
 * Turns geometry, profile JSON and quotes into what the desktop sidebar and header draw, working
 * from arguments and constants alone with no state kept between calls. Profile fields go through
 * desktopProfileValue, on which both the card's name and the user type rely.
 * DesktopCompanyCard::from joins name, code, optional quote and profile into display strings, with
 * a placeholder where a value is absent.
 */
#include "views_models/home/desktop_sidebar_rules.h"

#include "views_models/market/market_board_format.h"

#include <algorithm>
#include <cmath>

namespace tvr {

QPointF stockSwitcherPosition(const QRectF &anchor, const QSizeF &layer, qreal gap)
{
    const QSizeF panel = kStockSwitcherPanelSize;
    const qreal margin = kStockSwitcherMargin;
    // std::clamp needs low <= high; a small layer pins the panel at the margin.
    const auto clampTo = [margin](qreal value, qreal high) {
        return std::max(margin, std::min(value, std::max(margin, high)));
    };
    const qreal left = clampTo(anchor.left(), layer.width() - panel.width() - margin);
    qreal top = anchor.bottom() + gap;
    // In a layer 600 high with gap 8, a card from 500 to 560 first gives 568; 568 + 360 passes
    // 592, so the panel moves above the card to 500 - 8 - 360 = 132. The clamp below handles a
    // card with too little room on either side.
    if (top + panel.height() > layer.height() - margin)
        top = anchor.top() - gap - panel.height();
    top = clampTo(top, layer.height() - panel.height() - margin);
    return {left, top};
}

// Permission is tested first, so a user who may not switch gets NotAllowed even when no card is
// shown.
SelectCompanyRoute selectCompanyRoute(bool canSwitchCompany, bool companyCardShown)
{
    if (!canSwitchCompany)
        return SelectCompanyRoute::NotAllowed;
    return companyCardShown ? SelectCompanyRoute::Switcher : SelectCompanyRoute::StockSearchPage;
}

std::optional<QString> desktopProfileValue(const Json &profile, const QStringList &keys)
{
    if (!profile.is_object())
        return std::nullopt;
    for (const QString &key : keys) {
        const auto found = profile.find(toStdString(key));
        if (found == profile.end())
            continue;
        const QString value = jsonText(*found).trimmed();
        // A blank value falls through to the next key, so an empty "company_name" does not hide a
        // filled "companyName".
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

std::optional<QString> formatDesktopQuoteRate(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    QString cleaned = *text;
    cleaned.remove(QLatin1Char('%')).remove(QLatin1Char(','));
    bool ok = false;
    const double value = cleaned.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return text->contains(QLatin1Char('%')) ? *text : *text + QLatin1Char('%');
    return formatMarketRate(value);
}

QString desktopClockTwoDigits(int value)
{
    // Pads but never cuts: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

DesktopClockForm desktopClockForm(std::optional<qreal> width, qreal trailingGap, qreal spacingScale)
{
    const qreal digitsWidth = 26 * spacingScale + 52;
    // At scale 1 with a trailing gap of 10 the digits need 78: a width below 88 hides the clock,
    // 302 or more shows it in full, and anything between shows digits only.
    if (width && *width < digitsWidth + trailingGap)
        return DesktopClockForm::Hidden;
    if (!width || *width - trailingGap >= 292 * spacingScale)
        return DesktopClockForm::Full;
    return DesktopClockForm::DigitsOnly;
}

bool headerShowsClock(qreal remainingWidth, qreal spacingScale)
{
    return remainingWidth >= kHeaderClockMinWidth * spacingScale;
}

std::optional<int> desktopProfileUserType(const Json &profile)
{
    // The second key is tried only when the first is absent or blank; a first value that is text
    // but no integer yields nothing.
    const auto text = desktopProfileValue(profile, {QStringLiteral("user_type"), QStringLiteral("userType")});
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int DesktopCompanyCard::direction() const
{
    return marketChangeDirection(rateValue);
}

DesktopCompanyCard DesktopCompanyCard::from(const QString &stockName, const QString &stockCode,
                                            const std::optional<StockQuote> &quote, const Json &profile)
{
    DesktopCompanyCard card;
    const bool suspended = quote && quote->isSuspended();
    card.name = !stockName.isEmpty()
        ? stockName
        : desktopProfileValue(profile, {QStringLiteral("company_name"), QStringLiteral("companyName"),
                                        QStringLiteral("stock_name"), QStringLiteral("stockName")})
              .value_or(kFallbackName);
    card.codeLine = stockCode.isEmpty() ? kNoCode : stockCode;
    if (suspended)
        card.price = kSuspended;
    else if (!quote || quote->price.isEmpty())
        card.price = kNoValue;
    else
        card.price = quote->price;
    if (suspended || !quote) {
        card.rateText = kNoValue;
    } else {
        // A rate that is no number reads "--" here, as on the mobile top bar, not "停牌%".
        const auto formatted = formatDesktopQuoteRate(quote->changePct);
        // The text is parsed again because formatDesktopQuoteRate also returns a value for text
        // that is no number, so its result alone cannot decide between rate and placeholder.
        bool numeric = false;
        QString cleaned = quote->changePct;
        cleaned.remove(QLatin1Char('%')).remove(QLatin1Char(','));
        cleaned.trimmed().toDouble(&numeric);
        card.rateText = formatted && numeric ? *formatted : kNoValue;
    }
    card.rateValue = suspended || !quote ? 0 : quote->changePctValue();
    // An unknown user type is an empty optional, which differs from 2, so switching stays allowed.
    card.canSwitch = desktopProfileUserType(profile) != 2;
    return card;
}

} // namespace tvr
