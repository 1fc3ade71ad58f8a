/*
 * Builds the header's display values from a stock context or, without one, from a JSON profile.
 * StockHeaderInfo::from picks the raw texts first and then formats them through the normalize
 * functions, which share the number parsing helpers, so unusable input ends as a placeholder.
 */
#include "views_models/home/stock_header_info.h"

#include "state/stock_context.h"
#include "views_models/market/market_board_format.h"

#include <QLocale>

#include <cmath>

namespace tvr {

namespace {

QString firstProfileText(const Json &profile, std::initializer_list<const char *> keys)
{
    if (!profile.is_object())
        return {};
    // The key order is the priority: the first key with a non-blank text wins, and blank entries
    // are passed over.
    for (const char *key : keys) {
        const auto it = profile.find(key);
        if (it == profile.end())
            continue;
        if (const QString text = jsonText(*it).trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

// A finite decimal number, read in the C locale; nothing otherwise.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The parser also accepts texts such as "inf" and "nan", which must not reach the formatted
    // output.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString cleanedRate(const QString &text)
{
    QString cleaned = text;
    // Percent signs and grouping commas go before parsing, so "1,234.5%" is read as 1234.5.
    cleaned.remove(QLatin1Char('%')).remove(QLatin1Char(','));
    return cleaned.trimmed();
}

} // namespace

std::optional<QString> StockHeaderInfo::normalizePrice(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString cleaned = text;
    cleaned.remove(QLatin1Char(','));
    if (const auto value = readNumber(cleaned))
        return QString::number(*value, 'f', 2);
    // The original text is returned, with its commas, not the cleaned copy.
    return text;
}

std::optional<QString> StockHeaderInfo::normalizeRate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto value = readNumber(cleanedRate(text));
    if (!value)
        return std::nullopt;
    return formatMarketRate(*value);
}

int StockHeaderInfo::direction() const
{
    return marketChangeDirection(rate);
}

double StockHeaderInfo::parseRate(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return readNumber(cleanedRate(text)).value_or(0);
}

StockHeaderInfo StockHeaderInfo::from(const StockContext *context, const Json &profile)
{
    StockHeaderInfo info;
    // A context without a name still falls back to the profile for the name, unlike the price
    // below.
    if (context && !context->stockName().isEmpty())
        info.name = context->stockName();
    else
        info.name = firstProfileText(profile, {"company_name", "companyName", "stock_name", "stockName", "name"});
    if (info.name.isEmpty())
        info.name = kFallbackName;

    QString price;
    QString change;
    bool suspended = false;
    // The profile's price is used only without a context. A context that has no quote yet leaves
    // both texts empty, which become "--".
    if (!context) {
        price = firstProfileText(
            profile, {"stock_price", "latest_price", "latestPrice", "price", "current_price", "currentPrice"});
        change = firstProfileText(
            profile, {"change_percent", "changePercent", "pct_chg", "pctChg", "percent", "change_rate", "changeRate"});
    } else if (context->quote()) {
        price = context->quote()->price;
        change = context->quote()->changePct;
        suspended = context->quote()->isSuspended();
    }
    info.rate = parseRate(change);
    // Suspension overrides the price and change texts, while the rate above keeps the quote's
    // number.
    info.price = suspended ? kSuspended : normalizePrice(price).value_or(kNoValue);
    info.change = suspended ? kNoValue : normalizeRate(change).value_or(kNoValue);
    info.canSwitch = !context || context->canSwitchCompany();
    return info;
}

} // namespace tvr
