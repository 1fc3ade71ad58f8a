// What the home feed list must keep with many ordinary cards, measured in a
// real window with the software renderer:
// - delegates alive stay the visible cards plus the cache buffer, at 20 cards
//   as at 1,000;
// - a fling from top to bottom keeps each frame's UI-thread work within one
//   frame (16.7 ms): median, 95th percentile and worst, at 20 and 1,000 cards;
// - resident memory at 20, 200 and 1,000 cards and after scrolling back grows
//   with the card data only, not with the cards drawn.
// The list takes 20 cards a page, appended when a scroll leaves less than the
// section's load-more distance below the viewport. The cards endpoint only
// yields special (aggregate) cards and its count always ends paging after one
// page, so the pages after its first reply go to the section's row model the
// way a next page does (appended items: inserted rows).
// Prints numbers and budgets; it never fails on a timing.
// Run under a real platform: xvfb-run -a build/bench/bench_home_feed_list [phone|desktop]

#include "bench_support.h"
#include "reference_card_list.h"
#include "fake_platform/scenario_path.h"
#include "common/auth_manager.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "data/services/stock_service.h"
#include "domain/models/feed_item.h"
#include "domain/models/special_feed_item_kind.h"
#include "support/session_sandbox.h"
#include "views_models/feed/feed_list_section_state.h"
#include "state/stock_context.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>
#include <malloc.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

using bench::FrameMeter;

using tvr::bench::statusKb;
using tvr::bench::waitFrames;
using tvr::bench::waitUntil;

constexpr double kFrameBudgetMs = 16.7;
// The client's frame work over the bare reference list's.
constexpr double kRatioBudget = 1.5;
constexpr int kPageSize = 20;
constexpr int kMaxCards = 1000;
// A hard fling on a phone; the list's own cap is lifted to it.
constexpr qreal kFlingVelocity = 8000;

const char *verdict(double value, double budget)
{
    return value <= budget ? "within budget" : "over budget";
}

// The ordinary cards of the demo push log (every module, schema and level),
// repeated with new ids.
QList<Json> demoPushLogCards()
{
    QFile file(tvr::fake::scenarioPath(QStringLiteral("demo.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    text.replace("{{today}}", "2026-12-14");
    text.replace("{{origin}}", "http://127.0.0.1");
    const Json scenario = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    QList<Json> cards;
    const auto collect = [&](const Json &node, const auto &self) -> void {
        if (node.is_object()) {
            const auto path = node.find("path");
            if (path != node.end() && path->is_string()
                && QString::fromStdString(path->get<std::string>()) == FeedService::kPushLogsPath) {
                const Json body = node.value("reply", Json::object()).value("body", Json::object());
                const Json data = body.value("data", Json());
                const Json items = data.is_object() ? data.value("items", Json::array()) : data;
                if (items.is_array()) {
                    for (const Json &card : items) {
                        if (!specialFeedItemKindFor(FeedItem::fromJson(card)))
                            cards.append(card);
                    }
                }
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

// Cards `first` to `first + count - 1`: the templates in turn, each with its own id.
QList<FeedItem> ordinaryCards(const QList<Json> &templates, int first, int count)
{
    QList<FeedItem> items;
    for (int i = first; i < first + count && !templates.isEmpty(); ++i) {
        Json card = templates.at(i % templates.size());
        const std::string id = "fi-bench-" + std::to_string(i);
        card["feed_item_id"] = id;
        card["object_id"] = id;
        items.append(FeedItem::fromJson(card));
    }
    return items;
}

// The list's delegates: cards alive and those on screen, and rows alive.
struct DelegateCount
{
    int cards = 0;
    int visibleCards = 0;
    int rows = 0;
};

void countCards(QQuickItem *item, const QRectF &viewport, QQuickItem *list, DelegateCount &count)
{
    if (item->objectName().startsWith(QLatin1String("feed-card-fi-"))) {
        ++count.cards;
        const QRectF box = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        if (item->isVisible() && box.intersects(viewport))
            ++count.visibleCards;
        return;
    }
    for (QQuickItem *child : item->childItems())
        countCards(child, viewport, list, count);
}

DelegateCount countDelegates(QQuickItem *list)
{
    DelegateCount count;
    countCards(list, QRectF(0, 0, list->width(), list->height()), list, count);
    auto *content = list->property("contentItem").value<QQuickItem *>();
    if (content) {
        for (QQuickItem *child : content->childItems()) {
            if (child->property("rowKind").isValid())
                ++count.rows;
        }
    }
    return count;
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

// Calls back on each notification of the signal it is connected to (the
// list's contentYChanged(), which has no typed form outside Qt Quick's privates).
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(std::function<void()> callback)
        : m_callback(std::move(callback))
    {
    }

    bool watch(QObject *sender, const char *signature)
    {
        const int index = sender->metaObject()->indexOfSignal(signature);
        if (index < 0)
            return false;
        return bool(connect(sender, sender->metaObject()->method(index), this,
                            metaObject()->method(metaObject()->indexOfSlot("notify()"))));
    }

public slots:
    void notify() { m_callback(); }

private:
    std::function<void()> m_callback;
};

struct Layout
{
    const char *name;
    QSize size;
    bool desktop;
};

// Flings `list` from the top until it rests at its end (a new fling whenever
// one runs out). The number of flings, or -1 when it never got there.
int flingToEnd(QQuickWindow &window, QQuickItem *list, FrameMeter &meter)
{
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    waitFrames(window, 3);
    int flings = 0;
    const auto atEnd = [&] { return list->property("atYEnd").toBool() && !list->property("moving").toBool(); };
    QTimer refling;
    refling.setInterval(5);
    QObject::connect(&refling, &QTimer::timeout, [&] {
        if (!list->property("flicking").toBool() && !list->property("atYEnd").toBool()) {
            QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -kFlingVelocity));
            ++flings;
        }
    });
    meter.start();
    refling.start();
    const bool done = waitUntil(atEnd, 180'000);
    refling.stop();
    meter.stop();
    return done ? flings : -1;
}

class HomeFeedListBench
{
public:
    HomeFeedListBench(QQmlEngine &engine, const Layout &layout, QList<Json> templates)
        : m_templates(std::move(templates))
    {
        m_context = std::make_unique<StockContext>(
            std::make_shared<StockRepository>(std::make_shared<StockService>(m_quotes.function())),
            StockContext::Options{std::chrono::hours(1), {}});
        m_state = std::make_unique<FeedListSectionState>(FeedListSectionState::Dependencies{
            m_context.get(), std::make_shared<FeedRepository>(std::make_shared<FeedService>(feedRequests())), {}});
        m_state->setIsDesktop(layout.desktop);

        m_window.resize(layout.size);
        m_window.show();
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/HomeFeedList.qml")));
        m_list.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("section"), QVariant::fromValue(m_state.get())}})));
        if (!m_list) {
            std::fprintf(stderr, "HomeFeedList: %s\n", qPrintable(component.errorString()));
            return;
        }
        m_list->setParentItem(m_window.contentItem());
        m_list->setSize(m_window.size());
        m_list->setProperty("maximumFlickVelocity", kFlingVelocity);
        m_scrolled.watch(m_list.get(), "contentYChanged()");
    }

    bool isReady() const { return m_list != nullptr; }

    // The first page: the cards call answered, then the section's rows hold
    // the first 20 ordinary cards.
    bool loadFirstPage()
    {
        m_state->start();
        if (!waitUntil([&] { return m_state->listState() == FeedListSectionState::Cards; }, 5000))
            return false;
        m_items = ordinaryCards(m_templates, 0, kPageSize);
        m_state->rows()->setItems(m_items);
        waitFrames(m_window, 3);
        return m_state->rows()->items().size() == kPageSize;
    }

    // Scrolls to the end until the pages reach `target` cards.
    bool pageTo(int target)
    {
        m_target = target;
        for (int guard = 0; m_items.size() < target && guard < kMaxCards; ++guard) {
            QMetaObject::invokeMethod(m_list.get(), "positionViewAtEnd");
            waitFrames(m_window, 1);
        }
        waitFrames(m_window, 3);
        return m_state->rows()->items().size() == target;
    }

    int cardCount() const { return int(m_items.size()); }
    QQuickItem *list() const { return m_list.get(); }
    QQuickWindow &window() { return m_window; }

    void toTop()
    {
        QMetaObject::invokeMethod(m_list.get(), "positionViewAtBeginning");
        waitFrames(m_window, 3);
    }

    int fling(FrameMeter &meter) { return flingToEnd(m_window, m_list.get(), meter); }

private:
    // The list's rule for a next page: less than the load-more distance left below.
    void maybeAppendPage()
    {
        if (m_items.size() >= m_target || m_pageQueued)
            return;
        const qreal remaining = m_list->property("contentHeight").toReal() - m_list->height()
            - (m_list->property("contentY").toReal() - m_list->property("originY").toReal());
        if (remaining > FeedListSectionState::kLoadMoreDistance)
            return;
        m_pageQueued = true;
        // A reply arrives on a later turn, never inside the scroll.
        QTimer::singleShot(0, &m_scrolled, [this] {
            m_pageQueued = false;
            m_items.append(ordinaryCards(m_templates, int(m_items.size()), kPageSize));
            m_state->rows()->setItems(m_items);
        });
    }

    HttpRequestFunction feedRequests()
    {
        return [](HttpRequest request) -> QCoro::Task<HttpResult> {
            Json reply;
            if (request.url == FeedService::kFilterTabsPath) {
                reply = Json{{"state", 1},
                             {"data", Json::array({Json{{"key", "all"}, {"label", "全部"}, {"request_value", "all"}}})}};
            } else if (request.url == FeedService::kCardsPath) {
                reply = Json{{"state", 1},
                             {"data",
                              {{"cards", Json::array({Json{{"id", "agent-1"},
                                                           {"agent", {{"name", "智能体"}, {"desc", "今日诊断已完成"}}}}})}}}};
            } else {
                reply = Json{{"state", 0}, {"msg", "not in this bench"}};
            }
            co_return HttpResult::fromEnvelope(std::move(reply));
        };
    }

    QList<Json> m_templates;
    testing::ScriptedRequests m_quotes;
    std::unique_ptr<StockContext> m_context;
    std::unique_ptr<FeedListSectionState> m_state;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_list;
    QList<FeedItem> m_items;
    int m_target = kPageSize;
    bool m_pageQueued = false;
    SignalWatcher m_scrolled{[this] { maybeAppendPage(); }};
};

// After the script heap's garbage and the delegates left for deletion are gone.
qint64 settledRssKb(QQmlEngine &engine, QQuickWindow &window)
{
    waitFrames(window, 2);
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ::malloc_trim(0);
    return statusKb("VmRSS");
}

void printDelegates(const char *when, const DelegateCount &count, int cacheBuffer)
{
    std::printf("  delegates %-34s %3d cards alive (%2d on screen), %3d rows alive, cache buffer %d px\n", when,
                count.cards, count.visibleCards, count.rows, cacheBuffer);
}

void printFling(const char *what, const FrameMeter &meter, int flings)
{
    if (flings < 0) {
        std::printf("  fling %s: did not reach the end\n", what);
        return;
    }
    const Stats work = statsOf(meter.work());
    const Stats render = statsOf(meter.render());
    const Stats interval = statsOf(meter.intervals());
    const size_t frames = meter.work().size();
    const auto over = std::count_if(meter.work().begin(), meter.work().end(), [](double ms) { return ms > kFrameBudgetMs; });
    std::printf("  fling %-12s %4zu frames, %2d flings\n", what, frames, flings);
    std::printf("    UI-thread work per frame: median %.2f ms, p95 %.2f ms, worst %.2f ms; %zd frames over %.1f ms "
                "(%.1f%%); median and p95 %s\n",
                work.median, work.p95, work.worst, over, kFrameBudgetMs, frames ? 100.0 * over / frames : 0.0,
                verdict(work.p95, kFrameBudgetMs));
    std::printf("    of which sync and software render: median %.2f ms, p95 %.2f ms, worst %.2f ms\n", render.median,
                render.p95, render.worst);
    std::printf("    frame interval: median %.1f ms, p95 %.1f ms, worst %.1f ms\n", interval.median, interval.p95,
                interval.worst);
}

// Resident memory of the card data alone: 1,000 parsed cards in a list.
double dataMbPerThousand(const QList<Json> &templates)
{
    ::malloc_trim(0);
    const qint64 before = statusKb("VmRSS");
    QList<FeedItem> items = ordinaryCards(templates, 0, kMaxCards);
    const qint64 after = statusKb("VmRSS");
    items.clear();
    ::malloc_trim(0);
    return (after - before) / 1024.0;
}

bool runLayout(QQmlEngine &engine, const Layout &layout, const QList<Json> &templates, double dataMb)
{
    std::printf("== %s, %dx%d%s\n", layout.name, layout.size.width(), layout.size.height(),
                layout.desktop ? ", two columns" : ", one column");
    std::fflush(stdout);
    HomeFeedListBench bench(engine, layout, templates);
    if (!bench.isReady() || !waitUntil([&] { return bench.window().isExposed(); }, 5000))
        return false;
    if (!bench.loadFirstPage()) {
        std::fprintf(stderr, "the first page did not show\n");
        return false;
    }
    QQuickItem *list = bench.list();
    const int cacheBuffer = list->property("cacheBuffer").toInt();
    FrameMeter meter(bench.window());

    const qint64 rss20 = settledRssKb(engine, bench.window());
    printDelegates("at 20 cards, top:", countDelegates(list), cacheBuffer);
    printFling("20 cards:", meter, bench.fling(meter));
    printDelegates("at 20 cards, end:", countDelegates(list), cacheBuffer);

    bench.toTop();
    if (!bench.pageTo(200))
        return false;
    const qint64 rss200 = settledRssKb(engine, bench.window());
    if (!bench.pageTo(kMaxCards))
        return false;
    const qint64 rss1000 = settledRssKb(engine, bench.window());
    printDelegates("at 1,000 cards, end after paging:", countDelegates(list), cacheBuffer);
    bench.toTop();
    const qint64 rssBack = settledRssKb(engine, bench.window());
    printDelegates("at 1,000 cards, back at top:", countDelegates(list), cacheBuffer);
    const int flings = bench.fling(meter);
    printFling("1,000 cards:", meter, flings);
    const std::vector<double> clientWork = meter.work();
    const DelegateCount afterFling = countDelegates(list);
    printDelegates("at 1,000 cards, end after fling:", afterFling, cacheBuffer);
    bench.toTop();
    const qint64 rssAfterFling = settledRssKb(engine, bench.window());

    const auto dataFor = [&](int cards) { return dataMb * cards / kMaxCards; };
    std::printf("  RSS: 20 cards %.1f MB, 200 %.1f MB, 1,000 %.1f MB, back at top %.1f MB, after the 1,000 fling and "
                "back %.1f MB\n",
                rss20 / 1024.0, rss200 / 1024.0, rss1000 / 1024.0, rssBack / 1024.0, rssAfterFling / 1024.0);
    std::printf("  RSS growth against the card data alone: 20 -> 1,000 cards %.1f MB / %.1f MB (ratio %.2f), "
                "200 -> 1,000 cards %.1f MB / %.1f MB (ratio %.2f); back at top minus at the end %+.1f MB\n",
                (rss1000 - rss20) / 1024.0, dataFor(kMaxCards - kPageSize),
                (rss1000 - rss20) / 1024.0 / dataFor(kMaxCards - kPageSize), (rss1000 - rss200) / 1024.0,
                dataFor(kMaxCards - 200), (rss1000 - rss200) / 1024.0 / dataFor(kMaxCards - 200),
                (rssBack - rss1000) / 1024.0);

    // The same fling of a bare list of as many cards, as wide, in this window.
    list->setVisible(false);
    const auto reference = tvr::bench::makeReferenceList(engine, bench.window(), kMaxCards,
                                                         list->property("columns").toInt());
    if (!reference)
        return false;
    reference->setProperty("maximumFlickVelocity", kFlingVelocity);
    const int referenceFlings = flingToEnd(bench.window(), reference.get(), meter);
    printFling("reference:", meter, referenceFlings);
    if (flings >= 0 && referenceFlings >= 0)
        tvr::bench::printRatio("fling, 1,000 cards, client / reference:",
                               tvr::bench::ratioOf(clientWork, meter.work()), kRatioBudget);
    std::fflush(stdout);
    return afterFling.cards > 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The plain dispatcher says when the thread wakes and sleeps, which the frame meter counts.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    test::SessionSandbox sandbox;
    sandbox.reset();
    AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                         Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});

    const QList<Json> templates = demoPushLogCards();
    if (templates.isEmpty()) {
        std::fprintf(stderr, "no push log cards in %s\n", qPrintable(tvr::fake::scenarioPath(QStringLiteral("demo.json"))));
        return 1;
    }
    std::printf("load average %s\n", tvr::bench::loadAverage().constData());
    std::printf("platform %s, software renderer; %d ordinary card templates from the demo push log, %d per page\n",
                qPrintable(QGuiApplication::platformName()), int(templates.size()), kPageSize);
    const double dataMb = dataMbPerThousand(templates);
    std::printf("card data alone: %.1f MB per 1,000 cards\n", dataMb);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // An argument names the one layout to run: "phone" or "desktop".
    const QString only = app.arguments().value(1);
    int failures = 0;
    for (const Layout &layout : {Layout{"phone", QSize(390, 844), false}, Layout{"desktop", QSize(1440, 900), true}}) {
        if (!only.isEmpty() && only != QLatin1String(layout.name))
            continue;
        if (!runLayout(engine, layout, templates, dataMb))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

#include "bench_home_feed_list.moc"
