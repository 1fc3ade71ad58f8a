/*
 * Measures the quote views as they are laid out in a real window: where texts lie, how large they
 * are drawn, and whether they are cut. loadSnapshot() serves a snapshot and runs it through the
 * repository and view model, and showView() then puts a QML file over that view model and waits
 * for frames until the layout has settled. The tests compare the resulting geometry with the sizes
 * that the typography gives for the same width. Data must be loaded before a view is shown, and
 * cleanup() takes the view down before the objects it points to.
 */
#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "design/tvr_palette.h"
#include "design/tvr_screen_util.h"
#include "design/tvr_typography.h"
#include "support/loopback_api.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/test_main.h"
#include "state/stock_context.h"
#include "views_models/market/stock_detail_view_model.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include <memory>

using namespace tvr;
using namespace std::chrono_literals;

// The compact quote card as drawn from a snapshot served on loopback: every
// figure stays inside its own column, whatever the server sends, and ordinary
// figures are drawn whole, at their style's size, on their labels' baselines.

namespace {

// Figures are kept as the text the server would send, so values too long for a number type reach
// the card unchanged. The pointers refer to string literals, which live as long as the program.
struct Quote
{
    const char *price;
    const char *change;
    const char *rate;
    const char *high;
    const char *volume;
    const char *amount;
};

// The price also stands in for the open and the low, so one long price widens three figures at
// once. The previous close is fixed at 1688.00.
QByteArray snapshotOf(const Quote &q)
{
    const Json data{{"prod_code", "600519"},    {"prod_name", "云岭酿造"},  {"last_px", q.price},
                    {"px_change", q.change},    {"px_change_rate", q.rate}, {"open_px", q.price},
                    {"preclose_px", "1688.00"}, {"high_px", q.high},        {"low_px", q.price},
                    {"business_amount", q.volume}, {"business_balance", q.amount},
                    {"offer_grp", Json::array()}, {"bid_grp", Json::array()}};
    return QByteArray::fromStdString(data.dump());
}

// Where a text's glyphs are, in `root`'s coordinates: its laid-out width from its left edge.
QRectF paintedRect(QQuickItem *text, QQuickItem *root)
{
    const QPointF topLeft = text->mapToItem(root, QPointF(0, 0));
    // Uses contentWidth because the item may be wider than its text. Two items may then share
    // space as long as the text in them does not.
    return QRectF(topLeft, QSizeF(text->property("contentWidth").toReal(), text->height()));
}

void collectTexts(QQuickItem *item, QList<QQuickItem *> &texts)
{
    // Stops at a hidden item with its whole subtree, as nothing below it is drawn.
    if (!item->isVisible())
        return;
    // Matches by class name, since the C++ class of a QML Text is private to Qt. Types derived
    // from it, such as Label, match too.
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        texts.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectTexts(child, texts);
}

// The pixel size a text is drawn at: the typography sets sizes in points
// through the screen's logical DPI.
qreal fontPixels(QQuickItem *text)
{
    const QFont font = text->property("font").value<QFont>();
    // A font set in points reports a pixel size of -1, so a positive value means that the pixels
    // were set directly.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A point is 1/72 inch: 12 points at 96 DPI are 12 * 96 / 72 = 16 pixels. The DPI is rounded
    // to a whole number first.
    return font.pointSizeF() * std::round(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 72.0;
}

// Where a text's first baseline lies, in `root`'s coordinates.
qreal baselineIn(QQuickItem *text, QQuickItem *root)
{
    // The offset is measured from the item's own top, so it is mapped like any other point before
    // baselines of different parents can be compared.
    return text->mapToItem(root, QPointF(0, text->baselineOffset())).y();
}

// For failure messages. A natural width above the given width tells that the text did not fit.
QString describe(QQuickItem *text)
{
    return QStringLiteral("\"%1\" (%2 px, %3 wide, natural %4)")
        .arg(text->property("text").toString())
        .arg(fontPixels(text))
        .arg(text->width())
        .arg(text->implicitWidth());
}

} // namespace

// Lets a Quote travel through QVariant, which addColumn and QFETCH need. It stands outside the
// unnamed namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(Quote)

class TstQuoteSummaryCard : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed from the last to the first, so the screen goes before the view model,
    // and that before the context and the repository.
    test::LoopbackApi m_api;
    std::shared_ptr<StockRepository> m_repository;
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<StockDetailViewModel> m_vm;
    test::QuickScreen m_screen;

    static Quote ordinary() { return {"1712.36", "24.36", "1.44", "1718.80", "3265400", "5578900000"}; }
    // Values still written in a normal form but far longer than usual, such as a volume of
    // fourteen digits.
    static Quote extreme()
    {
        return {"123456.78", "121768.78", "7213.67", "1234567.89", "99999999999999", "999999999999999999"};
    }

    // The view model over `snapshot` served on loopback, its snapshot loaded.
    bool loadSnapshot(const QByteArray &snapshot)
    {
        m_api.clear();
        // Both replies are set before the view model becomes active, because that is when it
        // starts to ask for them.
        m_api.platform.setReply("POST", QStringLiteral("/quote/get_stock_data"),
                                fake::Reply::envelope(1, "ok", snapshot));
        m_api.platform.setReply("POST", QStringLiteral("/quote/time_trend"),
                                fake::Reply::envelope(1, "ok", R"({"prevClosePrice": 1688, "nodes": []})"));
        m_context = std::make_unique<StockContext>(m_repository);
        m_vm = std::make_unique<StockDetailViewModel>();
        // classBegin() and componentComplete() are what the QML engine calls around the initial
        // properties. Here they are called by hand, with the setters between them as in QML.
        m_vm->classBegin();
        m_vm->setRepository(m_repository);
        m_vm->setStockContext(m_context.get());
        // Far longer than a test takes, so no second poll changes the figures while they are being
        // measured.
        m_vm->setPollInterval(1h);
        m_vm->setStockCode(QStringLiteral("600519"));
        m_vm->setActive(true);
        m_vm->componentComplete();
        // Having a snapshot is not enough: the summary must also have left its loading state, or
        // placeholders could be measured. Gives false when the wait times out.
        return QTest::qWaitFor([this] { return m_vm->hasSnapshot() && !m_vm->summaryLoading(); });
    }

    // `file` of the market views over the view model, `width` wide in a window
    // `windowWidth` wide; null when it could not be shown.
    QQuickItem *showView(const char *file, int windowWidth, qreal width)
    {
        QQmlComponent component(m_screen.open({windowWidth, 900}),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/market/") + QLatin1String(file)));
        // The view gets a plain pointer to the view model, which stays owned by the test and has
        // to outlive the view.
        if (!m_screen.show(component.createWithInitialProperties(
                               {{QStringLiteral("viewModel"), QVariant::fromValue(m_vm.get())}}),
                           component))
            return nullptr;
        QQuickItem *view = m_screen.item();
        view->setWidth(width);
        // No parent layout sizes the view here, so it is given the height it asks for at this
        // width.
        view->setHeight(view->implicitHeight());
        // Layouts and positioners settle in the polish before a frame; a relayout
        // they cause (a grid's column count) in the one after.
        for (int frame = 0; frame < 2; ++frame) {
            // The spy is set up before the update is requested, so the frame cannot be missed. If
            // no frame comes, the wait times out and the caller gets null.
            QSignalSpy swapped(m_screen.window.get(), &QQuickWindow::frameSwapped);
            m_screen.window->update();
            if (!swapped.wait())
                return nullptr;
        }
        // The two frames may have changed the number of rows and with it the implicit height, so
        // the height is taken again.
        view->setHeight(view->implicitHeight());
        return view;
    }

    // The card `cardWidth` wide in a window `windowWidth` wide, its snapshot
    // loaded; null when it could not be shown.
    QQuickItem *showCard(int windowWidth, qreal cardWidth, const Quote &quote)
    {
        // The data comes first, so the card is built with its final figures and not laid out
        // twice.
        if (!loadSnapshot(snapshotOf(quote)))
            return nullptr;
        QQuickItem *card = showView("QuoteSummaryCard.qml", windowWidth, cardWidth);
        if (!card)
            return nullptr;
        QQuickItem *grid = test::findItem(card, QStringLiteral("stock-quote-metric-grid"));
        QQuickItem *rate = test::findItem(card, QStringLiteral("stock-quote-change-rate"));
        // The positioners have laid out: the sixth metric sits right of the first, below it.
        if (!grid || !rate
            || !QTest::qWaitFor([&] {
                   // The size is checked before at(5) is read, as the children may not all exist
                   // yet. An x and y above 0 also rule out a grid that still has its children
                   // stacked at the origin.
                   return grid->childItems().size() >= 6 && grid->childItems().at(5)->x() > 0
                       && grid->childItems().at(5)->y() > 0 && rate->x() > 0;
               }))
            return nullptr;
        return card;
    }

    // The metric cells of the grid, in model order.
    static QList<QQuickItem *> cells(QQuickItem *card)
    {
        QList<QQuickItem *> found;
        const auto children = test::findItem(card, QStringLiteral("stock-quote-metric-grid"))->childItems();
        for (QQuickItem *child : children) {
            // The grid may have children that are not metrics. Those without a value item are left
            // out, so the indexes and the size refer to metrics alone.
            if (test::findItem(child, QStringLiteral("metric-value")))
                found.append(child);
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        // One repository serves the whole run, while loadSnapshot() builds a new context and view
        // model over it each time.
        m_repository = std::make_shared<StockRepository>(std::make_shared<StockService>());
    }

    void cleanup()
    {
        // The order follows the pointers: the view uses the view model, and the view model uses
        // the context. Each user goes before what it uses.
        m_screen.close();
        m_vm.reset();
        m_context.reset();
        // Clears the screen width that some tests set. It is shared by the whole process and would
        // otherwise scale the fonts of the next test.
        TvrScreenUtil::instance().setMetrics({});
    }

    void figuresStayInTheirColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Quote>("quote");
        // Figures as the demo sends them show whole at every width; longer ones
        // are cut rather than drawn over each other.
        QTest::addColumn<bool>("whole");
        // Longer still than the extreme set, and with negative change and rate, so the minus sign
        // is covered as well.
        const Quote longFigures{"98765432109876.54", "-98765432108188.54", "-5851033.92", "98765432109876.54",
                                "9999999999999999999", "9999999999999999999999"};
        // Three widths with three quotes each give nine rows.
        for (const int width : {300, 358, 420}) {
            QTest::addRow("%d usual", width) << width << ordinary() << true;
            QTest::addRow("%d extreme", width) << width << extreme() << false;
            QTest::addRow("%d long figures", width) << width << longFigures << false;
        }
    }
    void figuresStayInTheirColumns()
    {
        QFETCH(int, width);
        QFETCH(Quote, quote);
        QFETCH(bool, whole);
        QQuickItem *card = showCard(width, width, quote);
        QVERIFY(card);
        QQuickItem *grid = test::findItem(card, QStringLiteral("stock-quote-metric-grid"));
        QQuickItem *rate = test::findItem(card, QStringLiteral("stock-quote-change-rate"));
        // A rate without a minus gets a plus: "1.44" shows as "+1.44%", while "-5851033.92" shows
        // as "-5851033.92%" with no second sign.
        QCOMPARE(rate->property("text").toString(), QString::fromUtf8(quote.rate).startsWith(u'-')
                                                         ? QStringLiteral("%1%").arg(QLatin1String(quote.rate))
                                                         : QStringLiteral("+%1%").arg(QLatin1String(quote.rate)));

        QList<QQuickItem *> texts;
        // Three figures at the top and six metrics of two texts each make 3 + 6 * 2 = 15. Fewer
        // would mean that something is hidden or empty and would pass the checks below unseen.
        collectTexts(card, texts);
        // Price, change and rate, and a label and a value per metric.
        QVERIFY2(texts.size() >= 15, qPrintable(QString::number(texts.size())));
        const QRectF bounds(0, 0, card->width(), card->height());
        // Brought into the card's coordinates, the same as the painted rectangles. A text counts
        // as a metric when its centre lies inside this area, and the others must stay clear of it.
        const QRectF gridRect = grid->mapRectToItem(card, QRectF(0, 0, grid->width(), grid->height()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QQuickItem *text = texts.at(i);
            const QString what = text->property("text").toString();
            const QRectF painted = paintedRect(text, card);
            // Text widths are fractional, so half a pixel more than the item's width is still
            // accepted.
            QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5,
                     qPrintable(QStringLiteral("%1: %2 wide in %3").arg(what).arg(painted.width()).arg(text->width())));
            // Shrunk by half a pixel at the sides only, so the same tolerance holds at the card's
            // edges.
            QVERIFY2(bounds.contains(painted.adjusted(0.5, 0, -0.5, 0)), qPrintable(what + " leaves the card"));
            // Figures outside the metric grid never reach into it.
            if (!gridRect.contains(painted.center()))
                QVERIFY2(!painted.adjusted(0.5, 0.5, -0.5, -0.5).intersects(gridRect),
                         qPrintable(what + " runs into the metrics"));
            // Starts after i, so each pair is compared once and no text with itself. Fifteen texts
            // make 105 pairs.
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF other = paintedRect(texts.at(j), card);
                QVERIFY2(!painted.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other),
                         qPrintable(what + " overlaps " + texts.at(j)->property("text").toString()));
            }
            // Longer figures may be cut, which is how they keep to their column, so this is asked
            // of the usual ones alone.
            if (whole)
                QVERIFY2(!text->property("truncated").toBool(), qPrintable(describe(text) + " cut"));
        }
    }

    // At phone widths, with the window's font scaling: no text below the
    // design's smallest size and no value below its label; ordinary figures
    // whole and at their style's size; values on their labels' baselines, a
    // row of values on one, and change and rate on one.
    void readableFigures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Quote>("quote");
        QTest::addColumn<bool>("ordinaryFigures");
        for (const int width : {300, 320, 358, 390, 420}) {
            QTest::addRow("%d ordinary", width) << width << ordinary() << true;
            QTest::addRow("%d extreme", width) << width << extreme() << false;
        }
    }
    void readableFigures()
    {
        QFETCH(int, width);
        QFETCH(Quote, quote);
        QFETCH(bool, ordinaryFigures);
        // Set before the card is built, so its fonts are scaled for this width. The expected sizes
        // below are worked out from the same width.
        TvrScreenUtil::instance().setScreenWidth(width);
        // As the stock page lays it out: the window less its side padding.
        const qreal cardWidth = width - 2 * TvrScreenUtil::resolveSpacing(14, width);
        QQuickItem *card = showCard(width, cardWidth, quote);
        QVERIFY(card);

        // The style call needs a palette, but just the size is read from the result, so light or
        // dark makes no difference to the checks.
        const TvrPalette palette = TvrPalette::forDark(false);
        const auto styleSize = [&](TvrTypography::Style style) {
            return TvrTypography::style(style, width, palette, true, 1).size;
        };
        // A starting value for the minimum. The loop goes through the styles by reflection, so a
        // style added to the enum is taken into account without a change here.
        qreal smallest = styleSize(TvrTypography::PageTitle);
        const QMetaEnum styles = QMetaEnum::fromType<TvrTypography::Style>();
        for (int i = 0; i < styles.keyCount(); ++i)
            smallest = std::min(smallest, styleSize(static_cast<TvrTypography::Style>(styles.value(i))));
        const qreal labelSize = styleSize(TvrTypography::Caption);
        const qreal figureSize = styleSize(TvrTypography::BodyStrong);

        QList<QQuickItem *> texts;
        collectTexts(card, texts);
        QVERIFY(texts.size() >= 15);
        // The drawn size may have gone through points and back to pixels, hence the allowance of
        // 0.01.
        for (QQuickItem *text : std::as_const(texts))
            QVERIFY2(fontPixels(text) >= smallest - 0.01,
                     qPrintable(QStringLiteral("%1 below the smallest size %2").arg(describe(text)).arg(smallest)));

        const QList<QQuickItem *> metricCells = cells(card);
        QCOMPARE(metricCells.size(), 6);
        // The first baseline seen in each row, keyed by the row's rounded y. Cells at 24.2 and
        // 24.4 both count as row 24.
        QHash<int, qreal> rowBaselines;
        for (QQuickItem *cell : metricCells) {
            QQuickItem *label = test::findItem(cell, QStringLiteral("metric-label"));
            QQuickItem *value = test::findItem(cell, QStringLiteral("metric-value"));
            QVERIFY(label && value);
            QVERIFY2(fontPixels(value) >= fontPixels(label) - 0.01, qPrintable(describe(value) + " below its label"));
            // Label and value may differ in size, so their tops may differ. It is the baselines
            // that have to agree, to within half a pixel.
            QVERIFY2(std::abs(baselineIn(value, card) - baselineIn(label, card)) < 0.5,
                     qPrintable(QStringLiteral("%1 on %2, its label on %3")
                                    .arg(describe(value))
                                    .arg(baselineIn(value, card))
                                    .arg(baselineIn(label, card))));
            // The first cell of a row only records its baseline, and later cells in the row are
            // compared with it.
            const int row = qRound(cell->y());
            if (rowBaselines.contains(row))
                QVERIFY2(std::abs(baselineIn(value, card) - rowBaselines.value(row)) < 0.5,
                         qPrintable(describe(value) + " off its row's baseline"));
            else
                rowBaselines.insert(row, baselineIn(value, card));
            // An extreme value may be drawn smaller or cut to fit, so the exact size and the full
            // text are required of ordinary figures alone. The label check above still holds for
            // both.
            if (ordinaryFigures) {
                QVERIFY2(!value->property("truncated").toBool(), qPrintable(describe(value) + " cut"));
                QVERIFY2(std::abs(fontPixels(value) - figureSize) < 0.01,
                         qPrintable(QStringLiteral("%1, not %2 px").arg(describe(value)).arg(figureSize)));
                QVERIFY2(!label->property("truncated").toBool(), qPrintable(describe(label) + " cut"));
            }
        }

        QQuickItem *price = test::findItem(card, QStringLiteral("stock-quote-price"));
        QQuickItem *change = test::findItem(card, QStringLiteral("stock-quote-change"));
        QQuickItem *rate = test::findItem(card, QStringLiteral("stock-quote-change-rate"));
        QVERIFY(price && change && rate);
        QVERIFY(std::abs(baselineIn(change, card) - baselineIn(rate, card)) < 0.5);
        // Holds for extreme figures too: they may shrink below their style's size, but not below
        // the size of a label.
        for (QQuickItem *text : {change, rate})
            QVERIFY2(fontPixels(text) >= labelSize - 0.01, qPrintable(describe(text) + " below the label size"));
        if (ordinaryFigures) {
            for (QQuickItem *text : {price, change, rate})
                QVERIFY2(!text->property("truncated").toBool(), qPrintable(describe(text) + " cut"));
            for (QQuickItem *text : {change, rate})
                QVERIFY2(std::abs(fontPixels(text) - figureSize) < 0.01,
                         qPrintable(QStringLiteral("%1, not %2 px").arg(describe(text)).arg(figureSize)));
            // The price has no style of its own size. It is the StatValue size plus 6 scaled for
            // the width, so both parts have to be resolved for the same width.
            const qreal priceSize = styleSize(TvrTypography::StatValue) + TvrScreenUtil::resolveFontSize(6, width);
            QVERIFY2(std::abs(fontPixels(price) - priceSize) < 0.01,
                     qPrintable(QStringLiteral("%1, not %2 px").arg(describe(price)).arg(priceSize)));
        }
    }

    // The wide summary's fourteen metrics: every label at one size, every
    // value at one size, the labels of a row on one baseline and its values
    // on another; the demo's figures whole, however wide the page.
    void webMetricGrid_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<bool>("whole");
        // Written out in full because the wide grid shows fields that snapshotOf() does not send,
        // such as the turnover, the amplitude and the share counts.
        const QByteArray demo = R"({"prod_code":"600519","prod_name":"云岭酿造","last_px":"1712.36","px_change":"24.36",
            "px_change_rate":"1.44","open_px":"1690.00","preclose_px":"1688.00","high_px":"1718.80","low_px":"1686.20",
            "turnover_ratio":"0.26","pe_rate":"24.87","dyn_pb_rate":"8.91","business_amount":"3265400",
            "business_balance":"5578900000","amplitude":"1.93","circulation_amount":"1256197800",
            "total_shares":"1256197800","circulation_value":"2151068000000","market_value":"2151068000000",
            "offer_grp":[],"bid_grp":[]})";
        // A copy, so the demo rows keep their value. The text to replace must match the demo
        // exactly, as a replace that finds nothing leaves the data as it was.
        QByteArray extreme = demo;
        extreme.replace(R"("market_value":"2151068000000")", R"("market_value":"99999999999999999999999")");
        // The home screen's main pane at 1440 and 1280, and the pushed page at its widest.
        QTest::newRow("embedded at 1440") << 1440 << 640.0 << demo << true;
        QTest::newRow("embedded at 1280") << 1280 << 520.0 << demo << true;
        QTest::newRow("pushed page") << 1440 << 1180.0 << demo << true;
        QTest::newRow("extreme market value") << 1440 << 640.0 << extreme << false;
    }
    void webMetricGrid()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, width);
        QFETCH(QByteArray, snapshot);
        QFETCH(bool, whole);
        // Fonts follow the window and not the pane: the 640 wide pane at 1440 is measured against
        // the sizes for 1440.
        TvrScreenUtil::instance().setScreenWidth(windowWidth);
        QVERIFY(loadSnapshot(snapshot));
        QQuickItem *view = showView("WebStockDetailContent.qml", windowWidth, width);
        QVERIFY(view);
        QQuickItem *grid = test::findItem(view, QStringLiteral("stock-web-metric-grid"));
        QVERIFY(grid);
        QList<QQuickItem *> metricCells;
        // The lambda runs again on each retry, so the list is emptied first. Otherwise cells found
        // in an earlier try would be counted twice.
        QTRY_VERIFY([&] {
            metricCells.clear();
            const auto children = grid->childItems();
            for (QQuickItem *child : children) {
                // A cell without a width has not been laid out yet and would spoil the comparisons
                // below, so the count of 14 is reached only when each has one.
                if (child->objectName() == QLatin1String("stock-web-metric") && child->width() > 0)
                    metricCells.append(child);
            }
            return metricCells.size() == 14;
        }());
        const TvrPalette palette = TvrPalette::forDark(false);
        // Both sizes use the window width set above, as the view does.
        const qreal labelSize = TvrTypography::style(TvrTypography::Caption, windowWidth, palette, true, 1).size;
        const qreal valueSize = TvrTypography::style(TvrTypography::BodyStrong, windowWidth, palette, true, 1).size;
        QHash<int, QPair<qreal, qreal>> rowBaselines; // label, value
        for (QQuickItem *cell : std::as_const(metricCells)) {
            QQuickItem *label = test::findItem(cell, QStringLiteral("metric-label"));
            QQuickItem *value = test::findItem(cell, QStringLiteral("metric-value"));
            QVERIFY(label && value);
            // Labels are fixed texts, so their exact size is required even in the row with the
            // extreme market value.
            QVERIFY2(std::abs(fontPixels(label) - labelSize) < 0.01, qPrintable(describe(label)));
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(describe(label) + " cut"));
            QVERIFY2(fontPixels(value) >= labelSize - 0.01, qPrintable(describe(value) + " below its label"));
            // With the extreme market value the figure may shrink as far as the label size. After
            // that it has to be cut, because it still may not be wider than its item.
            QVERIFY2(value->property("contentWidth").toReal() <= value->width() + 0.5, qPrintable(describe(value)));
            if (whole) {
                QVERIFY2(std::abs(fontPixels(value) - valueSize) < 0.01,
                         qPrintable(QStringLiteral("%1, not %2 px").arg(describe(value)).arg(valueSize)));
                QVERIFY2(!value->property("truncated").toBool(), qPrintable(describe(value) + " cut"));
            }
            // Unlike in the card, label and value have a baseline each, so a row is described by a
            // pair, and the two are not compared with each other.
            const QPair<qreal, qreal> baselines{baselineIn(label, view), baselineIn(value, view)};
            const int row = qRound(cell->y());
            // The first cell of a row sets the pair for that row and has nothing to be compared
            // with yet.
            if (!rowBaselines.contains(row)) {
                rowBaselines.insert(row, baselines);
                continue;
            }
            QVERIFY2(std::abs(baselines.first - rowBaselines.value(row).first) < 0.5,
                     qPrintable(describe(label) + " off its row's label baseline"));
            QVERIFY2(std::abs(baselines.second - rowBaselines.value(row).second) < 0.5,
                     qPrintable(describe(value) + " off its row's value baseline"));
        }
        // Cells neither overlap nor leave the grid.
        for (qsizetype i = 0; i < metricCells.size(); ++i) {
            // The cells are direct children of the grid, so their positions are already in its
            // coordinates and need no mapping.
            const QRectF a(metricCells.at(i)->position(), metricCells.at(i)->size());
            QVERIFY(QRectF(0, 0, grid->width(), grid->height()).contains(a.adjusted(0.5, 0.5, -0.5, -0.5)));
            // Each pair once, 91 for fourteen cells. The half pixel taken off one side of the
            // comparison lets neighbours meet at fractional positions.
            for (qsizetype j = i + 1; j < metricCells.size(); ++j)
                QVERIFY(!a.adjusted(0.5, 0.5, -0.5, -0.5).intersects(
                    QRectF(metricCells.at(j)->position(), metricCells.at(j)->size())));
        }
    }
};

TVR_TEST_MAIN_FUNCTION(TstQuoteSummaryCard, argc, argv)
{
    // A GUI application is needed before any window or screen is used, and fontPixels() reads the
    // primary screen.
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstQuoteSummaryCard test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_quote_summary_card.moc"
