#include "support/quick_items.h"
#include "support/test_main.h"
#include "domain/models/markdown_document.h"
#include "views_models/documents/markdown_view_model.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>

using namespace tvr;
using tvr::test::findItem;

namespace {

// `count` paragraphs of a made-up report.
QString longReport(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("第%1段：营业收入同比增长 **12.4%**，毛利率保持稳定。\n\n").arg(i);
    return text;
}

// `count` sections of every kind of block but rules: heading, paragraph,
// table and code, each naming its section.
QString mixedReport(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("## 第%1节\n\n营业收入同比增长 **%1%**。\n\n"
                               "| 指标 | 本期 |\n|---|---|\n| 营收%1 | %1.2 |\n\n"
                               "```\nrevenue = %1\n```\n\n")
                    .arg(i);
    }
    return text;
}

// What a text edit shows, without markup.
QString shownText(QQuickItem *edit)
{
    QString shown;
    QMetaObject::invokeMethod(edit, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                              Q_ARG(int, edit->property("length").toInt()));
    return shown;
}

// Asks for every block held back.
constexpr int kAll = -1000;

int delegatesIn(QQuickItem *item)
{
    int n = item->objectName().startsWith(QLatin1String("markdown-block-")) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        n += delegatesIn(child);
    return n;
}

// The client's MarkdownView over `markdown`, filling a phone-sized window.
struct ShownMarkdownView
{
    explicit ShownMarkdownView(const QString &markdown)
    {
        window.resize(390, 844);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        object.reset(component.createWithInitialProperties({{QStringLiteral("markdown"), markdown}}));
        if (QQuickItem *item = view()) {
            item->setParentItem(window.contentItem());
            item->setSize(window.size());
        }
        window.show();
    }
    QQuickItem *view() const { return qobject_cast<QQuickItem *>(object.get()); }
    QString error() const { return component.errorString(); }

    QQuickWindow window;
    QQmlEngine engine;
    QQmlComponent component{&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/MarkdownView.qml"))};
    std::unique_ptr<QObject> object;
};

} // namespace

class TstMarkdownView : public QObject
{
    Q_OBJECT

private slots:
    // A large text is parsed off the UI thread; a newer text replaces a parse still running.
    void largeTextsParseOnAWorker()
    {
        MarkdownViewModel viewModel;
        QList<bool> states;
        connect(&viewModel, &MarkdownViewModel::parsingChanged, this,
                [&states, &viewModel] { states << viewModel.isParsing(); });
        const QString big = longReport(3000);
        QVERIFY(big.size() >= MarkdownViewModel::kWorkerThreshold);
        viewModel.setMarkdown(big);
        QTRY_COMPARE(states, (QList<bool>{true, false}));
        QCOMPARE(viewModel.blocks()->count(), 3000);

        viewModel.setMarkdown(longReport(3001));
        viewModel.setMarkdown(QStringLiteral("# 摘要\n\n短文"));
        QVERIFY(!viewModel.isParsing());
        QCOMPARE(viewModel.blocks()->count(), 2);
        // The superseded parse ends on its worker and changes nothing.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(viewModel.blocks()->count(), 2);
        QVERIFY(!viewModel.isParsing());
        QCOMPARE(viewModel.blocks()->at(0).plainText, QStringLiteral("摘要"));
    }

    // Held back for a view that builds a row per block, a large text's
    // blocks reach the list in order, as many as asked and never more.
    void heldBackBlocksArriveInOrder_data()
    {
        QTest::addColumn<QList<int>>("asks");
        QTest::newRow("one at a time, then the rest") << QList<int>{1, 1, 1, kAll};
        QTest::newRow("past the end") << QList<int>{5, 5000};
        QTest::newRow("none or fewer than none") << QList<int>{0, -3, 2};
    }
    void heldBackBlocksArriveInOrder()
    {
        QFETCH(QList<int>, asks);
        const QString text = longReport(3000);
        const QList<MarkdownBlock> parsed = MarkdownDocument::parse(text);
        QCOMPARE(parsed.size(), 3000);
        MarkdownViewModel viewModel;
        viewModel.setIncremental(true);
        QSignalSpy more(&viewModel, &MarkdownViewModel::hasMoreChanged);
        viewModel.setMarkdown(text);
        QTRY_VERIFY(!viewModel.isParsing());
        QCOMPARE(viewModel.blocks()->count(), 1);
        QVERIFY(viewModel.hasMore());
        int expected = 1;
        for (int ask : asks) {
            if (ask == kAll)
                viewModel.showAll();
            else
                viewModel.showMore(ask);
            expected = ask == kAll ? 3000 : std::min(3000, expected + std::max(0, ask));
            QCOMPARE(viewModel.blocks()->count(), expected);
            QCOMPARE(viewModel.hasMore(), expected < 3000);
        }
        QCOMPARE(viewModel.blocks()->items(), parsed.first(expected));
        QCOMPARE(more.count(), expected < 3000 ? 1 : 2);
    }

    // A newer text drops what is held back of an older one at once, also
    // while the newer one is parsed; a short text is shown whole.
    void newerTextDropsHeldBackBlocks()
    {
        MarkdownViewModel viewModel;
        viewModel.setIncremental(true);
        viewModel.setMarkdown(longReport(3000));
        QTRY_VERIFY(viewModel.hasMore());
        const QString newer = QStringLiteral("# 新版\n\n") + longReport(3200);
        viewModel.setMarkdown(newer);
        QVERIFY(viewModel.isParsing());
        QVERIFY(!viewModel.hasMore());
        viewModel.showAll();
        QCOMPARE(viewModel.blocks()->count(), 1);
        QTRY_VERIFY(!viewModel.isParsing());
        QVERIFY(viewModel.hasMore());
        viewModel.showAll();
        QCOMPARE(viewModel.blocks()->items(), MarkdownDocument::parse(newer));

        viewModel.setMarkdown(longReport(3000));
        QTRY_VERIFY(viewModel.hasMore());
        viewModel.setMarkdown(QStringLiteral("# 摘要\n\n短文"));
        QVERIFY(!viewModel.hasMore());
        QCOMPARE(viewModel.blocks()->count(), 2);
    }

    // The view takes a large text's blocks as it fills: its count reaches
    // the whole text, in order, and the last block shows at the end.
    void largeTextReachesTheViewWhole()
    {
        const QString text = longReport(4000);
        QVERIFY(text.size() >= MarkdownViewModel::kWorkerThreshold);
        ShownMarkdownView markdownView(text);
        QQuickItem *view = markdownView.view();
        QVERIFY2(view, qPrintable(markdownView.error()));
        QVERIFY(QTest::qWaitForWindowExposed(&markdownView.window));
        QTRY_COMPARE(view->property("count").toInt(), 4000);
        auto *viewModel = view->property("viewModel").value<MarkdownViewModel *>();
        QVERIFY(viewModel);
        QVERIFY(!viewModel->hasMore());
        QCOMPARE(viewModel->blocks()->items(), MarkdownDocument::parse(text));
        QVERIFY(findItem(view, QStringLiteral("markdown-text-0")));
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        QTRY_VERIFY(findItem(view, QStringLiteral("markdown-text-3999")));
        QVERIFY(findItem(view, QStringLiteral("markdown-text-3999"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("第3999段")));
    }

    // Scrolled through, a view reuses its tables and code blocks for their
    // own kind only (a block of another kind would build them anew), and a
    // reused block shows its new row: a table its new cells, code its new lines.
    void reusedBlocksKeepTheirKindAndShowTheirRow()
    {
        const QString text = mixedReport(120);
        const QList<MarkdownBlock> blocks = MarkdownDocument::parse(text);
        ShownMarkdownView markdownView(text);
        QQuickItem *view = markdownView.view();
        QVERIFY2(view, qPrintable(markdownView.error()));
        QVERIFY(QTest::qWaitForWindowExposed(&markdownView.window));
        QTRY_COMPARE(view->property("count").toInt(), int(blocks.size()));

        // Kinds by item; an item gone may leave its address to a new one.
        QHash<QQuickItem *, std::pair<QPointer<QQuickItem>, int>> kindOf;
        int made = 0;
        int checkedTables = 0;
        int checkedCode = 0;
        const auto atEnd = [view] { return view->property("atYEnd").toBool(); };
        for (int step = 0; step < 400 && !atEnd(); ++step) {
            view->setProperty("contentY", view->property("contentY").toReal() + view->height() * 0.75);
            // A frame: a table or code block places its parts as it is polished.
            QSignalSpy frame(&markdownView.window, &QQuickWindow::frameSwapped);
            markdownView.window.update();
            QTRY_VERIFY(frame.count() > 0);
            auto *content = view->property("contentItem").value<QQuickItem *>();
            QVERIFY(content);
            for (QQuickItem *item : content->childItems()) {
                if (!item->objectName().startsWith(QLatin1String("markdown-block-")))
                    continue;
                const int kind = item->property("kind").toInt();
                // Text blocks (paragraphs, headings, rules) share one kind of item.
                const int itemKind = kind == int(MarkdownBlock::Kind::Code) || kind == int(MarkdownBlock::Kind::Table)
                    ? kind : -1;
                const auto known = kindOf.constFind(item);
                if (known == kindOf.cend() || known->first.isNull()) {
                    kindOf.insert(item, {item, itemKind});
                    ++made;
                } else {
                    QCOMPARE(itemKind, known->second);
                }
                // Those in view (a table or code block keeps only its parts near the view).
                const qreal top = view->property("contentY").toReal();
                if (!item->isVisible() || item->y() < top || item->y() + item->height() > top + view->height())
                    continue;
                const int index = item->property("index").toInt();
                const MarkdownBlock &block = blocks.at(index);
                QCOMPARE(kind, int(block.kind));
                if (block.kind == MarkdownBlock::Kind::Table) {
                    QQuickItem *table = findItem(item, QStringLiteral("markdown-table-%1").arg(index));
                    QVERIFY(table);
                    QStringList cells;
                    for (QQuickItem *below : tvr::test::itemsBelow(table)) {
                        if (below->inherits("QQuickTextEdit") && below->isVisible())
                            cells << shownText(below);
                    }
                    QCOMPARE(cells, blocks.at(index).tableRows.at(0) + blocks.at(index).tableRows.at(1));
                    ++checkedTables;
                } else if (block.kind == MarkdownBlock::Kind::Code) {
                    QQuickItem *code = findItem(item, QStringLiteral("markdown-code-%1").arg(index));
                    QVERIFY(code);
                    QCOMPARE(code->property("text").toString(), block.plainText);
                    ++checkedCode;
                }
            }
        }
        QVERIFY(atEnd());
        QVERIFY(checkedTables > 0 && checkedCode > 0);
        // Reuse, not a block per row: far fewer blocks than rows were ever made.
        QVERIFY2(made < blocks.size() / 4, qPrintable(QString::number(made)));
    }

    // Only the blocks in view exist, whatever the length of the text.
    void onlyVisibleBlocksAreBuilt()
    {
        ShownMarkdownView markdownView(longReport(2000));
        QQuickItem *view = markdownView.view();
        QVERIFY2(view, qPrintable(markdownView.error()));
        QVERIFY(QTest::qWaitForWindowExposed(&markdownView.window));
        QTRY_COMPARE(view->property("count").toInt(), 2000);
        QTRY_VERIFY(delegatesIn(view) > 0);
        QVERIFY2(delegatesIn(view) < 60, qPrintable(QString::number(delegatesIn(view))));
        auto *first = findItem(view, QStringLiteral("markdown-text-0"));
        QVERIFY(first);
        QString shown;
        QMetaObject::invokeMethod(first, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                  Q_ARG(int, first->property("length").toInt()));
        QCOMPARE(shown, QStringLiteral("第0段：营业收入同比增长 12.4%，毛利率保持稳定。"));
        // The bold span survives as rich text.
        QVERIFY(first->property("text").toString().contains(QStringLiteral("font-weight")));
    }
};

TVR_TEST_MAIN(TstMarkdownView)
#include "tst_markdown_view.moc"
