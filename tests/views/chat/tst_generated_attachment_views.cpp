/*
 * Tests the attachment cards under an answer and the page that previews one attachment, with the
 * QML loaded straight from the module's resources. create() instantiates a component with initial
 * properties inside a window, and previewPage() feeds it the component and properties that the
 * app's route function produces, so the route is tested along with the page. A fake platform
 * serves as the API host for relative addresses. initTestCase() sets up the server, the session
 * and the navigation once for the whole run, while toasts are reset before each test.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "domain/models/chat_generated_attachment.h"
#include "fake_platform/fake_platform.h"
#include "navigation/routes/chat_pages.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/generated_attachment_cards.h"
#include "support/session_sandbox.h"
#include "support/web_view_test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// The pageBodyPerKind data table stores this enum in a QTest column, which needs a meta type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tvr::ChatGeneratedAttachmentKind)

using namespace tvr;
using tvr::test::generatedAttachment;
using tvr::test::findItem;

namespace {

// Prefix of the module's QML files. create() puts it in front of a relative path and previewPage()
// cuts it off again, so both must use the same string.
const QString kModule = QStringLiteral("qrc:/qt/qml/TvrTerminal/");


// The fixed id is enough here because a preview page shows a single attachment. The section tests,
// which show several side by side, use generatedAttachment() with distinct ids.
ChatGeneratedAttachment attachment(const QString &title, const QString &url, ChatGeneratedAttachmentKind kind)
{
    ChatGeneratedAttachment a;
    a.id = QStringLiteral("g-1");
    a.title = title;
    a.url = url;
    a.kind = kind;
    return a;
}

// A null item counts as not shown, so !shown(x) also passes when x does not exist. Where the item
// must exist but be hidden, check the pointer separately.
bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

} // namespace

// The section under an answer and the preview page, loaded from the module.
class TstGeneratedAttachmentViews : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    // Built in initTestCase() and released in cleanupTestCase(), before the fake platform and the
    // sandbox are destroyed along with the test object.
    std::unique_ptr<test::NavigationHarness> m_navigation;
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Returns null when the file does not load or its root is not an item, so callers check the
    // result first. A load error is printed with the QML engine's message, since a null pointer
    // alone would not tell the cause.
    std::unique_ptr<QQuickItem> create(const QString &file, const QVariantMap &properties)
    {
        QQmlComponent component(&m_engine, QUrl(kModule + file));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (!object)
            qWarning().noquote() << component.errorString();
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(object.release()));
        if (item) {
            // The parent item puts the new item into the window's scene but does not own it; the
            // returned pointer does. The size is set by hand because nothing else lays the item
            // out.
            item->setParentItem(m_window.contentItem());
            item->setSize(m_window.size());
        }
        return item;
    }

    std::unique_ptr<QQuickItem> previewPage(const ChatGeneratedAttachment &attachment)
    {
        const AppPage page = chatGeneratedAttachmentPreviewPage(attachment);
        // Turns the full resource address back into a path relative to the module, as create()
        // expects. This relies on the route's address beginning with kModule.
        const QString file = page.component.toString().mid(kModule.size());
        return create(file, page.properties);
    }

    // The absolute address that a path such as /files/a.md should get on the API host.
    QString at(const QString &path) const { return m_platform.baseUrl().toString() + path; }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        // The server is started before its address is read for the API host, and the host is set
        // before any QML is created, so relative attachments are fetched from the fake platform.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        // Links the services to the same navigation object that previewButtonPushesThePage spies
        // on.
        m_navigation->services.setNavigation(&m_navigation->navigation);
        m_navigation->registerForQml();
        // The root under which the module lies in the resources, so that imports of it inside the
        // QML files resolve.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The window is sized but not shown. An item's visibility follows its own flag and its
        // parents, so the visibility checks work all the same.
        m_window.resize(390, 844);
    }

    void cleanupTestCase() { m_navigation.reset(); }

    void init() { ToastController::instance().reset(); }

    // One card per attachment with its title and meta line; a Word file has no preview button.
    void sectionShowsOneCardPerAttachment()
    {
        // The three attachments vary what the card has to fill in. The first has a title and a
        // size, the second has neither, and the third has a size in megabytes and a kind without a
        // preview.
        std::unique_ptr<QQuickItem> section = create(
            QStringLiteral("views/chat/GeneratedAttachmentSection.qml"),
            {{QStringLiteral("attachments"),
              QVariant::fromValue(QList<ChatGeneratedAttachment>{generatedAttachment("1", "纪要.md", "/files/a.md", "markdown", 1536),
                           generatedAttachment("2", "", "https://b.test/r", "pdf"),
                           generatedAttachment("3", "季度报告", "https://b.test/r.docx", "word", 2097152)})}});
        QVERIFY(section);
        QCOMPARE(section->objectName(), QStringLiteral("chat-generated-attachment-section"));
        // An attachment without a title gets one made from its kind, here PDF.
        const QStringList titles{QStringLiteral("纪要.md"), QStringLiteral("生成PDF附件"), QStringLiteral("季度报告")};
        // Sizes use steps of 1024 with one decimal: 1536 / 1024 gives 1.5KB and 2097152 / 1024 /
        // 1024 gives 2.0MB. Without a size the line is the kind alone, with no separator.
        const QStringList metas{QStringLiteral("MARKDOWN · 1.5KB"), QStringLiteral("PDF"), QStringLiteral("WORD · 2.0MB")};
        for (int i = 0; i < 3; ++i) {
            QQuickItem *cardItem = findItem(section.get(), QStringLiteral("chat-generated-attachment-%1").arg(i));
            QVERIFY2(cardItem, qPrintable(QString::number(i)));
            QCOMPARE(findItem(cardItem, QStringLiteral("generated-attachment-title"))->property("text").toString(),
                     titles.at(i));
            QCOMPARE(findItem(cardItem, QStringLiteral("generated-attachment-meta"))->property("text").toString(),
                     metas.at(i));
            QVERIFY(shown(findItem(cardItem, QStringLiteral("download-generated-attachment-%1").arg(i))));
            // Cards are numbered from 0, so index 2 is the Word file, the one card whose preview
            // button must be missing or hidden.
            QCOMPARE(shown(findItem(cardItem, QStringLiteral("preview-generated-attachment-%1").arg(i))), i != 2);
        }
        // Index 3 would be a fourth card.
        QVERIFY(!findItem(section.get(), QStringLiteral("chat-generated-attachment-3")));

        // The list grows with the message's attachments.
        section->setProperty("attachments", QVariant::fromValue(QList<ChatGeneratedAttachment>{
                                                             generatedAttachment("1", "纪要.md", "/files/a.md", "markdown", 1536),
                                                         generatedAttachment("2", "", "https://b.test/r", "pdf"),
                                                         generatedAttachment("3", "季度报告", "https://b.test/r.docx", "word"),
                                                         generatedAttachment("4", "表.xlsx", "https://b.test/t.xlsx", "excel")}));
        QQuickItem *excel = findItem(section.get(), QStringLiteral("chat-generated-attachment-3"));
        QVERIFY(excel);
        // Excel keeps its preview button although the page has just a placeholder for Office
        // files, as the excel row of pageBodyPerKind shows.
        QVERIFY(shown(findItem(excel, QStringLiteral("preview-generated-attachment-3"))));

        // An answer without attachments shows no section.
        section->setProperty("attachments", QVariant::fromValue(QList<ChatGeneratedAttachment>()));
        // The section itself stays alive and hides, so setting attachments again can bring it
        // back.
        QVERIFY(!section->isVisible());
    }

    // The card's preview button pushes the preview page on the navigator.
    void previewButtonPushesThePage()
    {
        std::unique_ptr<QQuickItem> section =
            create(QStringLiteral("views/chat/GeneratedAttachmentSection.qml"),
                   {{QStringLiteral("attachments"),
                     QVariant::fromValue(QList<ChatGeneratedAttachment>{generatedAttachment("1", "纪要.md", "/files/a.md", "markdown")})}});
        QVERIFY(section);
        // A navigator stands in for the window's StackView.
        QObject navigator;
        m_navigation->navigation.setNavigator(&navigator);
        // The spy must be connected before the click, since it records only later emissions.
        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        QQuickItem *button = findItem(section.get(), QStringLiteral("preview-generated-attachment-0"));
        QVERIFY(button);
        // Emits the button's signal directly, so the test needs neither a shown window nor a mouse
        // position.
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QTRY_COMPARE(pushed.size(), 1);
        // The signal's arguments are the request id, the component address and the page's
        // properties, in that order.
        QCOMPARE(pushed.at(0).at(1).toUrl().fileName(), QStringLiteral("ChatGeneratedAttachmentPreviewPage.qml"));
        const QVariantMap properties = pushed.at(0).at(2).toMap();
        // The relative address has already been made absolute on the API host when the page is
        // pushed.
        QCOMPARE(properties.value("url").toString(), at(QStringLiteral("/files/a.md")));
        QCOMPARE(properties.value("previewKind").toString(), QStringLiteral("markdown"));
        // Finishes the pending push under its own id, with no result, so it does not stay open for
        // the tests that follow.
        m_navigation->navigation.completePush(pushed.at(0).at(0).toInt(), QVariant());
        // The navigator lives on this function's stack while the navigation object outlives the
        // test, so the pointer must be cleared before returning.
        m_navigation->navigation.setNavigator(nullptr);
    }

    // Each kind gets its own body; the web and PDF viewers are only prepared here.
    void pageBodyPerKind_data()
    {
        // body is the ending of the body item's object name and viewer the item expected inside
        // it. An empty message means that no text is checked.
        QTest::addColumn<QString>("url");
        QTest::addColumn<ChatGeneratedAttachmentKind>("kind");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("message");
        using Kind = ChatGeneratedAttachmentKind;
        QTest::newRow("html") << "https://b.test/p.html" << Kind::html << "web" << "platform-url-document" << "";
        QTest::newRow("link") << "https://b.test/p" << Kind::url << "web" << "platform-url-document" << "";
        QTest::newRow("pdf") << "https://b.test/r.pdf" << Kind::pdf << "pdf" << "platform-url-document" << "";
        QTest::newRow("video") << "https://b.test/v.mp4" << Kind::video << "media" << "reserved-attachment-preview"
                               << "媒体预览功能开发中";
        QTest::newRow("excel") << "https://b.test/t.xlsx" << Kind::excel << "office" << "reserved-attachment-preview"
                               << "Office 文件预览功能开发中";
        QTest::newRow("unknown") << "https://b.test/x.zip" << Kind::unknown << "unsupported"
                                 << "reserved-attachment-preview" << "暂不支持预览该文件";
        // The address is judged before the kind: a PDF is normally previewed, but without an
        // address it ends in the unsupported body. The two rows below do the same with schemes the
        // viewers do not take.
        QTest::newRow("no address") << "" << Kind::pdf << "unsupported" << "reserved-attachment-preview"
                                    << "暂不支持预览该文件";
        QTest::newRow("local file") << "file:///etc/hosts" << Kind::html << "unsupported"
                                    << "reserved-attachment-preview" << "暂不支持预览该文件";
        QTest::newRow("script link") << "javascript:alert(1)" << Kind::url << "unsupported"
                                     << "reserved-attachment-preview" << "暂不支持预览该文件";
    }

    void pageBodyPerKind()
    {
        QFETCH(QString, url);
        QFETCH(ChatGeneratedAttachmentKind, kind);
        QFETCH(QString, body);
        QFETCH(QString, viewer);
        QFETCH(QString, message);
        std::unique_ptr<QQuickItem> page = previewPage(attachment(QStringLiteral("附件"), url, kind));
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("chat-generated-attachment-preview-page"));
        QCOMPARE(page->property("title").toString(), QStringLiteral("附件"));
        // For the html row this looks for chat-generated-attachment-preview-web.
        QQuickItem *bodyItem = findItem(page.get(), QStringLiteral("chat-generated-attachment-preview-") + body);
        QVERIFY(bodyItem);
        // Searched inside the body rather than the whole page, so a viewer of the same name
        // elsewhere would not satisfy the check.
        QQuickItem *viewerItem = findItem(bodyItem, viewer);
        QVERIFY(viewerItem);
        // The real viewers must receive the address unchanged; the placeholder is checked by its
        // message instead.
        if (viewer == QLatin1String("platform-url-document"))
            QCOMPARE(viewerItem->property("url").toString(), url);
        if (!message.isEmpty()) {
            QCOMPARE(findItem(viewerItem, QStringLiteral("reserved-attachment-preview-message"))->property("text").toString(),
                     message);
        }
    }

    // A relative Markdown attachment is fetched from the API site and rendered;
    // a failure offers "重新加载", an empty text says so.
    void markdownPreview()
    {
        // Replies are set before the page exists because it starts loading as soon as it is
        // created.
        m_platform.setReply("GET", "/files/a.md", fake::Reply::httpStatus(404));
        m_platform.setReply("GET", "/files/blank.md", fake::Reply::json(" \n "));
        std::unique_ptr<QQuickItem> page =
            previewPage(attachment(QString(), QStringLiteral("/files/a.md"), ChatGeneratedAttachmentKind::markdown));
        QVERIFY(page);
        // The attachment has no title, so the page takes the last part of its address.
        QCOMPARE(page->property("title").toString(), QStringLiteral("a.md"));
        QQuickItem *body = findItem(page.get(), QStringLiteral("chat-generated-attachment-preview-markdown"));
        QVERIFY(body);
        // No event loop has run since the page was created, so the reply cannot have been handled
        // yet and the loading state is still visible.
        QVERIFY(shown(findItem(body, QStringLiteral("chat-generated-attachment-markdown-loading"))));
        QTRY_VERIFY(shown(findItem(body, QStringLiteral("chat-generated-attachment-markdown-error"))));
        QQuickItem *error = findItem(body, QStringLiteral("chat-generated-attachment-markdown-error"));
        // The page shows its own general text and not the 404 status.
        QCOMPARE(findItem(error, QStringLiteral("document-error-message"))->property("text").toString(),
                 QStringLiteral("附件加载失败"));

        // Replaces the 404 for the same path, so the retry succeeds with an unchanged address.
        m_platform.setReply("GET", "/files/a.md", fake::Reply::json("# 纪要\n\n第一段"));
        QVERIFY(QMetaObject::invokeMethod(findItem(error, QStringLiteral("document-error-retry")), "clicked"));
        QTRY_VERIFY(shown(findItem(body, QStringLiteral("chat-generated-attachment-markdown-document"))));
        QVERIFY(!shown(error));
        QQuickItem *document = findItem(body, QStringLiteral("chat-generated-attachment-markdown-document"));
        // The document item can be visible before its blocks have been created, so the block is
        // polled for.
        QTRY_VERIFY(findItem(document, QStringLiteral("markdown-block-1")));

        // A text attachment uses the same Markdown body. The reply consists of white space, which
        // counts as empty although the request itself succeeds.
        std::unique_ptr<QQuickItem> blank =
            previewPage(attachment(QString(), QStringLiteral("/files/blank.md"), ChatGeneratedAttachmentKind::text));
        QVERIFY(blank);
        QTRY_VERIFY(shown(findItem(blank.get(), QStringLiteral("chat-generated-attachment-markdown-empty"))));
        QVERIFY(!shown(findItem(blank.get(), QStringLiteral("chat-generated-attachment-markdown-document"))));
    }
};

// As the test class is declared in this source file, its moc output has to be included here, after
// the class.
TVR_WEB_VIEW_TEST_MAIN(TstGeneratedAttachmentViews)
#include "tst_generated_attachment_views.moc"
