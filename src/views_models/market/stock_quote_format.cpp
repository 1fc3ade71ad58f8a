/*
 * Turns the text fields of a market snapshot into the strings and colour directions that quote
 * cards show. The text formatters trim their input, answer "--" for blank text, and otherwise read
 * a number, round it to cents and add a sign, unit or suffix. The metric builders and the summary
 * pass snapshot fields through these formatters. A null snapshot travels the same path as empty
 * text, so a grid keeps its full set of rows. Nothing here holds state between calls.
 */
#include "views_models/market/stock_quote_format.h"

#include "views_models/market/market_board_format.h"

#include <QTimeZone>

#include <cmath>

namespace tvr::quote_format {

namespace {

const QString kNone = QStringLiteral("--");

// Rounds with the same roundedToCents that the plus-sign and direction checks use, so a printed
// figure and its colour follow one rounding.
QString twoDecimals(double value)
{
    return QString::number(roundedToCents(value), 'f', 2);
}

// Expects text that is already trimmed; a padded " -- " would not be recognised.
bool isBlank(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed == kNone;
}

// The six-digit code of an A share, exchange marks removed; empty otherwise.
QString plainCode(const QString &code)
{
    // Upper-casing first lets lower-case marks match: "sh600001" and "600001.sh" both end as
    // "600001".
    QString text = code.trimmed().toUpper();
    for (const char *suffix : {".SH", ".SZ", ".BJ", ".SS"}) {
        if (text.endsWith(QLatin1String(suffix))) {
            // Three characters is the length of each suffix in the list above, dot included; a
            // longer mark would need its own length here.
            text.chop(3);
            break;
        }
    }
    for (const char *prefix : {"SH", "SZ", "BJ"}) {
        if (text.startsWith(QLatin1String(prefix))) {
            text.remove(0, 2);
            break;
        }
    }
    // Anything but six characters after stripping gives empty text, which limitPercent takes as no
    // known board.
    if (text.size() != 6)
        return {};
    for (const QChar c : text) {
        if (!c.isDigit())
            return {};
    }
    return text;
}

StockQuoteMetric metric(const QString &label, const QString &value, int direction = 0)
{
    return StockQuoteMetric{label, value, direction};
}

StockQuoteMetric priceMetric(const QString &label, const QString &price, const StockMarketSnapshot *snapshot)
{
    // The call below reads previousClose through the pointer, so a null snapshot has to leave
    // here.
    if (!snapshot)
        return metric(label, kNone);
    return metric(label, displayPrice(price), directionByPreviousClose(price, snapshot->previousClose));
}

// A field of the snapshot, or nothing without one.
QString field(const StockMarketSnapshot *snapshot, QString StockMarketSnapshot::*member)
{
    return snapshot ? snapshot->*member : QString();
}

} // namespace

// More lenient than readNumber, because it serves comparisons and limit prices rather than
// display: "1,234.5%" gives 1234.5.
std::optional<double> parseNumber(const QString &text)
{
    QString trimmed = text.trimmed();
    if (isBlank(trimmed))
        return std::nullopt;
    trimmed.remove(QLatin1Char('%')).remove(QLatin1Char(','));
    bool ok = false;
    // The second trim drops a space that stood before the percent sign, as in "3.5 %".
    const double value = trimmed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Digits and commas with an optional fraction: what the formatters read as a number.
std::optional<double> readNumber(const QString &trimmed)
{
    QString plain = trimmed;
    // Only commas go. A percent sign stays and makes the read fail, so displayPrice hands "5%"
    // back as it came.
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The shared path of signedRate and formatPercent. The percent sign is removed before reading and
// added back at the end, so "3.456" and "3.456%" both become "3.46%", or "+3.46%" with the plus.
QString rateText(const QString &text, bool withPlus)
{
    QString trimmed = text;
    trimmed.remove(QLatin1Char('%'));
    trimmed = trimmed.trimmed();
    // Checked after the percent sign is gone, so a lone "%" or "--%" also reads "--".
    if (isBlank(trimmed))
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    if (!value)
        return kNone;
    // The plus depends on the rounded value: 0.004 shows as "0.00%" without a sign.
    return (withPlus && roundedToCents(*value) > 0 ? QStringLiteral("+") : QString()) + twoDecimals(*value)
        + QLatin1Char('%');
}

} // namespace

QString displayPrice(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (isBlank(trimmed))
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    // Text that is not a number is shown as it came, unlike in signedValue, which replaces it with
    // "--".
    return value ? twoDecimals(*value) : trimmed;
}

QString signedValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (isBlank(trimmed))
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    // Beside its rate, which reads "--" when not a number: a raw "N/A" here would not match it.
    if (!value)
        return kNone;
    return (roundedToCents(*value) > 0 ? QStringLiteral("+") : QString()) + twoDecimals(*value);
}

QString signedRate(const QString &text)
{
    return rateText(text, true);
}

QString formatPercent(const QString &text)
{
    return rateText(text, false);
}

QString formatRaw(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Testing for empty text is enough here: "--" fails to read as a number and is returned
    // unchanged.
    if (trimmed.isEmpty())
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    return value ? twoDecimals(*value) : trimmed;
}

QString formatChineseUnit(double value, const QString &suffix)
{
    // The unit is chosen by magnitude so that negative amounts scale too: -25,000 gives "-2.50万"
    // and 123,456,789 gives "1.23亿", each followed by the suffix.
    const double magnitude = std::abs(value);
    if (magnitude >= 100'000'000)
        return twoDecimals(value / 100'000'000) + QStringLiteral("亿") + suffix;
    if (magnitude >= 10'000)
        return twoDecimals(value / 10'000) + QStringLiteral("万") + suffix;
    return twoDecimals(value) + suffix;
}

QString formatMoney(const QString &text, const QString &suffix)
{
    const QString trimmed = text.trimmed();
    if (isBlank(trimmed))
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    return value ? formatChineseUnit(*value, suffix) : trimmed;
}

QString formatVolume(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (isBlank(trimmed))
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    // A lot is 100 shares. 1,234,500 shares are 12,345 lots, which read "1.23万手".
    return value ? formatChineseUnit(*value / 100, QStringLiteral("手")) : trimmed;
}

QString formatCurrency(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (isBlank(trimmed))
        return kNone;
    const std::optional<double> value = readNumber(trimmed);
    return value ? twoDecimals(*value) + QStringLiteral("元") : trimmed;
}

int directionByPreviousClose(const QString &value, const QString &previousClose)
{
    const std::optional<double> price = parseNumber(value);
    const std::optional<double> reference = parseNumber(previousClose);
    // A missing, unreadable or zero price on either side counts as not comparable and gives 0.
    // Otherwise 10.51 against 10.50 gives 1, and 10.49 gives -1.
    if (!price || !reference || *price == 0 || *reference == 0)
        return 0;
    // As the prices read: one that rounds to the previous close is flat.
    const double shownPrice = roundedToCents(*price);
    const double shownReference = roundedToCents(*reference);
    if (shownPrice > shownReference)
        return 1;
    return shownPrice < shownReference ? -1 : 0;
}

// The result is a whole percentage such as 10, not 0.10, because limitPrice adds it to or
// subtracts it from 100.
std::optional<int> limitPercent(const QString &code, const QString &name)
{
    const QString plain = plainCode(code);
    if (plain.isEmpty())
        return std::nullopt;
    // These codes give 20 whatever the name says; the "ST" test below applies to the 60 and 00
    // codes alone.
    for (const char *prefix : {"300", "301", "688", "689"}) {
        if (plain.startsWith(QLatin1String(prefix)))
            return 20;
    }
    if (plain.startsWith(QLatin1String("92")) || plain.startsWith(QLatin1Char('4')) || plain.startsWith(QLatin1Char('8')))
        return 30;
    if (plain.startsWith(QLatin1String("60")) || plain.startsWith(QLatin1String("00"))) {
        // Risk-warned main-board names ("ST…", "*ST…") move at most 5 %.
        return name.toUpper().contains(QLatin1String("ST")) ? 5 : 10;
    }
    return std::nullopt;
}

QString limitPrice(const QString &previousClose, int direction, const QString &code, const QString &name)
{
    const std::optional<double> reference = parseNumber(previousClose);
    const std::optional<int> percent = limitPercent(code, name);
    // Besides catching missing data, the positive check keeps the rounding below valid: integer
    // division truncates towards zero, so adding half a unit rounds half up only for amounts that
    // are not negative.
    if (!reference || *reference <= 0 || !percent)
        return kNone;
    // Decimal arithmetic: the close in 1/10000 yuan, the limit rounded half up to the cent.
    const qint64 units = std::llround(*reference * 10'000);
    // A direction of 0 or less selects the lower limit. A close of 10.05 at 10 % is 100,500 units,
    // giving 11,055,000 for the upper limit and 9,045,000 for the lower.
    const qint64 scaled = units * (100 + (direction > 0 ? *percent : -*percent));
    // The scaled value is in millionths of a yuan, so 10,000 of them make a cent and 5,000 make
    // the half. The example gives 1106 and 905 cents.
    const qint64 cents = (scaled + 5'000) / 10'000;
    // The cents are padded to two digits, so 905 prints as "9.05" and not "9.5".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString rawValue(const StockMarketSnapshot *snapshot, std::initializer_list<const char *> keys)
{
    return snapshot ? snapshot->rawText(keys) : QString();
}

QString marketCurrency(const StockMarketSnapshot *snapshot)
{
    const QString value = rawValue(snapshot, {"currency", "trade_currency"});
    const QString upper = value.toUpper();
    // An absent currency is taken as yuan, so even a null snapshot reads "人民币". Other currencies
    // keep their original spelling.
    if (value.isEmpty() || value == kNone || upper == QLatin1String("CNY") || upper == QLatin1String("RMB"))
        return QStringLiteral("人民币");
    return value;
}

QString formatBeijingDateTime(const QDateTime &moment)
{
    // Beijing time is a fixed eight hours ahead of UTC. The shifted value is still marked as UTC,
    // so it is fit for printing only: 01:30:00 UTC prints as 09:30:00.
    const QDateTime beijing = moment.toUTC().addSecs(8 * 3600);
    return beijing.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" (北京时间)");
}

QString arrowFor(int direction)
{
    if (direction > 0)
        return QStringLiteral("↑");
    return direction < 0 ? QStringLiteral("↓") : QStringLiteral("-");
}

StockQuoteSummary summary(const StockMarketSnapshot *snapshot, const std::optional<QDateTime> &arrivedAt)
{
    StockQuoteSummary result;
    // Without a snapshot the fields keep the struct's defaults, "--" and direction 0.
    if (snapshot) {
        result.priceText = displayPrice(snapshot->lastPrice);
        result.direction = directionByPreviousClose(snapshot->lastPrice, snapshot->previousClose);
        result.changeText = signedValue(snapshot->change);
        result.changeRateText = signedRate(snapshot->changeRate);
    }
    // Has to follow the block above, which sets the direction; without a snapshot the arrow is
    // "-".
    result.arrow = arrowFor(result.direction);
    if (snapshot && arrivedAt)
        result.updateText = QStringLiteral("更新时间：") + formatBeijingDateTime(*arrivedAt);
    return result;
}

QList<StockQuoteMetric> webMetrics(const StockMarketSnapshot *snapshot)
{
    // Reads one field by member pointer and gives empty text for a null snapshot, which the
    // formatters turn into "--".
    const auto f = [snapshot](QString StockMarketSnapshot::*member) { return field(snapshot, member); };
    using S = StockMarketSnapshot;
    // Only the open, high and low rows are coloured against the previous close; the others keep
    // direction 0.
    return {
        priceMetric(QStringLiteral("开盘价"), f(&S::open), snapshot),
        metric(QStringLiteral("昨收价"), displayPrice(f(&S::previousClose))),
        priceMetric(QStringLiteral("最高价"), f(&S::high), snapshot),
        priceMetric(QStringLiteral("最低价"), f(&S::low), snapshot),
        metric(QStringLiteral("成交量"), formatVolume(f(&S::volume))),
        metric(QStringLiteral("成交额"), formatMoney(f(&S::amount))),
        metric(QStringLiteral("换手率"), formatPercent(f(&S::turnoverRatio))),
        metric(QStringLiteral("振幅"), formatPercent(f(&S::amplitude))),
        metric(QStringLiteral("动态市盈率"), formatRaw(f(&S::peRate))),
        metric(QStringLiteral("动态市净率"), formatRaw(f(&S::pbRate))),
        metric(QStringLiteral("总股本"), formatMoney(f(&S::totalShares))),
        metric(QStringLiteral("流通股本"), formatMoney(f(&S::circulationAmount))),
        metric(QStringLiteral("总市值"), formatMoney(f(&S::marketValue))),
        metric(QStringLiteral("流通市值"), formatMoney(f(&S::circulationValue))),
    };
}

QList<StockQuoteMetric> compactMetrics(const StockMarketSnapshot *snapshot)
{
    const auto f = [snapshot](QString StockMarketSnapshot::*member) { return field(snapshot, member); };
    using S = StockMarketSnapshot;
    // Uses the same formatters as webMetrics for these fields, so a value reads alike on both
    // cards.
    return {
        priceMetric(QStringLiteral("开"), f(&S::open), snapshot),
        priceMetric(QStringLiteral("高"), f(&S::high), snapshot),
        metric(QStringLiteral("总量"), formatVolume(f(&S::volume))),
        metric(QStringLiteral("昨"), displayPrice(f(&S::previousClose))),
        priceMetric(QStringLiteral("低"), f(&S::low), snapshot),
        metric(QStringLiteral("金额"), formatMoney(f(&S::amount))),
    };
}

QList<StockQuoteMetric> marketDataMetrics(const StockMarketSnapshot *snapshot)
{
    const auto f = [snapshot](QString StockMarketSnapshot::*member) { return field(snapshot, member); };
    using S = StockMarketSnapshot;
    const QString previousClose = f(&S::previousClose);
    const QString code = f(&S::code);
    const QString name = f(&S::name);
    // The limits are computed here because their texts are used twice below, as the value shown
    // and for its direction. An unknown limit of "--" compares as 0. So does one that rounds back
    // to the close: 0.03 at 10 % stays 0.03.
    const QString upper = limitPrice(previousClose, 1, code, name);
    const QString lower = limitPrice(previousClose, -1, code, name);
    const QString yuan = QStringLiteral("元");
    const QString shares = QStringLiteral("股");
    // For a null snapshot each row reads "--", except the trading currency, which falls back to
    // "人民币".
    return {
        priceMetric(QStringLiteral("最高"), f(&S::high), snapshot),
        priceMetric(QStringLiteral("最低"), f(&S::low), snapshot),
        priceMetric(QStringLiteral("今开"), f(&S::open), snapshot),
        metric(QStringLiteral("昨收"), displayPrice(previousClose)),
        metric(QStringLiteral("涨停"), upper, directionByPreviousClose(upper, previousClose)),
        metric(QStringLiteral("跌停"), lower, directionByPreviousClose(lower, previousClose)),
        metric(QStringLiteral("成交量"), formatVolume(f(&S::volume))),
        metric(QStringLiteral("成交额"), formatMoney(f(&S::amount), yuan)),
        metric(QStringLiteral("换手率"), formatPercent(f(&S::turnoverRatio))),
        metric(QStringLiteral("振幅"), formatPercent(f(&S::amplitude))),
        metric(QStringLiteral("动态市盈率"), formatRaw(snapshot ? snapshot->peRate : kNone)),
        metric(QStringLiteral("动态市净率"), formatRaw(snapshot ? snapshot->pbRate : kNone)),
        metric(QStringLiteral("每股收益"), formatCurrency(rawValue(snapshot, {"eps_basic"}))),
        metric(QStringLiteral("每股净资产"), formatCurrency(rawValue(snapshot, {"net_assets_per_share"}))),
        metric(QStringLiteral("总股本"), formatMoney(f(&S::totalShares), shares)),
        metric(QStringLiteral("流通股本"), formatMoney(f(&S::circulationAmount), shares)),
        metric(QStringLiteral("总市值"), formatMoney(f(&S::marketValue), yuan)),
        metric(QStringLiteral("流通市值"), formatMoney(f(&S::circulationValue), yuan)),
        metric(QStringLiteral("交易币种"), marketCurrency(snapshot)),
    };
}

} // namespace tvr::quote_format
