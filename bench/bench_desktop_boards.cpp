// The sidebar boards under load, in a real window with the software renderer:
// - an expanded news flash of 300 items scrolled from top to bottom, a step
//   per frame, while the market board beside it rotates its index quotes:
//   each frame's UI-thread work and the frame interval (mean, 95th
//   percentile, worst) against one frame (16.7 ms);
// - ten simulated minutes of polling (30 s scaled to 30 ms) with both panels
//   hidden from minute 4 to minute 6: requests per panel, the most that ran
//   at once, and those sent while hidden.
// Prints numbers and budgets; it never fails on a timing.
// Run under a real platform: xvfb-run -a build/bench/bench_desktop_boards

#include "bench_support.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/financial_telegraph_repository.h"
#include "views_models/market/desktop_market_board_view_model.h"
#include "views_models/market/financial_telegraph_view_model.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;
using namespace std::chrono_literals;

namespace {

using bench::FrameMeter;

constexpr double kFrameBudgetMs = 16.7;
constexpr int kItems = 300;

// Counts the calls of one panel: in total, at once, and while it was hidden.
struct RequestLog
{
    int total = 0;
    int running = 0;
    int mostAtOnce = 0;
    int whileHidden = 0;
    bool hidden = false;
};

// A request function answering after `delay` with a success envelope of
// `data`, logging into `log`.
HttpRequestFunction answering(std::shared_ptr<RequestLog> log, Json data, std::chrono::milliseconds delay)
{
    return [log, data, delay](HttpRequest) -> QCoro::Task<HttpResult> {
        ++log->total;
        log->whileHidden += log->hidden;
        log->mostAtOnce = std::max(log->mostAtOnce, ++log->running);
        co_await QCoro::sleepFor(delay);
        --log->running;
        co_return HttpResult::fromEnvelope(Json{{"state", 1}, {"msg", "ok"}, {"data", data}});
    };
}

Json quotesData()
{
    Json data{{"indices", Json::array()}, {"industries", Json::array()}, {"comparables", Json::array()}};
    for (int i = 0; i < 3; ++i)
        data["indices"].push_back(Json{{"name", "指数" + std::to_string(i)}, {"code", std::to_string(i)},
                                       {"price", 3368.07 + i}, {"change_rate", -0.42 + i}});
    return data;
}

Json telegraphData(int count)
{
    Json list = Json::array();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", "b" + std::to_string(i)},
                            {"d_title", "第 " + std::to_string(i) + " 条财经电报：消费板块震荡走强，多只龙头股涨超 2%"},
                            {"desc", "机构认为节前备货旺季有望提振渠道动销。"},
                            {"time", now - i * 1800},
                            {"is_bold", i % 7 == 0}});
    return Json{{"list", list}, {"has_more", false}};
}

void report(const char *name, std::vector<double> values)
{
    if (values.empty()) {
        std::printf("%s: no frames\n", name);
        return;
    }
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / double(values.size());
    const double p95 = values[std::min(values.size() - 1, size_t(double(values.size()) * 0.95))];
    std::printf("%s: frames %zu, mean %.2f ms, p95 %.2f ms, worst %.2f ms (budget %.1f ms: p95 %s)\n", name,
                values.size(), mean, p95, values.back(), kFrameBudgetMs,
                p95 <= kFrameBudgetMs ? "within" : "over");
}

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

} // namespace

int main(int argc, char *argv[])
{
    // Every frame on the UI thread, so the meter sees its work.
    qputenv("QSG_RENDER_LOOP", "basic");
    // The Unix dispatcher reports each wake-up (the GLib one does not).
    qputenv("QT_NO_GLIB", "1");
    QGuiApplication app(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // --- scroll while rotating
    auto boardLog = std::make_shared<RequestLog>();
    auto telegraphLog = std::make_shared<RequestLog>();
    DesktopMarketBoardViewModel board;
    board.setRepository(std::make_shared<FeedRepository>(
        std::make_shared<FeedService>(answering(boardLog, quotesData(), 2ms))));
    board.setIntervals(30s, 250ms); // the rotation runs fast so the run sees several turns
    board.setStockCode(QStringLiteral("600519"));
    FinancialTelegraphViewModel telegraph(
        std::make_shared<FinancialTelegraphRepository>(
            std::make_shared<FinancialTelegraphService>(answering(telegraphLog, telegraphData(kItems), 2ms))),
        QStringLiteral("600519"));
    telegraph.start();
    bench::waitUntil([&] { return telegraph.itemCount() == kItems && board.hasQuotes(); }, 5000);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import TvrTerminal
        ApplicationWindow {
            width: 320; height: 760; visible: true
            required property DesktopMarketBoardViewModel board
            required property FinancialTelegraphViewModel telegraph
            Column {
                x: 16; y: 16; spacing: 12
                DesktopMarketBoard { width: 288; height: 84; viewModel: board; expanded: false; active: true }
                FinancialTelegraphPanel { width: 288; height: 620; viewModel: telegraph; expanded: true; active: true }
            }
        })",
                      QUrl::fromLocalFile(QStringLiteral("/bench/boards.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("board"), QVariant::fromValue(&board)},
         {QStringLiteral("telegraph"), QVariant::fromValue(&telegraph)}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *list = findItem(window->contentItem(), QStringLiteral("financial-telegraph-list"));
    if (!list) {
        std::fprintf(stderr, "no news flash list\n");
        return 1;
    }
    bench::waitUntil([] { return false; }, 300);

    FrameMeter meter(*window);
    const int rotationsBefore = board.rotationIndex();
    int rotations = 0;
    QObject::connect(&board, &DesktopMarketBoardViewModel::stateChanged, &board, [&] { ++rotations; });
    meter.start();
    // 40 px a frame, end to end.
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        const qreal end = list->property("contentHeight").toReal() + list->property("originY").toReal()
            - list->height();
        const qreal y = list->property("contentY").toReal();
        if (y >= end - 0.5) {
            loop.quit();
            return;
        }
        list->setProperty("contentY", std::min(end, y + 40));
    }, Qt::QueuedConnection);
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    meter.stop();
    std::printf("news flash: %d items, list scrolled to %.0f px; board turns during the scroll: %d (index %d -> %d)\n",
                telegraph.itemCount(), list->property("contentY").toReal(), rotations, rotationsBefore,
                board.rotationIndex());
    report("UI-thread work per frame", meter.work());
    report("frame interval", meter.intervals());
    root.reset();

    // --- ten simulated minutes of polling; 30 s is 30 ms here
    constexpr int kScale = 1000;
    auto pollBoardLog = std::make_shared<RequestLog>();
    auto pollTelegraphLog = std::make_shared<RequestLog>();
    DesktopMarketBoardViewModel pollBoard;
    pollBoard.setRepository(std::make_shared<FeedRepository>(
        std::make_shared<FeedService>(answering(pollBoardLog, quotesData(), 3ms))));
    pollBoard.setIntervals(30ms, 4ms);
    pollBoard.setStockCode(QStringLiteral("600519"));
    FinancialTelegraphViewModel pollTelegraph(
        std::make_shared<FinancialTelegraphRepository>(
            std::make_shared<FinancialTelegraphService>(answering(pollTelegraphLog, telegraphData(15), 3ms))),
        QStringLiteral("600519"));
    pollTelegraph.setRefreshInterval(30ms);
    pollTelegraph.start();
    bench::waitUntil([&] { return !pollTelegraph.isLoading() && pollBoard.hasQuotes(); }, 2000);
    const int boardFirst = pollBoardLog->total;
    const int telegraphFirst = pollTelegraphLog->total;
    pollBoard.setActive(true);
    pollTelegraph.setActive(true);
    const auto runMinutes = [](double minutes) {
        bench::waitUntil([] { return false; }, int(minutes * 60'000 / kScale));
    };
    runMinutes(4);
    pollBoard.setActive(false);
    pollTelegraph.setActive(false);
    bench::waitUntil([&] { return pollBoardLog->running == 0 && pollTelegraphLog->running == 0; }, 1000);
    pollBoardLog->hidden = pollTelegraphLog->hidden = true;
    runMinutes(2);
    pollBoardLog->hidden = pollTelegraphLog->hidden = false;
    pollBoard.setActive(true);
    pollTelegraph.setActive(true);
    runMinutes(4);
    pollBoard.setActive(false);
    pollTelegraph.setActive(false);
    bench::waitUntil([&] { return pollBoardLog->running == 0 && pollTelegraphLog->running == 0; }, 1000);
    const auto pollReport = [&](const char *name, const RequestLog &log, int first) {
        std::printf("%s: %d polling requests in 8 shown minutes (16 at one per 30 s, one more due on return; "
                    "the scaled 30-ms timers drift under load), most at once %d, while hidden %d\n",
                    name, log.total - first, log.mostAtOnce, log.whileHidden);
    };
    pollReport("market board", *pollBoardLog, boardFirst);
    pollReport("news flash", *pollTelegraphLog, telegraphFirst);
    return 0;
}
