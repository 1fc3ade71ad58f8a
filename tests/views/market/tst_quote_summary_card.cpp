#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "support/loopback_api.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/test_main.h"
#include "state/stock_context.h"
#include "views_models/market/stock_detail_view_model.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace tvr;
using namespace std::chrono_literals;

// The compact quote card as drawn from a snapshot served on loopback: every
// figure stays inside its own column, whatever the server sends.

namespace {

struct Quote
{
    const char *price;
    const char *change;
    const char *rate;
    const char *high;
    const char *volume;
    const char *amount;
};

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
    return QRectF(topLeft, QSizeF(text->property("contentWidth").toReal(), text->height()));
}

void collectTexts(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        texts.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectTexts(child, texts);
}

} // namespace

Q_DECLARE_METATYPE(Quote)

class TstQuoteSummaryCard : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    std::shared_ptr<StockRepository> m_repository;
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<StockDetailViewModel> m_vm;
    test::QuickScreen m_screen;

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        m_repository = std::make_shared<StockRepository>(std::make_shared<StockService>());
    }

    void cleanup()
    {
        m_screen.close();
        m_vm.reset();
        m_context.reset();
    }

    void figuresStayInTheirColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Quote>("quote");
        // Figures as the demo sends them show whole from the phone's card width (358) up;
        // narrower, they are cut rather than drawn over each other.
        QTest::addColumn<bool>("whole");
        const Quote usual{"1712.36", "24.36", "1.44", "1718.80", "3265400", "5578900000"};
        const Quote extreme{"123456.78", "121768.78", "7213.67", "1234567.89", "99999999999999",
                            "999999999999999999"};
        const Quote longFigures{"98765432109876.54", "-98765432108188.54", "-5851033.92", "98765432109876.54",
                                "9999999999999999999", "9999999999999999999999"};
        for (const int width : {300, 358, 420}) {
            QTest::addRow("%d usual", width) << width << usual << (width >= 358);
            QTest::addRow("%d extreme", width) << width << extreme << false;
            QTest::addRow("%d long figures", width) << width << longFigures << false;
        }
    }
    void figuresStayInTheirColumns()
    {
        QFETCH(int, width);
        QFETCH(Quote, quote);
        QFETCH(bool, whole);
        m_api.clear();
        m_api.platform.setReply("POST", QStringLiteral("/quote/get_stock_data"),
                                fake::Reply::envelope(1, "ok", snapshotOf(quote)));
        m_api.platform.setReply("POST", QStringLiteral("/quote/time_trend"),
                                fake::Reply::envelope(1, "ok", R"({"prevClosePrice": 1688, "nodes": []})"));
        m_context = std::make_unique<StockContext>(m_repository);
        m_vm = std::make_unique<StockDetailViewModel>();
        m_vm->classBegin();
        m_vm->setRepository(m_repository);
        m_vm->setStockContext(m_context.get());
        m_vm->setPollInterval(1h);
        m_vm->setStockCode(QStringLiteral("600519"));
        m_vm->setActive(true);
        m_vm->componentComplete();
        QTRY_VERIFY(m_vm->hasSnapshot() && !m_vm->summaryLoading());

        QQmlComponent component(m_screen.open({width, 120}),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/market/QuoteSummaryCard.qml")));
        QVERIFY(m_screen.show(
            component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(m_vm.get())}}),
            component));
        QQuickItem *card = m_screen.item();
        QQuickItem *grid = test::findItem(card, QStringLiteral("stock-quote-metric-grid"));
        QQuickItem *rate = test::findItem(card, QStringLiteral("stock-quote-change-rate"));
        QVERIFY(grid && rate);
        QCOMPARE(rate->property("text").toString(), QString::fromUtf8(quote.rate).startsWith(u'-')
                                                         ? QStringLiteral("%1%").arg(QLatin1String(quote.rate))
                                                         : QStringLiteral("+%1%").arg(QLatin1String(quote.rate)));
        // The positioners have laid out: the sixth metric sits right of the first, below it.
        QTRY_VERIFY(grid->childItems().size() >= 6 && grid->childItems().at(5)->x() > 0
                    && grid->childItems().at(5)->y() > 0 && rate->x() > 0);

        QList<QQuickItem *> texts;
        collectTexts(card, texts);
        // Price, change and rate, and a label and a value per metric.
        QVERIFY2(texts.size() >= 15, qPrintable(QString::number(texts.size())));
        const QRectF bounds(0, 0, card->width(), card->height());
        const QRectF gridRect = grid->mapRectToItem(card, QRectF(0, 0, grid->width(), grid->height()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QQuickItem *text = texts.at(i);
            const QString what = text->property("text").toString();
            const QRectF painted = paintedRect(text, card);
            QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5,
                     qPrintable(QStringLiteral("%1: %2 wide in %3").arg(what).arg(painted.width()).arg(text->width())));
            QVERIFY2(bounds.contains(painted.adjusted(0.5, 0, -0.5, 0)), qPrintable(what + " leaves the card"));
            // The left column's figures never reach into the metric grid.
            if (painted.left() < gridRect.left())
                QVERIFY2(painted.right() <= gridRect.left() + 0.5, qPrintable(what + " runs into the metrics"));
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF other = paintedRect(texts.at(j), card);
                QVERIFY2(!painted.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other),
                         qPrintable(what + " overlaps " + texts.at(j)->property("text").toString()));
            }
            if (whole)
                QVERIFY2(!text->property("truncated").toBool(),
                         qPrintable(QStringLiteral("%1 cut: %2 wide, natural %3, font %4")
                                        .arg(what)
                                        .arg(text->width())
                                        .arg(text->implicitWidth())
                                        .arg(text->property("font").value<QFont>().pointSizeF())));
        }
    }
};

TVR_TEST_MAIN_FUNCTION(TstQuoteSummaryCard, argc, argv)
{
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstQuoteSummaryCard test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_quote_summary_card.moc"
