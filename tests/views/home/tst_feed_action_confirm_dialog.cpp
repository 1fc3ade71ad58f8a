/*
 * Opens the real QML confirmation dialog in a shown window and checks the answer that reaches the
 * coroutine waiting on the confirmation object. A case builds its own confirmation and dialog,
 * asks with confirm(), waits until the dialog has opened, answers it and then takes the task's
 * result. The window and the QML engine are shared, so initTestCase() has to show and activate the
 * window before a case runs.
 */
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/feed/feed_action_confirmation.h"

#include <QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

// The card-action confirmation dialog shows what the confirmation asks and
// answers it once, yes only through "确认".
class TstFeedActionConfirmDialog : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Returns null after logging the component's errors when the QML fails to load. The dialog
    // holds only a pointer to `confirmation`, so callers declare the confirmation first and it is
    // destroyed last.
    std::unique_ptr<QObject> createDialog(FeedActionConfirmation &confirmation)
    {
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/home/FeedActionConfirmDialog.qml")));
        std::unique_ptr<QObject> dialog(component.createWithInitialProperties(
            {{QStringLiteral("confirmation"), QVariant::fromValue(&confirmation)}}));
        // A popup is not a visual item itself; without a parent item in the window it would have
        // nowhere to open.
        if (!dialog)
            qWarning() << component.errorString();
        else
            dialog->setProperty("parent", QVariant::fromValue(m_window.contentItem()));
        return dialog;
    }

    QQuickItem *button(QObject *dialog, const QString &name)
    {
        return dialog->findChild<QQuickItem *>(name);
    }

    void click(QQuickItem *item)
    {
        // mouseClick() expects window coordinates, while the item's size is in its own.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(800, 600);
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void answersOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        // The first two values are object names of buttons; "escape" and "close" are keywords that
        // answersOnce() tests before it looks for a button.
        QTest::newRow("确认") << "feedActionConfirmAccept" << true;
        QTest::newRow("取消") << "feedActionConfirmCancel" << false;
        QTest::newRow("Esc") << "escape" << false;
        QTest::newRow("closed otherwise") << "close" << false;
    }

    void answersOnce()
    {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        FeedActionConfirmation confirmation;
        const std::unique_ptr<QObject> dialog = createDialog(confirmation);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("feedActionConfirmDialog"));
        QVERIFY(!dialog->property("visible").toBool());

        // The coroutine starts at once and stays pending, so the test can operate the dialog while
        // the question is open.
        QCoro::Task<bool> asking = confirmation.confirm(QStringLiteral("删除"));
        // "opened" turns true only after any enter transition, later than "visible", so the click
        // meets a settled dialog.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("确认删除"));
        QQuickItem *text = test::findItem(qvariant_cast<QQuickItem *>(dialog->property("contentItem")),
                                          QStringLiteral("feedActionConfirmText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("确定要执行“删除”吗？"));

        if (how == u"escape") {
            QTest::keyClick(&m_window, Qt::Key_Escape);
        } else if (how == u"close") {
            QMetaObject::invokeMethod(dialog.get(), "close");
        } else {
            QQuickItem *target = button(dialog.get(), how);
            QVERIFY(target);
            click(target);
        }
        QTRY_VERIFY(asking.isReady()); // a missing answer fails here instead of hanging
        QCOMPARE(QCoro::waitFor(std::move(asking)), accepted);
        // Closing may run an exit transition, hence the polling.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(dialog->property("requestId").toInt(), 0);
    }

    // A newer question while the dialog is open replaces the older, which is answered no.
    void newerQuestionTakesTheDialog()
    {
        FeedActionConfirmation confirmation;
        const std::unique_ptr<QObject> dialog = createDialog(confirmation);
        QVERIFY(dialog);
        QCoro::Task<bool> first = confirmation.confirm(QStringLiteral("删除"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCoro::Task<bool> second = confirmation.confirm(QStringLiteral("归档"));
        // Nothing was clicked yet: the second confirm() alone must settle the first task.
        QTRY_VERIFY(first.isReady());
        QVERIFY(!QCoro::waitFor(std::move(first)));
        QVERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("确认归档"));
        // The dialog now carries the second question, so this yes must reach `second` only.
        click(button(dialog.get(), QStringLiteral("feedActionConfirmAccept")));
        QTRY_VERIFY(second.isReady());
        QVERIFY(QCoro::waitFor(std::move(second)));
    }
};

TVR_TEST_MAIN(TstFeedActionConfirmDialog)
#include "tst_feed_action_confirm_dialog.moc"
