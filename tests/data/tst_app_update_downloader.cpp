/*
 * Drives an installer download against a local fake server, from the address check through the
 * save dialog and the transfer to the file on disk and its reveal. runDownload turns each run into
 * an error text and a list of progress values, so a test can wait on it and compare. The server
 * starts once and only its replies are cleared, while init() gives each test a new folder, dialog,
 * reveal and downloader. Tests that interrupt or fail a transfer then look at the folder to see
 * what was left behind.
 */
#include "common/app_user_agent.h"
#include "common/system_actions.h"
#include "data/services/app_update_execution_exception.h"
#include "data/services/app_update_executor.h"
#include "data/services/android_app_update_installer_io.h"
#include "data/services/windows_app_update_downloader_io.h"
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

// Keeps the paths it is asked to reveal instead of showing them, so a test can check that a
// finished download reveals its file once and a failed one reveals nothing.
class RecordingReveal final : public FileReveal
{
public:
    QStringList revealed;
    void reveal(const QString &path) override { revealed.append(path); }
};

struct DownloadOutcome
{
    QString error; // empty: saved
    // In the order reported; an entry without a value means that the total length was not known at
    // that moment.
    QList<std::optional<double>> progress;
};

// The spy runs inside the progress callback, after the value is recorded, so a test can cancel or
// quit in the middle of a transfer. The downloader is held by plain pointer and must outlive the
// task.
QCoro::Task<DownloadOutcome> runDownload(WindowsAppUpdateDownloader *downloader, QUrl url, std::function<void(std::optional<double>)> spy = {})
{
    DownloadOutcome outcome;
    // Capturing the outcome by reference works because it lives in this coroutine's frame, which
    // stays in place while the download is awaited.
    auto progress = [&outcome, spy](std::optional<double> value) {
        outcome.progress.append(value);
        if (spy)
            spy(value);
    };
    try {
        QCoro::Task<void> pending = downloader->download(url, progress, QStringLiteral("1.4.2 beta"), 37);
        co_await std::move(pending);
    } catch (const AppUpdateExecutionException &error) {
        outcome.error = error.message();
    }
    co_return outcome;
}

// A file that cannot be opened gives a marker instead of an empty array, so a missing file never
// compares equal to an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opens with MZ, the signature of a Windows executable, and is 4002 bytes long. The same body is
// refused when it is served as an .msi.
QByteArray exeBody()
{
    return QByteArray("MZ") + QByteArray(4000, 'x');
}

} // namespace

class TestAppUpdateDownloader : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The downloader gets the address of this dialog, so the dialog is declared before it and is
    // destroyed after it.
    test::AnsweringSaveDialog m_dialog;
    std::shared_ptr<RecordingReveal> m_reveal;
    std::unique_ptr<WindowsAppUpdateDownloaderIo> m_downloader;

    QUrl url(const QString &path) const { return QUrl(m_platform.baseUrl().toString() + path); }
    QString saved(const QString &name) const { return m_dir->filePath(name); }
    // Sorted by name, so a partial file beside its target compares in a fixed order: "setup.exe",
    // then "setup.exe.download".
    QStringList filesInDir() const { return QDir(m_dir->path()).entryList(QDir::Files, QDir::Name); }

    // A slow installer at "/dl/<name>", to be saved over an earlier file of that name.
    bool serveSlowlyOverAnEarlierFile(const QString &name)
    {
        m_platform.setReply("GET", QStringLiteral("/dl/") + name, fake::Reply::generated(2'000'000, true, 20));
        QFile earlier(saved(name));
        // QVERIFY returns only from the function it stands in, so this helper hands back a bool
        // and the calling test verifies it.
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write("earlier installer") < 0)
            return false;
        m_dialog.answer = saved(name);
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_platform.start()); }

    void init()
    {
        m_sandbox.reset();
        m_platform.clearReplies();
        // Replacing the pointer deletes the previous test's folder with whatever was saved there.
        m_dir = std::make_unique<QTemporaryDir>();
        // Assigned in place, so the address held by the old downloader stays valid until that
        // downloader is replaced below.
        m_dialog = test::AnsweringSaveDialog();
        m_reveal = std::make_shared<RecordingReveal>();
        // The last value is how long a silent transfer may last before it fails. Five seconds
        // leaves room for the slow replies; stallFails() builds its own downloader with 150 ms.
        m_downloader = std::make_unique<WindowsAppUpdateDownloaderIo>(
            WindowsAppUpdateDownloaderIo::Dependencies{&m_dialog, m_reveal, std::chrono::milliseconds(5'000)});
    }

    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("http off loopback") << "http://updates.example.com/setup.exe";
        QTest::newRow("ftp") << "ftp://127.0.0.1/setup.exe";
        QTest::newRow("file") << "file:///tmp/setup.exe";
    }
    void refusedAddresses()
    {
        QFETCH(QString, address);
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), QUrl(address)));
        QCOMPARE(outcome.error, QStringLiteral("更新包下载地址必须使用 HTTPS"));
        // The address is refused before the user is asked where to save.
        QCOMPARE(m_dialog.asked, 0);
    }

    void cancelledSaveDialog_data()
    {
        QTest::addColumn<bool>("dismissed");
        // The first row leaves the dialog's answer as init() set it, the second answers with three
        // spaces; both count as cancelled.
        QTest::newRow("dismissed") << true;
        QTest::newRow("blank") << false;
    }
    void cancelledSaveDialog()
    {
        QFETCH(bool, dismissed);
        if (!dismissed)
            m_dialog.answer = QStringLiteral("   ");
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(QStringLiteral("/dl/setup.exe"))));
        QCOMPARE(outcome.error, QStringLiteral("已取消保存更新包"));
        // The dialog comes before the transfer, so a cancelled save never reaches the server.
        QVERIFY(m_platform.requestsTo(QStringLiteral("/dl/setup.exe")).isEmpty());
    }

    void savesUnderChosenName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("extension");
        // The extension comes from the address and is added only when the chosen name lacks it,
        // ignoring case: "setup" becomes "setup.exe", but "Setup.EXE" stays. "/dl/latest" has no
        // extension, so "mine" is kept as typed.
        QTest::newRow("appended") << "/dl/setup.exe" << "setup" << "setup.exe" << "exe";
        QTest::newRow("upper case kept") << "/dl/setup.exe" << "Setup.EXE" << "Setup.EXE" << "exe";
        QTest::newRow("other type from the address") << "/dl/tvr.deb" << "pkg" << "pkg.deb" << "deb";
        QTest::newRow("no extension in the address") << "/dl/latest" << "mine" << "mine" << "";
    }
    void savesUnderChosenName()
    {
        QFETCH(QString, path);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QFETCH(QString, extension);
        // Each body opens with the signature of a real package, since content that does not match
        // its type can be refused, as the .exe and .msi rows of failuresKeepEarlierFile() show.
        const QByteArray body = extension == QLatin1String("deb") ? QByteArray("!<arch>\ndebian-binary") : exeBody();
        m_platform.setReply("GET", path, fake::Reply::json(body));
        m_dialog.answer = saved(chosen);

        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(path)));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(m_dialog.title, QStringLiteral("保存塔维琳更新包"));
        QCOMPARE(m_dialog.extension, extension);
        // The space in the version "1.4.2 beta" becomes an underscore, and the build number 37
        // follows it.
        QCOMPARE(m_dialog.suggestedName,
                 extension.isEmpty() ? QStringLiteral("talverine_1.4.2_beta_37")
                                     : QStringLiteral("talverine_1.4.2_beta_37.") + extension);
        QCOMPARE(contentOf(saved(expected)), body);
        // The finished file stands alone, so no partial file was left beside it.
        QCOMPARE(filesInDir(), QStringList{expected});
        // Revealed, never made executable.
        QCOMPARE(m_reveal->revealed, QStringList{saved(expected)});
        const QFileDevice::Permissions permissions = QFile::permissions(saved(expected));
        QVERIFY(!(permissions & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
        QCOMPARE(outcome.progress.last(), std::optional<double>(1.0));
    }

    // The installer comes by a plain GET: no app token, session or parameters
    // go to the download host.
    void installerRequestIsAPlainGet()
    {
        // Gives the app's own user agent a version, so the check below runs with that agent set
        // up.
        AppUserAgent::setVersion(QStringLiteral("1.4.2"));
        m_platform.setReply("GET", QStringLiteral("/dl/plain.exe"), fake::Reply::json(exeBody()));
        m_dialog.answer = saved(QStringLiteral("plain.exe"));
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(QStringLiteral("/dl/plain.exe"))));
        // Reset before the first comparison: a failing QCOMPARE returns at once and would leave
        // the version set for the tests that follow.
        AppUserAgent::setVersion(QString());
        QCOMPARE(outcome.error, QString());
        const auto requests = m_platform.requestsTo(QStringLiteral("/dl/plain.exe"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        QVERIFY(requests.first().query.isEmpty());
        QVERIFY(requests.first().body.isEmpty());
        QVERIFY2(!requests.first().headers.value("user-agent").contains(AppUserAgent::kProduct.toUtf8()),
                 requests.first().headers.value("user-agent").constData());
    }

    void unknownLengthReportsNoFraction()
    {
        m_platform.setReply("GET", QStringLiteral("/dl/tool.bin"), fake::Reply::generated(300'000, false));
        m_dialog.answer = saved(QStringLiteral("tool.bin"));
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(QStringLiteral("/dl/tool.bin"))));
        QCOMPARE(outcome.error, QString());
        // At least one report must come before the final one, or the loop below would have nothing
        // to check.
        QVERIFY(outcome.progress.size() >= 2);
        for (qsizetype i = 0; i + 1 < outcome.progress.size(); ++i)
            QVERIFY2(!outcome.progress.at(i).has_value(), "a fraction without a known length");
        // Once the transfer is complete the fraction is known even without an announced length,
        // which is why the loop stops one entry short.
        QCOMPARE(outcome.progress.last(), std::optional<double>(1.0));
        QCOMPARE(QFileInfo(saved(QStringLiteral("tool.bin"))).size(), 300'000);
    }

    void knownLengthReportsRisingFractions()
    {
        m_platform.setReply("GET", QStringLiteral("/dl/tool.bin"), fake::Reply::generated(400'000, true));
        m_dialog.answer = saved(QStringLiteral("tool.bin"));
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(QStringLiteral("/dl/tool.bin"))));
        QCOMPARE(outcome.error, QString());
        // Progress starts with an explicit zero, before any share of the body is counted.
        QCOMPARE(outcome.progress.first(), std::optional<double>(0.0));
        double last = 0;
        for (const std::optional<double> &value : outcome.progress) {
            QVERIFY(value.has_value());
            // Equal neighbours are allowed; a fraction that falls or passes 1.0 is not.
            QVERIFY(*value >= last && *value <= 1.0);
            last = *value;
        }
    }

    // Every failure leaves no partial file and an earlier file as it was.
    void failuresKeepEarlierFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("error");
        QTest::newRow("HTTP 500") << "/dl/fail.exe" << "old.exe" << "更新包下载失败（HTTP 500）";
        // An empty error means that only the fixed beginning of the message is compared, as the
        // rest depends on how the broken connection is reported.
        QTest::newRow("cut body") << "/dl/cut.bin" << "old.bin" << "";
        QTest::newRow("HTML named exe") << "/dl/page.exe" << "old.exe" << "下载更新包失败：安装包格式不正确";
        QTest::newRow("wrong signature") << "/dl/fake.msi" << "old.msi" << "下载更新包失败：安装包格式不正确";
    }
    void failuresKeepEarlierFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, chosen);
        QFETCH(QString, error);
        // The error body also begins with MZ, so it is the status that has to stop this download,
        // not the content.
        m_platform.setReply("GET", QStringLiteral("/dl/fail.exe"), fake::Reply::httpStatus(500, "MZ broken"));
        // Announces 500,000 bytes but ends after 100,000, so the transfer breaks off with part of
        // the file received.
        m_platform.setReply("GET", QStringLiteral("/dl/cut.bin"), fake::Reply::generated(500'000, true, 0, 100'000));
        // MZ does occur in this page, but behind a byte order mark, blanks and markup. A signature
        // counts only at the very start of the file.
        m_platform.setReply("GET", QStringLiteral("/dl/page.exe"),
                            fake::Reply::malformed("\xEF\xBB\xBF  <!DOCTYPE html><html><body>MZ</body></html>"));
        m_platform.setReply("GET", QStringLiteral("/dl/fake.msi"), fake::Reply::json(exeBody()));
        {
            // The enclosing block closes this file, so its text is on disk before the download
            // begins.
            QFile earlier(saved(chosen));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier installer");
        }
        m_dialog.answer = saved(chosen);
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(path)));
        if (error.isEmpty())
            QVERIFY2(outcome.error.startsWith(QStringLiteral("下载更新包失败：")), qPrintable(outcome.error));
        else
            QCOMPARE(outcome.error, error);
        // Only the earlier file is listed, so the partial one is gone; its content is compared
        // next.
        QCOMPARE(filesInDir(), QStringList{chosen});
        QCOMPARE(contentOf(saved(chosen)), QByteArray("earlier installer"));
        QVERIFY(m_reveal->revealed.isEmpty());
    }

    void cancelMidTransfer()
    {
        QVERIFY(serveSlowlyOverAnEarlierFile(QStringLiteral("slow.bin")));
        WindowsAppUpdateDownloaderIo *downloader = m_downloader.get();
        bool cancelRequested = false;
        QString secondError;
        // Cancels when the first bytes are in; a second download meanwhile is refused.
        auto onProgress = [&](std::optional<double> value) {
            // A fraction above zero means that bytes have arrived. Later reports are ignored, so
            // the cancel is sent only once.
            if (cancelRequested || !value || *value <= 0)
                return;
            // Set before the waits below: they run the event loop, which can deliver more progress
            // and enter this callback again.
            cancelRequested = true;
            // This wait is nested in the first download's progress callback, so the second attempt
            // meets a transfer that is still running.
            secondError = QCoro::waitFor(runDownload(downloader, url(QStringLiteral("/dl/slow.bin")))).error;
            QCoro::waitFor(downloader->cancel());
        };
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(downloader, url(QStringLiteral("/dl/slow.bin")), onProgress));
        QVERIFY(cancelRequested);
        QCOMPARE(secondError, QStringLiteral("更新包正在下载，请勿重复操作"));
        QCOMPARE(outcome.error, QStringLiteral("下载已取消"));
        QCOMPARE(filesInDir(), QStringList{QStringLiteral("slow.bin")});
        QCOMPARE(contentOf(saved(QStringLiteral("slow.bin"))), QByteArray("earlier installer"));

        // The downloader is free again afterwards.
        m_platform.setReply("GET", QStringLiteral("/dl/slow.bin"), fake::Reply::generated(1000, true));
        // The same downloader object is used again, and this time the 1000 new bytes do replace
        // the earlier installer.
        QCOMPARE(QCoro::waitFor(runDownload(downloader, url(QStringLiteral("/dl/slow.bin")))).error, QString());
        QCOMPARE(QFileInfo(saved(QStringLiteral("slow.bin"))).size(), 1000);
    }

    // Quitting mid-transfer, through the application's own quit: the event
    // loop that would end the transfer is gone, so the partial file goes at
    // once, and an earlier file stays as it was.
    void quitMidTransferRemovesThePartialFile()
    {
        QVERIFY(serveSlowlyOverAnEarlierFile(QStringLiteral("setup.exe")));
        QStringList filesWhenQuitting;
        auto onProgress = [&](std::optional<double> value) {
            // The list doubles as a run-once flag: it is filled on the first report with bytes and
            // never empty afterwards.
            if (!filesWhenQuitting.isEmpty() || !value || *value <= 0)
                return;
            // Taken before quitting, to prove that the partial file existed. Without it, a clean
            // folder later could just mean that nothing had been written yet.
            filesWhenQuitting = filesInDir();
            exitApplication();
        };
        // The task is kept and not waited on here, because the transfer must run in the
        // application's own loop for the quit to end that loop.
        QCoro::Task<DownloadOutcome> running =
            runDownload(m_downloader.get(), url(QStringLiteral("/dl/setup.exe")), onProgress);
        // The application's loop, which the quit ends (with aboutToQuit).
        QCoreApplication::exec();
        QCOMPARE(filesWhenQuitting, (QStringList{QStringLiteral("setup.exe"), QStringLiteral("setup.exe.download")}));
        // Looked at before any event loop runs again, so the removal cannot have been left to a
        // later event.
        QCOMPARE(filesInDir(), QStringList{QStringLiteral("setup.exe")});
        QCOMPARE(contentOf(saved(QStringLiteral("setup.exe"))), QByteArray("earlier installer"));

        // Should the loop run again, the transfer ends as cancelled.
        QCOMPARE(QCoro::waitFor(std::move(running)).error, QStringLiteral("下载已取消"));
        // The late end of the transfer must neither bring the partial file back nor touch the
        // earlier one.
        QCOMPARE(filesInDir(), QStringList{QStringLiteral("setup.exe")});
    }

    void stallFails()
    {
        // Replaces the downloader from init(), so the test waits 150 ms for the silent server and
        // not five seconds.
        m_downloader = std::make_unique<WindowsAppUpdateDownloaderIo>(
            WindowsAppUpdateDownloaderIo::Dependencies{&m_dialog, m_reveal, std::chrono::milliseconds(150)});
        m_platform.setReply("GET", QStringLiteral("/dl/hang.bin"), fake::Reply::hang());
        m_dialog.answer = saved(QStringLiteral("hang.bin"));
        const DownloadOutcome outcome = QCoro::waitFor(runDownload(m_downloader.get(), url(QStringLiteral("/dl/hang.bin"))));
        QCOMPARE(outcome.error, QStringLiteral("下载更新包失败：下载超时"));
        // No earlier file was placed here, so an empty folder means that neither the target nor a
        // partial file remains.
        QVERIFY(filesInDir().isEmpty());
    }

    void executorNeedsAnAddress()
    {
        // The executor takes ownership, which leaves m_downloader null until init() builds the
        // next one.
        AppUpdateExecutor executor(nullptr, createAndroidAppUpdateInstaller(), std::move(m_downloader));
        AppUpdateInfo info;
        QVERIFY(!executor.canExecute(info));
        // The arguments are passed in and not captured: a coroutine copies its parameters into its
        // frame, while captures stay in the lambda object.
        auto attempt = [](AppUpdateExecutor *e, AppUpdateInfo i) -> QCoro::Task<QString> {
            try {
                QCoro::Task<void> pending = e->execute(i, {});
                co_await std::move(pending);
            } catch (const AppUpdateExecutionException &error) {
                co_return error.message();
            }
            co_return QString();
        };
        // execute() refuses an update without an address on its own, so a caller that skips
        // canExecute() still gets a message.
        QCOMPARE(QCoro::waitFor(attempt(&executor, info)), QStringLiteral("服务端未提供更新地址"));
    }
};

TVR_TEST_GUILESS_MAIN(TestAppUpdateDownloader)
#include "tst_app_update_downloader.moc"
