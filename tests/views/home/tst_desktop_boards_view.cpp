/*
 * Puts the market board and the telegraph panel into a window and checks their texts, colours,
 * geometry and signals by object name. The view models load through their repositories and
 * services from a loopback API that answers with canned JSON, so a test waits for the data and
 * then reads the drawn items. One API, one window and one QML engine serve the whole suite, and a
 * test that changes a reply has to put the demo reply back. The panels hold plain pointers to
 * their view models, so a view model has to outlive its panel.
 */
#include "data/repositories/feed_repository.h"
#include "data/repositories/financial_telegraph_repository.h"
#include "design/tvr_palette.h"
#include "support/quick_items.h"
#include "support/loopback_api.h"
#include "support/test_main.h"
#include "views_models/market/desktop_market_board_view_model.h"
#include "views_models/market/market_board_format.h"
#include "views_models/market/financial_telegraph_view_model.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using test::findItem;

// The market board and the news flash as drawn: their lines and keys, the
// messages and actions, the compact error view and the hover card's timing.

namespace {

// Prices come both as text with separators and as bare numbers, and the third index has an empty
// name: its row has to show the code "399006" instead, which boardLines checks.
QByteArray quotesData()
{
    return R"({"indices":[{"name":"指数0","price":"3,368.07","change_rate":"-0.42"},
        {"name":"指数1","price":10862.15,"change_rate":0.18},{"name":"","code":"399006","price":2214.6,"change_rate":0}],
        "industries":[{"name":"白酒","price":52318.4,"change_rate":-1.12},{"name":"食品饮料","price":18904.22,"change_rate":0.5}],
        "comparables":[]})";
}

// Item 1 has an empty title and item 2 an empty description; telegraphLines checks the title that
// stands in for the first of these.
QByteArray telegraphData()
{
    Json list = Json::array();
    // Two hours apart back from today's noon, so the first rows are today's at
    // any hour (counted from the current time, a run just after midnight put
    // a day label before the second row).
    const qint64 now = QDateTime(QDate::currentDate(), QTime(12, 0)).toSecsSinceEpoch();
    // Twelve items are 22 hours from first to last: i = 0 is 12:00 today, i = 6 is 00:00 today and
    // i = 7 is 22:00 yesterday, on a day without a clock change.
    for (int i = 0; i < 12; ++i)
        list.push_back(Json{{"id", "t" + std::to_string(i)},
                            {"d_title", i == 1 ? "" : "电报标题 " + std::to_string(i)},
                            {"desc", i == 2 ? "" : "电报摘要 " + std::to_string(i)},
                            {"time", now - i * 7200}});
    return QByteArray::fromStdString(Json{{"list", list}, {"has_more", false}}.dump());
}

} // namespace

// The tests keep their view models and panels as locals, so these are gone before the members. The
// members then go in reverse order: engine, window, API.
class TstDesktopBoardsView : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Loads a panel from the resources, shows it in the window and gives it to the caller. A
    // component that fails to load leaves a warning and a null pointer, so callers check the
    // result before they use it.
    std::unique_ptr<QQuickItem> create(const char *file, const QVariantMap &properties, QSizeF size)
    {
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/home/boards/") + QLatin1String(file)));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (!object) {
            qWarning() << component.errorString();
            return {};
        }
        // release() hands the object over so that it has one owner under its item type; the root
        // of the loaded file has to be a QQuickItem.
        auto *item = qobject_cast<QQuickItem *>(object.release());
        // This sets the visual parent only. The QObject parent stays empty, so the returned
        // pointer remains the sole owner and the panel leaves the window when the test drops it.
        item->setParentItem(m_window.contentItem());
        item->setPosition({40, 40});
        item->setSize(size);
        return std::unique_ptr<QQuickItem>(item);
    }

    // Each call builds a fresh view model with its own repository. The quotes arrive later through
    // the event loop, so a test that needs them waits for hasQuotes(); an empty code gives the
    // board without a company.
    std::unique_ptr<DesktopMarketBoardViewModel> board(const QString &code)
    {
        auto vm = std::make_unique<DesktopMarketBoardViewModel>();
        vm->setRepository(std::make_shared<FeedRepository>(std::make_shared<FeedService>()));
        vm->setStockCode(code);
        return vm;
    }

    // A board whose quotes hold one index line; null when the quotes never came.
    // The demo quotes are served again afterwards.
    std::unique_ptr<DesktopMarketBoardViewModel> boardOfOneIndex(const QString &name, const QString &price,
                                                                 const QString &rate)
    {
        const Json data{{"indices", Json::array({Json{{"name", toStdString(name)}, {"price", toStdString(price)},
                                                      {"change_rate", toStdString(rate)}}})},
                        {"industries", Json::array()},
                        {"comparables", Json::array()}};
        // The reply has to be in place before board() below, because the quotes are requested
        // without any further call from here.
        m_api.platform.setReply("POST", FeedService::kMarketQuotesPath,
                                fake::Reply::envelope(1, "ok", QByteArray::fromStdString(data.dump())));
        auto vm = board(QStringLiteral("600519"));
        const bool arrived = QTest::qWaitFor([&] { return vm->hasQuotes(); });
        // Restored only after the wait, or the pending request could be answered with the demo
        // quotes. It happens before the result is looked at, so a board that never got its quotes
        // does not spoil the next test.
        m_api.platform.setReply("POST", FeedService::kMarketQuotesPath, fake::Reply::envelope(1, "ok", quotesData()));
        return arrived ? std::move(vm) : nullptr;
    }

    // start() only begins the load. Callers wait for the item count or for the body state,
    // depending on the reply they have set.
    std::unique_ptr<FinancialTelegraphViewModel> telegraph(const QString &code)
    {
        auto vm = std::make_unique<FinancialTelegraphViewModel>(
            std::make_shared<FinancialTelegraphRepository>(std::make_shared<FinancialTelegraphService>()), code);
        vm->start();
        return vm;
    }

    // The demo company's twelve lines in the expanded, active panel; `view`
    // stays empty when the lines never came.
    void showTelegraphLines(std::unique_ptr<FinancialTelegraphViewModel> &vm, std::unique_ptr<QQuickItem> &view)
    {
        // Both objects go out by reference because the QTRY macros leave the function with a plain
        // return, which needs a void function.
        vm = telegraph(QStringLiteral("600519"));
        // A failure here ends only this helper and not the calling test. The view is then still
        // null, which is why callers verify it first.
        QTRY_COMPARE(vm->itemCount(), 12);
        view = create("FinancialTelegraphPanel.qml",
                      {{"viewModel", QVariant::fromValue(vm.get())}, {"expanded", true}, {"active", true}}, {264, 300});
    }

    // A missing item gives "<missing name>" instead of a crash, so a failed comparison names the
    // item, and QTRY_COMPARE can poll for a delegate that is not created yet.
    QString text(QQuickItem *root, const QString &name)
    {
        QQuickItem *item = findItem(root, name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    // Needs an existing item whose centre lies inside the window. The centre is mapped to scene
    // coordinates, which are the window's own: a 20 by 10 item at scene position (100, 50) is
    // clicked at (110, 55).
    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }

    void hover(QQuickItem *item, QPointF at = {-1, -1})
    {
        if (at.x() < 0)
            at = QPointF(item->width() / 2, item->height() / 2);
        QTest::mouseMove(&m_window, item->mapToScene(at).toPoint());
    }

private slots:
    void initTestCase()
    {
        // The server and its replies come before any view model, since these load as soon as they
        // are set up.
        QVERIFY(m_api.start());
        m_api.platform.setReply("POST", FeedService::kMarketQuotesPath, fake::Reply::envelope(1, "ok", quotesData()));
        m_api.platform.setReply("POST", FinancialTelegraphService::kPath,
                                fake::Reply::envelope(1, "ok", telegraphData()));
        // Lets the engine find the QML modules in the resources that the panels import.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(1000, 700);
        m_window.show();
        // The window has to be exposed before the first test: items are laid out and drawn with
        // the window's frames, and the clicks go through it.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void boardLines()
    {
        const auto vm = board(QStringLiteral("600519"));
        QTRY_VERIFY(vm->hasQuotes());
        const auto view = create("DesktopMarketBoard.qml",
                                 {{"viewModel", QVariant::fromValue(vm.get())}, {"expanded", true}, {"active", true}},
                                 {264, 270});
        QVERIFY(view);
        // The signal is declared in QML and has no C++ member pointer, so the spy needs the string
        // form.
        QSignalSpy toggled(view.get(), SIGNAL(toggleExpandedRequested()));
        QCOMPARE(text(view.get(), "desktop-market-board-status-text"), QStringLiteral("实时"));
        QQuickItem *list = findItem(view.get(), "desktop-market-indices-list");
        QVERIFY(list);
        // The view is created after the quotes came, yet the list makes its rows in its own time,
        // so the count is polled.
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QCOMPARE(text(view.get(), "desktop-market-row-0-price"), QStringLiteral("3,368.07"));
        // The price text passes through as sent, while the rate "-0.42" gains its percent sign.
        QCOMPARE(text(view.get(), "desktop-market-row-0-rate"), QStringLiteral("-0.42%"));
        // Rows beyond the first come with the list's next layout.
        QTRY_COMPARE(text(view.get(), "desktop-market-row-2-name"), QStringLiteral("399006"));

        click(findItem(view.get(), "desktop-market-tab-industries"));
        QCOMPARE(vm->selectedGroup(), 1);
        // One list item serves both tabs and changes its object name with the group, so the
        // pointer found above stays valid and only the key differs.
        QCOMPARE(list->objectName(), QStringLiteral("desktop-market-industries-list"));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        // Sent as the number 52318.4: the format adds the thousands separator and fills up to two
        // decimals.
        QCOMPARE(text(view.get(), "desktop-market-row-0-price"), QStringLiteral("52,318.40"));

        // The click is checked through the signal alone; the test then sets "expanded" itself, as
        // the owner of the panel would.
        click(findItem(view.get(), "desktop-market-board-toggle"));
        QCOMPARE(toggled.size(), 1);

        // Collapsed: the rotating index quote, whatever tab was chosen.
        view->setProperty("expanded", false);
        QVERIFY(!findItem(view.get(), "desktop-market-board-status")->isVisible());
        // The industries tab is still selected from the click above, but the collapsed line shows
        // the first index.
        QCOMPARE(text(view.get(), "desktop-market-collapsed-name"), QStringLiteral("指数0"));
        // One step of the rotation is made by hand, so the test does not wait for a timer: the
        // line moves from index 0 to index 1.
        vm->rotationTick();
        QCOMPARE(text(view.get(), "desktop-market-collapsed-name"), QStringLiteral("指数1"));
        QCOMPARE(text(view.get(), "desktop-market-collapsed-price"), QStringLiteral("10,862.15"));
        // Sent as the number 0.18: a rise gets an explicit plus sign, which the sent value does
        // not have.
        QCOMPARE(text(view.get(), "desktop-market-collapsed-rate"), QStringLiteral("+0.18%"));
    }

    // The rate's text and the colour of its badge and price: a change that
    // rounds to zero reads "0.00%" in the flat colour.
    void boardRates_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown");
        // The sign of the rate as shown, not as sent: -1 for a fall, 0 for flat, 1 for a rise. It
        // selects the expected colours in boardRates.
        QTest::addColumn<int>("direction");
        QTest::newRow("fall") << "-0.42" << "-0.42%" << -1;
        QTest::newRow("rise") << "0.18" << "+0.18%" << 1;
        QTest::newRow("zero") << "0" << "0.00%" << 0;
        // -0.004 to two decimals is zero, so the minus sign has to go as well: "0.00%" and not
        // "-0.00%".
        QTest::newRow("fall that rounds to zero") << "-0.004" << "0.00%" << 0;
        QTest::newRow("rise that rounds to zero") << "0.0049" << "0.00%" << 0;
        QTest::newRow("negative zero as sent") << "-0.00" << "0.00%" << 0;
        // -0.006 rounds to -0.01, so this one keeps its sign and the colour of a fall. Together
        // with -0.004 it encloses the limit at half a hundredth.
        QTest::newRow("smallest fall shown") << "-0.006" << "-0.01%" << -1;
    }
    // The rate travels as text in the reply and through the view model into the row, so the
    // rounding is checked together with the drawing.
    void boardRates()
    {
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        QFETCH(int, direction);
        const auto vm = boardOfOneIndex(QStringLiteral("上证指数"), QStringLiteral("3,368.07"), rate);
        QVERIFY(vm);
        const auto view = create("DesktopMarketBoard.qml",
                                 {{"viewModel", QVariant::fromValue(vm.get())}, {"expanded", true}, {"active", true}},
                                 {264, 270});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view.get(), "desktop-market-row-0-rate"));
        QCOMPARE(text(view.get(), "desktop-market-row-0-rate"), shown);
        // The panel is expected in the light theme, which is the one this suite runs in; it never
        // switches to the dark one.
        const TvrPalette palette = TvrPalette::light();
        // A rise takes the accent text and the danger fill, a fall the success colours. This
        // follows the Chinese market custom, where green stands for a falling price.
        const QColor expected = direction > 0 ? palette.accentText
                              : direction < 0 ? palette.successText
                                              : palette.textSecondary;
        // Price and rate share one text colour, so a rate that rounds to zero also turns the price
        // neutral.
        for (const char *part : {"desktop-market-row-0-rate", "desktop-market-row-0-price"})
            QCOMPARE(findItem(view.get(), part)->property("color").value<QColor>(), expected);
        const QColor fill = direction > 0 ? palette.dangerSoft
                          : direction < 0 ? palette.successSoft
                                          : palette.surfaceMuted;
        QCOMPARE(findItem(view.get(), "desktop-market-row-0-badge")->property("color").value<QColor>(), fill);
    }

    // A long index name beside a wide price and rate keeps a readable part,
    // and name, price and badge stay apart; ordinary lines are drawn whole.
    void boardLongName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        // True where name and price have to be drawn without an ellipsis and the price in its full
        // font size; the other rows may shorten the name or shrink the price.
        QTest::addColumn<bool>("whole");
        QTest::newRow("ordinary") << "深证成指" << "10,862.15" << "0.18" << true;
        QTest::newRow("long name") << "中证全指半导体产品与设备指数" << "3,368.07" << "-0.42" << false;
        QTest::newRow("long name, wide price") << "中证全指半导体产品与设备指数" << "1,234,567.89" << "-10.12" << false;
        QTest::newRow("long name, extreme price") << "中证全指半导体产品与设备指数" << "123,456,789,012.34" << "-10.12"
                                                  << false;
    }
    // Checks the same quote in the expanded row and in the collapsed line, by the drawn extent of
    // the texts and not only by the boxes of their items.
    void boardLongName()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(bool, whole);
        const auto vm = boardOfOneIndex(name, price, rate);
        QVERIFY(vm);
        // The sidebar's board, expanded and collapsed.
        const auto view = create("DesktopMarketBoard.qml",
                                 {{"viewModel", QVariant::fromValue(vm.get())}, {"expanded", true}, {"active", true}},
                                 {264, 270});
        QVERIFY(view);
        QTRY_VERIFY(findItem(view.get(), "desktop-market-row-0-name"));
        for (const bool expanded : {true, false}) {
            view->setProperty("expanded", expanded);
            // The two forms use different items, so name, price and badge are looked up again
            // after each switch.
            const QString prefix = expanded ? QStringLiteral("desktop-market-row-0") : QStringLiteral("desktop-market-collapsed");
            QQuickItem *nameText = findItem(view.get(), prefix + "-name");
            QQuickItem *priceText = findItem(view.get(), prefix + "-price");
            QQuickItem *badge = findItem(view.get(), prefix + "-badge");
            QVERIFY(nameText && priceText && badge);
            // An item that has just been shown may not have its width yet; the measurements below
            // need a finished layout.
            QTRY_VERIFY(nameText->width() > 0);
            // The items can have different parents, so their rectangles are compared in scene
            // coordinates. The width is passed in because a text's box may be wider than what is
            // drawn in it.
            const auto sceneRect = [](QQuickItem *item, qreal width) {
                return item->mapRectToScene(QRectF(0, 0, width, item->height()));
            };
            const QRectF nameRect = sceneRect(nameText, nameText->property("contentWidth").toReal());
            const QRectF priceRect = sceneRect(priceText, priceText->property("contentWidth").toReal());
            const QRectF badgeRect = sceneRect(badge, badge->width());
            // A Chinese character is about one font size wide, so widths are counted in em. With a
            // 14 px font the name's box needs at least 4 * 14 - 0.5 = 55.5 px, and the drawn part
            // 42 px.
            const qreal em = nameText->property("font").value<QFont>().pixelSize();
            QVERIFY2(nameText->width() >= 4 * em - 0.5,
                     qPrintable(QStringLiteral("%1: the name has %2 px").arg(prefix).arg(nameText->width())));
            // At least three characters before the ellipsis are drawn.
            QVERIFY2(nameRect.width() >= 3 * em, qPrintable(QStringLiteral("%1: %2 px drawn").arg(prefix).arg(nameRect.width())));
            // The half pixel here and below allows for fractional positions from the layout.
            QVERIFY2(nameRect.right() <= priceRect.left() + 0.5, qPrintable(prefix + ": name runs into the price"));
            QVERIFY2(priceRect.right() <= badgeRect.left() + 0.5, qPrintable(prefix + ": price runs into the badge"));
            // The price must fit into its own box: text that overflowed could still miss the badge
            // and yet be wrongly laid out.
            QVERIFY(priceText->property("contentWidth").toReal() <= priceText->width() + 0.5);
            // A wide price may be drawn smaller to make room for the name, but not below 10 px; an
            // ordinary one keeps 14 px, as checked below.
            QVERIFY2(priceText->property("font").value<QFont>().pixelSize() >= 10, qPrintable(prefix));
            if (whole) {
                for (QQuickItem *item : {nameText, priceText})
                    QVERIFY2(!item->property("truncated").toBool(), qPrintable(prefix));
                QCOMPARE(priceText->property("font").value<QFont>().pixelSize(), 14);
            }
        }
    }

    // There is no wait for quotes here: without a company the board shows a message with an action
    // instead, and the status is hidden although the board is expanded.
    void boardWithoutCompany()
    {
        const auto vm = board(QString());
        const auto view = create("DesktopMarketBoard.qml",
                                 {{"viewModel", QVariant::fromValue(vm.get())}, {"expanded", true}}, {264, 270});
        QVERIFY(view);
        QSignalSpy select(view.get(), SIGNAL(selectCompanyRequested()));
        QVERIFY(!findItem(view.get(), "desktop-market-board-status")->isVisible());
        QQuickItem *action = findItem(view.get(), "desktop-market-board-message-action");
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->property("text").toString(), QStringLiteral("选择公司"));
        click(action);
        QCOMPARE(select.size(), 1);
    }

    void telegraphLines()
    {
        // The view model is declared first so that the view, which points to it, is destroyed
        // before it.
        std::unique_ptr<FinancialTelegraphViewModel> vm;
        std::unique_ptr<QQuickItem> view;
        showTelegraphLines(vm, view);
        QVERIFY(view);
        QQuickItem *list = findItem(view.get(), "financial-telegraph-list");
        QVERIFY(list && list->isVisible());
        // A row's key holds the item's id and its index: "t0-0" is item t0 in row 0.
        QTRY_VERIFY(findItem(view.get(), "financial-telegraph-title-t0-0"));
        QCOMPARE(text(view.get(), "financial-telegraph-title-t0-0"), QStringLiteral("电报标题 0"));
        // Item t1 was sent with an empty title, so its row shows the general title instead.
        QTRY_COMPARE(text(view.get(), "financial-telegraph-title-t1-1"), QStringLiteral("财经电报"));

        // The same panel is collapsed, which hides the list and shows the first item's title in a
        // single line.
        view->setProperty("expanded", false);
        QVERIFY(!list->isVisible());
        QVERIFY(findItem(view.get(), "financial-telegraph-collapsed-item")->isVisible());
        QCOMPARE(text(view.get(), "financial-telegraph-collapsed-title"), QStringLiteral("电报标题 0"));
    }

    void telegraphErrorLayout_data()
    {
        // Only the panel's height differs between the rows; the width stays 264, so the height
        // alone decides on the compact form.
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("compact");
        QTest::newRow("tall") << qreal(300) << false;
        QTest::newRow("short") << qreal(128) << true;
    }
    void telegraphErrorLayout()
    {
        QFETCH(qreal, height);
        QFETCH(bool, compact);
        // State 0 in the envelope makes the load fail with a message, where 1 means success. It is
        // set before the view model is created, so the very first load runs into it.
        m_api.platform.setReply("POST", FinancialTelegraphService::kPath, fake::Reply::envelope(0, "维护中"));
        const auto vm = telegraph(QStringLiteral("600519"));
        QTRY_COMPARE(vm->bodyState(), FinancialTelegraphViewModel::BodyState::Error);
        const auto view = create("FinancialTelegraphPanel.qml",
                                 {{"viewModel", QVariant::fromValue(vm.get())}, {"expanded", true}}, {264, height});
        QVERIFY(view);
        // The compact item is looked up at both heights, so it has to exist in the tall panel too
        // and be merely hidden there.
        QCOMPARE(findItem(view.get(), "financial-telegraph-error-compact")->isVisible(), compact);
        QQuickItem *retry = findItem(view.get(), "financial-telegraph-retry");
        QVERIFY(retry && retry->isVisible());
        // The good reply has to be back before the click, because the retry sends a new request.
        // It also leaves the demo lines in place for the tests that follow.
        m_api.platform.setReply("POST", FinancialTelegraphService::kPath,
                                fake::Reply::envelope(1, "ok", telegraphData()));
        click(retry);
        QTRY_COMPARE(vm->itemCount(), 12);
    }

    // The card shows 300 ms after the pointer rests on a row, stays while the
    // pointer moves into it, and goes 120 ms after the pointer left both. The
    // pointer is played through the panel's hover entry points (the offscreen
    // window delivers no hover).
    void hoverCard()
    {
        std::unique_ptr<FinancialTelegraphViewModel> vm;
        std::unique_ptr<QQuickItem> view;
        showTelegraphLines(vm, view);
        QVERIFY(view);
        // A QML signal parameter of type var appears as QVariant in the signature.
        QSignalSpy asked(view.get(), SIGNAL(askAiRequested(QVariant)));
        QTRY_VERIFY(findItem(view.get(), "financial-telegraph-item-t0-0"));
        QQuickItem *row = findItem(view.get(), "financial-telegraph-item-t0-0");
        // The card is searched from the window's content item and not from the panel, as it need
        // not be one of the panel's own children.
        QQuickItem *overlay = m_window.contentItem();
        const QString cardKey = QStringLiteral("financial-telegraph-hover-detail-t0-0");
        // Stands for the pointer coming to rest on a row. The key becomes the card's object name,
        // and the description decides whether a card opens at all.
        const auto enter = [&](QQuickItem *anchor, const QString &key, const QString &description) {
            const QVariantMap data{{"hoverTitle", "标题"},
                                   {"fullTimeText", "2025-03-09 08:05"},
                                   {"description", description},
                                   {"item", QVariant::fromValue(vm->items().first())}};
            QVERIFY(QMetaObject::invokeMethod(view.get(), "hoverEntered", Q_ARG(QQuickItem *, anchor),
                                              Q_ARG(QString, key), Q_ARG(QVariant, data)));
        };
        const auto leave = [&] { QVERIFY(QMetaObject::invokeMethod(view.get(), "hoverLeft")); };

        QElapsedTimer entered;
        // The clock starts before the hover is reported, so the measured time includes the whole
        // delay and cannot come out too short for a correct card.
        entered.start();
        enter(row, cardKey, QStringLiteral("电报摘要 0"));
        QVERIFY(!findItem(overlay, cardKey));
        QTRY_VERIFY(findItem(overlay, cardKey) && findItem(overlay, cardKey)->isVisible());
        QVERIFY(entered.elapsed() >= 300);
        QQuickItem *card = findItem(overlay, cardKey);
        // The card keeps 12 px to both sides of the window, whatever the position of its row.
        QVERIFY(card->x() >= 12 && card->x() + card->width() <= m_window.width() - 12);

        // From the row into the card within 120 ms: it stays.
        leave();
        // Follows leave() with no event loop in between, so the closing delay cannot run out
        // before the card learns that the pointer is on it.
        QVERIFY(QMetaObject::invokeMethod(card, "cardHovered", Q_ARG(bool, true)));
        // More than twice the 120 ms delay: a closing that was still pending would have happened
        // by now.
        QTest::qWait(250);
        QVERIFY(findItem(overlay, cardKey));
        click(findItem(card, "financial-telegraph-ask-ai"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().value<FinancialTelegraphItem>().id, QStringLiteral("t0"));

        // Out of the card too: gone 120 ms later.
        QVERIFY(QMetaObject::invokeMethod(card, "cardHovered", Q_ARG(bool, false)));
        // No events have run since the pointer left, so the card must still be there; one that
        // closed without the delay would fail here.
        QVERIFY(findItem(overlay, cardKey));
        QTRY_VERIFY(!findItem(overlay, cardKey));

        // An item without a description opens no card.
        enter(row, cardKey, QString());
        // Longer than the 300 ms opening delay, so a card that was going to open would be found.
        QTest::qWait(400);
        QVERIFY(!findItem(overlay, cardKey));

        // A refresh that changes the item under an open card closes it.
        enter(row, cardKey, QStringLiteral("电报摘要 0"));
        QTRY_VERIFY(findItem(overlay, cardKey));
        Json list = Json::array();
        // The same id with another description: the card's key would still fit the row, so it is
        // the changed content that has to close it.
        list.push_back(Json{{"id", "t0"}, {"d_title", "电报标题 0"}, {"desc", "新的摘要"}});
        m_api.platform.setReply("POST", FinancialTelegraphService::kPath,
                                fake::Reply::envelope(1, "ok", QByteArray::fromStdString(Json{{"list", list}}.dump())));
        // Runs the event loop until the refresh has finished, so the new item is in the view model
        // before the card is checked.
        QCoro::waitFor(vm->refresh());
        QTRY_VERIFY(!findItem(overlay, cardKey));
        m_api.platform.setReply("POST", FinancialTelegraphService::kPath,
                                fake::Reply::envelope(1, "ok", telegraphData()));
    }
};

TVR_TEST_MAIN(TstDesktopBoardsView)
#include "tst_desktop_boards_view.moc"
