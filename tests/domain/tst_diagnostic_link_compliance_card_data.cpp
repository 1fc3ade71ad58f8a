/*
 * Checks how a feed item's JSON becomes the data of a diagnostic link compliance card. A fixture
 * file holds named payloads; itemWith() wraps one in a feed item, fromFeedItem() turns it into
 * card data, and the tests compare the fields. One test walks a full payload, and a data-driven
 * one covers payloads whose sections, stats or tags are missing or oddly shaped. The static
 * helpers that read report identifiers, task ids and numbers from a map are also tested directly
 * with inline JSON. The fixtures must load first, which initTestCase() checks before the other
 * tests run.
 */
#include "domain/models/diagnostic_link_compliance_card_data.h"
#include "support/test_main.h"

#include <QFile>
#include <QtTest>

using namespace tvr;

// QFETCH reads the stat column through QVariant, so the optional type has to be declared as a
// meta-type, at global scope.
Q_DECLARE_METATYPE(std::optional<tvr::DiagnosticLinkComplianceStat>)

namespace {

// Reads and parses the file anew at each call. A file that can't be opened and text that can't be
// parsed both yield an empty object, so neither shows up here; initTestCase() turns that into a
// failure by looking for the "full" key.
Json fixtures()
{
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/diagnostic_link_compliance_cards.json"));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return parseJson(QString::fromUtf8(file.readAll())).value_or(Json::object());
}

FeedItem itemWith(const char *fixture)
{
    FeedItem item;
    // The blanks around the title matter: defaultsWithoutSections() expects the agent name without
    // them, so it also proves that the fallback is trimmed.
    item.title = QStringLiteral(" 条目标题 ");
    item.summary = QStringLiteral("条目摘要");
    item.data = fixtures().at(fixture);
    return item;
}

Json obj(const char *text)
{
    return *parseJson(std::string_view(text));
}

} // namespace

class TstDiagnosticLinkComplianceCardData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test skips the remaining test functions when initTestCase() fails, so a wrong
        // TVR_FIXTURES_DIR gives this one message instead of a row of misleading mismatches.
        QVERIFY2(fixtures().contains("full"), "fixture file not found");
    }

    void fullPayload()
    {
        const auto d = DiagnosticLinkComplianceCardData::fromFeedItem(itemWith("full"));
        QCOMPARE(d.agentName, QStringLiteral("市值诊断官"));
        QCOMPARE(d.agentDescription, QStringLiteral("每日诊断链接合规"));
        QCOMPARE(d.agentLogo, QStringLiteral("https://cdn.example.com/logo.svg"));
        QCOMPARE(d.chartLayerLabel, QStringLiteral("图表分析层"));
        // The agent's identifier sits two levels down: the inner map is the report.
        QVERIFY(d.agentReportAction);
        QCOMPARE(d.agentReportAction->ext, obj(R"({"report_id": "r-77", "title": "x"})"));
        QCOMPARE(d.agentReportAction->key, QStringLiteral("view_report"));
        QCOMPARE(d.agentReportAction->target, QStringLiteral("report_preview"));
        QCOMPARE(d.agentReportAction->label, QStringLiteral("查阅"));

        QCOMPARE(d.diagnosisSummary, QStringLiteral("发现 3 处风险"));
        QCOMPARE(d.diagnosisDocTitle, QStringLiteral("合规诊断报告"));
        QCOMPARE(d.diagnosisDocCostTime, QStringLiteral("预计需要约 3 分钟"));
        QCOMPARE(d.diagnosisButtonLabel, QStringLiteral("重新生成"));
        // The keyless button is dropped without leaving a gap.
        QCOMPARE(d.diagnosisActions.size(), 2);
        const FeedItemAction &generate = d.diagnosisActions.at(0);
        QCOMPARE(generate.key, QStringLiteral("generate"));
        QVERIFY(generate.isGenerating);
        QVERIFY(DiagnosticLinkComplianceCardData::isGeneratingAction(generate));
        QCOMPARE(DiagnosticLinkComplianceCardData::reportTaskIdFromExt(generate.ext), QStringLiteral("t-1"));
        QCOMPARE(d.diagnosisPrimaryAction, std::optional(generate));
        // A view button takes the section's report, not its own, and the defaults of a view.
        const FeedItemAction &view = d.diagnosisActions.at(1);
        QCOMPARE(view.ext, obj(R"({"output_record_id": 501})"));
        QCOMPARE(view.kind, QStringLiteral("navigate"));
        QCOMPARE(view.target, QStringLiteral("report_preview"));
        QCOMPARE(view.label, QStringLiteral("获取最新诊断报告"));
        QCOMPARE(d.diagnosisReportAction->ext, obj(R"({"output_record_id": 501})"));

        // The daily-push section arrives as JSON text.
        QCOMPARE(d.dailyPushTitle, QStringLiteral("每日推送"));
        QVERIFY(d.dailyPushEmpty);
        QCOMPARE(d.dailyPushSummary, QStringLiteral("暂无数据"));
        QCOMPARE(d.dailyPushButtonLabel, QStringLiteral("看看"));
        QCOMPARE(d.dailyPushActions.size(), 2);
        QVERIFY2(!d.dailyPushActions.at(0).enabled, "\"enabled\" wins over \"enable\"");
        QCOMPARE(d.dailyPushActions.at(1).target, QStringLiteral("report_preview"));
        QCOMPARE(d.dailyPushReportAction, std::nullopt);

        QVERIFY(d.hasTrackedReports);
        QCOMPARE(d.trackedReports.size(), 1);
        const DiagnosticLinkComplianceReport expectedReport{QStringLiteral("9"), QStringLiteral("周报"),
                                                            QStringLiteral("2026-12-01"), QStringLiteral("600001"),
                                                            QStringLiteral("https://x/a.docx")};
        QCOMPARE(d.trackedReports.first(), expectedReport);

        QCOMPARE(d.placeholderHtml, QStringLiteral("<p>cover</p>"));
        QCOMPARE(d.placeholderReportAction->ext, obj(R"({"ytdd_html_id": "h-3"})"));
        QCOMPARE(d.placeholderText, QStringLiteral("请<bold>生成</bold>"));
        QCOMPARE(d.placeholderPosition, DiagnosticLinkCompliancePlaceholderPosition::Right);
        QCOMPARE(d.tags, (QStringList{QStringLiteral("合规"), QStringLiteral("k")}));
        // A zero value is cleared together with its unit.
        QCOMPARE(d.stat, std::optional(DiagnosticLinkComplianceStat{QStringLiteral("已跟踪"), {}, {}}));
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("showsDiagnosis");
        QTest::addColumn<bool>("showsDailyPush");
        QTest::addColumn<QString>("diagnosisSummary");
        QTest::addColumn<QString>("dailyPushSummary");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<std::optional<DiagnosticLinkComplianceStat>>("stat");
        QTest::addColumn<QString>("placeholderHtml");
        QTest::addColumn<bool>("onRight");

        // A missing sections key shows both sections, with the default stat. The next row is the
        // contrast: sections that are present but empty hide both, and empty stats give no stat at
        // all.
        QTest::newRow("no sections key") << "no_sections" << true << true << "" << "" << QStringList()
                                         << std::optional(DiagnosticLinkComplianceStat::defaultStat()) << "" << false;
        QTest::newRow("empty sections and stats")
            << "empty_sections" << false << false << "" << "" << QStringList{QStringLiteral("单个标签")}
            << std::optional<DiagnosticLinkComplianceStat>() << "" << false;
        // Naming only one section hides the other. Position 2 does not put the placeholder on the
        // right, hence the false at the end. The stat keeps its value and unit here, since 12 is
        // not zero.
        QTest::newRow("one section, raw cover, position 2")
            << "one_section" << true << false << "" << "" << QStringList{QStringLiteral("单")}
            << std::optional(DiagnosticLinkComplianceStat{QStringLiteral("已跟踪"), QStringLiteral("12"), QStringLiteral("天")})
            << "<div>raw</div>" << false;
        // Sections given as text hide both, like empty sections and unlike a missing key. The tags
        // come out empty as well.
        QTest::newRow("sections as text, plain-text tags")
            << "sections_as_text" << false << false << "" << "" << QStringList()
            << std::optional(DiagnosticLinkComplianceStat::defaultStat()) << "" << false;
        QTest::newRow("odd empty flag") << "odd_empty_flag" << true << true << "" << "有内容" << QStringList()
                                        << std::optional(DiagnosticLinkComplianceStat::defaultStat()) << "" << false;
    }

    void shapes()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, showsDiagnosis);
        QFETCH(bool, showsDailyPush);
        QFETCH(QString, diagnosisSummary);
        QFETCH(QString, dailyPushSummary);
        QFETCH(QStringList, tags);
        QFETCH(std::optional<DiagnosticLinkComplianceStat>, stat);
        QFETCH(QString, placeholderHtml);
        QFETCH(bool, onRight);
        const auto d = DiagnosticLinkComplianceCardData::fromFeedItem(itemWith(fixture.toUtf8().constData()));
        QCOMPARE(d.showsDiagnosisSection, showsDiagnosis);
        QCOMPARE(d.showsDailyPushSection, showsDailyPush);
        QCOMPARE(d.diagnosisSummary, diagnosisSummary);
        QCOMPARE(d.dailyPushSummary, dailyPushSummary);
        QCOMPARE(d.tags, tags);
        QCOMPARE(d.stat, stat);
        QCOMPARE(d.placeholderHtml, placeholderHtml);
        // Reduced to a bool, so the enum needs no meta-type declaration and the rows only tell
        // right from not right.
        QCOMPARE(d.placeholderPosition == DiagnosticLinkCompliancePlaceholderPosition::Right, onRight);
        QCOMPARE(d.hasTrackedReports, false);
    }

    void defaultsWithoutSections()
    {
        const auto d = DiagnosticLinkComplianceCardData::fromFeedItem(itemWith("no_sections"));
        // The item's own title and summary stand in for the agent.
        QCOMPARE(d.agentName, QStringLiteral("条目标题"));
        QCOMPARE(d.agentDescription, QStringLiteral("条目摘要"));
        QCOMPARE(d.diagnosisTitle, QStringLiteral("诊断链接合规结果"));
        QCOMPARE(d.dailyPushTitle, QStringLiteral("每日推送"));
        QCOMPARE(d.diagnosisButtonLabel, QStringLiteral("获取最新诊断报告"));
        QCOMPARE(d.dailyPushButtonLabel, QStringLiteral("查阅"));
        QVERIFY(!d.hasDiagnosisActions && !d.hasDailyPushActions);
        QCOMPARE(d.diagnosisPrimaryAction, std::nullopt);
        QCOMPARE(d.agentReportAction, std::nullopt);
    }

    void sectionReportFromButtons()
    {
        const auto d = DiagnosticLinkComplianceCardData::fromFeedItem(itemWith("button_ext_fallback"));
        // A "查阅" button wins over an earlier button that merely has parameters.
        QCOMPARE(d.diagnosisReportAction->ext, obj(R"({"id": "sec-2"})"));
        // The third button carries the section's default label while its kind stays empty, so the
        // label alone does not bring the "navigate" default seen in fullPayload().
        QCOMPARE(d.diagnosisActions.at(2).label, QStringLiteral("获取最新诊断报告"));
        QCOMPARE(d.diagnosisActions.at(2).kind, QString());
    }

    void generatingFlags()
    {
        const auto d = DiagnosticLinkComplianceCardData::fromFeedItem(itemWith("generating_flags"));
        QCOMPARE(d.diagnosisActions.size(), 4);
        QList<bool> flags;
        for (const auto &action : d.diagnosisActions)
            flags.append(DiagnosticLinkComplianceCardData::isGeneratingAction(action));
        QCOMPARE(flags, (QList<bool>{false, true, false, true}));
    }

    // reportExtValue() looks for the map that carries an identifier such as id, report_id or
    // html_id, beginning at the top and then going into nested maps. If none has one, the input
    // map comes back.
    void reportExt_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("identifier at the top") << R"({"id": "1", "ext": {"report_id": "2"}})" << R"({"id": "1", "ext": {"report_id": "2"}})";
        QTest::newRow("deep params") << R"({"a": 1, "data": {"params": {"report_id": "r"}}})" << R"({"report_id": "r"})";
        // The payload is itself JSON inside a string. After unescaping, the inner text is
        // {"html_id": "h"} with a line break before the closing brace, and it must be parsed
        // before the identifier can be found.
        QTest::newRow("nested JSON text") << "{\"payload\": \"{\\\"html_id\\\": \\\"h\\\"\\n}\"}" << R"({"html_id": "h"})";
        // An id of two blanks does not count, so the search goes on into ext. That holds only "b",
        // so the whole input comes back unchanged.
        QTest::newRow("blank identifier is none") << R"({"id": "  ", "ext": {"b": 1}})" << R"({"id": "  ", "ext": {"b": 1}})";
        QTest::newRow("no identifier anywhere") << R"({"x": 1})" << R"({"x": 1})";
        QTest::newRow("list") << R"([1])" << R"({})";
    }

    void reportExt()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(DiagnosticLinkComplianceCardData::reportExtValue(*parseJson(value)), *parseJson(expected));
    }

    void extReaders_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<qint64>("reportType");
        QTest::addColumn<QString>("taskId");
        // report_type is present though blank, so it is the key used and gives 0; the 5 under
        // reportType is not looked at.
        QTest::newRow("first present key decides") << R"({"report_type": "", "reportType": 5})" << qint64(0) << "";
        QTest::newRow("fraction truncated") << R"({"reportType": 5.9})" << qint64(5) << "";
        QTest::newRow("text with blanks") << R"({"report_type": " 7 "})" << qint64(7) << "";
        // The whole text must be numeric: "7a" gives 0, not 7. The numeric id 3 is accepted as a
        // task id and turned into text.
        QTest::newRow("not a number") << R"({"report_type": "7a", "id": 3})" << qint64(0) << "3";
        // Unlike intFromExt(), the task id reader passes over blank values: task_id is present but
        // blank, so taskId gives "a", ahead of id with "b".
        QTest::newRow("task id order") << R"({"id": "b", "taskId": "a", "task_id": " "})" << qint64(0) << "a";
    }

    void extReaders()
    {
        QFETCH(QString, ext);
        QFETCH(qint64, reportType);
        QFETCH(QString, taskId);
        const Json map = *parseJson(ext);
        QCOMPARE(DiagnosticLinkComplianceCardData::intFromExt(map, {"report_type", "reportType"}), reportType);
        QCOMPARE(DiagnosticLinkComplianceCardData::reportTaskIdFromExt(map), taskId);
    }
};

// Q_OBJECT stands in a .cpp here, so the moc output has to be included below, after the class is
// complete.
TVR_TEST_GUILESS_MAIN(TstDiagnosticLinkComplianceCardData)
#include "tst_diagnostic_link_compliance_card_data.moc"
