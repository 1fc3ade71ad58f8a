/*
 * Drives PdfDocumentView.qml in a window against PDFs and failures served by the fake platform.
 * show() builds a view for a path on that server, and from then on recordViewer() logs the viewers
 * its Loader builds, so a test can tell a rebuilt viewer from a reused one. Tests read the view
 * through child(), loader() and pageCount(), polling where the result needs the event loop. After
 * each test cleanup() destroys the view and then checks that the PDF cache folder has no files
 * left.
 */
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/documents/pdf_document_loader.h"
#include "widgets/pdf_document_keeper.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

// Served from the demo.json scenario. The leading slash is needed because show() appends the path
// to the base URL as plain text.
const char *kDemoPdf = "/bucket/reports/r-4020.pdf";

} // namespace

class TstPdfDocumentView : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    // Drawn before any viewer exists: drawing text while a PDF renders has crashed the test.
    fake::Reply m_twoPages;
    QTemporaryDir m_cache;
    QQuickWindow m_window;
    QQmlEngine m_engine;
    // Declared after the window and the engine so that it is destroyed before them, as members go
    // in reverse order.
    std::unique_ptr<QQuickItem> m_view;
    // Every viewer the view built, in order.
    QList<QPointer<QObject>> m_viewers;

    QQuickItem *show(const QString &path)
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/PdfDocumentView.qml")));
        const QString url = m_platform.baseUrl().toString() + path;
        m_view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("url"), url}})));
        if (!m_view) {
            qWarning("%s", qPrintable(component.errorString()));
            return nullptr;
        }
        m_view->setParentItem(m_window.contentItem());
        m_view->setSize(m_window.size());
        m_viewers.clear();
        QObject *viewerLoader = child("pdf-document-viewer-loader");
        // Connected only after creation, so a viewer built while the component was being created
        // would be missing from m_viewers.
        connect(viewerLoader, SIGNAL(itemChanged()), this, SLOT(recordViewer()));
        return m_view.get();
    }

    QObject *child(const char *name) const { return m_view->findChild<QObject *>(QLatin1String(name)); }
    PdfDocumentLoader *loader() const { return m_view->findChild<PdfDocumentLoader *>(); }
    bool errorShown() const { return child("document-error-state")->property("visible").toBool(); }
    // Gives 0 while there is no document, so a test can start polling before the viewer exists.
    int pageCount() const
    {
        QObject *document = child("pdf-document");
        return document ? document->property("pageCount").toInt() : 0;
    }

public slots:
    // Not a test: follows the viewer Loader's item.
    void recordViewer()
    {
        // The item turns null when the Loader unloads. Skipping that keeps one entry per build,
        // and each QPointer clears itself once its viewer is destroyed.
        QObject *item = child("pdf-document-viewer-loader")->property("item").value<QObject *>();
        if (item)
            m_viewers << item;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        m_twoPages = fake::Reply::pdf({QStringLiteral("# 第一页"), QStringLiteral("第二页")});
        QVERIFY(m_platform.start());
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(600, 800);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void init() { m_sandbox.reset(); }

    void cleanup()
    {
        // The view has to go first, since the check is that a closed view leaves no file behind. A
        // cache folder that was never created lists as empty and passes too.
        m_view.reset();
        QCOMPARE(QDir(PdfDocumentLoader::cacheFolder()).entryList(QDir::Files), QStringList());
    }

    // The demo report arrives as a real PDF of several pages.
    void showsTheDocument()
    {
        QVERIFY(show(QString::fromLatin1(kDemoPdf)));
        // Checked before the event loop runs again, so the transfer cannot have finished yet.
        QCOMPARE(child("pdf-document-progress")->property("visible").toBool(), true);
        QTRY_COMPARE(pageCount(), 3);
        // A readable file is never reported unreadable (that report lands a turn later).
        QCoreApplication::processEvents();
        QCOMPARE(loader()->status(), PdfDocumentLoader::Ready);
        QCOMPARE(pageCount(), 3);
        QVERIFY(!errorShown());
        QCOMPARE(child("pdf-document-progress")->property("visible").toBool(), false);
        QCOMPARE(m_viewers.size(), 1);

        // Closed, its document outlives the viewer a moment: pages may still be read through it.
        PdfDocumentKeeper *keeper = PdfDocumentKeeper::create(nullptr, nullptr);
        // Compared as a difference below, because documents of earlier views may still be kept.
        const int kept = keeper->keptCount();
        QPointer<QObject> document = child("pdf-document");
        QVERIFY(document);
        m_view.reset();
        QVERIFY(document);
        QCOMPARE(keeper->keptCount(), kept + 1);
    }

    // A failed transfer or a file that is no PDF shows the error view; its
    // retry counts and builds a fresh viewer.
    void failureAndRetry_data()
    {
        QTest::addColumn<int>("status");
        // Viewers built before the retry: a 404 fails in the transfer, so 0, while the 200 row
        // delivers a file that only a viewer can reject, so 1.
        QTest::addColumn<int>("viewersBefore");
        QTest::newRow("404") << 404 << 0;
        QTest::newRow("not a PDF") << 200 << 1;
    }

    void failureAndRetry()
    {
        QFETCH(int, status);
        QFETCH(int, viewersBefore);
        const QString path = QStringLiteral("/doc-%1.pdf").arg(status);
        m_platform.setReply("GET", path, status == 200 ? fake::Reply::malformed("<html>过期链接</html>")
                                                       : fake::Reply::httpStatus(status));
        QVERIFY(show(path));
        QTRY_VERIFY(errorShown());
        QCOMPARE(child("document-error-message")->property("text").toString(),
                 QStringLiteral("PDF 加载失败，请检查网络后重试"));
        QCOMPARE(child("pdf-document-progress")->property("visible").toBool(), false);
        QCOMPARE(m_viewers.size(), viewersBefore);
        QTRY_VERIFY(!child("pdf-document")); // an unreadable viewer is gone

        // Replaced before the click, so that the retry's own request gets the readable PDF.
        m_platform.setReply("GET", path, m_twoPages);
        QObject *retry = child("document-error-retry");
        QVERIFY(QMetaObject::invokeMethod(retry, "clicked"));
        QCOMPARE(loader()->retryCount(), 1);
        QTRY_COMPARE(pageCount(), 2);
        QVERIFY(!errorShown());
        // One more than before the retry: 1 in the 404 row, 2 in the other.
        QCOMPARE(m_viewers.size(), viewersBefore + 1);
        for (int i = 0; i < viewersBefore; ++i)
            QVERIFY(!m_viewers.at(i)); // the failed viewer was destroyed, not reused
    }
};

TVR_TEST_MAIN(TstPdfDocumentView)
#include "tst_pdf_document_view.moc"
