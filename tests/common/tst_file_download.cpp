/*
 * Runs downloads from start to finish against a local fake server, and checks separately how file
 * names are cleaned. A case prepares a server reply and a scripted save dialog, calls the blocking
 * helper, and then compares the outcome, the file on disk and the requests the server recorded.
 * Login, signing hosts, stall limit and recorded requests are process-wide or shared, so they are
 * set back before each test and data row. The server and the temporary directory last for the
 * whole run, which is why the tests save under different names.
 */
#include "common/auth_manager.h"
#include "common/file_download.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "fake_platform/fake_platform.h"
#include "support/answering_save_dialog.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// Path and error exclude each other: the path is assigned when the download returns, the error
// when it throws. Both empty means that the dialog was cancelled.
struct Outcome
{
    std::optional<QString> path;
    QString error;
};

// Blocks until the download ends, so the dialog passed by reference outlives the coroutine that
// uses it.
Outcome download(const QString &url, const QString &fileName, SaveFileDialog &dialog)
{
    // The values are passed as parameters, which are kept in the coroutine frame. Captures would
    // belong to the temporary lambda object and be gone after the first suspension.
    auto task = [](QString u, QString name, SaveFileDialog *d) -> QCoro::Task<Outcome> {
        // Each value named before use: g++ 12 mishandles temporaries around co_await.
        Outcome outcome;
        // Just FileDownloadException becomes an outcome; another exception leaves through waitFor
        // and is not mistaken for a download error.
        try {
            FileDownload::Request request{std::move(u), std::move(name), QStringLiteral("选择下载位置")};
            QCoro::Task<std::optional<QString>> pending = FileDownload::downloadUrlToFile(std::move(request), *d);
            outcome.path = co_await std::move(pending);
        } catch (const FileDownloadException &error) {
            outcome.error = error.message();
        }
        co_return outcome;
    }(url, fileName, &dialog);
    return QCoro::waitFor(std::move(task));
}

// The "<missing>" text keeps a file that cannot be opened apart from an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TstFileDownload : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QTemporaryDir m_dir;

    QString url(const char *path) const { return m_platform.baseUrl().toString() + QLatin1String(path); }

private slots:
    // Runs once, before the first init(). The server has to be started before its base address is
    // handed on as the API host.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    void init()
    {
        // The reset comes before the login below, which it would otherwise remove. Downloads thus
        // run with a live session, and a test can show that its token is not sent along.
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        // With no signing hosts, addresses are fetched as given; the signing test sets its own
        // list.
        OssUrlSigning::setHosts({});
        FileDownload::setStallLimit({});
        // Comes last, so that the log holds the requests of the coming test alone.
        m_platform.clearRequests();
    }

    void fileExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension"); // empty: any file type
        QTest::newRow("pdf") << "年报.pdf" << "pdf";
        QTest::newRow("last dot counts") << "a.tar.gz" << "gz";
        QTest::newRow("no dot") << "README" << "";
        // A leading dot marks a hidden file and starts no extension.
        QTest::newRow("only dot first") << ".profile" << "";
        QTest::newRow("ends with a dot") << "report." << "";
    }

    void fileExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        // An absent extension is folded into an empty string to fit the table.
        QCOMPARE(FileDownload::fileExtension(name).value_or(QString()), extension);
    }

    // `clean`: a title made a name (separators become "_"); `offered`: a name
    // from the server or an address, cut to its last path component first.
    void cleanFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QString>("offered");
        QTest::newRow("separator") << "a/b.html" << "a_b.html" << "b.html";
        QTest::newRow("only a separator") << "/" << "_" << "_";
        // For the clean form the separators turn into "_", giving ".._.._etc_passwd", and then the
        // leading dots are stripped. The offered form keeps the last component.
        QTest::newRow("traversal") << "../../etc/passwd" << "_.._etc_passwd" << "passwd";
        QTest::newRow("traversal into a folder") << "../../季报/Q3.pdf" << "_.._季报_Q3.pdf" << "Q3.pdf";
        QTest::newRow("backslashes") << "..\\..\\季报\\Q3.pdf" << "_.._季报_Q3.pdf" << "Q3.pdf";
        QTest::newRow("mixed separators") << "a\\b/c.pdf" << "a_b_c.pdf" << "c.pdf";
        // The empty component after the final separator is skipped, so the offered name is the
        // folder's.
        QTest::newRow("trailing separator") << "年度/季报/" << "年度_季报_" << "季报";
        // The offered form is "..", which loses its dots and becomes "_" because a name must not
        // be empty.
        QTest::newRow("dots after the cut") << "季报/.." << "季报_" << "_";
        QTest::newRow("whole name dot") << "." << "_" << "_";
        QTest::newRow("whole name dot dot") << ".." << "_" << "_";
        // Characters that Windows forbids are replaced one by one: "*?" gives two underscores.
        QTest::newRow("windows reserved") << "季报:Q1*?.docx" << "季报_Q1__.docx" << "季报_Q1__.docx";
        // Control characters are removed, in contrast to separators, which are replaced.
        QTest::newRow("line feed") << QString("a\nb.pdf") << "ab.pdf" << "ab.pdf";
        QTest::newRow("right-to-left override") << QString::fromUtf8("\u202Efdp.exe") << "fdp.exe" << "fdp.exe";
        QTest::newRow("bidi marks and isolates")
            << QString::fromUtf8("\u2066a\u2069\u200Eb\u200F\u202Ac\u202C.pdf") << "abc.pdf" << "abc.pdf";
        QTest::newRow("line separator") << QString::fromUtf8("a\u2028b.pdf") << "ab.pdf" << "ab.pdf";
        // Invisible characters have to go before the dots are stripped; in the other order ".."
        // would be left over.
        QTest::newRow("controls around dots") << QString::fromUtf8("\u202E..\u202E") << "_" << "_";
        QTest::newRow("only controls") << QString::fromUtf8("\u202E\r\n") << "_" << "_";
        QTest::newRow("dots and spaces at the ends") << " ..报告.pdf. " << "报告.pdf" << "报告.pdf";
        QTest::newRow("empty") << "" << "_" << "_";
        // Read by code point: format characters outside the BMP go too.
        QTest::newRow("tag characters") << QString::fromUtf8("x\U000E0001\U000E0041.pdf") << "x.pdf" << "x.pdf";
        QTest::newRow("musical format character")
            << QString::fromUtf8("\U0001D173report\U0001D17A.pdf") << "report.pdf" << "report.pdf";
        // The hangul fillers count as letters in Unicode and U+FE0F as a mark, so a check for
        // format characters alone would miss them.
        QTest::newRow("fillers inside") << QString::fromUtf8("a\u3164b\uFFA0c\uFE0F.pdf") << "abc.pdf" << "abc.pdf";
        QTest::newRow("only a hangul filler") << QString::fromUtf8("\u3164") << "_" << "_";
        // Blank braille is a symbol in Unicode, not a space, so ordinary trimming would leave a
        // name that looks empty.
        QTest::newRow("only blank braille") << QString::fromUtf8("\u2800\u2800") << "_" << "_";
        QTest::newRow("blank braille around a name") << QString::fromUtf8("\u2800a.pdf\u2800") << "a.pdf" << "a.pdf";
        // Guards against removing too much: letters and emoji beyond the BMP stay.
        QTest::newRow("astral letters kept") << QString::fromUtf8("\U00020BB7\U0001F600.txt")
                                             << QString::fromUtf8("\U00020BB7\U0001F600.txt")
                                             << QString::fromUtf8("\U00020BB7\U0001F600.txt");
        // Device names, whatever the case and extension; names that only start like one stay.
        QTest::newRow("device") << "CON" << "_" << "_";
        // The reserved base is replaced and the extension kept, so the file type survives.
        QTest::newRow("device with extension") << "NUL.txt" << "_.txt" << "_.txt";
        QTest::newRow("device in lower case, two extensions") << "com1.tar.gz" << "_.tar.gz" << "_.tar.gz";
        QTest::newRow("device with a space before the dot") << "lpt9 .log" << "_.log" << "_.log";
        QTest::newRow("device with superscript digit") << QString::fromUtf8("COM\u00B9.txt") << "_.txt" << "_.txt";
        // Cleaned as a whole, the name starts with "a_" and is no device. Cut to its last
        // component it is "aux.pdf", so the device check has to follow the cut.
        QTest::newRow("device in a folder") << "a/aux.pdf" << "a_aux.pdf" << "_.pdf";
        // The zero-width spaces would hide the device name if they were removed after the check.
        QTest::newRow("device after invisible characters") << QString::fromUtf8("\u200BCON\u200B") << "_" << "_";
        QTest::newRow("starts like a device") << "CONsole.txt" << "CONsole.txt" << "CONsole.txt";
        QTest::newRow("COM10 is a name") << "COM10" << "COM10" << "COM10";
        // Over 255 UTF-8 bytes: cut between characters, the extension kept.
        const QString ji(QChar(0x5B63));
        // Each character takes 3 bytes: 86 of them and ".pdf" make 262. With 83 the name has 249 +
        // 4 = 253 bytes, while 84 would give 256.
        QTest::newRow("86 CJK characters") << ji.repeated(86) + ".pdf" << ji.repeated(83) + ".pdf"
                                           << ji.repeated(83) + ".pdf";
        // Exactly at the limit: 85 * 3 = 255 bytes, so nothing is cut.
        QTest::newRow("85 CJK characters fit") << ji.repeated(85) << ji.repeated(85) << ji.repeated(85);
        const QString smile = QString::fromUtf8("\U0001F600");
        // At 4 bytes each, 62 characters and ".txt" make 252 bytes and 63 would make 256. The
        // unused 3 bytes must not be filled with part of a character.
        QTest::newRow("astral characters not split") << smile.repeated(64) + ".txt" << smile.repeated(62) + ".txt"
                                                     << smile.repeated(62) + ".txt";
        // The letter takes 1 byte and its combining accent 2. After 83 pairs and ".pdf" there are
        // 253 bytes, so a bare "e" would still fit, but it would be parted from its accent.
        const QString accented = QString::fromUtf8("e\u0301");
        QTest::newRow("a letter keeps its mark") << accented.repeated(85) + ".pdf" << accented.repeated(83) + ".pdf"
                                                 << accented.repeated(83) + ".pdf";
        QTest::newRow("no extension") << QString(300, 'a') << QString(255, 'a') << QString(255, 'a');
        // The extension alone exceeds the limit, so the name is cut as plain text: 2 + 253 = 255
        // bytes.
        QTest::newRow("an extension too long to keep") << "a." + QString(300, 'b') << "a." + QString(253, 'b')
                                                       << "a." + QString(253, 'b');
        // The extension leaves 251 bytes for the stem, which are the 250 letters and a space. The
        // space is then stripped, so trimming has to happen again after the cut.
        QTest::newRow("cut before dots and spaces")
            << QString(250, 'a') + " . " + QString(10, 'b') + ".pdf" << QString(250, 'a') + ".pdf"
            << QString(250, 'a') + ".pdf";
    }

    void cleanFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QFETCH(QString, offered);
        QCOMPARE(FileDownload::cleanFileName(name), clean);
        // The same input goes through both functions, since they differ in whether the folder part
        // is kept or dropped.
        QCOMPARE(FileDownload::baseFileName(name), offered);
    }

    // Names the server suggested in earlier findings: the offered name shows
    // nothing invisible and names no device.
    void findingsNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("offered");
        const QHash<QString, QString> expected{
            {QStringLiteral("name-format-tag-U+E0001.name"), QStringLiteral("x.pdf")},
            {QStringLiteral("name-format-musical-U+1D173.name"), QStringLiteral("report.pdf")},
            {QStringLiteral("name-invisible-hangul-filler.name"), QStringLiteral("_")},
            {QStringLiteral("name-windows-device.name"), QStringLiteral("_")},
        };
        // The directory comes from the environment. If it is unset or wrong, no files are found
        // and the size comparison below fails, instead of the test passing without rows.
        const QDir findings(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/findings"));
        const QStringList files = findings.entryList({QStringLiteral("name-*.name")}, QDir::Files, QDir::Name);
        // Ties the files to the table: a fixture added or removed without its expected name shows
        // up here. The lookup below would give an empty string for an unknown file.
        QCOMPARE(files.size(), expected.size());
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << findings.filePath(file) << expected.value(file);
    }

    void findingsNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, offered);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(FileDownload::baseFileName(QString::fromUtf8(file.readAll())), offered);
    }

    // A name the server made too long for the file system is offered cut,
    // and the download lands under it.
    void longNameIsSavedUnderItsShortenedForm()
    {
        // The json() reply serves here as a plain way to send fixed bytes; the body need not be
        // JSON.
        m_platform.setReply("GET", "/files/long.pdf", fake::Reply::json("%PDF-1.4 long"));
        test::AnsweringSaveDialog dialog;
        const QString ji(QChar(0x5B63));
        // The dialog has no answer yet and so counts as cancelled, but it still records the name
        // offered to it.
        const Outcome asked = download(url("/files/long.pdf"), ji.repeated(86) + QStringLiteral(".pdf"), dialog);
        QVERIFY(!asked.path);
        QCOMPARE(dialog.suggestedName, ji.repeated(83) + QStringLiteral(".pdf"));
        // The user keeps the offered name.
        dialog.answer = m_dir.filePath(dialog.suggestedName);
        const Outcome outcome = download(url("/files/long.pdf"), ji.repeated(86) + QStringLiteral(".pdf"), dialog);
        QCOMPARE(outcome.error, QString());
        // The returned path is the user's choice, not one built again from the requested name.
        QCOMPARE(outcome.path, dialog.answer);
        QCOMPARE(contentOf(*dialog.answer), QByteArray("%PDF-1.4 long"));
    }

    // The name the save dialog offers is the server's base name, cleaned.
    void offeredNameIsTheBaseName()
    {
        m_platform.setReply("GET", "/files/q3.pdf", fake::Reply::json("%PDF-1.4"));
        test::AnsweringSaveDialog dialog;
        // The folder part and the direction override both have to be gone before the user sees the
        // name.
        const Outcome outcome = download(url("/files/q3.pdf"), QString::fromUtf8("../../季报/\u202EQ3.pdf"), dialog);
        QVERIFY(!outcome.path);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(dialog.suggestedName, QStringLiteral("Q3.pdf"));
        // The dialog gets the extension without its dot.
        QCOMPARE(dialog.extension, QStringLiteral("pdf"));
    }

    // The place is chosen first, then the body is written there whole.
    void downloadsToTheChosenPlace()
    {
        const QByteArray body(300'000, 'x');
        m_platform.setReply("GET", "/files/report.pdf", fake::Reply::json(body));
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("saved.pdf"));
        const Outcome outcome = download(url("/files/report.pdf"), QStringLiteral("年度/报告.pdf"), dialog);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.path, dialog.answer);
        QCOMPARE(contentOf(*dialog.answer), body);
        QCOMPARE(dialog.suggestedName, QStringLiteral("报告.pdf"));
        QCOMPARE(dialog.extension, QStringLiteral("pdf"));
        QCOMPARE(dialog.title, QStringLiteral("选择下载位置"));
        // No session parameters go with a file fetch.
        const auto sent = m_platform.requestsTo("/files/report.pdf");
        // A single request also shows that the address is not probed or fetched twice.
        QCOMPARE(sent.size(), 1);
        // init() has set a session, so there is a token that could have been sent.
        QVERIFY(!sent.first().query.contains(QStringLiteral("oauth_token")));
    }

    // Large bodies stream to disk, announced or chunked; one cut short fails.
    void generatedBodies_data()
    {
        QTest::addColumn<bool>("announceLength");
        // -1 means that the body is sent in full.
        QTest::addColumn<qint64>("cutAfter");
        QTest::newRow("3 MB announced") << true << qint64(-1);
        QTest::newRow("3 MB chunked") << false << qint64(-1);
        QTest::newRow("announced, cut after 1 MB") << true << qint64(1'000'000);
    }

    void generatedBodies()
    {
        QFETCH(bool, announceLength);
        QFETCH(qint64, cutAfter);
        // The 7 extra bytes leave an incomplete last block, since 3 MB alone is an exact multiple
        // of 65536.
        const qint64 size = 3 * 1024 * 1024 + 7;
        m_platform.setReply("GET", "/files/big.bin", fake::Reply::generated(size, announceLength, 0, cutAfter));
        test::AnsweringSaveDialog dialog;
        // Named after the row, so a file saved by an earlier row cannot upset the check that a cut
        // download leaves none.
        dialog.answer = m_dir.filePath(QStringLiteral("big-%1.bin").arg(QTest::currentDataTag()));
        const Outcome outcome = download(url("/files/big.bin"), QStringLiteral("big.bin"), dialog);
        if (cutAfter >= 0) {
            QVERIFY2(outcome.error.startsWith(QStringLiteral("文件下载失败：")), qPrintable(outcome.error));
            // The body broke off after some data had arrived, and that partial data must not
            // remain under the chosen name.
            QVERIFY(!QFile::exists(*dialog.answer));
            return;
        }
        QCOMPARE(outcome.error, QString());
        const QByteArray saved = contentOf(*dialog.answer);
        QCOMPARE(saved.size(), size);
        // Samples the start, both sides of the 65536 boundary, the middle and the last byte, and
        // compares them with what the server generates for that offset. A length check alone would
        // miss blocks that are swapped or repeated.
        for (qint64 offset : {qint64(0), qint64(65535), qint64(65536), size / 2, size - 1})
            QCOMPARE(saved.at(offset), fake::Reply::generatedByteAt(offset));
    }

    // A failure leaves nothing new and an earlier file as it was.
    void failuresKeepTheEarlierFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 0 << "文件下载失败：404";
        QTest::newRow("cut body") << 1 << "文件下载失败：网络连接异常，请稍后重试";
        QTest::newRow("stall") << 2 << "文件下载失败：下载超时";
    }

    void failuresKeepTheEarlierFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        const fake::Reply reply = kind == 0 ? fake::Reply::httpStatus(404, "missing")
                                  : kind == 1 ? fake::Reply::cutMidBody("%PDF-1.7 partial")
                                              : fake::Reply::hang();
        m_platform.setReply("GET", "/files/broken.pdf", reply);
        // Short enough that the hanging reply ends the test soon with the timeout error.
        FileDownload::setStallLimit(std::chrono::milliseconds(150));
        const QString target = m_dir.filePath(QStringLiteral("kept-%1.pdf").arg(kind));
        {
            // The inner scope closes the file, so its content is on disk before the download
            // touches the same path.
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        test::AnsweringSaveDialog dialog;
        dialog.answer = target;
        const Outcome outcome = download(url("/files/broken.pdf"), QStringLiteral("broken.pdf"), dialog);
        QCOMPARE(outcome.error, error);
        QVERIFY(!outcome.path);
        QCOMPARE(contentOf(target), QByteArray("earlier"));
        // The filter matches part of a name, so a temporary file left beside the target with a
        // name built on it would raise the count above 1.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("kept-%1").arg(kind)).size(), 1);
    }

    // Refused addresses and a cancelled dialog send nothing.
    void nothingSent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        // How often the dialog was shown: a refused address is rejected before the user is asked,
        // so the count is 0.
        QTest::addColumn<int>("asked");
        QTest::newRow("file scheme") << "file:///etc/passwd" << false << "文件下载地址无效" << 0;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "文件下载地址无效" << 0;
        // The empty address is replaced below by a valid one on the server, so that the
        // cancellation is what stops the download.
        QTest::newRow("cancelled dialog") << "" << true << "" << 1;
    }

    void nothingSent()
    {
        QFETCH(QString, address);
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        QFETCH(int, asked);
        test::AnsweringSaveDialog dialog;
        if (!cancel)
            dialog.answer = m_dir.filePath(QStringLiteral("never.pdf"));
        const QString target = address.isEmpty() ? url("/files/report.pdf") : address;
        const Outcome outcome = download(target, QStringLiteral("a.pdf"), dialog);
        QCOMPARE(outcome.error, error);
        QVERIFY(!outcome.path);
        QCOMPARE(dialog.asked, asked);
        // Covers requests to every path, so a signing request would be noticed as well.
        QVERIFY(m_platform.requests().isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.pdf"))));
    }

    // An address on the bucket is signed first; the signed address is fetched.
    void bucketAddressesAreSignedFirst()
    {
        // Makes the fake server's own host count as the bucket, so its addresses go through
        // signing.
        OssUrlSigning::setHosts({QStringLiteral("127.0.0.1")});
        // The signed address has another path than the bucket address, which lets the request log
        // show which of the two was fetched.
        const QByteArray signedUrl = (url("/signed/a.md") + QStringLiteral("?Signature=s")).toUtf8();
        m_platform.setReply("POST", OssUrlSigning::kSignPath,
                            fake::Reply::json("{\"state\":1,\"data\":{\"url\":\"" + signedUrl + "\"}}"));
        m_platform.setReply("GET", "/signed/a.md", fake::Reply::json("# 标题"));
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("a.md"));
        const Outcome outcome = download(url("/bucket/a.md"), QStringLiteral("a.md"), dialog);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(contentOf(*dialog.answer), QByteArray("# 标题"));
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 1);
        // The unsigned address must not be tried, not even before the signed one.
        QVERIFY(m_platform.requestsTo("/bucket/a.md").isEmpty());
        QCOMPARE(m_platform.requestsTo("/signed/a.md").size(), 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstFileDownload)
#include "tst_file_download.moc"
