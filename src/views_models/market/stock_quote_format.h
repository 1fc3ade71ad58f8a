#pragma once

#include "domain/models/stock_market_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <initializer_list>
#include <optional>

namespace tvr {

// One labelled value of a quote grid; the direction (+1 rise, -1 fall, 0 flat
// or not comparable) decides its colour.
struct StockQuoteMetric
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(int direction MEMBER direction CONSTANT)

public:
    QString label;
    QString value;
    int direction = 0;

    bool operator==(const StockQuoteMetric &) const = default;
};

// The quote line of the summary cards.
struct StockQuoteSummary
{
    Q_GADGET
    Q_PROPERTY(QString priceText MEMBER priceText CONSTANT)
    Q_PROPERTY(QString arrow MEMBER arrow CONSTANT)
    Q_PROPERTY(QString changeText MEMBER changeText CONSTANT)
    Q_PROPERTY(QString changeRateText MEMBER changeRateText CONSTANT)
    Q_PROPERTY(int direction MEMBER direction CONSTANT)
    Q_PROPERTY(QString updateText MEMBER updateText CONSTANT)

public:
    QString priceText = QStringLiteral("--");
    QString arrow = QStringLiteral("-");
    QString changeText = QStringLiteral("--");
    QString changeRateText = QStringLiteral("--");
    int direction = 0;
    // "更新时间：" and the Beijing time the shown snapshot arrived; empty without one.
    QString updateText;

    bool operator==(const StockQuoteSummary &) const = default;
};

// The display rules of a quote snapshot, whose values arrive as texts.
namespace quote_format {

std::optional<double> parseNumber(const QString &text);
QString displayPrice(const QString &text);
// A change or rate that is not a number reads "--".
QString signedValue(const QString &text);
QString signedRate(const QString &text);
QString formatPercent(const QString &text);
QString formatRaw(const QString &text);
QString formatChineseUnit(double value, const QString &suffix);
QString formatMoney(const QString &text, const QString &suffix = {});
// Shares to lots.
QString formatVolume(const QString &text);
QString formatCurrency(const QString &text);
int directionByPreviousClose(const QString &value, const QString &previousClose);
// The price limit fraction of the code's board; nothing for a code of no known board.
std::optional<int> limitPercent(const QString &code, const QString &name);
// The day's upper (+1) or lower (-1) limit, rounded half up to the cent; "--"
// without a positive previous close or a known board.
QString limitPrice(const QString &previousClose, int direction, const QString &code, const QString &name);
QString marketCurrency(const StockMarketSnapshot *snapshot);
QString rawValue(const StockMarketSnapshot *snapshot, std::initializer_list<const char *> keys);
QString formatBeijingDateTime(const QDateTime &moment);
QString arrowFor(int direction);

StockQuoteSummary summary(const StockMarketSnapshot *snapshot, const std::optional<QDateTime> &arrivedAt);
// Fourteen metrics of the wide card.
QList<StockQuoteMetric> webMetrics(const StockMarketSnapshot *snapshot);
// Six metrics of the compact card.
QList<StockQuoteMetric> compactMetrics(const StockMarketSnapshot *snapshot);
// Nineteen metrics of the "行情数据" sheet.
QList<StockQuoteMetric> marketDataMetrics(const StockMarketSnapshot *snapshot);

} // namespace quote_format

} // namespace tvr

Q_DECLARE_METATYPE(tvr::StockQuoteMetric)
Q_DECLARE_METATYPE(tvr::StockQuoteSummary)
