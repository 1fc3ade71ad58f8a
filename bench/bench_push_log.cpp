// What the feed card list must keep as it grows:
// - appending page 50 (20 cards) costs about what page 1 costs: the reply's
//   cards are read and inserted as rows, the loaded ones are not touched
//   (ratio of the medians, budget 1.5);
// - scrolling the page through 1,000 cards keeps each frame's UI-thread work
//   (the scroll step's delegate work, polish, sync and software render)
//   within one frame (16.7 ms): median, 95th percentile and worst, on a phone
//   and a desktop window.
// The cards are the demo push log's, repeated with new ids. Prints numbers
// and budgets; it never fails on a timing.
// Run under a real platform: xvfb-run -a build/bench/bench_push_log

#include "app/app_services.h"
#include "bench_support.h"
#include "fake_platform/scenario_path.h"
#include "common/auth_manager.h"
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "views_models/feed/feed_card_list_controller.h"
#include "views_models/feed/push_log_view_model.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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
#include <vector>

// A statically linked QML plugin needs this import. Without it the linker can drop the module's
// registration, and the page loaded from qrc in scrollFrames would not find its types.
Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;
using tvr::bench::frameWork;
using tvr::bench::percentile;
using tvr::bench::verdict;
using tvr::bench::waitFrames;

namespace {

constexpr double kFrameBudgetMs = 16.7;
constexpr double kAppendRatioBudget = 1.5;
constexpr int kPageSize = 20;
// 50 pages of 20 make the 1,000 cards that both measurements load.
constexpr int kPages = 50;

// The demo push log's cards, the templates every page repeats.
QList<Json> demoPushLogCards()
{
    QFile file(tvr::fake::scenarioPath(QStringLiteral("demo.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // The placeholders are filled in the raw text, before parsing, so that they are replaced
    // wherever they stand in the scenario.
    text.replace("{{today}}", "2026-12-14");
    text.replace("{{origin}}", "http://127.0.0.1");
    // With exceptions turned off, malformed text gives a discarded value. It is neither object nor
    // array, so the walk below finds nothing in it.
    const Json scenario = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    QList<Json> cards;
    // Walks the scenario depth first. A lambda cannot name itself, so it is handed to itself as
    // `self` to recurse.
    const auto collect = [&](const Json &node, const auto &self) -> void {
        if (node.is_object()) {
            const auto path = node.find("path");
            if (path != node.end() && path->is_string()
                && QString::fromStdString(path->get<std::string>()) == FeedService::kPushLogsPath) {
                // A missing key falls back to an empty value at each level, so a matching entry
                // without a body or data adds no cards.
                const Json data = node.value("reply", Json::object()).value("body", Json::object()).value("data", Json());
                if (data.is_object() && data.value("items", Json()).is_array()) {
                    for (const Json &card : data["items"])
                        cards.append(card);
                }
                // A matching entry ends the descent here, but its siblings are still visited, so
                // the cards of several matching entries are gathered in one list.
                return;
            }
            for (const auto &entry : node.items())
                self(entry.value(), self);
        } else if (node.is_array()) {
            for (const Json &entry : node)
                self(entry, self);
        }
    };
    collect(scenario, collect);
    return cards;
}

// Builds one page by cycling through the templates, which must not be empty because of the modulo.
Json pageReply(const QList<Json> &templates, int page, bool hasMore)
{
    Json items = Json::array();
    for (int i = 0; i < kPageSize; ++i) {
        // Numbers run on across pages: page 2 starts at (2 - 1) * 20 = 20, which with 6 templates
        // is template 20 % 6 = 2, under the id "bench-20". No two cards of a list share an id.
        const int n = (page - 1) * kPageSize + i;
        Json card = templates.at(n % templates.size());
        card["feed_item_id"] = "bench-" + std::to_string(n);
        card["object_id"] = "bench-" + std::to_string(n);
        items.push_back(std::move(card));
    }
    return Json{{"state", 1},
                {"data", {{"schema_version", "push-logs/1.0"}, {"has_more", hasMore}, {"items", items}}}};
}

// Answers the view model's pending request and returns the milliseconds
// until the page is in the list (reply read, rows inserted, flags cleared).
double answer(testing::ScriptedRequests &requests, PushLogViewModel &viewModel, const Json &reply)
{
    QEventLoop loop;
    // Connected before the reply is sent so that no change is missed. A change that leaves either
    // loading flag set does not end the wait.
    const auto done = QObject::connect(&viewModel, &PushLogViewModel::changed, &loop, [&] {
        if (!viewModel.isLoading() && !viewModel.isLoadingMore())
            loop.quit();
    });
    // Keeps a page that never arrives from hanging the run; the result is then about 5,000 ms.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    // The page has to complete from within the event loop: a quit() before exec() has no effect,
    // and the wait would last until the timeout.
    requests.replyLast(reply);
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(done);
    return ms;
}

// Seven runs, each with a fresh view model, give one sample of page 1 and one of page 50 per run.
void appendRatio(const QList<Json> &templates)
{
    std::vector<double> first, fiftieth;
    for (int run = 0; run < 7; ++run) {
        testing::ScriptedRequests requests;
        PushLogViewModel viewModel(std::make_shared<FeedRepository>(std::make_shared<FeedService>(requests.function())),
                                   FeedCardListSource::PushLogs, QStringLiteral("600519"));
        // A QCoro task starts running at the call, so the request can be pending before answer()
        // replies to it.
        QCoro::Task<void> initial = viewModel.loadInitial();
        first.push_back(answer(requests, viewModel, pageReply(templates, 1, true)));
        for (int page = 2; page <= kPages; ++page) {
            QCoro::Task<void> more = viewModel.loadMore();
            const double ms = answer(requests, viewModel, pageReply(templates, page, page < kPages));
            // Pages 2 to 49 only grow the list; page 50 is timed with 980 cards already loaded.
            if (page == kPages)
                fiftieth.push_back(ms);
        }
        if (viewModel.cards()->count() != kPages * kPageSize)
            std::printf("  run %d: %d cards loaded, expected %d\n", run, viewModel.cards()->count(), kPages * kPageSize);
    }
    // The lower bound avoids a division by zero. Medians of 2.00 ms and 2.60 ms give a ratio of
    // 1.30.
    const double ratio = percentile(fiftieth, 0.5) / std::max(1e-6, percentile(first, 0.5));
    std::printf("append: page 1 median %.2f ms, page %d median %.2f ms, ratio %.2f (budget %.1f, %s)\n",
                percentile(first, 0.5), kPages, percentile(fiftieth, 0.5), ratio, kAppendRatioBudget,
                verdict(ratio, kAppendRatioBudget));
}

void scrollFrames(QQmlEngine &engine, test::NavigationHarness &harness, const QList<Json> &templates,
                  const char *name, QSize size)
{
    testing::ScriptedRequests requests;
    // The factory holds `requests` by reference, so it must not be used after this call returns.
    // The next call installs its own before creating its page.
    harness.services.setFeedRepositoryFactory([&requests] {
        return std::make_shared<FeedRepository>(std::make_shared<FeedService>(requests.function()));
    });
    QQuickWindow window;
    window.resize(size);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/FeedCardListPage.qml")));
    // Declared after the window, so the page is destroyed first. setParentItem below sets only the
    // visual parent; ownership stays here.
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("source"), QStringLiteral("pushLogs")},
         {QStringLiteral("feedActions"), QVariant::fromValue<QObject *>(nullptr)},
         {QStringLiteral("boundStockCode"), QStringLiteral("600519")}})));
    if (!page) {
        std::printf("%s: page not created: %s\n", name, qPrintable(component.errorString()));
        return;
    }
    page->setParentItem(window.contentItem());
    page->setSize(size);
    window.show();
    auto *controller = page->property("controller").value<FeedCardListController *>();
    PushLogViewModel *viewModel = controller->viewModel();
    // No loadInitial() here, unlike in appendRatio: this answers the request the page made itself.
    answer(requests, *viewModel, pageReply(templates, 1, true));
    for (int p = 2; p <= kPages; ++p) {
        QCoro::Task<void> more = viewModel->loadMore();
        answer(requests, *viewModel, pageReply(templates, p, p < kPages));
    }
    QQuickItem *list = test::findItem(page.get(), QStringLiteral("push-log-scroll-view"));
    // Lets the layout of the loaded cards finish before frames are measured.
    waitFrames(window, 5);

    // One scroll step per frame, about a brisk fling (6,000 px/s at 60 Hz).
    std::vector<double> frames;
    const qreal step = 100;
    while (true) {
        // Read again at each step, as a list view can revise its content height and origin while
        // it creates rows. A height of 5,000 in an 844 px view with origin 0 ends at 4,156.
        const qreal maxY = list->property("contentHeight").toReal() - list->height()
            + list->property("originY").toReal();
        const qreal y = list->property("contentY").toReal();
        // The 1 px tolerance ends the loop despite fractional positions.
        if (y >= maxY - 1)
            break;
        // The last step is cut to the end: from 4,100 it goes to 4,156, not 4,200.
        frames.push_back(frameWork(window, [&] { list->setProperty("contentY", std::min(maxY, y + step)); }).totalMs());
    }
    // A list that fits its view yields no frames, and max_element would then return end(), which
    // must not be dereferenced.
    const double median = percentile(frames, 0.5), p95 = percentile(frames, 0.95),
                 worst = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    std::printf("%s %dx%d: %d cards, %d frames scrolled; frame work median %.2f ms, p95 %.2f ms, worst %.2f ms "
                "(budget %.1f ms: median %s, p95 %s)\n",
                name, size.width(), size.height(), viewModel->cards()->count(), int(frames.size()), median, p95, worst,
                kFrameBudgetMs, verdict(median, kFrameBudgetMs), verdict(p95, kFrameBudgetMs));
}

} // namespace

int main(int argc, char **argv)
{
    // Set before any window exists. The basic loop renders on the UI thread, so sync and render
    // count towards the measured frame work.
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    test::SessionSandbox sandbox;
    sandbox.reset();
    AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json{{"user_type", 1}});

    const QList<Json> templates = demoPushLogCards();
    if (templates.isEmpty()) {
        std::fprintf(stderr, "no push log cards in %s\n", qPrintable(tvr::fake::scenarioPath(QStringLiteral("demo.json"))));
        return 1;
    }
    std::printf("platform %s, software renderer; %d card templates from the demo push log, %d per page\n",
                qPrintable(QGuiApplication::platformName()), int(templates.size()), kPageSize);
    appendRatio(templates);

    // Declared before the engine, so it outlives the engine and the QML objects that may use it.
    test::NavigationHarness harness(true);
    harness.registerForQml();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    scrollFrames(engine, harness, templates, "phone", QSize(390, 844));
    scrollFrames(engine, harness, templates, "desktop", QSize(1440, 900));
    return 0;
}
