/*
 * Drives a feed list view model through its public operations while scripted requests stand in for
 * the network, so a test decides when and in which order replies land. Requests are numbered from
 * 0 in the order they are sent, and the checks look at that numbering, at the path and parameters
 * sent, and at the view model's state between deliveries. A load takes two steps, the tabs and
 * then the first cards page of the selected tab, so after buildLoaded() the next request has index
 * 2. The request script and the view model are shared members, set up by build() and dropped after
 * each test. Most behaviour under test concerns replies that arrive late, out of order, or after
 * their reason has gone.
 */
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "support/test_main.h"
#include "views_models/feed/feed_list_controller.h"
#include "views_models/feed/feed_list_view_model.h"

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

// The data tables below store these types in QVariant columns, which QFETCH can read back only if
// the types are known to the meta-type system. The macro belongs at global scope, ahead of the
// first use.
Q_DECLARE_METATYPE(std::optional<tvr::FeedListViewModel::WorkbenchMaterialQueryUpdate>)
Q_DECLARE_METATYPE(tvr::FeedListViewModel::WorkbenchMaterialQueryUpdate)
Q_DECLARE_METATYPE(tvr::FeedListViewModel::WorkbenchMaterialQuery)

using namespace tvr;

namespace {

const QString kStockCode = QStringLiteral("600519");
// Both paths come from the service itself, so path checks and countTo() can tell a tab load from a
// cards load without repeating the strings.
const QString kListTabsPath = FeedService::kFilterTabsPath;
const QString kListCardsPath = FeedService::kCardsPath;

using MaterialUpdate = FeedListViewModel::WorkbenchMaterialQueryUpdate;
using MaterialQuery = FeedListViewModel::WorkbenchMaterialQuery;

// Key, label and request value differ within each of the three tabs, so a check shows which field
// was matched and which was sent: "ann" and "Notice" both lead to "notice_v" on the wire.
const FeedFilterTab kAll{QStringLiteral("all"), QStringLiteral("All"), QStringLiteral("all_v")};
const FeedFilterTab kNotice{QStringLiteral("ann"), QStringLiteral("Notice"), QStringLiteral("notice_v")};
const FeedFilterTab kReport{QStringLiteral("rep"), QStringLiteral("研报"), QStringLiteral("report_v")};

// Wraps the tabs in a successful reply: state 1 marks success, while failureReply() uses state 0.
Json tabsReply(const QList<FeedFilterTab> &tabs)
{
    // Starts as an array because a default Json value is null; tabsReply({}) must yield an empty
    // list, which the empty-tabs test depends on.
    Json list = Json::array();
    for (const FeedFilterTab &tab : tabs)
        list.push_back(Json{{"key", toStdString(tab.key)},
                            {"label", toStdString(tab.label)},
                            {"request_value", toStdString(tab.requestValue)}});
    return Json{{"state", 1}, {"data", list}};
}

// Has to stay below the three tabs: globals of one source file are initialised in order of
// definition, and this one reads them while it is built.
const Json kListTabs = tabsReply({kAll, kNotice, kReport});

// The reply carries no total, just the cards. The view model then takes the number of cards
// returned as the total, so two ids give totalCount() 2 and hasMore() false.
Json listCardsReply(const QStringList &ids)
{
    Json cards = Json::array();
    for (const QString &id : ids)
        cards.push_back(Json{{"id", toStdString(id)}});
    return Json{{"state", 1}, {"data", {{"cards", cards}}}};
}

// A blank message is a case of its own: the tests expect the repository's fallback text in its
// place.
Json failureReply(const char *message)
{
    return Json{{"state", 0}, {"msg", message}};
}

// Reduces items to their ids in list order, so one comparison covers content, order and length.
QStringList itemIds(const QList<FeedItem> &items)
{
    QStringList out;
    for (const FeedItem &item : items)
        out << item.feedItemId;
    return out;
}

} // namespace

// QtTest runs the private slots as tests, once per row where a slot with the same name plus _data
// exists. Helpers therefore sit in the plain private section, where they are not taken for tests.
class TstFeedListViewModel : public QObject
{
    Q_OBJECT

private:
    // Declared before the view model that sends through it, so member destruction also removes the
    // view model first.
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    std::unique_ptr<FeedListViewModel> m_vm;

    // Gives the test a fresh request script, with numbering back at 0, and a view model wired to
    // it through service and repository. Nothing is loaded yet; the test starts that itself.
    void build(const QString &code = kStockCode)
    {
        // The old view model goes before the script that its service sends through is replaced.
        m_vm.reset();
        m_requests = std::make_unique<testing::ScriptedRequests>();
        auto repository = std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_requests->function()));
        m_vm = std::make_unique<FeedListViewModel>(repository, code);
    }

    // Hands out the reply of call `i` and waits until its caller ran on.
    [[nodiscard]] bool answer(qsizetype i, const Json &body)
    {
        // Read before reply() is called: a delivery that happened at once would otherwise already
        // be in the count, and the wait would run into its timeout. The timeout yields false,
        // hence the QVERIFY around the calls.
        const int before = m_requests->delivered();
        m_requests->reply(i, body);
        return QTest::qWaitFor([&] { return m_requests->delivered() > before; });
    }

    // A request without the parameter gives an empty string, so the comparison fails with a
    // readable message instead of an exception.
    QString tabSent(qsizetype i) const
    {
        return QString::fromStdString(m_requests->at(i).params.value("tab", std::string()));
    }
    QString codeSent(qsizetype i) const
    {
        return QString::fromStdString(m_requests->at(i).params.value("stock_code", std::string()));
    }

    // Tabs all/notice/report loaded, "all" selected showing `cards`.
    [[nodiscard]] bool buildLoaded(const QStringList &cards = {"c1", "c2"})
    {
        // Dropping the task returned by loadInitial() does not stop the load: a QCoro task starts
        // at the call and runs on without its handle. Many tests below rely on this.
        build();
        m_vm->loadInitial();
        // Checks the counts around the first delivery: one request before the tabs arrive, two
        // after, because the cards request is sent as part of handling the tab reply. Failure is
        // returned as a bool since QVERIFY can only leave a void function.
        if (m_requests->count() != 1 || !answer(0, kListTabs) || m_requests->count() != 2)
            return false;
        return answer(1, listCardsReply(cards)) && itemIds(m_vm->items()) == cards && !m_vm->isLoading();
    }

private slots:
    // Runs after each test and data row, failed ones included, so no pending request or view model
    // leaks into the next one.
    void cleanup()
    {
        m_vm.reset();
        m_requests.reset();
    }

    void initialLoadSelectsFirstTabAndShowsItsCards()
    {
        build();
        // Attached before the load starts, because the change signal for the loading state is
        // already expected before any reply is delivered.
        QSignalSpy changed(m_vm.get(), &FeedListViewModel::changed);
        QCoro::Task<void> loading = m_vm->loadInitial();
        QCOMPARE(m_requests->count(), 1);
        QCOMPARE(m_requests->at(0).path, kListTabsPath);
        QCOMPARE(codeSent(0), kStockCode);
        QVERIFY(m_vm->isLoadingTabs());
        // Until a reply has told the total, the list counts as having more.
        QVERIFY(m_vm->hasMore());
        QVERIFY(changed.count() >= 1);

        QVERIFY(answer(0, kListTabs));
        QCOMPARE(m_vm->tabs(), (QList<FeedFilterTab>{kAll, kNotice, kReport}));
        QVERIFY(m_vm->selectedTab() == kAll);
        QCOMPARE(m_vm->selectedTabKey(), QStringLiteral("all"));
        QVERIFY(!m_vm->isLoadingTabs());
        QVERIFY(m_vm->isLoading());
        QCOMPARE(m_requests->count(), 2);
        QCOMPARE(m_requests->at(1).path, kListCardsPath);
        QCOMPARE(tabSent(1), QStringLiteral("all_v"));
        // The task returned by loadInitial() covers both requests, so the tab reply alone must not
        // finish it.
        QVERIFY(!loading.isReady());

        QVERIFY(answer(1, listCardsReply({"c1", "c2"})));
        QCOMPARE(itemIds(m_vm->items()), (QStringList{"c1", "c2"}));
        QCOMPARE(m_vm->itemCount(), 2);
        QCOMPARE(m_vm->totalCount(), qint64(2));
        QVERIFY(!m_vm->isLoading());
        QVERIFY(!m_vm->hasMore()); // the reply counts only what it returned
        QVERIFY(!m_vm->hasError());
        // answer() waits for the delivery count, not for the outer task, so the task gets a wait
        // of its own.
        QVERIFY(QTest::qWaitFor([&] { return loading.isReady(); }));
    }

    // However many refreshes come during a load, exactly one reload follows it.
    void refreshesDuringLoadCollapseIntoOne_data()
    {
        // The rows vary which of the two requests is running when the refreshes come, how many
        // there are, and whether they come through refresh() or a second loadInitial(), which has
        // to behave the same way.
        QTest::addColumn<bool>("duringFirstPage");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<bool>("viaLoadInitial");
        QTest::newRow("tabs loading, once") << false << 1 << false;
        QTest::newRow("tabs loading, thrice") << false << 3 << false;
        QTest::newRow("first page loading, thrice") << true << 3 << false;
        QTest::newRow("load again while tabs load") << false << 2 << true;
    }

    // With three refreshes the requests are 0 tabs, 1 cards, 2 tabs, 3 cards, and no more: the
    // refreshes only set a mark, which the running load honours once its own cards are in.
    void refreshesDuringLoadCollapseIntoOne()
    {
        QFETCH(bool, duringFirstPage);
        QFETCH(int, refreshes);
        QFETCH(bool, viaLoadInitial);
        build();
        m_vm->loadInitial();
        if (duringFirstPage)
            QVERIFY(answer(0, kListTabs));
        // Index of the request in flight: 0 while the tabs load, 1 once the first page has been
        // asked for.
        const qsizetype running = m_requests->count() - 1;
        for (int i = 0; i < refreshes; ++i) {
            QCoro::Task<void> refreshing = viaLoadInitial ? m_vm->loadInitial() : m_vm->refresh();
            QVERIFY(refreshing.isReady()); // marked pending, nothing to wait for
        }
        QCOMPARE(m_requests->countTo(kListTabsPath), 1);

        if (!duringFirstPage) {
            QVERIFY(answer(running, kListTabs));
            QCOMPARE(m_requests->count(), 2); // the first page still belongs to the running load
            QVERIFY(answer(1, listCardsReply({"c1"})));
        } else {
            QVERIFY(answer(running, listCardsReply({"c1"})));
        }
        QCOMPARE(m_requests->countTo(kListTabsPath), 2);
        QVERIFY(m_vm->isLoadingTabs());
        QCOMPARE(itemIds(m_vm->items()), QStringList{"c1"}); // kept on screen during the reload

        // The index is worked out anew on both lines: it is 2 for the reload's tabs, and
        // delivering those sends the cards request with index 3.
        QVERIFY(answer(m_requests->count() - 1, kListTabs));
        QVERIFY(answer(m_requests->count() - 1, listCardsReply({"c2"})));
        QCOMPARE(itemIds(m_vm->items()), QStringList{"c2"});
        QCOMPARE(m_requests->countTo(kListTabsPath), 2);
        QCOMPARE(m_requests->countTo(kListCardsPath), 2);
    }

    // The counterpart to the collapsing refreshes: with no load running, the refresh does the work
    // itself, so its task stays open until request 3, the cards, has been answered.
    void refreshWhenIdleAwaitsTheWholeReload()
    {
        QVERIFY(buildLoaded());
        QCoro::Task<void> refreshing = m_vm->refresh();
        QCOMPARE(m_requests->count(), 3);
        QVERIFY(answer(2, kListTabs));
        QVERIFY(!refreshing.isReady());
        QVERIFY(answer(3, listCardsReply({"c3"})));
        QVERIFY(QTest::qWaitFor([&] { return refreshing.isReady(); }));
        QCOMPARE(itemIds(m_vm->items()), QStringList{"c3"});
    }

    void stockChangeDropsTheOldCompanysReplies()
    {
        QVERIFY(buildLoaded());
        // Setting the code already in use must neither clear the list nor send anything.
        QCoro::Task<void> sameCode = m_vm->updateStockCode(kStockCode);
        QVERIFY(sameCode.isReady());
        QCOMPARE(m_requests->count(), 2);

        m_vm->refresh(); // tabs of the old company: call 2
        QCOMPARE(m_requests->count(), 3);
        m_vm->updateWorkbenchMaterialQuery(MaterialUpdate{QStringLiteral("x"), 2, {}, {}}); // call 3
        QCOMPARE(m_requests->count(), 4);
        // Unlike a refresh during a load, a company change does not wait for the running tab
        // request. It clears the state and sends its own tab request at once.
        m_vm->updateStockCode(QStringLiteral("000001")); // call 4
        QCOMPARE(m_requests->count(), 5);
        QCOMPARE(codeSent(4), QStringLiteral("000001"));
        QVERIFY(m_vm->items().isEmpty());
        QVERIFY(m_vm->tabs().isEmpty());
        QVERIFY(!m_vm->selectedTab());
        // The material query returns to its defaults, type "all" and page 1 in both halves,
        // undoing the "x" and page 2 set just above.
        QCOMPARE(m_vm->workbenchMaterialQuery(), MaterialQuery{});
        QVERIFY(m_vm->isLoadingTabs());

        // The old tab reply and old cards reply change nothing, not even the new mark.
        QVERIFY(answer(2, kListTabs));
        // By now two loads of the old company are answered. Had either been accepted, there would
        // be tabs, cards or a sixth request, and the loading mark of request 4 would be gone.
        QVERIFY(answer(3, listCardsReply({"old"})));
        QVERIFY(m_vm->tabs().isEmpty());
        QVERIFY(m_vm->items().isEmpty());
        QVERIFY(m_vm->isLoadingTabs());
        QVERIFY(!m_vm->isLoading());
        QCOMPARE(m_requests->count(), 5);

        // Just the report tab, so the selection and the "report_v" sent next can only stem from
        // this reply and not from the old tabs, where "all" came first.
        QVERIFY(answer(4, tabsReply({kReport})));
        QCOMPARE(m_requests->count(), 6);
        QCOMPARE(codeSent(5), QStringLiteral("000001"));
        QCOMPARE(tabSent(5), QStringLiteral("report_v"));
        QVERIFY(answer(5, listCardsReply({"n1"})));
        QCOMPARE(itemIds(m_vm->items()), QStringList{"n1"});
        QCOMPARE(m_vm->stockCode(), QStringLiteral("000001"));
    }

    // Only the second tab's cards land, whatever order the replies come in.
    void quickTabSwitchesApplyOnlyTheLast_data()
    {
        QTest::addColumn<bool>("secondAnswersFirst");
        QTest::newRow("replies in order") << false;
        QTest::newRow("replies reversed") << true;
    }

    // Request 2 asks for the notice tab and request 3 for the report tab. Both stay in flight,
    // since a switch does not wait for the previous one, and the later switch must win in either
    // order.
    void quickTabSwitchesApplyOnlyTheLast()
    {
        QFETCH(bool, secondAnswersFirst);
        QVERIFY(buildLoaded());
        m_vm->selectTab(kNotice);
        QVERIFY(m_vm->items().isEmpty()); // emptied so the list shows its loading state
        m_vm->selectTab(kReport);
        QCOMPARE(m_requests->count(), 4);
        QCOMPARE(tabSent(2), QStringLiteral("notice_v"));
        QCOMPARE(tabSent(3), QStringLiteral("report_v"));

        // Here the outdated reply arrives when the list is already idle and filled, so it must be
        // recognised as outdated by more than the loading mark.
        if (secondAnswersFirst) {
            QVERIFY(answer(3, listCardsReply({"r1"})));
            QVERIFY(!m_vm->isLoading());
            QVERIFY(answer(2, listCardsReply({"n1"})));
        } else {
            QVERIFY(answer(2, listCardsReply({"n1"})));
            QVERIFY(m_vm->items().isEmpty());
            QVERIFY(m_vm->isLoading()); // the mark belongs to the second switch
            QVERIFY(answer(3, listCardsReply({"r1"})));
        }
        QCOMPARE(itemIds(m_vm->items()), QStringList{"r1"});
        QVERIFY(m_vm->selectedTab() == kReport);
        QVERIFY(!m_vm->isLoading());
    }

    // A target may name a tab by label, key or request value, ignoring case and surrounding
    // blanks. If none fits, the first tab is chosen and the target stays pending for a later tab
    // load.
    void targetChosenBeforeTabsArrive_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("selected"); // request value
        QTest::addColumn<bool>("staysPending");
        QTest::newRow("label, case and blanks") << "  nOTICE " << "notice_v" << false;
        QTest::newRow("key") << "ANN" << "notice_v" << false;
        QTest::newRow("request value") << "Report_V" << "report_v" << false;
        QTest::newRow("no match") << "policy" << "all_v" << true;
    }

    void targetChosenBeforeTabsArrive()
    {
        QFETCH(QString, target);
        QFETCH(QString, selected);
        QFETCH(bool, staysPending);
        build();
        m_vm->loadInitial();
        QCoro::Task<void> selecting = m_vm->selectTabByTarget(target);
        QVERIFY(selecting.isReady()); // nothing to select yet
        // The pending target is stored trimmed but with its case kept: "  nOTICE " becomes
        // "nOTICE".
        QCOMPARE(m_vm->pendingTargetTab().value_or(QString()), target.trimmed());
        QCOMPARE(m_requests->count(), 1);

        // The target is applied before the first cards request goes out, so request 1 already asks
        // for the matched tab and no page of "all" is loaded in between.
        QVERIFY(answer(0, kListTabs));
        QCOMPARE(m_vm->selectedTabRequestValue(), selected);
        QCOMPARE(tabSent(1), selected);
        QCOMPARE(m_vm->pendingTargetTab().has_value(), staysPending);
    }

    // A target naming the tab whose first page is on its way sends nothing
    // more (the header announcing the tab the first load shows); once that
    // page is in, or for another tab, a target loads again.
    void targetOfTheTabOnItsWay()
    {
        build();
        m_vm->loadInitial();
        QVERIFY(answer(0, kListTabs));
        QCOMPARE(m_requests->count(), 2); // the first page, tab "all"
        QVERIFY(m_vm->selectTabByTarget(QStringLiteral("all")).isReady());
        QCOMPARE(m_requests->count(), 2);
        QVERIFY(answer(1, listCardsReply({"c1"})));
        QCOMPARE(itemIds(m_vm->items()), QStringList{"c1"});

        // The same target as before now does reload, because its page has arrived. selectTab()
        // without force differs here: it sends nothing while the selected tab shows cards.
        m_vm->selectTabByTarget(QStringLiteral("all"));
        QCOMPARE(m_requests->count(), 3);
        QCOMPARE(tabSent(2), QStringLiteral("all_v"));
        m_vm->selectTabByTarget(QStringLiteral("Notice"));
        QCOMPARE(m_requests->count(), 4);
        QCOMPARE(tabSent(3), QStringLiteral("notice_v"));
    }

    void unmatchedTargetKeepsThePreviousTab()
    {
        QVERIFY(buildLoaded());
        // Report is not the first tab, so keeping the selection can be told apart from falling
        // back to the first one.
        m_vm->selectTab(kReport);
        QVERIFY(answer(2, listCardsReply({"r1"})));
        m_vm->selectTabByTarget(QStringLiteral("policy"));
        QCOMPARE(m_requests->count(), 3);
        m_vm->refresh();
        // The new tab list still lacks "policy". The reload looks for the pending target, finds
        // nothing and stays with report, so request 4 carries "report_v" and the target goes on
        // waiting.
        QVERIFY(answer(3, tabsReply({kAll, kReport})));
        QVERIFY(m_vm->selectedTab() == kReport);
        QCOMPARE(tabSent(4), QStringLiteral("report_v"));
        QCOMPARE(m_vm->pendingTargetTab().value_or(QString()), QStringLiteral("policy"));

        // A blank target is no request at all.
        m_vm->selectTabByTarget(QStringLiteral("   "));
        QCOMPARE(m_vm->pendingTargetTab().value_or(QString()), QStringLiteral("policy"));
    }

    // Selecting the selected tab again loads only when forced or when there are no cards to show.
    void selectingTheSelectedTab_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("cardsShown");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("cards shown") << false << true << false;
        QTest::newRow("cards shown, forced") << true << true << true;
        QTest::newRow("no cards") << false << false << true;
    }

    void selectingTheSelectedTab()
    {
        QFETCH(bool, force);
        QFETCH(bool, cardsShown);
        QFETCH(bool, reloads);
        QVERIFY(buildLoaded(cardsShown ? QStringList{"c1"} : QStringList{}));
        // Another label, same request value: the same tab.
        m_vm->selectTab(FeedFilterTab{QStringLiteral("x"), QStringLiteral("X"), kAll.requestValue}, force);
        QCOMPARE(m_requests->count(), reloads ? 3 : 2);
        // A reload started by selectTab() empties the list at once. Without one, the list is empty
        // only if the loaded page had no cards.
        QCOMPARE(m_vm->items().isEmpty(), reloads || !cardsShown);
        if (reloads)
            QCOMPARE(tabSent(2), QStringLiteral("all_v"));
    }

    // The list is empty here too, as in the "no cards" row above, but a page for this tab is
    // already on its way, so a second request would be a duplicate.
    void selectingTheSelectedTabWhileItLoadsDoesNothing()
    {
        build();
        m_vm->loadInitial();
        QVERIFY(answer(0, kListTabs));
        QVERIFY(m_vm->isLoading());
        m_vm->selectTab(kAll);
        QCOMPARE(m_requests->count(), 2);
    }

    // An empty tab list is a success, not an error. With no tab to select there is nothing to ask
    // cards for, so the load ends after one request and hasMore() turns false.
    void emptyTabReplySendsNoCardsRequest()
    {
        build();
        QCoro::Task<void> loading = m_vm->loadInitial();
        QVERIFY(answer(0, tabsReply({})));
        QVERIFY(QTest::qWaitFor([&] { return loading.isReady(); }));
        QCOMPARE(m_requests->count(), 1);
        QVERIFY(m_vm->tabs().isEmpty());
        QVERIFY(!m_vm->selectedTab());
        QVERIFY(!m_vm->isLoadingTabs());
        QVERIFY(!m_vm->hasMore());
    }

    void pagingEndsWithTheCount_data()
    {
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("3 of 3") << QStringList{"c1", "c2", "c3"};
        QTest::newRow("count 0") << QStringList{};
    }

    // Once the total is reached, or is 0, loadMore() returns a finished task, sends nothing and
    // leaves no loading mark behind.
    void pagingEndsWithTheCount()
    {
        QFETCH(QStringList, cards);
        QVERIFY(buildLoaded(cards));
        QCOMPARE(m_vm->totalCount(), qint64(cards.size()));
        QVERIFY(!m_vm->hasMore());
        QCoro::Task<void> more = m_vm->loadMore();
        QVERIFY(more.isReady());
        QCOMPARE(m_requests->count(), 2);
        QVERIFY(!m_vm->isLoadingMore());
    }

    // A next page may start while a refresh reloads the tabs; its reply lands
    // only until the first page that follows the tab load overtakes it.
    void nextPageDuringReload_data()
    {
        QTest::addColumn<bool>("beforeTabs");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("error");
        QTest::newRow("appended") << true << listCardsReply({"c9"}) << QStringList{"c1", "c2", "c9"} << QString();
        QTest::newRow("failure keeps cards") << true << failureReply("") << QStringList{"c1", "c2"}
                                             << FeedRepository::kAgentCardsFailed;
        // The refresh's first page has been asked for but not answered in this row, so the old c1
        // and c2 are still shown and c9 is left out.
        QTest::newRow("overtaken") << false << listCardsReply({"c9"}) << QStringList{"c1", "c2"} << QString();
    }

    void nextPageDuringReload()
    {
        QFETCH(bool, beforeTabs);
        QFETCH(Json, reply);
        QFETCH(QStringList, items);
        QFETCH(QString, error);
        QVERIFY(buildLoaded());
        // After buildLoaded() two of two cards are shown and hasMore() is false. The running
        // refresh makes it true again, which is what lets loadMore() send a request at all.
        m_vm->refresh();
        QVERIFY(m_vm->hasMore());
        m_vm->loadMore();
        m_vm->loadMore(); // the second is a duplicate
        // Requests so far: 0 and 1 for the first load, 2 for the refresh's tabs, 3 for the next
        // page. The repeated loadMore() adds none.
        QCOMPARE(m_requests->count(), 4);
        QCOMPARE(m_requests->at(3).path, kListCardsPath);
        QCOMPARE(tabSent(3), QStringLiteral("all_v"));
        QVERIFY(m_vm->isLoadingMore());

        // Delivering the tabs sends the first page as request 4, which makes the next page in
        // request 3 outdated before its reply comes.
        if (!beforeTabs) {
            QVERIFY(answer(2, kListTabs));
            QVERIFY(!m_vm->isLoadingMore()); // taken over by the first page
            QVERIFY(m_vm->isLoading());
        }
        // Request 4 stays unanswered in the overtaken case, so isLoading() must still hold
        // afterwards: the outdated reply may not clear a mark that belongs to the newer request.
        QVERIFY(answer(3, reply));
        QCOMPARE(itemIds(m_vm->items()), items);
        QCOMPARE(m_vm->errorMessage(), error);
        if (!beforeTabs)
            QVERIFY(m_vm->isLoading());
        else
            QVERIFY(!m_vm->isLoadingMore());
    }

    // The reply decides the page a card shows, so a query equal to the one
    // asked before reloads again; only a repeat of the one on its way does not.
    void materialQuery_data()
    {
        // An update holds two pairs of type and page, and a part left out keeps its stored value.
        // Types are trimmed and a blank one is ignored; pages below 1 become 1.
        QTest::addColumn<std::optional<MaterialUpdate>>("first");
        QTest::addColumn<bool>("firstAnswered");
        QTest::addColumn<MaterialUpdate>("second");
        QTest::addColumn<MaterialQuery>("stored");
        QTest::addColumn<bool>("reloads");
        const MaterialQuery start;
        // Typed explicitly, because QtTest expects a row value to have the type of its column and
        // a bare std::nullopt has another.
        const std::optional<MaterialUpdate> none;
        const std::optional<MaterialUpdate> page2(MaterialUpdate{{}, 2, {}, {}});
        QTest::newRow("same values") << none << true
                                     << MaterialUpdate{QStringLiteral("all"), 1, QStringLiteral(" all "), 1} << start
                                     << true;
        QTest::newRow("nothing given") << none << true << MaterialUpdate{} << start << true;
        QTest::newRow("blank type keeps") << std::optional(MaterialUpdate{QStringLiteral("a"), {}, {}, {}}) << true
                                          << MaterialUpdate{QStringLiteral("  "), {}, QStringLiteral(""), {}}
                                          << MaterialQuery{"a", 1, "all", 1} << true;
        // The first update moves to page 3, so that going to 1 is visible as a change and not just
        // the default.
        QTest::newRow("page 0 is 1") << std::optional(MaterialUpdate{{}, 3, {}, {}}) << true
                                     << MaterialUpdate{{}, 0, {}, {}} << MaterialQuery{"all", 1, "all", 1} << true;
        QTest::newRow("page -5 is 1") << std::optional(MaterialUpdate{{}, {}, {}, 4}) << true
                                      << MaterialUpdate{{}, {}, {}, -5} << MaterialQuery{"all", 1, "all", 1} << true;
        QTest::newRow("trimmed type") << none << true << MaterialUpdate{{}, {}, QStringLiteral(" b "), 2}
                                      << MaterialQuery{"all", 1, "b", 2} << true;
        QTest::newRow("same page after its reply") << page2 << true << MaterialUpdate{{}, 2, {}, {}}
                                                   << MaterialQuery{"all", 2, "all", 1} << true;
        QTest::newRow("same page on its way") << page2 << false << MaterialUpdate{{}, 2, {}, {}}
                                              << MaterialQuery{"all", 2, "all", 1} << false;
        QTest::newRow("other page on its way") << page2 << false << MaterialUpdate{{}, 3, {}, {}}
                                               << MaterialQuery{"all", 3, "all", 1} << true;
    }

    // Up to three requests are used for loading and switching to the notice tab, the optional
    // first query is request 3, and the second query is the one judged. Leaving the first
    // unanswered keeps it on its way when the second comes.
    void materialQuery()
    {
        QFETCH(std::optional<MaterialUpdate>, first);
        QFETCH(bool, firstAnswered);
        QFETCH(MaterialUpdate, second);
        QFETCH(MaterialQuery, stored);
        QFETCH(bool, reloads);
        QVERIFY(buildLoaded());
        // A tab other than the first, so the reload shows that it follows the selection.
        m_vm->selectTab(kNotice);
        QVERIFY(answer(2, listCardsReply({"n1"})));
        if (first) {
            m_vm->updateWorkbenchMaterialQuery(*first);
            QCOMPARE(m_requests->count(), 4);
            if (firstAnswered)
                QVERIFY(answer(3, listCardsReply({"n1"})));
        }
        const qsizetype before = m_requests->count();
        m_vm->updateWorkbenchMaterialQuery(second);
        // The query is stored whether or not it causes a request.
        QCOMPARE(m_vm->workbenchMaterialQuery(), stored);
        QCOMPARE(m_requests->count(), before + (reloads ? 1 : 0));
        if (reloads) {
            // Only the selected tab's cards reload; the query itself is not sent.
            QCOMPARE(m_requests->last().path, kListCardsPath);
            QCOMPARE(m_requests->last().params, (Json{{"stock_code", "600519"}, {"tab", "notice_v"}}));
        }
    }

    // The argument is resolved against the loaded tabs: blank means the selected tab, a match
    // gives that tab's request value, and anything else is sent trimmed, so " policy " goes out as
    // "policy".
    void refreshCurrentTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("sent");
        QTest::newRow("blank: the selected tab") << "  " << "notice_v";
        QTest::newRow("a tab's label") << " 研报 " << "report_v";
        QTest::newRow("no tab matches") << " policy " << "policy";
    }

    void refreshCurrentTab()
    {
        QFETCH(QString, tab);
        QFETCH(QString, sent);
        QVERIFY(buildLoaded());
        m_vm->selectTab(kNotice);
        QVERIFY(answer(2, listCardsReply({"n1"})));
        QCoro::Task<void> refreshing = m_vm->refreshCurrentTab(tab);
        QCOMPARE(m_requests->count(), 4);
        QCOMPARE(m_requests->at(3).path, kListCardsPath);
        QCOMPARE(tabSent(3), sent);
        QCOMPARE(itemIds(m_vm->items()), QStringList{"n1"}); // kept until the reply
        QVERIFY(answer(3, listCardsReply({"x1"})));
        QVERIFY(QTest::qWaitFor([&] { return refreshing.isReady(); }));
        QCOMPARE(itemIds(m_vm->items()), QStringList{"x1"});
        // Asking for another tab's cards replaces the list but not the selection: x1 is shown
        // while notice remains selected.
        QVERIFY(m_vm->selectedTab() == kNotice);
        QCOMPARE(m_requests->countTo(kListTabsPath), 1);
    }

    // Tab and cards failures each have their own error and fallback text. A message from the
    // server is shown as it is; a blank one is replaced.
    void failures_data()
    {
        QTest::addColumn<bool>("tabsFail");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("tabs, server msg") << true << failureReply("无权限") << "无权限";
        QTest::newRow("tabs, blank msg") << true << failureReply(" ") << FeedRepository::kFilterTabsFailed;
        QTest::newRow("cards, server msg") << false << failureReply("稍后再试") << "稍后再试";
        QTest::newRow("cards, blank msg") << false << failureReply("") << FeedRepository::kAgentCardsFailed;
    }

    // A failed reload keeps the tabs and empties the cards.
    void failures()
    {
        QFETCH(bool, tabsFail);
        QFETCH(Json, reply);
        QFETCH(QString, message);
        QVERIFY(buildLoaded());
        QCoro::Task<void> refreshing = m_vm->refresh();
        if (!tabsFail)
            QVERIFY(answer(2, kListTabs));
        // The request that fails is number 2, the tabs, or number 3, the cards page sent once the
        // tabs were delivered.
        QVERIFY(answer(m_requests->count() - 1, reply));
        QVERIFY(QTest::qWaitFor([&] { return refreshing.isReady(); }));
        QCOMPARE(m_vm->tabs(), (QList<FeedFilterTab>{kAll, kNotice, kReport}));
        QVERIFY(m_vm->items().isEmpty());
        QVERIFY(!m_vm->isLoadingTabs());
        QVERIFY(!m_vm->isLoading());
        QCOMPARE(tabsFail ? m_vm->tabsErrorMessage() : m_vm->errorMessage(), message);
        // The two errors are kept apart: a failed tab load must not show up as a cards error, nor
        // the other way round.
        QCOMPARE(tabsFail ? m_vm->hasError() : m_vm->hasTabsError(), false);
        if (tabsFail) {
            QVERIFY(!m_vm->hasMore());
            QCOMPARE(m_requests->count(), 3); // no cards request after a failed tab load
        }
    }

    // Errors that are no feed failure reach the user only in their safe form.
    void otherErrorsBecomeSafeMessages_data()
    {
        // The texts thrown are technical ones. A connection problem maps to a network message,
        // while a blank text or a file path gives the general load failure, so none of the thrown
        // wording is displayed.
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QString>("message");
        QTest::newRow("address") << "connect to https://api.example/x?oauth_token=t failed"
                                 << "网络连接异常，请稍后重试";
        QTest::newRow("blank") << " " << FeedListViewModel::kLoadFailed;
        QTest::newRow("path") << "open /var/lib/x failed" << FeedListViewModel::kLoadFailed;
    }

    void otherErrorsBecomeSafeMessages()
    {
        QFETCH(QString, thrown);
        QFETCH(QString, message);
        const std::string what = thrown.toStdString();
        // The co_return is not reached, but it makes the lambda a coroutine. The exception is then
        // kept in the task and rethrown where it is awaited, as with a failing request; without it
        // the throw would leave the call directly.
        auto throwing = [what](HttpRequest) -> QCoro::Task<HttpResult> {
            throw std::runtime_error(what);
            co_return HttpResult::failure(QString());
        };
        FeedListViewModel vm(std::make_shared<FeedRepository>(std::make_shared<FeedService>(throwing)), kStockCode);
        // Runs the event loop until the load ends. The tab request comes first, so the exception
        // appears as the tabs error.
        QCoro::waitFor(vm.loadInitial());
        QCOMPARE(vm.tabsErrorMessage(), message);
        QVERIFY(!vm.isLoadingTabs());
    }

    // Without a stock code the load ends in the general error rather than the tabs error. The
    // later calls must send nothing either, even a forced tab selection, and must leave that error
    // in place.
    void missingCompanySendsNothing()
    {
        build(QString());
        QSignalSpy changed(m_vm.get(), &FeedListViewModel::changed);
        QCoro::waitFor(m_vm->loadInitial());
        QCOMPARE(m_vm->errorMessage(), FeedListViewModel::kMissingCompany);
        QVERIFY(!m_vm->hasTabsError());
        QVERIFY(!m_vm->hasMore());
        QVERIFY(!m_vm->isLoadingTabs());
        // One signal for the whole outcome: the loading state is not announced first and withdrawn
        // afterwards.
        QCOMPARE(changed.count(), 1);
        QCoro::waitFor(m_vm->refresh());
        QCoro::waitFor(m_vm->refreshCurrentTab(QStringLiteral("all")));
        QCoro::waitFor(m_vm->loadMore());
        QCoro::waitFor(m_vm->selectTab(kAll, true));
        QCOMPARE(m_requests->count(), 0);
        QCOMPARE(m_vm->errorMessage(), FeedListViewModel::kMissingCompany);
    }

    void disposeDropsEverythingLate()
    {
        build();
        m_vm->loadInitial();
        // Attached after loadInitial(), so the signals of the load's start are not counted, and
        // before dispose(), so its connection is among those dropped.
        QSignalSpy changed(m_vm.get(), &FeedListViewModel::changed);
        m_vm->dispose();
        QVERIFY(m_vm->isDisposed());
        QVERIFY(answer(0, kListTabs));
        QVERIFY(m_vm->tabs().isEmpty());
        QVERIFY(m_vm->isLoadingTabs()); // not even the own mark is touched
        QCOMPARE(m_requests->count(), 1);

        // After dispose() the operations return finished tasks and change no state: the stock code
        // below is still the old one although updateStockCode() was called.
        QVERIFY(m_vm->refresh().isReady());
        QVERIFY(m_vm->refreshCurrentTab(QString()).isReady());
        QVERIFY(m_vm->loadMore().isReady());
        QVERIFY(m_vm->selectTab(kNotice, true).isReady());
        QVERIFY(m_vm->selectTabByTarget(QStringLiteral("all")).isReady());
        QVERIFY(m_vm->updateStockCode(QStringLiteral("000001")).isReady());
        QVERIFY(m_vm->updateWorkbenchMaterialQuery(MaterialUpdate{QStringLiteral("x"), 3, {}, {}}).isReady());
        QCOMPARE(m_requests->count(), 1);
        QCOMPARE(m_vm->stockCode(), kStockCode);
        emit m_vm->changed(); // listeners were dropped
        QCOMPARE(changed.count(), 0);
    }

    // The script outlives the view model here, so the reply resumes a coroutine whose view model
    // is gone. Code that follows an await in the view model must find that out before it touches a
    // member.
    void replyAfterDestructionIsDropped()
    {
        build();
        m_vm->loadInitial();
        QVERIFY(answer(0, kListTabs));
        m_vm.reset();
        QVERIFY(answer(1, listCardsReply({"c1"}))); // reaches nothing, crashes nothing
    }

    // These entry points are called without using a task; the request they start is visible right
    // after the call. An unknown key is ignored, which is why the count stays at 3.
    void qmlOperationsStartTheirTasks()
    {
        QVERIFY(buildLoaded());
        m_vm->selectTabByKey(QStringLiteral("rep"));
        QCOMPARE(tabSent(2), QStringLiteral("report_v"));
        QVERIFY(answer(2, listCardsReply({"r1"})));
        m_vm->selectTabByKey(QStringLiteral("missing"));
        QCOMPARE(m_requests->count(), 3);
        m_vm->requestRefreshCurrentTab(QStringLiteral("ann"));
        QCOMPARE(tabSent(3), QStringLiteral("notice_v"));
        QVERIFY(answer(3, listCardsReply({"n1"})));
        // "ALL" matches the key "all" regardless of case, and the selection changes before request
        // 4 is answered.
        m_vm->requestSelectTabByTarget(QStringLiteral("ALL"));
        QVERIFY(m_vm->selectedTab() == kAll);
        QVERIFY(answer(4, listCardsReply({"a1"})));
        m_vm->requestRefresh();
        QCOMPARE(m_requests->last().path, kListTabsPath);
    }

    // The controller passes calls on to the view model of the section attached to it. With none
    // attached, its operations return finished tasks, so callers need not check first.
    void controllerForwardsOnlyToTheAttachedSection()
    {
        FeedListController controller;
        QCoro::Task<void> idle = controller.refresh();
        QVERIFY(idle.isReady());
        QVERIFY(controller.refreshCurrentTab(QStringLiteral("all")).isReady());

        QVERIFY(buildLoaded());
        QObject section;
        QObject otherSection;
        controller.attach(&section, m_vm.get());
        // Detaching a section that is not the attached one has no effect, so a section that
        // detaches late cannot cut off another that has taken its place.
        controller.detach(&otherSection);
        QVERIFY(controller.isAttached());

        QCoro::Task<void> refreshing = controller.refresh();
        QCOMPARE(m_requests->count(), 3);
        QCOMPARE(m_requests->last().path, kListTabsPath);
        QVERIFY(answer(2, kListTabs));
        QVERIFY(!refreshing.isReady()); // the caller waits for the whole reload
        QVERIFY(answer(3, listCardsReply({"c1"})));
        QVERIFY(QTest::qWaitFor([&] { return refreshing.isReady(); }));

        controller.refreshCurrentTab(QStringLiteral(" 研报 "));
        QCOMPARE(tabSent(4), QStringLiteral("report_v"));
        QVERIFY(answer(4, listCardsReply({"r1"})));

        controller.detach(&section);
        QVERIFY(!controller.isAttached());
        QVERIFY(controller.refresh().isReady());
        // The five requests are two for the first load, two for the forwarded refresh and one for
        // the report tab; the refresh after detaching adds none.
        QCOMPARE(m_requests->count(), 5);

        // A section that goes away without detaching leaves nothing behind.
        auto transient = std::make_unique<QObject>();
        controller.attach(transient.get(), m_vm.get());
        // The section is destroyed while the view model lives on, so the attachment has to end
        // with the section's lifetime and not with the view model's.
        transient.reset();
        QVERIFY(!controller.isAttached());
        QVERIFY(controller.refresh().isReady());
        QCOMPARE(m_requests->count(), 5);
    }
};

// Needs the complete class above it. The .moc include that follows is required because a class
// with Q_OBJECT is defined in a source file; without that generated code the test would not link.
TVR_TEST_GUILESS_MAIN(TstFeedListViewModel)
#include "tst_feed_list_view_model.moc"
