/*
 * Draws the order book panel from two level models in a real window and checks which rows,
 * separator and empty text appear and how tall a row gets. Each data row gives the number of asks
 * and bids and the box height; rows() fills the models, builds the panel over them, and looks
 * items up by key once the window is exposed.
 */
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/market/order_book_level_list_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

// The order book as drawn: which rows, the separator only between two sides,
// "暂无数据" without levels, and row heights kept within 18 to 24.

namespace {

// `count` must be 0 to 5, as there are five numerals. levels("卖", 2) gives 卖一 at 10.0 and 卖二 at
// 10.1, with an empty third field and a last field running -1, 0, 1, -1, 0.
QList<OrderBookLevel> levels(const QString &side, int count)
{
    static const QStringList numbers{"一", "二", "三", "四", "五"};
    QList<OrderBookLevel> out;
    for (int i = 0; i < count; ++i)
        out.append(OrderBookLevel{side + numbers.at(i), QStringLiteral("10.%1").arg(i), QString(), i % 3 - 1});
    return out;
}

} // namespace

class TstOrderBookPanel : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<int>("asks");
        QTest::addColumn<int>("bids");
        QTest::addColumn<qreal>("height");
        QTest::newRow("both sides") << 5 << 5 << 260.0;
        QTest::newRow("asks only") << 3 << 0 << 260.0;
        QTest::newRow("bids only") << 0 << 2 << 260.0;
        QTest::newRow("none") << 0 << 0 << 260.0;
        // Sharing 420 among four rows would give about 105 each, and sharing 120 among ten gives
        // 12, so these two boxes push the row height against its upper and lower limit.
        QTest::newRow("tall box keeps rows at 24") << 2 << 2 << 420.0;
        QTest::newRow("short box keeps rows at 18") << 5 << 5 << 120.0;
    }
    void rows()
    {
        QFETCH(int, asks);
        QFETCH(int, bids);
        QFETCH(qreal, height);
        // The panel holds plain pointers to the models. Declared first, they are destroyed last,
        // after the panel and the engine.
        OrderBookLevelListModel askModel;
        OrderBookLevelListModel bidModel;
        askModel.resetItems(levels(QStringLiteral("卖"), asks));
        bidModel.resetItems(levels(QStringLiteral("买"), bids));

        QQuickWindow window;
        window.resize(118, int(height));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/market/OrderBookPanel.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("asks"), QVariant::fromValue(&askModel)},
             {QStringLiteral("bids"), QVariant::fromValue(&bidModel)},
             {QStringLiteral("askCount"), asks},
             {QStringLiteral("bidCount"), bids}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *panel = qobject_cast<QQuickItem *>(object.get());
        // Sets the visual parent, without which nothing is drawn. Ownership stays with `object`,
        // which is destroyed before the window.
        panel->setParentItem(window.contentItem());
        panel->setSize(QSizeF(118, height));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (int i = 0; i < 5; ++i) {
            // Rows must exist for indexes below the count and for no others: with 3 asks, 0 to 2
            // are found and 3 and 4 are null.
            QCOMPARE(findItem(panel, QStringLiteral("stock-order-book-ask-%1").arg(i)) != nullptr, i < asks);
            QCOMPARE(findItem(panel, QStringLiteral("stock-order-book-bid-%1").arg(i)) != nullptr, i < bids);
        }
        QQuickItem *separator = findItem(panel, QStringLiteral("stock-order-book-separator"));
        // The separator and the empty text exist in each case and are switched by visibility, so a
        // null here is a failure.
        QVERIFY(separator);
        QCOMPARE(separator->isVisible(), asks > 0 && bids > 0);
        QQuickItem *empty = findItem(panel, QStringLiteral("stock-order-book-empty"));
        QVERIFY(empty);
        QCOMPARE(empty->isVisible(), asks == 0 && bids == 0);
        // Without asks the first bid is taken. With neither side the lookup gives null and the
        // height checks are skipped.
        if (QQuickItem *first = findItem(panel, QString::fromLatin1(asks > 0 ? "stock-order-book-ask-0" : "stock-order-book-bid-0"))) {
            QVERIFY2(first->height() >= 18 && first->height() <= 24, qPrintable(QString::number(first->height())));
            if (height >= 420)
                QCOMPARE(first->height(), 24.0);
            if (height <= 120)
                QCOMPARE(first->height(), 18.0);
            // The label of the first row: 卖一 for asks as given, 买一 for bids.
            QVERIFY(first->property("label").toString().endsWith(QStringLiteral("一")));
            // levels() leaves the volume empty, and the row shows that as dashes.
            QCOMPARE(first->property("volume").toString(), QStringLiteral("--"));
        }
    }
};

TVR_TEST_MAIN(TstOrderBookPanel)
#include "tst_order_book_panel.moc"
