/*
 * Follows the choice of materials for a chat skill from start to end. A skill becomes a workshop
 * preset, the preset travels in the route payload to the material page, the popped result is read
 * back into material items, and those items are staged as context sources on a chat session.
 * Navigation is replaced by a recorder that answers at once, so no page is shown. The script
 * engine test feeds the reader a real JavaScript array, the form a QML page returns.
 */
#include "navigation/app_navigation.h"
#include "navigation/app_route_payloads.h"
#include "support/test_main.h"
#include "views_models/chat/chat_material_selection.h"
#include "views_models/chat/chat_view_model_fixture.h"

#include <QJSEngine>
#include <QtTest>

using namespace tvr;
using namespace tvr::testing;

namespace {

// The blank name makes the preset fall back to the agent title, which is trimmed on the way. The
// id 3 and the agent id 12 differ on purpose of the checks below: the preset id comes from the
// first, the route from the second.
ChatAgentOption needFileSkill()
{
    ChatAgentOption option;
    option.id = 3;
    option.agentId = 12;
    option.name = QStringLiteral("  ");
    option.agentTitle = QStringLiteral(" 披露材料审阅 ");
    option.subTitle = QStringLiteral("检查披露要点");
    option.iconName = QStringLiteral("fact_check");
    option.reportType = 2;
    option.expectedTime = QStringLiteral("约3分钟");
    option.needFile = true;
    option.showSubtype = true;
    return option;
}

// Uploads get type 5 and other origins type 2, the numbers that later show up in the request JSON.
WorkbenchMaterialItem material(const QString &id, const QString &title, WorkbenchMaterialOrigin origin)
{
    WorkbenchMaterialItem item;
    item.id = id;
    item.type = origin == WorkbenchMaterialOrigin::upload ? Json(5) : Json(2);
    item.title = title;
    item.origin = origin;
    return item;
}

// Records one push and completes it with a prepared result.
class AnsweringNavigation final : public AppNavigation
{
public:
    QVariant result;
    QString location;
    QVariant extra;
    void go(const QString &, const QVariant &) override {}
    // Takes its arguments by value, as a coroutine should: they are copied into its frame and stay
    // valid even if the caller's strings are gone.
    QCoro::Task<QVariant> push(QString pushed, QVariant pushedExtra) override
    {
        location = pushed;
        extra = pushedExtra;
        co_return result;
    }
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
    void popToFirst() override {}
};

} // namespace

class TstChatMaterialSelection : public QObject
{
    Q_OBJECT

private slots:
    void presetFromSkill_data()
    {
        QTest::addColumn<QString>("expectedTime");
        QTest::addColumn<int>("minutes");
        // The text holds a 3 but is not a number as a whole, so the minutes are 0 and the wording
        // survives only in expectedTimeText.
        QTest::newRow("text") << QStringLiteral("约3分钟") << 0;
        // Blanks around a number are ignored for the minutes, giving 15, while expectedTimeText
        // keeps " 15 " unchanged.
        QTest::newRow("number") << QStringLiteral(" 15 ") << 15;
        QTest::newRow("empty") << QString() << 0;
    }
    void presetFromSkill()
    {
        QFETCH(QString, expectedTime);
        QFETCH(int, minutes);
        ChatAgentOption option = needFileSkill();
        option.expectedTime = expectedTime;
        const WorkshopPresetType preset = ChatMaterialSelection::workshopPresetFromChatAgent(option);
        QCOMPARE(preset.id, QStringLiteral("3"));
        QCOMPARE(preset.code, QStringLiteral("3"));
        QCOMPARE(preset.agentId, 12);
        QCOMPARE(preset.name, QStringLiteral("披露材料审阅"));
        QCOMPARE(preset.subTitle, QStringLiteral("检查披露要点"));
        QCOMPARE(preset.iconName, QStringLiteral("fact_check"));
        QCOMPARE(preset.reportType, 2);
        QCOMPARE(preset.expectedTime, minutes);
        QCOMPARE(preset.expectedTimeText, expectedTime);
        QVERIFY(preset.needFile);
        QVERIFY(preset.showSubtype);
    }

    // The page is opened by the agent id with the preset and the return flag;
    // what it pops decides the result.
    void showMaterialSelection_data()
    {
        QTest::addColumn<QVariant>("popped");
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<QStringList>("ids");
        // An invalid variant means the user left, which gives no result. The empty list in the
        // next row is a confirmed choice of nothing and gives a result with no items; callers must
        // keep the two apart.
        QTest::newRow("left without confirming") << QVariant() << false << QStringList();
        QTest::newRow("confirmed nothing") << QVariant(QVariantList()) << true << QStringList();
        // Three maps go in and two items come out: the one without an id is skipped without
        // spoiling the rest, while the last is kept although it has no type or title.
        QTest::newRow("maps, one without id")
            << QVariant(QVariantList{QVariantMap{{"id", "9001"}, {"type", 2}, {"title", "年报"}},
                                     QVariantMap{{"title", "无标识"}},
                                     QVariantMap{{"id", "kb-1"}, {"origin", "upload"}}})
            << true << QStringList{"9001", "kb-1"};
        // A bare string is no result, even when it looks like a valid id.
        QTest::newRow("not a list") << QVariant(QStringLiteral("9001")) << false << QStringList();
    }
    void showMaterialSelection()
    {
        QFETCH(QVariant, popped);
        QFETCH(bool, hasResult);
        QFETCH(QStringList, ids);
        AnsweringNavigation navigation;
        navigation.result = popped;
        const auto result =
            QCoro::waitFor(ChatMaterialSelection::showMaterialSelectionForAgent(&navigation, needFileSkill()));
        // The route carries the agent id 12, not the option id 3.
        QCOMPARE(navigation.location, QStringLiteral("/workbench/materials/12"));
        QVERIFY(navigation.extra.canConvert<WorkbenchMaterialSelectionRoutePayload>());
        const auto payload = navigation.extra.value<WorkbenchMaterialSelectionRoutePayload>();
        QVERIFY(payload.returnSelection);
        QCOMPARE(payload.preset, ChatMaterialSelection::workshopPresetFromChatAgent(needFileSkill()));
        // Checked apart from the ids, because value_or turns a missing result into an empty list
        // and would hide the difference from a confirmed empty choice.
        QCOMPARE(result.has_value(), hasResult);
        QStringList got;
        for (const WorkbenchMaterialItem &item : result.value_or(QList<WorkbenchMaterialItem>()))
            got << item.id;
        QCOMPARE(got, ids);
    }

    void withoutNavigationNothingOpens()
    {
        // With no navigation the task still finishes, and its optional is empty.
        QVERIFY(!QCoro::waitFor(ChatMaterialSelection::showMaterialSelectionForAgent(nullptr, needFileSkill())));
    }

    // A QML page pops a JavaScript array; its numbers arrive as doubles and
    // are sent as integers.
    void resultFromJavaScript()
    {
        QJSEngine engine;
        const QJSValue popped = engine.evaluate(
            QStringLiteral("[{id: '9001', type: 2, title: '年报', origin: 'announcement', typeLabel: '公告'},"
                           " {id: 'kb-1', type: 5, title: '纪要', origin: 'upload'}]"));
        // The QJSValue is wrapped in a variant as it is, so the reader itself has to unpack the
        // script array.
        const auto items = workbenchMaterialsFromPageResult(QVariant::fromValue(popped));
        QVERIFY(items);
        QCOMPARE(items->size(), 2);
        QCOMPARE(items->at(0).type, Json(2));
        // The comparison above would also accept 2.0, since JSON numbers compare by value; only
        // this check proves the double became an integer.
        QVERIFY(items->at(0).type.is_number_integer());
        QCOMPARE(items->at(0).key(), QStringLiteral("2::9001"));
        QCOMPARE(items->at(1).origin, WorkbenchMaterialOrigin::upload);
        // The source made from a material holds just id and type; the title is left out.
        QCOMPARE(items->at(1).toAgentSource(), Json::parse(R"({"id":"kb-1","type":5})"));
    }

    // Materials replace the context sources, with chips titled by the material
    // or, without a title, by the skill; uploads and announcements are labelled apart.
    void applyMaterials()
    {
        ChatFixture f;
        ChatReferenceItem feed{QStringLiteral("feed-1"), QStringLiteral("经营分析"), ChatReferenceSourceKind::homeFeed,
                               QStringLiteral("首页"), QStringLiteral("经营分析")};
        f.chat().setContextAgentSources({}, {feed});
        // The spy starts after the feed card is staged, so it counts just the drop caused by
        // applying materials.
        QSignalSpy dropped(&f.chat(), &ChatSession::stagedSourcesDropped);

        ChatMaterialSelection::applyChatAgentMaterials(
            f.chat(), needFileSkill(),
            {material(QStringLiteral("9001"), QStringLiteral("年报"), WorkbenchMaterialOrigin::announcement),
             material(QStringLiteral("kb-1"), QString(), WorkbenchMaterialOrigin::upload)});
        QCOMPARE(dropped.size(), 1); // the feed card went
        QVERIFY(f.chat().chatAgentMaterialSelected());
        const QList<ChatAgentSource> &sources = f.chat().contextAgentSources();
        QCOMPARE(sources.size(), 2);
        QCOMPARE(sources.at(0).sourceLabel, QStringLiteral("公告"));
        QCOMPARE(sources.at(1).sourceLabel, QStringLiteral("上传素材"));
        QVERIFY(sources.at(0).isMaterial && sources.at(1).isMaterial);
        QVERIFY(!sources.at(0).payload);
        // With no payload the request is built from the source's own fields. The material's
        // missing title is sent as an empty string, not left out and not replaced by the skill's
        // name.
        QCOMPARE(agentSourceRequestJson(sources.at(1)), Json::parse(R"({"id":"kb-1","type":5,"title":""})"));
        const QList<ChatReferenceItem> &items = f.chat().contextReferenceItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).label, QStringLiteral("年报"));
        // The second material has no title and the skill's name is blank, so the chip shows the
        // trimmed agent title. Only the label falls back; the item's title stays empty.
        QCOMPARE(items.at(1).label, QStringLiteral("披露材料审阅"));
        QCOMPARE(items.at(1).title, QString());
        QCOMPARE(items.at(1).sourceKind, ChatReferenceSourceKind::workbench);
        QCOMPARE(items.at(1).sourceLabel, QStringLiteral("上传素材"));

        // An empty choice stages nothing and leaves the material flag alone.
        ChatFixture other;
        // Uses a fresh fixture because the first one already has the material flag set, which
        // would hide whether an empty choice sets it.
        ChatMaterialSelection::applyChatAgentMaterials(other.chat(), needFileSkill(), {});
        QVERIFY(!other.chat().chatAgentMaterialSelected());
        QVERIFY(other.chat().contextAgentSources().isEmpty());
    }
};

TVR_TEST_GUILESS_MAIN(TstChatMaterialSelection)
#include "tst_chat_material_selection.moc"
