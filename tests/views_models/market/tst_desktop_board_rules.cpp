/*
 * Feeds literal values and JSON texts straight to the formatting, reading and layout functions and
 * compares what comes back, so no server or view model takes part. Most tests are pairs: a slot
 * ending in _data fills a table of named rows, and Qt Test runs the slot of the matching name once
 * per row, with QFETCH picking up the columns by name and type. The slots share no fields, so one
 * can run alone or in another order. Anything that depends on the current day gets that day as an
 * argument.
 */
#include "data/repositories/financial_telegraph_exception.h"
#include "data/repositories/financial_telegraph_repository.h"
#include "domain/models/feed_market_quote_group.h"
#include "domain/models/feed_market_quotes.h"
#include "support/test_main.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/market/financial_telegraph_entry_list_model.h"
#include "views_models/market/financial_telegraph_text.h"
#include "views_models/market/market_board_format.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tvr;

// The market board's and the news flash's pure rules: number formats and
// colours, quote and item reading, paging, day labels and the hover card's place.
class TstDesktopBoardRules : public QObject
{
    Q_OBJECT

    static Json json(const char *text) { return Json::parse(text); }

private slots:
    // The small rows lie close to half a hundredth on both sides: 0.0049 shows as 0.00 and
    // 0.005001 as 0.01. The extra 0.000001 keeps the row clear of the tie, where the result would
    // hang on how the formatter rounds.
    void marketRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::newRow("rise rounds") << 1.234 << "+1.23%" << 1;
        QTest::newRow("fall carries its minus") << -0.5 << "-0.50%" << -1;
        QTest::newRow("zero") << 0.0 << "0.00%" << 0;
        // NaN compares false with every number and would print as "nan", so the text needs a rule
        // of its own to come out flat.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0.00%" << 0;
        // A change that rounds to zero is flat, in text and colour alike.
        QTest::newRow("small fall rounds to zero") << -0.004 << "0.00%" << 0;
        QTest::newRow("small rise rounds to zero") << 0.0049 << "0.00%" << 0;
        // Negative zero equals zero but usually prints with a minus; the row rules out "-0.00%".
        QTest::newRow("negative zero") << -0.0 << "0.00%" << 0;
        QTest::newRow("smallest shown fall") << -0.006 << "-0.01%" << -1;
        QTest::newRow("smallest shown rise") << 0.005001 << "+0.01%" << 1;
    }
    void marketRate()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QFETCH(int, direction);
        // Text, direction and colour come from three functions that must round alike. For -0.004
        // they have to give "0.00%", 0 and the secondary colour; a plain sign test on the rate
        // would paint a flat text as a fall.
        QCOMPARE(formatMarketRate(rate), text);
        QCOMPARE(marketChangeDirection(rate), direction);
        const TvrPalette palette = TvrPalette::forDark(false);
        // A rise takes the accent colour and a fall the success colour, which is easy to swap by
        // mistake if one goes by the names.
        const QColor expected = direction > 0 ? palette.accentText
                              : direction < 0 ? palette.successText
                                              : palette.textSecondary;
        QCOMPARE(marketChangeColor(palette, rate), expected);
    }

    void marketPrice_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("below a thousand") << 999.5 << "999.50";
        QTest::newRow("a thousand") << 1000.0 << "1,000.00";
        QTest::newRow("a million and a quarter") << 1000000.25 << "1,000,000.25";
        // Rounding has to come before grouping: 999999.999 becomes 1000000.00 first, and only then
        // are the separators placed.
        QTest::newRow("rounds into the next group") << 999999.999 << "1,000,000.00";
        // A price of zero or less is shown as a dash, not as an amount.
        QTest::newRow("zero") << 0.0 << "-";
        QTest::newRow("negative") << -3.0 << "-";
    }
    void marketPrice()
    {
        QFETCH(double, price);
        QFETCH(QString, text);
        QCOMPARE(formatMarketPrice(price), text);
    }

    // Text with separators or a percent sign reads without them; a null
    // "change_rate" gives way to "changeRate".
    void quoteRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        QTest::newRow("null rate falls through") << R"({"name":"a","price":1,"change_rate":null,"changeRate":1.5})" << 1.0 << 1.5;
        QTest::newRow("price as text") << R"({"name":"a","price":"12.50","change_rate":"0"})" << 12.5 << 0.0;
        QTest::newRow("thousands comma") << R"({"name":"a","price":"1,688.00","change_rate":"-1.05"})" << 1688.0 << -1.05;
        QTest::newRow("percent sign") << R"({"name":"a","price":"3.2","change_rate":"2.5%"})" << 3.2 << 2.5;
        // Text that holds no number reads as 0 and does not throw. formatMarketPrice then turns
        // that 0 into "-", while the rate shows as "0.00%".
        QTest::newRow("unreadable") << R"({"name":"a","price":"停牌","change_rate":"停牌"})" << 0.0 << 0.0;
    }
    void quoteRecord()
    {
        QFETCH(QString, record);
        QFETCH(double, price);
        QFETCH(double, rate);
        const FeedMarketQuote quote = FeedMarketQuote::fromJson(Json::parse(record.toStdString()));
        // QCOMPARE compares doubles with a relative tolerance, so an expected 0.0 is met only by
        // zero itself.
        QCOMPARE(quote.price, price);
        QCOMPARE(quote.changeRate, rate);
    }

    // Reading is lenient at two levels: a bad entry is skipped without losing its neighbours, and
    // a group that is a map where a list belongs comes out empty while the other groups are still
    // read.
    void quoteGroups()
    {
        const FeedMarketQuotes quotes = FeedMarketQuotes::fromJson(json(R"({
            "indices": [{"name": "", "code": ""}, {"name": "", "code": "000001"}, 5],
            "industries": {"name": "not a list"},
            "comparables": [{"name": "c1"}, {"name": "c2"}]})"));
        // An entry with only a code stays; empty records and non-maps do not.
        QCOMPARE(quotes.indices.size(), 1);
        QCOMPARE(quotes.indices.first().code, QStringLiteral("000001"));
        QCOMPARE(feedMarketQuotesOf(quotes, FeedMarketQuoteGroup::industries).size(), 0);
        QCOMPARE(feedMarketQuotesOf(quotes, FeedMarketQuoteGroup::comparables).size(), 2);
        // Comparing the joined list pins the order of kFeedMarketQuoteGroups along with the
        // labels.
        QStringList labels;
        for (FeedMarketQuoteGroup group : kFeedMarketQuoteGroups)
            labels << feedMarketQuoteGroupLabel(group);
        QCOMPARE(labels, (QStringList{"指数", "行业", "可比公司"}));
    }

    void telegraphItem()
    {
        const auto item = FinancialTelegraphItem::fromJson(json(R"({
            "id": null, "go_index": 77, "headline": " 标题 ", "summary": "",
            "text": "正文", "extras": {"important": 0, "time": null, "is_new": "YES"}, "is_bold": "true",
            "source_time": "2025-03-09 08:05:00"})"));
        // A null id gives way to go_index, and the number 77 becomes text.
        QCOMPARE(item.id, QStringLiteral("77"));
        QCOMPARE(item.title, QStringLiteral("标题"));
        // "summary" is present but empty: it is not null, so it wins over "text".
        QCOMPARE(item.summary, QString());
        // The 0 in extras.important does not settle the flag: is_bold, here the text "true", is
        // enough. Likewise "YES" in capitals counts as true for the fresh flag.
        QVERIFY(item.important);
        QVERIFY(item.fresh);
        // The null time inside extras is passed over in favour of source_time.
        QVERIFY(item.time.has_value());
        // The source text names no zone, so its date and clock time have to come back unchanged in
        // whatever zone the machine runs.
        QCOMPARE(item.time->date(), QDate(2025, 3, 9));
        QCOMPARE(telegraph::formatFullTime(*item.time), QStringLiteral("2025-03-09 08:05"));
    }

    void telegraphTime_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("msecs");
        const qint64 instant = 1741478700000; // 2025-03-09 00:05 UTC
        // The value column is JSON text: bare digits parse as a number, digits inside escaped
        // quotes as a string. The same instant appears as 1741478700 and with three more zeros, so
        // seconds and milliseconds must be told apart by size.
        QTest::newRow("seconds as number") << "1741478700" << instant;
        QTest::newRow("seconds as text") << "\"1741478700\"" << instant;
        QTest::newRow("milliseconds") << "1741478700000" << instant;
        QTest::newRow("ISO with zone") << "\"2025-03-09T00:05:00Z\"" << instant;
        // -1 in the msecs column marks a value from which no time can be read.
        QTest::newRow("blank") << "\"  \"" << qint64(-1);
        QTest::newRow("unparsable") << "\"soon\"" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
    }
    void telegraphTime()
    {
        QFETCH(QString, value);
        QFETCH(qint64, msecs);
        const auto time = telegraph::readDateTime(Json::parse(value.toStdString()));
        QCOMPARE(time.has_value(), msecs >= 0);
        if (time) {
            QCOMPARE(time->toMSecsSinceEpoch(), msecs);
            // Even the input ending in Z has to come back as local time, so that date() and time()
            // on it give the day and hour of the machine's zone.
            QCOMPARE(time->timeSpec(), Qt::LocalTime);
        }
    }

    void telegraphHasMore_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("hasMore"); // JSON, or empty for none
        QTest::addColumn<bool>("expected");
        // Without a flag, a page of 15 items is taken to have a successor and one of 14 is not.
        QTest::newRow("15 without flag") << 15 << "" << true;
        QTest::newRow("14 without flag") << 14 << "" << false;
        // A flag that is present beats the count in both directions: 2 items with "yes" have more,
        // 15 items with false do not.
        QTest::newRow("yes") << 2 << "\"yes\"" << true;
        QTest::newRow("1") << 2 << "1" << true;
        QTest::newRow("false with 15") << 15 << "false" << false;
        QTest::newRow("null counts as none") << 15 << "null" << true;
    }
    void telegraphHasMore()
    {
        QFETCH(int, count);
        QFETCH(QString, hasMore);
        QFETCH(bool, expected);
        Json list = Json::array();
        // Ids start at 0, so an item whose id is the number 0 must be kept as well.
        for (int i = 0; i < count; ++i)
            list.push_back(Json{{"id", i}});
        // These two extra entries also guard the page limit. With a count of 14 the list holds 16
        // entries, and hasMore is still expected to be false, so the limit of 15 must be applied
        // to the items kept and not to the raw length.
        list.push_back(Json::object()); // empty maps are dropped
        list.push_back("not a map");
        Json payload{{"list", list}};
        if (!hasMore.isEmpty())
            payload["has_more"] = Json::parse(hasMore.toStdString());
        const FinancialTelegraphPage page = FinancialTelegraphRepository::pageFrom(payload);
        QCOMPARE(page.items.size(), count);
        QCOMPARE(page.hasMore, expected);
        // A bare list pages by its count alone.
        if (hasMore.isEmpty())
            QCOMPARE(FinancialTelegraphRepository::pageFrom(list).hasMore, expected);
    }

    // Success comes in two forms, state 1 or code 200, the latter here as text; data may be a map
    // holding a list or the list itself. A failure carries the server's msg unless that is blank,
    // when a fixed text takes its place.
    void telegraphUnwrap_data()
    {
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<QString>("failure"); // empty: success
        QTest::addColumn<int>("items");
        QTest::newRow("success with data list")
            << R"({"state": 1, "data": {"list": [{"id": 1}], "has_more": false}})" << "" << 1;
        QTest::newRow("code 200 as text") << R"({"code": "200", "data": [{"id": 1}, {"id": 2}]})" << "" << 2;
        QTest::newRow("failure with msg") << R"({"state": 0, "msg": "维护中"})" << "维护中" << 0;
        QTest::newRow("blank msg") << R"({"state": "0", "msg": " "})" << "财经电报加载失败" << 0;
        QTest::newRow("time-out envelope") << R"({"state": 0, "msg": "接口请求超时，请稍后重试"})"
                                           << "接口请求超时，请稍后重试" << 0;
    }
    void telegraphUnwrap()
    {
        QFETCH(QString, envelope);
        QFETCH(QString, failure);
        QFETCH(int, items);
        // The reply is built from the parsed envelope, which lets unwrap be tested without a
        // request.
        const HttpResult reply = HttpResult::fromEnvelope(Json::parse(envelope.toStdString()));
        // Both outcomes are checked: a failure row that does not throw stops at QVERIFY2, and a
        // success row that throws has its message compared with the empty text. The items column
        // means nothing in failure rows.
        try {
            const FinancialTelegraphPage page = FinancialTelegraphRepository::pageFrom(
                FinancialTelegraphRepository::unwrap(reply));
            QVERIFY2(failure.isEmpty(), "expected a failure");
            QCOMPARE(page.items.size(), items);
        } catch (const FinancialTelegraphException &error) {
            QCOMPARE(error.message(), failure);
        }
    }

    void dayLabels_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << QDate(2026, 6, 15) << "今日";
        QTest::newRow("yesterday") << QDate(2026, 6, 14) << "昨日";
        QTest::newRow("three days ago") << QDate(2026, 6, 12) << "6月12日";
        // Only today and yesterday have words of their own; tomorrow gets a plain date. The year
        // appears once it differs from today's.
        QTest::newRow("future") << QDate(2026, 6, 16) << "6月16日";
        QTest::newRow("last year") << QDate(2025, 12, 31) << "2025年12月31日";
    }
    void dayLabels()
    {
        QFETCH(QDate, day);
        QFETCH(QString, label);
        // Today is fixed at 15 June 2026, so the labels do not change with the day the test is
        // run.
        QCOMPARE(telegraph::dayLabel(day, QDate(2026, 6, 15)), label);
    }

    // Labels come before the first dated item unless it is today's, and where
    // the day changes; undated items neither start nor break a run.
    void entries()
    {
        const QDate today(2026, 6, 15);
        // The id is built from day and hour, so 10:00 on the 15th gives "i1510" and 09:00 gives
        // "i159".
        auto at = [](QDate day, int hour) {
            FinancialTelegraphItem item;
            item.id = QStringLiteral("i%1%2").arg(day.day()).arg(hour);
            item.time = QDateTime(day, QTime(hour, 0));
            return item;
        };
        FinancialTelegraphItem undated;
        undated.id = QStringLiteral("u");
        const QList<FinancialTelegraphItem> items{undated,           at(today, 10), at(today, 9), undated,
                                                  at(today.addDays(-1), 20), at(today.addDays(-3), 8)};
        QStringList shape;
        for (const FinancialTelegraphEntry &entry : FinancialTelegraphEntry::build(items, today))
            shape << (entry.isDay() ? QLatin1Char('[') + entry.dayLabel + QLatin1Char(']') : entry.rowId);
        // The number after the dash is the position among all entries, labels included:
        // yesterday's item is the fifth item, but the label before it takes position 4, so it gets
        // 5. This also keeps the two undated items, which share the id "u", apart as "u-0" and
        // "u-3".
        QCOMPARE(shape, (QStringList{"u-0", "i1510-1", "i159-2", "u-3", "[昨日]", "i1420-5", "[6月12日]", "i128-7"}));

        const QList<FinancialTelegraphItem> fromYesterday{at(today.addDays(-1), 9)};
        const auto first = FinancialTelegraphEntry::build(fromYesterday, today);
        // One item gives two entries, because a list whose first dated item is not today's opens
        // with a label.
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.first().dayLabel, QStringLiteral("昨日"));
    }

    void hoverGeometry_data()
    {
        QTest::addColumn<QRectF>("item");
        QTest::addColumn<QSizeF>("overlay");
        QTest::addColumn<QList<double>>("expected"); // left, top, width, maxHeight; empty: none
        // 276 wide leaves no room on either side of any item: clamped to 12.
        QTest::newRow("300x200, item at the left")
            << QRectF(0, 100, 10, 20) << QSizeF(300, 200) << QList<double>{12, 12, 276, 176};
        // A margin of 12 on each side leaves 300 - 24 = 276 by 200 - 24 = 176. To the right the
        // card would start at 290 + 10 = 300, and to the left at 200 - 10 - 276 = -86, so neither
        // side fits.
        QTest::newRow("300x200, item at the right edge")
            << QRectF(200, 150, 90, 30) << QSizeF(300, 200) << QList<double>{12, 12, 276, 176};
        // The item ends at 220; a gap of 10 puts the card at 230, and 230 + 320 = 550 fits within
        // 1200.
        QTest::newRow("room on the right") << QRectF(20, 300, 200, 40) << QSizeF(1200, 900)
                                           << QList<double>{230, 208, 320, 340};
        // On the right the card would end at 1180 + 10 + 320 = 1510, beyond 1200, so it goes to
        // the left at 1000 - 10 - 320 = 670.
        QTest::newRow("wide overlay, right edge: to the left")
            << QRectF(1000, 400, 180, 40) << QSizeF(1200, 900) << QList<double>{670, 308, 320, 340};
        // The lowest top that keeps the margin is 900 - 12 - 340 = 548.
        QTest::newRow("low item: top clamped") << QRectF(10, 880, 100, 20) << QSizeF(1200, 900)
                                               << QList<double>{120, 548, 320, 340};
        // A width of 24 is used up by the two margins, so there is no card at all, however tall
        // the overlay is.
        QTest::newRow("no room") << QRectF(0, 0, 10, 10) << QSizeF(24, 500) << QList<double>{};
    }
    void hoverGeometry()
    {
        QFETCH(QRectF, item);
        QFETCH(QSizeF, overlay);
        QFETCH(QList<double>, expected);
        const auto geometry = telegraph::resolveHoverGeometry(item, overlay);
        QCOMPARE(geometry.has_value(), !expected.isEmpty());
        if (geometry)
            QCOMPARE((QList<double>{geometry->left, geometry->top, geometry->width, geometry->maxHeight}), expected);
    }

    // The id, the summary and the company code are given with blanks around them, and all three
    // must arrive trimmed. With no title set, the summary becomes the title.
    void telegraphAskAiReference()
    {
        FinancialTelegraphItem item;
        item.id = QStringLiteral(" 88 ");
        item.summary = QStringLiteral(" 摘要 ");
        const auto [reference, source] = HomeAiStaging::financialTelegraphReference(item, QStringLiteral(" 600519 "));
        QCOMPARE(reference.id, QStringLiteral("financial-telegraph-88"));
        QCOMPARE(reference.label, QStringLiteral("财经电报"));
        QCOMPARE(reference.sourceKind, ChatReferenceSourceKind::homeFeed);
        QCOMPARE(reference.title, QStringLiteral("摘要"));
        QCOMPARE(source.sourceLabel, QStringLiteral("财经电报问AI"));
        QCOMPARE(source.type, Json("feed_action"));
        // The id stays text in the payload while type is a number; the comparison covers the whole
        // map, so an added key fails it too.
        QCOMPARE(*source.payload, (Json{{"id", "88"}, {"type", 9}, {"stock_code", "600519"}}));
        // Without a company and without any text.
        const auto [bare, bareSource] = HomeAiStaging::financialTelegraphReference(FinancialTelegraphItem{}, {});
        QCOMPARE(bare.title, QStringLiteral("财经电报"));
        // With no company the key is left out altogether, not sent as an empty text.
        QVERIFY(!bareSource.payload->contains("stock_code"));
    }
};

// QColor, QRectF and QSizeF are plain value types, so these checks need no GUI application.
TVR_TEST_GUILESS_MAIN(TstDesktopBoardRules)
#include "tst_desktop_board_rules.moc"
