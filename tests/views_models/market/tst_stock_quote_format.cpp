/*
 * Checks the texts and directions the quote display functions make from raw snapshot strings. One
 * table test feeds single strings to the function its rule column selects, and two more run small
 * JSON snapshots through the summary and the currency lookup. The last test reads the three metric
 * lists, first for a snapshot with some empty or unreadable values and then for a null one.
 * Snapshots come from literal JSON and the arrival time is passed in, so results depend neither on
 * the clock nor on an earlier test.
 */
#include "support/test_main.h"
#include "views_models/market/stock_quote_format.h"

#include <QtTest>

using namespace tvr;
namespace qf = tvr::quote_format;

// The quote display rules in one table, then the three metric lists.

namespace {

// Rows go through the parser and fromMap rather than setting fields directly, so they also check
// which JSON keys feed the display functions.
StockMarketSnapshot snapshotOf(const char *json)
{
    return StockMarketSnapshot::fromMap(Json::parse(json));
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
// metricLists has no such partner and runs once.
class TstStockQuoteFormat : public QObject
{
    Q_OBJECT

private slots:
    // The rule column picks the branch in rules(), so a new kind of rule needs a branch there as
    // well as rows here.
    void rules_data()
    {
        // Column names must match the QFETCH names in rules(), and the cells of a row are streamed
        // in the order the columns are added.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        // A suffix, a code and name ("600000|浦发") or a second text.
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("expected");
        // Qt Test stores a streamed C string as a QString, so passing rule as const char * still
        // fits its QString column. An extra of {} becomes an empty string.
        const auto row = [](const char *name, const char *rule, const QString &input, const QString &extra,
                            const QString &expected) { QTest::newRow(name) << rule << input << extra << expected; };

        row("price two decimals", "price", "10.5", {}, "10.50");
        // Grouping commas and outer blanks go before the number is read, so " 1,234.5 " becomes
        // 1234.50. Text that is no number is kept, but trimmed.
        row("price with commas and blanks", "price", " 1,234.5 ", {}, "1234.50");
        row("price empty", "price", "", {}, "--");
        row("price dashes", "price", "--", {}, "--");
        row("price text kept", "price", " 停牌 ", {}, "停牌");
        row("change rise", "signed", "0.5", {}, "+0.50");
        row("change fall", "signed", "-0.5", {}, "-0.50");
        row("change zero has no sign", "signed", "0", {}, "0.00");
        row("change dashes", "signed", "--", {}, "--");
        // Unlike a price, a change that cannot be read as a number gives "--" and its text is
        // lost. The same word 停牌 therefore shows as a price but not as a change.
        row("change not a number", "signed", "N/A", {}, "--");
        row("change text with blanks", "signed", " 停牌 ", {}, "--");
        row("change with sign and commas", "signed", "+1,234.5", {}, "+1234.50");
        row("rate rise", "rate", "5", {}, "+5.00%");
        // The input may already carry a percent sign. It is dropped before parsing and added back
        // once, so "-1.2%" gives "-1.20%" and not a doubled sign.
        row("rate with percent", "rate", "-1.2%", {}, "-1.20%");
        row("rate not a number", "rate", "N/A", {}, "--");
        row("rate empty", "rate", "", {}, "--");
        // The sign is what separates this from the rate rule: 5 as a rate reads "+5.00%", while
        // 3.456 here reads "3.46%" without a plus.
        row("percent never signed", "percent", "3.456", {}, "3.46%");
        row("percent not a number", "percent", "N/A%", {}, "--");
        row("raw empty", "raw", "", {}, "--");
        row("raw dashes stay", "raw", "--", {}, "--");
        row("raw number", "raw", "24.871", {}, "24.87");
        // The input is divided by 100 to get 手 before a scale is chosen: 123,456,789 is
        // 1,234,567.89 手, shown as 123.46万手. 12345678900 is 123,456,789 手 and moves up to 1.23亿手,
        // while 9900 is 99 手 and stays unscaled.
        row("volume in 万手", "volume", "123,456,789", {}, "123.46万手");
        row("volume in 亿手", "volume", "12345678900", {}, "1.23亿手");
        row("volume small", "volume", "9900", {}, "99.00手");
        row("volume dashes", "volume", "--", {}, "--");
        // Amounts are scaled without the division by 100 used for volume: 2345678900 / 100,000,000
        // is 23.46亿, and 56789 / 10,000 is 5.68万. The unit in extra follows the scale word.
        row("amount in 亿", "money", "2345678900", {}, "23.46亿");
        row("amount in 亿 with 元", "money", "2345678900", "元", "23.46亿元");
        row("amount in 万 with 股", "money", "56789", "股", "5.68万股");
        // The scale goes by magnitude, so a large negative amount still reaches 亿 and keeps its
        // minus sign.
        row("amount negative", "money", "-2345678900", {}, "-23.46亿");
        // The unit is added to numbers only; otherwise this row would read 未披露元.
        row("amount text has no suffix", "money", "未披露", "元", "未披露");
        row("currency value", "currency", "68.64", {}, "68.64元");
        row("currency empty", "currency", " ", {}, "--");

        // An ordinary code moves 10% either way from the previous close: 10.00 gives 11.00 and
        // 9.00.
        row("limit up main board", "up", "10.00", "600000|浦发", "11.00");
        row("limit down main board", "down", "10.00", "600000|浦发", "9.00");
        // 1.15 × 1.1 is 1.265 and 1.15 × 0.9 is 1.035, both exactly half a cent. Plain binary
        // arithmetic can land just below the half and round down, so these two rows guard the
        // rounding to 1.27 and 1.04.
        row("limit up rounds half up", "up", "1.15", "000001|平安", "1.27");
        row("limit down rounds half up", "down", "1.15", "000001|平安", "1.04");
        row("limit up 9.99", "up", "9.99", "600000|浦发", "10.99");
        // Codes starting with 300, 301, 688 or 689 use 20%, so 10.00 gives 12.00 up and 8.00 down.
        row("limit up ChiNext", "up", "10.00", "300750|宁德", "12.00");
        row("limit down 301", "down", "10.00", "301001|某某", "8.00");
        row("limit up STAR", "up", "10.00", "688981|芯片", "12.00");
        row("limit up 689", "up", "10.00", "689009|某某", "12.00");
        // The 8, 4 and 92 codes here use 30%: 10.00 gives 13.00 up and 7.00 down.
        row("limit up Beijing 8", "up", "10.00", "830799|北交", "13.00");
        row("limit down Beijing 4", "down", "10.00", "430047|北交", "7.00");
        row("limit up Beijing 92", "up", "10.00", "920001|北交", "13.00");
        // ST in the name halves the main board's 10% to 5%, with or without the leading asterisk:
        // 10.50 up and 9.50 down.
        row("limit up ST", "up", "10.00", "600001|*ST海航", "10.50");
        row("limit down ST", "down", "10.00", "000002|ST明诚", "9.50");
        // The board is decided before the name. Testing for ST first would give 10.50 here.
        row("limit ST on ChiNext stays 20", "up", "10.00", "300001|*ST某", "12.00");
        row("limit with exchange suffix", "up", "10.00", "600000.SH|浦发", "11.00");
        // A code without a known limit gives "--" rather than falling back to 10%. 900901 shares
        // its first digit with 920001 above, so one leading 9 is not enough to choose the 30%
        // limit.
        row("limit B share", "up", "10.00", "900901|某B", "--");
        row("limit Hong Kong code", "up", "10.00", "00700|某港股", "--");
        row("limit without previous close", "up", "--", "600000|浦发", "--");
        // A zero close counts as missing; multiplying it would show a limit of 0.00.
        row("limit zero previous close", "down", "0", "600000|浦发", "--");

        // Here input is the latest price and extra the previous close. They are compared as
        // numbers, so "10" equals "10.00". A zero or unreadable close gives 0, as there is nothing
        // to compare with.
        row("direction rise", "direction", "10.50", "10.00", "1");
        row("direction fall", "direction", "9.99", "10.00", "-1");
        row("direction flat", "direction", "10", "10.00", "0");
        row("direction zero close", "direction", "10.5", "0", "0");
        row("direction no close", "direction", "10.5", "--", "0");

        // Beijing is eight hours ahead of UTC, so 18:00Z falls on the next day at 02:00. The
        // +09:00 row is the same instant as 01:30Z and must give the same text as the first row.
        row("Beijing morning", "beijing", "2026-03-05T01:30:00Z", {}, "2026-03-05 09:30:00 (北京时间)");
        row("Beijing next day", "beijing", "2026-03-05T18:00:00Z", {}, "2026-03-06 02:00:00 (北京时间)");
        row("Beijing from another zone", "beijing", "2026-03-05T10:30:00+09:00", {}, "2026-03-05 09:30:00 (北京时间)");
    }
    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, extra);
        QFETCH(QString, expected);
        // Only the limit rules use this split. With no bar in extra, code takes the whole text and
        // name is empty, which does no harm because the other rules read extra itself.
        const QString code = extra.section(QLatin1Char('|'), 0, 0);
        const QString name = extra.section(QLatin1Char('|'), 1);
        QString actual;
        // QFAIL at the end of the chain returns from the slot, so a misspelt rule is reported by
        // name instead of as a mismatch with an empty result.
        if (rule == "price")
            actual = qf::displayPrice(input);
        else if (rule == "signed")
            actual = qf::signedValue(input);
        else if (rule == "rate")
            actual = qf::signedRate(input);
        else if (rule == "percent")
            actual = qf::formatPercent(input);
        else if (rule == "raw")
            actual = qf::formatRaw(input);
        else if (rule == "volume")
            actual = qf::formatVolume(input);
        else if (rule == "money")
            actual = qf::formatMoney(input, extra);
        else if (rule == "currency")
            actual = qf::formatCurrency(input);
        else if (rule == "up")
            actual = qf::limitPrice(input, 1, code, name);
        else if (rule == "down")
            actual = qf::limitPrice(input, -1, code, name);
        else if (rule == "direction")
            actual = QString::number(qf::directionByPreviousClose(input, extra));
        else if (rule == "beijing")
            actual = qf::formatBeijingDateTime(QDateTime::fromString(input, Qt::ISODate));
        else
            QFAIL("unknown rule");
        QCOMPARE(actual, expected);
    }

    void summary_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rate");
        QTest::newRow("rise") << R"({"last_px":"10.50","preclose_px":"10.00","px_change":"0.5","px_change_rate":"5"})"
                              << 1 << "↑" << "+0.50" << "+5.00%";
        QTest::newRow("fall") << R"({"last_px":"9.50","preclose_px":"10.00","px_change":"-0.5","px_change_rate":"-5%"})"
                              << -1 << "↓" << "-0.50" << "-5.00%";
        // The direction comes from the latest price and the previous close, not from px_change:
        // with a close of 0 the change still reads +0.50, yet the arrow is "-".
        QTest::newRow("close zero") << R"({"last_px":"10.50","preclose_px":"0","px_change":"0.5","px_change_rate":"N/A"})"
                                    << 0 << "-" << "+0.50" << "--";
        QTest::newRow("close dashes") << R"({"last_px":"10.50","preclose_px":"--"})" << 0 << "-" << "--" << "--";
        // A change that rounds to zero is flat, and its zero has no sign.
        QTest::newRow("rise that rounds to zero")
            << R"({"last_px":"10.004","preclose_px":"10.00","px_change":"0.004","px_change_rate":"0.004"})" << 0
            << "-" << "0.00" << "0.00%";
        QTest::newRow("fall that rounds to zero")
            << R"({"last_px":"9.996","preclose_px":"10.00","px_change":"-0.004","px_change_rate":"-0.004%"})" << 0
            << "-" << "0.00" << "0.00%";
        // The minus sign of "-0.00" must not survive, since a zero is shown without a sign.
        QTest::newRow("negative zero as sent")
            << R"({"last_px":"10.00","preclose_px":"10.00","px_change":"-0.00","px_change_rate":"-0.00"})" << 0
            << "-" << "0.00" << "0.00%";
        // One cent is the smallest difference left after rounding to two decimals, so this row
        // marks the other side of the border from 9.996, which is flat.
        QTest::newRow("smallest fall shown")
            << R"({"last_px":"9.99","preclose_px":"10.00","px_change":"-0.01","px_change_rate":"-0.1"})" << -1
            << "↓" << "-0.01" << "-0.10%";
        // Two readable prices are enough for the arrow, even when change and rate both read "--".
        QTest::newRow("change and rate not numbers")
            << R"({"last_px":"10.50","preclose_px":"10.00","px_change":"N/A","px_change_rate":"N/A"})" << 1 << "↑"
            << "--" << "--";
        // Change and rate are parsed separately; one being unreadable does not blank the other.
        QTest::newRow("change not a number, rate one")
            << R"({"last_px":"9.50","preclose_px":"10.00","px_change":"n/a","px_change_rate":"-5"})" << -1 << "↓"
            << "--" << "-5.00%";
    }
    void summary()
    {
        QFETCH(QString, json);
        QFETCH(int, direction);
        // The byte array made by toUtf8 lives until the end of this statement, and snapshotOf has
        // finished parsing it by then.
        const StockMarketSnapshot snapshot = snapshotOf(json.toUtf8().constData());
        const QDateTime arrived = QDateTime::fromString("2026-12-14T02:00:05Z", Qt::ISODate);
        const StockQuoteSummary s = qf::summary(&snapshot, arrived);
        QCOMPARE(s.direction, direction);
        // QTEST fetches the named column itself, which is why only json and direction need a
        // QFETCH above.
        QTEST(s.arrow, "arrow");
        QTEST(s.changeText, "change");
        QTEST(s.changeRateText, "rate");
        QCOMPARE(s.updateText, QStringLiteral("更新时间：2026-12-14 10:00:05 (北京时间)"));

        // A null snapshot gives placeholders and no update line, although an arrival time is
        // passed.
        const StockQuoteSummary none = qf::summary(nullptr, arrived);
        QCOMPARE(none.priceText, QStringLiteral("--"));
        QCOMPARE(none.arrow, QStringLiteral("-"));
        QVERIFY(none.updateText.isEmpty());
    }

    // Keys are tried in order, currency before trade_currency. CNY in either case, RMB, "--" and
    // no value at all end as 人民币, while other codes such as HKD are shown as sent.
    void currency_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cny any case") << R"({"currency":"cny"})" << "人民币";
        QTest::newRow("rmb") << R"({"trade_currency":"RMB"})" << "人民币";
        QTest::newRow("dashes") << R"({"currency":"--"})" << "人民币";
        QTest::newRow("missing") << R"({})" << "人民币";
        QTest::newRow("hkd kept") << R"({"currency":"HKD"})" << "HKD";
        QTest::newRow("blank falls to the next key") << R"({"currency":" ","trade_currency":"USD"})" << "USD";
    }
    void currency()
    {
        QFETCH(QString, json);
        const StockMarketSnapshot snapshot = snapshotOf(json.toUtf8().constData());
        QTEST(qf::marketCurrency(&snapshot), "expected");
    }

    // Labels in order, the values and colours a reader sees, and the sheet's suffixes.
    void metricLists()
    {
        // The previous close of 10.00 is the yardstick for the directions below. amplitude,
        // pe_rate, circulation_value and net_assets_per_share hold the awkward values: no number,
        // dashes, empty and plain text.
        const StockMarketSnapshot s = snapshotOf(R"({
            "prod_code":"300750","prod_name":"宁德","last_px":"10.5","preclose_px":"10.00","open_px":"9.80",
            "high_px":"10.80","low_px":"10.00","business_amount":"123456789","business_balance":"2345678900",
            "turnover_ratio":"1.2","amplitude":"N/A","pe_rate":"--","dyn_pb_rate":"3.456",
            "total_shares":"1256197800","circulation_amount":"56789","market_value":"2151068000000",
            "circulation_value":"","eps_basic":"68.64","net_assets_per_share":"abc","currency":"HKD"})");
        const auto labels = [](const QList<StockQuoteMetric> &list) {
            QStringList out;
            for (const StockQuoteMetric &m : list)
                out << m.label;
            return out;
        };
        // A missing label yields a default-built metric, so the checks fail on a comparison and
        // not on a bad index.
        const auto find = [](const QList<StockQuoteMetric> &list, const QString &label) {
            for (const StockQuoteMetric &m : list)
                if (m.label == label)
                    return m;
            return StockQuoteMetric{};
        };

        const QList<StockQuoteMetric> web = qf::webMetrics(&s);
        QCOMPARE(labels(web), QStringList({"开盘价", "昨收价", "最高价", "最低价", "成交量", "成交额", "换手率", "振幅",
                                           "动态市盈率", "动态市净率", "总股本", "流通股本", "总市值", "流通市值"}));
        // Direction is judged against the previous close: 9.80 is below 10.00 and gives -1, 10.80
        // gives 1, and 10.00 gives 0. The close itself is neutral.
        QCOMPARE(find(web, "开盘价"), (StockQuoteMetric{"开盘价", "9.80", -1}));
        QCOMPARE(find(web, "最高价"), (StockQuoteMetric{"最高价", "10.80", 1}));
        QCOMPARE(find(web, "最低价"), (StockQuoteMetric{"最低价", "10.00", 0}));
        QCOMPARE(find(web, "昨收价"), (StockQuoteMetric{"昨收价", "10.00", 0}));
        QCOMPARE(find(web, "成交量").value, QStringLiteral("123.46万手"));
        QCOMPARE(find(web, "成交额").value, QStringLiteral("23.46亿"));
        QCOMPARE(find(web, "振幅").value, QStringLiteral("--"));
        QCOMPARE(find(web, "动态市盈率").value, QStringLiteral("--"));
        QCOMPARE(find(web, "动态市净率").value, QStringLiteral("3.46"));
        // 2151068000000 / 100,000,000 is 21510.68; 亿 is the top scale, so the number in front of
        // it may grow past 10,000.
        QCOMPARE(find(web, "总市值").value, QStringLiteral("21510.68亿"));

        const QList<StockQuoteMetric> compact = qf::compactMetrics(&s);
        QCOMPARE(labels(compact), QStringList({"开", "高", "总量", "昨", "低", "金额"}));
        QCOMPARE(find(compact, "高").direction, 1);
        QCOMPARE(find(compact, "金额").value, QStringLiteral("23.46亿"));

        const QList<StockQuoteMetric> sheet = qf::marketDataMetrics(&s);
        QCOMPARE(labels(sheet), QStringList({"最高", "最低", "今开", "昨收", "涨停", "跌停", "成交量", "成交额", "换手率",
                                             "振幅", "动态市盈率", "动态市净率", "每股收益", "每股净资产", "总股本",
                                             "流通股本", "总市值", "流通市值", "交易币种"}));
        // 300750 falls under the 20% rule, so the limits are 12.00 and 8.00 and are coloured as a
        // rise and a fall.
        QCOMPARE(find(sheet, "涨停"), (StockQuoteMetric{"涨停", "12.00", 1}));
        QCOMPARE(find(sheet, "跌停"), (StockQuoteMetric{"跌停", "8.00", -1}));
        // The sheet adds 元 or 股 where the web list stops at the scale word: the same turnover
        // reads 23.46亿 there and 23.46亿元 here.
        QCOMPARE(find(sheet, "成交额").value, QStringLiteral("23.46亿元"));
        QCOMPARE(find(sheet, "总股本").value, QStringLiteral("12.56亿股"));
        QCOMPARE(find(sheet, "流通股本").value, QStringLiteral("5.68万股"));
        QCOMPARE(find(sheet, "总市值").value, QStringLiteral("21510.68亿元"));
        // An empty value turns into "--" before any unit is added, so no 元 follows the dashes.
        QCOMPARE(find(sheet, "流通市值").value, QStringLiteral("--"));
        QCOMPARE(find(sheet, "换手率").value, QStringLiteral("1.20%"));
        QCOMPARE(find(sheet, "每股收益").value, QStringLiteral("68.64元"));
        // Text in a currency field is kept without a unit, whereas the unreadable amplitude above
        // becomes "--".
        QCOMPARE(find(sheet, "每股净资产").value, QStringLiteral("abc"));
        QCOMPARE(find(sheet, "交易币种").value, QStringLiteral("HKD"));

        // Without a snapshot everything reads "--" but the currency.
        for (const auto &list : {qf::webMetrics(nullptr), qf::compactMetrics(nullptr), qf::marketDataMetrics(nullptr)}) {
            for (const StockQuoteMetric &m : list) {
                QCOMPARE(m.direction, 0);
                QCOMPARE(m.value, m.label == QStringLiteral("交易币种") ? QStringLiteral("人民币") : QStringLiteral("--"));
            }
        }
        // The loop above would also pass on empty lists. This count shows that the sheet keeps its
        // 19 rows without a snapshot.
        QCOMPARE(qf::marketDataMetrics(nullptr).size(), 19);
    }
};

TVR_TEST_GUILESS_MAIN(TstStockQuoteFormat)
#include "tst_stock_quote_format.moc"
