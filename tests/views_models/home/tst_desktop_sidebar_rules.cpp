/*
 * Checks the rules behind the desktop sidebar with tables of input and expected output: where the
 * stock switcher opens, how a value is picked from a JSON profile, how a quote's rate and the
 * company card read, and which clock form fits a given width. The functions are called directly
 * with plain values, so the rows do not depend on one another. Optional results are turned into
 * text first, with a marker for an absent one, so that they can be compared with a QString column.
 */
#include "support/test_main.h"
#include "views_models/home/desktop_sidebar_rules.h"

#include <QTest>

using namespace tvr;

namespace {
// Marks an empty optional. Mapping it to an empty text instead would make "no value" and "blank
// value" compare equal.
const QString kUnset = QStringLiteral("<none>");
QString shown(const std::optional<QString> &value)
{
    return value.value_or(kUnset);
}
} // namespace

class TstDesktopSidebarRules : public QObject
{
    Q_OBJECT

private slots:
    // The left edge follows the anchor but stops 8 before the layer's right side, 500 - 248 - 8 =
    // 244. The left margin wins if the two conflict: 200 - 256 is negative, so the result is 8.
    void switcherPlacement_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("layer");
        QTest::addColumn<QPointF>("expected");
        // Panel 248 x 360, gap 8, margin 8.
        QTest::newRow("below the card") << QRectF(16, 60, 256, 64) << QSizeF(1440, 900) << QPointF(16, 132);
        QTest::newRow("right edge: ends 8 before the layer's edge")
            << QRectF(300, 60, 100, 64) << QSizeF(500, 900) << QPointF(244, 132);
        QTest::newRow("narrow layer: never left of 8") << QRectF(100, 60, 100, 64) << QSizeF(200, 900)
                                                       << QPointF(8, 132);
        // Below, the panel would start at 500 + 64 + 8 = 572 and end at 932, past the 800 px
        // layer, so it goes above at 500 - 8 - 360 = 132.
        QTest::newRow("near the bottom: opens above") << QRectF(16, 500, 256, 64) << QSizeF(1440, 800)
                                                      << QPointF(16, 132);
        QTest::newRow("opening above but too high: clamped down to 8")
            << QRectF(16, 300, 256, 64) << QSizeF(1440, 600) << QPointF(16, 8);
        QTest::newRow("layer under 376: pinned at top 8") << QRectF(16, 60, 256, 64) << QSizeF(1440, 370)
                                                          << QPointF(16, 8);
        // 132 + 360 + the margin of 8 is exactly 500, which still fits. At 499 the panel flips
        // above, where 60 - 368 is negative and becomes 8.
        QTest::newRow("exactly fits below") << QRectF(16, 60, 256, 64) << QSizeF(1440, 500) << QPointF(16, 132);
        QTest::newRow("one pixel short below") << QRectF(16, 60, 256, 64) << QSizeF(1440, 499) << QPointF(16, 8);
    }
    void switcherPlacement()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, layer);
        QFETCH(QPointF, expected);
        QCOMPARE(stockSwitcherPosition(anchor, layer, 8), expected);
    }

    // The keys are tried in order and the first one with a usable value wins. Blank text and null
    // count as no value, found text is trimmed, and a number is given as text.
    void profileValue_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        const QStringList nameKeys{QStringLiteral("company_name"), QStringLiteral("companyName")};
        QTest::newRow("first key") << R"({"company_name":" 云岭 ","companyName":"x"})" << nameKeys << "云岭";
        QTest::newRow("blank falls through") << R"({"company_name":"  ","companyName":"x"})" << nameKeys << "x";
        QTest::newRow("null falls through") << R"({"company_name":null,"companyName":"x"})" << nameKeys << "x";
        QTest::newRow("number as text") << R"({"uname":12})" << QStringList{QStringLiteral("uname")} << "12";
        QTest::newRow("missing") << R"({"other":"x"})" << nameKeys << kUnset;
        QTest::newRow("not an object") << R"([1,2])" << nameKeys << kUnset;
    }
    void profileValue()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        // The parse result is dereferenced directly, so a profile in the table has to be valid
        // JSON. An array is valid too and simply has no keys to find.
        QCOMPARE(shown(desktopProfileValue(*parseJson(profile), keys)), expected);
    }

    // The text is read as a number without its spaces, commas and percent sign, then written with
    // two decimals and a sign. Zero has no sign, and the sign is decided after rounding: -0.004
    // becomes 0.00%, not -0.00%.
    void quoteRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QString() << true << kUnset;
        QTest::newRow("blank") << QStringLiteral("  ") << false << kUnset;
        QTest::newRow("positive") << QStringLiteral("1.5") << false << QStringLiteral("+1.50%");
        QTest::newRow("negative with %") << QStringLiteral("-0.333%") << false << QStringLiteral("-0.33%");
        QTest::newRow("zero") << QStringLiteral("0") << false << QStringLiteral("0.00%");
        QTest::newRow("fall that rounds to zero") << QStringLiteral("-0.004") << false << QStringLiteral("0.00%");
        QTest::newRow("negative zero") << QStringLiteral("-0.00%") << false << QStringLiteral("0.00%");
        QTest::newRow("thousands") << QStringLiteral("1,234.5") << false << QStringLiteral("+1234.50%");
        QTest::newRow("padded") << QStringLiteral(" 2.1 % ") << false << QStringLiteral("+2.10%");
        // Text that is not a number is kept, and gets a percent sign only if it has none.
        QTest::newRow("not a number") << QStringLiteral("停牌") << false << QStringLiteral("停牌%");
        QTest::newRow("not a number with %") << QStringLiteral("N/A%") << false << QStringLiteral("N/A%");
    }
    void quoteRate()
    {
        QFETCH(QString, text);
        QFETCH(bool, missing);
        QFETCH(QString, expected);
        // A QString column cannot hold an absent optional, so the missing flag says when to pass
        // none. Blank text is a separate input, though both give no rate.
        const auto input = missing ? std::nullopt : std::optional<QString>(text);
        QCOMPARE(shown(formatDesktopQuoteRate(input)), expected);
    }

    // The direction is 1, 0 or -1 and follows the rounded rate, so that it agrees with the text:
    // 0.003% reads 0.00% and is flat.
    void companyCard_data()
    {
        QTest::addColumn<QString>("stockName");
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QStringList>("quote"); // price, change, status; empty for none
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("expected"); // name, code line, price, rate, direction, can switch
        const QString plain = QStringLiteral(R"({"user_type":"1"})");
        QTest::newRow("rising") << "云岭酿造" << "600519" << QStringList{"1,688.00", "1.5%", "TRADE"} << plain
                                << QStringList{"云岭酿造", "600519", "1,688.00", "+1.50%", "1", "true"};
        QTest::newRow("falling") << "云岭酿造" << "600519" << QStringList{"12.00", "-0.5", ""} << plain
                                 << QStringList{"云岭酿造", "600519", "12.00", "-0.50%", "-1", "true"};
        QTest::newRow("fall that rounds to zero is flat")
            << "云岭酿造" << "600519" << QStringList{"12.00", "-0.004", ""} << plain
            << QStringList{"云岭酿造", "600519", "12.00", "0.00%", "0", "true"};
        QTest::newRow("rise that rounds to zero is flat")
            << "云岭酿造" << "600519" << QStringList{"12.00", "0.003%", ""} << plain
            << QStringList{"云岭酿造", "600519", "12.00", "0.00%", "0", "true"};
        // A suspended stock hides its numbers whatever the quote holds: the price becomes 停牌, the
        // rate -- and the direction 0. The status is matched without regard to case or outer
        // spaces, and 停牌 also counts in the middle of a longer status.
        QTest::newRow("suspended, any case and spaces") << "云岭" << "600519" << QStringList{"12", "1.5", " stopt "}
                                                        << plain
                                                        << QStringList{"云岭", "600519", "停牌", "--", "0", "true"};
        QTest::newRow("SUSPENDED") << "云岭" << "600519" << QStringList{"12", "1.5", "Suspended"} << plain
                                   << QStringList{"云岭", "600519", "停牌", "--", "0", "true"};
        QTest::newRow("停牌 inside a status") << "云岭" << "600519" << QStringList{"12", "-2", "临时停牌中"} << plain
                                              << QStringList{"云岭", "600519", "停牌", "--", "0", "true"};
        QTest::newRow("no quote") << "云岭" << "600519" << QStringList{} << plain
                                  << QStringList{"云岭", "600519", "--", "--", "0", "true"};
        QTest::newRow("empty price") << "云岭" << "600519" << QStringList{"", "0.2", ""} << plain
                                     << QStringList{"云岭", "600519", "--", "+0.20%", "1", "true"};
        // The card differs from formatDesktopQuoteRate here, which would give 停牌% for this text.
        QTest::newRow("non-numeric rate reads --") << "云岭" << "600519" << QStringList{"12", "停牌", ""} << plain
                                                   << QStringList{"云岭", "600519", "12", "--", "0", "true"};
        // Without a stock name the profile supplies one, companyName ahead of stock_name, and
        // failing that a fixed default is used. Without a code the line turns into a prompt to
        // bind a stock.
        QTest::newRow("name from the profile, no code")
            << "" << "" << QStringList{} << R"({"companyName":"简称公司","stock_name":"x"})"
            << QStringList{"简称公司", "点击绑定股票", "--", "--", "0", "true"};
        QTest::newRow("stock name key of the profile") << "" << "" << QStringList{} << R"({"stockName":"股票名"})"
                                                       << QStringList{"股票名", "点击绑定股票", "--", "--", "0", "true"};
        QTest::newRow("no name anywhere") << "" << "" << QStringList{} << "{}"
                                          << QStringList{"塔维琳", "点击绑定股票", "--", "--", "0", "true"};
        // User type 2 cannot switch. It counts as text or as a number, and under either spelling
        // of the key.
        QTest::newRow("user type 2 as text") << "上市" << "000001" << QStringList{} << R"({"user_type":"2"})"
                                             << QStringList{"上市", "000001", "--", "--", "0", "false"};
        QTest::newRow("userType 2 as number") << "上市" << "000001" << QStringList{} << R"({"userType":2})"
                                              << QStringList{"上市", "000001", "--", "--", "0", "false"};
    }
    void companyCard()
    {
        QFETCH(QString, stockName);
        QFETCH(QString, stockCode);
        QFETCH(QStringList, quote);
        QFETCH(QString, profile);
        QFETCH(QStringList, expected);
        std::optional<StockQuote> stockQuote;
        if (!quote.isEmpty())
            stockQuote = StockQuote{quote.at(0), quote.at(1), quote.at(2)};
        const DesktopCompanyCard card = DesktopCompanyCard::from(stockName, stockCode, stockQuote, *parseJson(profile));
        const QStringList actual{card.name, card.codeLine, card.price, card.rateText, QString::number(card.direction()),
                                 card.canSwitch ? QStringLiteral("true") : QStringLiteral("false")};
        QCOMPARE(actual, expected);
    }

    void clockFitting_data()
    {
        QTest::addColumn<qreal>("width"); // negative: unbounded
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("form");
        // Digits need 26·s + 52 + 12; the full form 292·s + 12.
        QTest::newRow("unbounded") << -1.0 << 1.0 << int(DesktopClockForm::Full);
        // At scale 1 the digits need 26 + 52 + 12 = 90 and the full form 292 + 12 = 304; a width
        // equal to the need is enough.
        QTest::newRow("just too narrow") << 89.9 << 1.0 << int(DesktopClockForm::Hidden);
        QTest::newRow("digits only") << 90.0 << 1.0 << int(DesktopClockForm::DigitsOnly);
        QTest::newRow("one short of full") << 303.9 << 1.0 << int(DesktopClockForm::DigitsOnly);
        QTest::newRow("full") << 304.0 << 1.0 << int(DesktopClockForm::Full);
        // At 1.1 only part of the need grows: the full form takes 321.2 + 12 = 333.2, more than
        // 320, and the digits 28.6 + 64 = 92.6, more than the 92 of the next row.
        QTest::newRow("scaled up: digits") << 320.0 << 1.1 << int(DesktopClockForm::DigitsOnly);
        QTest::newRow("scaled up: hidden") << 92.0 << 1.1 << int(DesktopClockForm::Hidden);
    }
    void clockFitting()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, scale);
        QFETCH(int, form);
        const auto bounded = width < 0 ? std::nullopt : std::optional<qreal>(width);
        QCOMPARE(int(desktopClockForm(bounded, 12, scale)), form);
    }

    // The header needs 282 times the scale, with no fixed part: 310.2 at 1.1 and 253.8 at 0.9.
    void headerClockRoom_data()
    {
        QTest::addColumn<qreal>("remaining");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("shows");
        QTest::newRow("282 fits") << 282.0 << 1.0 << true;
        QTest::newRow("281.9 does not") << 281.9 << 1.0 << false;
        QTest::newRow("scaled: 300 short of 310.2") << 300.0 << 1.1 << false;
        QTest::newRow("scaled down: 260 fits 253.8") << 260.0 << 0.9 << true;
    }
    void headerClockRoom()
    {
        QFETCH(qreal, remaining);
        QFETCH(qreal, scale);
        QFETCH(bool, shows);
        QCOMPARE(headerShowsClock(remaining, scale), shows);
    }
};

TVR_TEST_GUILESS_MAIN(TstDesktopSidebarRules)
#include "tst_desktop_sidebar_rules.moc"
