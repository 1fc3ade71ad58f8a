/*
 * Drives the knowledge view model and its repository against a fake HTTP platform that serves JSON
 * scenarios, checking what a user would end up seeing. The API host is pointed at the platform
 * once, and the demo scenario is reloaded before each test; the fault tests then load a second
 * scenario over it. View model loads are started without being awaited and followed through the
 * loading flags, while direct repository calls block until their task ends. The platform also
 * records requests and aborted connections, which some tests count.
 */
#include "common/http_utils.h"
#include "data/repositories/knowledge_source_repository.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/database/database_view_model.h"

#include <QtTest>

using namespace tvr;

namespace {

// The directory comes from the environment, so the variable must be set before the run. Unset, it
// reads as an empty string and the path becomes "/demo.json".
QString knowledgeScenario(const char *name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// Returns a copy, so the result stays usable after the view model replaces its list. A key that
// isn't listed gives a stand-alone type labelled "?" that carries the key as text, so the caller's
// later checks fail instead of the lookup crashing.
KnowledgeSourceType typeWithKey(const DatabaseViewModel &vm, const QString &key)
{
    for (const KnowledgeSourceType &type : vm.displaySourceTypes()) {
        if (type.key() == key)
            return type;
    }
    return {QStringLiteral("?"), Json(toStdString(key)), {}, nullptr};
}

// Starts a load without waiting for it. QCoro tasks run at once up to their first suspension and
// go on after the returned task is dropped; the parameter is taken by value so that the coroutine
// frame owns it. Exceptions end here, so tests judge failures by the view model's state.
template<typename T>
QCoro::Task<void> detach(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

KnowledgeSource withId(const QString &id)
{
    KnowledgeSource s;
    s.id = id;
    return s;
}

} // namespace

// The knowledge database against the demo data and its faults, end to end
// through the API client.
class TstKnowledgeScenarios : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;

    // Spins the event loop until no load is running. It returns at once when no flag is up, so it
    // must follow the call that starts the load, and that load must raise its flag before it first
    // suspends. A timeout leaves only this helper; the calling test carries on to its next check.
    void waitIdle(DatabaseViewModel &vm)
    {
        QTRY_VERIFY(!vm.loadingSourceTypes() && !vm.loadingSources() && !vm.loadingMore());
    }

private slots:
    // The order matters: the sandbox is reset before anything else runs, and the platform's base
    // URL is read only once it has started.
    void initTestCase()
    {
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // Qt Test runs this before each test function and each data row, so request counts begin at
    // zero and no canned reply leaks from one row into the next.
    void init()
    {
        m_platform.clearReplies();
        m_platform.clearRequests();
        QVERIFY(m_platform.loadScenario(knowledgeScenario("demo.json")));
    }

    void demoListsPageAndSearch()
    {
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));
        detach(vm.loadInitial());
        waitIdle(vm);
        QCOMPARE(vm.sourceTypes().size(), 5);
        QVERIFY(vm.selectedType().isDashboard());
        QCOMPARE(vm.sources().size(), 10); // the demo dashboard: every chart kind, a failure and an unsupported type
        QVERIFY(vm.noMore());

        detach(vm.selectType(typeWithKey(vm, QStringLiteral("2"))));
        waitIdle(vm);
        // The key found in the list is the category's own, "2"; the request key also names its
        // selected child, giving "2,21".
        QCOMPARE(vm.selectedType().requestKey(), QStringLiteral("2,21"));
        // Starts at one because selecting the type has already loaded the first page. The 45 items
        // arrive as 20, 20 and 5, so the loop fetches twice and ends with three pages.
        int pages = 1;
        while (!vm.noMore()) {
            detach(vm.fetchSources(false));
            waitIdle(vm);
            ++pages;
        }
        QCOMPARE(pages, 3);
        QCOMPARE(vm.sourcesModel()->count(), 45);
        QVERIFY(vm.errorMessage().isEmpty());

        // A new query replaces the list rather than adding to it: 45 items become 3, and a query
        // without matches leaves none and ends paging.
        detach(vm.updateSearchQuery(QStringLiteral("年报")));
        waitIdle(vm);
        QCOMPARE(vm.sources().size(), 3);
        detach(vm.updateSearchQuery(QStringLiteral("没有的东西")));
        waitIdle(vm);
        QVERIFY(vm.sources().isEmpty());
        QVERIFY(vm.noMore());
    }

    void demoQuestionsCarryReplySuggestions()
    {
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));
        detach(vm.loadInitial());
        waitIdle(vm);
        const KnowledgeSourceType questions = typeWithKey(vm, QStringLiteral("6"));
        detach(vm.selectType(questions));
        waitIdle(vm);
        QVERIFY(vm.sources().size() >= 5);
        const KnowledgeSource first = vm.sources().first();
        QVERIFY(first.replySuggestion);
        QCOMPARE(first.replySuggestion->companyCode, QStringLiteral("600519"));
        QVERIFY(!first.question.isEmpty());
        const KnowledgeSourceDetail detail = QCoro::waitFor(vm.loadDetail(first, questions));
        QVERIFY(!detail.answer.isEmpty());
        QVERIFY(detail.replySuggestion);
        // The questions type sends its detail request to a path of its own. Exactly one request
        // there also shows that loading the list fetched no details ahead of time.
        QCOMPARE(m_platform.requestsTo(KnowledgeSourceService::kHdyDetailPath).size(), 1);
    }

    // One detail call, three shapes of body. Markup is kept in html while content holds the text
    // without tags; a plain text body leaves html empty; a PDF comes back as an absolute URL on
    // the platform's host.
    void demoDetailBodies()
    {
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const KnowledgeSourceType announcements = KnowledgeSourceType::builtIns().at(1);
        const KnowledgeSourceDetail html = QCoro::waitFor(
            repository.fetchSourceDetail({}, withId(QStringLiteral("ann-2203")), QStringLiteral("600519"), announcements));
        QVERIFY(html.html.contains(QStringLiteral("<h2>")));
        QVERIFY(!html.content.contains(u'<'));
        const KnowledgeSourceDetail text = QCoro::waitFor(
            repository.fetchSourceDetail({}, withId(QStringLiteral("ann-2202")), QStringLiteral("600519"), announcements));
        QVERIFY(text.html.isEmpty());
        QVERIFY(text.content.contains(QStringLiteral("309.1")));
        const KnowledgeSourceDetail pdf = QCoro::waitFor(
            repository.fetchSourceDetail({}, withId(QStringLiteral("rr-3001")), QStringLiteral("600519"), announcements));
        QVERIFY(pdf.url.startsWith(m_platform.baseUrl().toString()));
        QVERIFY(pdf.url.endsWith(QStringLiteral(".pdf")));
    }

    void demoSearchImportAndCharts()
    {
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const KnowledgeSourcePage web =
            QCoro::waitFor(repository.searchNewSources({}, {}, 1, QStringLiteral("回购"), 1, QStringLiteral("600519")));
        QCOMPARE(web.items.size(), 3);
        const KnowledgeSource imported =
            QCoro::waitFor(repository.importSearchResult(QStringLiteral("201"), 1, web.items.at(1), QStringLiteral("600519")));
        // The imported source keeps the id and title of the search result it was made from.
        QCOMPARE(imported.id, web.items.at(1).id);
        QCOMPARE(imported.title, web.items.at(1).title);
        QCOMPARE(QCoro::waitFor(repository.searchCompanies(QStringLiteral("云"))).size(), 4);

        const KnowledgeChartCardPtr pie = QCoro::waitFor(repository.fetchChartCardConfig(QStringLiteral("sc-101"), QStringLiteral("600519")));
        QVERIFY(pie);
        QCOMPARE(pie->title, QStringLiteral("营业收入构成"));
        QVERIFY(pie->hasChart());
        const KnowledgeChartCardPtr table = QCoro::waitFor(repository.fetchChartCardConfig(QStringLiteral("sc-107"), QStringLiteral("600519")));
        QCOMPARE(table->preferredMode(), KnowledgeChartDisplayMode::table);
        // An unknown chart id gives a null card and no exception; a throw would come out of
        // waitFor and fail the test.
        QVERIFY(!QCoro::waitFor(repository.fetchChartCardConfig(QStringLiteral("nope"), QStringLiteral("600519"))));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank msg") << "2" << "来源加载失败";
        QTest::newRow("not an envelope") << "5" << HttpUtils::kBadFormatMessage;
        QTest::newRow("not JSON") << "0" << ""; // the client's own wording
    }
    void faults()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        QVERIFY(m_platform.loadScenario(knowledgeScenario("knowledge_faults.json")));
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));
        detach(vm.loadInitial());
        waitIdle(vm);
        // The refused categories leave the built-in ones.
        QCOMPARE(vm.displaySourceTypes().size(), 4);
        detach(vm.selectType(typeWithKey(vm, key)));
        waitIdle(vm);
        QVERIFY(!vm.errorMessage().isEmpty());
        // A row without a message only requires that some text is shown.
        if (!message.isEmpty())
            QCOMPARE(vm.errorMessage(), message);
        // A failed first page also ends paging, so a view that loads more while noMore is false
        // doesn't keep asking.
        QVERIFY(vm.noMore());
    }

    // One flawed item must not cost the page. It is kept with a placeholder title, its unreadable
    // time is shown as the text that came, and the total reads as 0.
    void faultyItemsReadLeniently()
    {
        QVERIFY(m_platform.loadScenario(knowledgeScenario("knowledge_faults.json")));
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const KnowledgeSourcePage page = QCoro::waitFor(repository.fetchSources(
            1, {}, QStringLiteral("600519"), KnowledgeSourceType::builtIns().at(3)));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items.at(0).id, QStringLiteral("6001"));
        QCOMPARE(page.items.at(0).title, QStringLiteral("未命名来源"));
        QCOMPARE(page.items.at(0).showTime, QStringLiteral("not a time"));
        QCOMPARE(page.total, 0);
    }

    // A list that never answers is abandoned on the wire when the user moves on.
    void switchingAwayAbortsAHangingList()
    {
        QVERIFY(m_platform.loadScenario(knowledgeScenario("knowledge_faults.json")));
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));
        // The platform is shared by the tests in this class, so the check compares with the count
        // taken here and not with zero.
        const int aborted = m_platform.abortedConnections();
        detach(vm.selectType(KnowledgeSourceType{QStringLiteral("研报"), Json(3), {}, nullptr}));
        // The request must have reached the platform before the switch; otherwise there would be
        // no open connection to abort.
        QTRY_COMPARE(m_platform.requestsTo(KnowledgeSourceService::kSourcesPath).size(), 1);
        QVERIFY(vm.loadingSources());
        detach(vm.selectType(KnowledgeSourceType::builtIns().at(3)));
        QTRY_COMPARE(m_platform.abortedConnections(), aborted + 1);
        waitIdle(vm);
        QCOMPARE(vm.sources().size(), 1);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
TVR_TEST_MAIN(TstKnowledgeScenarios)
#include "tst_knowledge_scenarios.moc"
