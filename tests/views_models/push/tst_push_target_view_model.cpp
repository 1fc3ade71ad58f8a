/*
 * Tests the view model behind the push target pages: its body states, its titles, the view chosen
 * for a detail, and the place a tapped row leads to. ManualLoader holds each load open until the
 * test answers it, so the model can be examined between request and reply. The answer reaches the
 * model through the event loop, which is why the tests wait with the QTRY macros after it. The
 * last test joins the model to the real route table and navigation and reads the push signal
 * instead of opening a page.
 */
#include "common/app_exception.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_route_payloads.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/routes/app_routes.h"
#include "support/test_main.h"
#include "views_models/push/push_target_view_model.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

// Fields not passed keep their defaults; the body has no parameter here and is set by the detail
// test itself.
PushTargetContent row(const QString &id, const QString &title = {}, const QString &url = {},
                      const QString &html = {})
{
    PushTargetContent c;
    c.id = id;
    c.title = title;
    c.url = url;
    c.html = html;
    return c;
}

// Loads the test answers when it chooses: each call waits for the next reply.
template <typename T>
class ManualLoader
{
public:
    // The returned function points back to this loader, so the loader must outlive the model that
    // holds it. The tests get this by declaring the loader first.
    std::function<QCoro::Task<T>()> function()
    {
        return [this]() -> QCoro::Task<T> {
            // Counted before the wait, so a test sees a load as soon as it starts.
            ++calls;
            // A call replaces the promise of the one before, so only one load can wait at a time.
            m_pending = std::make_shared<QPromise<T>>();
            m_pending->start();
            QFuture<T> future = m_pending->future();
            // Rethrows here what fail() put into the promise, so the model sees a loader that
            // throws.
            T value = co_await future;
            co_return value;
        };
    }
    // Needs a waiting load, since m_pending is null otherwise. The member is emptied before the
    // promise finishes, so a load started as a consequence can put its own promise there.
    void succeed(T value)
    {
        auto promise = std::exchange(m_pending, nullptr);
        promise->addResult(std::move(value));
        promise->finish();
    }
    void fail(const QString &message)
    {
        auto promise = std::exchange(m_pending, nullptr);
        // The exception has to be stored before finish(), after which the future takes no more
        // results.
        promise->setException(std::make_exception_ptr(AppException(message)));
        promise->finish();
    }
    // Answers a load that is still open, so that its coroutine is not left suspended when the test
    // ends.
    ~ManualLoader()
    {
        if (m_pending)
            fail(QStringLiteral("test ended"));
    }

    int calls = 0;

private:
    // Null while no load waits.
    std::shared_ptr<QPromise<T>> m_pending;
};

using ListLoaderStub = ManualLoader<QList<PushTargetContent>>;

} // namespace

class TstPushTargetViewModel : public QObject
{
    Q_OBJECT

private slots:
    // Loading, error and empty in the pages' precedence; a reload over loaded
    // rows keeps them on screen, a failed one shows the error over them.
    void listStates()
    {
        ListLoaderStub loader;
        std::unique_ptr<PushTargetViewModel> vm(PushTargetViewModel::list(loader.function()));
        // Before the first load the page counts as empty, not as loading.
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Empty);

        vm->requestLoad();
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Loading);
        vm->requestLoad(); // ignored while one runs
        QCOMPARE(loader.calls, 1);
        loader.fail(QStringLiteral("网络连接异常，请稍后重试"));
        QTRY_VERIFY(!vm->isLoading());
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Failed);
        QCOMPARE(vm->errorText(), QStringLiteral("网络连接异常，请稍后重试"));

        vm->requestLoad();
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Loading);
        // The old message goes when the new load starts, not when it succeeds.
        QVERIFY(vm->errorText().isEmpty());
        loader.succeed({});
        QTRY_VERIFY(!vm->isLoading());
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Empty);

        vm->requestLoad();
        loader.succeed({row("1", "A"), row("2", "")});
        QTRY_VERIFY(!vm->isLoading());
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Content);
        QCOMPARE(vm->itemModel()->count(), 2);
        // The second row was given an empty title, and the list model puts this placeholder in its
        // place.
        QCOMPARE(vm->itemModel()->index(1).data(PushTargetListModel::TitleRole).toString(),
                 QString::fromUtf8("未命名内容"));

        vm->requestLoad(); // pull-to-refresh: the rows stay while it runs
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Content);
        loader.fail(QStringLiteral("登录过期，请重新登录"));
        QTRY_VERIFY(!vm->isLoading());
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Failed);
        QCOMPARE(vm->items().size(), 2);
    }

    // A detail page: loading without content, then which view shows it.
    void detailStatesAndView_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("body");
        QTest::addColumn<PushTargetViewModel::DetailView>("view");
        // Html is chosen first, whatever else is there. A url gets its own view only when the body
        // is empty, and everything else, even a content with nothing in it, is shown as a card.
        QTest::newRow("html wins") << "<p>x</p>" << "https://a/b" << "text" << PushTargetViewModel::HtmlDetail;
        QTest::newRow("url without body") << "" << "https://a/b" << "" << PushTargetViewModel::UrlDetail;
        QTest::newRow("url with body") << "" << "https://a/b" << "text" << PushTargetViewModel::CardDetail;
        QTest::newRow("nothing") << "" << "" << "" << PushTargetViewModel::CardDetail;
    }
    void detailStatesAndView()
    {
        QFETCH(QString, html);
        QFETCH(QString, url);
        QFETCH(QString, body);
        QFETCH(PushTargetViewModel::DetailView, view);
        ManualLoader<PushTargetContent> loader;
        std::unique_ptr<PushTargetViewModel> vm(PushTargetViewModel::detail(loader.function()));
        // There is no view to choose until a content has arrived.
        QCOMPARE(vm->detailView(), PushTargetViewModel::NoDetail);
        vm->requestLoad();
        QCOMPARE(vm->bodyState(), PushTargetViewModel::Loading);
        PushTargetContent c = row("42", "T", url, html);
        c.body = body;
        loader.succeed(c);
        QTRY_COMPARE(vm->bodyState(), PushTargetViewModel::Content);
        QCOMPARE(vm->detailView(), view);
    }

    // The app bar's titles.
    void titles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("stockName");
        QTest::addColumn<QString>("title");
        using K = PushTargetViewModel;
        QTest::newRow("reports") << int(K::ReportList) << "" << "" << QString::fromUtf8("AI 可视化报告");
        QTest::newRow("report") << int(K::ReportDetail) << "" << "" << QString::fromUtf8("报告详情");
        QTest::newRow("monitor with tab") << int(K::SentimentMonitor) << QString::fromUtf8("负面舆情") << ""
                                          << QString::fromUtf8("负面舆情");
        QTest::newRow("monitor without tab") << int(K::SentimentMonitor) << "" << "" << QString::fromUtf8("舆情监控");
        // The tab is set to "x" to show that a detail page ignores it, unlike the monitor page
        // above.
        QTest::newRow("sentiment") << int(K::SentimentDetail) << "x" << "" << QString::fromUtf8("舆情详情");
        QTest::newRow("hdy list named") << int(K::HdyList) << "" << QString::fromUtf8("云岭酿造")
                                        << QString::fromUtf8("云岭酿造 · 互动易");
        QTest::newRow("hdy list unnamed") << int(K::HdyList) << "" << "" << QString::fromUtf8("互动易列表");
        QTest::newRow("hdy") << int(K::HdyDetail) << "" << "" << QString::fromUtf8("互动易详情");
    }
    void titles()
    {
        QFETCH(int, kind);
        QFETCH(QString, tab);
        QFETCH(QString, stockName);
        QFETCH(QString, title);
        // Needs no loader: the title follows from the kind, the tab and the stock name alone.
        PushTargetViewModel vm;
        vm.setKind(PushTargetViewModel::Kind(kind));
        vm.setTab(tab);
        vm.setStockName(stockName);
        QCOMPARE(vm.title(), title);
    }

    // Where a tapped row leads, per list page; empty: nothing happens.
    void rowTargets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("document");
        using K = PushTargetViewModel;
        // A numeric report id leads to the report page by its id. An opaque one, as in the next
        // row, leads to the document page and takes its content along. Either way the row must
        // have a url or html, or it leads nowhere.
        QTest::newRow("report numeric") << int(K::ReportList) << "42" << "https://x" << "" << "/reports/42" << false;
        QTest::newRow("report opaque with html")
            << int(K::ReportList) << "abc-1" << "" << "<p>h</p>" << "/documents/abc-1" << true;
        QTest::newRow("report without url or html") << int(K::ReportList) << "42" << "" << "" << "" << false;
        // A slash inside the id would add a segment to the path, so such a row has no target.
        QTest::newRow("report id with slash") << int(K::ReportList) << "a/1" << "https://x" << "" << "" << false;
        QTest::newRow("report blank id") << int(K::ReportList) << "  " << "https://x" << "" << "" << false;
        QTest::newRow("report id too long")
            << int(K::ReportList) << QString(129, QLatin1Char('a')) << "https://x" << "" << "" << false;
        // The query is the percent-encoded UTF-8 of 舆情监控, the title that titleFor() gives a
        // monitor page without a tab.
        QTest::newRow("sentiment numeric") << int(K::SentimentMonitor) << "70001" << "" << ""
                                           << "/sentiment/70001?tab=%E8%88%86%E6%83%85%E7%9B%91%E6%8E%A7" << false;
        // Sentiment rows have no document page to fall back on in this case, so an opaque id leads
        // nowhere.
        QTest::newRow("sentiment opaque") << int(K::SentimentMonitor) << "wx-88" << "" << "" << "" << false;
        QTest::newRow("hdy") << int(K::HdyList) << "hdy_1001" << "" << "" << "/interactions/hdy_1001" << false;
        // An interaction id needs the prefix hdy_, in lower case as the next row shows.
        QTest::newRow("hdy without prefix") << int(K::HdyList) << "1004" << "" << "" << "" << false;
        QTest::newRow("hdy upper case") << int(K::HdyList) << "HDY_1" << "" << "" << "" << false;
    }
    void rowTargets()
    {
        QFETCH(int, kind);
        QFETCH(QString, id);
        QFETCH(QString, url);
        QFETCH(QString, html);
        QFETCH(QString, location);
        QFETCH(bool, document);
        const auto k = PushTargetViewModel::Kind(kind);
        const PushTargetContent content = row(id, "T", url, html);
        const auto target = PushTargetViewModel::rowTarget(k, content, PushTargetViewModel::titleFor(k, {}, {}));
        // A missing target is compared as an empty string, which is why an empty location column
        // means that nothing happens.
        QCOMPARE(target ? target->location : QString(), location);
        QCOMPARE(target && target->extra.canConvert<PushDocumentRoutePayload>(), document);
        // The payload must equal the whole row, because the document page shows it without asking
        // the server.
        if (document)
            QCOMPARE(target->extra.value<PushDocumentRoutePayload>().content, content);
    }

    // A tap goes through the navigation service and its route table: the
    // opaque report row reaches the document page with its content, without a load.
    void openRowPushesThroughNavigation()
    {
        AppSessionController session(true);
        AppPageFactory factory(AppRouteTable(appRouteRegistrations()), &session);
        NativeAppNavigation navigation(&factory, &session);
        // A plain object is enough as navigator, since only the pushRequested signal is examined.
        QObject navigator;
        navigation.setNavigator(&navigator);
        QSignalSpy pushed(&navigation, &NativeAppNavigation::pushRequested);

        ListLoaderStub loader;
        std::unique_ptr<PushTargetViewModel> vm(PushTargetViewModel::list(loader.function()));
        vm->setNavigation(&navigation);
        vm->requestLoad();
        // Row 0 has an opaque id and html, so it goes to the document page. Row 1 has a numeric id
        // but neither url nor html, so a tap on it does nothing.
        loader.succeed({row("vr-a7c3", QString::fromUtf8("渠道库存专题"), {}, "<p>h</p>"), row("45", "x")});
        QTRY_VERIFY(!vm->isLoading());

        vm->openRow(1); // neither url nor html
        vm->openRow(7); // no such row
        QCOMPARE(pushed.size(), 0);
        vm->openRow(0);
        QCOMPARE(pushed.size(), 1);
        // Argument 1 of the signal is the page's address and argument 2 holds the properties it is
        // given.
        QCOMPARE(pushed.at(0).at(1).toUrl().toString(), AppPageFactory::kPagesRoot + "push/PushDocumentPage.qml");
        const QVariantMap properties = pushed.at(0).at(2).toMap();
        QCOMPARE(properties.value("html").toString(), QStringLiteral("<p>h</p>"));
        QCOMPARE(properties.value("documentTitle").toString(), QString::fromUtf8("渠道库存专题"));
        // Still the one call from the list: opening the row loaded nothing.
        QCOMPARE(loader.calls, 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstPushTargetViewModel)
#include "tst_push_target_view_model.moc"
