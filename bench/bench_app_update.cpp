// The installer download of the update dialog, from the fake platform's own
// process: peak resident growth for a 500 MB installer against a 5 MB one,
// progress redraws per frame (frames paced at 60 Hz), and the longest
// UI-thread stall.
//
//   bench_app_update
//
// Budgets: growth for 500 MB within 8 MB of that for 5 MB; at most one
// progress redraw per frame; longest stall under 16.7 ms.
#include "bench_support.h"
#include "data/services/android_app_update_installer_io.h"
#include "data/services/app_update_executor.h"
#include "data/services/windows_app_update_downloader_io.h"
#include "domain/services/save_file_dialog.h"
#include "views_models/update/app_update_dialog_view_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace tvr;
using tvr::bench::statusKb;
using tvr::bench::waitUntil;

namespace {

// Both the file sizes and the printed "MB" figures count in units of 1024 * 1024 bytes, so the
// "500 MB" file is 524,288,000 bytes.
constexpr qint64 kMiB = 1024 * 1024;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kGrowthBudgetMb = 8.0;

// Answers from a path set beforehand and never suspends, so no time spent choosing a file enters
// the measurement. Set path before the download starts.
class FixedSaveDialog final : public SaveFileDialog
{
public:
    QString path;
    QCoro::Task<std::optional<QString>> chooseSavePath(QString, QString, QString) override
    {
        std::optional<QString> chosen = path;
        co_return chosen;
    }
};

// Swallows the request to show a file, so no outside program is opened while a run is measured.
class NoReveal final : public FileReveal
{
public:
    void reveal(const QString &) override {}
};

// The gap between two turns of the event loop beyond the ticker's interval.
class StallMeter
{
public:
    StallMeter()
    {
        m_ticker.setInterval(1);
        m_ticker.setTimerType(Qt::PreciseTimer);
        // The lambda holds this, so the meter must stay where it was built. Ticks at 3 ms and 20
        // ms are 17 ms apart; less the 1 ms interval, that counts as a 16 ms stall.
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_longest = std::max(m_longest, (now - m_last) / 1e6 - 1.0);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        // A negative value marks that no tick has come yet: the first one only sets the reference
        // for the next.
        m_last = -1;
        m_clock.start();
        m_ticker.start();
    }
    double stop()
    {
        m_ticker.stop();
        return m_longest;
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    double m_longest = 0;
};

struct Result
{
    bool ok = false;
    double seconds = 0;
    double peakGrowthMb = 0;
    double stallMs = 0;
    int frames = 0;
    int redraws = 0;
    int mostRedrawsInOneFrame = 0;
};

// Makes one complete run with its own executor and view model. Dirty file pages and free heap left
// by an earlier run are flushed and returned first, so they neither slow this run nor raise its
// memory baseline and hide growth.
Result download(const QUrl &url, const QString &target)
{
    ::sync();
    ::malloc_trim(0);
    auto dialog = std::make_shared<FixedSaveDialog>();
    dialog->path = target;
    WindowsAppUpdateDownloaderIo::Dependencies io;
    // A raw pointer: the local dialog is declared before the executor and the view model, so it is
    // destroyed after them.
    io.saveDialog = dialog.get();
    io.reveal = std::make_shared<NoReveal>();
    auto executor = std::make_shared<AppUpdateExecutor>(nullptr, createAndroidAppUpdateInstaller(),
                                                        createWindowsAppUpdateDownloader(io));

    // Frames at 60 Hz: what waited for a frame runs at its end.
    QList<std::function<void()>> due;
    Result r;
    int redrawsThisFrame = 0;
    QTimer frames;
    frames.setInterval(16);
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        ++r.frames;
        // Taking the whole list first lets a callback schedule another one without changing the
        // list being walked; the new one waits for the next tick.
        const QList<std::function<void()>> now = std::exchange(due, {});
        // Zeroed just before the callbacks and read just after them, so the per-frame maximum
        // covers the redraws these callbacks cause, while r.redraws counts the whole run.
        redrawsThisFrame = 0;
        for (const auto &callback : now)
            callback();
        r.mostRedrawsInOneFrame = std::max(r.mostRedrawsInOneFrame, redrawsThisFrame);
    });

    AppUpdateInfo info;
    info.currentVersion = QStringLiteral("1.0.0");
    info.latestVersion = QStringLiteral("2.0.0");
    info.versionCode = 20;
    info.downloadUrl = url;
    AppUpdateDialogViewModel::Dependencies deps;
    deps.executor = executor;
    // Holds due by reference, which works because due is declared before the view model and
    // outlives it.
    deps.frameScheduler = [&due](std::function<void()> callback) { due.append(std::move(callback)); };
    AppUpdateDialogViewModel controller(info, false, deps);
    QObject::connect(&controller, &AppUpdateDialogViewModel::progressChanged, [&] {
        ++r.redraws;
        ++redrawsThisFrame;
    });

    QTimer sampler;
    qint64 peakKb = 0;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, statusKb("VmRSS")); });
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the kernel's peak resident mark (VmHWM) to the current size.
    // Without that the mark could still hold an earlier run's peak, so it is used below only if
    // this succeeded.
    const bool hwm = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    // The write is buffered until the file closes, so this has to come before the baseline is
    // read.
    refs.close();
    const qint64 baseKb = statusKb("VmRSS");
    peakKb = baseKb;
    StallMeter meter;
    QElapsedTimer clock;
    // Sampling, frames and the stall meter all run before the download is triggered, so its first
    // work is already observed.
    sampler.start();
    frames.start();
    meter.start();
    clock.start();
    controller.triggerPrimary();
    waitUntil([&] { return !controller.running(); }, 600'000);
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.stallMs = meter.stop();
    frames.stop();
    sampler.stop();
    // Catches growth since the last 5 ms sample. The kernel's mark then adds peaks that fell
    // between samples or while the event loop was blocked.
    peakKb = std::max(peakKb, statusKb("VmRSS"));
    if (hwm)
        peakKb = std::max(peakKb, statusKb("VmHWM"));
    // The status values are in kB: a rise of 8192 kB gives 8.0.
    r.peakGrowthMb = (peakKb - baseKb) / 1024.0;
    r.ok = controller.state() == AppUpdateDialogViewModel::State::Launched;
    if (!r.ok)
        std::fprintf(stderr, "download failed: %s\n", qPrintable(controller.errorMessage()));
    return r;
}

// The environment variable wins; otherwise the path is relative to this executable, not to the
// working directory. Existence is not checked here: a wrong path shows up as a failed start in
// main.
QString fakePlatformProgram()
{
    const QString fromEnvironment = qEnvironmentVariable("TVR_FAKE_PLATFORM_PROGRAM");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../tests/fake_platform/tvr-fake-platform"));
}

const char *verdict(bool ok)
{
    return ok ? "within budget" : "OVER BUDGET";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QFile scenario(folder.filePath(QStringLiteral("update.json")));
    if (!folder.isValid() || !scenario.open(QIODevice::WriteOnly))
        return 1;
    scenario.write(QStringLiteral(R"({"routes": [
        {"method": "GET", "path": "/warm.bin", "reply": {"kind": "generated", "size": %1}},
        {"method": "GET", "path": "/small.bin", "reply": {"kind": "generated", "size": %2}},
        {"method": "GET", "path": "/large.bin", "reply": {"kind": "generated", "size": %3}}
    ]})")
                       .arg(kMiB)
                       .arg(5 * kMiB)
                       .arg(500 * kMiB)
                       .toUtf8());
    // Closing flushes the scenario to disk, which must happen before the server is started with
    // it.
    scenario.close();

    // Declared after folder, so on an early return the process is killed before the folder holding
    // its scenario is removed.
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    // Port 0 lets the system pick a free port; the real one is read from the server's first line
    // of standard output.
    server.start(fakePlatformProgram(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"),
                                         scenario.fileName()});
    if (!server.waitForStarted(10'000)) {
        std::fprintf(stderr, "cannot start %s (set TVR_FAKE_PLATFORM_PROGRAM)\n", qPrintable(fakePlatformProgram()));
        return 1;
    }
    // The result needs no check: after a timeout readLine gives nothing, the match fails and the
    // error below is reported.
    waitUntil([&] { return server.canReadLine(); }, 10'000);
    static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(server.readLine()));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "the fake platform did not start\n");
        return 1;
    }
    const QUrl origin(match.captured(1));
    const auto at = [&origin](const char *path) { return origin.resolved(QUrl(QString::fromLatin1(path))); };
    const QString target = folder.filePath(QStringLiteral("installer.bin"));

    // A discarded warm-up: what the process loads or allocates once is paid for here, not charged
    // to the 5 MB run. The target is removed after each run so that the next starts without the
    // file.
    download(at("/warm.bin"), target);
    QFile::remove(target);
    const Result small = download(at("/small.bin"), target);
    QFile::remove(target);
    const Result large = download(at("/large.bin"), target);
    QFile::remove(target);
    server.kill();
    server.waitForFinished();
    if (!small.ok || !large.ok)
        return 1;

    for (const auto &[name, r] : {std::pair{"5 MB", small}, std::pair{"500 MB", large}}) {
        std::printf("%s: %.2f s, peak RSS growth %.1f MB, longest UI-thread stall %.1f ms, %d progress redraws "
                    "over %d frames, at most %d in one frame\n",
                    name, r.seconds, r.peakGrowthMb, r.stallMs, r.redraws, r.frames, r.mostRedrawsInOneFrame);
    }
    // The difference cancels the cost that every download has: growths of 6 MB and 9 MB give 3 MB
    // against the budget of 8.
    const double extra = large.peakGrowthMb - small.peakGrowthMb;
    const double stall = std::max(small.stallMs, large.stallMs);
    const int perFrame = std::max(small.mostRedrawsInOneFrame, large.mostRedrawsInOneFrame);
    std::printf("growth 500 MB minus 5 MB: %.1f MB against %.0f MB: %s\n", extra, kGrowthBudgetMb,
                verdict(extra <= kGrowthBudgetMb));
    std::printf("progress redraws per frame: at most %d against 1: %s\n", perFrame, verdict(perFrame <= 1));
    std::printf("longest UI-thread stall: %.1f ms against %.1f ms: %s\n", stall, kFrameBudgetMs,
                verdict(stall < kFrameBudgetMs));
    // Missed budgets only change the printed verdicts; the exit code is 1 just for a failed setup
    // or a failed measured download.
    return 0;
}
