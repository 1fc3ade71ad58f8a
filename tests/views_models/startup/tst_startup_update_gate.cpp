/*
 * Tests the startup gate, which checks for an update and then lets the user in or shows the update
 * dialog, and also the dialog on its own. Scheduled work runs only in m_frames.next(), the update
 * reply is ready at once, a download ends when the test calls finish(), and leaving the
 * application only raises a counter. gateOver() builds a gate with everything below it from one
 * reply, while dialogFor() starts from a finished update info. Both get their executor from
 * makeExecutor(), which leaves the fake downloader in m_downloader so that the test can steer it.
 */
#include "data/services/android_app_update_installer_io.h"
#include "data/services/app_update_execution_exception.h"
#include "support/test_main.h"
#include "views_models/startup/startup_update_gate_controller.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// Frames advance only when the test says so.
struct ManualGateFrames
{
    // The callbacks due in the next frame; some tests check its size to see that work is neither
    // lost nor scheduled twice.
    QList<std::function<void()>> pending;

    FrameScheduler scheduler()
    {
        // Refers to this object, so the frames must outlive whatever holds the scheduler.
        return [this](std::function<void()> callback) { pending.append(std::move(callback)); };
    }
    // Runs what waited for this frame (not what it schedules for the next).
    void next()
    {
        // The list is emptied before the calls because a callback may append to it, as a gate
        // waiting for its overlay does in each frame.
        const QList<std::function<void()>> due = std::exchange(pending, {});
        for (const auto &callback : due)
            callback();
    }
};

// A downloader the test finishes: success, or a failure message.
class ScriptedDownloader final : public WindowsAppUpdateDownloader
{
public:
    int downloads = 0;
    int cancels = 0;
    // Kept from the latest download() so that the test can report progress itself; it is set only
    // once a download has started.
    Progress progress;
    // Null while no download is waiting.
    std::shared_ptr<QPromise<QString>> promise;

    // The promise carries the failure message, and an empty one means success. After the wait only
    // local values are used.
    QCoro::Task<void> download(QUrl, Progress report, QString, int) override
    {
        ++downloads;
        progress = std::move(report);
        promise = std::make_shared<QPromise<QString>>();
        promise->start();
        QFuture<QString> future = promise->future();
        const QString failure = co_await future;
        if (!failure.isEmpty())
            throw AppUpdateExecutionException(failure);
    }
    // Ends the waiting download with a failure message, as the test could through finish(). The
    // call is counted even when no download waits.
    QCoro::Task<void> cancel() override
    {
        ++cancels;
        finish(QStringLiteral("下载已取消"));
        co_return;
    }
    void finish(const QString &failure = {})
    {
        // Makes a second finish harmless, such as a cancel after the download has already ended.
        if (!promise)
            return;
        auto done = std::exchange(promise, nullptr);
        done->addResult(failure);
        done->finish();
    }
};

// The installed version is 1.4.2 with build 37. A newer one is 1.5.0 with build 40; otherwise both
// sides are equal.
AppUpdateInfo infoWith(bool newer, bool forced, bool link = true)
{
    AppUpdateInfo info;
    info.currentVersion = QStringLiteral("1.4.2");
    info.currentBuildNumber = 37;
    info.latestVersion = newer ? QStringLiteral("1.5.0") : QStringLiteral("1.4.2");
    info.versionCode = newer ? 40 : 37;
    info.forceUpdate = forced;
    if (link)
        info.downloadUrl = QUrl(QStringLiteral("https://cdn.example/talverine.exe"));
    return info;
}

// Puts the info into the form of a server reply: the forced flag becomes 1 or 0, and the link is
// left out when there is none.
Json dataFor(const AppUpdateInfo &info)
{
    Json data{{"version", toStdString(info.latestVersion)}, {"version_code", info.versionCode},
              {"is_forced", info.forceUpdate ? 1 : 0}};
    if (info.downloadUrl)
        data["download_link"] = toStdString(info.downloadUrl->toString());
    return data;
}

} // namespace

class TestStartupUpdateGate : public QObject
{
    Q_OBJECT

private:
    ManualGateFrames m_frames;
    // Borrowed from the executor made last, which owns it, so it may be used only while that
    // executor lives.
    ScriptedDownloader *m_downloader = nullptr;
    int m_exits = 0;
    int m_requests = 0;

    // A repository whose one reply is `reply` (a failure when it is null).
    std::shared_ptr<AppUpdateRepository> repositoryReplying(Json reply)
    {
        // Waits for nothing, so the reply is there without running the event loop, and the tests
        // can examine the gate right after start().
        auto request = [this, reply](HttpRequest) -> QCoro::Task<HttpResult> {
            ++m_requests;
            Json envelope = reply.is_null() ? Json{{"state", 0}, {"msg", "接口请求超时，请稍后重试"}}
                                            : Json{{"state", 1}, {"data", reply}};
            co_return HttpResult::fromEnvelope(std::move(envelope));
        };
        // The same installed version as in infoWith(), so a reply made from that info compares as
        // intended.
        return std::make_shared<AppUpdateRepository>(
            AppUpdateService(request), [] { return PackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")}; });
    }

    std::shared_ptr<AppUpdateExecutor> makeExecutor(std::shared_ptr<AppUpdateRepository> repository)
    {
        auto downloader = std::make_unique<ScriptedDownloader>();
        // The pointer is taken before the ownership moves into the executor.
        m_downloader = downloader.get();
        return std::make_shared<AppUpdateExecutor>(std::move(repository), createAndroidAppUpdateInstaller(),
                                                   std::move(downloader));
    }

    // A null reply stands for a failed check. The gate does nothing until the test calls start().
    std::unique_ptr<StartupUpdateGateController> gateOver(Json reply)
    {
        StartupUpdateGateController::Dependencies deps;
        deps.repository = repositoryReplying(std::move(reply));
        deps.frameScheduler = m_frames.scheduler();
        deps.executorFactory = [this](std::shared_ptr<AppUpdateRepository> r) { return makeExecutor(std::move(r)); };
        deps.exitApplication = [this] { ++m_exits; };
        return std::make_unique<StartupUpdateGateController>(std::move(deps));
    }

    std::unique_ptr<AppUpdateDialogViewModel> dialogFor(const AppUpdateInfo &info, bool allowForcedExit = true)
    {
        AppUpdateDialogViewModel::Dependencies deps;
        // No repository is needed, as the update info is handed to the dialog ready-made.
        deps.executor = makeExecutor(nullptr);
        deps.frameScheduler = m_frames.scheduler();
        deps.exitApplication = [this] { ++m_exits; };
        return std::make_unique<AppUpdateDialogViewModel>(info, allowForcedExit, std::move(deps));
    }

private slots:
    void init()
    {
        m_frames.pending.clear();
        m_downloader = nullptr;
        m_exits = 0;
        m_requests = 0;
    }

    // A failed check, a time-out and no update all let the user in once, after the next frame.
    void entersAfterNextFrame_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Parsed into a null Json, which repositoryReplying() turns into a failure envelope.
        QTest::newRow("failure") << QByteArray("null");
        QTest::newRow("no update") << QByteArray(R"({"version":"1.4.2","version_code":37})");
        QTest::newRow("empty data") << QByteArray("{}");
    }
    void entersAfterNextFrame()
    {
        QFETCH(QByteArray, reply);
        // The parse result is dereferenced unchecked, so the rows must hold valid JSON.
        auto gate = gateOver(*parseJson(std::string_view(reply.constData())));
        QSignalSpy entered(gate.get(), &StartupUpdateGateController::enterApplication);
        QVERIFY(gate->checking());
        gate->start();
        // The second start must not check again; m_requests is 1 at the end.
        gate->start();
        // The decision is made at once, but the signal waits for the next frame.
        QVERIFY(gate->entered());
        QCOMPARE(entered.count(), 0);
        m_frames.next();
        QCOMPARE(entered.count(), 1);
        m_frames.next();
        QCOMPARE(entered.count(), 1);
        QCOMPARE(m_requests, 1);
        QVERIFY(!gate->dialog());
    }

    void updateShowsOneDialog()
    {
        auto gate = gateOver(dataFor(infoWith(true, false)));
        QSignalSpy entered(gate.get(), &StartupUpdateGateController::enterApplication);
        QSignalSpy dialogs(gate.get(), &StartupUpdateGateController::dialogChanged);
        gate->start();
        QVERIFY(!gate->checking()); // "正在准备更新…"
        QVERIFY(!gate->entered());
        // The result is known, yet the dialog is made only in the next frame.
        QVERIFY(!gate->dialog());
        m_frames.next();
        QVERIFY(gate->dialog());
        QCOMPARE(dialogs.count(), 1);
        m_frames.next();
        QCOMPARE(dialogs.count(), 1);

        // Not forced: closing it lets the user in.
        gate->dialog()->triggerSecondary(); // "取消"
        // The dialog leaves the gate during the click itself, while the signal that lets the user
        // in again waits for a frame.
        QVERIFY(!gate->dialog());
        QVERIFY(gate->entered());
        m_frames.next();
        QCOMPARE(entered.count(), 1);
    }

    void forcedDialogComesBackOnNextFrame()
    {
        auto gate = gateOver(dataFor(infoWith(true, true)));
        QSignalSpy entered(gate.get(), &StartupUpdateGateController::enterApplication);
        gate->start();
        m_frames.next();
        // The gate owns the dialog, so the test watches it with a pointer that becomes null if the
        // dialog is deleted.
        QPointer<AppUpdateDialogViewModel> first = gate->dialog();
        QVERIFY(first);
        // Outside clicks and Escape do nothing on a forced dialog.
        first->requestDismiss();
        QCOMPARE(gate->dialog(), first.data());

        first->close();
        // The gate has let go of the dialog, but the object still exists here, since close() is
        // called on it once more below.
        QVERIFY(!gate->dialog());
        // A second close (or a stray signal) schedules no second dialog.
        first->close();
        QCOMPARE(m_frames.pending.size(), 1);
        m_frames.next();
        QVERIFY(gate->dialog());
        QVERIFY(gate->dialog() != first.data());
        // A frame in which nothing was closed leaves the second dialog in place.
        m_frames.next();
        QVERIFY(gate->dialog());
        QCOMPARE(entered.count(), 0);
        QVERIFY(!gate->entered());

        // "退出应用" ends the process through the injected exit.
        QCOMPARE(gate->dialog()->secondaryLabel(), QStringLiteral("退出应用"));
        gate->dialog()->triggerSecondary();
        QCOMPARE(m_exits, 1);
    }

    void dialogWaitsForOverlay()
    {
        auto gate = gateOver(dataFor(infoWith(true, false)));
        gate->setOverlayReady(false);
        gate->start();
        m_frames.next();
        QVERIFY(!gate->dialog());
        // The gate tries again each frame with a single callback, so the attempts do not pile up.
        QCOMPARE(m_frames.pending.size(), 1);
        gate->setOverlayReady(true);
        m_frames.next();
        QVERIFY(gate->dialog());
    }

    void gateGoneBeforeFrame()
    {
        // The failed check makes start() schedule the entry, and the gate is destroyed while that
        // callback still waits.
        auto gate = gateOver(Json());
        gate->start();
        gate.reset();
        m_frames.next(); // must not touch the destroyed gate
        QVERIFY(m_frames.pending.isEmpty());
    }

    void buttons_data()
    {
        // An empty secondary text means that the dialog has no second button. The last column is
        // compared with both primaryKeyed() and primaryAccent().
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("allowExit");
        QTest::addColumn<bool>("launch");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("keyed");

        QTest::newRow("update") << true << false << true << false << "发现新版本" << "取消" << "去更新" << true;
        // The exit button needs both a forced update and the permission to exit; the next row
        // lacks the permission and has no second button.
        QTest::newRow("forced, exit") << true << true << true << false << "发现新版本" << "退出应用" << "去更新" << true;
        QTest::newRow("forced, no exit") << true << true << false << false << "发现新版本" << "" << "去更新" << true;
        // A forced dialog keeps offering the update after the installer was launched, so it cannot
        // be finished like the unforced one further down.
        QTest::newRow("launched forced, exit") << true << true << true << true << "发现新版本" << "退出应用" << "去更新"
                                               << true;
        QTest::newRow("launched forced, no exit") << true << true << false << true << "发现新版本" << "" << "去更新"
                                                  << true;
        QTest::newRow("launched") << true << false << true << true << "发现新版本" << "" << "完成" << false;
        QTest::newRow("no update") << false << false << true << false << "已是最新版本" << "" << "知道了" << false;
        // The forced flag counts only together with a newer version; with build 37 on both sides
        // the dialog just reports that all is up to date.
        QTest::newRow("forced flag without update") << false << true << true << false << "已是最新版本" << ""
                                                    << "知道了" << false;
    }
    void buttons()
    {
        QFETCH(bool, newer);
        QFETCH(bool, forced);
        QFETCH(bool, allowExit);
        QFETCH(bool, launch);
        QFETCH(QString, title);
        QFETCH(QString, secondary);
        QFETCH(QString, primary);
        QFETCH(bool, keyed);

        auto dialog = dialogFor(infoWith(newer, forced), allowExit);
        if (launch) {
            dialog->triggerPrimary();
            // Ends the download without a message, which means success and brings the dialog to
            // its launched state through the event loop.
            m_downloader->finish();
            QTRY_COMPARE(dialog->state(), AppUpdateDialogViewModel::State::Launched);
            QCOMPARE(dialog->successMessage(),
                     QStringLiteral("更新包已下载并已打开所在文件夹，请手动运行安装包完成更新。"));
        }
        QCOMPARE(dialog->title(), title);
        QCOMPARE(dialog->secondaryLabel(), secondary);
        QCOMPARE(dialog->primaryLabel(), primary);
        QCOMPARE(dialog->primaryKeyed(), keyed);
        QCOMPARE(dialog->primaryAccent(), keyed);
        QVERIFY(dialog->primaryEnabled());
        // Only a forced update that really is newer locks the dialog: the row with the flag but no
        // update can still be dismissed.
        QCOMPARE(dialog->dismissible(), !(newer && forced));
    }

    void primaryNeedsAddress()
    {
        auto dialog = dialogFor(infoWith(true, false, false));
        QVERIFY(!dialog->hasDownloadUrl());
        QVERIFY(!dialog->primaryEnabled());
        // Called directly, past the disabled button: the model itself must refuse to start a
        // download without an address.
        dialog->triggerPrimary();
        QCOMPARE(m_downloader->downloads, 0);
        // "知道了" is always enabled.
        QVERIFY(dialogFor(infoWith(false, false, false))->primaryEnabled());
    }

    void progressLabelsAndOneRedrawPerFrame()
    {
        auto dialog = dialogFor(infoWith(true, false));
        QSignalSpy redraws(dialog.get(), &AppUpdateDialogViewModel::progressChanged);
        dialog->triggerPrimary();
        QVERIFY(dialog->running());
        QVERIFY(!dialog->primaryEnabled());
        QCOMPARE(dialog->primaryLabel(), QStringLiteral("正在下载…"));
        // Starting the download may already have signalled, so the count begins afresh for the
        // reports below.
        redraws.clear();

        // Makes 421 reports within one frame, ending at 0.42. They cause a single redraw in the
        // next frame, with the label at 42%.
        for (int i = 0; i <= 420; ++i)
            m_downloader->progress(i / 1000.0);
        QCOMPARE(redraws.count(), 0);
        m_frames.next();
        QCOMPARE(redraws.count(), 1);
        QCOMPARE(dialog->primaryLabel(), QStringLiteral("正在下载 42%"));
        // A frame without a new report redraws nothing.
        m_frames.next();
        QCOMPARE(redraws.count(), 1);

        // A size that turns out unknown shows the moving bar again.
        m_downloader->progress(std::nullopt);
        m_frames.next();
        QVERIFY(!dialog->progressKnown());
        QCOMPARE(dialog->primaryLabel(), QStringLiteral("正在下载…"));

        // The failure text reaches the dialog unchanged.
        m_downloader->finish(QStringLiteral("更新包下载失败（HTTP 500）"));
        QTRY_COMPARE(dialog->state(), AppUpdateDialogViewModel::State::Failed);
        QCOMPARE(dialog->errorMessage(), QStringLiteral("更新包下载失败（HTTP 500）"));
        QCOMPARE(dialog->primaryLabel(), QStringLiteral("重新下载"));
        QVERIFY(dialog->primaryEnabled());

        // Again from "重新下载": the message goes.
        dialog->triggerPrimary();
        // The button that failed before has started a second download, and the old message went at
        // its start.
        QCOMPARE(m_downloader->downloads, 2);
        QVERIFY(dialog->errorMessage().isEmpty());
    }

    void closingWhileRunningCancels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("outside click") << "dismiss";
        QTest::newRow("destroyed") << "destroy";
    }
    void closingWhileRunningCancels()
    {
        QFETCH(QString, how);
        auto dialog = dialogFor(infoWith(true, false));
        QSignalSpy closed(dialog.get(), &AppUpdateDialogViewModel::closed);
        dialog->triggerPrimary();
        ScriptedDownloader *downloader = m_downloader;
        if (how == QLatin1String("cancel"))
            dialog->triggerSecondary();
        else if (how == QLatin1String("dismiss"))
            dialog->requestDismiss();
        else
            dialog.reset();
        // Cancelling happens within the call, before any events run, and the destructor must do it
        // too.
        QCOMPARE(downloader->cancels, 1);
        if (dialog) {
            // The signal may come only after the cancelled download has ended, so the test waits
            // for it. The destroyed dialog has nothing left to check.
            QTRY_COMPARE(closed.count(), 1);
            QVERIFY(dialog->isClosed());
        }
    }
};

TVR_TEST_GUILESS_MAIN(TestStartupUpdateGate)
#include "tst_startup_update_gate.moc"
