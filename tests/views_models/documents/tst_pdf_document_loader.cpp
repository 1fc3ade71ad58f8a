#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/documents/pdf_document_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

QStringList filesInCache()
{
    return QDir(PdfDocumentLoader::cacheFolder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TstPdfDocumentLoader : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QTemporaryDir m_cache;

    QString address(const QString &path) const { return m_platform.baseUrl().toString() + path; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        // The cache folder is read from the environment on every call.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        QVERIFY(PdfDocumentLoader::cacheFolder().startsWith(m_cache.path()));
        QVERIFY(m_platform.start());
    }

    void init()
    {
        m_sandbox.reset();
        m_platform.clearReplies();
        m_platform.clearRequests();
    }

    void cleanup() { QCOMPARE(filesInCache(), QStringList()); }

    // The whole body lands in a file of the cache folder; progress is a
    // fraction only when the length is announced.
    void loads_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("chunked, no length") << false;
    }

    void loads()
    {
        QFETCH(bool, announced);
        const qint64 size = 300'000;
        m_platform.setReply("GET", "/r.pdf", fake::Reply::generated(size, announced, 5));
        QList<qreal> seen;
        PdfDocumentLoader loader;
        connect(&loader, &PdfDocumentLoader::progressChanged, this, [&] { seen << loader.progress(); });
        loader.setUrl(address(QStringLiteral("/r.pdf?Expires=1&Signature=s")));
        QCOMPARE(loader.status(), PdfDocumentLoader::Loading);
        QCOMPARE(loader.progress(), -1.0);
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Ready);

        const QString path = loader.localFile().toLocalFile();
        QVERIFY(loader.localFile().isLocalFile());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(PdfDocumentLoader::cacheFolder()).absoluteFilePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray body = file.readAll();
        QCOMPARE(body.size(), size);
        QCOMPARE(body.at(size - 1), fake::Reply::generatedByteAt(size - 1));
        QCOMPARE(m_platform.requestsTo("/r.pdf").first().query.value("Signature"), QStringLiteral("s"));

        if (announced) {
            QVERIFY(seen.size() >= 2); // more than one step, growing to the whole
            QVERIFY(std::is_sorted(seen.begin(), seen.end()));
            QVERIFY(seen.first() > 0);
            QCOMPARE(seen.last(), 1.0);
        } else {
            QVERIFY(seen.isEmpty()); // stays indeterminate from the start
            QCOMPARE(loader.progress(), -1.0);
        }
    }

    // A failed transfer or a refused address ends in Failed with no file left.
    void failures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("sent");
        QTest::newRow("404") << "/missing.pdf" << true;
        QTest::newRow("cut body") << "/cut.pdf" << true;
        QTest::newRow("short body, then Connection: close") << "/short.pdf" << true;
        QTest::newRow("plain http off this machine") << "http://files.example.com/a.pdf" << false;
        QTest::newRow("another scheme") << "ftp://127.0.0.1/a.pdf" << false;
        QTest::newRow("empty") << "" << false;
        // The https form of a loopback address the server speaks only http on.
        QTest::newRow("https to a plain server") << "tls:/r.pdf" << false;
    }

    void failures()
    {
        QFETCH(QString, url);
        QFETCH(bool, sent);
        m_platform.setReply("GET", "/cut.pdf", fake::Reply::generated(200'000, true, 0, 70'000));
        m_platform.setReply("GET", "/short.pdf", fake::Reply::cutMidBody("%PDF-1.4 "));
        QString full = url.startsWith(u'/') ? address(url) : url;
        if (url.startsWith(QLatin1String("tls:"))) {
            QUrl secure(address(url.mid(4)));
            secure.setScheme(QStringLiteral("https"));
            full = secure.toString();
        }
        PdfDocumentLoader loader;
        loader.setUrl(full);
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Failed);
        QVERIFY(loader.localFile().isEmpty());
        QCOMPARE(filesInCache(), QStringList());
        QCOMPARE(m_platform.requests().size(), sent ? 1 : 0);
    }

    // The https form of the caller's address fails: its own address once.
    void fallsBackOnceToTheCallersAddress()
    {
        m_platform.setReply("GET", "/f.pdf", fake::Reply::generated(5000));
        const QString plain = address(QStringLiteral("/f.pdf"));
        QUrl secure(plain);
        secure.setScheme(QStringLiteral("https"));
        PdfDocumentLoader loader;
        loader.setFallbackUrl(plain);
        loader.setUrl(secure.toString());
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Ready);
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/f.pdf")).size(), 1);
        QCOMPARE(QFileInfo(loader.localFile().toLocalFile()).size(), 5000);

        // Both fail: the error, after one request to each.
        m_platform.setReply("GET", "/f.pdf", fake::Reply::httpStatus(404));
        loader.retry();
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Failed);
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/f.pdf")).size(), 2);
        QCOMPARE(filesInCache(), QStringList());
    }

    // A retry starts over, counts itself and can succeed.
    void retrySucceeds()
    {
        m_platform.setReply("GET", "/r.pdf", fake::Reply::httpStatus(404));
        PdfDocumentLoader loader;
        QSignalSpy retries(&loader, &PdfDocumentLoader::retryCountChanged);
        loader.setUrl(address(QStringLiteral("/r.pdf")));
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Failed);

        m_platform.setReply("GET", "/r.pdf", fake::Reply::generated(1000));
        loader.retry();
        QCOMPARE(loader.retryCount(), 1);
        QCOMPARE(retries.size(), 1);
        QCOMPARE(loader.status(), PdfDocumentLoader::Loading);
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Ready);
        QCOMPARE(QFileInfo(loader.localFile().toLocalFile()).size(), 1000);
        QCOMPARE(m_platform.requestsTo("/r.pdf").size(), 2);
    }

    // The file goes when a retry replaces it, when the viewer cannot read
    // it, and with the loader.
    void fileLifetime()
    {
        m_platform.setReply("GET", "/r.pdf", fake::Reply::generated(1000));
        auto loader = std::make_unique<PdfDocumentLoader>();
        loader->setUrl(address(QStringLiteral("/r.pdf")));
        QTRY_COMPARE(loader->status(), PdfDocumentLoader::Ready);
        const QString first = loader->localFile().toLocalFile();
        QVERIFY(QFile::exists(first));

        loader->retry();
        QVERIFY(!QFile::exists(first));
        QTRY_COMPARE(loader->status(), PdfDocumentLoader::Ready);
        const QString second = loader->localFile().toLocalFile();
        QVERIFY(QFile::exists(second));

        loader->markUnreadable();
        QTRY_COMPARE(loader->status(), PdfDocumentLoader::Failed);
        QVERIFY(loader->localFile().isEmpty());
        QVERIFY(!QFile::exists(second));

        loader->retry();
        QTRY_COMPARE(loader->status(), PdfDocumentLoader::Ready);
        // A report about a file that a retry has since replaced changes nothing.
        QList<PdfDocumentLoader::Status> states;
        connect(loader.get(), &PdfDocumentLoader::statusChanged, this, [&] { states << loader->status(); });
        loader->markUnreadable();
        loader->retry();
        QTRY_COMPARE(loader->status(), PdfDocumentLoader::Ready);
        QCOMPARE(states, (QList<PdfDocumentLoader::Status>{PdfDocumentLoader::Loading, PdfDocumentLoader::Ready}));
        const QString third = loader->localFile().toLocalFile();
        QVERIFY(QFile::exists(third));
        loader.reset();
        QVERIFY(!QFile::exists(third));
    }

    // A new address drops the earlier transfer: its late bytes change nothing.
    void latestAddressWins()
    {
        m_platform.setReply("GET", "/slow.pdf", fake::Reply::generated(4 * 1024 * 1024, true, 50));
        m_platform.setReply("GET", "/fast.pdf", fake::Reply::generated(2000));
        PdfDocumentLoader loader;
        loader.setUrl(address(QStringLiteral("/slow.pdf")));
        QTRY_COMPARE(m_platform.requestsTo("/slow.pdf").size(), 1);
        loader.setUrl(address(QStringLiteral("/fast.pdf")));
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Ready);
        QCOMPARE(QFileInfo(loader.localFile().toLocalFile()).size(), 2000);
        QTRY_COMPARE(m_platform.abortedConnections(), 1);
        QCOMPARE(loader.status(), PdfDocumentLoader::Ready);
        QCOMPARE(filesInCache().size(), 1);
    }

    // A file for the desktop arrives whole under its own cleaned name with the
    // document's extension, is handed over once, and outlives the loader.
    void opensExternally_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kept");
        QTest::newRow("named in the path") << "/docs/%E5%91%A8%E6%8A%A5.docx?Expires=1&Signature=s"
                                           << QStringLiteral("周报.docx");
        QTest::newRow("extension in a query value") << "/download?name=r.xlsx&Signature=s" << "download.xlsx";
        QTest::newRow("reserved characters") << "/docs/a%3Cb%3E%7C.doc" << "a_b__.doc";
    }

    void opensExternally()
    {
        QFETCH(QString, path);
        QFETCH(QString, kept);
        const qint64 size = 200'000;
        m_platform.setReply("GET", QUrl(path).path(), fake::Reply::generated(size, true, 5));
        QList<QUrl> opened;
        auto loader = std::make_unique<PdfDocumentLoader>();
        loader->setOpenExternally(true);
        loader->setFileOpener([&](const QUrl &file) {
            // Whole by the time the desktop gets it.
            opened << file;
            return QFileInfo(file.toLocalFile()).size() == size;
        });
        loader->setUrl(address(path));
        QCOMPARE(loader->status(), PdfDocumentLoader::Loading);
        QTRY_COMPARE(loader->status(), PdfDocumentLoader::Ready);
        QVERIFY(loader->progress() > 0);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), loader->localFile());
        const QString file = opened.first().toLocalFile();
        QCOMPARE(QFileInfo(file).fileName(), kept);
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(PdfDocumentLoader::cacheFolder()).absoluteFilePath());
        loader.reset();
        // Kept for the application, with no partial file beside it.
        QCOMPARE(filesInCache(), QStringList{kept});
        QVERIFY(QFile::remove(file));
    }

    // A failed transfer opens nothing and leaves nothing; a file no
    // application took is an error too, and a retry replaces the file.
    void externalFailures()
    {
        m_platform.setReply("GET", "/short.docx", fake::Reply::cutMidBody("PK"));
        m_platform.setReply("GET", "/r.docx", fake::Reply::generated(3000));
        int calls = 0;
        bool accept = false;
        PdfDocumentLoader loader;
        loader.setOpenExternally(true);
        loader.setFileOpener([&](const QUrl &) {
            ++calls;
            return accept;
        });
        for (const char *path : {"/missing.docx", "/short.docx"}) {
            loader.setUrl(address(QLatin1String(path)));
            QTRY_COMPARE(loader.status(), PdfDocumentLoader::Failed);
            QCOMPARE(filesInCache(), QStringList());
        }
        QCOMPARE(calls, 0);

        QTest::ignoreMessage(QtWarningMsg, "pdf document: no application took the file");
        loader.setUrl(address(QStringLiteral("/r.docx")));
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Failed);
        QCOMPARE(calls, 1);
        QVERIFY(loader.localFile().isEmpty());

        accept = true;
        m_platform.setReply("GET", "/r.docx", fake::Reply::generated(4000));
        loader.retry();
        QTRY_COMPARE(loader.status(), PdfDocumentLoader::Ready);
        QCOMPARE(calls, 2);
        const QString file = loader.localFile().toLocalFile();
        QCOMPARE(QFileInfo(file).size(), 4000);
        QCOMPARE(filesInCache(), QStringList{QStringLiteral("r.docx")});
        QVERIFY(QFile::remove(file));
    }

    // A loader that goes mid-transfer aborts it and leaves no file.
    void destroyedMidTransfer()
    {
        m_platform.setReply("GET", "/slow.pdf", fake::Reply::generated(4 * 1024 * 1024, true, 50));
        const int aborted = m_platform.abortedConnections();
        auto loader = std::make_unique<PdfDocumentLoader>();
        loader->setUrl(address(QStringLiteral("/slow.pdf")));
        QTRY_VERIFY(loader->progress() > 0);
        // (The file may still be unnamed here: it gets a name when one is asked for.)
        loader.reset();
        QCOMPARE(filesInCache(), QStringList());
        QTRY_COMPARE(m_platform.abortedConnections(), aborted + 1);
    }
};

TVR_TEST_MAIN(TstPdfDocumentLoader)
#include "tst_pdf_document_loader.moc"
