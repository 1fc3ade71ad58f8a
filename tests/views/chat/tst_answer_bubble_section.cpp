#include "design/tvr_design_qml.h"
#include "support/colour_contrast.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

using namespace tvr;

namespace {

// An answer's bubble as the message list draws it: a head, block rows of
// fractional heights and an end, each row its own slice, on the dark page,
// the whole column moved by `shift` as a scrolled list moves it, `selected`
// as a long press or the recommend mode selects it.
const QByteArray kBubble = R"(
import QtQuick
import TvrTerminal
Rectangle {
    id: page
    property real shift: 0
    property bool selected: false
    property var heights: [23.4, 17.55, 9.5, 31.45, 12.7, 20.25, 14.6, 27.35]
    color: TvrPalette.background
    Column {
        y: 10 + page.shift
        x: 20
        Repeater {
            model: page.heights
            delegate: AnswerBubbleSection {
                required property real modelData
                required property int index
                width: 160
                height: modelData
                roundsTop: index === 0
                roundsBottom: index === page.heights.length - 1
                selected: page.selected
            }
        }
    }
}
)";

} // namespace

class TstAnswerBubbleSection : public QObject
{
    Q_OBJECT

private slots:
    // Down the middle of the bubble, between its rounded ends, every pixel
    // is the bubble's: no line of the page between two slices, and, selected,
    // no darker line where two slices' tints overlap.
    void slicesJoinWithoutASeam_data()
    {
        QTest::addColumn<qreal>("shift");
        QTest::addColumn<bool>("selected");
        for (const bool selected : {false, true}) {
            for (const qreal shift : {0.0, 0.25, 0.5, 0.75, 0.3, 0.45})
                QTest::addRow("%s shift %.2f", selected ? "selected" : "plain", shift) << shift << selected;
        }
    }
    void slicesJoinWithoutASeam()
    {
        QFETCH(qreal, shift);
        QFETCH(bool, selected);
        DesignState::instance().setDark(true);
        const auto restore = qScopeGuard([] { DesignState::instance().setDark(false); });
        QQuickWindow window;
        window.resize(200, 240);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kBubble, QUrl(QStringLiteral("qrc:/test/Bubble.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(200, 240));
        page->setProperty("shift", shift);
        page->setProperty("selected", selected);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage image = window.grabWindow();
        const TvrPalette &palette = DesignState::instance().palette();
        // The selection's tint as it shows once over the page.
        const QColor tint = test::over(palette.accentSoftStrong, palette.background);
        const QColor surface = selected ? image.pixelColor(100, int(std::ceil(10 + shift + 16))) : palette.surface;
        if (selected) {
            for (const auto &[shown, expected] : {std::pair{surface.red(), tint.red()}, {surface.green(), tint.green()},
                                                  {surface.blue(), tint.blue()}})
                QVERIFY2(std::abs(shown - expected) <= 1, qPrintable(surface.name() + " for " + tint.name()));
        }
        qreal total = 0;
        for (const QVariant &h : page->property("heights").toList())
            total += h.toReal();
        const int top = int(std::ceil(10 + shift + 16));
        const int bottom = int(std::floor(10 + shift + total - 16));
        for (const int x : {40, 100, 160}) {
            for (int y = top; y <= bottom; ++y) {
                QVERIFY2(image.pixelColor(x, y) == surface,
                         qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
            }
        }
        // The bubble's sides run unbroken down the middle, every slice's the
        // same line, whether the slice rounds an end or not.
        const QColor background = DesignState::instance().palette().background;
        for (const int x : {20, 179}) {
            const QColor side = image.pixelColor(x, top);
            QVERIFY2(side != surface && side != background, qPrintable(side.name()));
            for (int y = top; y <= bottom; ++y) {
                QVERIFY2(image.pixelColor(x, y) == side,
                         qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
            }
        }
    }
};

TVR_TEST_MAIN(TstAnswerBubbleSection)
#include "tst_answer_bubble_section.moc"
