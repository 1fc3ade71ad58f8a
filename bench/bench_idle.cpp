// What the client costs while nobody touches it: the whole client, the demo
// user signed in against the fake platform, left on its home screen. Over an
// idle window of --seconds (default 30) it counts the frames the window drew
// and the CPU time of the process (user + system, all threads, among them the
// web engine's and the fake platform's; the UI thread's share and the web
// engine's helper processes apart; the fake platform's thread is shown apart
// too, as it is the bench's, not the client's) against wall time. The animations still
// running at the end are logged on stderr:
//   (a) the home screen with two reports generating (the demo), 1440x900;
//   (b) the home screen with nothing generating and the feed scrolled to where
//       no tracked-reports strip is in view, 1440x900, measured once the
//       animations that the scroll brought into view have ended;
//   (c) both again at 390x844;
//   (d) an indeterminate spinner over the home screen, the window shown, then
//       minimised, then hidden.
// Budgets: at most 5 % of a core idle; no frame at all where nothing changes
// ((b), and (d) minimised or hidden). It prints "over budget" lines and never
// fails on a timing.
//
// Each case runs in a process of its own (this program with --case), so one
// case's start-up leaves nothing behind for the next. The software renderer,
// as on a machine without a GPU; run under a display:
//
//   QML_IMPORT_PATH=build/qml xvfb-run -a build/bench/bench_idle [--seconds 30]

#include "bench_support.h"
#include "common/http_utils.h"
#include "common/task_launcher.h"
#include "design/design_system.h"
#include "fake_platform/scenario_path.h"
#include "support/demo_sign_in.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "threaded_fake_platform.h"
#include "views/app/client_bootstrap.h"
#include "views/app/web_view_profile_provider.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;
using tvr::bench::ThreadedFakePlatform;
using tvr::bench::waitUntil;

namespace {

constexpr double kCpuBudget = 0.05; // of one core

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User + system CPU seconds of the descendants still running.
double descendantsCpuSeconds()
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    // The process's descendants: the web engine's helpers.
    for (qint64 pid : bench::processTree(getpid()).mid(1)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // Fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            seconds += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return seconds;
}

double uiThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// User + system CPU seconds of each thread of this process by thread id, with its name.
QMap<qint64, std::pair<QByteArray, double>> threadCpuSeconds()
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    QMap<qint64, std::pair<QByteArray, double>> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() <= 12)
            continue;
        threads.insert(task.toLongLong(), {text.mid(open + 1, close - open - 1),
                                           (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick});
    }
    return threads;
}

// Runs the event loop for `ms` with nothing of the bench's own waking it:
// waitUntil's 5 ms poll would be 200 wake-ups a second counted as the client's.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Idle
{
    int frames = 0;
    double cpuRatio = 0;       // this process
    double uiRatio = 0;        // of which its UI thread (animations, frames)
    double helpersRatio = 0;   // its descendants
    double platformRatio = 0;  // of this process: the bench's own fake platform, not the client
    QStringList threads;       // the busiest threads, for the log
};

class FrameCounter
{
public:
    explicit FrameCounter(QQuickWindow *window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; }, Qt::DirectConnection);
    }
    Idle measure(int seconds)
    {
        m_frames = 0;
        const double cpu0 = processCpuSeconds();
        const double ui0 = uiThreadCpuSeconds();
        const double helpers0 = descendantsCpuSeconds();
        const auto threads0 = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        idleFor(seconds * 1000);
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        Idle idle{m_frames, (processCpuSeconds() - cpu0) / elapsed, (uiThreadCpuSeconds() - ui0) / elapsed,
                  std::max(0.0, descendantsCpuSeconds() - helpers0) / elapsed};
        // Per thread, summed by name (a pool's threads share one), busiest first.
        QMap<QByteArray, double> byName;
        const auto threads1 = threadCpuSeconds();
        for (auto it = threads1.cbegin(); it != threads1.cend(); ++it) {
            const double before = threads0.contains(it.key()) ? threads0.value(it.key()).second : 0.0;
            byName[it.value().first] += (it.value().second - before) / elapsed;
        }
        idle.platformRatio = byName.value(ThreadedFakePlatform::kThreadName);
        QList<std::pair<double, QByteArray>> busiest;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            busiest.append({it.value(), it.key()});
        std::sort(busiest.begin(), busiest.end(), std::greater<>());
        for (const auto &[ratio, name] : std::as_const(busiest)) {
            if (ratio >= 0.0005)
                idle.threads << QStringLiteral("%1 %2 %").arg(QString::fromLocal8Bit(name)).arg(ratio * 100, 0, 'f', 2);
        }
        return idle;
    }

private:
    int m_frames = 0;
};

// The animations and repeating timers running in the window (what draws the
// frames), by class and name, for the log.
QStringList runningAnimations(QQuickItem *item)
{
    QStringList running;
    if (!item)
        return running;
    for (QObject *child : item->findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
        const bool animation = child->inherits("QQuickAbstractAnimation");
        const bool timer = child->inherits("QQmlTimer") && child->property("repeat").toBool();
        if ((animation || timer) && child->property("running").toBool())
            running << QStringLiteral("%1 \"%2\" in %3 \"%4\"")
                           .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName(),
                                QString::fromLatin1(item->metaObject()->className()), item->objectName());
    }
    for (QQuickItem *childItem : item->childItems())
        running << runningAnimations(childItem);
    return running;
}

void printResult(const char *label, const Idle &idle, QQuickWindow *window)
{
    for (const QString &animation : runningAnimations(window->contentItem()))
        std::fprintf(stderr, "%s: running: %s\n", label, qPrintable(animation));
    std::fprintf(stderr, "%s: threads: %s\n", label, qPrintable(idle.threads.join(QStringLiteral(", "))));
    std::printf("result\t%s\t%d\t%.4f\t%.4f\t%.4f\t%.4f\n", label, idle.frames, idle.cpuRatio, idle.uiRatio,
                idle.helpersRatio, idle.platformRatio);
}

// Runs the event loop until the platform saw no request for `quietMs`.
void settle(ThreadedFakePlatform &platform, int quietMs, int timeoutMs)
{
    qsizetype seen = -1;
    QElapsedTimer quiet;
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    waitUntil([&] {
        if (seen >= 0 && sinceCheck.elapsed() < 100)
            return false;
        sinceCheck.restart();
        const qsizetype now = platform.requests().size();
        if (now != seen) {
            seen = now;
            quiet.start();
            return false;
        }
        return quiet.elapsed() >= quietMs;
    }, timeoutMs);
}

// The home feed's list scrolled so that no tracked-reports strip is in the
// window; false when the feed has no such place.
bool scrollStripsOutOfView(QQuickWindow *window)
{
    QQuickItem *list = test::findItem(window->contentItem(), QStringLiteral("functional-home-feed"));
    if (!list)
        return false;
    const auto stripInView = [&] {
        for (QQuickItem *item : test::itemsBelow(window->contentItem())) {
            if (item->objectName() != QLatin1String("diagnostic-report-marquee") || !item->isVisible())
                continue;
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRectF listRect = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            if (rect.intersects(listRect))
                return true;
        }
        return false;
    };
    const qreal step = list->height() / 2;
    for (int i = 0; i < 200 && stripInView(); ++i) {
        const qreal maxY = list->property("contentHeight").toReal() - list->height()
                           + list->property("originY").toReal();
        const qreal y = list->property("contentY").toReal();
        if (y >= maxY - 1)
            return false;
        list->setProperty("contentY", std::min(maxY, y + step));
        bench::waitFrames(*window, 2);
        waitUntil([] { return false; }, 50);
    }
    return !stripInView();
}

int runCase(int argc, char **argv, const QString &name, int seconds)
{
    // As the client starts (main.cpp); the software renderer, as without a GPU.
    WebViewProfileProvider::prepareProcess();
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("durevarir"));
    QGuiApplication::setApplicationName(QStringLiteral("tvr-bench-idle"));
    installDesignSystem();

    test::SessionSandbox sandbox;
    sandbox.reset();
    ThreadedFakePlatform platform;
    QStringList scenarios{QStringLiteral("demo.json")};
    if (name.startsWith(QLatin1Char('b')))
        scenarios << QStringLiteral("workbench_nothing_generating.json");
    for (const QString &file : std::as_const(scenarios)) {
        if (!platform.loadScenario(fake::scenarioPath(file))) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(fake::scenarioPath(file)));
            return 1;
        }
    }
    HttpUtils::setApiHost(platform.baseUrl().toString());
    if (test::signInAsDemoUser().nextStep != LoginNextStep::NavigateHome) {
        std::fprintf(stderr, "the demo user could not sign in\n");
        return 1;
    }

    const QSize size = name.endsWith(QLatin1String("390")) ? QSize(390, 844) : QSize(1440, 900);
    ClientBootstrap bootstrap(ClientBootstrap::Options{QStringLiteral("/"), size});
    bool entered = false;
    QObject::connect(&bootstrap, &ClientBootstrap::applicationEntered, &app, [&entered] { entered = true; });
    launchTask(bootstrap.start(), QStringLiteral("start-up"));
    if (!waitUntil([&] { return entered && bootstrap.window() && bootstrap.window()->isExposed(); }, 30000)) {
        std::fprintf(stderr, "the client did not reach its home screen\n");
        return 1;
    }
    QQuickWindow *window = bootstrap.window();
    // Left alone after start-up, as a user who looks away: the first loads
    // settle and the feed's cards finish appearing.
    settle(platform, 2000, 30000);
    waitUntil([] { return false; }, 3000);
    FrameCounter counter(window);

    if (name.startsWith(QLatin1Char('a'))) {
        printResult(qPrintable(name), counter.measure(seconds), window);
    } else if (name.startsWith(QLatin1Char('b'))) {
        if (!scrollStripsOutOfView(window))
            std::fprintf(stderr, "no place in the feed without a tracked-reports strip in view\n");
        settle(platform, 2000, 30000);
        waitUntil([] { return false; }, 1000);
        // What came into view may play a short animation once (the cover
        // guide's float); idle begins when it has ended.
        QElapsedTimer ending;
        ending.start();
        if (!waitUntil([&] { return runningAnimations(window->contentItem()).isEmpty(); }, 30000))
            std::fprintf(stderr, "%s: animations still running after 30 s\n", qPrintable(name));
        std::fprintf(stderr, "%s: the animations begun by the scroll ended after %.1f s\n", qPrintable(name),
                     double(ending.elapsed()) / 1000);
        printResult(qPrintable(name), counter.measure(seconds), window);
    } else {
        QQmlComponent component(bootstrap.engine(),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/CircularProgress.qml")));
        std::unique_ptr<QObject> object(component.create());
        auto *spinner = qobject_cast<QQuickItem *>(object.get());
        if (!spinner) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        spinner->setParentItem(window->contentItem());
        spinner->setZ(1000);
        spinner->setPosition(QPointF(window->width() / 2.0 - spinner->width() / 2, window->height() / 2.0));
        printResult("d-shown", counter.measure(seconds), window);
        window->showMinimized();
        waitUntil([] { return false; }, 500);
        printResult("d-minimised", counter.measure(seconds), window);
        window->showNormal();
        waitUntil([&] { return window->isExposed(); }, 5000);
        window->hide();
        waitUntil([] { return false; }, 500);
        printResult("d-hidden", counter.measure(seconds), window);
        spinner->setParentItem(nullptr);
    }
    return 0;
}

struct Row
{
    QString label;
    const char *what;
    bool framesMustBeZero;
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 30;
    QString only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (qstrcmp(argv[i], "--case") == 0)
            only = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!only.isEmpty())
        return runCase(argc, argv, only, seconds);

    QCoreApplication app(argc, argv);
    const QList<Row> rows{
        {QStringLiteral("a-1440"), "(a) 1440x900, two reports generating", false},
        {QStringLiteral("b-1440"), "(b) 1440x900, nothing generating, no strip in view", true},
        {QStringLiteral("a-390"), "(c) 390x844, two reports generating", false},
        {QStringLiteral("b-390"), "(c) 390x844, nothing generating, no strip in view", true},
        {QStringLiteral("d-shown"), "(d) indeterminate spinner, window shown", false},
        {QStringLiteral("d-minimised"), "(d) indeterminate spinner, window minimised", true},
        {QStringLiteral("d-hidden"), "(d) indeterminate spinner, window hidden", true},
    };
    QMap<QString, Idle> results;
    for (const QString &run : {QStringLiteral("a-1440"), QStringLiteral("b-1440"), QStringLiteral("a-390"),
                               QStringLiteral("b-390"), QStringLiteral("d")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case"), run, QStringLiteral("--seconds"), QString::number(seconds)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("case %s failed (exit %d)\n", qPrintable(run), child.exitCode());
            continue;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 7 && fields.at(0) == "result")
                results.insert(QString::fromLatin1(fields.at(1)),
                               Idle{fields.at(2).toInt(), fields.at(3).toDouble(), fields.at(4).toDouble(),
                                    fields.at(5).toDouble(), fields.at(6).toDouble(), {}});
        }
    }

    std::printf("idle for %d s per case, software renderer, platform %s\n", seconds,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))));
    std::printf("%-56s %8s %9s %12s %11s %14s %12s\n", "case", "frames", "frames/s", "CPU of core", "UI thread",
                "fake platform", "web helpers");
    QStringList over;
    for (const Row &row : rows) {
        if (!results.contains(row.label)) {
            std::printf("%-56s %8s\n", row.what, "no result");
            continue;
        }
        const Idle idle = results.value(row.label);
        std::printf("%-56s %8d %9.1f %10.1f %% %9.1f %% %12.1f %% %10.1f %%\n", row.what, idle.frames,
                    double(idle.frames) / seconds, idle.cpuRatio * 100, idle.uiRatio * 100,
                    idle.platformRatio * 100, idle.helpersRatio * 100);
        if (idle.cpuRatio > kCpuBudget)
            over << QStringLiteral("over budget: %1: %2 % of a core (budget %3 %; the client without the fake platform %4 %)")
                        .arg(QString::fromLatin1(row.what))
                        .arg(idle.cpuRatio * 100, 0, 'f', 1)
                        .arg(kCpuBudget * 100, 0, 'f', 0)
                        .arg((idle.cpuRatio - idle.platformRatio) * 100, 0, 'f', 1);
        if (row.framesMustBeZero && idle.frames > 0)
            over << QStringLiteral("over budget: %1: %2 frames where nothing changes (budget 0)")
                        .arg(QString::fromLatin1(row.what))
                        .arg(idle.frames);
    }
    std::printf("budgets: at most %.0f %% of a core idle; 0 frames where nothing changes\n", kCpuBudget * 100);
    for (const QString &line : std::as_const(over))
        std::printf("%s\n", qPrintable(line));
    if (over.isEmpty())
        std::printf("all within budget\n");
    return 0;
}
