/*
 * Checks how a source search result becomes a detail target, that is, a kind and an address to
 * open. Table rows feed a result's address and file type to SourceSearchDetailTarget::resolve, and
 * the test slots compare what comes back. Word documents are the special case: on the public web
 * their target is the online viewer's address with the document's address inside it, otherwise
 * they keep their own address. Two pieces of shared state matter: the API host, set once before
 * the tests, and the list of storage hosts, which one test sets and clears again.
 */
#include "common/build_config.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "domain/models/source_search_detail_target.h"
#include "support/test_main.h"

#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

using namespace tvr;

class TstSourceSearchDetailTarget : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots and skips them if it fails. The relative address row
    // expects its path joined to this host.
    void initTestCase() { QVERIFY(HttpUtils::setApiHost(QStringLiteral("https://api.example.test"))); }

    void resolve_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("kind");
        // Left empty in the Word rows, because resolve() checks their viewer address part by part.
        QTest::addColumn<QString>("address");

        QTest::newRow("upper-case PDF before a query") << false << "https://f.test/a/Report.PDF?x=1" << ""
                                                        << "pdf" << "https://f.test/a/Report.PDF?x=1";
        QTest::newRow("legacy Word by MIME type") << false << "https://f.test/doc/123" << "application/msword"
                                                  << "word" << "";
        QTest::newRow("Word file type with dot, upper case") << false << "https://f.test/doc/9" << ".DOCX"
                                                             << "word" << "";
        QTest::newRow("Markdown before a fragment") << false << "https://f.test/notes.md#f" << "" << "markdown"
                                                    << "https://f.test/notes.md#f";
        // An extension counts only when no letter follows it, so ".mdx" is not taken for ".md".
        QTest::newRow("md followed by a letter") << false << "https://f.test/notes.mdx" << "" << "web"
                                                 << "https://f.test/notes.mdx";
        // The web flag wins over both the ".pdf" ending and the "pdf" file type.
        QTest::newRow("web result ending in .pdf") << true << "https://f.test/a.pdf" << "pdf" << "web"
                                                   << "https://f.test/a.pdf";
        QTest::newRow("relative address on the web host") << false << "files/a.html" << "" << "html"
                                                          << "https://api.example.test/files/a.html";
        // "%2E" is an encoded dot: the extension is found only after decoding, yet the target
        // keeps the address as it was written.
        QTest::newRow("encoded extension") << false << "https://f.test/x%2Ehtm?y" << "" << "html"
                                           << "https://f.test/x%2Ehtm?y";
        // The extension may also end a query value, here "a.pdf" before the "&".
        QTest::newRow("extension before another parameter") << false << "https://f.test/get?f=a.pdf&t=1" << ""
                                                            << "pdf" << "https://f.test/get?f=a.pdf&t=1";
        QTest::newRow("markdown MIME type") << false << "https://f.test/raw/7" << "text/markdown" << "markdown"
                                            << "https://f.test/raw/7";
        // An address of blanks counts as none, and the kind is then "content" even though the file
        // type says "pdf".
        QTest::newRow("no address") << false << "   " << "pdf" << "content" << "";
        QTest::newRow("no address, web") << true << "" << "" << "content" << "";
    }

    void resolve()
    {
        QFETCH(bool, web);
        QFETCH(QString, url);
        QFETCH(QString, fileType);
        QFETCH(QString, kind);
        QFETCH(QString, address);
        KnowledgeSource result;
        result.url = url;
        result.fileType = fileType;
        const SourceSearchDetailTarget target = SourceSearchDetailTarget::resolve(web, result);
        QCOMPARE(SourceSearchDetailTarget::kindName(target.kind), kind);
        if (kind != QLatin1String("word")) {
            QCOMPARE(target.url, address);
            return;
        }
        // The online viewer with the document's address as its only parameter.
        const QUrl viewer(target.url);
        QCOMPARE(viewer.scheme(), QStringLiteral("https"));
        QCOMPARE(viewer.host(), QString::fromUtf8(build::officeViewerHost));
        QCOMPARE(viewer.path(), QStringLiteral("/op/view.aspx"));
        const QUrlQuery query(viewer);
        // A second item would mean that something besides the document's address reached the
        // viewer.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("src"), QUrl::FullyDecoded), url);
    }

    // The online viewer fetches the file itself: a storage address (which it
    // cannot read unsigned, and which must not go to its host) is opened in
    // the app, which signs it first; nor does an address that is not a web
    // address ever go there.
    void wordOutsideThePublicWebStaysInTheApp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fileType");
        QTest::newRow("docx on the storage host") << "https://bucket.test/kb/%E5%AD%A3%E6%8A%A5.docx" << "";
        // With no extension in the path, the file type alone makes this Word. Scheme and host must
        // match without regard to case.
        QTest::newRow("Word by type, storage host in capitals") << "HTTPS://Bucket.Test/kb/77" << "word";
        QTest::newRow("doc on the storage host over http") << "http://bucket.test/kb/a.doc?v=2" << "";
        QTest::newRow("docx on the storage host written with a trailing dot") << "https://bucket.test./kb/a.docx" << "";
        QTest::newRow("file address") << "file:///etc/a.docx" << "";
        QTest::newRow("ftp address") << "ftp://files.example.test/a.docx" << "";
    }

    void wordOutsideThePublicWebStaysInTheApp()
    {
        QFETCH(QString, url);
        QFETCH(QString, fileType);
        OssUrlSigning::setHosts({QStringLiteral("bucket.test")});
        KnowledgeSource result;
        result.url = url;
        result.fileType = fileType;
        const SourceSearchDetailTarget target = SourceSearchDetailTarget::resolve(false, result);
        // Cleared before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the host set for the tests after it.
        OssUrlSigning::setHosts({});
        QCOMPARE(target.kind, SourceSearchDetailKind::Word);
        // The address comes back exactly as given, with its capitals, percent escapes and trailing
        // dot.
        QCOMPARE(target.url, url);
        QVERIFY(!target.url.contains(QString::fromUtf8(build::officeViewerHost)));
    }

    // A document address with its own query must survive as one parameter.
    void viewerKeepsTheDocumentQuery()
    {
        // The "%" and "&" must be encoded again inside src, as "%25" and "%26". One decoding then
        // gives "a%2Bb" and "&exp=1" back; without it the "&" would end src early and make exp a
        // parameter of the viewer.
        const QString document = QStringLiteral("https://f.test/a.docx?sig=a%2Bb&exp=1");
        const QUrlQuery query{QUrl(SourceSearchDetailTarget::officeViewerUrl(document))};
        QCOMPARE(query.queryItemValue(QStringLiteral("src"), QUrl::FullyDecoded), document);
    }
};

TVR_TEST_GUILESS_MAIN(TstSourceSearchDetailTarget)
#include "tst_source_search_detail_target.moc"
