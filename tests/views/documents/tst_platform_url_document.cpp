/*
 * Checks how PlatformUrlDocument.qml routes an address: text goes to a selectable document, an
 * office file to the desktop, other web addresses to the resolved document, and anything else to
 * an unsupported state. The fake platform acts as both file server and signing service, and
 * addresses on bucket.test are signed before they are loaded. show() builds the view, content()
 * returns whatever its content Loader currently holds, and DesktopDouble records files handed to
 * the desktop. Recorded requests are cleared before each test, but replies set by one test stay in
 * force for the next.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "fake_platform/fake_platform.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

// False for an item that does not exist as well as for a hidden one, so a negated check also
// passes when the item was never built. isVisible() takes hidden parents into account.
bool shown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    return item && item->isVisible();
}

// Reads the characters through getText() over the full length, because the text property of a rich
// text edit can return markup instead of what the reader sees.
QString editText(QQuickItem *edit)
{
    QString text;
    QMetaObject::invokeMethod(edit, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                              Q_ARG(int, edit->property("length").toInt()));
    return text;
}

// Emits the button's clicked signal directly, so neither position nor pointer delivery matters. A
// failed QVERIFY here leaves only this helper; the calling test runs on.
void clickRetry(QQuickItem *errorState)
{
    QQuickItem *button = findItem(errorState, QStringLiteral("document-error-retry"));
    QVERIFY(button);
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

// Stands in for the desktop's default application.
class DesktopDouble : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &file) { opened << file; }
};

} // namespace

class TstPlatformUrlDocument : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QQuickWindow m_window;
    QQmlEngine m_engine;
    // Declared after the window and the engine, so it is destroyed before them even if no cleanup
    // ran.
    std::unique_ptr<QQuickItem> m_view;
    QTemporaryDir m_cache;
    // Shared by all tests and never emptied by init(), so a test that counts opened files has to
    // clear the list itself.
    DesktopDouble m_desktop;

    QString at(const QString &path) const { return m_platform.baseUrl().toString() + path; }

    // Returns null if the component cannot be created. The previous view is destroyed only after
    // the new one has been built.
    QQuickItem *show(const QString &url, const QString &typeHint = {})
    {
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/PlatformUrlDocument.qml")));
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("url"), url}, {QStringLiteral("typeHint"), typeHint}});
        if (!object)
            qWarning().noquote() << component.errorString();
        m_view.reset(qobject_cast<QQuickItem *>(object));
        if (m_view) {
            m_view->setParentItem(m_window.contentItem());
            m_view->setSize(m_window.size());
        }
        return m_view.get();
    }

    // Null while the content Loader is empty, which is how the tests tell that nothing is being
    // shown or loaded. Fetch it again after a change of address, since the Loader may have
    // replaced its item.
    QQuickItem *content() const
    {
        QQuickItem *loader = findItem(m_view.get(), QStringLiteral("url-document-content"));
        return loader ? qvariant_cast<QQuickItem *>(loader->property("item")) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        // Without this handler, opening a file address would start a real application on the
        // machine running the test.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "open");
        QVERIFY(m_platform.start());
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/documents.json")));
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        // Makes bucket.test the only host whose addresses are signed. docs.test and the loopback
        // server are not listed, so their addresses are used directly.
        OssUrlSigning::setHosts({QStringLiteral("bucket.test")});
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(390, 844);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void cleanupTestCase()
    {
        // QDesktopServices keeps a plain pointer to m_desktop, so the handler is removed before
        // that member is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_view.reset();
        OssUrlSigning::setHosts({});
    }

    void init()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        // Lets tests compare request counts as absolute numbers, such as 1 before a retry and 2
        // after it.
        m_platform.clearRequests();
    }

    void cleanup() { m_view.reset(); }

    void markdownFile()
    {
        QVERIFY(show(at(QStringLiteral("/docs/guide.md"))));
        QTRY_VERIFY(content());
        QCOMPARE(content()->objectName(), QStringLiteral("selectable-remote-document"));
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("markdown-view")));
        QTRY_VERIFY(findItem(m_view.get(), QStringLiteral("markdown-text-0")));
        QCOMPARE(editText(findItem(m_view.get(), QStringLiteral("markdown-text-0"))), QStringLiteral("使用说明"));
        QVERIFY(!shown(m_view.get(), QStringLiteral("selectable-document-loading")));
    }

    // Plain text in chunks of selectable text, body colour, line height 1.7.
    void plainTextFile()
    {
        // The path has no extension, so the type hint is what marks it as plain text.
        QVERIFY(show(at(QStringLiteral("/docs/plain")), QStringLiteral("text/plain; charset=utf-8")));
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("plain-text-document")));
        QTRY_VERIFY(findItem(m_view.get(), QStringLiteral("plain-text-chunk-0")));
        QQuickItem *chunk = findItem(m_view.get(), QStringLiteral("plain-text-chunk-0"));
        // Shown as it is: the heading mark is text, not Markdown.
        QCOMPARE(editText(chunk), QStringLiteral("# 不是标题\n纯文本"));
        QVERIFY(chunk->property("selectByMouse").toBool());
        QVERIFY(chunk->property("readOnly").toBool());
        const QFontMetricsF metrics(chunk->property("font").value<QFont>());
        const qreal perLine = chunk->implicitHeight() / chunk->property("lineCount").toInt();
        // The threshold is 1.6 rather than 1.7 to leave room for rounding. With a font height of
        // 20, two lines at 1.7 make 68, so 34 per line against a minimum of 32.
        QVERIFY2(perLine >= 1.6 * metrics.height(), qPrintable(QString::number(perLine / metrics.height())));
        QVERIFY(!shown(m_view.get(), QStringLiteral("markdown-view")));
    }

    void otherAddressesGoToTheResolvedDocument()
    {
        QVERIFY(show(QStringLiteral("http://docs.test/r.pdf")));
        QTRY_VERIFY(content());
        QCOMPARE(content()->objectName(), QStringLiteral("platform-resolved-url-document"));
        // An http address is tried as https first, and the address as given is kept as the
        // fallback.
        QCOMPARE(content()->property("url").toString(), QStringLiteral("https://docs.test/r.pdf"));
        QCOMPARE(content()->property("fallbackUrl").toString(), QStringLiteral("http://docs.test/r.pdf"));
        QVERIFY(content()->property("usePdfViewer").toBool());
        QVERIFY(content()->property("scrollable").toBool());
        // A new address reaches the view that is already there.
        m_view->setProperty("url", QStringLiteral("https://docs.test/p.html"));
        QTRY_COMPARE(content()->property("url").toString(), QStringLiteral("https://docs.test/p.html"));
        QVERIFY(!content()->property("usePdfViewer").toBool());
    }

    // Not a web address: the unsupported state at once, nothing signed or
    // loaded, and a document shown before is gone.
    void unsupportedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        // The host is one that gets signed, so this row shows that the scheme alone rules the
        // address out.
        QTest::newRow("file on the storage host") << "file://bucket.test/etc/passwd";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("relative") << "/reports/a.html";
    }

    void unsupportedAddresses()
    {
        QFETCH(QString, address);
        QVERIFY(show(address));
        QQuickItem *unsupported = findItem(m_view.get(), QStringLiteral("url-document-unsupported"));
        QVERIFY(unsupported && unsupported->isVisible());
        QCOMPARE(findItem(unsupported, QStringLiteral("reserved-attachment-preview-message"))->property("text").toString(),
                 QStringLiteral("暂不支持打开该地址"));
        QVERIFY(!shown(m_view.get(), QStringLiteral("url-document-signing")));
        QVERIFY(!content());

        // Goes to a web address and back, to show that the unsupported state both clears and
        // returns on a living view.
        m_view->setProperty("url", QStringLiteral("http://docs.test/r.pdf"));
        QTRY_VERIFY(content());
        QVERIFY(!unsupported->isVisible());
        m_view->setProperty("url", address);
        // The unsupported state must be there at once, while the old document may take a turn of
        // the event loop to go, hence the polling below.
        QVERIFY(unsupported->isVisible());
        QTRY_VERIFY(!content());
        // This covers the web address in between as well, since docs.test is not a signing host.
        QVERIFY(m_platform.requestsTo(OssUrlSigning::kSignPath).isEmpty());
    }

    void signingErrorAndRetry()
    {
        const QMap<QString, QString> when{{QStringLiteral("url"), QStringLiteral("https://bucket.test/docs/guide.md")}};
        // Limited by the url field, so only requests to sign this address get the reply. Envelope
        // code 0 is a refusal; the successful replies below use 1.
        m_platform.setReply("POST", OssUrlSigning::kSignPath, when, fake::Reply::envelope(0, QString()));
        QVERIFY(show(QStringLiteral("https://bucket.test/docs/guide.md")));
        QVERIFY(shown(m_view.get(), QStringLiteral("url-document-signing")));
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("url-signing-error")));
        QQuickItem *error = findItem(m_view.get(), QStringLiteral("url-signing-error"));
        QCOMPARE(findItem(error, QStringLiteral("document-error-message"))->property("text").toString(),
                 QStringLiteral("文件地址获取失败，请重试"));
        QVERIFY(!content());
        // A refused signing is not repeated on its own; the second request must come from the
        // retry button.
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 1);

        // The signed address points back at the fake platform, so the document can really load
        // after the retry. Its query string must not hide the .md ending that selects the text
        // view.
        const QByteArray signedUrl = at(QStringLiteral("/docs/guide.md?Signature=s")).toUtf8();
        m_platform.setReply("POST", OssUrlSigning::kSignPath, when,
                            fake::Reply::envelope(1, QStringLiteral("ok"), "{\"url\":\"" + signedUrl + "\"}"));
        clickRetry(error);
        QTRY_VERIFY(content());
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 2);
        QVERIFY(!error->isVisible());
        QCOMPARE(content()->objectName(), QStringLiteral("selectable-remote-document"));
        QTRY_VERIFY(findItem(m_view.get(), QStringLiteral("markdown-text-0")));
        // Puts the refusal back, because replies outlive the test.
        m_platform.setReply("POST", OssUrlSigning::kSignPath, when, fake::Reply::envelope(0, QString()));
    }

    // A Word file on the storage host never reaches the web view: it is
    // fetched through its signed address and handed to the desktop; a failed
    // transfer shows the error with a retry.
    void officeFileOpensOnTheDesktop()
    {
        const QString stored = QStringLiteral("https://bucket.test/docs/report.docx");
        const QByteArray signedUrl = at(QStringLiteral("/docs/report.docx?Signature=s")).toUtf8();
        m_platform.setReply("POST", OssUrlSigning::kSignPath, {{QStringLiteral("url"), stored}},
                            fake::Reply::envelope(1, QStringLiteral("ok"), "{\"url\":\"" + signedUrl + "\"}"));
        // Signing succeeds here and the transfer fails, so the error must come from the fetch.
        m_platform.setReply("GET", "/docs/report.docx", fake::Reply::httpStatus(404));
        m_desktop.opened.clear();
        QVERIFY(show(stored));
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("external-document-error")));
        QQuickItem *error = findItem(m_view.get(), QStringLiteral("external-document-error"));
        QCOMPARE(findItem(error, QStringLiteral("document-error-message"))->property("text").toString(),
                 QStringLiteral("文件打开失败，请检查网络后重试"));
        QVERIFY(m_desktop.opened.isEmpty());

        m_platform.setReply("GET", "/docs/report.docx", fake::Reply::generated(100'000, true, 5));
        clickRetry(error);
        // Checked straight after the click, before the event loop can deliver the reply.
        QVERIFY(shown(m_view.get(), QStringLiteral("external-document-progress")));
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("external-document-opened")));
        QVERIFY(!error->isVisible());
        QVERIFY(!findItem(m_view.get(), QStringLiteral("native-web-document")));
        QCOMPARE(m_desktop.opened.size(), 1);
        const QString file = m_desktop.opened.first().toLocalFile();
        // The file keeps the name from the address, without the query string.
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("report.docx"));
        QCOMPARE(QFileInfo(file).size(), 100'000);
        // The last request is the retry's, so this shows that the second attempt used the signed
        // address too.
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/docs/report.docx")).last().query.value("Signature"),
                 QStringLiteral("s"));
        // The file is still on disk after being handed over, so the test has to delete it.
        QVERIFY(QFile::remove(file));
        m_platform.setReply("POST", OssUrlSigning::kSignPath, {{QStringLiteral("url"), stored}},
                            fake::Reply::envelope(0, QString()));
    }

    void loadErrorAndRetry()
    {
        QVERIFY(show(at(QStringLiteral("/docs/missing.md"))));
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("selectable-document-error")));
        QQuickItem *error = findItem(m_view.get(), QStringLiteral("selectable-document-error"));
        QCOMPARE(findItem(error, QStringLiteral("document-error-message"))->property("text").toString(),
                 QStringLiteral("文档加载失败"));
        QVERIFY(error->property("outlined").toBool());
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/docs/missing.md")).size(), 1);
        clickRetry(error);
        QTRY_COMPARE(m_platform.requestsTo(QStringLiteral("/docs/missing.md")).size(), 2);
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("selectable-document-error")));
    }

    void emptyDocument()
    {
        QVERIFY(show(at(QStringLiteral("/docs/blank.txt"))));
        // A document that loads but has nothing to show gets its own message instead of the error
        // view or a blank page.
        QTRY_VERIFY(shown(m_view.get(), QStringLiteral("selectable-document-empty")));
        QCOMPARE(findItem(m_view.get(), QStringLiteral("selectable-document-empty"))->property("text").toString(),
                 QStringLiteral("暂无可展示的文档内容"));
        QVERIFY(!shown(m_view.get(), QStringLiteral("plain-text-document")));
    }
};

TVR_TEST_MAIN_FUNCTION(TstPlatformUrlDocument, argc, argv)
{
    // Addresses that are not text open in the real web view.
    WebViewProfileProvider::prepareProcess();
    // Created after prepareProcess(), which has to run before the application object exists.
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    // Declared before the test object so that it outlives the test's QML engine, which reaches it
    // through the installed instances.
    WebViewProfileProvider profiles{QString()};
    AppQmlInstances instances;
    instances.webViewProfiles = &profiles;
    AppQmlInstances::install(instances);
    // Holds a window and an engine as members, so it can only be built once the application
    // exists.
    TstPlatformUrlDocument test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_platform_url_document.moc"
