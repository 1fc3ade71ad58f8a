// What the knowledge database tab must keep while 1,000 announcements page
// in by scrolling, measured in a real window with the software renderer:
// - the UI thread's longest stall around each appended page of 20 (a 2 ms
//   heartbeat's lateness from the reply to two frames after the rows
//   arrived), against one frame (16.7 ms);
// - frame times of a steady scroll over the whole list (each frame moves
//   48 px and waits for the frame to be shown): median, 95th percentile and
//   worst, against one frame;
// - delegates created by ticking one source: expected 0 (a tick redraws its
//   tile through the tile's own flag, the list is not rebuilt);
// - a chart dashboard of 40 charts (2,000 points each) flung down and back up
//   at the list's top speed: UI-thread work per frame during the flings, and
//   the chart requests made while the list moved faster than the tiles' limit
//   (expected none).
// Replies come from an in-process request function on a later event-loop
// turn, decoded by the real service and repository.
// Prints numbers and budgets; it never fails on a timing.
// Run under a real platform: xvfb-run -a build/bench/bench_database_paging

#include "bench_support.h"
#include "data/repositories/knowledge_source_repository.h"
#include "data/services/knowledge_source_service.h"
#include "views_models/database/database_view_model.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;
using tvr::bench::waitFrames;
using tvr::bench::waitUntil;

namespace {

constexpr double kFrameBudgetMs = 16.7;
constexpr int kPageSize = 20;
constexpr int kTotal = 1000;
constexpr qreal kScrollStep = 48;
constexpr int kDashboardCharts = 40;
constexpr int kChartPoints = 2000;
// The list speed above which a chart tile waits with its load (SuperChartKnowledgeTile):
// half the list's top fling speed.
qreal chartDeferVelocity(const QQuickItem *list)
{
    return list->property("maximumFlickVelocity").toReal() / 2;
}

struct Stats
{
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

Stats statsOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[std::min(values.size() - 1, size_t(q * (values.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.95), values.back()};
}

const char *verdict(double value, double budget) { return value <= budget ? "within budget" : "over budget"; }

Json announcementPage(int page)
{
    Json items = Json::array();
    const int first = (page - 1) * kPageSize;
    for (int i = first; i < std::min(kTotal, first + kPageSize); ++i) {
        const std::string n = std::to_string(i);
        items.push_back(Json{{"id", "ann-" + n},
                             {"title", "云岭酿造关于第" + n + "号事项的公告"},
                             {"desc", "公司披露第" + n + "号事项，营业收入与净利润保持稳健增长，详见公告全文。"},
                             {"source_name", "上交所"},
                             {"file_type", "pdf"},
                             {"c_time", "2026-12-14 09:00:00"},
                             {"url", "https://files.example.com/knowledge/ann-" + n + ".pdf"},
                             {"stock_code", "600519"},
                             {"stock_name", "云岭酿造"}});
    }
    return Json{{"state", 1}, {"total", kTotal}, {"data", items}};
}

// The knowledge API of one company: announcements only, replies on a later turn.
HttpRequestFunction knowledgeRequests()
{
    return [](HttpRequest request) -> QCoro::Task<HttpResult> {
        QTimer later;
        later.setSingleShot(true);
        later.start(1);
        co_await later;
        Json reply;
        if (request.url == KnowledgeSourceService::kSourceTypesPath)
            reply = Json{{"state", 1}, {"data", Json::array({Json{{"name", "公告"}, {"value", 2}}})}};
        else if (request.url == KnowledgeSourceService::kSourcesPath)
            reply = announcementPage(int(request.params.value("page", 1)));
        else
            reply = Json{{"state", 0}, {"msg", "not in this bench"}};
        co_return HttpResult::fromEnvelope(std::move(reply));
    };
}

// A line over columns, `points` long.
Json chartOptions(int seed, int points)
{
    Json categories = Json::array();
    Json line = Json::array();
    Json bars = Json::array();
    for (int i = 0; i < points; ++i) {
        categories.push_back("第" + std::to_string(i + 1) + "日");
        line.push_back(std::sin((i + seed * 17) / 40.0) * 50 + 60);
        bars.push_back(std::abs(std::cos((i + seed * 7) / 30.0)) * 80);
    }
    return Json{{"xAxis", {{"data", categories}}},
                {"series", Json::array({Json{{"type", "line"}, {"name", "收盘价"}, {"data", line}},
                                        Json{{"type", "bar"}, {"name", "成交额"}, {"data", bars}}})}};
}

// The chart requests of a dashboard, and those made while the list moved
// faster than the tiles' limit.
struct ChartRequests
{
    int total = 0;
    int whileFast = 0;
    QPointer<QQuickItem> list;
};

// The knowledge API of a company whose dashboard holds kDashboardCharts
// charts; replies on a later turn.
HttpRequestFunction dashboardRequests(ChartRequests &requests)
{
    return [&requests](HttpRequest request) -> QCoro::Task<HttpResult> {
        const bool chart = request.url == KnowledgeSourceService::kChartConfigPath;
        if (chart) {
            ++requests.total;
            if (requests.list) {
                const qreal speed = std::abs(requests.list->property("verticalVelocity").toReal());
                if (speed > chartDeferVelocity(requests.list))
                    ++requests.whileFast;
            }
        }
        QTimer later;
        later.setSingleShot(true);
        later.start(1);
        co_await later;
        Json reply;
        if (request.url == KnowledgeSourceService::kSourceTypesPath) {
            reply = Json{{"state", 1}, {"data", Json::array({Json{{"name", "超级图表"}, {"value", 0}}})}};
        } else if (request.url == KnowledgeSourceService::kSourcesPath) {
            Json items = Json::array();
            for (int i = 0; i < kDashboardCharts; ++i) {
                const std::string n = std::to_string(i);
                items.push_back(Json{{"id", "sc-" + n},
                                     {"title", "云岭酿造经营指标看板第" + n + "号"},
                                     {"c_time", "2026-12-14 09:00:00"},
                                     {"stock_code", "600519"},
                                     {"stock_name", "云岭酿造"}});
            }
            reply = Json{{"state", 1}, {"total", kDashboardCharts}, {"data", items}};
        } else if (chart) {
            const std::string id = request.params.value("id", std::string());
            const int seed = int(id.size());
            reply = Json{{"state", 1},
                         {"data", Json::array({Json{{"id", id},
                                                    {"title", "云岭酿造经营指标 " + id},
                                                    {"category", "经营分析"},
                                                    {"time", "2026-12-14"},
                                                    {"type", "chart"},
                                                    {"chartOptions", chartOptions(seed, kChartPoints)},
                                                    {"updated_at", "2026-12-14 08:00:00"}}})}};
        } else {
            reply = Json{{"state", 0}, {"msg", "not in this bench"}};
        }
        co_return HttpResult::fromEnvelope(std::move(reply));
    };
}

// The lateness of a 2 ms heartbeat: how long the UI thread could not run it.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, (now - m_last) / 1e6 - 2.0);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    void reset()
    {
        m_worst = 0;
        m_last = m_clock.nsecsElapsed();
    }
    double worst() const { return std::max(0.0, m_worst); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_worst = 0;
};

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void collectDelegates(QQuickItem *item, QSet<QQuickItem *> &out)
{
    if (item->objectName().startsWith(QLatin1String("database-source-item-")))
        out.insert(item);
    for (QQuickItem *child : item->childItems())
        collectDelegates(child, out);
}

// The database tab over `vm` in `window`, shown at `size`; none when it fails to load.
std::unique_ptr<QQuickItem> showDatabasePage(QQmlEngine &engine, QQuickWindow &window, QSize size, DatabaseViewModel &vm)
{
    window.resize(size);
    window.show();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/database/DatabasePage.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("viewModel"), QVariant::fromValue(&vm)},
         {QStringLiteral("active"), true},
         {QStringLiteral("stockCode"), QStringLiteral("600519")}})));
    if (!page) {
        std::fprintf(stderr, "DatabasePage: %s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    return page;
}

bool runLayout(QQmlEngine &engine, const char *name, QSize size)
{
    std::printf("== %s, %dx%d\n", name, size.width(), size.height());
    KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(knowledgeRequests()));
    DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));

    QQuickWindow window;
    std::unique_ptr<QQuickItem> page = showDatabasePage(engine, window, size, vm);
    if (!page)
        return false;
    if (!waitUntil([&] { return vm.sourcesModel()->count() == kPageSize; }, 5000)) {
        std::fprintf(stderr, "the first page did not arrive\n");
        return false;
    }
    waitFrames(window, 3);
    QQuickItem *list = findItem(page.get(), QStringLiteral("database-source-list-2"));
    if (!list) {
        std::fprintf(stderr, "no announcement list\n");
        return false;
    }

    // Paging: scroll to the end, one page at a time, watching the heartbeat.
    Heartbeat heartbeat;
    std::vector<double> pageStalls;
    QElapsedTimer pagingClock;
    pagingClock.start();
    while (vm.sourcesModel()->count() < kTotal) {
        const int before = vm.sourcesModel()->count();
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        // The scroll itself reaches the paging distance; the stall is the reply's.
        waitFrames(window, 1);
        heartbeat.reset();
        if (!waitUntil([&] { return vm.sourcesModel()->count() > before; }, 5000)) {
            std::fprintf(stderr, "paging stopped at %d\n", before);
            return false;
        }
        waitFrames(window, 2);
        pageStalls.push_back(heartbeat.worst());
    }
    const double pagingMs = pagingClock.nsecsElapsed() / 1e6;
    const Stats stall = statsOf(pageStalls);
    std::printf("  paged %d announcements in %zu pages (%.0f ms of wall time, frames included)\n",
                vm.sourcesModel()->count(), pageStalls.size() + 1, pagingMs);
    std::printf("  UI-thread stall per appended page: median %.2f ms, p95 %.2f ms, worst %.2f ms; "
                "budget %.1f ms: p95 %s (ratio %.2f)\n",
                stall.median, stall.p95, stall.worst, kFrameBudgetMs, verdict(stall.p95, kFrameBudgetMs),
                stall.p95 / kFrameBudgetMs);

    // A steady scroll from the top over all 1,000.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    waitFrames(window, 3);
    std::vector<double> frames;
    QElapsedTimer frameClock;
    const qreal end = list->property("contentHeight").toReal() + list->property("originY").toReal()
        - list->height();
    for (qreal y = list->property("contentY").toReal(); y < end; y += kScrollStep) {
        frameClock.start();
        list->setProperty("contentY", y);
        waitFrames(window, 1);
        frames.push_back(frameClock.nsecsElapsed() / 1e6);
    }
    const Stats frame = statsOf(frames);
    const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > kFrameBudgetMs; });
    std::printf("  scroll frame times (%zu frames of %.0f px): median %.2f ms, p95 %.2f ms, worst %.2f ms; "
                "%zd over %.1f ms; p95 %s (ratio %.2f)\n",
                frames.size(), kScrollStep, frame.median, frame.p95, frame.worst, over, kFrameBudgetMs,
                verdict(frame.p95, kFrameBudgetMs), frame.p95 / kFrameBudgetMs);

    // One tick in the middle of the list.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 500), Q_ARG(int, 0));
    waitFrames(window, 3);
    QSet<QQuickItem *> before;
    collectDelegates(list, before);
    vm.toggleSource(vm.sourcesModel()->at(500), true);
    waitFrames(window, 3);
    QSet<QQuickItem *> after;
    collectDelegates(list, after);
    const int created = int((after - before).size());
    std::printf("  delegates created by one tick: %d (expected 0; %lld alive)\n", created,
                static_cast<long long>(after.size()));
    std::fflush(stdout);
    return true;
}

// The dashboard flung down and back up, each fling left to come to rest.
bool runDashboardFling(QQmlEngine &engine, const char *name, QSize size)
{
    std::printf("== dashboard of %d charts, %s, %dx%d\n", kDashboardCharts, name, size.width(), size.height());
    ChartRequests requests;
    KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(dashboardRequests(requests)));
    DatabaseViewModel vm(&repository, QStringLiteral("600519"), QStringLiteral("201"));

    QQuickWindow window;
    std::unique_ptr<QQuickItem> page = showDatabasePage(engine, window, size, vm);
    if (!page)
        return false;
    if (!waitUntil([&] { return vm.sourcesModel()->count() == kDashboardCharts; }, 5000)) {
        std::fprintf(stderr, "the dashboard did not arrive (%d)\n", vm.sourcesModel()->count());
        return false;
    }
    QQuickItem *list = nullptr;
    waitUntil([&] { return (list = findItem(page.get(), QStringLiteral("database-source-list-0"))) != nullptr; }, 5000);
    if (!list) {
        std::fprintf(stderr, "no dashboard list\n");
        return false;
    }
    requests.list = list;
    // The charts in view load and draw first.
    waitUntil([&] { return false; }, 500);
    waitFrames(window, 3);
    const int atRest = requests.total;

    bench::FrameMeter meter(window);
    meter.start();
    int fastFrames = 0;
    qreal topSpeed = 0;
    const auto countFast = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        const qreal speed = std::abs(list->property("verticalVelocity").toReal());
        topSpeed = std::max(topSpeed, speed);
        if (speed > chartDeferVelocity(list))
            ++fastFrames;
    });
    const int before = requests.total;
    for (const qreal velocity : {-12000.0, 12000.0}) {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, velocity));
        waitFrames(window, 2);
        waitUntil([&] { return !list->property("moving").toBool(); }, 10'000);
    }
    meter.stop();
    QObject::disconnect(countFast);
    const int duringFlings = requests.total - before;
    waitUntil([&] { return false; }, 500);

    const Stats work = statsOf(meter.work());
    const auto over = std::count_if(meter.work().begin(), meter.work().end(), [](double ms) { return ms > kFrameBudgetMs; });
    const auto overTwo =
        std::count_if(meter.work().begin(), meter.work().end(), [](double ms) { return ms > 2 * kFrameBudgetMs; });
    std::printf("  charts loaded at rest before the flings: %d\n", atRest);
    std::printf("  two flings: %zu frames, top speed %.0f px/s (%d frames faster than %.0f px/s); UI-thread work per"
                " frame median %.2f ms, p95 %.2f ms, worst %.2f ms; %zd over %.1f ms, %zd over %.1f ms; p95 %s"
                " (ratio %.2f)\n",
                meter.work().size(), topSpeed, fastFrames, chartDeferVelocity(list), work.median, work.p95, work.worst, over,
                kFrameBudgetMs, overTwo, 2 * kFrameBudgetMs, verdict(work.p95, kFrameBudgetMs),
                work.p95 / kFrameBudgetMs);
    std::printf("  chart requests during the flings: %d, of which while faster than the limit: %d (expected 0); "
                "after coming to rest: %d\n",
                duringFlings, requests.whileFast, requests.total - before - duringFlings);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    std::printf("platform %s, software renderer; %d announcements, %d a page\n",
                qPrintable(QGuiApplication::platformName()), kTotal, kPageSize);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    int failures = 0;
    if (!runLayout(engine, "phone", QSize(390, 844)))
        ++failures;
    if (!runLayout(engine, "desktop", QSize(1440, 900)))
        ++failures;
    if (!runDashboardFling(engine, "phone", QSize(390, 844)))
        ++failures;
    if (!runDashboardFling(engine, "desktop", QSize(1440, 900)))
        ++failures;
    return failures == 0 ? 0 : 1;
}
