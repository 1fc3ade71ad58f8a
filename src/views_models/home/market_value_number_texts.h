#pragma once

#include "domain/models/feed_overview_stat.h"
#include "domain/models/stock_market_snapshot.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// The daily brief card's market number texts. Every rule trims its input; an
// empty input gives "", and a text that is no number after the removals is
// shown trimmed as sent.
class MarketValueNumberTexts
{
public:
    struct Stat
    {
        QString key;
        QString label;
        QString value;
        QString tone;

        bool operator==(const Stat &) const = default;
    };

    // "1,712.3" → "1712.30".
    static QString price(const QString &text);
    // "1.5%" → "+1.50%", "-0.3" → "-0.30%", "0" → "0.00%".
    static QString signedRate(const QString &text);
    // Shares to 手: "56700" → "567手", "2000000" → "2万手".
    static QString volume(const QString &text);
    // "15000" → "1.5万", "100000000" → "1亿", "9999" → "9999".
    static QString amount(const QString &text);
    // 亿 from 100,000,000 and 万 from 10,000 of the absolute value, sign kept.
    static QString chineseUnit(double value, const QString &suffix = {});
    // Two decimals without trailing zeros or point: 1.50 → "1.5", 2.00 → "2".
    static QString trimDecimal(double value);

    // Exactly the three statistics the overview shows, with "--" for a missing value.
    static QList<Stat> marketStats(const QList<FeedOverviewStat> &stats);
    // 1 rising, -1 falling, 0 otherwise or without a snapshot.
    static int direction(const std::optional<StockMarketSnapshot> &snapshot);
};

} // namespace tvr
