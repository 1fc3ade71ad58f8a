/*
 * Tests the view model of a source's detail page: which body it shows, how a loaded detail
 * replaces the list item, what happens on failure, and how links and download names are handled.
 * Each payload carries the list item, its category, an initial detail built from the two and, if
 * wanted, a loader. HeldLoader keeps every load suspended until the test answers or fails it by
 * index, which makes the loading state and late results testable. UrlRecordingNavigation notes the
 * address a link would open. Toasts go to one shared controller, which is reset before each test.
 */
#include "common/app_exception.h"
#include "navigation/app_navigation.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/database/database_source_detail_view_model.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// A detail loader whose loads the test answers one by one.
class HeldLoader
{
public:
    // The returned function captures this object, so the loader has to exist whenever a load
    // starts. Each call adds one promise to m_loads, and its position there is the index that
    // answer and fail take.
    std::function<QCoro::Task<KnowledgeSourceDetail>()> function()
    {
        return [this]() -> QCoro::Task<KnowledgeSourceDetail> {
            auto promise = std::make_shared<QPromise<KnowledgeSourceDetail>>();
            promise->start();
            QFuture<KnowledgeSourceDetail> future = promise->future();
            m_loads << promise;
            KnowledgeSourceDetail detail = co_await future;
            // This title is the failure signal: fail() delivers it like any other detail, and the
            // exception is then thrown from inside the resumed load. A detail meant to succeed
            // must not use it.
            if (detail.title == QLatin1String("!fail"))
                throw AppException(QStringLiteral("来源详情获取失败"));
            co_return detail;
        };
    }
    qsizetype count() const { return m_loads.size(); }
    void answer(qsizetype i, KnowledgeSourceDetail detail)
    {
        // The promise stays in the list after it was answered, so count() is the number of loads
        // ever started and the indexes do not shift.
        m_loads[i]->addResult(std::move(detail));
        m_loads[i]->finish();
    }
    void fail(qsizetype i)
    {
        KnowledgeSourceDetail failing;
        failing.title = QStringLiteral("!fail");
        answer(i, failing);
    }
    ~HeldLoader()
    {
        // Finishes what a test left open, such as the load started by retry() in
        // failureKeepsTheInitialContentAndRetries. The tests declare the loader before the view
        // model, so the view model is already gone at this point.
        for (auto &load : m_loads)
            if (!load->future().isFinished()) {
                load->addResult(KnowledgeSourceDetail{});
                load->finish();
            }
    }

private:
    QList<std::shared_ptr<QPromise<KnowledgeSourceDetail>>> m_loads;
};

// Records one address for each push, whether it arrives as a location or as a page, so a test does
// not depend on which way the link was opened. The other two methods do nothing.
class UrlRecordingNavigation final : public AppNavigation
{
public:
    QStringList pushed;
    void go(const QString &, const QVariant &) override {}
    QCoro::Task<QVariant> push(QString location, QVariant) override
    {
        pushed << location;
        co_return QVariant();
    }
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings) override
    {
        // A page without a url property is recorded as an empty string, so the push is still
        // counted.
        pushed << page.properties.value(QStringLiteral("url")).toString();
        co_return QVariant();
    }
    void popToFirst() override {}
};

// The key is stored as a JSON string. In the tests "6" gives the question and answer view, while
// "2" stands for an ordinary category.
KnowledgeSourceType typeForKey(const char *key)
{
    KnowledgeSourceType type;
    type.label = QStringLiteral("类别");
    type.value = Json(std::string(key));
    return type;
}

// The url is a web address, so tests about missing or refused addresses overwrite it.
KnowledgeSource listItem(const QString &id = QStringLiteral("s1"))
{
    KnowledgeSource source;
    source.id = id;
    source.title = QStringLiteral("2024年年度报告");
    source.description = QStringLiteral("摘要");
    source.url = QStringLiteral("https://files.example.com/list.pdf");
    return source;
}

DatabaseSourceDetailRoutePayload payloadFor(const KnowledgeSource &source, const KnowledgeSourceType &type,
                                            HeldLoader *loader = nullptr)
{
    DatabaseSourceDetailRoutePayload payload;
    payload.source = source;
    payload.type = type;
    // What the page shows until a load succeeds. Without a loader it is also the final detail.
    payload.initialDetail = initialDatabaseSourceDetail(source, type);
    if (loader)
        payload.detailLoader = loader->function();
    return payload;
}

} // namespace

class TstDatabaseSourceDetailViewModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row. Without the reset, toasts
    // from one row would be counted in the next, as the controller is a single instance.
    void init() { ToastController::instance().reset(); }

    void bodyChoice_data()
    {
        QTest::addColumn<bool>("routeReady");
        QTest::addColumn<bool>("hdy");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("body");
        const QString url = QStringLiteral("https://files.example.com/a.pdf");
        const QString html = QStringLiteral("<p>正文</p>");
        using S = DatabaseSourceDetailViewModel;
        // Address and html are both present, yet the unfinished transition alone decides for the
        // spinner.
        QTest::newRow("transition running, detail there") << false << false << false << false << url << html << int(S::Spinner);
        QTest::newRow("address wins over html") << true << false << false << false << url << html << int(S::Url);
        QTest::newRow("html without address") << true << false << false << false << "" << html << int(S::Html);
        QTest::newRow("blank html is no html") << true << false << false << false << "" << "  \n " << int(S::Text);
        // Loading wins over both address and html; the next row shows the same for a failure.
        QTest::newRow("loading shows text") << true << false << true << false << url << html << int(S::Text);
        QTest::newRow("failure shows text") << true << false << false << true << url << "" << int(S::Text);
        // For Q&A the address is used only when there is no html. With both present the question
        // view is shown, while an ordinary category with both shows the address.
        QTest::newRow("Q&A with address only") << true << true << false << false << url << "" << int(S::Url);
        QTest::newRow("Q&A with html") << true << true << false << false << url << html << int(S::Hdy);
        // Loading does not turn a Q&A page into plain text: the question view stays.
        QTest::newRow("Q&A without address") << true << true << true << false << "" << "" << int(S::Hdy);
    }
    void bodyChoice()
    {
        QFETCH(bool, routeReady);
        QFETCH(bool, hdy);
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(QString, url);
        QFETCH(QString, html);
        QFETCH(int, body);
        QCOMPARE(int(DatabaseSourceDetailViewModel::chooseBody(routeReady, hdy, loading, error, url, html)), body);
    }

    // With a loader the list item's address stops counting once a detail without one arrived.
    void loadedDetailDecidesTheAddress()
    {
        HeldLoader loader;
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(payloadFor(listItem(), typeForKey("2"), &loader));
        // Without this the body would be the spinner, whatever the load does.
        state.setRouteReady(true);
        state.start();
        QTRY_COMPARE(loader.count(), 1);
        QVERIFY(state.loading());
        // The list item has an address, but while the detail is loading it is offered neither as
        // the body nor as an action.
        QCOMPARE(state.body(), int(DatabaseSourceDetailViewModel::Text));
        QCOMPARE(state.detailActionUrl(), QString());

        KnowledgeSourceDetail loaded;
        // Title and url are left empty on purpose. The empty url counts as having no address,
        // while the empty title falls back to the one of the list item.
        loaded.html = QStringLiteral("<p>公告正文</p>");
        loader.answer(0, loaded);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.originalUrl(), QString());
        QCOMPARE(state.body(), int(DatabaseSourceDetailViewModel::Html));
        QCOMPARE(state.title(), listItem().title);
    }

    void withoutLoaderTheListItemIsTheDetail()
    {
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(payloadFor(listItem(), typeForKey("2")));
        state.setRouteReady(true);
        state.start();
        QCoreApplication::processEvents();
        QVERIFY(!state.loading());
        QCOMPARE(state.detailActionUrl(), listItem().url);
        QCOMPARE(state.body(), int(DatabaseSourceDetailViewModel::Url));
        // payloadFor sets no callbacks for the bottom action, and none is shown.
        QVERIFY(!state.showBottomAction());
    }

    void hdyBlankEverythingShowsNoQuestion()
    {
        KnowledgeSource blank;
        blank.id = QStringLiteral("q1");
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(payloadFor(blank, typeForKey("6")));
        // start() is not called here: the initial detail in the payload is enough to choose the
        // body.
        state.setRouteReady(true);
        QCOMPARE(state.body(), int(DatabaseSourceDetailViewModel::Hdy));
        QVERIFY(state.hdyQuestion().isEmpty());
        QVERIFY(state.answer().isEmpty());
    }

    // A load that ends after the page was given another source changes nothing.
    void lateLoadOfAnOlderSourceIsDropped()
    {
        HeldLoader loader;
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(payloadFor(listItem(QStringLiteral("s1")), typeForKey("2"), &loader));
        state.start();
        QTRY_COMPARE(loader.count(), 1);
        // The view model was started before, so the new payload begins its own load without
        // another start().
        state.setRoutePayload(payloadFor(listItem(QStringLiteral("s2")), typeForKey("2"), &loader));
        QTRY_COMPARE(loader.count(), 2);

        KnowledgeSourceDetail stale;
        stale.title = QStringLiteral("旧来源");
        // The first load ends while the second is still running. Its title must not appear, and
        // loading() must stay true because it now belongs to the second load.
        loader.answer(0, stale);
        QTest::qWait(5);
        QVERIFY(state.loading());
        QCOMPARE(state.title(), listItem().title);

        KnowledgeSourceDetail fresh;
        fresh.title = QStringLiteral("新来源");
        loader.answer(1, fresh);
        QTRY_COMPARE(state.title(), QStringLiteral("新来源"));
    }

    void failureKeepsTheInitialContentAndRetries()
    {
        HeldLoader loader;
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(payloadFor(listItem(), typeForKey("2"), &loader));
        state.start();
        QTRY_COMPARE(loader.count(), 1);
        loader.fail(0);
        QTRY_VERIFY(state.hasError());
        QCOMPARE(state.errorMessage(), QStringLiteral("来源详情获取失败"));
        QVERIFY(!state.loading());
        // The text falls back to the item's description, but its address stays withheld, just as
        // during loading.
        QCOMPARE(state.content(), QStringLiteral("摘要"));
        QCOMPARE(state.detailActionUrl(), QString());

        state.retry();
        // Checked without waiting: retry() has called the loader and cleared the error by the time
        // it returns.
        QCOMPARE(loader.count(), 2);
        QVERIFY(!state.hasError());
        QVERIFY(state.loading());
    }

    void downloadFileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The query part is not taken into the name, and a usable last segment wins over the
        // title.
        QTest::newRow("last segment") << "https://h.example.com/a/report.pdf?x=1" << "标题" << "report.pdf";
        QTest::newRow("decoded") << "https://h.example.com/a/%E5%B9%B4%E6%8A%A5.pdf" << "" << "年报.pdf";
        // The segment is decoded before it is cut: ..%2F..%2Fx.pdf becomes ../../x.pdf, of which
        // only x.pdf is kept. Cutting first would leave the decoded folders in the name.
        QTest::newRow("encoded traversal") << "https://h.example.com/a/..%2F..%2Fx.pdf" << "" << "x.pdf";
        QTest::newRow("encoded backslashes") << "https://h.example.com/a/..%5C..%5Cy.doc" << "" << "y.doc";
        // An empty last segment falls back to the title. The colon, the slash and both quotes each
        // become an underscore, and the three spaces before v2 shrink to one.
        QTest::newRow("trailing slash: the title, cleaned")
            << "https://h.example.com/docs/" << "公告:2024/年报 \"终稿\"   v2" << "公告_2024_年报 _终稿_ v2";
        // With neither a segment nor a title left, a fixed name is used, so the result is not
        // empty.
        QTest::newRow("no path, blank title") << "https://h.example.com" << "   " << "资料";
        // %3C and %3E decode to < and >, which are replaced by underscores.
        QTest::newRow("reserved characters in the segment") << "https://h.example.com/a%3Cb%3E.pdf" << "" << "a_b_.pdf";
    }
    void downloadFileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(DatabaseSourceDetailViewModel::downloadFileName(QUrl(url), title), name);
    }

    void linksOtherThanWebAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("none") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("web") << "https://files.example.com/a.html" << true;
    }
    void linksOtherThanWebAddressesAreRefused()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        UrlRecordingNavigation navigation;
        KnowledgeSource source = listItem();
        source.url = url;
        DatabaseSourceDetailViewModel state;
        state.setDependencies({&navigation, nullptr, {}});
        state.setRoutePayload(payloadFor(source, typeForKey("2")));
        state.openLink();
        // Each row ends in either one push or one toast, so waiting for the sum works for both
        // outcomes before the right one is checked.
        QTRY_COMPARE(navigation.pushed.size() + test::shownToasts().size(), 1);
        if (opens) {
            QCOMPARE(navigation.pushed, QStringList{url});
        } else {
            QCOMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Kind::Warning, DatabaseSourceDetailViewModel::kNoLink)});
        }
    }

    void downloadWithoutWebAddressWarns()
    {
        KnowledgeSource source = listItem();
        // A complete address with host and path, so the scheme is the only reason for it to be
        // refused.
        source.url = QStringLiteral("ftp://files.example.com/a.pdf");
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(payloadFor(source, typeForKey("2")));
        state.download();
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Kind::Warning, DatabaseSourceDetailViewModel::kNoFile)});
    }

    void bottomActionPerCategory()
    {
        KnowledgeSource question = listItem();
        // Content and hint differ, so the check below can tell that displayText() returns the
        // third value, 提示, and not the content.
        question.replySuggestion = HdyReplySuggestion{QStringLiteral("m"), QStringLiteral("内容"), QStringLiteral("提示"),
                                                      QStringLiteral("c")};
        // Optional, so that a callback never called differs from one called with an empty text.
        std::optional<QString> handedOver;
        int references = 0;
        DatabaseSourceDetailRoutePayload hdy = payloadFor(question, typeForKey("6"));
        // The lambdas refer to locals declared before the view model, so these are still there for
        // as long as it can call them.
        hdy.onOpenHdyReplySuggestion = [&](const HdyReplySuggestion &s) { handedOver = s.displayText(); };
        hdy.onReferenceInAi = [&] { ++references; };
        DatabaseSourceDetailViewModel state;
        state.setRoutePayload(hdy);
        QCOMPARE(state.bottomActionLabel(), QStringLiteral("AI回复建议"));
        QSignalSpy closing(&state, &DatabaseSourceDetailViewModel::closeRequested);
        state.triggerBottomAction();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(handedOver, QStringLiteral("提示"));
        // Both callbacks are set on this payload, so a count of 0 shows that the Q&A category
        // picks the suggestion instead of the reference.
        QCOMPARE(references, 0);

        // The same view model now gets an ordinary source. Label and action have to follow the new
        // payload, and the counter goes from 0 to 1.
        DatabaseSourceDetailRoutePayload other = payloadFor(listItem(QStringLiteral("s9")), typeForKey("2"));
        other.onReferenceInAi = [&] { ++references; };
        state.setRoutePayload(other);
        QCOMPARE(state.bottomActionLabel(), QStringLiteral("问AI"));
        state.triggerBottomAction();
        QCOMPARE(references, 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstDatabaseSourceDetailViewModel)
#include "tst_database_source_detail_view_model.moc"
