#include "support/web_view_test_main.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/sse_post_client.h"
#include "common/toast_controller.h"
#include "data/services/chat_service.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_route_payloads.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "views/chat/chat_conversation_controller.h"
#include "views_models/chat/chat_material_selection.h"
#include "state/chat/chat_session.h"
#include "views_models/home/home_view_model.h"

#include <QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

const QString kLimitToast = test::toastText(ToastController::Warning, QStringLiteral("最多只能引用 5 个素材"));

FeedItemActionContext askContext(int n)
{
    FeedItem item;
    item.feedItemId = QStringLiteral("fi-%1").arg(n);
    item.title = QStringLiteral("第%1季度经营分析").arg(n);
    FeedItemAction action;
    action.key = QStringLiteral("ask_ai");
    action.label = QStringLiteral("问AI");
    action.ext = Json{{"report_id", toStdString(QStringLiteral("r-%1").arg(n))}};
    return {item, action};
}

QStringList chipIds(const PendingCitationListModel &chips)
{
    QStringList ids;
    for (const PendingCitationItem &chip : chips.items())
        ids << chip.id;
    return ids;
}

} // namespace

// The home screen's staged references on the AI tab's conversation screen,
// over the fake platform: one limit for both, removal on the screen reaching
// the home screen, dropped chat sources leaving no chip behind, and the
// material round trip of a skill that needs files.
class TstHomeChatHooks : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QTemporaryDir m_files;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    // Stands in for the root StackView: a push waits until the test completes it.
    QObject m_navigator;
    test::QuickScreen m_screen;
    HomeViewModel *m_home = nullptr;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *item(const QString &name) const { return findItem(page(), name); }
    ChatSession &chat() { return *m_navigation->services.chatSession(); }
    HomeAiStaging &staging() { return *m_home->ai(); }
    ChatConversationController *controller()
    {
        QQuickItem *view = item(QStringLiteral("ai-tab-conversation-view"));
        return view ? view->property("controller").value<ChatConversationController *>() : nullptr;
    }
    QList<fake::RecordedRequest> answerRequests() const { return m_platform.requestsTo(SsePostClient::kAnswerPath); }

    void tap(const QString &name)
    {
        // The chip strip lays out after the model changed: wait for the row.
        QQuickItem *target = nullptr;
        QTRY_VERIFY2((target = item(name)) && target->isVisible() && target->width() > 0, qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_screen.window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    QString writeFile(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("%PDF-1.4 minutes of the meeting");
        return path;
    }

    void upload()
    {
        const QString path = writeFile(QStringLiteral("纪要.pdf"));
        QVERIFY(!path.isEmpty());
        QCOMPARE(QCoro::waitFor(controller()->uploadFilesAsync({QUrl::fromLocalFile(path)})), 1);
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        QVERIFY(m_files.isValid());
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        // One skill that needs files: preset 3 of agent 12.
        m_platform.setReply("POST", DefaultChatService::kAgentCategoryListPath, {{QStringLiteral("is_skill"), "1"}},
                            fake::Reply::json(R"({"state":1,"msg":"ok","data":[{"id":3,"agent_id":12,"name":"材料审阅",
                                "sub_title":"检查披露要点","expected_time":"约3分钟","need_file":1,"need_question":1,
                                "is_enabled":1}]})"));
    }

    // A fresh chat and home screen for every case: the AI tab of a 390 × 844 window.
    void init()
    {
        ToastController::instance().reset();
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
        m_navigation->navigation.setNavigator(&m_navigator);
        const QUrl home(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/home/HomePage.qml"));
        QVERIFY(m_screen.showPage(QSize(390, 844), home,
                                  {{QStringLiteral("location"), QStringLiteral("/app/ai")},
                                   {QStringLiteral("section"), QStringLiteral("ai")},
                                   {QStringLiteral("homeTab"), 1}}));
        m_home = m_screen.root->findChild<HomeViewModel *>();
        QVERIFY(m_home);
        m_home->navigator()->selectTab(1);
        QTRY_VERIFY(controller());
        QTRY_VERIFY(chat().isInitialized());
        QTRY_COMPARE(chat().chatAgentOptions()->count(), 1);
        m_platform.clearRequests();
        ToastController::instance().reset();
    }

    void cleanup()
    {
        m_screen.close();
        m_home = nullptr;
        m_navigation.reset();
    }

    // Five staged cards and one upload make six chips: sending is refused on
    // the screen and nothing reaches the platform. Removing a card's chip on
    // the screen drops it from the home screen too.
    void sixChipsAreRefusedAndARemovedChipLeavesTheHome()
    {
        for (int i = 1; i <= 5; ++i)
            QVERIFY(staging().openFeedAskAi(askContext(i)));
        upload();
        QTRY_COMPARE(controller()->citationCount(), 6);
        QCOMPARE(controller()->citationItems()->at(5).kind, PendingCitationKind::attachment);

        controller()->textModel()->setUserText(QStringLiteral("对比这些材料"));
        QVERIFY(!QCoro::waitFor(controller()->submitAsync()));
        QCOMPARE(controller()->localErrorMessage(), QStringLiteral("最多只能引用 5 个素材"));
        QTRY_VERIFY(item(QStringLiteral("chat-local-error-banner"))->isVisible());
        QVERIFY(answerRequests().isEmpty());

        const QString first = staging().homeFeedReferences().keys().constFirst();
        tap(QStringLiteral("chat-pending-reference-remove-") + first);
        QTRY_COMPARE(controller()->citationCount(), 5);
        QVERIFY(!staging().homeFeedReferences().contains(first));
        QVERIFY(!chipIds(*staging().pendingCitationItems()).contains(first));
        QVERIFY(!chipIds(*chat().pendingCitationItems()).contains(first));
        QTRY_VERIFY(!item(QStringLiteral("chat-local-error-banner"))->isVisible());

        // What is shown is what goes: four cards and the upload.
        QVERIFY(QCoro::waitFor(controller()->submitAsync()));
        QTRY_COMPARE(answerRequests().size(), 1);
        const std::optional<Json> body = parseJson(QString::fromUtf8(answerRequests().first().body));
        QVERIFY(body && body->contains("agent_source"));
        QCOMPARE(int(body->at("agent_source").size()), 5);
        // The question took the staged material with it; the home screen's copies go.
        QTRY_VERIFY(staging().homeFeedReferences().isEmpty());
        QCOMPARE(controller()->citationCount(), 0);
    }

    // Four staged cards and a waiting upload: a fifth card is refused with the
    // toast, and nothing changes.
    void aFifthReferenceBesideAnUploadIsRefused()
    {
        for (int i = 1; i <= 4; ++i)
            QVERIFY(staging().openFeedAskAi(askContext(i)));
        upload();
        QTRY_COMPARE(controller()->citationCount(), 5);
        ToastController::instance().reset();

        QVERIFY(!staging().openFeedAskAi(askContext(5)));
        QCOMPARE(test::shownToasts(), QStringList{kLimitToast});
        QCOMPARE(staging().homeFeedReferences().size(), 4);
        QCOMPARE(chat().contextReferenceItems().size(), 4);
        QCOMPARE(controller()->citationCount(), 5);
    }

    // A skill that needs files: sending asks for material and opens the
    // skill's material page by its agent id; leaving it changes nothing; the
    // chosen materials come back as chips and go with the next question.
    void aSkillThatNeedsFilesGetsItsMaterials()
    {
        QVERIFY(chat().setChatMode(ChatMode::agent));
        chat().selectChatAgent(QStringLiteral("12")); // a skill's key is its agent id
        QTRY_COMPARE(controller()->textModel()->leadingAgentLabel(), QStringLiteral("材料审阅"));
        controller()->textModel()->setUserText(QStringLiteral("审阅披露表述"));
        QSignalSpy pushes(&m_navigation->navigation, &NativeAppNavigation::pushRequested);

        for (const bool confirm : {false, true}) {
            ToastController::instance().reset();
            pushes.clear();
            controller()->submit();
            QTRY_COMPARE(pushes.size(), 1);
            QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Warning,
                                                                      QStringLiteral("请先选择公告或上传素材"))});
            QCOMPARE(pushes.first().at(3).toString(), QStringLiteral("/workbench/materials/12"));
            QVERIFY(pushes.first().at(1).toUrl().toString().endsWith(
                QStringLiteral("workbench/WorkbenchMaterialSelectionPage.qml")));
            const QVariantMap properties = pushes.first().at(2).toMap();
            const auto payload = properties.value(QStringLiteral("routePayload"))
                                     .value<WorkbenchMaterialSelectionRoutePayload>();
            QCOMPARE(payload.preset.agentId, 12);
            QCOMPARE(payload.preset.id, QStringLiteral("3"));
            QVERIFY(payload.returnSelection);
            QVERIFY(answerRequests().isEmpty());

            const int requestId = pushes.first().at(0).toInt();
            if (!confirm) {
                // Left without confirming.
                m_navigation->navigation.completePush(requestId, QVariant());
                QTest::qWait(20);
                QVERIFY(!chat().chatAgentMaterialSelected());
                QCOMPARE(controller()->citationCount(), 0);
                continue;
            }
            const QVariantList chosen{
                QVariantMap{{QStringLiteral("id"), QStringLiteral("9001")},
                            {QStringLiteral("type"), 2},
                            {QStringLiteral("title"), QStringLiteral("2025年年度报告")},
                            {QStringLiteral("origin"), QStringLiteral("announcement")}},
                QVariantMap{{QStringLiteral("id"), QStringLiteral("kb-7")},
                            {QStringLiteral("type"), 5},
                            {QStringLiteral("title"), QString()},
                            {QStringLiteral("origin"), QStringLiteral("upload")}}};
            m_navigation->navigation.completePush(requestId, chosen);
        }
        QTRY_COMPARE(controller()->citationCount(), 2);
        QVERIFY(chat().chatAgentMaterialSelected());
        QTRY_VERIFY(item(QStringLiteral("chat-pending-reference-item-9001")));
        const PendingCitationListModel &chips = *controller()->citationItems();
        QCOMPARE(chips.at(0).title, QStringLiteral("2025年年度报告"));
        QCOMPARE(chips.at(1).title, QStringLiteral("材料审阅")); // no title: the skill's label

        pushes.clear();
        QVERIFY(QCoro::waitFor(controller()->submitAsync()));
        QCOMPARE(pushes.size(), 0);
        QTRY_COMPARE(answerRequests().size(), 1);
        const std::optional<Json> body = parseJson(QString::fromUtf8(answerRequests().first().body));
        QVERIFY(body);
        QCOMPARE(body->at("agent_source"), Json::parse(R"([{"id":"9001","type":2,"title":"2025年年度报告"},
                                                              {"id":"kb-7","type":5,"title":""}])"));
    }

    // The desktop AI pane is wired like the AI tab: its chips are the home
    // screen's, a removed chip and the cleared skill chip reach the home screen.
    void desktopPaneRemovesAndClears()
    {
        m_screen.window->resize(1440, 900);
        page()->setSize(m_screen.window->size());
        QQuickItem *pane = nullptr;
        QTRY_VERIFY((pane = item(QStringLiteral("desktop-ai-pane"))) && findItem(pane, QStringLiteral("ai-conversation-view")));
        auto *paneController = findItem(pane, QStringLiteral("ai-conversation-view"))
                                   ->property("controller")
                                   .value<ChatConversationController *>();
        QVERIFY(paneController);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(staging().openFeedAskAi(askContext(i)));
        QTRY_COMPARE(paneController->citationCount(), 3);

        const QString first = paneController->citationItems()->at(0).id;
        paneController->removeCitationChip(0);
        QCOMPARE(staging().homeFeedReferences().keys(), QStringList(chipIds(*controller()->citationItems())));
        QVERIFY(!staging().homeFeedReferences().contains(first));
        QCOMPARE(staging().homeFeedReferences().size(), 2);

        paneController->clearAgentAndReferences();
        QVERIFY(staging().homeFeedReferences().isEmpty());
        QVERIFY(chat().contextReferenceItems().isEmpty());
        QTRY_COMPARE(paneController->citationCount(), 0);
    }

    // When the chat drops what the home screen staged, the home screen drops
    // its copies, so no chip is shown that would not be sent.
    void droppedChatSourcesEmptyTheHomeMaps_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("mode switch") << 0;
        QTest::newRow("new conversation in the chat") << 1;
        QTest::newRow("materials replace the context") << 2;
    }
    void droppedChatSourcesEmptyTheHomeMaps()
    {
        QFETCH(int, how);
        QVERIFY(staging().openFeedAskAi(askContext(1)));
        QVERIFY(staging().openFeedAskAi(askContext(2)));
        QTRY_COMPARE(controller()->citationCount(), 2);
        QSignalSpy dropped(&chat(), &ChatSession::stagedSourcesDropped);

        QStringList remaining;
        if (how == 0) {
            QVERIFY(chat().setChatMode(ChatMode::agent));
        } else if (how == 1) {
            QVERIFY(chat().startNewConversation(false));
        } else {
            WorkbenchMaterialItem material;
            material.id = QStringLiteral("9002");
            material.type = 2;
            material.title = QStringLiteral("临时公告");
            ChatMaterialSelection::applyChatAgentMaterials(chat(), chat().chatAgentOptions()->at(0), {material});
            remaining << material.id;
        }
        QCOMPARE(dropped.size(), 1);
        QVERIFY(staging().homeFeedReferences().isEmpty());
        QCOMPARE(staging().pendingCitationItems()->count(), 0);
        QTRY_COMPARE(chipIds(*controller()->citationItems()), remaining);
    }
};

// The demo feed's diagnosis cards show their covers in the web view.
TVR_WEB_VIEW_TEST_MAIN(TstHomeChatHooks)
#include "tst_home_chat_hooks.moc"
