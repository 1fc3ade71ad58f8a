/*
 * Checks how the agent category list becomes preset types, with scripted requests in place of a
 * server. request() drives a whole fetch and checks the parameters sent, the table tests hand
 * parsed envelopes straight to presetsFrom(), and fieldReader() covers the conversion of a single
 * row. A successful reply yields a list that starts with the "全部" entry, and a refused one throws
 * a WorkshopPresetException with the text to show.
 */
#include "data/repositories/workshop_preset_exception.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/scripted_requests.h"
#include "data/services/workshop_preset_service.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

// The generation types of an assistant agent: "全部" first, rows kept or
// dropped by their name and agent id, and the shared success rule.
class TstWorkshopPresetRepository : public QObject
{
    Q_OBJECT

private slots:
    void request()
    {
        testing::ScriptedRequests requests;
        WorkshopPresetRepository repository(std::make_shared<WorkshopPresetService>(requests.function()));
        // A QCoro task starts at once and runs up to its request before the call returns, so the
        // path and parameters can be read before a reply exists. Waiting on the task before
        // replyLast() would never end.
        auto task = repository.fetchPresetTypes(QStringLiteral("77"), QStringLiteral("600519"));
        QCOMPARE(requests.last().path, "/home/agent_category_list");
        const Json &params = requests.last().params;
        QCOMPARE(params["agent_id"], "77");
        QCOMPARE(params["stock_code"], "600519");
        QCOMPARE(params["version"], "v4");
        QVERIFY(params.contains("global_agent_id"));
        requests.replyLast(Json{{"state", 1}, {"data", Json::array()}});
        const QList<WorkshopPresetType> presets = QCoro::waitFor(std::move(task));
        QCOMPARE(presets, QList<WorkshopPresetType>{WorkshopPresetType::allTypes()});
    }

    void rows_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("subtitle stands in") << Json::parse(R"({"state":1,"data":[{"name":"","sub_title":"年报","agent_id":7}]})")
                                            << QStringList{"全部", "年报"};
        // Only 0 and a missing id drop a row; the negative id -3 is kept.
        QTest::newRow("agent id 0 or missing dropped")
            << Json::parse(R"({"state":1,"data":[{"name":"a","agent_id":0},{"name":"b"},{"name":"c","agent_id":-3}]})")
            << QStringList{"全部", "c"};
        // The bare 3 in the list is not an object and is passed over without an error.
        QTest::newRow("nameless dropped") << Json::parse(R"({"state":1,"data":[{"name":"","subTitle":"","agent_id":5},3]})")
                                          << QStringList{"全部"};
        // A list nested in an object is not searched, and the reply still counts as a success.
        QTest::newRow("data not a list") << Json::parse(R"({"state":1,"data":{"list":[{"name":"a","agent_id":1}]}})")
                                         << QStringList{"全部"};
        // One success rule for every endpoint: numeric text counts, so does code 200.
        QTest::newRow("code text 1") << Json::parse(R"({"code":"1","data":[{"name":"a","agent_id":"4"}]})")
                                     << QStringList{"全部", "a"};
        // The key agentId is accepted in place of agent_id.
        QTest::newRow("code 200") << Json::parse(R"({"code":200,"data":[{"name":"a","agentId":4}]})")
                                  << QStringList{"全部", "a"};
    }

    void rows()
    {
        QFETCH(Json, reply);
        QFETCH(QStringList, names);
        QStringList read;
        for (const WorkshopPresetType &preset : WorkshopPresetRepository::presetsFrom(HttpResult::fromEnvelope(reply)))
            read << preset.displayName();
        QCOMPARE(read, names);
    }

    void failures_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("message");
        // Only a msg with visible text replaces the default message; one made of spaces counts as
        // missing.
        QTest::newRow("no msg") << Json::parse(R"({"state":0})") << "工坊预设类型加载失败";
        QTest::newRow("blank msg") << Json::parse(R"({"state":0,"msg":"  "})") << "工坊预设类型加载失败";
        QTest::newRow("own msg") << Json::parse(R"({"state":0,"msg":"无权限"})") << "无权限";
        // A boolean true is no success, although the text "1" is accepted as a code.
        QTest::newRow("bool state") << Json::parse(R"({"state":true})") << "工坊预设类型加载失败";
    }

    void failures()
    {
        QFETCH(Json, reply);
        QFETCH(QString, message);
        // Stays empty when nothing is thrown, which then fails the comparison, as each row expects
        // a text.
        QString thrown;
        try {
            WorkshopPresetRepository::presetsFrom(HttpResult::fromEnvelope(reply));
        } catch (const WorkshopPresetException &error) {
            thrown = error.message();
        }
        QCOMPARE(thrown, message);
    }

    void fieldReader_data()
    {
        // The flag is set by 1 as an integer, a decimal or a text; true and 2 leave it off.
        QTest::addColumn<Json>("needFile");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << Json(1) << true;
        QTest::newRow("text 1") << Json("1") << true;
        QTest::newRow("1.0") << Json(1.0) << true;
        QTest::newRow("true") << Json(true) << false;
        QTest::newRow("2") << Json(2) << false;
    }

    void fieldReader()
    {
        QFETCH(Json, needFile);
        // Numbers and texts are converted both ways: id 3 is read as "3", reportType "21" as 21
        // and agent_id "10" as 10. An expected_time of 0, even with spaces around it, gives an
        // empty text. Snake case and camel case keys are both read.
        const WorkshopPresetType preset = WorkshopPresetType::fromMap(
            Json{{"id", 3}, {"name", "问答"}, {"code", "qa"}, {"icon_name", "chat"}, {"reportType", "21"},
                 {"agent_id", "10"}, {"expected_time", " 0 "}, {"need_file", needFile}, {"show_subtype", 1}});
        QTEST(preset.needFile, "expected");
        QCOMPARE(preset.id, "3");
        QCOMPARE(preset.iconName, "chat");
        QCOMPARE(preset.reportType, 21);
        QCOMPARE(preset.agentId, 10);
        QCOMPARE(preset.expectedTimeText, "");
        QVERIFY(preset.showSubtype);
    }
};

TVR_TEST_GUILESS_MAIN(TstWorkshopPresetRepository)
#include "tst_workshop_preset_repository.moc"
