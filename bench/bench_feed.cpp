// How long the UI thread is busy reading a page of feed cards once the API
// client has decoded the reply on its worker: a 1,000-card and a 10,000-card
// push-log page served by the fake platform, read through FeedRepository.
// Reports the time per 100 cards and the 10,000 to 1,000 ratio (about 10 when
// reading scales linearly); no budget is enforced here.

#include "threaded_fake_platform.h"
#include "common/http_utils.h"
#include "data/repositories/feed_repository.h"
#include "fake_platform/fake_platform.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tvr;

namespace {

// Builds one push-log card whose content depends only on `i`, so repeated runs read identical
// data. The ids, title number, score, read flag, object type and report id vary; the rest is
// constant. For i = 7 the id is "100007", the type "announcement" (7 % 3 is 1), the score 7 and
// the card unread.
Json card(int i)
{
    const std::string id = std::to_string(100000 + i);
    Json c = Json::object();
    c["schema_version"] = "feed-card/1.0";
    c["feed_item_id"] = id;
    c["delivery_id"] = "d" + id;
    c["object_type"] = i % 3 == 0 ? "research" : "announcement";
    c["object_id"] = id;
    c["item_type"] = "report";
    c["title"] = "关于公司2025年度业绩预告的公告（第" + std::to_string(i) + "期）";
    c["summary"] = "公司预计2025年度实现归属于上市公司股东的净利润同比增长35%至45%，主要受益于主营业务订单增长与成本控制。";
    c["level"] = "normal";
    c["status"] = "done";
    c["score"] = i % 100;
    c["source"] = {{"name", "交易所公告"}, {"credibility", "high"}, {"url", "https://example.com/a/" + id},
                   {"stock_code", "600519"}, {"stock_name", "贵州茅台"}};
    c["user_state"] = {{"is_read", i % 2 == 0}, {"is_favorite", false}, {"is_dismissed", false}, {"is_later", false}};
    c["tab_codes"] = Json::array({"all", "announcement"});
    c["company"] = {{"stock_code", "600519"}, {"stock_name", "贵州茅台"}, {"company_name", "贵州茅台酒股份有限公司"},
                    {"exchange", "SH"}, {"display_code", "600519.SH"}};
    c["category"] = "公告";
    c["card_type"] = "announcement";
    // One metric carries its value as a number and the other as a string, so reading a card meets
    // both JSON kinds.
    c["metrics"] = Json::array({{{"key", "pe"}, {"label", "市盈率"}, {"value", 28.4}, {"display_value", "28.4"}},
                                {{"key", "chg"}, {"label", "涨跌幅"}, {"value", "-1.2"}, {"display_value", "-1.2%"}}});
    c["actions"] = Json::array({"view", "ask_ai"});
    c["action_descriptors"] = Json::array(
        {{{"key", "view"}, {"label", "查看"}, {"kind", "navigate"}, {"target", "feed_detail"}, {"style", "primary"},
          {"ext", {{"report_id", i}}}},
         {{"key", "ask_ai"}, {"label", "问AI"}, {"kind", "ai"}, {"target", "ask_ai"}, {"ext", Json::object()}}});
    c["detail"] = {{"schema_version", "detail/1.0"}, {"endpoint", "/api/v2/feed/detail"}, {"method", "POST"},
                   {"params", {{"object_id", id}, {"stock_code", "600519"}}}};
    c["content_blocks"] = Json::array({{{"type", "text"}, {"text", "正文第一段。"}}});
    c["payload"] = {{"view", {{"source", "push"}}}};
    c["sort_time"] = "2026-01-01T09:30:00+08:00";
    c["deeplink"] = "app://feed/" + id;
    return c;
}

// Wraps the cards in the reply envelope and serializes it once; `measure()` serves these bytes and
// later parses the same bytes itself.
QByteArray pushLogPage(int cards)
{
    Json items = Json::array();
    for (int i = 0; i < cards; ++i)
        items.push_back(card(i));
    const Json envelope = {{"state", 1},
                           {"msg", "ok"},
                           {"data", {{"schema_version", "push-logs/1.0"}, {"items", std::move(items)}, {"has_more", true}}}};
    return QByteArray::fromStdString(envelope.dump());
}

// Takes a copy because it sorts. `values` must not be empty, so `measure()` needs at least one
// run. Seven values give the fourth smallest; an even count gives the upper of the two middle
// ones, so two values give the larger.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Measured
{
    double readOnly = 0;   // FeedItem::fromJson over the decoded cards alone, ms
    double freeDecoded = 0; // freeing the decoded reply, ms
    qint64 bytes = 0;
    // What HttpUtils answers for this body, not something observed during a run.
    bool decodedOnWorker = false;
    // From the decoded result resuming on this thread to the page being handed over, ms.
    double uiAfterDecode = 0;
    // Each run's longest gap between event-loop ticks, then the median of those gaps, ms.
    double longestStall = 0;
    double release = 0;
    double total = 0;
};

// Times `runs` whole requests through the repository, then repeats the reading and freeing on
// their own without the network, and returns the medians.
Measured measure(tvr::bench::ThreadedFakePlatform &server, int cards, int runs)
{
    const QString path = QStringLiteral("/api/v2/feed/push-logs");
    const QByteArray body = pushLogPage(cards);
    server.setReply("POST", path, fake::Reply::json(body));

    // The request function below captures `clock` and `decodedAt` by reference, so both are
    // declared before the service and outlive it.
    QElapsedTimer clock;
    qint64 decodedAt = 0;
    // The client's own request, stamped when its decoded result is back on this thread.
    auto service = std::make_shared<FeedService>([&](HttpRequest request) -> QCoro::Task<HttpResult> {
        // Two minutes, set before the request is moved into the call.
        request.options.timeout = std::chrono::milliseconds{120'000};
        QCoro::Task<HttpResult> pending = HttpUtils::request(std::move(request));
        HttpResult result = co_await std::move(pending);
        decodedAt = clock.nsecsElapsed();
        co_return result;
    });
    FeedRepository repository(service);

    std::vector<double> ui, stalls, releases, totals;
    for (int run = 0; run < runs; ++run) {
        // Zero matches the clock's restart below, so the first gap counts from the start of the
        // request.
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        // A zero interval fires on each pass of the event loop, so a long gap between two ticks
        // means that something kept this thread busy.
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        qint64 readAt = 0;
        PushLogResultPage page;
        // Restarted for each run: `decodedAt`, `readAt` and the tick times are all offsets from
        // this moment, which is what makes them comparable.
        clock.start();
        ticker.start();
        // `waitFor` runs the event loop until the task ends, which lets the ticker fire meanwhile.
        // It also keeps the temporary lambda, and the references it captured, alive for the whole
        // coroutine.
        QCoro::waitFor([&]() -> QCoro::Task<void> {
            QCoro::Task<PushLogResultPage> pending =
                repository.fetchPushLogs(QStringLiteral("600519"), 1, QString(), QString(), QString());
            page = co_await std::move(pending);
            readAt = clock.nsecsElapsed();
        }());
        // Closes the last gap, since the loop may end before another tick. With a last tick at 41
        // ms and a return at 53 ms, these 12 ms would otherwise be lost, and they can hold the
        // card reading itself.
        longest = std::max(longest, clock.nsecsElapsed() - last);
        ticker.stop();
        // A failed or short reply would give timings that mean nothing, so the whole process stops
        // here with exit code 1.
        if (page.items.size() != cards) {
            std::fprintf(stderr, "unexpected page: %lld cards\n", static_cast<long long>(page.items.size()));
            std::exit(1);
        }
        QElapsedTimer release;
        release.start();
        // Replacing the page drops its cards inside the timed span instead of at the end of the
        // loop body, where nothing measures it.
        page = PushLogResultPage();
        releases.push_back(release.nsecsElapsed() / 1e6);
        // With the result decoded at 40 ms and the page ready at 52 ms, this records 12 ms, while
        // the total records 52 ms.
        ui.push_back((readAt - decodedAt) / 1e6);
        stalls.push_back(longest / 1e6);
        totals.push_back(readAt / 1e6);
    }
    // The two parts of that UI-thread time, apart: reading the cards, and
    // freeing the decoded reply when the repository's call ends.
    std::vector<double> reads, frees;
    for (int run = 0; run < runs; ++run) {
        // Parsed before the timer starts, so decoding counts in neither figure.
        std::optional<Json> decoded = parseJson(std::string_view(body.constData(), size_t(body.size())));
        QElapsedTimer t;
        t.start();
        QList<FeedItem> items;
        for (const Json &entry : decoded->at("data").at("items"))
            items.append(FeedItem::fromJson(entry));
        reads.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // `items` is still alive here, so the time covers the JSON tree and not the cards.
        decoded.reset();
        frees.push_back(t.nsecsElapsed() / 1e6);
    }
    // Filled by position: the order must follow the fields of `Measured`, and two swapped medians
    // would still compile.
    return {median(reads),    median(frees),  body.size(),       HttpUtils::decodesInBackground(body),
            median(ui),       median(stalls), median(releases), median(totals)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    tvr::bench::ThreadedFakePlatform server;
    // Must come before the first measurement, because the requests name only a path.
    HttpUtils::setApiHost(server.baseUrl().toString());

    // Odd, so the median is the true middle run.
    constexpr int kRuns = 7;
    // A first small run warms up connections and allocators.
    measure(server, 100, 2);
    const Measured small = measure(server, 1'000, kRuns);
    const Measured large = measure(server, 10'000, kRuns);

    for (const auto &[cards, m] : {std::pair{1'000, small}, std::pair{10'000, large}}) {
        std::printf("%d cards: reply %.1f MB, decoded on a worker: %s\n", cards, m.bytes / 1e6,
                    m.decodedOnWorker ? "yes" : "no");
        // The division gives the cost per 100 cards: 40 ms for 10,000 cards prints as 0.400 ms.
        std::printf("  UI thread after the worker decode (cards read, decoded reply freed): median %.2f ms = %.3f ms "
                    "per 100 cards\n",
                    m.uiAfterDecode, m.uiAfterDecode / (cards / 100.0));
        std::printf("    of which reading the cards: median %.2f ms = %.3f ms per 100 cards; freeing the decoded "
                    "reply: median %.2f ms\n",
                    m.readOnly, m.readOnly / (cards / 100.0), m.freeDecoded);
        std::printf("  longest UI-thread stall during the whole request: median %.2f ms\n", m.longestStall);
        std::printf("  dropping the page on the UI thread: median %.2f ms\n", m.release);
        std::printf("  end-to-end request: median %.1f ms\n", m.total);
    }
    // For example, 0.8 ms for the small page and 8.8 ms for the large one print 11.00, slightly
    // worse than linear.
    std::printf("ratio 10,000 / 1,000 cards, UI time after decode: %.2f (linear would be 10)\n",
                large.uiAfterDecode / small.uiAfterDecode);
    std::printf("ratio 10,000 / 1,000 cards, reading alone: %.2f\n", large.readOnly / small.readOnly);
    std::printf("ratio 10,000 / 1,000 cards, longest stall: %.2f\n", large.longestStall / small.longestStall);

    // Done while `app` and `server` still exist; both are destroyed when `main` returns.
    HttpUtils::releaseSharedClient();
    return 0;
}
