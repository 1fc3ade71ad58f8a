/*
 * Checks the rules that decide, from a document's address and type hint, whether it is downloaded,
 * opened in the browser, shown as text or left alone. The functions are fed tables of rows in
 * which hint, extension and scheme vary, to show which one wins. A second group covers the web
 * address itself, which is moved to https, with the http form kept as a fallback only where that
 * is allowed. The last test applies the direct download rule to a report detail.
 */
#include "domain/models/document_file_types.h"
#include "domain/models/report_detail.h"
#include "support/test_main.h"
#include "support/unsafe_addresses.h"
#include "views_models/documents/report_downloads.h"

#include <QtTest>

using namespace tvr;

Q_DECLARE_METATYPE(tvr::DocumentDetailActionType)

class TstDocumentFileTypes : public QObject
{
    Q_OBJECT

private slots:
    void actions_data()
    {
        using A = DocumentDetailActionType;
        QTest::addColumn<bool>("hasInline");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("address");
        QTest::addColumn<A>("action");
        QTest::addColumn<bool>("office");
        QTest::newRow("PDF in capitals with a query") << false << "" << "https://b.test/r/年报.PDF?Expires=1" << A::Download
                                                      << false;
        // The path /get has no extension, so the type comes from the file name in the query value.
        // It decides both the action and the Office result.
        QTest::newRow("docx named in a query value") << false << ""
                                                     << "https://b.test/get?file=%E5%AD%A3%E6%8A%A5.docx&x=1"
                                                     << A::Download << true;
        QTest::newRow("web page") << false << "" << "https://news.example.test/article/42" << A::OpenInBrowser << false;
        QTest::newRow("markdown") << false << "" << "https://b.test/a.md" << A::OpenInBrowser << false;
        // An extension that is neither a document nor a page gives no action, while an address
        // with no extension, such as /article/42, counts as a page and opens in the browser.
        QTest::newRow("zip") << false << "" << "https://b.test/a.zip" << A::None << false;
        QTest::newRow("png") << false << "" << "https://b.test/chart.png" << A::None << false;
        QTest::newRow("other scheme") << false << "" << "ftp://b.test/folder" << A::None << false;
        QTest::newRow("no authority") << false << "" << "mailto:ir@example.test" << A::None << false;
        QTest::newRow("pdf hint, bare address") << false << "application/pdf" << "https://b.test/file/9" << A::Download
                                                << false;
        // The Office result is false despite the Word hint, because that check is given the
        // address only, and /file/9 has no extension.
        QTest::newRow("wordprocessingml hint") << false
                                               << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                                               << "https://b.test/file/9" << A::Download << false;
        // A PDF address wins over inline HTML; the next row shows that inline HTML alone is enough
        // to open the browser, even with an empty address.
        QTest::newRow("inline does not beat PDF") << true << "" << "https://b.test/a.pdf" << A::Download << false;
        QTest::newRow("inline HTML without address") << true << "" << "" << A::OpenInBrowser << false;
        QTest::newRow("nothing") << false << "" << "" << A::None << false;
        QTest::newRow("xlsx") << false << ".XLSX" << "https://b.test/file/9" << A::Download << false;
        QTest::newRow("pptx path") << false << "" << "https://b.test/deck.pptx" << A::Download << true;
        // Extensions are matched whole: html5 begins with html but is neither opened nor
        // downloaded.
        QTest::newRow("htm is not html-x") << false << "" << "https://b.test/a.html5" << A::None << false;
    }

    void actions()
    {
        QFETCH(bool, hasInline);
        QFETCH(QString, hint);
        QFETCH(QString, address);
        QFETCH(DocumentDetailActionType, action);
        QFETCH(bool, office);
        QCOMPARE(resolveDocumentDetailActionType(hasInline, hint, address), action);
        QCOMPARE(isMicrosoftOfficeDocumentUrl(address), office);
    }

    void typeHints_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("type");
        QTest::newRow("spreadsheetml") << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" << "xlsx";
        QTest::newRow("presentationml") << "application/vnd.openxmlformats-officedocument.presentationml.presentation"
                                        << "pptx";
        QTest::newRow("msword") << "application/msword" << "doc";
        // Blanks and case are ignored, and the word Excel stands for the older format xls, not
        // xlsx.
        QTest::newRow("Excel") << " Excel " << "xls";
        QTest::newRow("ppt") << "PPT" << "ppt";
        QTest::newRow("markdown") << "text/markdown" << "markdown";
        // The parameter after the semicolon does not stop the type from being matched.
        QTest::newRow("text/plain") << "text/plain; charset=utf-8" << "text";
        QTest::newRow("text/html") << "text/html" << "html";
        // The leading dot goes and the case is lowered, but md is not merged with markdown, so
        // code comparing the result has to accept both spellings.
        QTest::newRow("dotted") << ".Md" << "md";
        QTest::newRow("unknown kept") << "image/png" << "image/png";
    }

    void typeHints()
    {
        QFETCH(QString, hint);
        QFETCH(QString, type);
        QCOMPARE(DocumentFileTypes::normalizeDocumentType(hint), type);
    }

    void loadPlans_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("cleartextFallback");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("fallback");
        // The address is trimmed and tried as https first; the http form becomes the fallback,
        // with the query kept in both.
        QTest::newRow("http upgraded, falls back once") << " http://news.example.test/a?x=1 " << true
                                                        << "https://news.example.test/a?x=1"
                                                        << "http://news.example.test/a?x=1";
        QTest::newRow("signed: never cleartext") << "http://bucket.test/a.md?Signature=s" << false
                                                 << "https://bucket.test/a.md?Signature=s" << "";
        QTest::newRow("https as is") << "https://b.test/a.md" << true << "https://b.test/a.md" << "";
        // The scheme is recognised in capitals too. The fallback keeps the original spelling, so
        // it can't be compared with a lower-case "http" prefix.
        QTest::newRow("HTTP in capitals") << "HTTP://b.test/x" << true << "https://b.test/x" << "HTTP://b.test/x";
        // Not a web address: nothing to load, no fallback either.
        QTest::newRow("no host") << "http:///x" << true << "" << "";
        QTest::newRow("relative") << "/docs/a.md" << true << "" << "";
        QTest::newRow("file") << "file:///etc/passwd" << true << "" << "";
    }

    void loadPlans()
    {
        QFETCH(QString, address);
        QFETCH(bool, cleartextFallback);
        QFETCH(QString, primary);
        QFETCH(QString, fallback);
        const DocumentUrlLoadPlan plan = documentUrlLoadPlan(address, cleartextFallback);
        QCOMPARE(plan.primary, primary);
        QCOMPARE(plan.fallback, fallback);
    }

    // The address table of every opening path: only a web address survives,
    // as https.
    void normalizedAddresses_data() { test::addDocumentAddressRows(); }

    void normalizedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        const QString normalized = normalizeDocumentUrl(address);
        // Rows that are not web addresses end here: both results must be empty, and the checks
        // below would have no URL to look at.
        if (!web) {
            QCOMPARE(normalized, QString());
            QCOMPARE(documentUrlLoadPlan(address).fallback, QString());
            return;
        }
        const QUrl url(normalized);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        // Only the scheme may change. Host and path are compared with those of the trimmed input,
        // since blanks around an address are not part of it.
        QCOMPARE(url.host(), QUrl(address.trimmed()).host());
        QCOMPARE(url.path(), QUrl(address.trimmed()).path());
    }

    void selectableText_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("kind");
        QTest::newRow("md path") << "" << "https://b.test/r/%E6%8A%A5%E5%91%8A.md" << "markdown";
        QTest::newRow("markdown path") << "" << "https://b.test/r/a.MARKDOWN?x=1" << "markdown";
        QTest::newRow("txt query value") << "" << "https://b.test/get?name=notes.txt" << "text";
        QTest::newRow("mdx is not markdown") << "" << "https://b.test/a.mdx" << "";
        QTest::newRow("text2 is not text") << "" << "https://b.test/a.text2" << "";
        QTest::newRow("html page") << "" << "https://b.test/a.html" << "";
        // A text hint decides over the extension, but a hint of another type does not veto it: in
        // the last row a pdf hint still leaves the md address as markdown.
        QTest::newRow("hint md wins") << ".MD" << "https://b.test/a.html" << "markdown";
        QTest::newRow("hint text/plain") << "text/plain; charset=utf-8" << "https://b.test/a" << "text";
        QTest::newRow("hint pdf, md address") << "application/pdf" << "https://b.test/a.md" << "markdown";
    }

    void selectableText()
    {
        QFETCH(QString, hint);
        QFETCH(QString, address);
        QFETCH(QString, kind);
        QCOMPARE(selectableTextDocumentKind(hint, address), kind);
    }

    void officeReportsAreDownloaded()
    {
        ReportDetail detail;
        detail.url = QStringLiteral(" https://b.test/r/季报.DOCX ");
        QVERIFY(shouldDownloadReportDetailDirectly(detail));
        // A PDF is not downloaded directly here, though actions() resolves a PDF address to
        // Download, so the two functions are not interchangeable.
        detail.url = QStringLiteral("https://b.test/r/季报.pdf");
        QVERIFY(!shouldDownloadReportDetailDirectly(detail));
        detail.url = QStringLiteral("  ");
        QVERIFY(!shouldDownloadReportDetailDirectly(detail));
    }
};

TVR_TEST_GUILESS_MAIN(TstDocumentFileTypes)
#include "tst_document_file_types.moc"
