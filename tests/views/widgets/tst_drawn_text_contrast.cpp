/*
 * Builds small QML scenes from strings, shows them in a real window and fails when a drawn text
 * falls short of the contrast it needs. A table holds the scenes, and the data function crosses it
 * with the light and dark themes, passing a table index to the test. The test sets the theme,
 * wraps the scene's body in a surface-coloured rectangle, shows the window, runs the scene's start
 * script and waits for its ready item before measuring. Window, engine and root item live in
 * members, so that cleanup can take them down in order even after a failed check has left the test
 * early.
 */
#include "design/tvr_design_qml.h"
#include "design/tvr_palette.h"
#include "domain/models/markdown_document.h"
#include "support/drawn_contrast.h"
#include "support/quick_items.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace tvr;

// Labels, links and marked words of the shared components, drawn in both
// themes, read on what lies under them: 4.5:1 for text, 3:1 for large text
// and icons. Each scene puts a component on a card surface as the client
// does; popups are measured in the window's overlay, over their own fill.

namespace {

// One row of the table. The strings are literals, so nothing here owns memory. The last two fields
// default to empty: a scene that needs Markdown but no script must still pass "" for the script,
// as the answer link does.
struct Scene
{
    const char *name;
    const char *qml; // the body of an Item that fills the window
    // Looked up from the window's content item, so it may lie inside a popup as well as in the
    // scene itself.
    const char *ready; // objectName of an item that is shown once the scene settled
    // Becomes the body of a QML function named start, so it may hold any JavaScript statements; it
    // can use `target` where the scene's QML gives a component that id.
    const char *start = ""; // run once on screen, `target` naming the component (popups open then)
    // The first parsed block alone reaches `rendered`; further blocks would be dropped.
    const char *markdown = ""; // an answer's Markdown, as the answer renderer makes it, in `rendered`
};

// Every component is made in its state that carries the coloured text.
const Scene kScenes[] = {
    {"confirm dialog", "\n"
        "        ProfileConfirmDialog {\n"
        "            objectName: \"dialog\"\n"
        "            title: \"退出登录\"; text: \"确定要退出当前账号吗？\"; keyPrefix: \"logout\"\n"
        "            id: target\n"
        "        }", "logout-confirm", "target.ask()"},
    {"pool confirm dialog", "\n"
        "        ComparableConfirmDialog {\n"
        "            objectName: \"pool-dialog\"\n"
        "            message: \"确定移出可比公司池？\"; confirmLabel: \"移出\"\n"
        "            id: target\n"
        "        }", "pool-dialog-text", "target.open()"},
    {"regenerate confirmation", "\n"
        "        GenerateReportConfirmationDialog {\n"
        "            cardState: null\n"
        "            id: target\n"
        "        }", "diagnosis-generate-confirmation-message",
     "target.ask({ title: \"诊断链接合规结果\", documentTitle: \"第 12 期\", updateTime: \"09:40\", "
     "expectedTime: \"预计需要约 3 分钟\", reportTitle: \"诊断链接合规结果报告\", canViewReport: true })"},
    {"workbench confirm", "\n"
        "        WorkbenchConfirmDialog {\n"
        "            controller: null\n"
        "            id: target\n"
        "        }", "workbench-confirm-accept", "target.ask(1, \"删除交付物\", \"删除后不可恢复。\", true)"},
    {"agreement", "\n"
        "        StartupAgreementDialog { objectName: \"agreement\"; width: 360 }", "agreement"},
    {"agreement decline", "\n"
        "        StartupAgreementDeclineDialog { objectName: \"decline\"; width: 360 }", "decline"},
    {"page buttons", "\n"
        "        Row {\n"
        "            objectName: \"pages\"\n"
        "            SpecialCardPageButton { number: 1; selected: true }\n"
        "            SpecialCardPageButton { number: 2 }\n"
        "        }", "pages"},
    {"generated chip", "\n"
        "        SpecialCardGeneratedStatusChip { objectName: \"chip\"; text: \"已生成\" }", "chip"},
    {"question answer badge", "\n"
        "        PushHdyAnswer { objectName: \"answer\"; width: 360; answer: \"公司将按期披露分红方案。\" }", "answer"},
    {"ask ai bar", "\n"
        "        DocumentDetailAskAiBar { objectName: \"ask\"; width: 360; label: \"问AI\" }", "ask"},
    {"share bar", "\n"
        "        ShareSelectionBar { objectName: \"share\"; width: 390; selectedCount: 2; creating: false }", "share"},
    {"calendar endpoint", "\n"
        "        DateRangeDay {\n"
        "            objectName: \"day\"; width: 44; height: 44\n"
        "            keyPrefix: \"t\"; index: 0; dayNumber: 12; dayKey: \"2026-12-12\"; accessibleName: \"12日\"\n"
        "            inDisplayedMonth: true; dayEnabled: true; isStart: true; isEnd: false; inRange: true\n"
        "        }", "day"},
    {"attachment tile", "\n"
        "        AttachmentCard { objectName: \"attachment\"; title: \"年报.pdf\"; fileType: \"pdf\"; fileSize: 2048 }", "attachment"},
    {"reference tiles", "\n"
        "        Column {\n"
        "            objectName: \"references\"\n"
        "            ReferenceContextItemCard { title: \"推送\"; sourceKind: ChatKinds.HomeFeed }\n"
        "            ReferenceContextItemCard { title: \"交付物\"; sourceKind: ChatKinds.Workbench }\n"
        "            ReferenceContextItemCard { title: \"知识库\"; sourceKind: ChatKinds.Database }\n"
        "        }", "references"},
    {"answer link", "\n"
        "        MarkdownBlockDelegate {\n"
        "            objectName: \"block\"; width: 360\n"
        "            index: 0; kind: 0; headingLevel: 0; listDepth: 0; listMarker: \"\"; quoteDepth: 0; tableRows: []\n"
        "            plainText: \"见公告\"\n"
        "            richText: rendered\n"
        "        }", "markdown-text-0", "", "见[公告](https://a.test)"},
};

} // namespace

class TstDrawnTextContrast : public QObject
{
    Q_OBJECT

private:
    // Declared in the reverse of the order they must die in: root before engine, engine before
    // window. Implicit destruction then agrees with cleanup().
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;

private slots:
    // Runs after every row, failed ones included. The root goes while its engine and window still
    // exist, and the theme, which is shared by the whole process, returns to light.
    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
        m_window.reset();
        DesignState::instance().setDark(false);
    }

    void textsReadOnTheirFill_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<bool>("dark");
        // Two rows a scene, light first: index 0 gives "confirm dialog light" and "confirm dialog
        // dark". The index travels instead of the struct, which spares registering Scene as a
        // metatype.
        for (int i = 0; i < int(std::size(kScenes)); ++i) {
            for (const bool dark : {false, true})
                QTest::addRow("%s %s", kScenes[i].name, dark ? "dark" : "light") << i << dark;
        }
    }

    void textsReadOnTheirFill()
    {
        QFETCH(int, scene);
        QFETCH(bool, dark);
        // Set before any QML exists, so the components are created in the theme under test and do
        // not change over to it while being measured.
        DesignState::instance().setDark(dark);
        const TvrPalette &palette = TvrPalette::forDark(dark);

        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(390, 720);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get());
        // The scene's QML lands inside the rectangle, beside start() and `rendered`, so both sides
        // see each other's ids and properties. An empty script still yields a valid empty
        // function, which lets the test call start() for every scene. The fill takes effect once
        // the rectangle gets its visual parent.
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport TvrTerminal\n"
                                     "Rectangle { anchors.fill: parent; color: TvrPalette.surface\n"
                                     "property string rendered\n"
                                     "function start() { ")
                              + kScenes[scene].start + " }\n" + kScenes[scene].qml + "\n}",
                          QUrl(QStringLiteral("qrc:/scene.qml")));
        const QString markdown = QString::fromUtf8(kScenes[scene].markdown);
        const QList<MarkdownBlock> blocks =
            MarkdownDocument::parseWith(markdown, MarkdownParseOptions{.activeLinks = true});
        // Guards the link scene against passing on plain text: the rendered block must hold an
        // anchor. Scenes without Markdown stop at the first operand, so first() is not called for
        // them.
        QVERIFY(markdown.isEmpty() || blocks.first().richText.contains(QStringLiteral("<a ")));
        // `rendered` is given at creation, so bindings to it find the text from the start. A scene
        // that fails to compile gives null, reported with the QML error.
        m_root.reset(component.createWithInitialProperties(
            {{QStringLiteral("rendered"), blocks.isEmpty() ? QString() : blocks.first().richText}}));
        QVERIFY2(m_root, qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(m_root.get());
        // Sets the visual parent alone; m_root still owns the item.
        root->setParentItem(m_window->contentItem());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Comes after the window is exposed, since popups open into the overlay of the window
        // their component is in. False here would mean that the function was not found.
        QVERIFY(QMetaObject::invokeMethod(root, "start"));
        // Polls, as the item may turn up some time after start() returns; the pointer is fetched
        // again below once the search has succeeded.
        QTRY_VERIFY(test::findItem(m_window->contentItem(), QLatin1String(kScenes[scene].ready)));
        QQuickItem *ready = test::findItem(m_window->contentItem(), QLatin1String(kScenes[scene].ready));
        // Popups fade in: measured once fully shown.
        QTRY_VERIFY(ready->isVisible() && test::drawn_detail::effectiveOpacity(ready) > 0.999);

        // Starts at the content item and not at the scene's root, so that texts in the overlay are
        // gathered too.
        const QList<test::DrawnText> texts = test::drawnTexts(m_window->contentItem(), palette.surface);
        // With an empty list the loop below would pass without having measured anything.
        QVERIFY(!texts.isEmpty());
        for (const test::DrawnText &t : texts) {
            // Compares the unrounded ratio, while the message rounds to two decimals: 4.497
            // against 4.5 fails, yet prints as 4.50. The first text that falls short ends the row,
            // so later ones go unreported until it is mended.
            QVERIFY2(t.ratio >= t.needed, qPrintable(QStringLiteral("%1 on %2: %3 (needs %4)")
                                                         .arg(t.what, t.backdrop.name())
                                                         .arg(t.ratio, 0, 'f', 2)
                                                         .arg(t.needed)));
        }
    }
};

TVR_TEST_MAIN(TstDrawnTextContrast)
#include "tst_drawn_text_contrast.moc"
