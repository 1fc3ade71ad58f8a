/*
 * Loads the stock search page from its QML resource and drives it through its whole cycle: hint,
 * typing, loading, results, then history. Sign-in data, API host, canned search reply and
 * navigation harness are set up once and shared by both width rows, while window, engine and page
 * are built anew for each. Key presses go in through the window, the view model turns them into a
 * request to the local fake platform, and the assertions look up items by object name.
 */
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "data/repositories/stock_repository.h"
#include "common/http_utils.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"
#include "support/navigation_harness.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "state/stock_context.h"
#include "views_models/market/stock_search_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

class TstStockSearchPage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform; // the page's search and the bound company's quote
    std::unique_ptr<test::NavigationHarness> m_navigation;

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        // One canned answer serves each search in both rows, whatever the keywords. The second
        // piece uses the delimiter json because the name ending in (A) puts a closing bracket
        // right before a quote, which would end a plain raw string early.
        m_platform.setReply("POST", "/other_new/user_sub_search",
                            fake::Reply::json(R"({"state":1,"data":[{"stock_code":"600519","stock_name":"云岭酿造"},)"
                                              R"json({"stock_code":"600500","stock_name":"青川科技(A)"}]})json"));
        // The page takes its repository and company from the installed services.
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    // Every state of the page at a phone and a desktop width.
    void states_data()
    {
        // The body follows the window up to a limit: 390 stays 390, while 1440 is cut to 1040.
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("bodyWidth");
        QTest::newRow("390") << 390 << 390.0;
        QTest::newRow("1440") << 1440 << 1040.0;
    }
    void states()
    {
        QFETCH(int, width);
        QFETCH(qreal, bodyWidth);
        // The test ends by writing a history, so without this the 1440 row would start with the
        // one left by the 390 row and not show the hint.
        Preferences::instance().remove(StockSearchViewModel::kHistoryKey);

        QQuickWindow window;
        window.resize(width, 844);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/market/StockSearchPage.qml")));
        // Declared after the window, engine and component, so it is destroyed before them when the
        // test returns, also on a failed check.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("location"), QStringLiteral("/stocks/search")}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        // This places the page in the scene only; ownership stays with the unique_ptr above.
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        // Key clicks are sent to the window, so it has to be on screen before the typing below.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto find = [&](const QString &key) { return page->findChild<QQuickItem *>(key); };
        auto *vm = page->findChild<StockSearchViewModel *>();
        QVERIFY(vm);
        // The page hands over the services and the view model starts with it.
        QCOMPARE(vm->services(), &m_navigation->services);
        QCOMPARE(vm->stockContext(), m_navigation->services.stockContext());
        QVERIFY(vm->isStarted());

        QTRY_VERIFY(find("stock-search-state-hint"));
        QCOMPARE(find("stock-search-body")->width(), bodyWidth);
        QVERIFY(find("stock-search-field")->isVisible());

        // Typing into the field reaches the view model; a reply shows the results.
        auto *field = find("stock-search-field");
        field->forceActiveFocus();
        for (const char c : {'6', '0', '0', '5'})
            QTest::keyClick(&window, c);
        QCOMPARE(vm->text(), QStringLiteral("6005"));
        // Checked straight after the last key, without waiting, because the loading state gives
        // way once the reply arrives.
        QVERIFY(find("stock-search-state-loading"));
        QTRY_VERIFY(find("stock-search-results")->isVisible());
        QVERIFY(!find("stock-search-history")->isVisible());
        auto *list = find("stock-search-results")->findChild<QQuickItem *>("stock-list");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QVERIFY(list->height() > 0);
        // The last request is the one to read: earlier ones may carry shorter text, and the
        // recorded requests are not cleared between the two rows.
        QCOMPARE(Json::parse(m_platform.requestsTo("/other_new/user_sub_search").last().body.toStdString())
                     .value("keywords", ""),
                 "6005");

        // With a history and an empty field the history shows.
        Preferences::instance().setString(StockSearchViewModel::kHistoryKey,
                                          R"([{"stock_code":"000001","stock_name":"甲公司"}])");
        // The preference is written behind the view model's back, so it has to load the history
        // again; waitFor keeps the event loop running until that task ends.
        QCoro::waitFor(vm->loadHistory());
        // Cleared on the view model rather than in the field, so the next line proves that the
        // text also travels from the view model back to the field.
        vm->clearText();
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_VERIFY(find("stock-search-history")->isVisible());
        QVERIFY(!find("stock-search-results")->isVisible());
        QVERIFY(find("stock-search-clear-history")->isVisible());
    }
};

TVR_TEST_MAIN(TstStockSearchPage)
#include "tst_stock_search_page.moc"
