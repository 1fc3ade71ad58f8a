/*
 * Drives the material selection page through its real route and view model while scripted
 * repositories stand in for the platform. init() rebuilds the repositories and the navigation
 * harness for each test, show() builds the page from a route payload, and open() goes on to answer
 * the first two requests. The order of requests matters: the categories are asked first and the
 * announcements second, so a test that starts with open() counts its own requests from 2. Results
 * are read from the items in the scene, the toasts shown, the recorded task requests and the
 * popRequested signal. cleanup() closes the screen before it drops what the page was built on.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "data/repositories/knowledge_source_repository.h"
#include "design/tvr_screen_util.h"
#include "data/repositories/workbench_output_exception.h"
#include "navigation/app_route_payloads.h"
#include "support/count_only_workbench_repository.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/scripted_chat_repository.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/workbench/workbench_material_selection_view_model.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QStyleHints>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// The categories the server answers with. An announcement type is sent as parent and child joined
// by a comma, so choosing "公告" (2) with its first child (21) gives the "2,21" that several tests
// expect. A changed value or child order here changes those expectations and the tab key ending in
// 6.
const Json kMaterialCategories = Json::parse(R"([
    {"name":"超级图表","value":0},
    {"name":"公告","value":2,"children":[{"name":"定期报告","value":21},{"name":"临时公告","value":22}]},
    {"name":"互动易","value":6}])");

// Stands in for the server that creates report tasks: it keeps what was asked and either succeeds
// with a fixed task or fails with the text a test has set.
class TaskRepository final : public testing::CountOnlyWorkbenchRepository
{
public:
    // No outputs are being generated, so this count gives no reason to hold back a submission.
    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest request) override
    {
        // Recorded before the failure check, so a refused submission counts too: one refusal and
        // one success leave two requests.
        requests << request;
        if (!failure.isEmpty())
            throw WorkbenchOutputException(failure);
        co_return ReportTaskCreationResult{QStringLiteral("task-9"), QStringLiteral("报告生成任务已提交")};
    }

    QList<ReportTaskRequest> requests;
    // Empty means success. Any other text is thrown and is expected word for word in the error
    // toast; it stays in force until a test clears it.
    QString failure;
};

} // namespace

// The material page as the route builds it, over scripted repositories.
class TstWorkbenchMaterialSelectionPage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Held by pointer so that init() can start each test with an empty request log; request counts
    // and indices would otherwise run on from the test before.
    std::unique_ptr<testing::KnowledgeRequests> m_requestsHolder;
    testing::KnowledgeRequests &requests() { return *m_requestsHolder; }
    std::shared_ptr<testing::ScriptedChatRepository> m_chat;
    // Kept here as well as in the services, so a test can set the failure and read the requests
    // after the page has used it.
    std::shared_ptr<TaskRepository> m_outputs;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;
    // A bare object is enough: it is attached to the navigation and its behaviour is never used.
    // It is a member, so it outlives each harness it is attached to.
    QObject m_navigator;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key) const { return m_screen.find(key); }
    // Looks the view model up in the object tree on each call instead of keeping a pointer, so it
    // follows the page now shown. It needs an open screen, and gives null when the tree holds no
    // such view model.
    WorkbenchMaterialSelectionViewModel *vm() const
    {
        return m_screen.root->findChild<WorkbenchMaterialSelectionViewModel *>();
    }

    // Waits for the item to show before clicking. A failed check returns from this helper alone:
    // the test is marked failed, but the caller runs on.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTRY_VERIFY(item->isVisible());
        // Apart in time, so two clicks never make a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
        m_screen.click(item);
    }

    // Opens the page of agent `agentId` at a width, nothing answered yet.
    void show(int agentId, bool returnSelection, int width = 390)
    {
        WorkbenchMaterialSelectionRoutePayload payload;
        payload.preset.id = QString::number(agentId);
        payload.preset.name = QStringLiteral("材料审阅");
        payload.preset.agentId = agentId;
        payload.preset.reportType = 4;
        payload.preset.needFile = true;
        payload.returnSelection = returnSelection;
        // The path and the payload name the same agent. The factory returns the component with its
        // properties, so the route's own wiring is under test as well.
        const AppPage built = m_navigation->factory.build(QStringLiteral("/workbench/materials/%1").arg(agentId),
                                                          QVariant::fromValue(payload));
        QVariantMap properties = built.properties;
        // Shortens the search debounce to 40 ms. searchDebounce() waits 120 ms, three times as
        // long, to prove that nothing was sent, so the two numbers have to change together.
        properties.insert(QStringLiteral("searchDelay"), 40);
        QVERIFY(m_screen.showPage(QSize(width, 844), built.component, properties));
        QVERIFY(vm());
    }

    // Opens the page of agent `agentId` at a width; the categories and the first
    // page of announcements answered.
    void open(int agentId, bool returnSelection, int width = 390)
    {
        show(agentId, returnSelection, width);
        // A failed QVERIFY in show() leaves only show(). Without this check the waits below would
        // run against a page that was not made.
        if (QTest::currentTestFailed())
            return;
        // The announcements are asked for once the categories are answered, so each reply must
        // wait for its own request: replyLast() answers the latest one.
        QTRY_COMPARE(requests().count(), 1);
        requests().replyLast(testing::categoriesReply(kMaterialCategories));
        QTRY_COMPARE(requests().count(), 2);
        // The prefix becomes part of the ids: "a" gives a1, a2 and so on. Tests use another letter
        // for a later reply to tell its rows from these.
        requests().replyLast(testing::sourcePage(QStringLiteral("a"), 1, 3, 3));
        QTRY_VERIFY(find(QStringLiteral("workbench-announcement-a1")));
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        // The signed-in user's stock code, 600519, is the one createTaskSubmitsAndPops() expects
        // to find in the task request.
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}});
        // Nothing here talks to the platform; a stray request fails at once on loopback.
        QVERIFY(HttpUtils::setApiHost(QStringLiteral("http://127.0.0.1:9")));
    }

    void init()
    {
        // The toast controller is one instance for the whole process, so toasts left by an earlier
        // test would be counted in this one.
        ToastController::instance().reset();
        m_requestsHolder = std::make_unique<testing::KnowledgeRequests>();
        m_chat = std::make_shared<testing::ScriptedChatRepository>();
        m_outputs = std::make_shared<TaskRepository>();
        AppServices::Repositories repositories;
        repositories.chat = m_chat;
        repositories.workbenchOutputs = m_outputs;
        m_navigation = std::make_unique<test::NavigationHarness>(true, repositories);
        // The lambda asks for requests() when the factory is called, not when it is set, so a
        // repository is wired to the log that exists at that moment.
        m_navigation->services.setKnowledgeSourceRepositoryFactory([this] {
            return std::make_shared<KnowledgeSourceRepository>(
                std::make_shared<KnowledgeSourceService>(requests().function()));
        });
        m_navigation->registerForQml();
        // Pops reach the test only while a navigator is attached.
        m_navigation->navigation.setNavigator(&m_navigator);
    }

    // The screen goes first because its page still uses the navigation and its services; the
    // request log goes last because the repositories made by the factory call into it.
    void cleanup()
    {
        m_screen.close();
        m_navigation.reset();
        m_requestsHolder.reset();
    }

    // Agent 10 checks announcements only in return-selection mode: the
    // segment says so and no category tabs show; otherwise "检索" and tabs.
    void announcementValidationAgent_data()
    {
        // Both rows use agent 10, so the two outcomes can come from nothing but the mode in which
        // the page is opened.
        QTest::addColumn<bool>("returnSelection");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("tabs");
        QTest::newRow("return selection") << true << QStringLiteral("公告检索") << false;
        QTest::newRow("create task") << false << QStringLiteral("检索") << true;
    }

    void announcementValidationAgent()
    {
        QFETCH(bool, returnSelection);
        QFETCH(QString, label);
        QFETCH(bool, tabs);
        open(10, returnSelection);
        QQuickItem *segment = find(QStringLiteral("workbench-mode-announcement"));
        QVERIFY(segment);
        // The expected flag is the opposite of "tabs": the validation agent is the case without
        // category tabs.
        QCOMPARE(vm()->isAnnouncementValidationAgent(), !tabs);
        QQuickItem *strip = find(QStringLiteral("workbench-material-category-tabs-widget"));
        QVERIFY(strip);
        // The strip exists in both modes, so its visibility is compared, not its presence.
        QCOMPARE(strip->isVisible(), tabs);
        if (tabs)
            QVERIFY(find(QStringLiteral("workbench-material-category-tab-6")));
        QCOMPARE(find(QStringLiteral("workbench-material-title"))->property("text").toString(),
                 QStringLiteral("材料审阅"));
        // The label is a nested item without a key, so all descendants are searched by their text.
        // Items without a text property yield an empty string, which matches neither label.
        const QList<QQuickItem *> texts = segment->findChildren<QQuickItem *>();
        const bool labelled = std::any_of(texts.begin(), texts.end(), [&](QQuickItem *item) {
            return item->property("text").toString() == label;
        });
        QVERIFY(labelled);
    }

    // Nothing chosen: submit and clear are disabled; a tapped announcement
    // enables both and counts in the bar; return-selection pops the list.
    void returnSelectionPopsMaterials()
    {
        open(12, true);
        QQuickItem *submit = find(QStringLiteral("workbench-material-submit-button"));
        QVERIFY(!submit->isEnabled());
        QVERIFY(!find(QStringLiteral("workbench-material-clear"))->isEnabled());

        click(find(QStringLiteral("workbench-announcement-a2")));
        QTRY_VERIFY(submit->isEnabled());
        QVERIFY(find(QStringLiteral("workbench-material-clear"))->isEnabled());
        QCOMPARE(find(QStringLiteral("workbench-material-submit-text"))->property("text").toString(),
                 QStringLiteral("确认素材（1份）"));
        QTRY_VERIFY(find(QStringLiteral("selected-material-tile-padding-a2")));

        // A spy records only what is emitted after it is made, so it has to stand before the
        // click.
        QSignalSpy popped(&m_navigation->navigation, &NativeAppNavigation::popRequested);
        click(submit);
        QTRY_COMPARE(popped.size(), 1);
        // Return-selection mode hands the list back to the caller and must not create a task on
        // the way.
        QVERIFY(m_outputs->requests.isEmpty());
        // Decoded with the same helper a caller would use on the page's result, so the encoding of
        // the popped value is checked too.
        const auto items = workbenchMaterialsFromPageResult(popped.first().first());
        QVERIFY(items.has_value());
        QCOMPARE(items->size(), 1);
        QCOMPARE(items->first().id, QStringLiteral("a2"));
        // Parent category 2 and its first child 21, the type under which the announcements were
        // listed.
        QCOMPARE(items->first().type, Json("2,21"));
        QCOMPARE(items->first().typeLabel, QStringLiteral("公告"));
        QCOMPARE(items->first().origin, WorkbenchMaterialOrigin::announcement);
    }

    // Create-task mode submits, toasts the server's message and pops the task;
    // a failure toasts and keeps the page and its materials.
    void createTaskSubmitsAndPops()
    {
        open(12, false);
        click(find(QStringLiteral("workbench-announcement-a1")));
        QQuickItem *submit = find(QStringLiteral("workbench-material-submit-button"));
        QTRY_VERIFY(submit->isEnabled());
        QCOMPARE(find(QStringLiteral("workbench-material-submit-text"))->property("text").toString(),
                 QStringLiteral("素材已确认，点击生成报告（1份素材）"));

        QSignalSpy popped(&m_navigation->navigation, &NativeAppNavigation::popRequested);
        // Set before the first click, so the same page goes through a refusal first and a success
        // after it.
        m_outputs->failure = QStringLiteral("生成任务已达上限");
        click(submit);
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Error, QStringLiteral("生成任务已达上限"))});
        // The refusal must leave the page open with its one material, so that the user can submit
        // again without choosing anew.
        QCOMPARE(popped.size(), 0);
        QCOMPARE(vm()->selectedCount(), 1);

        // Drops the error toast. The later check compares the whole list and expects the success
        // toast alone.
        ToastController::instance().reset();
        m_outputs->failure.clear();
        // The button has to be enabled again after the refusal; a click on a disabled one would
        // submit nothing.
        QTRY_VERIFY(submit->isEnabled());
        click(submit);
        QTRY_COMPARE(popped.size(), 1);
        QCOMPARE(test::shownToasts(),
                 QStringList{test::toastText(ToastController::Success, QStringLiteral("报告生成任务已提交"))});
        QCOMPARE(popped.first().first().toMap().value(QStringLiteral("taskId")).toString(), QStringLiteral("task-9"));
        // The refused attempt and the accepted one.
        QCOMPARE(m_outputs->requests.size(), 2);
        QCOMPARE(m_outputs->requests.last().stockCode, QStringLiteral("600519"));
        // Of each material only its id and type are sent; a title or label in this array would
        // break the comparison.
        QCOMPARE(m_outputs->requests.last().agentSource, Json::parse(R"([{"id":"a1","type":"2,21"}])"));
    }

    // While the categories load the list shows its loading state, not "暂无公告";
    // refused categories leave the row saying why with "重试", which brings the
    // tabs, and the announcements of the default category still list.
    void categoriesLoadingAndRefused()
    {
        // show() and not open(), because open() would answer the categories before their loading
        // state could be seen.
        show(12, true);
        QTRY_COMPARE(requests().count(), 1);
        QCOMPARE(requests().at(0).path, KnowledgeSourceService::kSourceTypesPath);
        QTRY_VERIFY(find(QStringLiteral("workbench-announcement-loading"))->isVisible());
        QVERIFY(!find(QStringLiteral("workbench-announcement-empty"))->isVisible());
        QVERIFY(find(QStringLiteral("workbench-material-category-loading"))->isVisible());

        // State 0 is a refusal, and its message is the text the error row must show.
        requests().replyLast(Json{{"state", 0}, {"msg", "知识库暂不可用"}});
        // The second request goes out although the categories were refused: the announcements do
        // not depend on that reply having succeeded.
        QTRY_COMPARE(requests().count(), 2);
        QQuickItem *error = nullptr;
        // The lookup is repeated inside the wait because the row may not exist yet; the pointer
        // kept from the last try is used further down.
        QTRY_VERIFY((error = find(QStringLiteral("workbench-material-source-types-error"))) && error->isVisible());
        // The announcements are still unanswered here. Showing "empty" at this point would claim a
        // result that has not arrived.
        QVERIFY(find(QStringLiteral("workbench-announcement-loading"))->isVisible());
        QVERIFY(!find(QStringLiteral("workbench-announcement-empty"))->isVisible());
        requests().replyLast(testing::sourcePage(QStringLiteral("a"), 1, 2, 2));
        QTRY_VERIFY(find(QStringLiteral("workbench-announcement-a1")));
        // Announcements that did load must not hide the row, since it holds the way to fetch the
        // missing tabs.
        QVERIFY(error->isVisible());
        const QList<QQuickItem *> texts = error->findChildren<QQuickItem *>();
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QQuickItem *item) {
            return item->property("text").toString() == QStringLiteral("知识库暂不可用");
        }));

        click(find(QStringLiteral("workbench-material-source-types-retry")));
        QTRY_COMPARE(requests().count(), 3);
        QCOMPARE(requests().at(2).path, KnowledgeSourceService::kSourceTypesPath);
        QVERIFY(find(QStringLiteral("workbench-material-category-loading"))->isVisible());
        requests().replyLast(testing::categoriesReply(kMaterialCategories));
        QTRY_VERIFY(find(QStringLiteral("workbench-material-category-tabs-widget"))->isVisible());
        QVERIFY(!error->isVisible());
        // The category now lists its first child.
        QTRY_COMPARE(requests().count(), 4);
        QCOMPARE(requests().at(3).path, KnowledgeSourceService::kSourcesPath);
        // With the tree at hand the type is parent plus first child, "2,21". Index 3 is the fourth
        // request: categories, announcements, categories again, announcements again.
        QCOMPARE(requests().param(3, "type"), QStringLiteral("2,21"));
        // Prefix "c" proves that the rows come from this reply and are not the "a" rows listed
        // earlier.
        requests().replyLast(testing::sourcePage(QStringLiteral("c"), 1, 2, 2));
        QTRY_VERIFY(find(QStringLiteral("workbench-announcement-c1")));
    }

    // A failed announcement list says why with "重试", which loads it again.
    void announcementFailureOffersARetry()
    {
        show(12, true);
        QTRY_COMPARE(requests().count(), 1);
        requests().replyLast(testing::categoriesReply(kMaterialCategories));
        QTRY_COMPARE(requests().count(), 2);
        // The categories succeeded and the list alone is refused, so the message belongs in the
        // list and not in the category row.
        requests().replyLast(Json{{"state", 0}, {"msg", "公告服务维护中"}});
        QQuickItem *error = nullptr;
        QTRY_VERIFY((error = find(QStringLiteral("workbench-announcement-error"))) && error->isVisible());
        QCOMPARE(find(QStringLiteral("feed-list-state-message"))->property("text").toString(),
                 QStringLiteral("公告服务维护中"));
        QVERIFY(!find(QStringLiteral("workbench-announcement-empty"))->isVisible());
        QVERIFY(!find(QStringLiteral("workbench-announcement-loading"))->isVisible());

        // Searched inside the error item, so the button clicked is the one that belongs to this
        // failure.
        click(test::findItem(error, QStringLiteral("feed-list-retry")));
        QTRY_COMPARE(requests().count(), 3);
        // Checked before the reply is given: a retry swaps the error for the loading state at
        // once.
        QVERIFY(!error->isVisible());
        QVERIFY(find(QStringLiteral("workbench-announcement-loading"))->isVisible());
        requests().replyLast(testing::sourcePage(QStringLiteral("b"), 1, 2, 2));
        QTRY_VERIFY(find(QStringLiteral("workbench-announcement-b1")));
        QVERIFY(!error->isVisible());
    }

    // The list box is 300 high below 600 wide and 390 from 600 (before the
    // spacing scale); the narrow layout slides its mode switch.
    void listBoxHeight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<QString>("modeSwitch");
        // 599 and 600 lie on either side of the breakpoint, so moving it by one unit fails a row.
        // Heights are before scaling.
        QTest::newRow("599") << 599 << 300.0 << QStringLiteral("workbench-material-sliding-segmented-control");
        QTest::newRow("600") << 600 << 390.0 << QStringLiteral("workbench-material-segmented-control");
    }

    void listBoxHeight()
    {
        QFETCH(int, width);
        QFETCH(qreal, height);
        QFETCH(QString, modeSwitch);
        open(12, true, width);
        // The spacing scale depends on the screen, so the expected height is worked out from it:
        // 390 at a scale of 1, 429 at 1.1.
        const qreal scale = TvrScreenUtil::instance().spacingScale();
        QCOMPARE(find(QStringLiteral("workbench-announcement-box"))->height(), height * scale);
        QVERIFY(find(modeSwitch));
    }

    // Typing waits for the debounce; the search key sends at once; an open
    // composition sends nothing until it is committed.
    void searchDebounce()
    {
        open(12, true);
        QQuickItem *field = find(QStringLiteral("workbench-material-search-field"));
        // Input method and key events act on the focused field, so the test waits until the focus
        // has really arrived.
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());

        // Text under composition with no commit string. The count stays at the 2 requests made by
        // open(), even after three debounce periods.
        QInputMethodEvent composing(QStringLiteral("nianbao"), {});
        QCoreApplication::sendEvent(field, &composing);
        QTest::qWait(120);
        QCOMPARE(requests().count(), 2);

        // An event with a commit string and no preedit text ends the composition and puts "年报"
        // into the field.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("年报"));
        QCoreApplication::sendEvent(field, &commit);
        // Checked without waiting: the commit starts the debounce and does not send by itself. The
        // next line then waits for the timer.
        QCOMPARE(requests().count(), 2);
        QTRY_COMPARE(requests().count(), 3);
        QCOMPARE(requests().param(2, "query"), QStringLiteral("年报"));
        requests().replyLast(testing::sourcePage(QStringLiteral("s"), 1, 1, 1));

        // Typing "x" starts the debounce again, and Return follows while it is still pending.
        QTest::keyClick(m_screen.window.get(), Qt::Key_X);
        QTest::keyClick(m_screen.window.get(), Qt::Key_Return);
        // Compared without a wait, because the search key sends within the key event itself. The
        // query already holds the new letter.
        QCOMPARE(requests().count(), 4);
        QCOMPARE(requests().param(3, "query"), QStringLiteral("年报x"));
        QTest::qWait(120); // the pending timer was cancelled
        QCOMPARE(requests().count(), 4);
    }

    // Upload mode: picked files go up one by one; the count and the failure
    // are toasted after the batch.
    void uploadToasts()
    {
        open(12, true);
        click(find(QStringLiteral("workbench-mode-upload")));
        QTRY_VERIFY(find(QStringLiteral("workbench-local-upload-picker"))->isVisible());
        // The directory is removed when the test returns, so the picked files exist for as long as
        // the uploads need them.
        QTemporaryDir dir;
        // The file is closed when the lambda returns, so its 7 bytes are on disk before the upload
        // starts. A file that cannot be opened gives an empty URL.
        const auto write = [&](const QString &name) {
            QFile f(dir.filePath(name));
            const bool opened = f.open(QIODevice::WriteOnly);
            f.write("content");
            return opened ? QUrl::fromLocalFile(f.fileName()) : QUrl();
        };
        // Failures are keyed by file name, so b.pdf fails while a.pdf, picked in the same batch,
        // succeeds.
        m_chat->uploadFailures.insert(QStringLiteral("b.pdf"), QStringLiteral("上传服务繁忙"));
        // Called on the view model because a system file dialog cannot be driven from here.
        vm()->uploadPickedFiles({write(QStringLiteral("a.pdf")), write(QStringLiteral("b.pdf"))});
        QTRY_VERIFY(!vm()->isUploading());
        // Both the texts and their order are fixed: first the count of successes, then the failure
        // with its file name in front.
        QCOMPARE(test::shownToasts(),
                 (QStringList{test::toastText(ToastController::Success, QStringLiteral("已上传 1 份文档")),
                              test::toastText(ToastController::Error, QStringLiteral("b.pdf：上传服务繁忙"))}));
        QTRY_VERIFY(find(QStringLiteral("selected-material-tile-padding-file-a.pdf")));
        // The upload gets a plain local path, not the file URL that was picked.
        QCOMPARE(m_chat->uploads.first().path, dir.filePath(QStringLiteral("a.pdf")));
        QCOMPARE(m_chat->uploads.first().size, 7);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the generated .moc has to be included after it
// for the test to link.
TVR_TEST_MAIN(TstWorkbenchMaterialSelectionPage)
#include "tst_workbench_material_selection_page.moc"
