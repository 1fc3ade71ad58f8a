// What the documents feature must keep, measured:
// - the longest UI-thread stall while a large HTML report, Markdown text and
//   plain text open and are scrolled from top to bottom, against one frame
//   (16.7 ms);
// - downloads of 20 MB and 1 GB from the fake platform as its own process:
//   the client's peak memory growth (which must not grow with the file), the
//   longest UI-thread stall, and the throughput against a bare GET that only
//   discards what it reads.
// Prints numbers and budgets; it never fails on a timing.

#include "bench_support.h"
#include "common/file_download.h"
#include "common/http_utils.h"
#include "domain/models/markdown_document.h"
#include "fake_platform/fake_platform.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"
#include "widgets/frame_incubation_controller.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointF>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>
#include <malloc.h>
#include <unistd.h>

// Measures how long the UI thread is held up, first while files are downloaded from a separate
// server process, then while long documents open and scroll in a window. A timer-driven meter runs
// on the UI thread around each measured stretch, so the work under test has to keep returning to
// an event loop for the meter to tick. Downloads are repeated and compared with a plain GET
// through medians and worst values. Each document case follows one path: create the view, wait
// until it is ready, scroll to the end, drop the view. One-off start-up costs are paid by warm-up
// runs before the measured ones, and a case that cannot complete makes the exit code 1.
Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

using tvr::bench::statusKb;
using tvr::bench::waitUntil;

constexpr double kFrameBudgetMs = 16.7;
// Applies to the growth of the 1 GB download minus that of the 20 MB one, not to either growth by
// itself.
constexpr double kMemoryBudgetMb = 8.0;
constexpr qint64 kMiB = 1024 * 1024;

// The budget itself is already too much: 16.6 against 16.7 is within, 16.7 is over.
const char *verdict(double value, double budget)
{
    return value < budget ? "within budget" : "over budget";
}

// The longest gap between two turns of the UI thread's event loop: a 1 ms
// timer fires once per turn, so a turn that blocks shows as one long gap.
class StallMeter
{
public:
    // The handler captures this without a context object. That holds because the timer is a member
    // and its connection ends with the meter.
    StallMeter()
    {
        m_ticker.setInterval(1);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }

    // Clears the earlier result, so one meter can serve the opening and then the scrolling of a
    // document. The first gap is counted from this call, not from the first tick.
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_ticker.start();
    }

    // The longest gap so far, in ms, including the one still open.
    double longestMs()
    {
        tick();
        return m_longest / 1e6;
    }

    double stop()
    {
        const double longest = longestMs();
        m_ticker.stop();
        return longest;
    }

private:
    // Ticks at 1, 2 and 42 ms leave a longest gap of 40 ms. An idle loop still reads about 1 ms,
    // the timer's own interval. Because reading the result also ticks, a block that ends just
    // before the reading is counted even though the timer had no turn to fire.
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Until the window has shown one more frame (or a short limit for a window
// with nothing to draw).
void waitFrame(QQuickWindow &window)
{
    QEventLoop loop;
    // Queued, so the quit is handled inside exec() on this thread, whichever thread the swap is
    // reported from. The connection and the timer both have the loop as context and end with it
    // when the function returns.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    // A scene with no changes draws nothing by itself, so a frame has to be asked for; otherwise
    // the wait would run to the 250 ms limit.
    window.update();
    loop.exec();
}

// Depth first over the visual children, which is where items made by loaders and list views hang,
// rather than over QObject children. The first match wins, null means none, and the starting item
// must not be null.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// --- documents -------------------------------------------------------------

QString htmlReport(qsizetype bytes)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>年度报告</title><style>"
                      "body{font-family:sans-serif;line-height:1.7;margin:16px}"
                      "table{border-collapse:collapse;width:100%}td,th{border:1px solid #ccc;padding:4px}"
                      "</style></head><body>";
    // The size is checked between sections only, so the result is at least the asked size and runs
    // over by up to a section plus the closing tags. It counts UTF-8 bytes; the returned string
    // has fewer characters, as a Chinese character takes three bytes. The numbers vary with the
    // section: section 100 gives a revenue of 1003.35, since 100 % 97 is 3.
    for (int section = 1; html.size() < bytes; ++section) {
        html += "<h2>第" + QByteArray::number(section) + "节 经营情况讨论与分析</h2>";
        for (int p = 0; p < 4; ++p) {
            html += "<p>报告期内，公司实现营业收入" + QByteArray::number(1000 + section % 97)
                + ".35亿元，同比增长" + QByteArray::number(section % 30)
                + "%；归属于上市公司股东的净利润同比增长，<b>主营业务</b>订单稳定，"
                  "研发投入持续加大，<a href=\"https://example.com/notes\">详见附注</a>。"
                  "公司坚持以客户为中心，完善治理结构，提升信息披露质量。</p>";
        }
        html += "<table><tr><th>项目</th><th>本期</th><th>上期</th><th>变动</th></tr>";
        for (int row = 0; row < 6; ++row) {
            html += "<tr><td>指标" + QByteArray::number(row) + "</td><td>" + QByteArray::number(section * 7 + row)
                + ".12</td><td>" + QByteArray::number(section * 6 + row) + ".80</td><td>"
                + QByteArray::number(row * 3 % 17) + "%</td></tr>";
        }
        html += "</table>";
    }
    html += "</body></html>";
    return QString::fromUtf8(html);
}

QString markdownText(qsizetype bytes)
{
    QByteArray md;
    for (int section = 1; md.size() < bytes; ++section) {
        md += "## 第" + QByteArray::number(section) + "节 业绩说明会纪要\n\n";
        md += "报告期内公司**营业收入**同比增长" + QByteArray::number(section % 30)
            + "%，*毛利率*保持稳定，详见[公告原文](https://example.com/a)。"
              "管理层就行业景气度、产能规划与分红政策回答了投资者提问。\n\n";
        md += "- 订单情况：在手订单充足\n- 产能规划：新基地按期推进\n  - 二期项目：预计明年投产\n\n";
        md += "| 指标 | 本期 | 上期 |\n|---|---|---|\n| 营收 | " + QByteArray::number(section)
            + ".2 | 9.8 |\n| 净利润 | 1.1 | 0.9 |\n\n";
        md += "> 投资者关系部：以上内容仅供参考，不构成投资建议。\n\n";
        // The code block appears in every fifth section only, so a text has to reach section 5 to
        // hold each kind of block. The warm-up text must be long enough for that.
        if (section % 5 == 0)
            md += "```\nrevenue = " + QByteArray::number(section) + "\n```\n\n";
    }
    return QString::fromUtf8(md);
}

QByteArray plainText(qsizetype bytes)
{
    QByteArray text;
    for (int line = 1; text.size() < bytes; ++line) {
        text += "第" + QByteArray::number(line)
            + "条 公司董事会办公室关于投资者关系活动的记录：来访机构就经营情况、研发进展与市场拓展进行了交流。";
        // Every sixth line is followed by a blank one, so the text falls into paragraphs of six
        // lines.
        text += line % 6 == 0 ? "\n\n" : "\n";
    }
    return text;
}

// The opening time runs from the start of creation and so includes the creation time. The two
// stalls come from separate meter runs, one up to the ready document and one over the scrolling.
struct CaseResult
{
    double openMs = 0;       // until the document is ready
    double createMs = 0;     // creating the view, one UI-thread turn
    double openStall = 0;
    double scrollStall = 0;
    int steps = 0;
    int frames = 0;          // shown while scrolling
    double covered = 0;      // pixels scrolled
    bool complete = false;   // reached the end
};

void printCase(const char *name, const CaseResult &r)
{
    // The verdict is on the worse of the two phases: stalls of 12 ms on opening and 20 ms on
    // scrolling are reported as 20 ms, over budget.
    const double worst = std::max(r.openStall, r.scrollStall);
    std::printf("%s: open %.0f ms (creating the view %.1f ms, longest stall %.1f ms), scroll %d steps, %d frames over %.0f px%s (longest "
                "stall %.1f ms)\n  longest UI-thread stall %.1f ms against %.1f ms: %s\n",
                name, r.openMs, r.createMs, r.openStall, r.steps, r.frames, r.covered, r.complete ? "" : " [end not reached]",
                r.scrollStall,
                worst, kFrameBudgetMs, verdict(worst, kFrameBudgetMs));
    std::fflush(stdout);
}

class DocumentBench
{
public:
    DocumentBench()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine.addImportPath(WebViewProfileProvider::moduleImportPath());
        m_window.resize(800, 900);
        // Queued to the window's own thread, so the count is changed and read on the UI thread
        // without a lock.
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [this] { ++m_frames; },
                         Qt::QueuedConnection);
        // Having a handler also replaces Qt's default for this error, which is to end the
        // application.
        QObject::connect(&m_window, &QQuickWindow::sceneGraphError, [](QQuickWindow::SceneGraphError, const QString &m) {
            std::fprintf(stderr, "scene graph error: %s\n", qPrintable(m));
        });
        m_window.show();
        // As in the client: delegates a list builds ahead of its view are made
        // between the window's frames.
        m_engine.setIncubationController(m_window.incubationController());
        m_incubation.takeOverWhereUiThreadDraws(&m_engine);
    }


    // The engine is the first member and is destroyed last, after the window and the incubation
    // controller. It must let go of its controller here, and the view goes while everything it
    // uses still exists.
    ~DocumentBench()
    {
        m_view.reset();
        m_engine.setIncubationController(nullptr);
    }

    // Returns null after printing the reason. The caller owns the item: the window's content item
    // becomes its visual parent only and does not delete it. The size is copied from the window
    // once, so the item does not follow a later resize.
    std::unique_ptr<QQuickItem> create(const QString &component, const QVariantMap &properties)
    {
        QQmlComponent c(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/%1.qml").arg(component)));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(c.createWithInitialProperties(properties)));
        if (!item) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(component), qPrintable(c.errorString()));
            return item;
        }
        item->setParentItem(m_window.contentItem());
        item->setSize(m_window.size());
        return item;
    }

    // The web engine's start is a one-off of the process, not of a document.
    bool warmUpWebEngine()
    {
        auto view = create(QStringLiteral("PlatformHtmlDocument"),
                           {{QStringLiteral("html"), QStringLiteral("<html><body><p>预热</p></body></html>")}});
        if (!view)
            return false;
        QQuickItem *web = findItem(view.get(), QStringLiteral("native-web-document"));
        // A missing item counts as a failed start, as does a page still loading after a minute.
        // The test for null has to come first, as the condition reads the item.
        const bool loaded = web && waitUntil([web] { return !web->property("loading").toBool(); }, 60'000);
        view.reset();
        waitFrame(m_window);
        return loaded;
    }

    // Loading the view's types and the fonts' engines is a one-off of the
    // process (the client's first screen has loaded its fonts), not of a
    // document: a short text with every kind of block is shown first.
    bool warmUpMarkdown(const QString &text)
    {
        auto view = create(QStringLiteral("MarkdownView"), {{QStringLiteral("markdown"), text}});
        if (!view)
            return false;
        const bool shown = waitUntil([&view] { return view->property("count").toInt() > 0; }, 10'000);
        waitFrame(m_window);
        view.reset();
        waitFrame(m_window);
        return shown;
    }

    // Returns nothing when the view cannot be created or the page does not load in time. In the
    // latter case the view stays in the member until another one replaces it or the bench is
    // destroyed.
    std::optional<CaseResult> html(const QString &text)
    {
        CaseResult r;
        StallMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        m_view = create(QStringLiteral("PlatformHtmlDocument"), {{QStringLiteral("html"), text}});
        r.createMs = clock.nsecsElapsed() / 1e6;
        if (!m_view)
            return std::nullopt;
        QQuickItem *web = findItem(m_view.get(), QStringLiteral("native-web-document"));
        QQuickItem *view = findItem(m_view.get(), QStringLiteral("native-web-document-view"));
        // These two helpers read through the view pointer, so they may be called only after the
        // null test below; the order of its || terms ensures that.
        const auto contentHeight = [view] { return view->property("contentsSize").toSizeF().height(); };
        const auto scrollY = [view] { return view->property("scrollPosition").toPointF().y(); };
        // The end of loading is not enough, since the content size can arrive later. The page must
        // also be more than twice the view's height, so a report shorter than that would wait out
        // the two minutes and be reported as not loaded.
        if (!web || !view
            || !waitUntil([&] { return !web->property("loading").toBool() && contentHeight() > 2 * view->height(); },
                          120'000)) {
            std::fprintf(stderr, "the HTML report did not load\n");
            return std::nullopt;
        }
        r.openMs = clock.elapsed();
        r.openStall = meter.stop();

        // The page's own scrolling, in steps over the whole length, a frame between steps.
        const double total = contentHeight() - view->height();
        // At least a view height per step, and about 300 steps at most: with a 900 px view, 90000
        // px take 100 steps of 900, and 450000 px take 300 steps of 1500.
        const double step = std::max<double>(view->height(), total / 300);
        const int framesBefore = m_frames;
        meter.start();
        // The bound lies one step past the end so that the last target is the end itself. With a
        // total of 2000 and steps of 900, y takes 900, 1800 and 2700, and the targets are 900,
        // 1800 and 2000.
        for (double y = step; y < total + step; y += step) {
            const double target = std::min(y, total);
            const QString script = QStringLiteral("window.scrollTo(0, %1)").arg(target);
            // The script runs asynchronously in the page, hence the wait for the position that
            // follows. A step that misses its target within two seconds does not stop the run; the
            // final position decides whether the case is complete.
            QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
            // The page rounds its position to device pixels: near the target is there.
            waitUntil([&] { return std::abs(scrollY() - target) < 8; }, 2'000);
            waitFrame(m_window);
            ++r.steps;
        }
        r.scrollStall = meter.stop();
        r.frames = m_frames - framesBefore;
        r.covered = scrollY();
        r.complete = std::abs(scrollY() - total) < 8;
        m_view.reset();
        waitFrame(m_window);
        return r;
    }

    std::optional<CaseResult> markdown(const QString &text)
    {
        // Parsed before the clock and the meter start, so the bench's own parsing is not charged
        // to the view. The result is the number of rows the list has to reach.
        const qsizetype blocks = MarkdownDocument::parse(text).size();
        CaseResult r;
        StallMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        m_view = create(QStringLiteral("MarkdownView"), {{QStringLiteral("markdown"), text}});
        r.createMs = clock.nsecsElapsed() / 1e6;
        if (!m_view)
            return std::nullopt;
        QQuickItem *list = m_view.get();
        // Open once every block is in the list: a view may take a long text's
        // blocks over a few frames.
        if (!waitUntil([list, blocks] { return list->property("count").toInt() == blocks; }, 60'000)) {
            std::fprintf(stderr, "the Markdown text did not show\n");
            return std::nullopt;
        }
        // The wait for a frame comes before the clock is read, so the opening time and its stall
        // include drawing the first content.
        waitFrame(m_window);
        r.openMs = clock.elapsed();
        r.openStall = meter.stop();
        scrollList(list, r, meter);
        m_view.reset();
        waitFrame(m_window);
        return r;
    }

    std::optional<CaseResult> plain(const QString &url)
    {
        CaseResult r;
        StallMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        m_view = create(QStringLiteral("SelectableRemoteDocument"),
                        {{QStringLiteral("url"), url}, {QStringLiteral("kind"), QStringLiteral("text")}});
        r.createMs = clock.nsecsElapsed() / 1e6;
        if (!m_view)
            return std::nullopt;
        QQuickItem *root = m_view.get();
        QQuickItem *list = nullptr;
        // The list is looked up again on each poll, because it may not exist yet when the view has
        // just been created. One visible line is enough here: the opening time ends when text
        // first shows, not when the whole document is in the list.
        const bool shown = waitUntil(
            [&] {
                list = findItem(root, QStringLiteral("plain-text-document"));
                return list && list->isVisible() && list->property("count").toInt() > 0;
            },
            60'000);
        if (!shown) {
            std::fprintf(stderr, "the plain text did not show (status %d)\n", root->property("status").toInt());
            return std::nullopt;
        }
        waitFrame(m_window);
        r.openMs = clock.elapsed();
        r.openStall = meter.stop();
        scrollList(list, r, meter);
        m_view.reset();
        waitFrame(m_window);
        return r;
    }

private:
    // Steps of at least one view height, at most about 600 of them; the
    // list's height is an estimate that grows as delegates are laid out, so
    // the end is read again at every step.
    void scrollList(QQuickItem *list, CaseResult &r, StallMeter &meter)
    {
        const auto number = [list](const char *name) { return list->property(name).toReal(); };
        // The largest position the list can scroll to. An origin of 0, a content height of 10000,
        // a bottom margin of 20 and a view of 900 give 9120.
        const auto end = [&] {
            return number("originY") + number("contentHeight") + number("bottomMargin") - list->height();
        };
        const double start = number("contentY");
        const double step = std::max(list->height(), (end() - start) / 600);
        const int framesBefore = m_frames;
        meter.start();
        // The step length is fixed at the start while the end may move away, so the number of
        // steps can exceed 600. The limit of 5000 ends a run whose end keeps moving; it is then
        // printed as not reached.
        while (!list->property("atYEnd").toBool() && r.steps < 5000) {
            list->setProperty("contentY", std::min(number("contentY") + step, end()));
            waitFrame(m_window);
            ++r.steps;
        }
        r.scrollStall = meter.stop();
        r.frames = m_frames - framesBefore;
        r.covered = number("contentY") - start;
        r.complete = list->property("atYEnd").toBool();
    }

    // The order matters for destruction, which runs in reverse: the view, then the controller
    // built on the window, then the window, then the engine.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    tvr::FrameIncubationController m_incubation{&m_window};
    std::unique_ptr<QQuickItem> m_view;
    int m_frames = 0;
};

// --- downloads -------------------------------------------------------------

// Lets VmHWM measure from now on (Linux: "5" resets the peak resident size).
bool resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct TransferResult
{
    // Is -1 for a failed transfer, which the caller finds by comparing with the expected size
    // before it uses the speed.
    qint64 bytes = 0;
    double seconds = 0;
    double stallMs = 0;
    double peakGrowthMb = 0;
    // A megabyte here is 1024 * 1024 bytes, so 1 GB in 4 seconds is 256 MB/s.
    double mbPerSecond() const { return bytes / double(kMiB) / seconds; }
};

// Peak resident growth and the longest stall around one transfer.
TransferResult measureTransfer(const std::function<qint64()> &transfer)
{
    // Dirty pages left by an earlier run would throttle this one's writes, and
    // heap pages it kept would hide this one's growth.
    ::sync();
    ::malloc_trim(0);
    QTimer sampler;
    qint64 peakKb = 0;
    sampler.setInterval(5);
    // The samples depend on the event loop and miss a peak inside a blocked turn. The kernel's own
    // high-water mark covers that where it could be reset.
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, statusKb("VmRSS")); });
    const bool hwm = resetPeakRss();
    const qint64 baseKb = statusKb("VmRSS");
    // Starting from the baseline keeps the growth from going below zero. A baseline of 150000 kB
    // and a peak of 154096 kB give 4.0 MB.
    peakKb = baseKb;
    StallMeter meter;
    QElapsedTimer clock;
    sampler.start();
    meter.start();
    clock.start();
    TransferResult r;
    // The transfer must run an event loop while it waits, as both callers' functions do; otherwise
    // neither the sampler nor the meter would tick and the whole transfer would read as one stall.
    r.bytes = transfer();
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.stallMs = meter.stop();
    sampler.stop();
    peakKb = std::max(peakKb, statusKb("VmRSS"));
    if (hwm)
        peakKb = std::max(peakKb, statusKb("VmHWM"));
    r.peakGrowthMb = (peakKb - baseKb) / 1024.0;
    return r;
}

qint64 fileDownload(const QUrl &url, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    try {
        // Runs an event loop until the coroutine ends, so the function is synchronous for its
        // caller while timers go on firing. Only the download's own exception becomes -1; others
        // pass through.
        QCoro::waitFor(FileDownload::streamUrlToDevice(url, file));
    } catch (const FileDownloadException &e) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(e.message()));
        return -1;
    }
    // Closed before the size is read, so that buffered bytes are written out and counted.
    file.close();
    return file.size();
}

// Reads and discards: the transport's own pace.
qint64 bareGet(QNetworkAccessManager &client, const QUrl &url)
{
    QNetworkReply *reply = client.get(QNetworkRequest(url));
    qint64 received = 0;
    // Emptying the reply at each signal keeps the body from piling up in memory. What arrives
    // without a further signal is picked up after the loop.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &received] { received += reply->readAll().size(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    received += reply->readAll().size();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    return failed ? -1 : received;
}

QString fakePlatformProgram()
{
    const QString fromEnvironment = qEnvironmentVariable("TVR_FAKE_PLATFORM_PROGRAM");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../tests/fake_platform/tvr-fake-platform"));
}

bool runDownloads()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    // These are exact byte counts, 20971520 and 1073741824. They go into the scenario and are
    // compared with what each transfer returns, so one byte too few or too many fails the run.
    const qint64 small = 20 * kMiB;
    const qint64 large = 1024 * kMiB;
    QFile scenario(folder.filePath(QStringLiteral("downloads.json")));
    if (!scenario.open(QIODevice::WriteOnly))
        return false;
    scenario.write(QStringLiteral(R"({"routes": [
        {"method": "GET", "path": "/warm.bin", "reply": {"kind": "generated", "size": %1}},
        {"method": "GET", "path": "/small.bin", "reply": {"kind": "generated", "size": %2}},
        {"method": "GET", "path": "/large.bin", "reply": {"kind": "generated", "size": %3}}
    ]})")
                       .arg(kMiB)
                       .arg(small)
                       .arg(large)
                       .toUtf8());
    scenario.close();

    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    // Port 0 leaves the choice of a free port to the system, so the address is known only from the
    // line the server prints.
    server.start(fakePlatformProgram(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--scenario"),
                                         scenario.fileName()});
    if (!server.waitForStarted(10'000)) {
        std::fprintf(stderr, "cannot start %s (set TVR_FAKE_PLATFORM_PROGRAM)\n", qPrintable(fakePlatformProgram()));
        return false;
    }
    // A timeout needs no check of its own: the line read is then empty, the pattern does not match
    // and the start is reported as failed. On that return the QProcess destructor kills the
    // server.
    waitUntil([&] { return server.canReadLine(); }, 10'000);
    static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(server.readLine()));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "the fake platform did not start\n");
        return false;
    }
    const QUrl origin(match.captured(1));
    const auto at = [&origin](const char *path) { return origin.resolved(QUrl(QString::fromLatin1(path))); };
    const QString target = folder.filePath(QStringLiteral("download.bin"));

    // Connections, caches and allocator pools are set up once, outside the measures.
    QNetworkAccessManager bareClient;
    fileDownload(at("/warm.bin"), target);
    QFile::remove(target);
    bareGet(bareClient, at("/warm.bin"));

    // Each case runs a few times: a disk busy with other writes throttles
    // some runs, not others, and the worst run is what a user may meet.
    constexpr int kRuns = 3;
    struct Case
    {
        const char *name;
        qint64 expected;
        std::function<qint64()> transfer;
        std::vector<TransferResult> runs;
    };
    // The order is fixed, as the summary picks the cases by index. The transfers capture this
    // function's locals by reference and must not be kept beyond it.
    std::vector<Case> cases{
        // Removing the file is no part of the transfer: freeing a gigabyte of pages takes a while.
        {"download 20 MB", small, [&] { return fileDownload(at("/small.bin"), target); }, {}},
        {"download 1 GB", large, [&] { return fileDownload(at("/large.bin"), target); }, {}},
        {"bare GET 20 MB", small, [&] { return bareGet(bareClient, at("/small.bin")); }, {}},
        {"bare GET 1 GB", large, [&] { return bareGet(bareClient, at("/large.bin")); }, {}},
    };
    bool ok = true;
    for (int run = 0; run < kRuns && ok; ++run) {
        for (Case &c : cases) {
            const TransferResult r = measureTransfer(c.transfer);
            QFile::remove(target);
            // A failed transfer's -1 ends up here too. Clearing the flag ends both loops but still
            // lets the server be stopped below before the function returns.
            if (r.bytes != c.expected) {
                std::fprintf(stderr, "%s: %lld bytes, expected %lld\n", c.name, static_cast<long long>(r.bytes),
                             static_cast<long long>(c.expected));
                ok = false;
                break;
            }
            std::printf("%s #%d: %.2f s, %.0f MB/s, peak RSS growth %.1f MB, longest UI-thread stall %.1f ms (%s)\n",
                        c.name, run + 1, r.seconds, r.mbPerSecond(), r.peakGrowthMb, r.stallMs,
                        verdict(r.stallMs, kFrameBudgetMs));
            std::fflush(stdout);
            c.runs.push_back(r);
        }
    }
    server.terminate();
    server.waitForFinished(10'000);
    if (!ok)
        return false;

    // Needs at least one run per case, which holds because a failed round has returned above.
    const auto worst = [](const Case &c, double TransferResult::*field) {
        double value = c.runs.front().*field;
        for (const TransferResult &r : c.runs)
            value = std::max(value, r.*field);
        return value;
    };
    const auto median = [](const Case &c, const std::function<double(const TransferResult &)> &of) {
        std::vector<double> values;
        for (const TransferResult &r : c.runs)
            values.push_back(of(r));
        std::sort(values.begin(), values.end());
        // With three runs this is the middle one: 9, 2 and 3 sort to 2, 3, 9 and give 3. An even
        // number of runs would give the upper of the two middle values.
        return values[values.size() / 2];
    };
    const auto growth = [](const TransferResult &r) { return r.peakGrowthMb; };
    const auto speed = [](const TransferResult &r) { return r.mbPerSecond(); };
    const Case &downSmall = cases[0];
    const Case &downLarge = cases[1];
    const Case &bareSmall = cases[2];
    const Case &bareLarge = cases[3];
    std::printf("summary of %d runs each:\n", kRuns);
    const double medianGrowth = median(downLarge, growth) - median(downSmall, growth);
    // Sets the worst large run against a typical small one. Growths of 5, 6 and 9 MB against 4, 4
    // and 5 MB give a median difference of 2 and a worst one of 5.
    const double worstGrowth = worst(downLarge, &TransferResult::peakGrowthMb) - median(downSmall, growth);
    std::printf("  peak RSS growth, 1 GB minus 20 MB: median %.1f MB (%s), worst %.1f MB (%s), budget under %.0f MB\n",
                medianGrowth, verdict(medianGrowth, kMemoryBudgetMb), worstGrowth, verdict(worstGrowth, kMemoryBudgetMb),
                kMemoryBudgetMb);
    for (const Case *c : {&downSmall, &downLarge}) {
        const double stall = worst(*c, &TransferResult::stallMs);
        std::printf("  %s: worst UI-thread stall %.1f ms against %.1f ms: %s\n", c->name, stall, kFrameBudgetMs,
                    verdict(stall, kFrameBudgetMs));
    }
    std::printf("  download / bare GET throughput (medians): 20 MB %.2f, 1 GB %.2f\n",
                median(downSmall, speed) / median(bareSmall, speed), median(downLarge, speed) / median(bareLarge, speed));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which reads the variable when it is constructed.
    // A platform chosen by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WebViewProfileProvider::prepareProcess();
    QGuiApplication app(argc, argv);
    WebViewProfileProvider profiles{QString()};
    // Opens nothing and returns false for any address, so a link in the report starts no browser
    // through this callback.
    profiles.setUrlOpener([](const QUrl &) { return false; });
    AppQmlInstances instances;
    instances.webViewProfiles = &profiles;
    AppQmlInstances::install(instances);

    QElapsedTimer total;
    total.start();
    int failures = 0;

    // "--only downloads,html,markdown,text" picks cases; all run by default.
    const QStringList args = app.arguments();
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    // An empty list selects every case. Names must match exactly: "html,text" leaves out the
    // downloads and the Markdown text.
    const QStringList only = onlyAt >= 0 ? args.value(onlyAt + 1).split(QLatin1Char(',')) : QStringList();
    const auto runs = [&only](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };

    if (runs("downloads")) {
        std::printf("== downloads\n");
        std::fflush(stdout);
        if (!runDownloads())
            ++failures;
    }

    if (!runs("html") && !runs("markdown") && !runs("text"))
        return failures == 0 ? 0 : 1;
    std::printf("== documents (800x900 window, budget %.1f ms per UI-thread turn)\n", kFrameBudgetMs);
    std::fflush(stdout);
    // The plain text comes from a server on its own thread: its writing is not the client's stall.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    // The object serves as an address on the server's thread: functions invoked with it as context
    // run there.
    serverContext.moveToThread(&serverThread);
    fake::FakePlatform *server = nullptr;
    const QByteArray text = plainText(5'000'000);
    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            // Created on the server's thread so that it belongs there. The blocking call returns
            // once the server is set up, which makes the pointer and the captured references valid
            // to use on both sides.
            server = new fake::FakePlatform();
            server->start();
            fake::Reply reply = fake::Reply::json(text);
            reply.headers.insert("Content-Type", "text/plain; charset=utf-8");
            server->setReply("GET", QStringLiteral("/records.txt"), reply);
        },
        Qt::BlockingQueuedConnection);

    {
        // The inner scope destroys the window and its views before the server they load from is
        // deleted.
        DocumentBench bench;
        const QString html = htmlReport(8'000'000);
        const QString md = markdownText(2'000'000);
        // A case that was not asked for takes the empty branch, so it is neither run nor counted
        // as a failure. The warm-up runs only for a chosen case, right before its measurement.
        if (!runs("html")) {
        } else if (!bench.warmUpWebEngine()) {
            std::fprintf(stderr, "the web engine did not start\n");
            ++failures;
        } else if (const auto r = bench.html(html)) {
            printCase("HTML report 8 MB (PlatformHtmlDocument)", *r);
        } else {
            ++failures;
        }
        if (!runs("markdown")) {
        } else if (!bench.warmUpMarkdown(markdownText(4000))) {
            std::fprintf(stderr, "the short Markdown text did not show\n");
            ++failures;
        } else if (const auto r = bench.markdown(md)) {
            printCase("Markdown 2 MB (MarkdownView)", *r);
        } else {
            ++failures;
        }
        const QString url = server->baseUrl().toString() + QStringLiteral("/records.txt");
        if (!runs("text")) {
        } else if (const auto r = bench.plain(url)) {
            printCase(qPrintable(QStringLiteral("plain text %1 MB (SelectableRemoteDocument)")
                                     .arg(text.size() / 1e6, 0, 'f', 1)),
                      *r);
        } else {
            ++failures;
        }
    }

    // Deleted on the thread it was created on, and before that thread's loop is told to quit,
    // since the call would otherwise wait for a loop that no longer runs. The thread must have
    // finished before its QThread object goes out of scope.
    QMetaObject::invokeMethod(&serverContext, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::printf("total run %.1f s\n", total.elapsed() / 1000.0);
    return failures == 0 ? 0 : 1;
}
