#include "support/quick_items.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/chat/streaming_answer_markdown_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

void collect(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &found)
{
    if (item->objectName().startsWith(prefix))
        found << item;
    for (QQuickItem *child : item->childItems())
        collect(child, prefix, found);
}

QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &prefix)
{
    QList<QQuickItem *> found;
    collect(root, prefix, found);
    return found;
}

// The one cursor on screen (every row has one; only the last row's shows).
QQuickItem *shownCursor(QQuickItem *root)
{
    QQuickItem *shown = nullptr;
    for (QQuickItem *cursor : itemsNamed(root, QStringLiteral("chat-answer-streaming-cursor-mark"))) {
        if (cursor->isVisible()) {
            if (shown)
                return nullptr;
            shown = cursor;
        }
    }
    return shown;
}

// The answer view in a 390 × 844 window.
struct Fixture
{
    explicit Fixture(const QVariantMap &properties)
    {
        window.resize(390, 844);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/StreamingAnswerMarkdown.qml")));
        object.reset(component.createWithInitialProperties(properties));
        if (!object)
            qWarning() << component.errorString();
        view = qobject_cast<QQuickItem *>(object.get());
        if (!view)
            return;
        view->setParentItem(window.contentItem());
        view->setWidth(window.width());
        state = qobject_cast<StreamingAnswerMarkdownState *>(view->property("markdownState").value<QObject *>());
        state->setFrameInterval(0);
        window.show();
    }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickItem *view = nullptr;
    StreamingAnswerMarkdownState *state = nullptr;
};

QString longAnswer(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("第%1段：营业收入同比增长 **12.4%**，毛利率保持稳定。\n\n").arg(i);
    return text;
}

} // namespace

class TstStreamingAnswerMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void init() { ToastController::instance().reset(); }

    // The cursor sits after the last block's text; a blink changes its opacity
    // only; the end of the stream renames the view and keeps its block items.
    void cursorBlinksAndTheEndKeepsTheBlocks()
    {
        Fixture f({{QStringLiteral("text"), QStringLiteral("# 结论\n\n营收增长")},
                   {QStringLiteral("streaming"), true}});
        QVERIFY(f.view);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.view->objectName(), QStringLiteral("chat-answer-streaming-markdown"));
        QTRY_COMPARE(itemsNamed(f.view, QStringLiteral("markdown-block-")).size(), 2);
        QTRY_VERIFY(shownCursor(f.view));
        QQuickItem *cursor = shownCursor(f.view);
        QQuickItem *lastText = findItem(f.view, QStringLiteral("markdown-text-1"));
        QVERIFY(lastText);
        // After the text: right of its start, within its line.
        const QPointF at = cursor->mapToItem(lastText, QPointF(0, 0));
        QVERIFY2(at.x() > 20, qPrintable(QString::number(at.x())));
        QVERIFY(at.y() >= 0 && at.y() < lastText->height());

        const QList<QQuickItem *> blocks = itemsNamed(f.view, QStringLiteral("markdown-block-"));
        const QRectF geometry(cursor->position(), cursor->size());
        const qreal textHeight = lastText->height();
        QSignalSpy changed(f.state->blocks(), &QAbstractItemModel::dataChanged);
        f.state->setBlinkInterval(15);
        QTRY_COMPARE(cursor->opacity(), 0.0);
        QTRY_COMPARE(cursor->opacity(), 0.32);
        QCOMPARE(QRectF(cursor->position(), cursor->size()), geometry);
        QCOMPARE(lastText->height(), textHeight);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(itemsNamed(f.view, QStringLiteral("markdown-block-")), blocks);

        // More text: the cursor follows the end.
        f.view->setProperty("text", QStringLiteral("# 结论\n\n营收增长，利润承压，现金流改善，负债率下降，估值处于历史低位区间。"));
        QTRY_VERIFY(cursor->y() > geometry.y() || cursor->x() != geometry.x());

        // The end: renamed, same items, no cursor.
        QObject *root = f.view;
        f.view->setProperty("streaming", false);
        QCOMPARE(f.view->objectName(), QStringLiteral("chat-answer-complete-markdown"));
        QCOMPARE(f.object.get(), root);
        QCOMPARE(itemsNamed(f.view, QStringLiteral("markdown-block-")), blocks);
        QVERIFY(!shownCursor(f.view));
        QVERIFY(itemsNamed(f.view, QStringLiteral("chat-answer-streaming-cursor-mark")).size() == 2);
    }

    void thinkingHidesTheCursor()
    {
        Fixture f({{QStringLiteral("text"), QStringLiteral("正文<think>想")},
                   {QStringLiteral("streaming"), true},
                   {QStringLiteral("showCursor"), false}});
        QVERIFY(f.view);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_COMPARE(itemsNamed(f.view, QStringLiteral("markdown-block-")).size(), 1);
        QVERIFY(!shownCursor(f.view));
        auto *text = findItem(f.view, QStringLiteral("markdown-text-0"));
        QString shown;
        QMetaObject::invokeMethod(text, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                  Q_ARG(int, text->property("length").toInt()));
        QCOMPARE(shown, QStringLiteral("正文"));
    }

    // A tapped link reaches the host and is checked before anything opens it.
    void tappedLinks()
    {
        Fixture f({{QStringLiteral("text"), QStringLiteral("见[citation:1]")},
                   {QStringLiteral("citations"),
                    QVariant::fromValue(QList<ChatCitation>{
                        {QStringLiteral("公告"), QStringLiteral("javascript:alert(1)")}})}});
        QVERIFY(f.view);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.view->objectName(), QStringLiteral("chat-answer-complete-markdown"));
        QSignalSpy tapped(f.view, SIGNAL(linkTapped(QString)));
        QTRY_VERIFY(findItem(f.view, QStringLiteral("markdown-text-0")));
        auto *text = findItem(f.view, QStringLiteral("markdown-text-0"));
        QVERIFY(text->property("text").toString().contains(QStringLiteral("href=\"javascript:alert(1)\"")));
        QVERIFY(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QStringLiteral("javascript:alert(1)"))));
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.at(0).at(0).toString(), QStringLiteral("javascript:alert(1)"));
        QTRY_COMPARE(shownToasts(), QStringList{toastText(ToastController::Error, QStringLiteral("引用链接无效"))});
    }

    // Inside a long answer only the rows on screen exist; wide tables and code scroll sideways.
    void longAnswersAreVirtualised()
    {
        const QString table = QStringLiteral("| a | b | c | d | e | f | g | h |\n|---|---|---|---|---|---|---|---|\n"
                                             "| 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 |\n\n```\n%1\n```\n")
                                  .arg(QString(200, QLatin1Char('x')));
        Fixture f({{QStringLiteral("text"), table + longAnswer(400)}, {QStringLiteral("viewportHeight"), 600}});
        QVERIFY(f.view);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY(f.view->implicitHeight() > 5000);
        const int built = int(itemsNamed(f.view, QStringLiteral("markdown-block-")).size());
        QVERIFY2(built > 0 && built < 60, qPrintable(QString::number(built)));
        auto *wideTable = findItem(f.view, QStringLiteral("markdown-table-0"));
        QVERIFY(wideTable);
        QVERIFY(wideTable->property("contentWidth").toReal() > wideTable->width());
        auto *code = findItem(f.view, QStringLiteral("markdown-code-1"));
        QVERIFY(code);
        QVERIFY(code->width() > f.view->width());

        // The host scrolls: rows further down are built where they belong,
        // within a viewport's margin of the part on screen.
        f.view->setProperty("viewportY", 4000);
        QTRY_VERIFY(!findItem(f.view, QStringLiteral("markdown-block-0")));
        const auto rows = itemsNamed(f.view, QStringLiteral("markdown-block-"));
        QVERIFY(!rows.isEmpty() && rows.size() < 120);
        for (QQuickItem *row : rows) {
            const qreal y = row->mapToItem(f.view, QPointF(0, 0)).y();
            QVERIFY2(y > 2600 && y < 5600, qPrintable(QString::number(y)));
        }
    }
};

TVR_TEST_MAIN(TstStreamingAnswerMarkdown)
#include "tst_streaming_answer_markdown.moc"
