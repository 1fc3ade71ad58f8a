#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/documents/markdown_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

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

int delegatesIn(QQuickItem *item)
{
    int n = item->objectName().startsWith(QLatin1String("markdown-block-")) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        n += delegatesIn(child);
    return n;
}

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

    // Only the blocks in view exist, whatever the length of the text.
    void onlyVisibleBlocksAreBuilt()
    {
        QQuickWindow window;
        window.resize(390, 844);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/MarkdownView.qml")));
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("markdown"), longReport(2000)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *view = qobject_cast<QQuickItem *>(object.get());
        view->setParentItem(window.contentItem());
        view->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
