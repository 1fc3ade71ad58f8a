#include "support/test_main.h"
#include "widgets/blurred_shadow_item.h"

#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

using namespace tvr;

class TstBlurredShadow : public QObject
{
    Q_OBJECT

private slots:
    // Across the edge of the shadow (outside it, through the shape's edge, to
    // deep inside) the opacity rises steadily: no band, no step.
    void fadesWithoutBands_data()
    {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("dark overlay") << 0xE6000000u << 6.0 << 36.0 << 1.0;
        QTest::newRow("dark card") << 0xB3000000u << 14.0 << 20.0 << 1.0;
        QTest::newRow("light overlay, high density") << 0x40000000u << 8.0 << 24.0 << 2.0;
    }

    void fadesWithoutBands()
    {
        QFETCH(quint32, color);
        QFETCH(qreal, radius);
        QFETCH(qreal, blur);
        QFETCH(qreal, scale);
        const QColor shadow = QColor::fromRgba(color);
        const BlurredShadowItem::Patch patch = BlurredShadowItem::makePatch(shadow, radius, blur, scale);
        QVERIFY(!patch.image.isNull());
        QCOMPARE(patch.image.width(), patch.image.height());
        QCOMPARE(patch.corner, 2 * patch.reach + radius);
        QVERIFY(patch.reach >= blur);

        // The middle row, from the patch's left edge to its middle.
        const int row = patch.image.height() / 2;
        const int middle = patch.image.width() / 2;
        const qreal full = shadow.alphaF();
        qreal previous = qAlpha(patch.image.pixel(0, row)) / 255.0;
        QVERIFY2(previous < 0.02 * full + 1.0 / 255, "the outer edge is not clear");
        qreal largestStep = 0;
        for (int x = 1; x <= middle; ++x) {
            const qreal alpha = qAlpha(patch.image.pixel(x, row)) / 255.0;
            QVERIFY2(alpha + 1.0 / 255 >= previous, qPrintable(QStringLiteral("falls at %1").arg(x)));
            largestStep = std::max(largestStep, alpha - previous);
            previous = alpha;
        }
        QVERIFY2(std::abs(previous - full) < 0.02, qPrintable(QStringLiteral("inside %1").arg(previous)));
        // A Gaussian's steepest step per device pixel: 1 / (sigma * sqrt(2 pi)).
        const qreal sigma = blur / 2 * scale;
        QVERIFY2(largestStep <= full / (sigma * std::sqrt(2 * M_PI)) + 2.0 / 255,
                 qPrintable(QStringLiteral("step %1").arg(largestStep)));
        // The shadow's colour, premultiplied: black stays black.
        QCOMPARE(qRed(patch.image.pixel(middle, row)), 0);
    }

    void sharpWithoutBlur()
    {
        const BlurredShadowItem::Patch patch = BlurredShadowItem::makePatch(QColor(0, 0, 0, 128), 4, 0, 1);
        QCOMPARE(patch.reach, 0.0);
        const int row = patch.image.height() / 2;
        QCOMPARE(qAlpha(patch.image.pixel(patch.image.width() / 2, row)), 128);
    }

    // Under a shape that covers it the middle is left out, as long as the
    // shadow is offset by no more than its reach (else the middle shows).
    void middleLeftOutUnderItsShape_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<bool>("middleDrawn");
        QTest::newRow("not covered") << false << 0.0 << true;
        QTest::newRow("covered") << true << 2.0 << false;
        QTest::newRow("covered, offset past the reach") << true << 12.0 << true;
    }

    void middleLeftOutUnderItsShape()
    {
        QFETCH(bool, covered);
        QFETCH(qreal, offset);
        QFETCH(bool, middleDrawn);
        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(200, 200);
        QQuickItem box(window.contentItem());
        box.setPosition(QPointF(40, 40));
        box.setSize(QSizeF(120, 120));
        BlurredShadowItem shadow(&box);
        shadow.setPosition(QPointF(offset, offset));
        shadow.setSize(box.size());
        shadow.setColor(Qt::red);
        shadow.setBlur(4); // a reach of 6
        shadow.setRadius(8);
        shadow.setShapeCovered(covered);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage image = window.grabWindow();
        const QPoint middle = (box.mapToScene(QPointF(60, 60)) + QPointF(offset, offset)).toPoint();
        QCOMPARE(image.pixelColor(middle), middleDrawn ? QColor(Qt::red) : QColor(Qt::white));
        // The edges are drawn either way.
        const QPoint edge = (box.mapToScene(QPointF(0, 60)) + QPointF(offset, offset)).toPoint();
        QCOMPARE(image.pixelColor(edge).red(), 255);
        QVERIFY(image.pixelColor(edge) != QColor(Qt::white));
    }
};

TVR_TEST_MAIN(TstBlurredShadow)
#include "tst_blurred_shadow.moc"
