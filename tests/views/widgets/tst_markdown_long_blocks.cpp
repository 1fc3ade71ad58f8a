#include "support/test_main.h"
#include "widgets/item_layout.h"
#include "widgets/viewport_column.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

QStringList tableRow(int n)
{
    // Every tenth row wraps to more lines: rows are not all of one height.
    const QString note = n % 10 == 0 ? QStringLiteral("一段较长的备注，足以在窄列中折成好几行文字。") : QStringLiteral("短");
    return {QStringLiteral("第 %1 日").arg(n), QString::number(1500 + n % 300), note};
}

QVariantList tableRows(int body)
{
    QVariantList rows{QStringList{QStringLiteral("日期"), QStringLiteral("收盘价"), QStringLiteral("备注")}};
    for (int n = 1; n <= body; ++n)
        rows.append(tableRow(n));
    return rows;
}

QString codeLines(int from, int to)
{
    QString text;
    for (int n = from; n < to; ++n)
        text += QStringLiteral("payout_%1 = net_profit * 0.%2\n").arg(n).arg(n % 89 + 10);
    return text;
}

// A code or table block in a 390 × 600 window, told which part of it is on screen.
struct BlockFixture
{
    explicit BlockFixture(const QString &file)
    {
        window.resize(390, 600);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/") + file));
        object.reset(component.create());
        if (!object)
            qWarning() << component.errorString();
        block = qobject_cast<QQuickItem *>(object.get());
        if (!block)
            return;
        block->setParentItem(window.contentItem());
        block->setWidth(window.width());
        for (QObject *child : block->findChildren<QObject *>()) {
            if (auto *found = qobject_cast<ViewportColumn *>(child))
                column = found;
        }
        window.show();
    }

    // The code's chunks or the table's rows, in order.
    QList<QQuickItem *> parts() const
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : column->childItems()) {
            if (!child->inherits("QQuickRepeater"))
                found << child;
        }
        return found;
    }
    void setViewport(qreal y, qreal height)
    {
        block->setProperty("viewportY", y);
        block->setProperty("viewportHeight", height);
    }
    // Whether exactly the parts within a viewport's height of it are shown.
    bool showsAround(qreal y, qreal height) const
    {
        // The column's y in the block: the code's panel has a margin.
        const qreal top = y - column->mapToItem(block, QPointF()).y() - height;
        const qreal bottom = top + 3 * height;
        for (QQuickItem *part : parts()) {
            const bool near = part->y() + part->height() >= top && part->y() <= bottom;
            if (part->isVisible() != near)
                return false;
        }
        return true;
    }
    // Whether the parts lie one below the other from the top, hidden ones too.
    bool stacked() const
    {
        qreal y = 0;
        for (QQuickItem *part : parts()) {
            if (!qFuzzyCompare(1 + part->y(), 1 + y) || part->height() <= 0)
                return false;
            y += part->height();
        }
        return qFuzzyCompare(1 + column->height(), 1 + y);
    }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickItem *block = nullptr;
    ViewportColumn *column = nullptr;
};

} // namespace

class TstMarkdownLongBlocks : public QObject
{
    Q_OBJECT

private slots:
    // A long table or code block in a short viewport keeps only its parts near
    // the viewport in the scene, wherever the viewport is, and keeps its full
    // height with every part where it would be with all of them shown.
    void onlyThePartsNearTheViewportAreShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("parts");
        QTest::newRow("table") << QStringLiteral("MarkdownTableBlock.qml") << 2001;
        // A code block that streamed in: 4,000 lines in chunks of 40.
        QTest::newRow("code") << QStringLiteral("MarkdownCodeBlock.qml") << 101;
    }
    void onlyThePartsNearTheViewportAreShown()
    {
        QFETCH(QString, file);
        QFETCH(int, parts);
        BlockFixture f(file);
        QVERIFY(f.block && f.column);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const qreal viewport = 300;
        f.setViewport(0, viewport);
        if (file.contains(QLatin1String("Table"))) {
            f.block->setProperty("rows", tableRows(parts - 1));
        } else {
            f.block->setProperty("text", QStringLiteral("start\n"));
            f.block->setProperty("text", QStringLiteral("start\n") + codeLines(1, 4001));
        }
        QTRY_COMPARE(f.parts().size(), parts);
        QTRY_VERIFY(f.stacked());
        QTRY_VERIFY(f.showsAround(0, viewport));
        const qreal height = f.block->height();
        QVERIFY2(height > 20 * viewport, qPrintable(QString::number(height)));
        QVERIFY2(f.column->shownCount() > 0 && f.column->shownCount() < parts / 10,
                 qPrintable(QString::number(f.column->shownCount())));
        QVERIFY(f.parts().first()->isVisible());
        QVERIFY(!f.parts().last()->isVisible());

        // Moved to the middle and to the end: the parts there are shown, the rest hidden.
        for (const qreal y : {height / 2, height - viewport}) {
            f.setViewport(y, viewport);
            QTRY_VERIFY2(f.showsAround(y, viewport), qPrintable(QString::number(y)));
            QVERIFY(f.column->shownCount() < parts / 10);
            QCOMPARE(f.block->height(), height);
            QVERIFY(f.stacked());
        }
        QVERIFY(!f.parts().first()->isVisible());
        QVERIFY(f.parts().last()->isVisible());

        // Told nothing, it shows all of itself, at the same height.
        f.block->setProperty("viewportY", 0);
        f.block->setProperty("viewportHeight", 1e9);
        QTRY_COMPARE(f.column->shownCount(), parts);
        QCOMPARE(f.block->height(), height);
        QVERIFY(f.stacked());
    }

    // A table that streams in at the end of the viewport: each new row is
    // shown where it belongs, and rows that scroll a viewport's height out of
    // view leave the scene.
    void aTableStreamingAtTheEndShowsItsNewRows()
    {
        BlockFixture f(QStringLiteral("MarkdownTableBlock.qml"));
        QVERIFY(f.block && f.column);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const qreal viewport = 300;
        QVariantList rows = tableRows(300);
        f.block->setProperty("rows", rows);
        QTRY_COMPARE(f.parts().size(), 301);
        QTRY_VERIFY(f.stacked());
        for (int n = 301; n <= 340; ++n) {
            const qreal before = f.block->height();
            rows.append(tableRow(n));
            f.block->setProperty("rows", rows);
            QTRY_COMPARE(f.parts().size(), n + 1);
            QTRY_VERIFY(f.block->height() > before);
            QVERIFY(f.stacked());
            // The host follows the end.
            f.setViewport(f.block->height() - viewport, viewport);
            QTRY_VERIFY(f.showsAround(f.block->height() - viewport, viewport));
            QVERIFY(f.parts().last()->isVisible());
        }
        QVERIFY(!f.parts().first()->isVisible());
        QVERIFY(f.column->shownCount() < 60);

        // Rows going (a new table) leave the rest placed and shown as before.
        rows.resize(21);
        f.block->setProperty("rows", rows);
        f.setViewport(0, viewport);
        QTRY_COMPARE(f.parts().size(), 21);
        QTRY_VERIFY(f.stacked());
        QTRY_VERIFY(f.showsAround(0, viewport));
        QVERIFY(f.parts().first()->isVisible());
    }

    // Laid out at once rather than in the frame (as the chat list does before
    // it follows a streamed end), a streamed table is placed at its final
    // heights: new rows, and a last row whose cell grew to more lines.
    void aStreamedTableIsLaidOutAtOnce()
    {
        BlockFixture f(QStringLiteral("MarkdownTableBlock.qml"));
        QVERIFY(f.block && f.column);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVariantList rows = tableRows(20);
        f.block->setProperty("rows", rows);
        QTRY_COMPARE(f.parts().size(), 21);
        QTRY_VERIFY(f.stacked());
        const qreal rowHeight = f.parts().at(1)->height();
        const ItemLayoutQml layout;

        qreal before = f.block->height();
        rows.append(tableRow(21));
        rows.append(tableRow(22));
        f.block->setProperty("rows", rows);
        QCOMPARE(f.parts().size(), 23);
        QVERIFY(layout.layOutNow(f.block));
        QVERIFY(f.stacked());
        QCOMPARE(f.block->height(), before + 2 * rowHeight);

        before = f.block->height();
        rows.last() = tableRow(30);
        f.block->setProperty("rows", rows);
        QVERIFY(layout.layOutNow(f.block));
        QVERIFY(f.stacked());
        QVERIFY(f.parts().last()->height() > rowHeight);
        QCOMPARE(f.block->height(), before - rowHeight + f.parts().last()->height());
    }

    // The table's end (where the streaming cursor goes) is the end of the last
    // row's last filled cell, as rows come and cells fill.
    void theTableEndFollowsItsLastFilledCell()
    {
        BlockFixture f(QStringLiteral("MarkdownTableBlock.qml"));
        QVERIFY(f.block && f.column);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The cell of the table's parts (the header is part 0) holding its end.
        const auto endCell = [&]() -> QPoint {
            const QRectF end = f.block->property("endRect").toRectF();
            const QPointF at = f.block->mapToItem(f.column, end.center());
            const QList<QQuickItem *> parts = f.parts();
            for (int row = 0; row < parts.size(); ++row) {
                if (at.y() < parts.at(row)->y() || at.y() >= parts.at(row)->y() + parts.at(row)->height())
                    continue;
                const qreal columnWidth = f.column->width() / 3;
                return {int(at.x() / columnWidth), row};
            }
            return {-1, -1};
        };
        QVariantList rows = tableRows(3);
        rows.append(QStringList{QStringLiteral("第 4 日"), QString(), QString()});
        f.block->setProperty("rows", rows);
        QTRY_COMPARE(f.parts().size(), 5);
        QTRY_COMPARE(endCell(), QPoint(0, 4));

        // The next cell of the last row fills.
        rows.last() = QStringList{QStringLiteral("第 4 日"), QStringLiteral("1504"), QString()};
        f.block->setProperty("rows", rows);
        QTRY_COMPARE(endCell(), QPoint(1, 4));

        // A new row: its first cell ends the table.
        rows.append(QStringList{QStringLiteral("第 5 日"), QString(), QString()});
        f.block->setProperty("rows", rows);
        QTRY_COMPARE(f.parts().size(), 6);
        QTRY_COMPARE(endCell(), QPoint(0, 5));
        // Its first cell grows: the end stays in it, further on.
        const qreal x = f.block->property("endRect").toRectF().x();
        rows.last() = QStringList{QStringLiteral("第 5 日收盘"), QString(), QString()};
        f.block->setProperty("rows", rows);
        QTRY_VERIFY(f.block->property("endRect").toRectF().x() > x);
        QCOMPARE(endCell(), QPoint(0, 5));
    }

    // The code's width is its widest chunk's, which chunks that stream in
    // after it do not narrow; a new text is measured anew.
    void theCodeIsAsWideAsItsWidestChunk()
    {
        BlockFixture f(QStringLiteral("MarkdownCodeBlock.qml"));
        QVERIFY(f.block && f.column);
        f.block->setProperty("scrollsWideContent", true);
        const QString wide = QStringLiteral("x").repeated(300) + QLatin1Char('\n');
        f.block->setProperty("text", wide);
        QTRY_VERIFY(f.block->property("widestChunk").toReal() > f.block->width());
        const qreal widest = f.block->property("widestChunk").toReal();
        f.block->setProperty("text", wide + codeLines(1, 200));
        QTRY_VERIFY(f.parts().size() > 3);
        QCOMPARE(f.block->property("widestChunk").toReal(), widest);

        f.block->setProperty("text", QStringLiteral("short\n"));
        QTRY_COMPARE(f.parts().size(), 1);
        QTRY_VERIFY(f.block->property("widestChunk").toReal() < widest / 4);
    }
};

TVR_TEST_MAIN(TstMarkdownLongBlocks)
#include "tst_markdown_long_blocks.moc"
