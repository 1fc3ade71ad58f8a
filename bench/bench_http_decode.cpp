// How long the UI thread stalls while the API client receives, decodes and
// envelopes a 5 MB JSON reply, and the decode throughput of the client's reading
// of a body against a plain nlohmann parse of the same bytes.

#include "threaded_fake_platform.h"
#include "common/http_utils.h"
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

// Builds the reply by appending items and serialising the whole envelope after each thousand,
// because only the dumped text shows the real byte size. The result therefore ends at the first
// multiple of 1000 items that reaches 5,000,000 bytes, so it usually overshoots a little.
QByteArray fiveMegabyteReply()
{
    Json items = Json::array();
    QByteArray probe;
    int i = 0;
    std::string body;
    while (true) {
        Json item = Json::object();
        item["id"] = std::to_string(100000 + i);
        item["title"] = "关于公司2025年度业绩预告的公告（第" + std::to_string(i) + "期）";
        item["summary"] = "公司预计2025年度实现归属于上市公司股东的净利润同比增长35%至45%，主要受益于主营业务订单增长与成本控制。";
        item["stock_code"] = "600000";
        // The remainder is taken before the division, so the values cycle: for i = 250 the price
        // is 10.25 + 50 / 100.0 = 10.75.
        item["price"] = 10.25 + i % 100 / 100.0;
        item["change"] = -0.5 + i % 10 / 10.0;
        item["tags"] = Json::array({"业绩", "公告", "A股"});
        item["metrics"] = {{"views", i * 3}, {"likes", i % 97}, {"ratio", 1.0}};
        items.push_back(std::move(item));
        if (++i % 1000 == 0) {
            Json envelope = {{"state", 1}, {"msg", "ok"}, {"data", {{"items", items}}}};
            body = envelope.dump();
            if (body.size() >= 5'000'000)
                break;
        }
    }
    return QByteArray::fromStdString(body);
}

// Takes its own copy, so sorting leaves the caller's samples in run order. Seven samples give
// index 3, the true middle; an even count would give the upper of the two middle values. The list
// must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// Measures whole requests first, then bare decoding on this thread. A wrong result ends the run
// with exit code 1; no timing does.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray body = fiveMegabyteReply();
    const double megabytes = double(body.size()) / 1'000'000.0;
    std::printf("reply: %lld bytes\n", static_cast<long long>(body.size()));

    tvr::bench::ThreadedFakePlatform server;
    server.setReply("POST", "/big", fake::Reply::json(body));
    // The request below carries only the path /big, so the host has to be set before the first
    // run.
    HttpUtils::setApiHost(server.baseUrl().toString());

    constexpr int kRuns = 7;
    std::vector<double> stalls;
    std::vector<double> requestTimes;
    std::vector<double> releaseTimes;
    for (int run = 0; run < kRuns; ++run) {
        // A zero-interval timer fires once per event-loop turn: the longest gap
        // between two firings is the longest stall of the UI thread.
        QElapsedTimer clock;
        // Starting at zero makes the wait from the clock's start to the first tick count as a gap
        // too.
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        ticker.start();
        HttpRequest request;
        request.url = QStringLiteral("/big");
        request.options.timeout = std::chrono::milliseconds{60'000};
        // Waiting here keeps the event loop turning, which is what lets the ticker fire while the
        // request is in progress.
        HttpResult result = QCoro::waitFor(HttpUtils::request(request));
        const qint64 done = clock.nsecsElapsed();
        // Counts the stretch after the last tick, which no further firing would record: a last
        // tick at 40 ms and completion at 52 ms give a 12 ms gap.
        longest = std::max(longest, done - last);
        ticker.stop();
        if (!result.isData() || result.value()["items"].size() < 1000) {
            std::fprintf(stderr, "unexpected result\n");
            return 1;
        }
        QElapsedTimer release;
        release.start();
        // Overwriting the result destroys the decoded tree here, after the request time was taken,
        // so its cost is measured separately.
        result = HttpResult();
        releaseTimes.push_back(release.nsecsElapsed() / 1e6);
        stalls.push_back(longest / 1e6);
        requestTimes.push_back(done / 1e6);
    }

    // Throughput on one thread: a plain parse, and the client's reading of the
    // same bytes (decode, quoted-JSON test, envelope and data choice).
    std::vector<double> plain;
    std::vector<double> client;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        Json parsed = Json::parse(body.constData(), body.constData() + body.size());
        plain.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // The plain parse's tree is still alive at this point, so freeing it falls into neither
        // measurement.
        auto outcome = HttpUtils::interpretBody(QStringLiteral("/big"), body, false);
        client.push_back(t.nsecsElapsed() / 1e6);
        if (!outcome || parsed.empty())
            return 1;
    }

    std::printf("end-to-end request (median of %d): %.1f ms\n", kRuns, median(requestTimes));
    std::printf("longest UI-thread stall during the request: median %.2f ms, worst %.2f ms\n", median(stalls),
                *std::max_element(stalls.begin(), stalls.end()));
    std::printf("releasing the decoded result on the caller's thread: median %.2f ms\n", median(releaseTimes));
    std::printf("plain nlohmann parse: median %.1f ms = %.1f MB/s (this is what a UI-thread decode would stall)\n",
                median(plain), megabytes / (median(plain) / 1000.0));
    // Megabytes are 10^6 bytes and times are in milliseconds: 5 MB in 50 ms is 100 MB/s. The last
    // figure divides the two medians, so above 1 the client is slower.
    std::printf("client decode + envelope: median %.1f ms = %.1f MB/s (%.2fx the plain parse time)\n", median(client),
                megabytes / (median(client) / 1000.0), median(client) / median(plain));

    return 0;
}
