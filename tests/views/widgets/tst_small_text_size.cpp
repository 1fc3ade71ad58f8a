#include "design/tvr_palette.h"
#include "design/tvr_screen_util.h"
#include "design/tvr_typography.h"
#include "support/quick_screen.h"
#include "support/test_main.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace tvr;

// Dense rows (order books, the feed's category pill) in their narrowest room
// at phone and desktop widths: long figures and labels are cut, never drawn
// below the design's smallest text size nor past their own box.

namespace {

// The size of the design's smallest style at a window width.
qreal smallestSize(int width)
{
    const QMetaEnum styles = QMetaEnum::fromType<TvrTypography::Style>();
    qreal smallest = std::numeric_limits<qreal>::max();
    for (int i = 0; i < styles.keyCount(); ++i) {
        const auto style = static_cast<TvrTypography::Style>(styles.value(i));
        smallest = std::min(smallest, TvrTypography::style(style, width, TvrPalette::light(), true, 1).size);
    }
    return smallest;
}

qreal fontPixels(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * std::round(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 72.0;
}

// The size a text is drawn at: a text fitted to its width keeps its font
// property but lays its line out in the smaller font, which shows in its height.
qreal drawnPixels(QQuickItem *text)
{
    const QFont font = text->property("font").value<QFont>();
    const qreal lineHeight = QFontMetricsF(font).height();
    return fontPixels(font) * text->property("contentHeight").toReal() / lineHeight;
}

} // namespace

class TstSmallTextSize : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TvrScreenUtil::instance().setMetrics({}); }

    void keepsTheSmallestSize_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QVariantMap>("properties");
        const QVariantMap longLevel{{"index", 0},
                                    {"label", QStringLiteral("卖五")},
                                    {"price", QStringLiteral("123456.78")},
                                    {"volume", QStringLiteral("98765432")},
                                    {"direction", 1}};
        // The stock page's order book column (118 wide on a phone, 168 on the desktop page).
        QTest::newRow("order book 390") << 390 << "views/market/OrderBookRow.qml" << QSize(118, 22) << longLevel;
        QTest::newRow("order book 1440") << 1440 << "views/market/OrderBookRow.qml" << QSize(168, 22) << longLevel;
        // The market value card's order book: its 108 column less its margins.
        QVariantMap cardLevel = longLevel;
        cardLevel.remove("index");
        QTest::newRow("card order book 390")
            << 390 << "views/feed/special/MarketValueOrderBookRow.qml" << QSize(96, 18) << cardLevel;
        QTest::newRow("card order book 1440")
            << 1440 << "views/feed/special/MarketValueOrderBookRow.qml" << QSize(96, 18) << cardLevel;
        const QVariantMap option{{"tabKey", QStringLiteral("notice")},
                                 {"text", QStringLiteral("公司公告与监管问询函")},
                                 {"selected", true}};
        QVariantMap mobile = option;
        mobile.insert({{"mode", QStringLiteral("mobile")}, {"compact", true}});
        QVariantMap desktop = option;
        desktop.insert({{"mode", QStringLiteral("desktop")}, {"compact", false}});
        QTest::newRow("category 390") << 390 << "views/home/DesktopHomeViewOption.qml" << QSize(72, 32) << mobile;
        QTest::newRow("category 1440") << 1440 << "views/home/DesktopHomeViewOption.qml" << QSize(90, 32) << desktop;
    }

    void keepsTheSmallestSize()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QVariantMap, properties);
        TvrScreenUtil::instance().setScreenWidth(windowWidth);
        test::QuickScreen screen;
        QVERIFY(screen.showPage(size, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/") + file), properties));

        const qreal smallest = smallestSize(windowWidth);
        int texts = 0;
        for (QQuickItem *item : test::itemsBelow(screen.item())) {
            if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty())
                continue;
            ++texts;
            const QString what = item->property("text").toString();
            const qreal drawn = drawnPixels(item);
            QVERIFY2(drawn >= smallest - 0.3,
                     qPrintable(QStringLiteral("%1 at %2 px, below %3").arg(what).arg(drawn).arg(smallest)));
            QVERIFY2(item->property("contentWidth").toReal() <= item->width() + 0.5,
                     qPrintable(QStringLiteral("%1 %2 wide in %3")
                                    .arg(what)
                                    .arg(item->property("contentWidth").toReal())
                                    .arg(item->width())));
        }
        QVERIFY(texts > 0);
    }
};

TVR_TEST_MAIN(TstSmallTextSize)
#include "tst_small_text_size.moc"
