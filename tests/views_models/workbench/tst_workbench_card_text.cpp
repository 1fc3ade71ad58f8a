/*
 * Pins down the texts, icons and logo decisions of workbench cards, calling free functions with
 * hand-built items and presets. Much of it concerns fallback order: an item's own value is tried
 * first, then a matching preset, then a fixed text. The tables pair each input with its expected
 * result, and odd input such as padding, malformed dates or broken encodings has rows of its own.
 * The current time is passed in, so results do not depend on the day the tests run.
 */
#include "support/test_main.h"
#include "views_models/workbench/workbench_card_text.h"

#include <QtTest>

using namespace tvr;
namespace wb = tvr::workbench;

namespace {

// The report type comes before the subtitle, so a preset known by its subtitle alone has to pass 0
// in between.
WorkshopPresetType preset(int agentId, const QString &name, int reportType = 0, const QString &subTitle = {},
                          const QString &expectedText = {}, int expected = 0)
{
    WorkshopPresetType p;
    p.agentId = agentId;
    p.name = name;
    p.subTitle = subTitle;
    p.reportType = reportType;
    p.expectedTimeText = expectedText;
    p.expectedTime = expected;
    return p;
}

// Keeps the order of the presets, so comparing the ids also checks which entry of a group comes
// first and where it stands.
QList<int> agentIds(const QList<WorkshopPresetType> &presets)
{
    QList<int> ids;
    for (const WorkshopPresetType &p : presets)
        ids.append(p.agentId);
    return ids;
}

} // namespace

class TstWorkbenchCardText : public QObject
{
    Q_OBJECT

private slots:
    // Labels are relative to noon on 5 March 2026, set in the test function. The same day gives
    // the time alone, the day before gets a prefix, the same year drops the year, and other years
    // show the full date.
    void timeLabel_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("earlier today") << "2026-03-05 08:07:00" << "08:07";
        QTest::newRow("ISO with T") << "2026-03-05T23:59:00" << "23:59";
        QTest::newRow("yesterday") << "2026-03-04 21:30:00" << "昨日 21:30";
        QTest::newRow("this year") << "2026-01-02 09:05:00" << "1月2日 09:05";
        // 6 March is one day away from the fixed 5 March, but in the future; a check on the
        // distance alone would call it yesterday.
        QTest::newRow("later this year is not yesterday") << "2026-03-06 10:00:00" << "3月6日 10:00";
        QTest::newRow("earlier year") << "2025-12-31 18:00:00" << "2025年12月31日 18:00";
        QTest::newRow("milliseconds") << "2026-03-05 08:07:00.250" << "08:07";
        // 24:00 on 4 March is 00:00 on 5 March, which is today. The label therefore has no prefix,
        // although the text names the day before.
        QTest::newRow("ISO midnight at 24:00 is the next day") << "2026-03-04 24:00:00" << "00:00";
        QTest::newRow("padded") << " 2026-01-02 09:05:00 " << "1月2日 09:05";
        // Text that is no valid date is shown as it came instead of being dropped; the "unparsable
        // kept" row shows that outer blanks are still removed.
        QTest::newRow("no such month kept") << "2026-13-05 08:07:00" << "2026-13-05 08:07:00";
        QTest::newRow("not a digit kept") << "2026-03-0x 08:07:00" << "2026-03-0x 08:07:00";
        QTest::newRow("unparsable kept") << " 上周三 " << "上周三";
        QTest::newRow("empty") << "  " << "时间未知";
    }
    void timeLabel()
    {
        QFETCH(QString, createdAt);
        WorkbenchOutputItem item;
        item.createdAt = createdAt;
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        QTEST(wb::outputTimeLabel(item, now), "label");
    }

    void typeLabelAndIcon_data()
    {
        QTest::addColumn<int>("agentId");
        QTest::addColumn<QString>("iconName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        // The first preset for agent 7 has neither name nor subtitle, so the search must go on to
        // the second one to find this label.
        QTest::newRow("named preset of the agent") << 7 << "" << "舆情周报" << wb::glyph::trackChanges;
        QTest::newRow("subtitle when the name is empty") << 8 << "" << "市值诊断" << wb::glyph::trendingUp;
        QTest::newRow("no preset: icon name") << 99 << " 公告舆情 " << "公告舆情" << wb::glyph::document;
        QTest::newRow("nothing: briefcase") << 99 << " " << "产出物" << wb::glyph::briefcase;
        // The text contains both FAQ and 研报, so this row fixes which keyword wins. No preset has
        // agent 0, hence the label comes from the icon name.
        QTest::newRow("FAQ first") << 0 << "FAQ 研报" << "FAQ 研报" << wb::glyph::help;
    }
    void typeLabelAndIcon()
    {
        QFETCH(int, agentId);
        QFETCH(QString, iconName);
        QFETCH(QString, label);
        const QList<WorkshopPresetType> presets{preset(7, QString()), preset(7, "舆情周报"),
                                                preset(8, QString(), 0, "市值诊断")};
        WorkbenchOutputItem item;
        item.agentId = agentId;
        item.iconName = iconName;
        QCOMPARE(wb::outputTypeLabel(item, presets), label);
        // The icon is picked from the icon name and the label joined together. For agent 7 the
        // icon name is empty, so the label alone decides.
        QTEST(wb::outputTypeIcon(item.iconName + label), "icon");
    }

    // The search order is the item's own text, its own number, a preset with the same report type,
    // then the preset of its agent. The item belongs to agent 2 throughout, whose preset says
    // "5分钟"; that text must not show up in the rows settled earlier.
    void expectedTime_data()
    {
        QTest::addColumn<QString>("ownText");
        QTest::addColumn<int>("own");
        QTest::addColumn<int>("reportType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own text wins") << " 约2分钟 " << 9 << 3 << "约2分钟";
        QTest::newRow("own number next") << "" << 9 << 3 << "9";
        // The report-type match has nothing: the agent's preset is not asked.
        QTest::newRow("report type match ends the search") << "" << 0 << 3 << "";
        QTest::newRow("agent match") << "" << 0 << 0 << "5分钟";
        // Report type 4 leads to the preset of agent 3, which has no text but the number 12. A
        // number is returned bare; generatingHint adds the unit.
        QTest::newRow("report type with a number") << "" << 0 << 4 << "12";
    }
    void expectedTime()
    {
        QFETCH(QString, ownText);
        QFETCH(int, own);
        QFETCH(int, reportType);
        const QList<WorkshopPresetType> presets{preset(1, "a", 3), preset(2, "b", 0, {}, "5分钟"),
                                                preset(3, "c", 4, {}, {}, 12)};
        WorkbenchOutputItem item;
        item.agentId = 2;
        item.reportType = reportType;
        item.expectedTimeText = ownText;
        item.expectedTime = own;
        QTEST(wb::expectedTime(item, presets), "expected");
    }

    // The expected time as the server sends it: a text with its unit, or a
    // bare number of minutes.
    void generatingHint_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("time");
        QTest::newRow("none") << " " << "数分钟";
        QTest::newRow("text with unit") << "3分钟" << "3分钟";
        QTest::newRow("bare number") << "5" << "5分钟";
        QTest::newRow("padded number") << " 10 " << "10分钟";
        // The sentence already has 约 before the time, so a leading 约 in the server's text is
        // removed to avoid saying it twice.
        QTest::newRow("text saying 约") << "约3分钟" << "3分钟";
        // Once 约 and the blank are gone, "5" is left, a bare number that then gains its unit.
        QTest::newRow("约 and a bare number") << "约 5" << "5分钟";
        QTest::newRow("only 约") << "约" << "数分钟";
    }
    void generatingHint()
    {
        QFETCH(QString, expected);
        QFETCH(QString, time);
        QCOMPARE(wb::generatingHint(expected), QStringLiteral("正在为您生成报告，耗时约 %1，建议稍后再来查阅").arg(time));
    }

    void svgFromLogo_data()
    {
        // The 研 inside makes the encoding matter: bytes decoded as Latin-1 instead of UTF-8 would
        // not give this markup back.
        const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>研</text></svg>");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("markup");
        QTest::newRow("markup as is") << " " + svg + " " << true << svg;
        // Both the scheme and the base64 marker are in capitals, so the prefix has to be matched
        // without regard to case.
        QTest::newRow("base64, any case")
            << "DATA:image/svg+xml;BASE64," + QString::fromLatin1(svg.toUtf8().toBase64()) << true << svg;
        QTest::newRow("percent")
            << "data:image/svg+xml;utf8," + QString::fromLatin1(QUrl::toPercentEncoding(svg)) << true << svg;
        QTest::newRow("utf8, unencoded markup") << "data:image/svg+xml;utf8," + svg << true << svg;
        // "@" is outside the base64 alphabet. Bad input must give no value at all, not a partly
        // decoded or empty string.
        QTest::newRow("bad base64") << "data:image/svg+xml;base64,@@@" << false << QString();
        QTest::newRow("bad percent escape") << "data:image/svg+xml,%ZZ" << false << QString();
        // The prefix is well formed but nothing follows the comma, which counts as no SVG rather
        // than as empty markup.
        QTest::newRow("comma last") << "data:image/svg+xml;base64," << false << QString();
        QTest::newRow("png data") << "data:image/png;base64,AAAA" << false << QString();
        QTest::newRow("address") << "https://cdn.example.com/a.svg" << false << QString();
    }
    void svgFromLogo()
    {
        QFETCH(QString, logo);
        QFETCH(bool, decoded);
        const std::optional<QString> svg = wb::rawSvgFromLogo(logo);
        QCOMPARE(svg.has_value(), decoded);
        // The optional is read in the successful rows alone; the QCOMPARE above has already ended
        // the test if a value was expected and is absent.
        if (decoded)
            QTEST(*svg, "markup");
    }

    void logoSources_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("svg");
        QTest::newRow("empty") << " " << int(wb::LogoSource::none) << false;
        // The SVG check has to look past the query and ignore the case of the suffix.
        QTest::newRow("https svg with query") << "https://cdn.example.com/logo.SVG?x=1" << int(wb::LogoSource::remote) << true;
        QTest::newRow("http png") << "http://cdn.example.com/logo.png" << int(wb::LogoSource::remote) << false;
        QTest::newRow("packaged") << "assets/images/logo.png" << int(wb::LogoSource::packaged) << false;
        // Starting with "assets/" is not enough: the ".." parts climb out of that folder, so the
        // path is refused.
        QTest::newRow("packaged escaping") << "assets/../../etc/passwd" << int(wb::LogoSource::refused) << false;
        QTest::newRow("local file refused") << "file:///etc/hosts" << int(wb::LogoSource::refused) << false;
        QTest::newRow("qrc refused") << "qrc:/qt/qml/x.png" << int(wb::LogoSource::refused) << false;
        // Inline markup is recognised by logoSource, while looksLikeSvg still answers false for
        // it. A caller needs the source kind as well and cannot rely on the second check alone.
        QTest::newRow("inline") << "<svg/>" << int(wb::LogoSource::inlineSvg) << false;
    }
    void logoSources()
    {
        QFETCH(QString, logo);
        QTEST(int(wb::logoSource(logo)), "source");
        QTEST(wb::looksLikeSvg(logo), "svg");
    }

    void badgesAndLabels()
    {
        QCOMPARE(wb::badgeKind("生成中"), wb::BadgeKind::generating);
        QCOMPARE(wb::badgeKind("待发布"), wb::BadgeKind::pending);
        // A status that is neither generating nor pending falls to done, even one that reads as
        // still in progress.
        QCOMPARE(wb::badgeKind("处理中"), wb::BadgeKind::done);
        QCOMPARE(wb::actionLabel("convertToSource"), QStringLiteral("转为来源"));
        QCOMPARE(wb::actionLabel("delete"), QStringLiteral("删除"));
        // An unknown action shows its own key, so the label is not left blank.
        QCOMPARE(wb::actionLabel("archive"), QStringLiteral("archive"));
    }

    // Names equal up to case and blanks form one entry, the first of them; a
    // name-less preset groups by its subtitle.
    void primaryGrouping()
    {
        // With case and blanks ignored, 11, 12 and 13 share one name. Preset 15 has no name, and
        // its subtitle " 舆 情 " joins it to 14.
        const QList<WorkshopPresetType> presets{WorkshopPresetType::allTypes(), preset(11, "Market Value"),
                                                preset(12, "market  value"), preset(13, " MARKETVALUE"),
                                                preset(14, "舆情"), preset(15, QString(), 0, " 舆 情 ")};
        QCOMPARE(agentIds(wb::primaryPresets(presets)), (QList<int>{0, 11, 14}));
        // Maps a hidden member of a group to the entry that stands for it, here 13 to 11.
        QCOMPARE(wb::primaryAgentIdFor(presets, 13), 11);
        QCOMPARE(wb::primaryAgentIdFor(presets, 15), 14);
        QCOMPARE(wb::primaryAgentIdFor(presets, 0), 0);
        // An id found in no preset maps to itself.
        QCOMPARE(wb::primaryAgentIdFor(presets, 77), 77);
        QCOMPARE(wb::agentLabel(presets.first()), QStringLiteral("全部智能体"));
    }

    // The two numeric forms pad month and day to two digits, while the spoken form does not: 5
    // March reads "3月5日".
    void dates()
    {
        QCOMPARE(wb::displayDate(QDate(2025, 12, 30)), QStringLiteral("2025/12/30"));
        QCOMPARE(wb::apiDate(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));
        QCOMPARE(wb::accessibleDayName(QDate(2026, 3, 5)), QStringLiteral("2026年3月5日"));
    }
};

TVR_TEST_GUILESS_MAIN(TstWorkbenchCardText)
#include "tst_workbench_card_text.moc"
