/*
 * Checks the feed card from the bottom up. The early tests call one helper each for the time,
 * level, metric, module, label, icon, primary button, bar width and report button. The later ones
 * pass a whole FeedItem to FeedItemCardData::from() and check that the finished card combines
 * those answers, so a broken helper usually fails in both places. The card tests pass two flags,
 * the first for the push-log style and the second for coloured metrics. Tests share nothing but
 * the constant kNow and build their own items, so they can run singly or in any order.
 */
#include "design/tvr_palette.h"
#include "domain/models/tvr_module.h"
#include "support/test_main.h"
#include "views_models/feed/feed_action_bar_layout.h"
#include "views_models/feed/feed_card_rules.h"
#include "views_models/feed/feed_item_card_data.h"
#include "views_models/feed/special_card_action_label.h"

#include <QtTest>

#include <optional>

using namespace tvr;

namespace {

// Fixed "now" for the display time: 14 Dec 2026, 20:00 local time.
const QDateTime kNow(QDate(2026, 12, 14), QTime(20, 0));

// The defaults give an enabled button with empty style and target. An empty style is not neutral:
// in first position it makes the button primary, as primaryAction_data() shows, so a test that
// wants no primary there must pass some other style.
FeedItemAction action(const QString &key, const QString &label, const QString &style = {},
                      const QString &target = {}, bool enabled = true)
{
    FeedItemAction a;
    a.key = key;
    a.label = label;
    a.style = style;
    a.target = target;
    a.enabled = enabled;
    return a;
}

// The braces fill FeedItemMetric by position, so these four arguments must keep the order key,
// label, value, display. Label and display are both strings, and swapping them would still
// compile.
FeedItemMetric metric(const QString &key, const QString &label, const Json &value, const QString &display)
{
    return FeedItemMetric{key, label, value, display};
}

// Rounds to three decimals so that expected widths can be written as short literals. For example
// 88 * 80 / 180 = 39.1111... becomes 39111 / 1000, which is the same double as the literal 39.111,
// and the lists then compare equal.
QList<double> rounded(const QList<double> &values)
{
    QList<double> result;
    for (double v : values)
        result << std::round(v * 1000) / 1000;
    return result;
}

} // namespace

// Lets these types travel in a QVariant, which is how Qt Test stores its table columns. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace
// above.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(tvr::TvrModuleType)

// The rules of the ordinary feed card: how its time, tags, metrics and buttons
// read, the action bar's widths and what a card tap runs.
class TstFeedItemCardRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before displayTime() and then calls displayTime() once for each row.
    // The pairing rests on the _data suffix, and QFETCH finds a column by its name, so the column
    // strings here must match the variable names there.
    void displayTime_data()
    {
        QTest::addColumn<QString>("sortTime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("today, blank separator") << "2026-12-14 09:05:00" << "09:05";
        QTest::newRow("today, T separator") << "2026-12-14T09:05:00" << "09:05";
        QTest::newRow("today, no seconds, padded") << "  2026-12-14 09:05  " << "09:05";
        QTest::newRow("today, date only") << "2026-12-14" << "00:00";
        // The date part grows with the distance from kNow: none on the same day, month-day within
        // the year, and year-month-day outside it. Month and day lose their leading zero while the
        // hour keeps it, so 2026-03-03 14:00 reads "3-3 14:00" and 2024-01-02 08:30 reads
        // "2024-1-2 08:30".
        QTest::newRow("this year") << "2026-03-03 14:00:00" << "3-3 14:00";
        QTest::newRow("this year, two-digit month") << "2026-11-20T07:30:00.250" << "11-20 07:30";
        QTest::newRow("earlier year") << "2024-01-02 08:30:00" << "2024-1-2 08:30";
        // Only the calendar day decides, not which side of now it is on: 00:10 tomorrow is about
        // four hours after kNow, yet it gets its date.
        QTest::newRow("later day, same year") << "2026-12-15 00:10:00" << "12-15 00:10";
        // Text that is no date is cut by position, counted from 0. In "2026/12/14 09:05:33 CST"
        // characters 0 to 10 are the date and the blank, so 11 to 15 are "09:05". This needs at
        // least 16 characters; a shorter text is shown whole, without its outer blanks.
        QTest::newRow("unparsable long: characters 11 to 15") << "2026/12/14 09:05:33 CST" << "09:05";
        QTest::newRow("unparsable short: trimmed") << "  昨天 09:05 " << "昨天 09:05";
        QTest::newRow("unparsable, exactly 16") << "2026.12.14 10:45" << "10:45";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
    }

    void displayTime()
    {
        QFETCH(QString, sortTime);
        QFETCH(QString, expected);
        QCOMPARE(feedCardDisplayTime(sortTime, kNow), expected);
    }

    // A time with a zone reads in local time, so the day comparison is local too.
    void displayTimeWithZoneReadsLocal()
    {
        // The same instant serves as both the input and now, so the day matches in whatever zone
        // the test runs. At UTC+8, for instance, both sides read 20:00. A fixed expected text
        // would tie the test to one zone.
        const QDateTime utc(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
        const QDateTime now = utc.toLocalTime();
        QCOMPARE(feedCardDisplayTime(QStringLiteral("2026-12-14T12:00:00Z"), now),
                 now.toString(QStringLiteral("HH:mm")));
    }

    // Three exact keys are translated and an empty level gets its own default word. Other text
    // comes back as it is, including a different case or a leading blank, so callers must pass the
    // key in its exact form to get the translation.
    void levelLabel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("expected");
        QTest::newRow("urgent") << "urgent" << "紧急";
        QTest::newRow("important") << "important" << "重要";
        QTest::newRow("normal") << "normal" << "普通";
        QTest::newRow("empty") << "" << "提示";
        QTest::newRow("capital U unchanged") << "Urgent" << "Urgent";
        QTest::newRow("not trimmed") << " urgent" << " urgent";
        QTest::newRow("other text") << "关注" << "关注";
    }

    void levelLabel()
    {
        QFETCH(QString, level);
        QFETCH(QString, expected);
        QCOMPARE(feedLevelLabel(level), expected);
    }

    // The value is tried first and the display text is the fallback. The tone column is the sign
    // of the number found: 1, -1, or 0 for both zero and no number.
    void metricNumber_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::addColumn<int>("tone");
        using O = std::optional<double>;
        QTest::newRow("numeric value") << Json(1.5) << "" << O(1.5) << 1;
        QTest::newRow("text value") << Json("-0.8") << "" << O(-0.8) << -1;
        // Outer blanks and thousands commas are dropped before parsing. The value gives 136000000,
        // not the 1.36 that stands in the display text, because the display is not read once the
        // value has parsed.
        QTest::newRow("text value with commas") << Json(" 136,000,000 ") << "1.36 亿" << O(136000000.0) << 1;
        QTest::newRow("value wins over display") << Json(-2) << "＋5%" << O(-2.0) << -1;
        // With a null value the number comes from the display text. Full-width plus and the
        // typographic minus count as signs, and the unit is not applied: "＋12.4 亿" gives 12.4.
        QTest::newRow("full-width plus in display") << Json() << "＋12.4 亿" << O(12.4) << 1;
        QTest::newRow("minus sign in display") << Json() << "−3.1 亿" << O(-3.1) << -1;
        // A value that is text but no number, such as "n/a", falls through to the display just as
        // a null does.
        QTest::newRow("commas in display") << Json("n/a") << "1,234.5 元" << O(1234.5) << 1;
        QTest::newRow("first number in display") << Json() << "第 3 名，共 10" << O(3.0) << 1;
        QTest::newRow("zero") << Json(0) << "0.00%" << O(0.0) << 0;
        // Treating true as 1 would give tone 1 here. The expected -2 shows that the boolean is
        // passed over and the display is read instead.
        QTest::newRow("a boolean is no number") << Json(true) << "-2 笔" << O(-2.0) << -1;
        QTest::newRow("no digits") << Json() << "暂无" << O() << 0;
        QTest::newRow("nothing") << Json("") << "" << O() << 0;
    }

    void metricNumber()
    {
        QFETCH(Json, value);
        QFETCH(QString, display);
        QFETCH(std::optional<double>, expected);
        QFETCH(int, tone);
        const FeedItemMetric m = metric(QStringLiteral("k"), QStringLiteral("l"), value, display);
        const std::optional<double> number = feedMetricNumericValue(m);
        // Presence is compared before the values because a failed QCOMPARE leaves the test
        // function. Past this line number and expected are both set or both empty, so the
        // dereference below cannot touch an empty optional.
        QCOMPARE(number.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*number, *expected);
        QCOMPARE(feedMetricValueTone(m), tone);
        const TvrPalette &palette = TvrPalette::light();
        const QColor colour = feedMetricValueColor(m, palette);
        // Positive takes the accent text colour and negative the success one, so a falling figure
        // has the success colour. Zero and no number both keep the primary text colour.
        QCOMPARE(colour, tone > 0 ? palette.accentText : tone < 0 ? palette.successText : palette.textPrimary);
    }

    void modules_data()
    {
        QTest::addColumn<TvrModuleType>("type");
        QTest::addColumn<QString>("shortTitle");
        QTest::addColumn<QRgb>("accent");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<int>("glyph");
        // Qt Test checks that a cell has exactly the type of its column. QRgb is an unsigned int,
        // hence the u on the colours, while the glyph is a plain int that is turned into a
        // character later. Colours are written as alpha, red, green, blue.
        QTest::newRow("announcement") << TvrModuleType::announcement << "公告财报" << 0xFFD97757u << 0xFFFDF3EFu << 0xe873;
        QTest::newRow("irm") << TvrModuleType::irm << "互动易" << 0xFFD97706u << 0xFFFAF3E8u << 0xe0bf;
        QTest::newRow("opinion") << TvrModuleType::opinion << "舆情" << 0xFFD97706u << 0xFFF7EBD8u << 0xf04e;
        QTest::newRow("policy") << TvrModuleType::policy << "政策" << 0xFF427858u << 0xFFEFF5F2u << 0xea17;
        QTest::newRow("research") << TvrModuleType::research << "研报" << 0xFFC1532Eu << 0xFFFBE3DAu << 0xea19;
        QTest::newRow("intelligence") << TvrModuleType::intelligence << "情报" << 0xFF6E6E7Au << 0xFFFDF3EFu << 0xe97a;
        QTest::newRow("market") << TvrModuleType::market << "市值行情" << 0xFFD97706u << 0xFFFAF3E8u << 0xe8e5;
        // This type can be looked up through moduleOf() like the others but is left out of
        // TvrModule::all(), which moduleListHoldsSevenWithoutAi() checks. Code that walks all()
        // will therefore not meet it.
        QTest::newRow("ai (separate)") << TvrModuleType::ai << "AI 报告" << 0xFFD97757u << 0xFFFDF3EFu << 0xe65f;
    }

    void modules()
    {
        QFETCH(TvrModuleType, type);
        QFETCH(QString, shortTitle);
        QFETCH(QRgb, accent);
        QFETCH(QRgb, background);
        QFETCH(int, glyph);
        const TvrModule &module = moduleOf(type);
        // Checking the type first shows that the lookup found the right entry. Several modules
        // share an accent or background colour, so the colours alone could not tell them apart.
        QCOMPARE(module.type, type);
        QCOMPARE(module.shortTitle, shortTitle);
        QCOMPARE(module.accentColor.rgba(), accent);
        QCOMPARE(module.backgroundColor.rgba(), background);
        QCOMPARE(module.iconGlyph, QString(QChar(char16_t(glyph))));
        QVERIFY(!module.title.isEmpty());
        QVERIFY(!module.description.isEmpty());
        QVERIFY(TvrModule::typeText(type).startsWith(u"TvrModuleType."));
    }

    void moduleListHoldsSevenWithoutAi()
    {
        QCOMPARE(TvrModule::all().size(), 7);
        for (const TvrModule &module : TvrModule::all())
            QVERIFY(module.type != TvrModuleType::ai);
        QCOMPARE(TvrModule::typeText(TvrModuleType::irm), QStringLiteral("TvrModuleType.irm"));
    }

    // The pill keeps the module's red, green and blue and changes the opacity alone: 0.72 * 255 =
    // 183.6, rounded to 184. rgb() leaves the alpha out of the comparison, so alpha gets a check
    // of its own.
    void pillBackgroundIs72Percent()
    {
        const QColor fill = feedPillBackgroundColor(QColor::fromRgba(0xFFFAF3E8));
        QCOMPARE(fill.rgb(), QColor::fromRgba(0xFFFAF3E8).rgb());
        QCOMPARE(fill.alpha(), qRound(0.72 * 255));
    }

    // Three labels count as view-report labels after trimming, and they are all shown as the same
    // short word. A label outside that set is returned untouched, so "下载 " keeps its trailing
    // blank: trimming serves the test for a match, not the result.
    void viewReportLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("viewReport");
        QTest::addColumn<QString>("display");
        QTest::newRow("查阅") << "查阅" << true << "查阅";
        QTest::newRow("查阅报告") << "查阅报告" << true << "查阅";
        QTest::newRow("查看报告, padded") << " 查看报告 " << true << "查阅";
        QTest::newRow("other, kept untrimmed") << "下载 " << false << "下载 ";
        QTest::newRow("查看详情") << "查看详情" << false << "查看详情";
        QTest::newRow("empty") << "" << false << "";
    }

    void viewReportLabels()
    {
        QFETCH(QString, label);
        QFETCH(bool, viewReport);
        QFETCH(QString, display);
        QCOMPARE(isViewReportActionLabel(label), viewReport);
        QCOMPARE(specialCardActionDisplayLabel(label), display);
    }

    // Keys are matched exactly and anything unknown gets the document glyph, so "Confirm" does
    // too. This is stricter than the search for the report button, which accepts " View_Report ".
    void actionIcons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("glyph");
        QTest::newRow("confirm") << "confirm" << 0xe5ca;
        QTest::newRow("escalate") << "escalate" << 0xe9e0;
        QTest::newRow("ask_ai") << "ask_ai" << 0xe65f;
        QTest::newRow("interpret") << "interpret" << 0xe65f;
        QTest::newRow("share") << "share" << 0xe80d;
        QTest::newRow("favorite") << "favorite" << 0xe83a;
        QTest::newRow("publish") << "publish" << 0xe2c6;
        QTest::newRow("feedback") << "feedback" << 0xe0cb;
        QTest::newRow("other: document") << "view_report" << 0xe873;
        QTest::newRow("exact key only") << "Confirm" << 0xe873;
    }

    void actionIcons()
    {
        QFETCH(QString, key);
        QFETCH(int, glyph);
        QCOMPARE(feedActionIconGlyph(action(key, QStringLiteral("x"))), QString(QChar(char16_t(glyph))));
    }

    // The first button qualifies with an empty style or "primary"; a later one needs exactly
    // "primary". The lowest qualifying index wins and -1 means none. With '', '', primary the
    // result is therefore 0, although the third button asks for it by name.
    void primaryAction_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<int>("primary");
        QTest::newRow("'', '', primary: the first") << QStringList{"", "", "primary"} << 0;
        QTest::newRow("x, '', primary: the third") << QStringList{"x", "", "primary"} << 2;
        QTest::newRow("x, '', '': none") << QStringList{"x", "", ""} << -1;
        QTest::newRow("x, primary, primary: the first qualifying") << QStringList{"x", "primary", "primary"} << 1;
        QTest::newRow("Primary is not primary") << QStringList{"x", "Primary"} << -1;
        QTest::newRow("no buttons") << QStringList{} << -1;
    }

    void primaryAction()
    {
        QFETCH(QStringList, styles);
        QFETCH(int, primary);
        QList<FeedItemAction> actions;
        for (const QString &style : styles)
            actions << action(QStringLiteral("k%1").arg(actions.size()), QStringLiteral("l"), style);
        QCOMPARE(feedPrimaryActionIndex(actions), primary);
    }

    // Widths are what remains of maxWidth after the gaps, so three buttons lose 2 * 6 = 12 first.
    // In the first row 300 - 12 = 288 is shared over minimums that add up to 240, a factor of 1.2,
    // which gives 72, 96 and 120.
    void barWidths_data()
    {
        QTest::addColumn<QList<double>>("minimums");
        QTest::addColumn<int>("primary");
        QTest::addColumn<double>("maxWidth");
        QTest::addColumn<QList<bool>>("fixed");
        QTest::addColumn<QList<double>>("expected");
        // gap 6 throughout
        QTest::newRow("no primary: proportional to the minimums")
            << QList<double>{60, 80, 100} << -1 << 300.0 << QList<bool>{} << QList<double>{72, 96, 120};
        // Half is taken from the full width, before the gaps: 600 / 2 = 300. The others share 600
        // - 12 - 300 = 288 over their minimums 80 + 100, a factor of 1.6, giving 128 and 160.
        QTest::newRow("primary with room takes half")
            << QList<double>{60, 80, 100} << 0 << 600.0 << QList<bool>{} << QList<double>{300, 128, 160};
        QTest::newRow("primary last with room takes half")
            << QList<double>{80, 100, 60} << 2 << 600.0 << QList<bool>{} << QList<double>{128, 160, 300};
        // Half would be 110 and leave 208 - 110 = 98 for two buttons that need 180. The others
        // keep their minimums instead and the primary gets 208 - 180 = 28, which is below its own
        // minimum of 60.
        QTest::newRow("short of room: primary gets what the others leave")
            << QList<double>{60, 80, 100} << 0 << 220.0 << QList<bool>{} << QList<double>{28, 80, 100};
        // Only 100 - 12 = 88 is left, less than the 180 the others need. The primary drops to 0,
        // not to a negative width, and the others share 88 by their minimums: 88 * 80 / 180 =
        // 39.111 and 88 * 100 / 180 = 48.889.
        QTest::newRow("far short of room: everything shrinks")
            << QList<double>{60, 80, 100} << 0 << 100.0 << QList<bool>{} << QList<double>{0, 39.111, 48.889};
        // The half rule holds for a lone primary too: 400 / 2 = 200, and the other half stays
        // empty.
        QTest::newRow("single primary button")
            << QList<double>{70} << 0 << 400.0 << QList<bool>{} << QList<double>{200};
        // 472 - 12 = 460 over minimums of 230 doubles them to 140, 140 and 180. The two fixed
        // buttons are then cut to 98, and the width this frees is not handed to the middle one,
        // which stays at 140.
        QTest::newRow("push log: fixed buttons at most 98")
            << QList<double>{70, 70, 90} << -1 << 472.0 << QList<bool>{true, false, true}
            << QList<double>{98, 140, 98};
        // 98 is a ceiling, not a set width: 146 - 6 = 140 gives 70 to each button, and the fixed
        // one is not widened.
        QTest::newRow("push log: a narrow fixed button keeps its share")
            << QList<double>{70, 70} << -1 << 146.0 << QList<bool>{true, false} << QList<double>{70, 70};
        QTest::newRow("no buttons") << QList<double>{} << -1 << 300.0 << QList<bool>{} << QList<double>{};
        // With no width to share, the gap alone would already take the total below zero. The
        // results must be 0 and not negative.
        QTest::newRow("zero width") << QList<double>{60, 80} << 0 << 0.0 << QList<bool>{} << QList<double>{0, 0};
    }

    void barWidths()
    {
        QFETCH(QList<double>, minimums);
        QFETCH(int, primary);
        QFETCH(double, maxWidth);
        QFETCH(QList<bool>, fixed);
        QFETCH(QList<double>, expected);
        // An empty fixed list stands for no fixed buttons, so it need not be as long as the
        // minimums. The gap is 6 for all rows of the table.
        QCOMPARE(rounded(FeedActionBarLayout::widths(minimums, primary, maxWidth, 6, fixed)), expected);
    }

    void distributeWidth()
    {
        // The first argument lists the indexes that take part and the second is the length of the
        // result. Positions not listed get 0, so an empty list gives three zeros and the width 90
        // goes unused.
        QCOMPARE(FeedActionBarLayout::distributeWidth({}, 3, {10, 20, 30}, 90), (QList<double>{0, 0, 0}));
        // Indexes 0 and 2 have minimums 10 + 30 = 40, so 80 doubles them to 20 and 60. The minimum
        // 20 at index 1 plays no part in the sum.
        QCOMPARE(FeedActionBarLayout::distributeWidth({0, 2}, 3, {10, 20, 30}, 80), (QList<double>{20, 0, 60}));
        // All minimums 0: equal shares.
        QCOMPARE(FeedActionBarLayout::distributeWidth({1, 2}, 3, {0, 0, 0}, 50), (QList<double>{0, 25, 25}));
        // A button needs its label width rounded up to a whole number plus 42: 40.2 becomes 41 and
        // then 83, while 40 gives 82.
        QCOMPARE(FeedActionBarLayout::minimumWidth(40.2), 83.0);
        QCOMPARE(FeedActionBarLayout::minimumWidth(40), 82.0);
    }

    // The choice runs in two passes: a key of view_report anywhere in the list, and failing that
    // the first button whose target opens a report. The key is compared without regard to case or
    // outer blanks, but the action found keeps its key as written.
    void preferredReportAction_data()
    {
        QTest::addColumn<QList<FeedItemAction>>("actions");
        QTest::addColumn<QString>("expected"); // the chosen key, "" for none
        QTest::newRow("view_report wins over an earlier report opener")
            << QList<FeedItemAction>{action("open", "打开", {}, "report_preview"), action(" View_Report ", "查看报告")}
            << " View_Report ";
        // The target ask_ai is passed over, while feed_detail counts as a report opener just as
        // report does. List order then decides, so "a" comes before "b".
        QTest::newRow("else the first report opener")
            << QList<FeedItemAction>{action("ask_ai", "问AI", {}, "ask_ai"), action("a", "详情", {}, "feed_detail"),
                                     action("b", "报告", {}, "report")}
            << "a";
        // The search ignores the enabled flag, and the handler below passes such an action on.
        // Dropping it is left to a later step: the row model's tapCard() sends nothing for a
        // disabled report button.
        QTest::newRow("disabled still counts")
            << QList<FeedItemAction>{action("view_report", "查阅", {}, {}, false)} << "view_report";
        QTest::newRow("none") << QList<FeedItemAction>{action("share", "分享", {}, "share")} << "";
        QTest::newRow("no buttons") << QList<FeedItemAction>{} << "";
    }

    void preferredReportAction()
    {
        QFETCH(QList<FeedItemAction>, actions);
        QFETCH(QString, expected);
        FeedItem item;
        item.feedItemId = QStringLiteral("fi-1");
        item.actionDescriptors = actions;
        const std::optional<FeedItemAction> chosen = preferredFeedReportAction(item);
        // No choice and an expected empty key compare equal, because QCOMPARE treats a null and an
        // empty QString as the same.
        QCOMPARE(chosen ? chosen->key : QString(), expected);

        std::optional<FeedItemActionContext> ran;
        std::optional<FeedItem> opened;
        // The handler picks one of two callbacks: the first when a report action exists, otherwise
        // the second with the whole item. Both lambdas write to the locals above by reference, so
        // tap must not be kept beyond this function.
        const auto tap = feedItemTapHandler(
            item, [&](const FeedItemActionContext &c) { ran = c; }, [&](const FeedItem &i) { opened = i; });
        QVERIFY(!ran && !opened); // building the handler runs nothing
        tap();
        if (expected.isEmpty()) {
            QVERIFY(!ran);
            QVERIFY(opened);
            QCOMPARE(opened->feedItemId, item.feedItemId);
        } else {
            QVERIFY(!opened);
            QVERIFY(ran);
            QCOMPARE(ran->item, item);
            QCOMPARE(ran->action, *chosen);
        }
    }

    // The category text falls back to the module's short title when it is empty or blank. The
    // status takes the first that is set of card type, priority and the translated level, so it
    // ends in the default word when all three are empty.
    void cardTags_data()
    {
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("cardType");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("pushLog");
        QTest::addColumn<QString>("categoryLabel");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<int>("icon");
        QTest::newRow("irm, empty category") << "irm" << "" << "" << "" << "normal" << false << "互动易" << "普通" << 0xe0bf;
        QTest::newRow("category wins") << "irm" << "问答" << "" << "" << "" << false << "问答" << "提示" << 0xe0bf;
        QTest::newRow("blank category falls back") << "policy" << "  " << "" << "" << "" << false << "政策" << "提示" << 0xea17;
        QTest::newRow("card type wins") << "market_alert" << "" << "二级预警" << "高" << "urgent" << false << "市值行情" << "二级预警" << 0xe8e5;
        QTest::newRow("then priority") << "market_alert" << "" << "" << "高" << "urgent" << false << "市值行情" << "高" << 0xe8e5;
        QTest::newRow("then level") << "market_alert" << "" << "" << "" << "urgent" << false << "市值行情" << "紧急" << 0xe8e5;
        QTest::newRow("Urgent unchanged") << "market_alert" << "" << "" << "" << "Urgent" << false << "市值行情" << "Urgent" << 0xe8e5;
        // In push-log style the status stays empty although card type and level are both set, and
        // the robot glyph replaces the module's. The category label and the colours still come
        // from the module.
        QTest::newRow("push log: robot, no status") << "irm" << "" << "x" << "" << "urgent" << true << "互动易" << "" << 0xf06c;
    }

    void cardTags()
    {
        QFETCH(QString, objectType);
        QFETCH(QString, category);
        QFETCH(QString, cardType);
        QFETCH(QString, priority);
        QFETCH(QString, level);
        QFETCH(bool, pushLog);
        QFETCH(QString, categoryLabel);
        QFETCH(QString, statusLabel);
        QFETCH(int, icon);
        FeedItem item;
        item.objectType = objectType;
        item.category = category;
        item.cardType = cardType;
        item.priority = priority;
        item.level = level;
        const FeedItemCardData card = FeedItemCardData::from(item, kNow, {pushLog, false});
        QCOMPARE(card.categoryLabel, categoryLabel);
        QCOMPARE(card.statusLabel, statusLabel);
        QCOMPARE(card.moduleIconGlyph, QString(QChar(char16_t(icon))));
        // The module is looked up from the item itself, so the colours are checked against the
        // module table for the ordinary and the push-log style alike.
        const TvrModule &module = moduleOf(item.module());
        QCOMPARE(card.moduleAccent, module.accentColor);
        QCOMPARE(card.tagFill, feedPillBackgroundColor(module.backgroundColor));
    }

    void irmTagColours()
    {
        FeedItem item;
        item.objectType = QStringLiteral("irm");
        const FeedItemCardData card = FeedItemCardData::from(item, kNow, {});
        QCOMPARE(card.moduleAccent.rgba(), 0xFFD97706u);
        QCOMPARE(card.tagFill.rgb(), QColor::fromRgba(0xFFFAF3E8).rgb());
        QCOMPARE(card.tagFill.alpha(), qRound(0.72 * 255));
    }

    void cardMetrics_data()
    {
        QTest::addColumn<bool>("colorize");
        QTest::addColumn<QList<int>>("tones");
        QTest::newRow("plain: no tones") << false << QList<int>{0, 0, 0, 0};
        QTest::newRow("colourised") << true << QList<int>{1, -1, 0, 0};
    }

    // The first four metrics with a label or value; empty ones are skipped and
    // a missing key gives the position among the shown metrics.
    void cardMetrics()
    {
        QFETCH(bool, colorize);
        QFETCH(QList<int>, tones);
        FeedItem item;
        // Four of these six are shown: "blank" has neither label nor value, and "fifth" is over
        // the limit. Skipping comes before counting, otherwise "none" would be lost as well. The
        // metric with no key is third in this list but second on the card, so its key is
        // feed-metric-1.
        item.metrics = {
            metric("up", "涨幅", 1.5, "＋1.50%"),
            metric("blank", "", Json(), ""),
            metric("", "跌幅", Json("-0.8"), "−0.80%"),
            metric("zero", "", 0, "0"),
            metric("none", "状态", Json(), "暂无"),
            metric("fifth", "第五", 5, "5"),
        };
        const FeedItemCardData card = FeedItemCardData::from(item, kNow, {false, colorize});
        QCOMPARE(card.metrics.size(), 4);
        QStringList keys;
        QList<int> shownTones;
        for (const FeedMetricChipData &chip : card.metrics) {
            keys << chip.viewKey;
            shownTones << chip.valueTone;
        }
        QCOMPARE(keys, (QStringList{"feed-metric-up", "feed-metric-1", "feed-metric-zero", "feed-metric-none"}));
        QCOMPARE(shownTones, tones);
        QCOMPARE(card.metrics.at(1).label, QStringLiteral("跌幅"));
        QCOMPARE(card.metrics.at(1).displayValue, QStringLiteral("−0.80%"));
    }

    void cardButtons_data()
    {
        QTest::addColumn<bool>("pushLog");
        QTest::addColumn<QList<bool>>("fixed");
        QTest::newRow("home style") << false << QList<bool>{false, false, false, false};
        QTest::newRow("push-log style") << true << QList<bool>{false, true, true, false};
    }

    void cardButtons()
    {
        QFETCH(bool, pushLog);
        QFETCH(QList<bool>, fixed);
        FeedItem item;
        item.title = QStringLiteral("大宗交易提醒");
        item.sortTime = QStringLiteral("2026-12-14 16:05:00");
        // The styles leave the third button primary: "secondary" keeps the first from qualifying,
        // and the empty style of the second does not count there. The last button is disabled but
        // still has to appear on the card.
        item.actionDescriptors = {
            action("confirm", "确认已处置", "secondary"),
            action("view_report", " 查看报告", "", "report_preview"),
            action("ask_ai", "问AI", "primary"),
            action("share", "分享", "", {}, false),
        };
        const FeedItemCardData card = FeedItemCardData::from(item, kNow, {pushLog, false});
        QCOMPARE(card.displayTime, QStringLiteral("16:05"));
        QCOMPARE(card.accessibleName, QStringLiteral("查看大宗交易提醒详情"));
        QCOMPARE(card.primaryActionIndex, 2);
        QCOMPARE(card.actions.size(), 4);
        QStringList labels;
        QList<bool> primaries, enabled, fixedWidths;
        for (const FeedActionButtonData &button : card.actions) {
            // labels has as many entries as buttons seen so far, so this checks that a button's
            // index is its position in the item's own action list. That index is what identifies
            // the button later.
            QCOMPARE(button.index, labels.size());
            labels << button.label;
            primaries << button.primary;
            enabled << button.enabled;
            fixedWidths << button.fixedPushLogWidth;
        }
        QCOMPARE(labels, (QStringList{"确认已处置", "查阅", "问AI", "分享"}));
        QCOMPARE(primaries, (QList<bool>{false, false, true, false}));
        QCOMPARE(enabled, (QList<bool>{true, true, true, false}));
        // These flags mark the buttons that FeedActionBarLayout::widths() limits to 98. In
        // push-log style they are set for view_report and ask_ai, so the primary button can be a
        // fixed one.
        QCOMPARE(fixedWidths, fixed);
        QCOMPARE(card.actions.at(0).iconGlyph, QString(QChar(0xe5ca)));
        // What QML reads: the card's property, as typed as the member.
        const QMetaObject &meta = FeedItemCardData::staticMetaObject;
        // Reads the property through the meta-object, without naming the C++ member. value()
        // yields an empty list when the stored type differs, so a property declared with another
        // type would fail the comparison below.
        const QVariant shown = meta.property(meta.indexOfProperty("actions")).readOnGadget(&card);
        QCOMPARE(shown.value<QList<FeedActionButtonData>>(), card.actions);
    }
};

// The .moc include has to follow the class: moc's code for a Q_OBJECT class defined in a .cpp file
// needs the full class definition and must be compiled in the same file.
TVR_TEST_GUILESS_MAIN(TstFeedItemCardRules)
#include "tst_feed_item_card_rules.moc"
