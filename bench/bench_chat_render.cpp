// A streamed answer drawn on the real conversation screen: the fake platform,
// on a thread of its own, streams Markdown answers (headings, paragraphs,
// lists, tables, code, quotes, citation markers, Chinese prose) in pieces of
// about 50 characters into the client's own chat view model over the real
// repository, shown by AiConversationView in a window (basic render loop,
// software renderer). Reports, without enforcing any of it:
// - render: a 100,000-character answer at 200 events/s: the time from the
//   last piece reaching the view model until a frame showing the last
//   character is swapped (goal 20 ms); the longest frame of UI-thread work
//   during the stream (goal 50 ms); the frames drawn with no streamed update
//   before them, work a streamed frame left over (ideally none);
// - once: the process CPU time of that stream against the same answer sent
//   as one event, parsed, rendered and laid out once (goal 2x); as the list
//   lays out only the rows on screen, also against that event followed by
//   reading the answer through once, so every block is laid out once;
// - linear: process CPU per 1,000 characters streamed at 10k, 100k and 1M;
// - memory: resident memory after 200 streamed answers of 10,000 characters
//   in one conversation and a new conversation, against the screen's resting
//   state with an empty conversation (goal within 10 %);
// - openblock: an answer that is one long open block, a 200,000-character
//   code block and a 2,000-row table: the UI-thread work of a frame while
//   the block's last tenth streams in against its first tenth (goal 2x).
// Process CPU is getrusage's, less the fake platform's thread.
//
// Run under a real platform:
//   xvfb-run -a build/bench/bench_chat_render [--only render,linear,memory,openblock]
//     [--open-blocks code,table]
//     [--rate 200] [--sizes 10000,100000,1000000] [--answers 200]
//     [--memory-rate 1000] [--size 390x844]

#include "bench_support.h"
#include "fake_platform/scenario_path.h"
#include "threaded_fake_platform.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "domain/models/chat_citation.h"
#include "domain/models/chat_citation_markdown.h"
#include "domain/models/chat_visible_answer.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_message_row_model.h"
#include "views_models/chat/chat_view_model.h"
#include "views_models/chat/streaming_answer_markdown_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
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
#include <malloc.h>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

using bench::FrameMeter;
using bench::statusKb;
using bench::waitFrames;
using bench::waitUntil;

const QString kAnswerPath = QStringLiteral("/chat_new/answer_v4");
constexpr qsizetype kPiece = 50;

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &tv) { return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Sections of a research answer, repeated with their numbers until the
// length is reached: every kind of block the renderer draws.
QString answerText(qsizetype characters)
{
    QString text;
    text.reserve(characters + 2048);
    for (int n = 1; text.size() < characters; ++n) {
        const QString i = QString::number(n);
        const int c = n % 3 + 1;
        text += QStringLiteral("## %1、经营情况分析（第 %1 部分）\n\n").arg(i);
        text += QStringLiteral(
                    "公司本期实现营业收入 %1.6 亿元，同比增长 **12.4%**，毛利率保持在 91.2% 左右，主要受益于高端产品放量"
                    "与渠道结构优化[citation:%2]。直销渠道收入占比提升至 45.3%，经销渠道库存处于健康区间，"
                    "`批价` 稳中有升，费用率同比下降 0.8 个百分点。\n\n")
                    .arg(i, QString::number(c));
        text += QStringLiteral("### 主要变化\n\n- 直销渠道占比提升，*i 茅台* 类平台贡献增量\n- 销售费用率下降，"
                               "广告投放更集中\n  - 其中线上投放减少约 %1%\n- 研发投入同比增长 [详见年报](https://example.com/report/%1)\n\n")
                    .arg(i);
        text += QStringLiteral("| 指标 | 本期 | 上期 | 变动 |\n|---|---:|---:|---:|\n| 营业收入（亿元） | %1.5 | 107.6 | +12.0% |\n"
                               "| 归母净利润（亿元） | 62.3 | 55.1 | +13.1% |\n| 经营现金流（亿元） | 52.2 | 47.9 | +9.0% |\n\n")
                    .arg(i);
        text += QStringLiteral("1. **分红比例稳定**：连续三年高于 60%[citation:%1]\n2. **现金流支撑**：覆盖分红与资本开支\n"
                               "3. **估值**：当前市盈率处于近五年 %2 分位\n\n")
                    .arg(QString::number(c), i);
        text += QStringLiteral("```python\nprice = 186.40  # 收盘价（元）\ndividend = 28.60 / 10\nprint(f\"股息率 {dividend / price:.2%}\")\n```\n\n");
        text += QStringLiteral("> 以上为内部沟通口径，对外表述以正式公告为准[citation:%1]。风险提示：行业需求波动、"
                               "原材料价格上涨。\n\n")
                    .arg(QString::number(c));
    }
    text.truncate(characters);
    return text;
}

// One code block of `characters` characters, open until the answer's last piece.
QString openCodeAnswer(qsizetype characters)
{
    QString text = QStringLiteral("以下为分红测算脚本：\n\n```python\n");
    text.reserve(characters + 128);
    for (int n = 1; text.size() < characters; ++n)
        text += QStringLiteral("payout_%1 = net_profit * 0.%2  # 第 %1 期：按归母净利润折算\n").arg(n).arg(n % 89 + 10);
    return text + QStringLiteral("```\n");
}

// One table of `rows` body rows.
QString openTableAnswer(int rows)
{
    QString text = QStringLiteral("近期交易日数据如下：\n\n| 日期 | 收盘价 | 成交额（亿元） | 涨跌幅 |\n|---|---:|---:|---:|\n");
    for (int n = 1; n <= rows; ++n)
        text += QStringLiteral("| 第 %1 日 | %2.%3 | %4.6 | %5%6.%7% |\n")
                    .arg(n)
                    .arg(1500 + n % 300)
                    .arg(n % 100, 2, 10, QLatin1Char('0'))
                    .arg(30 + n % 40)
                    .arg(n % 3 == 0 ? QStringLiteral("-") : QStringLiteral("+"))
                    .arg(n % 5)
                    .arg(n % 10);
    return text;
}

const QList<ChatCitation> kCitations{
    {QStringLiteral("云岭酿造：关于2026年度利润分配方案的公告"), QStringLiteral("https://example.com/a/1.pdf")},
    {QStringLiteral("云岭酿造：未来三年股东回报规划"), QStringLiteral("https://example.com/a/2.html")},
    {QStringLiteral("云岭酿造：2026年半年度报告摘要"), QStringLiteral("https://example.com/a/3.pdf")},
};

QByteArray sseEvent(const char *name, const Json &data)
{
    return QByteArray("event: ") + name + "\ndata: " + QByteArray::fromStdString(data.dump()) + "\n\n";
}

// The answer in pieces of `piece` characters, `delayMs` apart; the sources
// come with the last piece, as the platform sends them.
fake::Reply answerReply(const QString &text, qsizetype piece, int delayMs)
{
    QList<fake::StreamEvent> events;
    events.append({0, sseEvent("get_tid", {{"tid", 4242}, {"question_id", "q-bench"}})});
    Json rerank = Json::array();
    for (const ChatCitation &citation : kCitations)
        rerank.push_back({{"title", citation.title.toStdString()}, {"url", citation.url.toStdString()}});
    for (qsizetype at = 0; at < text.size(); at += piece) {
        const bool last = at + piece >= text.size();
        Json data = {{"question_id", "q-bench"}, {"answer", text.mid(at, piece).toStdString()}, {"end_state", last ? 1 : 0}};
        if (last)
            data["rerank"] = rerank;
        events.append({delayMs, sseEvent("answer", data)});
    }
    events.append({1, sseEvent("end", Json::object())});
    return fake::Reply::stream(std::move(events));
}

struct AnswerRun
{
    bool ok = false;
    double cpuMs = 0;          // process, less the server's thread
    double wallMs = 0;         // from the send to the last character on screen
    double endToShownMs = -1;  // from the last piece in the view model to the frame showing it
    double endToSyncMs = -1;   // to that frame's scene graph sync (the rest is drawing and the swap)
    double longestFrameMs = 0; // UI-thread work of one frame
    double finalFrameMs = 0;   // of the frame that shows the last character
    double p95FrameMs = 0;
    int frames = 0;
    int framesOver50 = 0;
    // Frames with no streamed update of the answer's blocks since the one
    // before: work a streamed frame left for later, drawn on its own.
    int framesWithoutUpdate = 0;
};

class ChatRenderBench
{
public:
    ChatRenderBench(QSize size)
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("bench-token"), QStringLiteral("bench-secret"), Json::object());
        m_platform.loadScenario(tvr::fake::scenarioPath(QStringLiteral("demo.json")));
        HttpUtils::setApiHost(m_platform.baseUrl().toString());
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
        m_window.resize(size);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_size = size;
    }

    ChatSession *chat() { return m_navigation->services.chatSession(); }
    QQuickWindow &window() { return m_window; }

    bool show()
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/chat/AiConversationView.qml")));
        m_view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(new ChatViewModel(chat(), chat()))}, {QStringLiteral("stockCode"), QStringLiteral("600519")}})));
        if (!m_view) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        m_view->setParentItem(m_window.contentItem());
        m_view->setSize(m_size);
        m_window.show();
        if (!waitUntil([&] { return m_window.isExposed(); }, 5000))
            return false;
        if (!waitUntil([&] { return chat()->isInitialized() && !chat()->isLoading(); }, 10000))
            return false;
        settle();
        return true;
    }

    // A new conversation and a few quiet frames.
    void leaveConversation()
    {
        chat()->startNewConversation();
        settle();
    }
    // What the script engine's collector and pending deletions would free
    // by themselves later on.
    void collect()
    {
        m_engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        malloc_trim(0);
    }
    void settle()
    {
        waitFrames(m_window, 3);
        waitUntil([] { return false; }, 200);
        waitFrames(m_window, 2);
    }

    // Asks a question; the platform answers `text` in pieces. Measures until
    // a frame shows the answer's last character, then waits for the end.
    AnswerRun answer(const QString &text, qsizetype piece, int delayMs, FrameMeter *meter)
    {
        m_platform.setReply("POST", kAnswerPath, answerReply(text, piece, delayMs));
        const QString expectedVisible = visibleChatAnswer(text);
        const QString expectedMarkdown = renderChatCitationMarkdown(expectedVisible, kCitations);
        ChatMessageListModel *messages = chat()->messages();

        QElapsedTimer clock;
        qint64 lastPieceAt = -1;
        qint64 shownAt = -1;
        qint64 syncAt = -1;
        size_t frameShown = 0; // the meter's count of frames up to the one showing the end
        bool showingNext = false;
        // The last piece reached the view model: the answer's content is complete.
        const auto answerConnection = QObject::connect(messages, &ChatMessageListModel::answerTextChanged, [&](int row) {
            if (lastPieceAt < 0 && row == messages->count() - 1 && messages->at(row).content.size() == text.size())
                lastPieceAt = clock.nsecsElapsed();
        });
        // After polish, before the frame is drawn (basic loop: same thread):
        // everything up to the last character laid out and inside the list.
        const auto syncConnection = QObject::connect(&m_window, &QQuickWindow::beforeSynchronizing, [&] {
            if (lastPieceAt >= 0 && shownAt < 0 && !showingNext) {
                showingNext = lastCharacterLaidOut(expectedMarkdown);
                if (showingNext)
                    syncAt = clock.nsecsElapsed();
            }
        });
        QQuickItem *list = test::findItem(m_window.contentItem(), QStringLiteral("chat-message-list"));
        auto *rows = list ? qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>()) : nullptr;
        bool updated = false;
        int framesWithoutUpdate = 0;
        QMetaObject::Connection updateConnection;
        if (rows)
            updateConnection = QObject::connect(rows, &ChatMessageRowModel::answerBlocksUpdated, [&] { updated = true; });
        const auto updateFrameConnection = QObject::connect(&m_window, &QQuickWindow::frameSwapped, [&] {
            if (shownAt < 0 && !updated)
                ++framesWithoutUpdate;
            updated = false;
        });
        const auto swapConnection = QObject::connect(&m_window, &QQuickWindow::frameSwapped, [&] {
            if (showingNext && shownAt < 0) {
                shownAt = clock.nsecsElapsed();
                // The meter, connected first, has counted this frame already.
                frameShown = meter ? meter->work().size() : 0;
            }
        });

        // A question sent from the composer has the list follow its answer
        // again, wherever an earlier read-through left it.
        if (list)
            list->setProperty("followingBottom", true);

        const double serverBefore = m_platform.threadCpuMs();
        const double cpuBefore = processCpuMs();
        if (meter)
            meter->start();
        clock.start();
        chat()->submit(QStringLiteral("请详细分析公司本期经营情况 %1").arg(++m_questions), QStringLiteral("600519"));
        const int timeoutMs = int(text.size() / piece * (delayMs + 10)) + 30'000;
        waitUntil([&] { return shownAt >= 0; }, timeoutMs);
        AnswerRun run;
        run.cpuMs = processCpuMs() - cpuBefore - (m_platform.threadCpuMs() - serverBefore);
        run.wallMs = clock.nsecsElapsed() / 1e6;
        if (meter) {
            meter->stop();
            std::vector<double> work = meter->work();
            // Frames until the end was shown; the wait that follows does not count.
            if (frameShown > 0)
                work.resize(std::min(work.size(), frameShown));
            run.frames = int(work.size());
            if (!work.empty()) {
                run.finalFrameMs = work.back();
                std::sort(work.begin(), work.end());
                run.longestFrameMs = work.back();
                run.p95FrameMs = work[std::min(work.size() - 1, size_t(work.size() * 0.95))];
                run.framesOver50 = int(std::count_if(work.begin(), work.end(), [](double ms) { return ms > 50; }));
            }
        }
        QObject::disconnect(updateConnection);
        QObject::disconnect(updateFrameConnection);
        run.framesWithoutUpdate = framesWithoutUpdate;
        QObject::disconnect(answerConnection);
        QObject::disconnect(syncConnection);
        QObject::disconnect(swapConnection);
        waitUntil([&] { return !chat()->isGenerating(); }, 10'000);
        // The platform's record of the requests is the bench's, not the
        // client's: cleared, or the memory run counts it.
        m_platform.clearRequests();

        const QString received = messages->count() > 0 ? messages->at(messages->count() - 1).content : QString();
        run.ok = shownAt >= 0 && received == text;
        if (lastPieceAt >= 0 && shownAt >= 0)
            run.endToShownMs = (shownAt - lastPieceAt) / 1e6;
        if (lastPieceAt >= 0 && syncAt >= 0)
            run.endToSyncMs = (syncAt - lastPieceAt) / 1e6;
        if (!run.ok)
            std::fprintf(stderr, "answer of %lld characters: shown=%d, received %lld characters\n",
                         qlonglong(text.size()), int(shownAt >= 0), qlonglong(received.size()));
        return run;
    }

    // The open conversation read through once from its first row to its end,
    // a screen per frame: every block of the answer built, laid out and drawn
    // once. Returns the process CPU time that took.
    double readThroughCpuMs()
    {
        QQuickItem *list = test::findItem(m_window.contentItem(), QStringLiteral("chat-message-list"));
        if (!list)
            return 0;
        // The answer's end glides in once it completed: let it land first, or
        // the glide carries the list back to the end and nothing is read.
        settle();
        const QObject *glide = list->findChild<QObject *>(QStringLiteral("chat-message-list-glide"));
        waitUntil([glide] { return !glide || !glide->property("running").toBool(); }, 10'000);
        const double before = processCpuMs();
        list->setProperty("followingBottom", false);
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        waitFrames(m_window, 1);
        if (list->property("distanceToEnd").toReal() < 1)
            std::fprintf(stderr, "read-through: the list did not move to its start\n");
        for (int screen = 0; screen < 100'000 && list->property("distanceToEnd").toReal() >= 1; ++screen) {
            list->setProperty("contentY", list->property("contentY").toReal() + list->height());
            waitFrames(m_window, 1);
        }
        return processCpuMs() - before;
    }

private:
    // The last answer's Markdown holds the whole text with its sources, the
    // row of its last block is built and laid out, and its end lies inside the list.
    bool lastCharacterLaidOut(const QString &expectedMarkdown)
    {
        QQuickItem *list = test::findItem(m_window.contentItem(), QStringLiteral("chat-message-list"));
        ChatMessageListModel *messages = chat()->messages();
        if (!list || messages->count() == 0)
            return false;
        auto *rows = qobject_cast<ChatMessageRowModel *>(list->property("model").value<QObject *>());
        StreamingAnswerMarkdownState *state = rows ? rows->answerState(messages->at(messages->count() - 1).id) : nullptr;
        if (!state || state->document().text() != expectedMarkdown)
            return false;
        const int blocks = state->blocks()->count();
        // The answer's rows end with its last block and its end row.
        const int lastBlockRow = rows->count() - 2;
        if (blocks == 0 || rows->data(rows->index(lastBlockRow), ChatMessageRowModel::BlockIndexRole).toInt() != blocks - 1)
            return false;
        QQuickItem *lastBlock = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, lastBlock), Q_ARG(int, lastBlockRow));
        if (!lastBlock || lastBlock->height() <= 0)
            return false;
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF block = lastBlock->mapRectToScene(QRectF(0, 0, lastBlock->width(), lastBlock->height()));
        // Its end is in view.
        return block.bottom() > view.top() && block.bottom() <= view.bottom() + 1;
    }

    test::SessionSandbox m_sandbox;
    bench::ThreadedFakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    QQuickWindow m_window;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickItem> m_view;
    QSize m_size;
    int m_questions = 0;
};

const char *verdict(bool met)
{
    return met ? "goal met" : "goal missed";
}

void runRender(ChatRenderBench &bench, int delayMs, int rate)
{
    constexpr qsizetype kCharacters = 100'000;
    const QString text = answerText(kCharacters);
    FrameMeter meter(bench.window());
    const AnswerRun streamed = bench.answer(text, kPiece, delayMs, &meter);
    bench.leaveConversation();
    const AnswerRun once = bench.answer(text, text.size(), 0, &meter);
    const double readThrough = bench.readThroughCpuMs();
    bench.leaveConversation();

    std::printf("\nrender: %lld characters, %d events/s of %lld characters\n", qlonglong(kCharacters), rate, qlonglong(kPiece));
    std::printf("  last piece to last character on screen: %.1f ms (goal 20 ms: %s); to that frame's sync %.1f ms\n",
                streamed.endToShownMs, verdict(streamed.ok && streamed.endToShownMs <= 20), streamed.endToSyncMs);
    std::printf("  frames during the stream: %d, %d of them with no streamed update before them;"
                " UI-thread work per frame p95 %.1f ms, longest %.1f ms, %d over 50 ms (goal 50 ms: %s)\n",
                streamed.frames, streamed.framesWithoutUpdate, streamed.p95FrameMs, streamed.longestFrameMs, streamed.framesOver50,
                verdict(streamed.ok && streamed.longestFrameMs <= 50));
    std::printf("  the frame showing the last character (sources linked, answer complete): %.1f ms\n",
                streamed.finalFrameMs);
    std::printf("  process CPU: streamed %.0f ms over %.1f s, the answer as one event %.0f ms (longest frame %.1f ms);"
                " ratio %.2f (goal 2: %s)\n",
                streamed.cpuMs, streamed.wallMs / 1000, once.cpuMs, once.longestFrameMs, streamed.cpuMs / once.cpuMs,
                verdict(streamed.ok && once.ok && streamed.cpuMs <= 2 * once.cpuMs));
    // The list builds only the rows on screen, so the one event above lays out
    // one screen of the answer; the stream lays out every block as it passes.
    const double wholeOnce = once.cpuMs + readThrough;
    std::printf("  the answer as one event and then read through once, a screen per frame (every block built,"
                " laid out and drawn once): %.0f ms; ratio %.2f\n",
                wholeOnce, streamed.cpuMs / wholeOnce);
}

void runLinear(ChatRenderBench &bench, const QList<qsizetype> &sizes, int delayMs, int rate)
{
    std::printf("\nlinear: %d events/s of %lld characters\n", rate, qlonglong(kPiece));
    std::printf("%12s %12s %14s %16s %16s\n", "characters", "cpu ms", "ms / 1k chars", "once ms / 1k", "longest frame");
    QList<double> perThousand;
    for (const qsizetype size : sizes) {
        const QString text = answerText(size);
        FrameMeter meter(bench.window());
        const AnswerRun streamed = bench.answer(text, kPiece, delayMs, &meter);
        bench.leaveConversation();
        const AnswerRun once = bench.answer(text, text.size(), 0, nullptr);
        bench.leaveConversation();
        const double per = streamed.cpuMs / (double(size) / 1000.0);
        perThousand.append(per);
        std::printf("%12lld %12.0f %14.2f %16.2f %13.1f ms%s\n", qlonglong(size), streamed.cpuMs, per,
                    once.cpuMs / (double(size) / 1000.0), streamed.longestFrameMs, streamed.ok ? "" : "  (failed)");
    }
    if (perThousand.size() > 1) {
        const auto [lo, hi] = std::minmax_element(perThousand.begin(), perThousand.end());
        std::printf("  cost per 1,000 characters, largest / smallest: %.2f (linear: at most 1.5)\n", *hi / *lo);
    }
}

void runMemory(ChatRenderBench &bench, int answers, int delayMs, int rate)
{
    constexpr qsizetype kCharacters = 10'000;
    const QString text = answerText(kCharacters);
    const qint64 cold = statusKb("VmRSS");
    // One answer first: fonts, glyphs and components are loaded once per process.
    bench.answer(text, kPiece, delayMs, nullptr);
    bench.leaveConversation();
    const qint64 baseline = statusKb("VmRSS");
    const size_t baselineLive = mallinfo2().uordblks;
    malloc_trim(0);
    const qint64 baselineTrimmed = statusKb("VmRSS");

    qint64 peak = baseline;
    int ok = 0;
    for (int i = 0; i < answers; ++i) {
        ok += bench.answer(text, kPiece, delayMs, nullptr).ok ? 1 : 0;
        peak = std::max(peak, statusKb("VmRSS"));
    }
    bench.leaveConversation();
    const qint64 after = statusKb("VmRSS");
    const size_t afterLive = mallinfo2().uordblks;
    malloc_trim(0);
    const qint64 afterTrimmed = statusKb("VmRSS");
    bench.collect();
    const qint64 afterCollected = statusKb("VmRSS");
    const auto percent = [](qint64 value, qint64 base) { return 100.0 * double(value - base) / double(base); };

    std::printf("\nmemory: %d answers of %lld characters in one conversation at %d events/s (%d complete)\n", answers,
                qlonglong(kCharacters), rate, ok);
    std::printf("  resident: screen shown %lld kB; baseline (after one answer, new conversation) %lld kB\n",
                qlonglong(cold), qlonglong(baseline));
    std::printf("  peak in the conversation %lld kB; after leaving it %lld kB (%+.1f %%, goal 10 %%: %s)\n",
                qlonglong(peak), qlonglong(after), percent(after, baseline),
                verdict(std::abs(percent(after, baseline)) <= 10));
    // What the allocator still hands out, against what is resident: the rest
    // is freed heap in pages that a block still in use keeps, and pages of
    // mapped files (fonts, libraries) first read during the conversation.
    std::printf("  heap in use (mallinfo2): baseline %lld kB, after leaving %lld kB (%+lld kB)\n",
                qlonglong(baselineLive / 1024), qlonglong(afterLive / 1024),
                qlonglong(afterLive / 1024) - qlonglong(baselineLive / 1024));
    std::printf("  with free heap returned (malloc_trim): baseline %lld kB, after %lld kB (%+.1f %%)\n",
                qlonglong(baselineTrimmed), qlonglong(afterTrimmed), percent(afterTrimmed, baselineTrimmed));
    std::printf("  and after a script-engine collection and the pending deletions: %lld kB (%+.1f %%)\n",
                qlonglong(afterCollected), percent(afterCollected, baselineTrimmed));
}

// The work of a frame while the block's first and last tenth stream in.
struct OpenBlockCost
{
    bool ok = false;
    int frames = 0;
    double startMs = 0;
    double endMs = 0;
};

OpenBlockCost openBlockCost(ChatRenderBench &bench, const QString &text, int delayMs)
{
    FrameMeter meter(bench.window());
    // The answer's length at each frame the meter counts (connected after it).
    std::vector<qsizetype> progress;
    ChatMessageListModel *messages = bench.chat()->messages();
    const auto connection = QObject::connect(&bench.window(), &QQuickWindow::frameSwapped, [&] {
        if (meter.running())
            progress.push_back(messages->count() > 0 ? messages->at(messages->count() - 1).content.size() : 0);
    });
    const AnswerRun run = bench.answer(text, kPiece, delayMs, &meter);
    QObject::disconnect(connection);
    bench.leaveConversation();

    OpenBlockCost cost;
    cost.ok = run.ok;
    std::vector<double> start;
    std::vector<double> end;
    const std::vector<double> &work = meter.work();
    for (size_t i = 0; i < std::min(work.size(), progress.size()); ++i) {
        // The first frames show the question; the answer's are counted.
        if (progress[i] <= 0 || progress[i] >= text.size())
            continue;
        if (progress[i] <= text.size() / 10)
            start.push_back(work[i]);
        else if (progress[i] >= text.size() - text.size() / 10)
            end.push_back(work[i]);
        ++cost.frames;
    }
    const auto median = [](std::vector<double> values) {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    cost.startMs = median(start);
    cost.endMs = median(end);
    return cost;
}

void runOpenBlock(ChatRenderBench &bench, int delayMs, int rate, const QStringList &kinds)
{
    std::printf("\nopenblock: %d events/s of %lld characters; UI-thread work per frame, median\n", rate, qlonglong(kPiece));
    std::printf("%28s %8s %12s %12s %8s\n", "block", "frames", "first 10 %", "last 10 %", "ratio");
    const struct
    {
        const char *kind;
        const char *name;
        QString text;
    } blocks[] = {{"code", "code, 200,000 characters", openCodeAnswer(200'000)},
                  {"table", "table, 2,000 rows", openTableAnswer(2000)}};
    for (const auto &block : blocks) {
        if (!kinds.contains(QLatin1String(block.kind)))
            continue;
        const OpenBlockCost cost = openBlockCost(bench, block.text, delayMs);
        const double ratio = cost.startMs > 0 ? cost.endMs / cost.startMs : 0;
        std::printf("%28s %8d %9.2f ms %9.2f ms %8.2f (goal 2: %s)%s\n", block.name, cost.frames, cost.startMs,
                    cost.endMs, ratio, verdict(cost.ok && ratio <= 2), cost.ok ? "" : "  (failed)");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The basic loop draws on this thread and the Unix dispatcher reports each
    // wake-up, so the frame meter sees all the frame's work.
    qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    int rate = 200;
    int memoryRate = 1000;
    int answers = 200;
    QSize size(390, 844);
    QStringList only{QStringLiteral("render"), QStringLiteral("linear"), QStringLiteral("memory"),
                     QStringLiteral("openblock")};
    QList<qsizetype> sizes{10'000, 100'000, 1'000'000};
    QStringList openBlocks{QStringLiteral("code"), QStringLiteral("table")};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString &value = args.at(i + 1);
        if (arg == QLatin1String("--rate"))
            rate = std::max(1, value.toInt());
        else if (arg == QLatin1String("--memory-rate"))
            memoryRate = std::max(1, value.toInt());
        else if (arg == QLatin1String("--answers"))
            answers = std::max(1, value.toInt());
        else if (arg == QLatin1String("--only"))
            only = value.split(QLatin1Char(','));
        else if (arg == QLatin1String("--open-blocks"))
            openBlocks = value.split(QLatin1Char(','));
        else if (arg == QLatin1String("--size")) {
            const QStringList wh = value.split(QLatin1Char('x'));
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (arg == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &s : value.split(QLatin1Char(',')))
                sizes.append(s.toLongLong());
        }
    }

    ChatRenderBench bench(size);
    if (!bench.show())
        return 1;
    std::printf("chat render on %s, software renderer, %dx%d\n", qPrintable(QGuiApplication::platformName()),
                size.width(), size.height());
    if (only.contains(QLatin1String("memory")))
        runMemory(bench, answers, std::max(1, 1000 / memoryRate), memoryRate);
    if (only.contains(QLatin1String("render")))
        runRender(bench, std::max(1, 1000 / rate), rate);
    if (only.contains(QLatin1String("linear")))
        runLinear(bench, sizes, std::max(1, 1000 / rate), rate);
    if (only.contains(QLatin1String("openblock")))
        runOpenBlock(bench, std::max(1, 1000 / rate), rate, openBlocks);
    return 0;
}
