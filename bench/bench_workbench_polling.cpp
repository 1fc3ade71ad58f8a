// The deliverables tab with 200 reports being generated at once, each polled
// on its own one-shot timer (shortened here from 3 s to kIntervalMs) until it
// completes after kPollsToComplete polls, measured in a real window:
// - status requests per report per interval (expected: 1, never a second
//   request while one is out or before the interval has passed);
// - the UI thread's longest stall per polling round (a 1 ms heartbeat);
// - frame times of the list while it scrolls and the polls complete;
// - the work the polls cause, which load does not change: model resets, rows
//   changed and rounds in which the page woke its bindings (changed()).
// Prints numbers and budgets; it never fails on a timing.
// Run under a real platform: xvfb-run -a build/bench/bench_workbench_polling

#include "bench_support.h"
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
    g_clock.start();

    auto outputs = std::make_shared<BenchOutputs>();
    std::vector<qint64> requestedIntervals;
    WorkbenchPageViewModel::Dependencies deps;
    deps.outputs = outputs;
    deps.presets = std::make_shared<BenchPresets>();
    deps.timers = [&requestedIntervals](std::chrono::milliseconds interval, std::function<void()> fire) {
        requestedIntervals.push_back(interval.count());
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(fire));
        timer->start(kIntervalMs);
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
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = g_clock.elapsed();
        if (lastTick >= 0)
            currentStall = std::max(currentStall, double(now - lastTick) - 1.0);
        lastTick = now;
    });
    // A round is one interval.
    QTimer roundMark;
    roundMark.setInterval(kIntervalMs);
    QObject::connect(&roundMark, &QTimer::timeout, [&] {
        stallsPerRound.push_back(currentStall);
        currentStall = 0;
    });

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
    resets = rowsChanged = rowsInserted = rowsRemoved = pageChanges = 0;
    const double cpuAtStart = threadCpuMs();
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
    return 0;
}
