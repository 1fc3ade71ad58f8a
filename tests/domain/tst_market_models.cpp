/*
 * Checks how the market models read loosely shaped JSON: search items, quotes, candles, intraday
 * trends, snapshots and order book levels. Fixtures go through the models' static readers, such as
 * fromMap, fromValue and fromResponse, and the tests then compare stored fields and the getters
 * computed from them. The same rules recur across models: a field has several alias keys tried in
 * order, numbers may arrive as text with grouping commas, and unusable numbers read as absent. The
 * last cases call the shared market:: helpers directly, because the models' results depend on the
 * same number and decoding rules. Data slots supply rows to the test slot of the same name, so
 * their column names must match.
 */
#include "domain/models/kline_point.h"
#include "domain/models/market_json_reader.h"
#include "domain/models/order_book_level.h"
#include "domain/models/time_trend_point.h"
#include "domain/models/stock_market_snapshot.h"
#include "domain/models/stock_quote.h"
#include "domain/models/stock_search_item.h"
#include "domain/models/time_trend_series.h"
#include "support/test_main.h"

#include <QtTest>

#include <limits>

using namespace tvr;

namespace {
Json marketJson(const char *text)
{
    return Json::parse(text);
}
} // namespace

class TstMarketModels : public QObject
{
    Q_OBJECT

private slots:
    void searchItemAliases_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("snake") << R"({"stock_code":" 600001 ","stock_name":"甲公司"})" << true << "600001" << "甲公司";
        QTest::newRow("camel") << R"({"stockCode":"600002","stockName":"乙"})" << true << "600002" << "乙";
        // A code sent as a JSON number is still stored as text.
        QTest::newRow("sec") << R"({"sec_code":600003,"sec_name":"丙"})" << true << "600003" << "丙";
        QTest::newRow("plain") << R"({"code":"4","name":"丁"})" << true << "4" << "丁";
        // Alias order decides, not the order of keys in the JSON: stock_code is tried before code.
        // A code without a name is enough for an item.
        QTest::newRow("first alias wins") << R"({"code":"x","stock_code":"y"})" << true << "y" << "";
        // The search stops at the first key that exists, even when its value is null. The code
        // 000001 is therefore not consulted, both fields end up empty, and no item is returned.
        QTest::newRow("present null wins, no name") << R"({"stock_code":null,"code":"000001"})" << false << "" << "";
        QTest::newRow("present null code, name") << R"({"stock_code":null,"code":"1","name":"戊"})" << true << ""
                                                 << "戊";
        QTest::newRow("nothing") << R"({"x":1})" << false << "" << "";
    }
    void searchItemAliases()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        const auto item = StockSearchItem::fromMap(Json::parse(json.toStdString()));
        QCOMPARE(item.has_value(), present);
        // Rows without an item have nothing to dereference, so their code and name columns are
        // left unread.
        if (present) {
            QFETCH(QString, code);
            QFETCH(QString, name);
            QCOMPARE(item->stockCode, code);
            QCOMPARE(item->stockName, name);
        }
    }

    void searchItemNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleanName");
        QTest::addColumn<QString>("withCode");
        QTest::newRow("half-width suffix") << "000001" << "甲公司(A)" << "甲公司" << "甲公司（000001）";
        QTest::newRow("full-width suffix") << "000002" << "乙公司 （集团）" << "乙公司" << "乙公司（000002）";
        // The cut falls at the first opening bracket of either width, whether or not the closing
        // one matches it. Cutting at the last bracket would leave 丙（x).
        QTest::newRow("earliest bracket") << "3" << "丙（x)(y)" << "丙" << "丙（3）";
        // A bracket at the very start is no suffix, and cutting there would leave an empty name.
        // The trailing blank is still trimmed.
        QTest::newRow("leading bracket kept") << "4" << "（丁）公司 " << "（丁）公司" << "（丁）公司（4）";
        QTest::newRow("empty name") << "000005" << "" << "" << "000005";
        // Without a code the name stands alone, with no empty brackets after it.
        QTest::newRow("empty code") << "" << "戊公司(B)" << "戊公司" << "戊公司";
    }
    void searchItemNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        const StockSearchItem item{code, name};
        QTEST(item.cleanName(), "cleanName");
        QTEST(item.displayNameWithCode(), "withCode");
        // Unlike cleanName, displayName keeps the bracket suffix and surrounding blanks, and falls
        // back to the code only when the name is empty. toJson writes the stored name unchanged
        // too, so cleaning does not leak into saved data.
        QCOMPARE(item.displayName(), name.isEmpty() ? code : name);
        QCOMPARE(item.toJson(), (Json{{"stock_code", code.toStdString()}, {"stock_name", name.toStdString()}}));
    }

    void quote_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("pct");
        QTest::addColumn<bool>("suspended");
        QTest::newRow("plain") << R"({"price":"10.5","change_pct":"12.5%"})" << true << 12.5 << false;
        // Grouping commas and the percent sign are removed before conversion, so 1,012.5% becomes
        // 1012.5 and not 1 or 0.
        QTest::newRow("comma") << R"({"current_price":"1,234","changePercent":"1,012.5%"})" << true << 1012.5 << false;
        QTest::newRow("dashes") << R"({"price":"1","pct_chg":"--"})" << true << 0.0 << false;
        // One non-empty field is enough for a quote to exist, even the change amount, which leaves
        // the percentage at 0.
        QTest::newRow("only change amount") << R"({"px_change":"0.12"})" << true << 0.0 << false;
        QTest::newRow("stopt with spaces") << R"({"trade_status":" stopt "})" << true << 0.0 << true;
        QTest::newRow("suspended any case") << R"({"statusName":"Suspended"})" << true << 0.0 << true;
        // The Chinese word is matched anywhere in the status, so text around it does not hide a
        // suspension.
        QTest::newRow("停牌 inside") << R"({"tradeStatusName":"临时停牌中"})" << true << 0.0 << true;
        // A status of blanks counts as empty, as do an empty price and a null change, so there is
        // no quote at all.
        QTest::newRow("all empty") << R"({"price":"","change":null,"trade_status":" "})" << false << 0.0 << false;
    }
    void quote()
    {
        QFETCH(QString, json);
        const auto quote = StockQuote::fromMap(Json::parse(json.toStdString()));
        // QTEST compares with the column of that name in the current row, so present needs no
        // QFETCH.
        QTEST(quote.has_value(), "present");
        if (quote) {
            QTEST(quote->changePctValue(), "pct");
            QTEST(quote->isSuspended(), "suspended");
        }
    }

    void onlyChangeAmountKeepsOtherFieldsEmpty()
    {
        const auto quote = StockQuote::fromMap(marketJson(R"({"change_amount":"-0.3"})"));
        QVERIFY(quote);
        // The amount must not spill into the percentage or the price, which callers read as
        // separate fields.
        QVERIFY(quote->price.isEmpty() && quote->changePct.isEmpty() && quote->tradeStatus.isEmpty());
    }

    void klineFromMapAndList_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QList<double>>("ohlcv"); // open, high, low, close, volume
        QTest::newRow("map, first aliases")
            << R"({"tradingDay":"20240102","openPrice":"1","highPrice":4,"lowPrice":"0.5","newPrice":"2","turnoverVolume":"1,000"})"
            << "20240102" << QList<double>{1, 4, 0.5, 2, 1000};
        QTest::newRow("map, later aliases") << R"({"date":"2024-01-03","open":1,"high":3,"low":1,"close":2,"volume":5})"
                                            << "2024-01-03" << QList<double>{1, 3, 1, 2, 5};
        // The null openPrice hides the usable open of 9, so the opening price is 0 and not 9. The
        // close "x" is no number and reads as 0 as well.
        QTest::newRow("map, present null") << R"({"day":"d","openPrice":null,"open":9,"close":"x"})" << "d"
                                           << QList<double>{0, 0, 0, 0, 0};
        // List entries are read by position: day, open, high, low, close, volume. Swapping the
        // third and fourth would give a high of 0.9 below a low of 5.
        QTest::newRow("list: high before low") << R"(["2024-01-04","1.1","5","0.9","2.2",300])" << "2024-01-04"
                                               << QList<double>{1.1, 5, 0.9, 2.2, 300};
        // Positions past the end of the list read as 0, so a short candle is kept.
        QTest::newRow("short list") << R"(["d",1])" << "d" << QList<double>{1, 0, 0, 0, 0};
        // A value that is neither list nor map gives an empty point instead of an error.
        QTest::newRow("not a map") << R"(42)" << "" << QList<double>{0, 0, 0, 0, 0};
    }
    void klineFromMapAndList()
    {
        QFETCH(QString, json);
        QFETCH(QList<double>, ohlcv);
        // The JSON type picks the reading: lists go by position and maps by alias keys.
        const KlinePoint p = KlinePoint::fromValue(Json::parse(json.toStdString()));
        QTEST(p.day, "day");
        QCOMPARE((QList<double>{p.open, p.high, p.low, p.close, p.volume}), ohlcv);
    }

    void timeTrendPoint_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("stored");
        QTest::newRow("fraction") << "0.5" << 50.0;
        // The boundary belongs to the fractions: a magnitude up to 1 is multiplied by 100, so 1
        // becomes 100, while 1.5 is taken as a percentage already. The sign is kept, which turns
        // -0.8 into -80.
        QTest::newRow("one") << "1" << 100.0;
        QTest::newRow("percent") << "1.5" << 1.5;
        QTest::newRow("negative fraction") << "-0.8" << -80.0;
    }
    void timeTrendPoint()
    {
        QFETCH(QString, percent);
        const Json map{{"price", "10"}, {"changePCT", percent.toStdString()}};
        // The time is a separate argument because it may come from a times array beside the items
        // and not from the item's own map.
        QTEST(TimeTrendPoint::fromMap(map, Json("0930")).changePercent, "stored");
    }

    void formatTime()
    {
        QCOMPARE(TimeTrendPoint::formatTime("0930"), QStringLiteral("09:30"));
        QCOMPARE(TimeTrendPoint::formatTime(" 09:30 "), QStringLiteral("09:30"));
        // Only the four-digit form gets a colon. Three digits come back as they are, without
        // padding to 09:30.
        QCOMPARE(TimeTrendPoint::formatTime("930"), QStringLiteral("930"));
    }

    void timeTrendFromNodes()
    {
        // Nodes win over data; a node of two entries is skipped.
        const auto series = TimeTrendSeries::fromResponse(marketJson(R"({
            "data": {"prevClosePrice": "10", "trade_status": "TRADE",
                     "nodes": [["0930", 10.1, 10.05, 100, 0.1, 0.01], ["0931", 10.2], ["0932", "10.3", "10.1", "1,200", 0.3, 3]],
                     "data": [{"price": 99}]}})"));
        // Three nodes less the short one leave two points; reading the data list instead would
        // give one point with price 99.
        QCOMPARE(series.points.size(), 2);
        QCOMPARE(series.points[0].label, QStringLiteral("09:30"));
        // The node's last entry follows the fraction rule as well: 0.01 is stored as 1, while the
        // 3 of the last node stays 3.
        QCOMPARE(series.points[0].changePercent, 1.0);
        // Volume is the fourth entry of a node, and its grouping comma is dropped.
        QCOMPARE(series.points[1].volume, 1200.0);
        QCOMPARE(series.points[1].changePercent, 3.0);
        QCOMPARE(series.tradeStatus, QStringLiteral("TRADE"));
        QCOMPARE(series.previousClose, 10.0);
    }

    void timeTrendFromDataAndTimes()
    {
        // "data" as JSON text with "times" by position; a non-map item keeps its slot.
        const Json items = marketJson(R"([{"newPrice":"10","chg":"0.2"}, 5, {"price":10.4,"avg_price":10.1}])");
        // The reply is encoded twice: the items become text inside it, and then the whole reply
        // becomes text. The reader has to decode both layers to reach the points.
        Json reply = marketJson(R"({"times": ["09:30", "09:31", "09:32"], "preclose_px": 9.8, "tradeStatus": " STOPT "})");
        reply["data"] = items.dump();
        const auto series = TimeTrendSeries::fromResponse(Json(reply.dump()));
        QCOMPARE(series.points.size(), 2);
        QCOMPARE(series.points[0].rawTime, QStringLiteral("09:30"));
        // The second item, 5, yields no point but still uses up 09:31. Numbering only the kept
        // points would give the last one the wrong minute.
        QCOMPARE(series.points[1].rawTime, QStringLiteral("09:32"));
        QCOMPARE(series.points[1].avgPrice, 10.1);
        QCOMPARE(series.previousClose, 9.8);
        // The reader has to trim the status, because isSuspended compares without trimming, as the
        // next check shows with a series built by hand.
        QVERIFY(series.isSuspended());
        QVERIFY(!(TimeTrendSeries{0, {}, QStringLiteral(" STOPT")}.isSuspended()));
    }

    void timeTrendStatusFallsBackToOuterMap()
    {
        const auto series = TimeTrendSeries::fromMap(marketJson(R"({"trade_status":"HALT","data":{"times":[],"tradeStatus":null}})"));
        // A null status in the inner map does not block the outer one here, in contrast to alias
        // keys within one map.
        QCOMPARE(series.tradeStatus, QStringLiteral("HALT"));
        // Text that does not decode gives the default series, so callers get an empty chart and
        // not an error.
        QCOMPARE(TimeTrendSeries::fromResponse(Json("not json")), TimeTrendSeries{});
    }

    void resolvePreviousClose_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("firstPrice");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("expected");
        // The first point implies a previous close of price minus change, 10.0 - 0.2 = 9.8. A
        // given value equal to the opening price gives way to it.
        QTest::newRow("given is the opening price") << 10.0 << 10.0 << 0.2 << 9.8;
        // Here 9.9 - 0.095 gives 9.805, only 0.005 from the given 9.8, so the given value is kept.
        // In the next row the gap is 9.8 - 9.5 = 0.3, and the derived value wins.
        QTest::newRow("within tolerance") << 9.8 << 9.9 << 0.095 << 9.8;
        QTest::newRow("far from derived") << 9.5 << 9.9 << 0.1 << 9.8;
        // With neither a change nor a percentage nothing can be derived, so the given value stands
        // even though it is far from the price.
        QTest::newRow("nothing derived") << 9.5 << 9.9 << 0.0 << 9.5;
        QTest::newRow("no given") << 0.0 << 9.9 << 0.1 << 9.8;
    }
    void resolvePreviousClose()
    {
        QFETCH(double, given);
        QFETCH(double, firstPrice);
        QFETCH(double, change);
        QFETCH(double, expected);
        TimeTrendPoint point;
        point.price = firstPrice;
        point.change = change;
        // Binary subtraction need not land exactly on 9.8, so the result is compared within a
        // small margin.
        QVERIFY(qAbs(TimeTrendSeries::resolvePreviousClose({point}, given) - expected) < 1e-9);
    }

    void derivesFromPercentWhenNoChange()
    {
        TimeTrendPoint zero; // price 0: skipped
        TimeTrendPoint point;
        point.price = 11;
        point.changePercent = 10;
        // With no change amount the percentage is undone: 11 / (1 + 10 / 100) = 10. A point
        // without a price cannot serve as a basis, so the search moves on to the next one.
        QCOMPARE(TimeTrendSeries::derivePreviousClose({zero, point}), 10.0);
    }

    void snapshotAliases_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("fields"); // code, name, last, change, rate, open, preclose, high, low, volume, amount, status
        // Snapshot fields stay text as sent, so "5%" keeps its sign; conversion is left to the
        // getters.
        QTest::newRow("first aliases")
            << R"({"prod_code":"600001","prod_name":"甲","last_px":"10.5","px_change":"0.5","px_change_rate":"5%","open_px":"10","preclose_px":"10","high_px":"11","low_px":"9.9","business_amount":"100","business_balance":"1000","trade_status":"TRADE"})"
            << QStringList{"600001", "甲", "10.5", "0.5", "5%", "10", "10", "11", "9.9", "100", "1000", "TRADE"};
        QTest::newRow("second aliases")
            << R"({"stock_code":"2","stock_name":"乙","price":1,"change":"-0.1","change_pct":"-1","openPrice":"1.1","preClose":"1.1","highPrice":"1.2","lowPrice":"0.9","turnoverVolume":7,"turnoverValue":8,"tradeStatus":"STOPT"})"
            << QStringList{"2", "乙", "1", "-0.1", "-1", "1.1", "1.1", "1.2", "0.9", "7", "8", "STOPT"};
        // The null last_px comes earlier in the alias order than newPrice, so the last price is
        // empty although newPrice holds 2.
        QTest::newRow("last aliases, present null wins")
            << R"({"code":"3","name":"丙","newPrice":"2","changePCT":"0.3","volume":"9","amount":"10","last_px":null})"
            << QStringList{"3", "丙", "", "", "0.3", "", "", "", "", "9", "10", ""};
    }
    void snapshotAliases()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, fields);
        const auto s = StockMarketSnapshot::fromMap(Json::parse(json.toStdString()));
        QCOMPARE((QStringList{s.code, s.name, s.lastPrice, s.change, s.changeRate, s.open, s.previousClose, s.high, s.low,
                              s.volume, s.amount, s.tradeStatus}),
                 fields);
    }

    void snapshotGetters()
    {
        auto s = StockMarketSnapshot::fromMap(marketJson(R"({"last_px":"1,010.5","preclose_px":"1,000","trade_status":"stopt",
            "eps_basic":" ","net_assets_per_share":" 3.2 ","turnover_ratio":"1.2%","pe_rate":"20","dyn_pb_rate":"2",
            "amplitude":"3%","circulation_amount":"1","total_shares":"2","circulation_value":"3","market_value":"4"})"));
        QCOMPARE(s.lastPriceValue(), 1010.5);
        // Both sides are compared as numbers: 1010.5 is above 1000, and the commas do not get in
        // the way.
        QVERIFY(s.isRising() && !s.isFalling());
        QVERIFY(s.isSuspended()); // upper-cased, so "stopt" counts
        s.tradeStatus = QStringLiteral(" STOPT"); // but not trimmed
        QVERIFY(!s.isSuspended());
        // The snapshot getter does not accept this word, while StockQuote does in the rows above;
        // the two models keep different rules.
        s.tradeStatus = QStringLiteral("SUSPENDED");
        QVERIFY(!s.isSuspended());
        // rawText passes over a blank value and tries the next key, then trims what it finds. This
        // differs from the typed fields, where an existing null ends the search.
        QCOMPARE(s.rawText({"eps_basic", "net_assets_per_share"}), QStringLiteral("3.2"));
        QCOMPARE((QStringList{s.turnoverRatio, s.peRate, s.pbRate, s.amplitude, s.circulationAmount, s.totalShares,
                              s.circulationValue, s.marketValue}),
                 (QStringList{"1.2%", "20", "2", "3%", "1", "2", "3", "4"}));
        // A previous close of 0 means there is nothing to compare with, so the price is neither
        // rising nor falling.
        s.previousClose = QStringLiteral("0");
        QVERIFY(!s.isRising() && !s.isFalling());
    }

    void orderBookLabels()
    {
        // Non-map entries are dropped before numbering; seven maps give five levels.
        const auto s = StockMarketSnapshot::fromMap(marketJson(R"({"preclose_px":"10",
            "offer_grp":[null,{"price":"10.5","amount":"123,456"},{"px":"10.4"},"x",{"price":"10"},{"price":"9.5"},{"price":"--"},{"price":"1"},{"price":"2"}],
            "bids":[{"price":"9.9","volume":"100"},{"price":"9.8"},{"price":"9.7"},{"price":"9.6"},{"price":"9.5"},{"price":"9.4"},{"price":"9.3"}]})"));
        QStringList askLabels, bidLabels;
        for (const auto &level : s.asks)
            askLabels << level.label;
        for (const auto &level : s.bids)
            bidLabels << level.label;
        // Asks keep the order they arrive in and are labelled from five down to one, so the first
        // map, 10.5, is 卖五. Bids are labelled from one upwards. Maps beyond the fifth are dropped
        // on both sides.
        QCOMPARE(askLabels, (QStringList{"卖五", "卖四", "卖三", "卖二", "卖一"}));
        QCOMPARE(bidLabels, (QStringList{"买一", "买二", "买三", "买四", "买五"}));
        // Amounts are divided by 100 and rounded: 123456 / 100 = 1234.56, shown as 1235.
        QCOMPARE(s.asks[0].volume, QStringLiteral("1235"));
        QCOMPARE(s.asks[0].direction, 1);
        // Direction is the sign of the level's price against the previous close of 10: 1 above, -1
        // below, and 0 when equal or when the price is no number.
        QCOMPARE(s.asks[2].direction, 0);  // equal to the previous close
        QCOMPARE(s.asks[3].direction, -1);
        QCOMPARE(s.asks[4].direction, 0);  // "--"
        QCOMPARE(s.bids[0].volume, QStringLiteral("1"));
        QCOMPARE(s.bids[1].volume, QStringLiteral("--"));
        QVERIFY(StockMarketSnapshot::fromMap(marketJson(R"({"sell":"[]"})")).asks.isEmpty());
    }

    void orderBookVolume_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("volume");
        QTest::newRow("thousands comma") << R"({"amount":"123,456"})" << "1235";
        // -250 / 100 = -2.5 becomes -3; rounding towards positive infinity would give -2.
        QTest::newRow("half rounds away from zero") << R"({"amount":-250})" << "-3";
        QTest::newRow("dashes") << R"({"amount":"--"})" << "--";
        QTest::newRow("empty") << R"({"volume":""})" << "--";
        QTest::newRow("missing") << R"({})" << "--";
        // Text that is no number is shown unchanged, while an empty or missing amount turns into
        // dashes.
        QTest::newRow("not a number") << R"({"amount":"n/a"})" << "n/a";
    }
    void orderBookVolume()
    {
        QFETCH(QString, json);
        // The label and the previous close are passed in, since a level's own map holds neither.
        QTEST(OrderBookLevel::fromMap(Json::parse(json.toStdString()), "买一", "10").volume, "volume");
    }

    // A non-finite number from the server reads as absent in every reader.
    void nonFiniteNumbersReadAsAbsent_data()
    {
        // The column holds Json values and not JSON text, because JSON has no notation for NaN or
        // infinity as numbers.
        QTest::addColumn<Json>("v");
        QTest::newRow("text NaN") << Json("NaN");
        QTest::newRow("text nan") << Json("nan");
        QTest::newRow("text inf") << Json("inf");
        QTest::newRow("text -inf") << Json("-inf");
        QTest::newRow("text Infinity") << Json("Infinity");
        QTest::newRow("text -Infinity padded") << Json(" -Infinity ");
        // This is well-formed number text, but it exceeds the range of a double, so checking the
        // spelling alone would let an infinity through.
        QTest::newRow("text 1e999") << Json("1e999");
        QTest::newRow("text -1,000e999") << Json("-1,000e999");
        QTest::newRow("number NaN") << Json(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("number infinity") << Json(-std::numeric_limits<double>::infinity());
    }
    void nonFiniteNumbersReadAsAbsent()
    {
        QFETCH(Json, v);
        // Absence looks different in each helper: no value, 0, or empty text. Code that must tell
        // a real 0 from a missing number needs finiteNumber.
        QCOMPARE(market::finiteNumber(&v), std::nullopt);
        QCOMPARE(market::seriesNumber(&v), 0.0);
        QCOMPARE(market::numericText(&v), QString());
        QCOMPARE(market::snapshotNumber(market::textValue(&v)), 0.0);

        const KlinePoint fromList = KlinePoint::fromValue(Json::array({"2024-01-02", v, v, v, v, v}));
        QCOMPARE(fromList, (KlinePoint{QStringLiteral("2024-01-02"), 0, 0, 0, 0, 0}));
        const KlinePoint fromMap = KlinePoint::fromMap(Json{{"day", "d"}, {"open", v}, {"close", v}, {"volume", v}});
        QVERIFY(fromMap.open == 0 && fromMap.close == 0 && fromMap.volume == 0);

        const TimeTrendPoint point = TimeTrendPoint::fromNode(Json::array({"0930", v, v, v, v, v}));
        QVERIFY(point.price == 0 && point.avgPrice == 0 && point.volume == 0 && point.change == 0
                && point.changePercent == 0);
        // The empty node list leaves no point to derive a close from, so the 0 can only come from
        // rejecting the given value.
        const TimeTrendSeries series = TimeTrendSeries::fromMap(Json{{"prevClosePrice", v}, {"nodes", Json::array()}});
        QCOMPARE(series.previousClose, 0.0);

        const Json snapshotMap{{"last_px", v}, {"preclose_px", v}, {"high_px", v}, {"amplitude", v},
                               {"bid_grp", Json::array({Json{{"price", v}, {"amount", v}}})}};
        const StockMarketSnapshot snapshot = StockMarketSnapshot::fromMap(snapshotMap);
        QCOMPARE(snapshot.lastPrice, QString());
        QCOMPARE(snapshot.previousClose, QString());
        QCOMPARE(snapshot.high, QString());
        QCOMPARE(snapshot.rawText({"amplitude"}), QString());
        QCOMPARE(snapshot.lastPriceValue(), 0.0);
        QVERIFY(!snapshot.isRising() && !snapshot.isFalling());
        // The level stays in the book even though its price and amount are unusable; dropping it
        // would shift the labels of those after it.
        QCOMPARE(snapshot.bids.size(), 1);
        QCOMPARE(snapshot.bids[0].price, QString());
        QCOMPARE(snapshot.bids[0].volume, QStringLiteral("--"));
        QCOMPARE(snapshot.bids[0].direction, 0);

        // The valid status keeps the quote present, since a price and percentage that read as
        // empty would not do so on their own.
        const auto quote = StockQuote::fromMap(Json{{"price", v}, {"change_pct", v}, {"trade_status", "TRADE"}});
        QVERIFY(quote);
        QCOMPARE(quote->price, QString());
        QCOMPARE(quote->changePctValue(), 0.0);
    }

    // Ordinary numbers and words keep reading as before.
    void finiteNumbersAndWordsKept_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("number"); // invalid: absent
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << "12.5" << QVariant(12.5) << "12.5";
        // finiteNumber drops the comma to convert, while numericText returns the text as sent
        // apart from surrounding blanks.
        QTest::newRow("grouped text") << R"("1,234.5")" << QVariant(1234.5) << "1,234.5";
        QTest::newRow("negative text") << R"(" -3 ")" << QVariant(-3.0) << "-3";
        QTest::newRow("word") << R"("--")" << QVariant() << "--";
        // Only text that as a whole reads as a non-finite number is blanked, so a word that merely
        // begins with inf survives.
        QTest::newRow("word containing inf") << R"("info")" << QVariant() << "info";
        QTest::newRow("null") << "null" << QVariant() << "";
    }
    void finiteNumbersAndWordsKept()
    {
        QFETCH(QString, value);
        QFETCH(QVariant, number);
        QFETCH(QString, text);
        const Json v = Json::parse(value.toStdString());
        const std::optional<double> read = market::finiteNumber(&v);
        QCOMPARE(read.has_value(), number.isValid());
        if (read)
            QCOMPARE(*read, number.toDouble());
        QCOMPARE(market::numericText(&v), text);
    }

    // JSON text inside a value is decoded within the same depth limit as a body.
    void decodedTextRespectsTheDepthLimit()
    {
        // Builds one array inside another, as in [[]] for a depth of 2, so the depth is exactly
        // the argument.
        const auto nested = [](int depth) {
            return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
        };
        // The limit itself is still accepted; one level more leaves the value as the original
        // string.
        QVERIFY(market::decodeJsonValue(Json(nested(kMaxJsonDepth))).is_array());
        const Json tooDeep(nested(kMaxJsonDepth + 1));
        QCOMPARE(market::decodeJsonValue(tooDeep), tooDeep); // left as text
        const Json hostile(nested(58'000));
        QVERIFY(market::decodeJsonValue(hostile).is_string());
        // A reply refused by the depth limit ends as the default series, the same result as for
        // text that is not JSON.
        QCOMPARE(TimeTrendSeries::fromResponse(hostile), TimeTrendSeries{});
    }
};

TVR_TEST_GUILESS_MAIN(TstMarketModels)
#include "tst_market_models.moc"
