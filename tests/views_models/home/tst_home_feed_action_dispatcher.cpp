/*
 * Drives a HomeFeedActionDispatcher through feed cards, detail-page buttons and pushed details,
 * then checks which pages open, which toasts show, which signals fire and which requests leave.
 * Requests take two separate paths: the stock context uses scripted requests that wait for
 * replyLast(), while the feed repositories made in build() talk over HTTP to a fake server that
 * lives for the whole run. Pushed pages stay open until a test closes them, which is what lets the
 * tests look at work still in flight. A test calls build() before it touches the dispatcher, and
 * cleanup() takes the objects down in the opposite order.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/json_readers.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/stock_repository.h"
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "domain/models/document_file_types.h"
#include "fake_platform/fake_platform.h"
#include "data/services/stock_service.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "support/answering_save_dialog.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "support/unsafe_addresses.h"
#include "views_models/documents/platform_url_document_state.h"
#include "views_models/documents/view_report_view_model.h"
#include "views_models/feed/feed_action_confirmation.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_detail_action_list_model.h"
#include "views_models/feed/feed_item_card_data.h"
#include "views_models/feed/feed_list_row_model.h"
#include "views_models/feed/feed_detail_presentation.h"
#include "views_models/feed/feed_detail_view_model.h"
#include "views_models/chat/chat_view_model_fixture.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/home/home_feed_action_dispatcher.h"
#include "navigation/app_route_payloads.h"
#include "views_models/home/home_tab_navigator.h"
#include "state/stock_context.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

// Signal spies hand their arguments back as QVariants, and the tests read these two optional types
// out of them with value<>().
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<tvr::FeedItem>)

namespace {

// Records what is opened; each page stays open until the test closes it.
class HeldNavigation final : public AppNavigation
{
public:
    // One record per push. The promise sits behind a shared_ptr because QPromise can only be
    // moved, while the record is copied into the list.
    struct Opened
    {
        QString what; // a location, or the pushed page's file
        QVariantMap properties;
        QString routeName;
        // Unfinished for as long as the page counts as shown; finishing it is what lets the
        // caller's co_await on the push return.
        std::shared_ptr<QPromise<QVariant>> open;
        // The payload given to push(); pages that come through pushPage() leave it empty.
        QVariant extra = {};
    };
    // Records are appended and not removed, so the size counts pushes made so far rather than
    // pages still open, and an index stays valid for close() after other pages have closed.
    QList<Opened> opened;
    // Counted only: a pop to the first page leaves the held pages unfinished.
    int popsToFirst = 0;

    // Not recorded, so a test that compares the opened pages sees pushes alone.
    void go(const QString &, const QVariant &) override {}
    QCoro::Task<QVariant> push(QString location, QVariant extra) override
    {
        return hold({location, {}, {}, nullptr, std::move(extra)});
    }
    // The page is known by its QML file name plus the optional route name. The null promise is a
    // placeholder that hold() replaces.
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings) override
    {
        return hold({page.component.fileName(), page.properties, settings.name, nullptr});
    }
    void popToFirst() override { ++popsToFirst; }

    // Ends page i with a null QVariant, as a page that returns no result. A page already finished
    // is skipped, so the destructor can run over the whole list after a test has closed some of
    // it. The index must exist in the list.
    void close(qsizetype i)
    {
        if (auto &open = opened[i].open; open && !open->future().isFinished()) {
            open->addResult(QVariant());
            open->finish();
        }
    }
    // A QPromise destroyed before finish() cancels its future, and hold() would then have no
    // result to read. Finishing the remaining pages first gives each of them one.
    ~HeldNavigation() override
    {
        for (qsizetype i = 0; i < opened.size(); ++i)
            close(i);
    }

private:
    // The record is added before the first suspension, so a test can see the page while the push
    // is still pending. It is taken by value because the coroutine frame outlives the temporary
    // built by the caller.
    QCoro::Task<QVariant> hold(Opened page)
    {
        page.open = std::make_shared<QPromise<QVariant>>();
        page.open->start();
        QFuture<QVariant> closed = page.open->future();
        opened << page;
        const QVariant result = co_await closed;
        co_return result;
    }
};

// The object id is built from the id exactly as given, so " fi-7 " yields "obj- fi-7 ". The card's
// company, 300750, deliberately differs from the bound company 600519 set in build(), which shows
// where a stock code came from.
FeedItem feedCard(const QString &id, const QString &title = QStringLiteral("宁川电池季度经营分析"))
{
    FeedItem item;
    item.feedItemId = id;
    item.objectId = QStringLiteral("obj-") + id;
    item.objectType = QStringLiteral("push_log");
    item.title = title;
    item.company.stockCode = QStringLiteral("300750");
    return item;
}

// Leaves kind, endpoint and method at their defaults; tests of commands fill those in themselves.
// Without an ext the action carries an empty JSON object, not null.
FeedItemAction targetAction(const QString &key, const QString &label, const QString &target, Json ext = Json::object())
{
    FeedItemAction a;
    a.key = key;
    a.label = label;
    a.target = target;
    a.ext = std::move(ext);
    return a;
}

// Enough ids to open a report by address: the tests expect reportPreview("r-4001", "201",
// "600519") from it.
const Json kReportExt{{"report_id", "r-4001"}, {"agent_id", "201"}, {"stock_code", "600519"}};

// The parameters a request carried: its query for GET, its JSON body otherwise.
Json sentParams(const fake::RecordedRequest &request)
{
    if (request.method == "GET") {
        Json params = Json::object();
        for (auto it = request.query.begin(); it != request.query.end(); ++it)
            params[toStdString(it.key())] = toStdString(it.value());
        return params;
    }
    // A body that is empty or not JSON gives an empty object, so a lookup in it fails the
    // comparison in the test and not the helper.
    return parseJson(QString::fromUtf8(request.body)).value_or(Json::object());
}

} // namespace

class TstHomeFeedActionDispatcher : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // One server for all tests, started in initTestCase(). Its replies and recorded requests are
    // cleared in init(), otherwise request counts would carry over from test to test.
    fake::FakePlatform m_platform;
    // This and the pointers below are declared in the order they depend on each other, so even
    // plain member destruction removes the dispatcher first and the scripted requests last, as
    // cleanup() does.
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    std::unique_ptr<StockContext> m_stockContext;
    std::unique_ptr<HeldNavigation> m_navigation;
    std::unique_ptr<HomeTabNavigator> m_tabs;
    std::unique_ptr<HomeActions> m_actions;
    std::unique_ptr<testing::ChatFixture> m_chat;
    std::unique_ptr<HomeAiStaging> m_staging;
    std::unique_ptr<HomeFeedActionDispatcher> m_dispatcher;

    // Called by the tests and not by init(), because some of them need another layout width. The
    // default of 800 is below the 1280 at which ask-AI stops switching tabs.
    void build(qreal layoutWidth = 800)
    {
        // The token "tk" is what a sent command must carry as oauth_token, and 600519 is the bound
        // company that a button without its own stock code falls back to.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                             Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        m_requests = std::make_unique<testing::ScriptedRequests>();
        // The clock option is pinned to one moment, so what the context reads from it does not
        // vary with the time of the run.
        m_stockContext = std::make_unique<StockContext>(
            std::make_shared<StockRepository>(std::make_shared<StockService>(m_requests->function())),
            StockContext::Options{std::chrono::hours(1), [] { return QDateTime(QDate(2026, 12, 14), QTime(23, 0)); }});
        m_navigation = std::make_unique<HeldNavigation>();
        m_tabs = std::make_unique<HomeTabNavigator>();
        m_tabs->start();
        m_actions = std::make_unique<HomeActions>(m_tabs.get());
        m_actions->setLayoutWidth(layoutWidth);
        m_chat = std::make_unique<testing::ChatFixture>();
        m_staging = std::make_unique<HomeAiStaging>(m_tabs.get(), m_actions.get());
        // Staging shares the navigation, the stock context and the chat with the tests, so what
        // ask-AI stages can be read from m_chat afterwards. The dispatcher receives a raw pointer
        // to it, so it has to exist first.
        m_staging->start({m_navigation.get(), m_stockContext.get(), &m_chat->chat(), nullptr, nullptr, nullptr});
        m_dispatcher = std::make_unique<HomeFeedActionDispatcher>(m_tabs.get(), m_actions.get());
        // Feed repositories over the platform's own service, as the app services make them.
        m_dispatcher->start({m_navigation.get(), m_stockContext.get(), nullptr, nullptr,
                             [] { return std::make_shared<FeedRepository>(std::make_shared<FeedService>()); },
                             m_staging.get()});
    }

    // Prefers the route name and otherwise gives the location or file: a detail page reads
    // "FeedDetailPage", a report its location, and a page pushed without a route name its QML
    // file.
    QStringList openedWhat() const
    {
        QStringList what;
        for (const auto &page : m_navigation->opened)
            what << (page.routeName.isEmpty() ? page.what : page.routeName);
        return what;
    }

    // Opens the detail page of `item` through the dispatcher over the
    // platform's own repositories, waits for its load and runs bar button `index`,
    // accepting its confirmation; done once a toast is shown.
    FeedDetailViewModel *runDetailButton(const FeedItem &item, int index)
    {
        m_dispatcher->openFeedDetail(item);
        // Expects exactly one page in total, so the helper only works in a test that has opened
        // nothing yet. A null return means that one of the waits ran out or the page had no view
        // model.
        if (!QTest::qWaitFor([this] { return m_navigation->opened.size() == 1; }))
            return nullptr;
        auto *viewModel = m_navigation->opened.first().properties.value("viewModel").value<FeedDetailViewModel *>();
        if (!viewModel)
            return nullptr;
        // It loads when pushed; a reload here would race that load.
        if (!QTest::qWaitFor([viewModel] { return viewModel->hasDetail(); }))
            return nullptr;
        // The spy has to be in place before the press, or a confirmation asked at once would be
        // missed.
        QSignalSpy asked(viewModel->confirmation(), &FeedActionConfirmation::confirmRequested);
        viewModel->triggerAction(index);
        if (!QTest::qWaitFor([&asked] { return asked.size() == 1; }))
            return nullptr;
        // The first signal argument identifies the question being answered; true accepts it.
        viewModel->confirmation()->answer(asked.first().at(0).toInt(), true);
        // Any toast ends this wait, including one left from earlier, which is why init() resets
        // the toast controller. Callers still compare the text themselves.
        if (!QTest::qWaitFor([] { return !shownToasts().isEmpty(); }))
            return nullptr;
        return viewModel;
    }

private slots:
    void initTestCase()
    {
        // The server must be running before its base URL is handed to HttpUtils, since feed
        // services made without a request function send to that host.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    void init()
    {
        m_platform.clearReplies();
        m_platform.clearRequests();
        m_sandbox.reset();
        // The controller is a process-wide instance, so toasts of the previous test would
        // otherwise show up in this one's comparisons.
        ToastController::instance().reset();
    }

    void cleanup()
    {
        // A detail page loads when pushed: its request ends here, not in the
        // next test's records.
        if (m_navigation) {
            for (const auto &page : std::as_const(m_navigation->opened)) {
                // Pages without this property, such as reports and web views, give a null pointer
                // here and are skipped.
                if (auto *detail = page.properties.value("viewModel").value<FeedDetailViewModel *>())
                    QTRY_VERIFY(!detail->isLoading());
            }
        }
        // The reverse of build(): the later objects hold raw pointers to the earlier ones. The
        // order also holds for detailReportTitle, which never calls build() and finds these
        // pointers empty.
        m_dispatcher.reset();
        m_staging.reset();
        m_chat.reset();
        m_actions.reset();
        m_tabs.reset();
        m_navigation.reset();
        m_stockContext.reset();
        m_requests.reset();
    }

    // Which card buttons open the card's own detail page, and which go to the
    // action handler (here: a report opened by its ids).
    void feedDetailTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<bool>("research");
        QTest::addColumn<QString>("opened");

        // The expected location comes from the same helper the app uses, so the rows pin which ids
        // are passed on, not how a location is spelled.
        const QString preview = AppRouteLocations::reportPreview("r-4001", "201", "600519");
        QTest::newRow("detail") << "feed_detail" << "push_log" << false << "FeedDetailPage";
        // Targets are matched without regard to case or surrounding blanks.
        QTest::newRow("case and blanks") << " Feed_Detail " << "push_log" << false << "FeedDetailPage";
        // The same target as the first row, but the object type sends it to the action handler,
        // where the ids in ext open the report.
        QTest::newRow("research factor card") << "feed_detail" << "research_factor" << false << preview;
        // Here it is the entry point that matters: an ordinary push_log card opens its report when
        // pressed in a research list.
        QTest::newRow("from a research list") << "feed_detail" << "push_log" << true << preview;
        QTest::newRow("report target") << "view_report" << "push_log" << false << preview;
    }
    void feedDetailTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, objectType);
        QFETCH(bool, research);
        QFETCH(QString, opened);
        build();
        FeedItem item = feedCard("fi-1");
        item.objectType = objectType;
        // Each row carries the same report ids, so the outcome depends only on the target, the
        // object type and the handler called. A detail row that opened the report by mistake would
        // be noticed.
        const FeedItemActionContext context{item, targetAction("open", "查看", target, kReportExt)};
        if (research)
            m_dispatcher->handleResearchFeedAction(context);
        else
            m_dispatcher->handleFeedAction(context);
        // Comparing the whole list also rules out a second page being pushed.
        QTRY_COMPARE(openedWhat(), QStringList{opened});
        QCOMPARE(shownToasts(), QStringList());
    }

    // The real page gets the request, and its buttons come back here for the card.
    void detailPageCarriesTheRequest()
    {
        build();
        // Starts the dispatcher again with a feed repository over scripted requests, so that the
        // test decides when the detail arrives. Staging is left out; the ask-AI below is observed
        // through the signal alone.
        m_dispatcher->start({m_navigation.get(), m_stockContext.get(), nullptr, nullptr, [this] {
                                 return std::make_shared<FeedRepository>(
                                     std::make_shared<FeedService>(m_requests->function()));
                             }});
        // The blanks are intentional: the id passes the validity check and must travel unchanged
        // into the request and back out with the opener.
        FeedItem item = feedCard(" fi-7 ");
        item.detail.params = Json{{"stock_code", "000001"}};
        m_dispatcher->openFeedDetail(item);
        QTRY_COMPARE(m_navigation->opened.size(), 1);
        const auto &page = m_navigation->opened.first();
        QCOMPARE(page.what, QStringLiteral("FeedDetailPage.qml"));
        auto *viewModel = page.properties.value("viewModel").value<FeedDetailViewModel *>();
        QVERIFY(viewModel);
        QCOMPARE(viewModel->request().objectId, QStringLiteral("obj- fi-7 "));
        // No reply has been given yet, so this is the title shown without a loaded detail.
        QCOMPARE(FeedDetailPresentation::appBarTitle(viewModel->detail()), QStringLiteral("信息流详情"));
        // The card's own detail parameters win over its company: 000001 arrives, not 300750.
        QCOMPARE(json::asString(viewModel->request().params, "stock_code"), QStringLiteral("000001"));
        QCOMPARE(viewModel->request().endpoint, QStringLiteral("/api/v2/feed/detail"));

        QSignalSpy askAi(m_dispatcher.get(), &HomeFeedActionDispatcher::feedDetailAskAiRequested);
        viewModel->reload();
        QTRY_COMPARE(m_requests->countTo(QStringLiteral("/api/v2/feed/detail")), 1);
        // Answers the newest request, so it must come after the wait for that request. The single
        // descriptor becomes button 0 of the page's bar.
        m_requests->replyLast(Json{{"state", 1},
                                   {"data",
                                    {{"title", "季度经营分析"},
                                     {"html", "<p>正文</p>"},
                                     {"action_descriptors",
                                      Json::array({Json{{"key", "ask_ai"}, {"label", "问AI"}, {"kind", "ai"}}})}}}});
        QTRY_VERIFY(viewModel->hasDetail());
        viewModel->triggerAction(0);
        QTRY_COMPARE(askAi.size(), 1);
        QCOMPARE(askAi.first().at(1).value<FeedDetail>().title, QStringLiteral("季度经营分析"));
        // The card that opened the page travels with the signal, so the receiver can tell which
        // item the question is about.
        const auto opener = askAi.first().at(2).value<std::optional<FeedItem>>();
        QVERIFY(opener);
        QCOMPARE(opener->feedItemId, QStringLiteral(" fi-7 "));
        // The same card cannot be opened twice while its page is shown.
        m_dispatcher->openFeedDetail(item);
        // Lets a push that was merely queued happen first; without it the unchanged count would
        // prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(m_navigation->opened.size(), 1);
    }

    void detailNeedsAValidCardId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
        // 129 characters are too many; the row does not establish the exact limit.
        QTest::newRow("too long") << QString(129, QLatin1Char('a'));
        QTest::newRow("slash") << "a/b";
    }
    void detailNeedsAValidCardId()
    {
        QFETCH(QString, id);
        build();
        m_dispatcher->openFeedDetail(feedCard(id));
        // The push entry point takes a request and not a card, so it is tried with the same id to
        // show that it checks ids too.
        FeedDetailRequest pushed;
        pushed.feedItemId = id;
        m_dispatcher->openFeedDetailFromPush(pushed);
        QCoreApplication::processEvents();
        QCOMPARE(m_navigation->opened.size(), 0);
        const QString warning = toastText(ToastController::Warning, QStringLiteral("当前信息流缺少详情标识"));
        // value(0) gives an empty string when no toast was shown, so that case fails as a plain
        // mismatch. How many warnings the two calls produce is not pinned here.
        QCOMPARE(shownToasts().value(0), warning);
    }

    void aSecondTapWhileTheFirstWaitsDoesNothing()
    {
        build();
        const FeedItemActionContext context{feedCard("fi-1"), targetAction("view", "查看报告", "view_report", kReportExt)};
        // The navigation keeps the report page open, so this dispatch stays in flight until
        // close(0) further down.
        m_dispatcher->handleFeedAction(context);
        QTRY_COMPARE(m_navigation->opened.size(), 1);
        // Same card and same action key as the dispatch still waiting, so it is dropped. Of the
        // two detail opens that follow, only the first counts: 1 + 1 = 2 pages.
        m_dispatcher->handleFeedAction(context);
        m_dispatcher->openFeedDetail(feedCard("fi-2"));
        m_dispatcher->openFeedDetail(feedCard("fi-2"));
        QTRY_COMPARE(m_navigation->opened.size(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(m_navigation->opened.size(), 2);

        // Another button of the same card is its own dispatch.
        m_dispatcher->handleFeedAction({feedCard("fi-1"), targetAction("view2", "查看报告", "view_report", kReportExt)});
        // Only the key differs, "view2" instead of "view", so an in-flight action is told apart by
        // card and key together.
        QTRY_COMPARE(m_navigation->opened.size(), 3);

        // Once the page closed, the button works again.
        m_navigation->close(0);
        // The coroutine waiting on the page resumes through the event loop, so the button is not
        // free until events have run.
        QCoreApplication::processEvents();
        m_dispatcher->handleFeedAction(context);
        // Four pushes in total; the closed page is still among the records.
        QTRY_COMPARE(m_navigation->opened.size(), 4);
    }

    // A command waiting on a slow server shows busy on its card while the
    // request runs and takes no second press; answered, it is free again.
    void slowCardCommandShowsBusy()
    {
        build();
        const QString path = QStringLiteral("/api/v2/feed/actions/confirm");
        fake::Reply slow = fake::Reply::json(R"({"state":1,"msg":"ok","data":{}})");
        // Long enough for the test to press again and read the busy state while the request is
        // still unanswered.
        slow.delayMs = 300;
        m_platform.setReply("*", path, slow);
        // The target stays empty: what makes this button send a request is its command kind
        // together with its endpoint.
        FeedItemAction command = targetAction(QStringLiteral("confirm"), QStringLiteral("确认已处置"), QString());
        command.kind = QStringLiteral("command");
        command.endpoint = path;
        command.method = QStringLiteral("POST");
        FeedItem item = feedCard(QStringLiteral("fi-1"));
        item.actionDescriptors = {command};

        FeedListRowModel rows;
        rows.setItems({item});
        // The model reads busy from the dispatcher's own in-flight set, and its signal below leads
        // back to the dispatcher. A press therefore goes round the same loop as one on a real card
        // list.
        rows.setActionsInFlight(m_dispatcher->actionsInFlight());
        connect(&rows, &FeedListRowModel::actionRequested, m_dispatcher.get(),
                &HomeFeedActionDispatcher::handleFeedAction);
        // Reads the card from the model anew at each call, since a copy taken earlier would keep
        // its old busy flag. A missing card or action counts as not busy.
        const auto busy = [&rows] {
            const QVariantList cards = rows.data(rows.index(0), FeedListRowModel::CardsRole).toList();
            return !cards.isEmpty() && cards.first().value<FeedItemCardData>().actions.value(0).busy;
        };
        QVERIFY(!busy());
        // Optional, so that "the request never arrived" can be told from "it arrived while the
        // button was not busy".
        std::optional<bool> busyAtServer;
        connect(&m_platform, &fake::FakePlatform::requestReceived, this, [&](const QString &received) {
            if (received == path && !busyAtServer)
                busyAtServer = busy();
        });
        // Counts the repaints: one when the command starts and one when it ends. The ignored
        // presses in between must not add any.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

        rows.triggerAction(0, 0, 0);
        // Checked without running the event loop: the button has to be busy by the time the press
        // returns, or a quick double press would get through.
        QVERIFY(busy());
        QCOMPARE(changed.size(), 1);
        rows.triggerAction(0, 0, 0);
        // The second ignored press bypasses the model, which shows that the dispatcher itself
        // refuses it and not just the list.
        m_dispatcher->handleFeedAction({item, command});
        // The text is the button's label followed by "已提交". A single entry also shows that the
        // ignored presses stayed silent.
        QTRY_COMPARE(shownToasts(), QStringList{toastText(ToastController::Success, QStringLiteral("确认已处置已提交"))});
        QVERIFY(busyAtServer.has_value() && *busyAtServer);
        QTRY_VERIFY(!busy());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(m_platform.requestsTo(path).size(), 1);

        // The same press works again after the answer, so the request count goes from 1 to 2.
        rows.triggerAction(0, 0, 0);
        QTRY_COMPARE(m_platform.requestsTo(path).size(), 2);
    }

    // The same on a detail page: the button is busy from the confirmed press
    // until the server answers, and a press meanwhile asks nothing.
    void slowDetailCommandShowsBusy()
    {
        build();
        const QString path = QStringLiteral("/api/v2/feed/actions/confirm");
        // The confirm flag makes the page ask before it runs the command, which separates asking
        // from running in the checks below.
        const Json command{{"key", "confirm"}, {"label", "确认已处置"}, {"kind", "command"}, {"confirm", true},
                           {"endpoint", toStdString(path)}, {"method", "POST"}};
        const Json detail{{"state", 1},
                          {"data", {{"title", "大宗交易提醒"}, {"html", "<p>正文</p>"},
                                    {"action_descriptors", Json::array({command})}}}};
        // The detail comes from the fake server here, because build() gave the dispatcher
        // repositories over the real service.
        m_platform.setReply("POST", QStringLiteral("/api/v2/feed/detail"),
                            fake::Reply::json(QByteArray::fromStdString(detail.dump())));
        fake::Reply slow = fake::Reply::json(R"({"state":1,"msg":"ok","data":{}})");
        slow.delayMs = 300;
        m_platform.setReply("*", path, slow);

        m_dispatcher->openFeedDetail(feedCard(QStringLiteral("fi-1")));
        QTRY_COMPARE(m_navigation->opened.size(), 1);
        auto *viewModel = m_navigation->opened.first().properties.value("viewModel").value<FeedDetailViewModel *>();
        QVERIFY(viewModel);
        QTRY_VERIFY(viewModel->hasDetail());
        FeedDetailActionListModel *actions = viewModel->actions();
        const auto busy = [actions] {
            return actions->data(actions->index(0), FeedDetailActionListModel::BusyRole).toBool();
        };
        QSignalSpy asked(viewModel->confirmation(), &FeedActionConfirmation::confirmRequested);
        std::optional<bool> busyAtServer;
        // Runs when the server receives the command, which is certain to be before its delayed
        // answer. It notes the busy state and presses the button again at that moment; the early
        // return limits this to the first arrival.
        connect(&m_platform, &fake::FakePlatform::requestReceived, this, [&](const QString &received) {
            if (received != path || busyAtServer)
                return;
            busyAtServer = busy();
            viewModel->triggerAction(0);
        });

        QVERIFY(!busy());
        viewModel->triggerAction(0);
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(!busy()); // asking is not running
        viewModel->confirmation()->answer(asked.first().at(0).toInt(), true);
        QTRY_COMPARE(shownToasts(), QStringList{toastText(ToastController::Success, QStringLiteral("确认已处置已提交"))});
        QVERIFY(busyAtServer.has_value() && *busyAtServer);
        QTRY_VERIFY(!busy());
        // Still one question after the press made during the request, so that press was dropped
        // before it could ask.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(m_platform.requestsTo(path).size(), 1);
    }

    // A button that carries its report as HTML shows it at once, titled with
    // the card; the report's ask-AI goes back to the home screen first.
    void inlineReportOpensDirectly()
    {
        build();
        // Connected before the report opens; the signal is expected only after askAi() is called
        // on the report itself.
        QSignalSpy askAi(m_dispatcher.get(), &HomeFeedActionDispatcher::feedAskAiRequested);
        const FeedItemActionContext context{
            feedCard("fi-9", QStringLiteral("董事会决议公告解读")),
            targetAction("view", "查看报告", "view_report", Json{{"verify_html", "<p>正文</p>"}, {"agent_id", "abc"}})};
        m_dispatcher->handleFeedAction(context);
        QTRY_COMPARE(m_navigation->opened.size(), 1);
        auto *report = m_navigation->opened.first().properties.value("report").value<ViewReportViewModel *>();
        QVERIFY(report);
        QCOMPARE(report->title(), QStringLiteral("董事会决议公告解读"));
        // The ext names no report id, so the report takes the card's id. Its agent id "abc" is not
        // a number and becomes 0.
        QCOMPARE(report->detail().id, QStringLiteral("fi-9"));
        QCOMPARE(report->detail().agentId, 0);
        QCOMPARE(report->detail().html, QStringLiteral("<p>正文</p>"));

        report->askAi();
        // The report page lies above the home screen, so the pages are popped before the question
        // can be seen there.
        QCOMPARE(m_navigation->popsToFirst, 1);
        QCOMPARE(askAi.size(), 1);
        QCOMPARE(askAi.first().at(0).value<FeedItemActionContext>(), context);
        // The same 8 must appear in the signal and as the type of the source staged in the chat.
        QCOMPARE(askAi.first().at(1).value<std::optional<int>>(), std::optional<int>(8));
        QCOMPARE(askAi.first().at(2).toString(), QStringLiteral("董事会决议公告解读"));
        // At the default width of 800 there is no split view, so the AI tab has to be brought
        // forward.
        QCOMPARE(m_tabs->currentTabIndex(), 1);
        QCOMPARE(m_chat->chat().contextAgentSources().size(), 1);
        // The default of 0 turns a missing type into a failed comparison.
        QCOMPARE(m_chat->chat().contextAgentSources().first().payload->value("type", 0), 8);
    }

    void reportWithoutIdsWarns()
    {
        build();
        // Neither the action's ext nor the empty detail holds a report id or HTML, so there is
        // nothing to open and the user is told so.
        m_dispatcher->handleFeedDetailAction(targetAction("view", "查看报告", "report"), FeedDetail{}, feedCard("fi-1"));
        QTRY_COMPARE(shownToasts(),
                     QStringList{toastText(ToastController::Warning, QStringLiteral("当前报告缺少详情标识"))});
        QCOMPARE(m_navigation->opened.size(), 0);
    }

    void askAiShowsTheAiPaneBelowTheSplitWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("tab");
        QTest::newRow("phone") << 400.0 << 1;
        // Together with the next row this pins the boundary: 1279 still switches to tab 1, while
        // 1280 stays on tab 0.
        QTest::newRow("narrow desktop") << 1279.0 << 1;
        QTest::newRow("split") << 1280.0 << 0;
    }
    void askAiShowsTheAiPaneBelowTheSplitWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, tab);
        // The width has to be passed while building, as it is what the tab decision depends on.
        build(width);
        QSignalSpy askAi(m_dispatcher.get(), &HomeFeedActionDispatcher::feedDetailAskAiRequested);
        FeedDetail detail;
        detail.title = QStringLiteral("舆情周报");
        m_dispatcher->handleFeedDetailAction(targetAction("ask_ai", "问AI", ""), detail, feedCard("fi-1"));
        QTRY_COMPARE(askAi.size(), 1);
        QCOMPARE(askAi.first().at(1).value<FeedDetail>().title, QStringLiteral("舆情周报"));
        QCOMPARE(m_tabs->currentTabIndex(), tab);
        // Staged in the chat at every width.
        QCOMPARE(m_chat->chat().contextReferenceItems().size(), 1);
        QCOMPARE(m_chat->chat().contextReferenceItems().first().title, QStringLiteral("舆情周报"));
        QCOMPARE(shownToasts(), QStringList());
    }

    void otherDetailButtonsShowTheirLabel_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("enabled") << true << QStringList{toastText(ToastController::Info, QStringLiteral("收藏"))};
        // A disabled button does nothing at all, not even showing its label.
        QTest::newRow("disabled") << false << QStringList();
    }
    void otherDetailButtonsShowTheirLabel()
    {
        QFETCH(bool, enabled);
        QFETCH(QStringList, toasts);
        build();
        FeedItemAction favourite = targetAction("favorite", "收藏", "favorite");
        favourite.enabled = enabled;
        // Called without an opener card or a pushed request, so both must be optional for the
        // handler.
        m_dispatcher->handleFeedDetailAction(favourite, FeedDetail{});
        // The disabled row expects no toast, and a retrying comparison would succeed before
        // anything had a chance to happen. Running the events first makes the empty list
        // meaningful.
        QCoreApplication::processEvents();
        QCOMPARE(shownToasts(), toasts);
        QCOMPARE(m_navigation->opened.size(), 0);
    }

    // A detail page's command with an endpoint sends it once confirmed, as a
    // card's button does: its parameters reach the server (never overriding
    // the session's), then "已提交" or the error; a refused endpoint sends nothing.
    void detailCommandsCallTheirEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("toast");

        const QString path = QStringLiteral("/api/v2/feed/actions/confirm");
        const QByteArray ok = R"({"state":1,"msg":"已确认处置","data":{}})";
        // Most rows differ only in what toast they expect, so these two build it in the form
        // shownToasts() returns.
        const auto success = [](const char *text) { return toastText(ToastController::Success, QString::fromUtf8(text)); };
        const auto error = [](const QString &text) { return toastText(ToastController::Error, text); };
        QTest::newRow("POST") << path << "POST" << ok << true << success("确认已处置已提交");
        QTest::newRow("GET") << path << "GET" << ok << true << success("确认已处置已提交");
        // Blanks around the endpoint are removed before it is checked and called.
        QTest::newRow("endpoint padded") << " " + path + " " << "POST" << ok << true << success("确认已处置已提交");
        QTest::newRow("server refuses") << path << "POST"
                                        << QByteArray(R"({"state":0,"msg":"当前账号无提交权限","request_id":"r-1"})")
                                        << true << error(QStringLiteral("当前账号无提交权限"));
        // A message of blanks counts as none, so the general failure text is shown.
        QTest::newRow("server refuses, blank msg")
            << path << "POST" << QByteArray(R"({"state":0,"msg":" "})") << true << error(QStringLiteral("操作执行失败"));
        QTest::newRow("server's msg names an address")
            << path << "POST" << QByteArray("{\"state\":0,\"msg\":\"提交失败 https://10.0.0.5/internal/api\"}") << true
            << error(userSafeErrorMessage(QStringLiteral("提交失败 https://10.0.0.5/internal/api"), QString()));
        // An empty reply is this table's mark for a bare HTTP 500.
        QTest::newRow("HTTP 500") << path << "POST" << QByteArray() << true
                                  << error(QStringLiteral("请求失败: 500"));
        QTest::newRow("other host") << "https://elsewhere.example/api/v2/feed/actions/confirm" << "POST" << ok
                                    << false << error(HttpUtils::kInvalidEndpointMessage);
        // Begins with a slash like a path, yet names another host, so a test for a leading slash
        // alone would let it through.
        QTest::newRow("protocol-relative") << "//elsewhere.example/api/v2/feed/actions/confirm" << "POST" << ok
                                           << false << error(HttpUtils::kInvalidEndpointMessage);
        // On the app's own host, but refused because of the dot-dot segment.
        QTest::newRow("dot-dot") << "/api/v2/feed/../actions/confirm" << "POST" << ok << false
                                 << error(HttpUtils::kInvalidEndpointMessage);
        QTest::newRow("DELETE") << path << "DELETE" << ok << false << error(HttpUtils::kUnsupportedMethodMessage);
    }

    void detailCommandsCallTheirEndpoint()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, method);
        QFETCH(QByteArray, reply);
        QFETCH(bool, sent);
        QFETCH(QString, toast);
        build();
        const QString path = QStringLiteral("/api/v2/feed/actions/confirm");
        // The button brings its own oauth_token on purpose: the request must still carry "tk" from
        // the session, while alert_id and stock_code are passed on.
        const Json ext{{"alert_id", "alert-88123"}, {"stock_code", "600519"}, {"oauth_token", "theirs"}};
        // The confirm flag is needed in every row, because runDetailButton() waits for the
        // question. A refused endpoint is thus reported after the user has accepted.
        const Json command{{"key", "confirm"}, {"label", "确认已处置"}, {"kind", "command"}, {"confirm", true},
                           {"endpoint", toStdString(endpoint)}, {"method", toStdString(method)}, {"ext", ext}};
        const Json detail{{"state", 1},
                          {"data", {{"title", "大宗交易提醒"}, {"html", "<p>正文</p>"},
                                    {"action_descriptors", Json::array({command})}}}};
        m_platform.setReply("POST", QStringLiteral("/api/v2/feed/detail"), fake::Reply::json(QByteArray::fromStdString(detail.dump())));
        // Registered at the proper path for every method, even in rows whose endpoint is refused,
        // so a request sent there by mistake would be answered and counted.
        m_platform.setReply("*", path, reply.isEmpty() ? fake::Reply::httpStatus(500) : fake::Reply::json(reply));

        QVERIFY(runDetailButton(feedCard("fi-1"), 0));
        QTRY_COMPARE(shownToasts(), QStringList{toast});
        QVERIFY(!toast.contains(QLatin1String("10.0.0.5")));
        const QList<fake::RecordedRequest> calls = m_platform.requestsTo(path);
        // Together with the count over all requests below, this shows that a refused command sends
        // nothing: 2 requests in total when sent, the detail and the command, and otherwise only
        // the detail.
        QCOMPARE(calls.size(), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(calls.first().method, method.toLatin1());
            const Json params = sentParams(calls.first());
            QCOMPARE(json::asString(params, "alert_id"), QStringLiteral("alert-88123"));
            QCOMPARE(json::asString(params, "stock_code"), QStringLiteral("600519"));
            QCOMPARE(json::asString(params, "oauth_token"), QStringLiteral("tk"));
        }
        // Nothing but the detail and this call reached any server.
        QCOMPARE(m_platform.requests().size(), sent ? 2 : 1);
        // Just the detail page; running a command opens nothing further.
        QCOMPARE(m_navigation->opened.size(), 1);
    }

    // The demo's two detail commands answer as the demo means them: the
    // alert is confirmed, the publication refused with the server's reason.
    void demoDetailCommands_data()
    {
        QTest::addColumn<QString>("objectId");
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::newRow("确认已处置") << "pl-1012" << "market_alert" << "确认已处置" << "/api/v2/feed/actions/confirm"
                               << toastText(ToastController::Success, QStringLiteral("确认已处置已提交"));
        QTest::newRow("申请公开发布") << "pl-1003" << "announcement" << "申请公开发布" << "/api/v2/feed/actions/publish"
                                << toastText(ToastController::Error,
                                             QStringLiteral("公开发布需董事会秘书审批，当前账号无提交权限"));
    }

    void demoDetailCommands()
    {
        QFETCH(QString, objectId);
        QFETCH(QString, objectType);
        QFETCH(QString, label);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        build();
        // Replaces per-test replies with the demo data, whose directory comes from the
        // environment, so the test depends on TVR_SCENARIOS_DIR being set.
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        FeedItem item = feedCard(QStringLiteral("fi-") + objectId);
        // The object id and type have to match the demo data, as they are what the detail is
        // requested by.
        item.objectId = objectId;
        item.objectType = objectType;
        item.company.stockCode = QStringLiteral("600519");
        // The button's place in the demo detail's bar.
        const int index = objectId == u"pl-1012" ? 0 : 1;
        FeedDetailViewModel *viewModel = runDetailButton(item, index);
        QVERIFY(viewModel);
        // Confirms that the index pressed was the intended button, so a changed order in the demo
        // data shows up here and not as a puzzling toast.
        QCOMPARE(viewModel->detail()->actions.at(index).label, label);
        QTRY_COMPARE(shownToasts(), QStringList{toast});
        QCOMPARE(m_platform.requestsTo(path).size(), 1);
    }

    void detailReportTitle_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        // The rows pin an order of fallbacks: a card type comes before title and name, those
        // before the button's label, and the page's general title is last. Which of title and name
        // comes first when both are filled is left open.
        QTest::newRow("card type over title")
            << R"({"title": "标题", "card_type": "市值诊断"})" << "查看" << "市值诊断";
        // The camelCase spelling is accepted as well, and its value is trimmed.
        QTest::newRow("camel case") << R"({"cardType": " 舆情 ", "name": "名称"})" << "查看" << "舆情";
        // A title of blanks is passed over as if it were absent.
        QTest::newRow("name") << R"({"title": " ", "name": "名称"})" << "查看" << "名称";
        QTest::newRow("label") << R"({"id": 5})" << "查看报告" << "查看报告";
        // With an empty ext and a blank label only the general title remains.
        QTest::newRow("nothing") << R"({})" << " " << "信息流详情";
    }
    void detailReportTitle()
    {
        QFETCH(QString, ext);
        QFETCH(QString, label);
        QFETCH(QString, title);
        // A static function, so this test needs neither build() nor a dispatcher.
        QCOMPARE(HomeFeedActionDispatcher::feedDetailActionTitle(
                     targetAction("view", label, "report", Json::parse(ext.toStdString()))),
                 title);
    }

    // A pushed detail of another company opens at once; its ask-AI waits for
    // the bound company to switch, so the reference is staged afterwards.
    void pushedDetailButtonsWaitForTheCompanySwitch()
    {
        build();
        FeedDetailRequest request;
        request.feedItemId = QStringLiteral("fi-3");
        // Padded on purpose; the bind request further down must carry "000001" without the blanks.
        request.stockCode = QStringLiteral(" 000001 ");
        request.stockName = QStringLiteral("平江银行");
        m_dispatcher->openFeedDetailFromPush(request);
        // The switch has not been answered at this point, so the page does not wait for it. Only
        // its buttons do.
        QTRY_COMPARE(m_navigation->opened.size(), 1);

        QSignalSpy askAi(m_dispatcher.get(), &HomeFeedActionDispatcher::feedDetailAskAiRequested);
        // The button is given the pushed request, and still only one bind request is expected.
        m_dispatcher->handleFeedDetailAction(targetAction("ask_ai", "问AI", ""), FeedDetail{}, {}, request);
        QTRY_COMPARE(m_requests->countTo(QStringLiteral("/set_api/set_bind_company")), 1);
        QCOMPARE(m_requests->last().params.value("stock_code", std::string()), std::string("000001"));
        // Gives the ask-AI a chance to fire too early; the count of 0 that follows is the point of
        // the test.
        QCoreApplication::processEvents();
        QCOMPARE(askAi.size(), 0);

        // The successful answer releases the waiting button, after which the stock context already
        // names the new company.
        m_requests->replyLast(Json{{"state", 1}, {"msg", "ok"}});
        QTRY_COMPARE(askAi.size(), 1);
        QCOMPARE(m_stockContext->stockCode(), QStringLiteral("000001"));
    }

    void aFailedCompanySwitchStillLetsTheButtonsAct()
    {
        build();
        FeedDetailRequest request;
        request.feedItemId = QStringLiteral("fi-3");
        request.stockCode = QStringLiteral("000001");
        m_dispatcher->openFeedDetailFromPush(request);
        QSignalSpy askAi(m_dispatcher.get(), &HomeFeedActionDispatcher::feedDetailAskAiRequested);
        m_dispatcher->handleFeedDetailAction(targetAction("ask_ai", "问AI", ""), FeedDetail{}, {}, request);
        QTRY_COMPARE(m_requests->countTo(QStringLiteral("/set_api/set_bind_company")), 1);
        // Has to be registered before the reply that causes the warning. Qt Test also fails the
        // test if an expected message never comes, so the logging is checked too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("switch stock for push feed detail failed"));
        m_requests->replyLast(Json{{"state", 0}, {"msg", "绑定失败"}});
        QTRY_COMPARE(askAi.size(), 1);
        // The failed switch leaves the former company bound, so the button acts under 600519.
        QCOMPARE(m_stockContext->stockCode(), QStringLiteral("600519"));
    }

    void aCardDetailDropsThePendingSwitch()
    {
        build();
        FeedDetailRequest request;
        request.feedItemId = QStringLiteral("fi-3");
        request.stockCode = QStringLiteral("000001");
        m_dispatcher->openFeedDetailFromPush(request);
        QSignalSpy askAi(m_dispatcher.get(), &HomeFeedActionDispatcher::feedDetailAskAiRequested);
        // Opening a card's detail abandons the wait left by the push. The switch is never answered
        // in this test, so an ask-AI still tied to it would run into the timeout.
        m_dispatcher->openFeedDetail(feedCard("fi-4"));
        m_dispatcher->handleFeedDetailAction(targetAction("ask_ai", "问AI", ""), FeedDetail{}, {}, request);
        QTRY_COMPARE(askAi.size(), 1);
    }

    void knowledgeSourceOpensItsPage_data()
    {
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QString>("expectedStockCode");
        // Without a stock code in ext the bound company 600519 is used, not the card's own 300750.
        QTest::newRow("interaction Q&A, bound company") << "6" << "" << "互动易" << "600519";
        QTest::newRow("announcement") << "2" << "000001" << "公告" << "000001";
        // An unrecognised file type still opens the page, under a general label, and the payload
        // keeps the original key "9".
        QTest::newRow("unknown type") << "9" << "" << "资料" << "600519";
    }
    void knowledgeSourceOpensItsPage()
    {
        QFETCH(QString, fileType);
        QFETCH(QString, stockCode);
        QFETCH(QString, typeLabel);
        QFETCH(QString, expectedStockCode);
        build();
        // No title is given here, so the one expected in the payload has to come from the card.
        const Json ext{{"knowledge_id", "k-1"}, {"file_type", fileType.toStdString()},
                       {"stock_code", stockCode.toStdString()}};
        m_dispatcher->handleFeedAction({feedCard("fi-1", QStringLiteral("投资者问答")),
                                        targetAction("source", "查看原文", "knowledge_detail", ext)});
        QTRY_COMPARE(openedWhat(), QStringList{QStringLiteral("/knowledge/sources/k-1")});
        const auto &page = m_navigation->opened.first();
        // Checked first, because value<>() on another type would quietly give a default payload.
        QVERIFY(page.extra.canConvert<DatabaseSourceDetailRoutePayload>());
        const auto payload = page.extra.value<DatabaseSourceDetailRoutePayload>();
        QCOMPARE(payload.source.id, QStringLiteral("k-1"));
        QCOMPARE(payload.source.title, QStringLiteral("投资者问答"));
        QCOMPARE(payload.source.fileType, fileType);
        QCOMPARE(payload.source.stockCode, expectedStockCode);
        QCOMPARE(payload.type.label, typeLabel);
        QCOMPARE(payload.type.key(), fileType);
        QCOMPARE(payload.initialDetail.title, QStringLiteral("投资者问答"));
        // Only checks that a callback was supplied; it is not called.
        QVERIFY(payload.onOpenHdyReplySuggestion);
    }

    void researchCardOpensItsFirstReport()
    {
        build();
        FeedItem withReport = feedCard("fi-1");
        // The ask-AI button comes first and has to be passed over: the first report button counts,
        // not the first button.
        withReport.actionDescriptors = {targetAction("ask", "问AI", "ask_ai"),
                                        targetAction("view", "查看报告", "report_preview", kReportExt)};
        m_dispatcher->openResearchFeedItem(withReport);
        // A card without a report button falls back to its detail page.
        m_dispatcher->openResearchFeedItem(feedCard("fi-2"));
        QTRY_COMPARE(openedWhat().size(), 2);
        // Looked up by content, as the test makes no claim about which of the two pages is pushed
        // first.
        QVERIFY(openedWhat().contains(AppRouteLocations::reportPreview("r-4001", "201", "600519")));
        QVERIFY(openedWhat().contains(QStringLiteral("FeedDetailPage")));
    }

    // A report known only by its address (a diagnosis card's tracked
    // report), over the address table of every opening path, Office names
    // added: an Office file at a web address is saved; anything else opens
    // the web view page, whose document state refuses what is not a web
    // address at once, without signing or loading it.
    void reportAddressOpening_data()
    {
        // Shared rows come first, since they also bring the columns that the rows below fill: the
        // address and whether it is a web address.
        test::addDocumentAddressRows();
        QTest::newRow("Office at https") << QStringLiteral("https://news.example.test/r/季报.docx") << true;
        QTest::newRow("Office at a file address") << QStringLiteral("file:///etc/季报.docx") << false;
        QTest::newRow("Office over ftp") << QStringLiteral("ftp://files.example.test/a.xlsx") << false;
    }

    void reportAddressOpening()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        build();
        test::AnsweringSaveDialog dialog;
        // Started again to hand over the dialog. The empty repository factory is enough, as
        // opening an address loads no feed detail.
        m_dispatcher->start({m_navigation.get(), m_stockContext.get(), nullptr, &dialog, {}, m_staging.get()});
        QObject context;
        m_dispatcher->openReportAddress(&context, QStringLiteral("跟踪报告"), address);
        QCoreApplication::processEvents();
        // An address of blanks is ignored: no page and no dialog.
        if (address.trimmed().isEmpty()) {
            QCOMPARE(m_navigation->opened.size(), 0);
            QCOMPARE(dialog.asked, 0);
            return;
        }
        // Both conditions count. An Office file at a file or ftp address is not offered for saving
        // and goes on to the web page below, which then refuses it.
        if (web && isMicrosoftOfficeDocumentUrl(address)) {
            QCOMPARE(dialog.asked, 1);
            QCOMPARE(m_navigation->opened.size(), 0);
            return;
        }
        QCOMPARE(dialog.asked, 0);
        QCOMPARE(openedWhat(), QStringList{QStringLiteral("DocumentWebViewPage.qml")});
        const QString pageAddress = m_navigation->opened.first().properties.value(QStringLiteral("url")).toString();
        // The page receives the address trimmed but otherwise unchanged, even one it will refuse.
        QCOMPARE(pageAddress, address.trimmed());

        // What the page does with it.
        int signings = 0;
        PlatformUrlDocumentState document;
        // Stands in for the signing step: it returns the address as given and counts the calls, so
        // the test can tell whether signing was attempted.
        document.setResolver([&signings](QString given) -> QCoro::Task<QString> {
            ++signings;
            co_return given;
        });
        // The calls QML makes around setting properties on a new object, made by hand here because
        // no QML engine creates it.
        document.classBegin();
        document.setUrl(pageAddress);
        document.componentComplete();
        if (!web) {
            // Compared without waiting: the refusal has to be in place as soon as the component is
            // complete, with no address to load and no signing.
            QCOMPARE(document.status(), PlatformUrlDocumentState::Unsupported);
            QCOMPARE(document.primaryUrl(), QString());
            QCOMPARE(signings, 0);
        } else {
            // Has to be waited for, since the resolver is a coroutine. For each web row the
            // address finally loaded must use https.
            QTRY_COMPARE(document.status(), PlatformUrlDocumentState::Ready);
            QCOMPARE(QUrl(document.primaryUrl()).scheme(), QStringLiteral("https"));
        }
    }

    void nothingHappensOnceStopped()
    {
        build();
        // After stop() both entry points return quietly: no page, and no warning toast either.
        m_dispatcher->stop();
        m_dispatcher->handleFeedAction({feedCard("fi-1"), targetAction("view", "查看报告", "view_report", kReportExt)});
        m_dispatcher->openFeedDetail(feedCard("fi-1"));
        QCoreApplication::processEvents();
        QCOMPARE(m_navigation->opened.size(), 0);
        QCOMPARE(shownToasts(), QStringList());
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file and
// its meta-object code has to be compiled along with it.
TVR_TEST_MAIN(TstHomeFeedActionDispatcher)
#include "tst_home_feed_action_dispatcher.moc"
