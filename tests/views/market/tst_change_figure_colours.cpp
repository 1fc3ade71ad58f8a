/*
 * Measures the contrast of rise and fall figures in the real QML views, for each pairing of view,
 * theme and direction. A row sets the theme, then figures() loads canned replies or fills the book
 * models, shows the view through show() and returns its text items with the colour behind them.
 * The test compares their number with the table first and then checks hue and contrast of each.
 * The items belong to the view on screen, so they are usable only until cleanup() closes it, which
 * has to happen before the view models are released.
 */
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/services/feed_service.h"
#include "data/services/stock_service.h"
#include "design/tvr_design_qml.h"
#include "design/tvr_palette.h"
#include "support/colour_contrast.h"
#include "support/loopback_api.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/test_main.h"
#include "state/stock_context.h"
#include "views_models/market/desktop_market_board_view_model.h"
#include "views_models/market/order_book_level_list_model.h"
#include "views_models/market/stock_detail_view_model.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tvr;
using namespace std::chrono_literals;

// Rising and falling figures drawn as text (prices, changes, rates, order
// book levels) read at 4.5:1 on what lies under them, in both themes, on
// every view that colours them by the direction of the change.

namespace {

// Picks the branch in figures(). The first two share the stock detail view model, and the two
// books share the ask and bid models.
enum class Place { QuoteCard, WebSummary, OrderBook, MarketBoard, MarketValueBook };

// A text item and the opaque colour it is drawn over.
struct Figure
{
    // Not owned: it belongs to the shown view and dangles once the screen closes.
    QQuickItem *text = nullptr;
    QColor backdrop;
};

// The numbers agree with each other: from a previous close of 1688.00, a rise of 24.36 gives
// 1712.36 and a fall gives 1663.64, and 24.36 / 1688 is 1.44 percent. A direction above zero is a
// rise, anything else a fall.
QByteArray snapshotOf(int direction)
{
    const char *sign = direction > 0 ? "" : "-";
    const Json data{{"prod_code", "600519"},
                    {"prod_name", "云岭酿造"},
                    {"last_px", direction > 0 ? "1712.36" : "1663.64"},
                    {"px_change", std::string(sign) + "24.36"},
                    {"px_change_rate", std::string(sign) + "1.44"},
                    {"open_px", "1688.00"},
                    {"preclose_px", "1688.00"},
                    {"high_px", "1718.80"},
                    {"low_px", "1660.00"},
                    {"business_amount", "3265400"},
                    {"business_balance", "5578900000"},
                    {"offer_grp", Json::array()},
                    {"bid_grp", Json::array()}};
    return QByteArray::fromStdString(data.dump());
}

// Two levels for one side, named by adding the ordinal to it, such as 卖一 and 卖二. The price is the
// same on both, so one search for it finds every level.
QList<OrderBookLevel> levelsOf(const QString &side, int direction)
{
    QList<OrderBookLevel> out;
    for (const QString &n : {QStringLiteral("一"), QStringLiteral("二")})
        out.append(OrderBookLevel{side + n, QStringLiteral("1712.36"), QStringLiteral("120"), direction});
    return out;
}

// The texts below `root` that show `text`.
QList<QQuickItem *> textsShowing(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    // The match is on the whole text, and hidden items are left out. The type is checked by class
    // name, which also accepts types derived from Text.
    for (QQuickItem *item : test::itemsBelow(root)) {
        if (item->inherits("QQuickText") && item->isVisible() && item->property("text").toString() == text)
            found.append(item);
    }
    return found;
}

} // namespace

// Lets Place be a column of the test table; the macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Place)

class TstChangeFigureColours : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    std::shared_ptr<StockRepository> m_stocks;
    // The detail view model is handed a raw pointer to this context. Declared first, the context
    // is destroyed after it.
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<StockDetailViewModel> m_detail;
    std::unique_ptr<DesktopMarketBoardViewModel> m_board;
    OrderBookLevelListModel m_asks;
    OrderBookLevelListModel m_bids;
    // Last member, so it is destroyed first, ahead of the view models and list models its view may
    // still point to.
    test::QuickScreen m_screen;

    // Builds a fresh context and detail view model on the shared repository and waits for the
    // canned snapshot; false when it does not arrive in time. The replies are set first, so that
    // they are in place before the view model becomes active.
    bool loadDetail(int direction)
    {
        m_api.platform.setReply("POST", QStringLiteral("/quote/get_stock_data"),
                                fake::Reply::envelope(1, "ok", snapshotOf(direction)));
        m_api.platform.setReply("POST", QStringLiteral("/quote/time_trend"),
                                fake::Reply::envelope(1, "ok", R"({"prevClosePrice": 1688, "nodes": []})"));
        m_context = std::make_unique<StockContext>(m_stocks);
        m_detail = std::make_unique<StockDetailViewModel>();
        // A QML engine would make this call and componentComplete() around the property
        // assignments. The object is created in C++ here, so the test makes both, with the setters
        // in between.
        m_detail->classBegin();
        m_detail->setRepository(m_stocks);
        m_detail->setStockContext(m_context.get());
        // Far longer than a row takes, so no repeated poll disturbs the figures while they are
        // measured.
        m_detail->setPollInterval(1h);
        m_detail->setStockCode(QStringLiteral("600519"));
        m_detail->setActive(true);
        m_detail->componentComplete();
        return QTest::qWaitFor([this] { return m_detail->hasSnapshot() && !m_detail->summaryLoading(); });
    }

    // One index and empty lists for the rest, so the figures looked up later are those of row 0.
    // The price is the same in both directions; only the sign of the change rate differs, so that
    // alone has to decide the price's colour as well.
    bool loadBoard(int direction)
    {
        const Json data{{"indices", Json::array({Json{{"name", "上证指数"},
                                                      {"price", "3,368.07"},
                                                      {"change_rate", direction > 0 ? "0.42" : "-0.42"}}})},
                        {"industries", Json::array()},
                        {"comparables", Json::array()}};
        m_api.platform.setReply("POST", FeedService::kMarketQuotesPath,
                                fake::Reply::envelope(1, "ok", QByteArray::fromStdString(data.dump())));
        m_board = std::make_unique<DesktopMarketBoardViewModel>();
        m_board->setRepository(std::make_shared<FeedRepository>(std::make_shared<FeedService>()));
        m_board->setStockCode(QStringLiteral("600519"));
        return QTest::qWaitFor([this] { return m_board->hasQuotes(); });
    }

    // `file` shown `size` large with `properties`, after a frame; null when it could not be.
    QQuickItem *show(const QString &file, QSize size, const QVariantMap &properties)
    {
        QQmlComponent component(m_screen.open(size), QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/") + file));
        if (!m_screen.show(component.createWithInitialProperties(properties), component))
            return nullptr;
        // The spy is set up before the frame is asked for, so the swap cannot be missed. update()
        // makes sure a frame comes even if the window has nothing left to draw; a timeout gives
        // null.
        QSignalSpy swapped(m_screen.window.get(), &QQuickWindow::frameSwapped);
        m_screen.window->update();
        return swapped.wait() ? m_screen.item() : nullptr;
    }

    // The rise or fall figures of `place` and what they are drawn on; empty
    // when the view could not be shown.
    QList<Figure> figures(Place place, int direction, const TvrPalette &palette)
    {
        QList<Figure> out;
        // A name that is not found adds nothing and raises no error; the test notices it because
        // the list comes out shorter than expected.
        const auto named = [&](QQuickItem *root, const char *name, const QColor &backdrop) {
            if (QQuickItem *item = test::findItem(root, QLatin1String(name)))
                out.append({item, backdrop});
        };
        switch (place) {
        case Place::QuoteCard:
        case Place::WebSummary: {
            if (!loadDetail(direction))
                return {};
            const bool card = place == Place::QuoteCard;
            QQuickItem *view = show(card ? QStringLiteral("views/market/QuoteSummaryCard.qml")
                                         : QStringLiteral("views/market/WebStockDetailContent.qml"),
                                    card ? QSize(390, 300) : QSize(1100, 900),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(m_detail.get())}});
            if (!view)
                return {};
            // Prefix and part make the item name, such as "stock-quote-change-rate" for the card
            // and "stock-web-price" for the web view.
            const char *prefix = card ? "stock-quote-" : "stock-web-";
            for (const char *part : {"price", "change", "change-rate"})
                named(view, (QByteArray(prefix) + part).constData(), palette.surface);
            break;
        }
        case Place::OrderBook:
        case Place::MarketValueBook: {
            // The view gets pointers to these two members, so they are refilled for each row
            // instead of being created anew.
            m_asks.resetItems(levelsOf(QStringLiteral("卖"), direction));
            m_bids.resetItems(levelsOf(QStringLiteral("买"), direction));
            const bool stock = place == Place::OrderBook;
            QVariantMap properties{{QStringLiteral("asks"), QVariant::fromValue(&m_asks)},
                                   {QStringLiteral("bids"), QVariant::fromValue(&m_bids)}};
            // Only the stock's panel is given the counts, and they have to match the two levels
            // levelsOf() makes for each side.
            if (stock) {
                properties.insert(QStringLiteral("askCount"), 2);
                properties.insert(QStringLiteral("bidCount"), 2);
            }
            QQuickItem *view = show(stock ? QStringLiteral("views/market/OrderBookPanel.qml")
                                          : QStringLiteral("views/feed/special/MarketValueOrderBook.qml"),
                                    QSize(160, 200), properties);
            if (!view)
                return {};
            // The stock's book colours each level's price, the card's each level's label.
            const QStringList shown = stock ? QStringList{QStringLiteral("1712.36")}
                                            : QStringList{QStringLiteral("卖一"), QStringLiteral("买二")};
            // In the stock's book one price matches two levels on each of two sides, four items in
            // all. In the card 卖一 and 买二 match one label each, two in all, covering both sides and
            // both levels.
            for (const QString &text : shown) {
                for (QQuickItem *item : textsShowing(view, text))
                    out.append({item, palette.surface});
            }
            break;
        }
        case Place::MarketBoard: {
            if (!loadBoard(direction))
                return {};
            QQuickItem *view = show(QStringLiteral("views/home/boards/DesktopMarketBoard.qml"), QSize(264, 270),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(m_board.get())},
                                     {QStringLiteral("expanded"), true},
                                     {QStringLiteral("active"), true}});
            // The row may not exist yet after the first frame, so its rate item is waited for
            // before anything is looked up.
            if (!view || !QTest::qWaitFor([&] { return test::findItem(view, "desktop-market-row-0-rate"); }))
                return {};
            named(view, "desktop-market-row-0-price", palette.surface);
            // The rate sits on its badge's soft fill.
            if (QQuickItem *badge = test::findItem(view, "desktop-market-row-0-badge"))
                named(view, "desktop-market-row-0-rate",
                      test::over(badge->property("color").value<QColor>(), palette.surface));
            break;
        }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        m_stocks = std::make_shared<StockRepository>(std::make_shared<StockService>());
    }

    // Runs after every row, failed ones included. The screen closes first because its view points
    // to the view models, and the detail goes before the context it uses. The theme is a shared
    // singleton, so it is set back to light for whatever runs next.
    void cleanup()
    {
        m_screen.close();
        m_detail.reset();
        m_context.reset();
        m_board.reset();
        DesignState::instance().setDark(false);
    }

    void legibleOnTheirSurface_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("expected");
        // The number of figures is written down for each view, so an item that was renamed or not
        // drawn fails the row instead of going unmeasured.
        const struct
        {
            const char *name;
            Place place;
            int figures; // a figure a side of the book, each two levels
        } places[] = {
            {"quote card", Place::QuoteCard, 3},
            {"web summary", Place::WebSummary, 3},
            {"order book", Place::OrderBook, 4},
            {"market board", Place::MarketBoard, 2},
            {"market value book", Place::MarketValueBook, 2},
        };
        // Five views, two themes and two directions make twenty rows, named like "order book dark
        // fall".
        for (const auto &p : places) {
            for (const bool dark : {false, true}) {
                for (const int direction : {1, -1}) {
                    QTest::addRow("%s %s %s", p.name, dark ? "dark" : "light", direction > 0 ? "rise" : "fall")
                        << p.place << dark << direction << p.figures;
                }
            }
        }
    }
    void legibleOnTheirSurface()
    {
        QFETCH(Place, place);
        QFETCH(bool, dark);
        QFETCH(int, direction);
        QFETCH(int, expected);
        // Set before the view is created, and the palette is taken for the same theme, so text and
        // backdrop belong together.
        DesignState::instance().setDark(dark);
        const TvrPalette &palette = TvrPalette::forDark(dark);

        const QList<Figure> found = figures(place, direction, palette);
        // Has to come before the loop: a view that failed to load gives an empty list, and the
        // loop would then pass without checking anything.
        QCOMPARE(found.size(), expected);
        for (const Figure &figure : found) {
            // Read as a property, because the class behind QML's Text is not part of Qt's public
            // API.
            const QColor colour = figure.text->property("color").value<QColor>();
            const QString what = figure.text->property("text").toString() + QStringLiteral(" in ") + colour.name();
            // In the direction's hue, not a neutral grey that would pass anyway.
            QVERIFY2(direction > 0 ? colour.red() > colour.green() : colour.green() > colour.red(), qPrintable(what));
            const qreal contrast = test::contrastOver(colour, figure.backdrop);
            // The message rounds to two decimals while the check does not: a ratio of 4.496 fails
            // and is printed as 4.50.
            QVERIFY2(contrast >= 4.5, qPrintable(what + QStringLiteral(" on ") + figure.backdrop.name()
                                                 + QStringLiteral(": ") + QString::number(contrast, 'f', 2)));
        }
    }
};

TVR_TEST_MAIN(TstChangeFigureColours)
#include "tst_change_figure_colours.moc"
