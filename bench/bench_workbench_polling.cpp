// The deliverables tab with 200 reports being generated at once, each polled
// on its own one-shot timer (shortened here from 3 s to kIntervalMs) until it
// completes after kPollsToComplete polls, measured in a real window:
// - status requests per report per interval (expected: 1, never a second
//   request while one is out or before the interval has passed);
// - the UI thread's longest stall per polling round (a 1 ms heartbeat), and
//   what the longest gaps were made of: the UI thread's own CPU time, or
//   waiting, with the frame handed over, for the render thread to finish the
//   previous one (the threaded render loop blocks the UI thread there, as a
//   frame throttled to the display would);
// - the render thread's sync, render and swap times per frame, frame times of
//   the list while it scrolls and the polls complete, and the frames over
//   budget: what the user sees;
// - the work the polls cause, which load does not change: model resets, rows
//   changed and rounds in which the page woke its bindings (changed()).
// The polls start once the loaded list has been drawn: its first frames are
// the load's cost (printed apart), not the polling's.
// Prints numbers and budgets; it never fails on a timing.
// Run under a real platform: xvfb-run -a build/bench/bench_workbench_polling

#include "bench_support.h"
#include "design/design_system.h"
#include "data/repositories/workbench_output_exception.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/services/workshop_preset_service.h"
#include "domain/services/workbench_output_repository.h"
#include "views_models/workbench/workbench_page_view_model.h"
#include "views_models/workbench/workbench_view_model.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

constexpr int kReports = 200;
constexpr int kIntervalMs = 60;
constexpr int kPollsToComplete = 5;
// Every reply takes this long, as a network would.
constexpr std::chrono::milliseconds kLatency{15};
constexpr double kFrameBudgetMs = 16.7;

QElapsedTimer g_clock;

class BenchOutputs : public WorkbenchOutputRepository
{
public:
    QHash<QString, std::vector<qint64>> polls;
    int listLoads = 0;

    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
    QCoro::Task<WorkbenchOutputPage> fetchOutputList(OutputListRequest) override
    {
        ++listLoads;
        QCoro::Task<> waiting = QCoro::sleepFor(kLatency);
        co_await std::move(waiting);
        WorkbenchOutputPage page;
        for (int i = 0; i < kReports; ++i) {
            WorkbenchOutputItem item;
            item.id = QString::number(10000 + i);
            item.title = QStringLiteral("市值诊断报告 %1").arg(i);
            item.createdAt = QStringLiteral("2026-03-05 09:00:00");
            item.agentId = 11;
            item.ytddHtmlId = QStringLiteral("r-%1").arg(i);
            item.btns = {QStringLiteral("download"), QStringLiteral("delete")};
            item.tags = {{QStringLiteral("agent"), QStringLiteral("市值诊断")}};
            const bool done = int(polls.value(item.ytddHtmlId).size()) >= kPollsToComplete;
            item.isGenerating = !done;
            item.statusText = done ? QStringLiteral("已完成") : QStringLiteral("生成中");
            page.items.append(item);
        }
        page.total = kReports;
        page.hasMore = false;
        co_return page;
    }
    QCoro::Task<ReportTaskPollResult> fetchReportTaskStatus(QString id, QString) override
    {
        polls[id].push_back(g_clock.elapsed());
        const int asked = int(polls[id].size());
        QCoro::Task<> waiting = QCoro::sleepFor(kLatency);
        co_await std::move(waiting);
        ReportTaskPollResult result;
        if (asked >= kPollsToComplete)
            result.state = ReportTaskPollState::completed;
        co_return result;
    }
    QCoro::Task<QString> setOutputPublic(QString, QString) override { co_return QString(); }
    QCoro::Task<QString> publishOutput(QString) override { co_return QString(); }
    QCoro::Task<QString> convertToSource(QString, QString) override { co_return QString(); }
    QCoro::Task<QString> deleteOutput(QString) override { co_return QString(); }
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest) override
    {
        throw WorkbenchOutputException(QStringLiteral("unused"));
    }
};

class BenchPresets : public WorkshopPresetRepository
{
public:
    BenchPresets()
        : WorkshopPresetRepository(std::make_shared<WorkshopPresetService>())
    {
    }
    QCoro::Task<QList<WorkshopPresetType>> fetchPresetTypes(QString, QString) override
    {
        WorkshopPresetType preset;
        preset.agentId = 11;
        preset.name = QStringLiteral("市值诊断");
        co_return QList<WorkshopPresetType>{WorkshopPresetType::allTypes(), preset};
    }
};

class TimerHandle : public OneShotTimerHandle
{
public:
    explicit TimerHandle(QTimer *timer)
        : m_timer(timer)
    {
    }
    ~TimerHandle() override { delete m_timer; }

private:
    QTimer *m_timer;
};

// CPU time of the calling thread: a figure that other processes' load changes
// far less than wall-clock stalls.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The client's control style and fonts: the cards draw as they do there.
    installDesignSystem();
    g_clock.start();

    auto outputs = std::make_shared<BenchOutputs>();
    std::vector<qint64> requestedIntervals;
    WorkbenchPageViewModel::Dependencies deps;
    deps.outputs = outputs;
    deps.presets = std::make_shared<BenchPresets>();
    // The polls the first listing starts wait until the list is on screen:
    // its first frames are the load's cost, not the polling's.
    bool polling = false;
    std::vector<QPointer<QTimer>> heldPolls;
    deps.timers = [&](std::chrono::milliseconds interval, std::function<void()> fire) {
        requestedIntervals.push_back(interval.count());
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(kIntervalMs);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(fire));
        if (polling)
            timer->start();
        else
            heldPolls.emplace_back(timer);
        return std::unique_ptr<OneShotTimerHandle>(new TimerHandle(timer));
    };
    WorkbenchPageViewModel controller(std::move(deps), QStringLiteral("600519"), QStringLiteral("1"));
    controller.setActive(true);

    QQuickWindow window;
    window.resize(1440, 900);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/workbench/WorkbenchPage.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(&controller)}})));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();

    // Heartbeat: the longest gap between two 1 ms ticks is the UI thread's stall.
    std::vector<double> stallsPerRound;
    double currentStall = 0;
    qint64 lastTick = -1;
    // Where each round's longest gap began and ended, and the UI thread's CPU
    // time within it, to tell our own work from waiting on the render thread.
    struct Gap
    {
        double from = 0, to = 0, cpu = 0;
    };
    std::vector<Gap> worstGaps;
    Gap currentGap;
    double lastTickMs = 0, lastTickCpu = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = g_clock.elapsed();
        const double nowMs = g_clock.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs();
        if (lastTick >= 0) {
            const double gap = double(now - lastTick) - 1.0;
            if (gap > currentStall || currentGap.to == 0)
                currentGap = {lastTickMs, nowMs, cpu - lastTickCpu};
            currentStall = std::max(currentStall, gap);
        }
        lastTick = now;
        lastTickMs = nowMs;
        lastTickCpu = cpu;
    });
    // A round is one interval.
    QTimer roundMark;
    roundMark.setInterval(kIntervalMs);
    QObject::connect(&roundMark, &QTimer::timeout, [&] {
        stallsPerRound.push_back(currentStall);
        worstGaps.push_back(currentGap);
        currentStall = 0;
        currentGap = {};
    });

    // The frame's phases: the UI thread hands over after its animations and
    // polish, then is blocked from the render thread's sync start to its end;
    // render and swap run on the render thread alone.
    enum Phase { Animated, SyncStart, SyncEnd, Rendered, Swapped };
    std::mutex phaseLock;
    std::vector<std::pair<double, Phase>> phases;
    const auto mark = [&](Phase phase) {
        const double at = g_clock.nsecsElapsed() / 1e6;
        std::lock_guard lock(phaseLock);
        phases.emplace_back(at, phase);
    };
    const QList<QMetaObject::Connection> phaseMarks{
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] { mark(Animated); },
                         Qt::DirectConnection),
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] { mark(SyncStart); },
                         Qt::DirectConnection),
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [&] { mark(SyncEnd); },
                         Qt::DirectConnection),
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, [&] { mark(Rendered); },
                         Qt::DirectConnection),
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { mark(Swapped); },
                         Qt::DirectConnection)};

    // What the list and the page were told, in total and per round.
    WorkbenchOutputCardListModel *model = controller.outputs();
    int resets = 0, rowsChanged = 0, rowsInserted = 0, rowsRemoved = 0, pageChanges = 0;
    int roundsWithChanges = 0, roundChanges = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        rowsChanged += to.row() - from.row() + 1;
        ++roundChanges;
    });
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { rowsInserted += last - first + 1; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex &, int first, int last) { rowsRemoved += last - first + 1; });
    QObject::connect(&controller, &WorkbenchPageViewModel::changed, [&] {
        ++pageChanges;
        ++roundChanges;
    });
    QObject::connect(&roundMark, &QTimer::timeout, [&] {
        if (roundChanges > 0)
            ++roundsWithChanges;
        roundChanges = 0;
    });

    std::vector<double> frames;
    qint64 lastFrame = -1;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        const qint64 now = g_clock.elapsed();
        if (lastFrame >= 0)
            frames.push_back(double(now - lastFrame));
        lastFrame = now;
    });
    // Scroll the list up and down the whole time, so frames keep coming.
    QQuickItem *list = page->findChild<QQuickItem *>(QStringLiteral("workbench-desktop-output-list"));
    qreal direction = 12;
    QTimer scroller;
    scroller.setInterval(16);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        if (!list)
            return;
        const qreal max = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
        qreal y = list->property("contentY").toReal() + direction;
        if (y >= max || y <= 0)
            direction = -direction;
        list->setProperty("contentY", std::clamp<qreal>(y, 0, max));
    });

    const bool loaded = tvr::bench::waitUntil([&] { return controller.outputs()->count() == kReports; }, 10000);
    const double listedAt = g_clock.nsecsElapsed() / 1e6;
    const double cpuAtListed = threadCpuMs();
    tvr::bench::waitFrames(window, 2);
    const double firstFramesMs = g_clock.nsecsElapsed() / 1e6 - listedAt;
    const double firstFramesCpu = threadCpuMs() - cpuAtListed;
    resets = rowsChanged = rowsInserted = rowsRemoved = pageChanges = 0;
    frames.clear();
    lastFrame = -1;
    const double pollingFrom = g_clock.nsecsElapsed() / 1e6;
    const double cpuAtStart = threadCpuMs();
    polling = true;
    for (const QPointer<QTimer> &timer : std::as_const(heldPolls)) {
        if (timer)
            timer->start();
    }
    heldPolls.clear();
    heartbeat.start();
    roundMark.start();
    scroller.start();
    const bool finished = tvr::bench::waitUntil(
        [&] {
            return controller.viewModel()->watchedReportIds().isEmpty() && outputs->polls.size() == kReports;
        },
        60000);
    // The last completions redraw on a later turn.
    tvr::bench::waitUntil(
        [&] {
            const auto &cards = model->items();
            return std::none_of(cards.begin(), cards.end(), [](const auto &card) { return card.generating; });
        },
        5000);
    const double cpuWhilePolling = threadCpuMs() - cpuAtStart;
    heartbeat.stop();
    roundMark.stop();
    scroller.stop();

    // Requests per report per interval: the most requests any report got
    // within one interval, and the shortest gap between two of its polls.
    int maxPerInterval = 0;
    qint64 shortestGap = std::numeric_limits<qint64>::max();
    int totalPolls = 0;
    for (auto it = outputs->polls.cbegin(); it != outputs->polls.cend(); ++it) {
        const std::vector<qint64> &times = it.value();
        totalPolls += int(times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            int within = 0;
            for (size_t j = i; j < times.size() && times[j] - times[i] < kIntervalMs; ++j)
                ++within;
            maxPerInterval = std::max(maxPerInterval, within);
            if (i > 0)
                shortestGap = std::min(shortestGap, times[i] - times[i - 1]);
        }
    }
    const bool allThreeSeconds = std::all_of(requestedIntervals.begin(), requestedIntervals.end(),
                                             [](qint64 ms) { return ms == 3000; });

    std::printf("bench_workbench_polling: %d reports, interval %d ms (asked for %s), complete after %d polls, "
                "replies after %lld ms\n",
                kReports, kIntervalMs, allThreeSeconds ? "3000 ms each" : "OTHER intervals", kPollsToComplete,
                static_cast<long long>(kLatency.count()));
    std::printf("  loaded: %s, all completed: %s, list loads: %d, status requests: %d (expected %d)\n",
                loaded ? "yes" : "NO", finished ? "yes" : "NO", outputs->listLoads, totalPolls,
                kReports * kPollsToComplete);
    std::printf("  requests per report per interval: max %d (expected 1); shortest gap between polls %lld ms "
                "(interval %d)\n",
                maxPerInterval, static_cast<long long>(shortestGap), kIntervalMs);
    std::printf("  UI-thread stall per round: median %.1f ms, p95 %.1f ms, worst %.1f ms over %zu rounds "
                "(budget %.1f ms)\n",
                percentile(stallsPerRound, 0.5), percentile(stallsPerRound, 0.95), percentile(stallsPerRound, 1.0),
                stallsPerRound.size(), kFrameBudgetMs);
    std::printf("  UI-thread CPU while polling: %.0f ms, %.1f ms per round\n", cpuWhilePolling,
                stallsPerRound.empty() ? 0.0 : cpuWhilePolling / double(stallsPerRound.size()));
    std::printf("  while polling: model resets %d, rows changed %d, inserted %d, removed %d (of %d); page changed() "
                "%d; rounds with any of them %d of %zu\n",
                resets, rowsChanged, rowsInserted, rowsRemoved, kReports, pageChanges, roundsWithChanges,
                stallsPerRound.size());
    std::printf("  frame interval while scrolling and polling: median %.1f ms, p95 %.1f ms, worst %.1f ms over %zu "
                "frames (budget %.1f ms)\n",
                percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0), frames.size(),
                kFrameBudgetMs);
    for (const QMetaObject::Connection &connection : phaseMarks)
        QObject::disconnect(connection);
    std::lock_guard lock(phaseLock);
    std::sort(phases.begin(), phases.end());
    // The frames drawn while polling, phase by phase: sync (the UI thread is
    // blocked), render, and swap (the render thread alone).
    struct Frame
    {
        double handedOver = -1, syncStart = -1, syncEnd = -1, rendered = -1, swapped = -1;
    };
    std::vector<Frame> drawn;
    Frame next;
    // The UI thread hands the next frame over while the render thread may
    // still swap the last one.
    double handedOver = -1;
    for (const auto &[at, phase] : phases) {
        switch (phase) {
        case Animated:
            handedOver = at;
            break;
        case SyncStart:
            next.handedOver = std::exchange(handedOver, -1);
            next.syncStart = at;
            break;
        case SyncEnd:
            next.syncEnd = at;
            break;
        case Rendered:
            next.rendered = at;
            break;
        case Swapped:
            next.swapped = at;
            if (next.syncStart >= pollingFrom && next.syncEnd >= 0 && next.rendered >= 0)
                drawn.push_back(next);
            next = {};
            break;
        }
    }
    std::vector<double> syncs, renders, swaps;
    for (const Frame &frame : drawn) {
        syncs.push_back(frame.syncEnd - frame.syncStart);
        renders.push_back(frame.rendered - frame.syncEnd);
        swaps.push_back(frame.swapped - frame.rendered);
    }
    // What each round's longest gap was made of: the UI thread's own work, or
    // waiting, after handing a frame over, for the render thread to finish the
    // one before (with a continuous scroll the threaded loop always does).
    const auto overlap = [](double a, double b, const Gap &gap) {
        return std::max(0.0, std::min(b, gap.to) - std::max(a, gap.from));
    };
    std::vector<double> gapCpu, gapWaiting, gapSync;
    for (const Gap &gap : worstGaps) {
        double waiting = 0, inSync = 0;
        for (const Frame &frame : drawn) {
            if (frame.handedOver >= 0)
                waiting += overlap(frame.handedOver, frame.syncStart, gap);
            inSync += overlap(frame.syncStart, frame.syncEnd, gap);
        }
        gapCpu.push_back(gap.cpu);
        gapWaiting.push_back(waiting);
        gapSync.push_back(inSync);
    }
    const long overBudget = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > kFrameBudgetMs; });
    std::printf("  longest gap per round, made of (median / worst round): UI-thread CPU %.1f / %.1f ms, waiting for "
                "the render thread's previous frame %.1f / %.1f ms, blocked in sync %.1f / %.1f ms\n",
                percentile(gapCpu, 0.5), percentile(gapCpu, 1.0), percentile(gapWaiting, 0.5),
                percentile(gapWaiting, 1.0), percentile(gapSync, 0.5), percentile(gapSync, 1.0));
    std::printf("  render thread per frame while polling (median / p95 / worst of %zu): sync %.1f / %.1f / %.1f ms, "
                "render %.1f / %.1f / %.1f ms, swap %.1f / %.1f / %.1f ms\n",
                drawn.size(), percentile(syncs, 0.5), percentile(syncs, 0.95), percentile(syncs, 1.0),
                percentile(renders, 0.5), percentile(renders, 0.95), percentile(renders, 1.0), percentile(swaps, 0.5),
                percentile(swaps, 0.95), percentile(swaps, 1.0));
    std::printf("  frames over budget while polling: %ld of %zu\n", overBudget, frames.size());
    std::printf("  before polling, the loaded list's first frames: %.1f ms, UI-thread CPU %.1f ms (not in the "
                "rounds)\n",
                firstFramesMs, firstFramesCpu);
    return 0;
}
