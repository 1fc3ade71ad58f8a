/*
 * Tests the push debug launcher through its QML component, with key presses and clicks, and its
 * model directly. initTestCase() fills one shared folder with envelopes and with entries that must
 * not be listed, and registers a listener that collects each payload m_sdk opens. files() connects
 * the sheet's model to that SDK, so it has to be called once the sheet exists and before a file is
 * chosen. The collected payloads are emptied before each test.
 */
#include "platform/desktop_push_sdk.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/test_main.h"
#include "views_models/push/push_debug_launcher_model.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// True only when the whole array was written; write() returns the number of bytes or -1, so a
// short write counts as a failure too.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray kReportEnvelope = R"({"source":"notification","message_id":"m-42","title":"点评",
  "business_data":{"go_detail":"report","go_index":42,"stock_code":"600519"}})";
// Well-formed JSON the parser refuses: it is still delivered, the coordinator reports it.
const QByteArray kRefusedEnvelope = R"({"message_id":"m-x","business_data":{"go_index":1}})";

} // namespace

// The push debug launcher around a page: pass-through without a folder; with
// one, Ctrl+Shift+P opens the sheet of its envelope files, and a chosen file
// reaches the SDK as a notification open.
class TstPushDebugLauncher : public QObject
{
    Q_OBJECT

private:
    test::QuickScreen m_screen;
    QTemporaryDir m_dir;
    QList<JPushNotificationPayload> m_opened;
    // Models get its address and do not own it, so it has to stay alive while a sheet or a model
    // can still deliver.
    DesktopPushSdk m_sdk;

    // Starts at the window's content item, because the sheet may lie outside the launcher's own
    // item tree.
    QQuickItem *find(const QString &name) const { return test::findItem(m_screen.window->contentItem(), name); }
    bool shown(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }

    // Builds the launcher from inline QML around a plain page. The folder is an initial property,
    // so it is set before the component completes; an empty string stands for "no folder".
    void showLauncher(const QString &folder)
    {
        QQmlComponent component(m_screen.open({390, 844}));
        component.setData(R"(
            import QtQuick
            import TvrTerminal
            PushDebugLauncher {
                Rectangle { objectName: "page"; anchors.fill: parent; color: "white" }
            })",
                          QUrl());
        QVERIFY(m_screen.show(component.createWithInitialProperties({{QStringLiteral("folder"), folder}}), component,
                              true));
        // Qt delivers shortcuts to the active window, so a key sent before activation could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(m_screen.window.get()));
    }

    void pressShortcut() { QTest::keyClick(m_screen.window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); }

    // Null until the shortcut has been used with a folder set.
    QObject *sheet() const { return m_screen.root->property("sheet").value<QObject *>(); }

    // The sheet's files model, reporting to the recording SDK.
    PushDebugLauncherModel *files()
    {
        // Returns null while there is no sheet. Otherwise each call sets m_sdk again, which is
        // harmless to repeat and sends deliveries to the recording listener.
        QObject *made = sheet();
        auto *model = made ? made->property("files").value<PushDebugLauncherModel *>() : nullptr;
        if (model)
            model->setSdk(&m_sdk);
        return model;
    }

    void click(const QString &name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        m_screen.click(item);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The files are written in the order b, a, c, so a sorted list cannot simply come from the
        // order of creation.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("b_report.json")), kReportEnvelope));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("a_refused.json")), kRefusedEnvelope));
        // Listed in spite of its content, since the listing goes by name and file type; the
        // content matters only when the file is chosen.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("c_broken.json")), "{ not json"));
        // This file and the next two entries must stay out of the list: a wrong suffix, a
        // directory with the right suffix, and a link to a regular file.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("notes.txt")), "{}"));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("nested.json")));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("b_report.json")), m_dir.filePath(QStringLiteral("link.json"))));
        m_sdk.setOpenListener([this](const JPushNotificationPayload &payload) { m_opened << payload; });
    }

    void init() { m_opened.clear(); }
    void cleanup() { m_screen.close(); }

    void withoutFolderThePageIsAllThereIs()
    {
        showLauncher(QString());
        QVERIFY(shown(QStringLiteral("page")));
        pressShortcut();
        // A fixed pause, because there is nothing to wait for when the shortcut is expected to do
        // nothing.
        QTest::qWait(50);
        QVERIFY(!shown(QStringLiteral("push-debug-files")));
        QVERIFY(!sheet());
    }

    void shortcutListsTheFolderEnvelopes()
    {
        showLauncher(m_dir.path());
        // Nothing of the sheet exists before it is asked for.
        QVERIFY(!sheet());
        pressShortcut();
        QTRY_VERIFY(shown(QStringLiteral("push-debug-files")));
        QVERIFY(files());
        // Only regular *.json files directly inside the folder, sorted.
        QCOMPARE(files()->items(), (QStringList{"a_refused.json", "b_report.json", "c_broken.json"}));
        QTRY_VERIFY(shown(QStringLiteral("push-debug-file-c_broken.json")));
        QVERIFY(shown(QStringLiteral("page")));
    }

    void choosingAFileDeliversIt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messageId"); // empty: nothing delivered
        QTest::addColumn<QString>("error");
        QTest::newRow("report") << "b_report.json" << "m-42" << "";
        // Refusal by the parser does not stop the delivery: the payload still arrives, with the
        // message id m-x. Only content that is not a JSON object is held back.
        QTest::newRow("refused by the parser") << "a_refused.json" << "m-x" << "";
        QTest::newRow("not json") << "c_broken.json" << "" << "无法读取 c_broken.json：内容不是 JSON 对象";
    }

    void choosingAFileDeliversIt()
    {
        QFETCH(QString, file);
        QFETCH(QString, messageId);
        QFETCH(QString, error);
        showLauncher(m_dir.path());
        pressShortcut();
        QTRY_VERIFY(shown(QStringLiteral("push-debug-file-") + file));
        // Called for its effect as well: it puts the recording SDK in place before the click.
        QVERIFY(files());
        // Pressed once the drawer has slid in completely.
        QVERIFY(sheet());
        QTRY_COMPARE(sheet()->property("position").toReal(), 1.0);
        click(QStringLiteral("push-debug-file-") + file);

        // The two outcomes differ in the sheet too: an error keeps it open with the message, a
        // delivery closes it.
        if (messageId.isEmpty()) {
            QTRY_VERIFY(shown(QStringLiteral("push-debug-error")));
            QCOMPARE(find(QStringLiteral("push-debug-error"))->property("text").toString(), error);
            QVERIFY(m_opened.isEmpty());
            QVERIFY(shown(QStringLiteral("push-debug-files")));
        } else {
            // Exactly one payload, so a click that delivered twice would fail here.
            QTRY_COMPARE(m_opened.size(), 1);
            QCOMPARE(m_opened.first().messageId, messageId);
            QCOMPARE(files()->delivered(), file);
            QTRY_VERIFY(!shown(QStringLiteral("push-debug-files")));
        }
    }

    // The folder is read when the sheet opens: a file removed since is an error, not a crash.
    void modelReportsVanishedFilesAndMissingFolders()
    {
        // A folder of its own, because this test deletes a file and m_dir is shared with the other
        // tests.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("x.json")), kReportEnvelope));
        PushDebugLauncherModel model;
        model.setSdk(&m_sdk);
        model.setFolder(dir.path());
        QCOMPARE(model.count(), 1);
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("x.json"))));
        // The list still has x.json at index 0 from setFolder(); that the file has gone shows only
        // when deliver() tries to read it.
        QVERIFY(!model.deliver(0));
        QCOMPARE(model.error(), QStringLiteral("x.json 已不在文件夹中"));
        // Index 5 lies past a list of one entry and is refused without a delivery.
        QVERIFY(!model.deliver(5));
        QVERIFY(m_opened.isEmpty());

        // Changing to a folder that does not exist empties the old list and sets a new error in
        // place of the last one.
        model.setFolder(dir.filePath(QStringLiteral("missing")));
        QCOMPARE(model.count(), 0);
        QVERIFY(model.error().startsWith(QStringLiteral("无法读取文件夹")));
    }
};

TVR_TEST_MAIN(TstPushDebugLauncher)
#include "tst_push_debug_launcher.moc"
