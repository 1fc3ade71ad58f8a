// The cost of a streamed answer in the client's core: the fake platform, on a
// thread of its own, streams answers of 10,000, 100,000 and 1,000,000
// characters in pieces of about 50 at a fixed event rate into the real
// service, repository and chat view model. Reports the UI thread's CPU time
// per 1,000 characters for each size (linear when they stay within 1.5× of
// each other), the longest UI-thread stall, and the peak memory beyond the
// answer text itself. No budget is enforced here.
//
//   bench_chat_stream [--rate EVENTS_PER_SECOND] [--sizes 10000,100000,1000000]

#include "bench_support.h"
#include "threaded_fake_platform.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/repositories/default_chat_repository.h"
#include "fake_platform/fake_platform.h"
#include "state/chat/chat_message_list_model.h"
#include "state/chat/chat_session.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace tvr;

namespace {

// Builds Markdown answers of set sizes, streams each through the chat client and prints one row of
// costs per size. main points the client at a single fake server, then calls runOnce for each
// size. runOnce registers the prepared event stream, sends one question through a new ChatSession,
// and runs the event loop until the session stops generating. CPU clock, stall timer and memory
// probe all work on the calling thread, so its event loop must keep turning while the answer
// arrives. The received text is compared with the sent text, and that comparison decides the exit
// code.
const QString kPath = QStringLiteral("/chat_new/answer_v4");

double threadCpuMs()
{
    // This clock counts only the calling thread, so the server thread's work and time spent asleep
    // stay out of the figure.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Realistic answer text: Chinese prose with Markdown structure, cut into
// pieces of 50 characters.
QString answerText(qsizetype characters)
{
    // Every character here fits one UTF-16 unit. An emoji would take two, and a cut between them
    // would spoil the final text comparison.
    static const QString paragraph = QStringLiteral(
        "## 经营情况分析\n\n公司本期实现营业收入同比增长百分之十二，毛利率保持稳定，"
        "主要受益于高端产品放量与渠道结构优化。[citation:1]\n\n- 直销渠道占比提升\n- 费用率下降\n\n"
        "| 指标 | 本期 | 上期 |\n|---|---|---|\n| 营收 | 120.5 | 107.6 |\n\n");
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += paragraph;
    text.truncate(characters);
    return text;
}

// The blank line ends the event. dump() escapes line breaks inside strings, so the JSON stays on a
// single data line.
QByteArray sseEvent(const char *name, const Json &data)
{
    return QByteArray("event: ") + name + "\ndata: " + QByteArray::fromStdString(data.dump()) + "\n\n";
}

fake::Reply streamReply(const QString &text, int eventDelayMs)
{
    QList<fake::StreamEvent> events;
    events.append({0, sseEvent("get_tid", {{"tid", 4242}, {"question_id", "q-bench"}})});
    constexpr qsizetype kPiece = 50;
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        // The piece that reaches the end carries end_state 1. With 120 characters the pieces start
        // at 0, 50 and 100, and the last holds 20; with exactly 100, the piece at 50 is already
        // the last.
        const bool last = at + kPiece >= text.size();
        Json data = {{"tid", 4242}, {"question_id", "q-bench"}, {"answer", text.mid(at, kPiece).toStdString()},
                     {"end_state", last ? 1 : 0}};
        events.append({eventDelayMs, sseEvent("answer", data)});
    }
    return fake::Reply::stream(std::move(events));
}

// The longest gap between ticks of a fast timer on the UI thread, beyond its interval.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(kIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            // The first tick after start() only sets the reference point. Later, ticks 9 ms apart
            // count as a stall of 7 ms.
            if (m_last >= 0)
                m_longest = std::max(m_longest, (now - m_last) / 1e6 - kIntervalMs);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    static constexpr int kIntervalMs = 2;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    double m_longest = 0;
};

struct RunResult
{
    bool ok = false;
    double cpuMs = 0;
    double wallMs = 0;
    double longestStallMs = 0;
    qint64 peakBeyondTextKb = 0;
};

RunResult runOnce(bench::ThreadedFakePlatform &platform, qsizetype characters, int eventDelayMs)
{
    const QString text = answerText(characters);
    platform.setReply("POST", kPath, streamReply(text, eventDelayMs));

    auto repository = std::make_shared<DefaultChatRepository>(std::make_shared<DefaultChatService>());
    ChatSession chat(repository);

    // Read after the text and its events are built, so that their memory belongs to the baseline
    // and not to the client.
    const qint64 rssBeforeKb = bench::statusKb("VmRSS");
    StallMeter stalls;
    QElapsedTimer wall;
    qint64 peakKb = rssBeforeKb;
    QTimer memoryProbe;
    memoryProbe.setInterval(50);
    QObject::connect(&memoryProbe, &QTimer::timeout, [&] { peakKb = std::max(peakKb, bench::statusKb("VmRSS")); });

    const double cpuBefore = threadCpuMs();
    wall.start();
    stalls.start();
    memoryProbe.start();
    // Set once send() has finished. Without it the wait below could end at once, before the
    // session has begun generating.
    bool started = false;
    bool sent = false;
    // The closure needs a name that outlives the coroutine: after a suspension the body still
    // reaches its captures through it, and a temporary would be gone.
    auto sending = [&]() -> QCoro::Task<void> {
        QCoro::Task<bool> sendingQuestion = chat.send(QStringLiteral("请分析公司本期经营情况"), QStringLiteral("600519"));
        sent = co_await std::move(sendingQuestion);
        started = true;
    };
    QCoro::Task<void> pending = sending();
    // Allows 5 ms per piece beyond the event delay, plus 30 seconds. For 10,000 characters at 5 ms
    // that is 200 * 10 + 30,000 = 32,000 ms.
    const int timeoutMs = int(characters / 50 * (eventDelayMs + 5)) + 30'000;
    bench::waitUntil([&] { return started && !chat.isGenerating(); }, timeoutMs);
    RunResult result;
    // Taken first after the wait, so that the checks below add nothing to the CPU time.
    result.cpuMs = threadCpuMs() - cpuBefore;
    result.wallMs = wall.nsecsElapsed() / 1e6;
    result.longestStallMs = stalls.stop();
    memoryProbe.stop();
    // The probe samples only every 50 ms, so a last reading catches growth since its final tick.
    peakKb = std::max(peakKb, bench::statusKb("VmRSS"));

    const ChatMessageListModel *messages = chat.messages();
    const QString received = messages->count() > 0 ? messages->at(messages->count() - 1).content : QString();
    result.ok = sent && received == text;
    // The answer is held once in the message (UTF-16); everything else is overhead.
    const qint64 textKb = text.size() * qint64(sizeof(QChar)) / 1024;
    // Resident memory can grow by less than the text, for instance when freed memory is reused,
    // hence the floor of zero. A million characters count as 1,953 kB of text.
    result.peakBeyondTextKb = std::max<qint64>(0, peakKb - rssBeforeKb - textKb);
    if (!result.ok)
        std::fprintf(stderr, "run of %lld characters: sent=%d, received %lld of %lld characters\n",
                     qlonglong(characters), int(sent), qlonglong(received.size()), qlonglong(text.size()));
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rate = 200;
    QList<qsizetype> sizes{10'000, 100'000, 1'000'000};
    const QStringList args = app.arguments();
    // A flag in last place has no value and is ignored. A rate that is not a number parses as 0
    // and becomes 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rate"))
            rate = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &size : args.at(i + 1).split(QLatin1Char(',')))
                sizes.append(size.toLongLong());
        }
    }
    // Whole milliseconds only: 200 events/s gives 5 ms, 300 gives 3 ms, and anything above 1,000
    // stays at 1 ms.
    const int eventDelayMs = std::max(1, 1000 / rate);

    bench::ThreadedFakePlatform platform;
    HttpUtils::setApiHost(platform.baseUrl().toString());
    AuthManager::setAuth(QStringLiteral("bench-token"), QStringLiteral("bench-secret"), Json::object());

    std::printf("chat stream, %d events/s of about 50 characters\n", rate);
    std::printf("%12s %14s %14s %16s %18s\n", "characters", "cpu ms", "ms / 1k chars", "longest stall ms",
                "peak beyond text");
    QList<double> perThousand;
    bool allOk = true;
    for (const qsizetype size : sizes) {
        const RunResult r = runOnce(platform, size, eventDelayMs);
        // The run comes before this test, so a failed size does not keep the later ones from being
        // measured.
        allOk = allOk && r.ok;
        const double per = r.cpuMs / (double(size) / 1000.0);
        perThousand.append(per);
        std::printf("%12lld %14.1f %14.3f %16.1f %15lld kB\n", qlonglong(size), r.cpuMs, per, r.longestStallMs,
                    qlonglong(r.peakBeyondTextKb));
    }
    // A ratio needs two sizes. Costs of 4.0, 4.4 and 5.0 ms would print 1.25.
    if (perThousand.size() > 1) {
        const auto [lo, hi] = std::minmax_element(perThousand.begin(), perThousand.end());
        std::printf("cost per 1,000 characters, largest / smallest: %.2f (linear: at most 1.5)\n", *hi / *lo);
    }
    return allOk ? 0 : 1;
}
