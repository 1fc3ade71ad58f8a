/*
 * Drives a search view model and a stock section controller through opening a knowledge source,
 * and checks what reaches navigation: a route with a payload, or a page with properties. Requests
 * land in a fake log that the tests answer by hand, so a step that needs data runs as start,
 * reply, wait. The fake navigation leaves its pushes pending, so a detail still counts as open
 * while the test calls the payload's callbacks. Those callbacks lead back into the view model or
 * controller, and the tests then look at ticks, import requests and suggestions handed on.
 */
#include "common/toast_controller.h"
#include "data/repositories/knowledge_source_repository.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_payloads.h"
#include "support/test_main.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_requests.h"
#include "views_models/database/source_search_view_model.h"
#include "views_models/database/stock_knowledge_section_controller.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using testing::categoriesReply;
using testing::sourcePage;

namespace {

const QString kOpeningImport = KnowledgeSourceService::kImportPath;
const QString kDetail = KnowledgeSourceService::kDetailPath;

template<typename T>
void startDetached(QCoro::Task<T> task)
{
    // The task travels as a parameter, not a capture: parameters are moved into the coroutine
    // frame, while the lambda object itself is gone once this statement ends.
    [](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task));
}

// Pushes that stay open until the test ends, as a page the user still looks at.
class HeldPushes final : public AppNavigation
{
public:
    QStringList locations;
    QList<QVariant> extras;
    QList<AppPage> pages;

    // One started promise backs both kinds of push, so they all stay pending together until the
    // destructor finishes it.
    HeldPushes() { m_never.start(); }
    ~HeldPushes() override
    {
        // An empty QVariant is the result of a page closed without an answer. Finishing matters: a
        // QPromise destroyed unfinished cancels its future instead of giving it a result.
        m_never.addResult(QVariant());
        m_never.finish();
    }
    void go(const QString &, const QVariant &) override {}
    // The arguments are recorded before the first suspension, so a test can read them although the
    // push itself does not complete.
    QCoro::Task<QVariant> push(QString location, QVariant extra) override
    {
        locations << location;
        extras << extra;
        QFuture<QVariant> never = m_never.future();
        co_return co_await never;
    }
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings) override
    {
        pages << page;
        QFuture<QVariant> never = m_never.future();
        co_return co_await never;
    }
    void popToFirst() override {}

    // Reads the extra of the i-th route push. Pages opened with pushPage leave no extra, and the
    // index must exist, so wait for the push first.
    DatabaseSourceDetailRoutePayload payload(qsizetype i = 0) const
    {
        return extras.at(i).value<DatabaseSourceDetailRoutePayload>();
    }

private:
    QPromise<QVariant> m_never;
};

const HdyReplySuggestion kSuggestion{QStringLiteral("hdy_reply"), QStringLiteral("海外营收占比"),
                                     QStringLiteral("帮我起草回复"), QStringLiteral("600519")};

// A search view model with its surroundings. The repository is declared before the view model that
// points at it, and the lambdas hold `this`, so an instance must stay where it was built.
struct Search
{
    testing::KnowledgeRequests requests;
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(requests.function())};
    SourceSearchViewModel vm{&repository, QStringLiteral("201"), QStringLiteral("600519")};
    HeldPushes navigation;
    QList<int> asked;
    bool allow = true;
    QList<HdyReplySuggestion> suggestions;

    Search()
    {
        vm.setNavigation(&navigation);
        vm.setReferenceGuard([this](int count) {
            asked << count;
            return allow;
        });
        vm.setReplySuggestionHandler([this](const HdyReplySuggestion &s) { suggestions << s; });
    }

    // Results of a web search, or of a database search under the category `key` ("" for web).
    void searched(const QString &key)
    {
        if (!key.isEmpty()) {
            startDetached(vm.loadSourceTypes());
            // replyLast answers the newest request, so the load has to be started before this
            // line.
            requests.replyLast(categoriesReply(Json::parse(
                R"([{"name":"研报","value":3},{"name":"公告","value":2},{"name":"互动易","value":6}])")));
            QTRY_VERIFY(!vm.loadingTypes());
            vm.selectMode(SourceSearchMode::Database);
            // The database mode comes up with a category already chosen; for key "2" that is the
            // wanted one and no selection is requested. The other keys are translated to their
            // position in typeKeys().
            if (vm.selectedTypeKey() != key)
                vm.requestSelectType(vm.typeKeys().indexOf(key));
            QCOMPARE(vm.selectedTypeKey(), key);
        }
        vm.setQueryText(QStringLiteral("年报"));
        startDetached(vm.search());
        // The reply holds r1, r2 and r3 with a total of 3, so row 1 is "r2" in the tests below.
        requests.replyLast(sourcePage(QStringLiteral("r"), 1, 3, 3));
        QTRY_VERIFY(!vm.searching());
        QCOMPARE(vm.resultCount(), 3);
    }
};

} // namespace

class TstKnowledgeSourceDetailOpening : public QObject
{
    Q_OBJECT

private slots:
    // The toast controller is one shared instance. Resetting it before each test function and data
    // row keeps toasts from leaking into the next one.
    void init() { ToastController::instance().reset(); }

    // Web results open the search's own detail page; database results the
    // knowledge detail of their category, with the reference action on every
    // category but the interaction platform (which shows its reply suggestion).
    void searchOpensTheDetailOfItsKind_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("knowledgeDetail");
        QTest::addColumn<bool>("referenceAction");
        QTest::newRow("web") << QString() << false << true;
        QTest::newRow("research reports") << "3" << true << true;
        QTest::newRow("announcements") << "2" << true << true;
        QTest::newRow("interaction platform") << "6" << true << false;
    }
    void searchOpensTheDetailOfItsKind()
    {
        QFETCH(QString, category);
        QFETCH(bool, knowledgeDetail);
        QFETCH(bool, referenceAction);
        Search s;
        s.searched(category);
        s.vm.openDetailAt(1);
        if (!knowledgeDetail) {
            QTRY_COMPARE(s.navigation.pages.size(), 1);
            QVERIFY(s.navigation.locations.isEmpty());
            const AppPage page = s.navigation.pages.first();
            QVERIFY(page.component.toString().endsWith(QStringLiteral("database/SourceSearchDetailPage.qml")));
            QCOMPARE(page.properties.value(QStringLiteral("resultId")).toString(), QStringLiteral("r2"));
            // The page gets the view model itself as its reference target, hence the comparison of
            // addresses.
            QCOMPARE(page.properties.value(QStringLiteral("referenceTarget")).value<QObject *>(), &s.vm);
            return;
        }
        QTRY_COMPARE(s.navigation.locations, QStringList{QStringLiteral("/knowledge/sources/r2")});
        QVERIFY(s.navigation.pages.isEmpty());
        const DatabaseSourceDetailRoutePayload payload = s.navigation.payload();
        QCOMPARE(payload.source.id, QStringLiteral("r2"));
        QCOMPARE(payload.type.key(), category);
        // The callback is a callable that may be unset; its bool value tells whether the detail
        // has a reference action.
        QCOMPARE(static_cast<bool>(payload.onReferenceInAi), referenceAction);
        QVERIFY(payload.onOpenHdyReplySuggestion);

        // The loader asks the repository with the page's agent and stock.
        QVERIFY(payload.detailLoader);
        // Opening the page does not have to leave the log empty, so the loader is measured against
        // the count just before it: exactly one more request, whose path depends on the category.
        const qsizetype before = s.requests.count();
        startDetached(payload.detailLoader());
        QTRY_COMPARE(s.requests.count(), before + 1);
        QCOMPARE(s.requests.last().path, category == QLatin1String("6") ? KnowledgeSourceService::kHdyDetailPath : kDetail);

        payload.onOpenHdyReplySuggestion(kSuggestion);
        QCOMPARE(s.suggestions.size(), 1);
        QCOMPARE(s.suggestions.first().prompt, kSuggestion.prompt);
    }

    // The detail page's reference: ticks through the guard, then imports as "问AI".
    void referenceFromADetailTicksThenImports_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("alreadyTicked");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("allowed") << true << false << QList<int>{1};
        QTest::newRow("refused") << false << false << QList<int>{1};
        // The guard would refuse here, yet the import is expected: with the tick already set, the
        // count does not grow and there is nothing to ask.
        QTest::newRow("already ticked skips the guard") << false << true << QList<int>{};
    }
    void referenceFromADetailTicksThenImports()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, alreadyTicked);
        QFETCH(QList<int>, asked);
        Search s;
        s.searched(QStringLiteral("2"));
        // The row expects an empty `asked` list at the end, so this direct tick must not reach the
        // guard either.
        if (alreadyTicked)
            s.vm.toggleResult(s.vm.results().at(1), true);
        s.allow = allowed;
        s.vm.openDetailAt(1);
        QTRY_COMPARE(s.navigation.extras.size(), 1);
        s.navigation.payload().onReferenceInAi();
        QCOMPARE(s.asked, asked);
        // Refused gives false || false, so no tick, no import and not busy. Already ticked gives
        // false || true, so one import is sent although the guard says no. The import stays
        // unanswered, which keeps the view model busy.
        const bool imports = allowed || alreadyTicked;
        QCOMPARE(s.vm.isSelected(s.vm.results().at(1)), imports);
        QCOMPARE(s.requests.countTo(kOpeningImport), imports ? 1 : 0);
        QCOMPARE(s.vm.busy(), imports);
    }

    void webDetailReferencesByResultId()
    {
        Search s;
        s.searched({});
        // An unknown id is turned down before the guard: `asked` below holds just the 1 from "r3".
        QVERIFY(!s.vm.referenceResultInAiConversation(QStringLiteral("missing")));
        QCOMPARE(s.requests.countTo(kOpeningImport), 0);
        QVERIFY(s.vm.referenceResultInAiConversation(QStringLiteral("r3")));
        QCOMPARE(s.asked, QList<int>{1});
        QCOMPARE(s.requests.countTo(kOpeningImport), 1);
        // A second one while importing is refused.
        QVERIFY(!s.vm.referenceResultInAiConversation(QStringLiteral("r1")));
    }

    // The stock page's section opens the knowledge detail without a reference
    // action, one at a time, none for charts; reply suggestions go to its host.
    void stockSectionOpensTheKnowledgeDetail()
    {
        testing::KnowledgeRequests requests;
        StockKnowledgeSectionController section;
        HeldPushes navigation;
        section.setNavigation(&navigation);
        section.setStockCode(QStringLiteral("600519"));
        section.bind(std::make_shared<KnowledgeSourceRepository>(
            std::make_shared<KnowledgeSourceService>(requests.function())));
        section.loadIfNeeded();
        requests.replyLast(categoriesReply(Json::parse(
            R"([{"name":"超级图表","value":0},{"name":"公告","value":2},{"name":"互动易","value":6}])")));
        // The second request follows the category reply by itself and fetches the sources of the
        // first category, here the charts with value 0.
        QTRY_COMPARE(requests.count(), 2);
        requests.replyLast(sourcePage(QStringLiteral("c"), 1, 2, 2));
        QTRY_VERIFY(!section.viewModel()->loadingSources());

        section.openDetailAt(0);
        // Gives a wrongly started push time to show up before the list is checked for being empty.
        QTest::qWait(10);
        QVERIFY(navigation.locations.isEmpty());

        section.selectTypeAt(1);
        requests.replyLast(sourcePage(QStringLiteral("a"), 1, 2, 2));
        QTRY_VERIFY(!section.viewModel()->loadingSources());
        // Row 1 is "a2". Its push stays pending, so the second call for row 0 must be dropped,
        // leaving one location and openingDetail() true.
        section.openDetailAt(1);
        section.openDetailAt(0);
        QTRY_COMPARE(navigation.locations, QStringList{QStringLiteral("/knowledge/sources/a2")});
        QVERIFY(section.openingDetail());
        const DatabaseSourceDetailRoutePayload payload = navigation.payload();
        QCOMPARE(payload.type.key(), QStringLiteral("2"));
        QVERIFY(!payload.onReferenceInAi);
        QVERIFY(payload.detailLoader);

        QSignalSpy suggestions(&section, &StockKnowledgeSectionController::replySuggestionRequested);
        payload.onOpenHdyReplySuggestion(kSuggestion);
        QCOMPARE(suggestions.size(), 1);
        const QVariant handed = suggestions.first().first();
        // The type is checked before value() is used, because value() would also accept a
        // convertible type or return a default one.
        QCOMPARE(handed.metaType(), QMetaType::fromType<HdyReplySuggestion>());
        QCOMPARE(handed.value<HdyReplySuggestion>().modelType, kSuggestion.modelType);
    }
};

TVR_TEST_GUILESS_MAIN(TstKnowledgeSourceDetailOpening)
#include "tst_knowledge_source_detail_opening.moc"
