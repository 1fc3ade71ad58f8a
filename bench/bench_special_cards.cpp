// The demo feed's first tab on the real home page, served by the fake
// platform: every special kind (the four agent workbenches, the daily brief,
// value communication) and the diagnosis cards the cards endpoint yields.
// - Frame work while the feed is scrolled to its end and back, one 100 px
//   step per 60 Hz frame: the UI thread's work in each frame (the step's
//   delegate work, delegates incubated ahead of view between frames, polish,
//   sync and software render) against one frame (16.7 ms): median, 95th
//   percentile and worst, the rows in view in the worst frames and each
//   special card's worst frame; and frames in which a row in view moved
//   other than by the scroll (expected: none). The window's incubation
//   controller serves the engine, as the client's window does.
// - The requests each special card sends while it is scrolled out of view and
//   back ten times after the first loads settled (expected: none), and the
//   frame work of each jump back (the card and the rows around it created
//   again at once, or shown again by rows the list kept for reuse) and the
//   objects made for it before its frame was shown.
// - The process's resident memory once the feed loaded, after the scroll
//   passes and after the round trips (freed heap given back first). Periodic requests that are not the cards' (the unread-count
//   poll, chat start-up, the desktop sidebar's boards) are listed apart.
// - The worst frames taken apart: polish, sync, render (with the UI thread's
//   CPU time in it) and flush, and the longest events handled since the frame
//   before; the frames whose render waited on the raster engine's helper
//   threads; each return's delegate work against its polish, sync and render,
//   and the classes of the objects it made.
// - Script warnings printed meanwhile.
// Beside wall time, the UI thread's CPU time of each frame and each jump back,
// which the load of a shared machine does not stretch.
// Both at 390x844 and 1440x900. Prints numbers and budgets; it never fails on
// a timing. As root, the web engine's sandbox is turned off for the run.
//
//   QML_IMPORT_PATH=build/qml xvfb-run -a build/bench/bench_special_cards

#include "bench_support.h"
#include "reference_card_list.h"
#include "fake_platform/scenario_path.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "data/services/chat_service.h"
#include "data/services/feed_service.h"
#include "data/services/financial_telegraph_service.h"
#include "data/services/knowledge_source_service.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "threaded_fake_platform.h"
#include "views/app/web_view_profile_provider.h"
#include "widgets/frame_incubation_controller.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QMultiMap>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>
#include <time.h>
#include <utility>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

// Qt's object hooks (as debuggers use them): the objects a card's return makes.
extern quintptr Q_CORE_EXPORT qtHookData[];

using namespace tvr;
using tvr::bench::FrameMeter;
using tvr::bench::FrameWork;
using tvr::bench::frameWork;
using tvr::bench::percentile;
using tvr::bench::statusKb;
using tvr::bench::ThreadedFakePlatform;
using tvr::bench::verdict;
using tvr::bench::waitFrames;
using tvr::bench::waitUntil;

namespace {

constexpr double kFrameBudgetMs = 16.7;
// The client's frame work over the bare reference list's: a scroll frame, and
// a special card's return against the reference's frame.
constexpr double kRatioBudget = 1.5;
constexpr double kReturnRatioBudget = 2.0;
constexpr qint64 kFrameIntervalNs = 16'666'667;
constexpr qreal kScrollStep = 100; // a brisk fling: 6,000 px/s at 60 Hz
constexpr int kRoundTrips = 10;
const QString kUnreadCountPath = QStringLiteral("/agent_output/get_output_type_list");

// Warnings printed meanwhile, by text: each costs the UI thread a write, and
// a script error while scrolling is a fault of its own.
QMap<QString, int> g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        ++g_warnings[message];
    g_previousHandler(type, context, message);
}

void reportWarnings(const char *during)
{
    int total = 0;
    for (int n : std::as_const(g_warnings))
        total += n;
    std::printf("  warnings %s: %d\n", during, total);
    for (auto it = g_warnings.begin(); it != g_warnings.end(); ++it)
        std::printf("    x%-4d %s\n", it.value(), qPrintable(it.key().left(160)));
    g_warnings.clear();
}

// Objects made on the UI thread while one is counting, by Qt's add-object hook.
std::atomic<long> g_objectsMade{0};
quintptr g_previousAddHook = 0;
constexpr int kAddObjectHook = 3; // QHooks::AddQObject

// While set, the objects made are tallied by class (named once made: the hook
// runs in QObject's constructor, before the object is of its class).
std::vector<QPointer<QObject>> *g_objectsSeen = nullptr;

void countObject(QObject *object)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ++g_objectsMade;
        if (g_objectsSeen)
            g_objectsSeen->emplace_back(object);
    }
    if (g_previousAddHook)
        reinterpret_cast<void (*)(QObject *)>(g_previousAddHook)(object);
}

void installObjectCounter()
{
    g_previousAddHook = qtHookData[kAddObjectHook];
    qtHookData[kAddObjectHook] = reinterpret_cast<quintptr>(&countObject);
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Why a request is not one of the cards' (empty: it is counted).
QString ignoredBecause(const fake::RecordedRequest &request)
{
    if (request.path == kUnreadCountPath)
        return QStringLiteral("unread-count poll");
    if (request.path == DefaultChatService::kModelListPath || request.path == DefaultChatService::kAgentCategoryListPath)
        return QStringLiteral("chat initialisation");
    if (request.path == FeedService::kMarketQuotesPath
        || (request.path == FinancialTelegraphService::kPath && request.body.contains("zf_type")))
        return QStringLiteral("desktop sidebar boards");
    if (request.path == KnowledgeSourceService::kSourceTypesPath || request.path == KnowledgeSourceService::kSourcesPath)
        return QStringLiteral("database tab");
    return {};
}

// Request paths and their counts, "path ×n" in order of first appearance.
QString pathCounts(const QList<fake::RecordedRequest> &requests)
{
    QStringList order;
    QMap<QString, int> counts;
    for (const auto &request : requests) {
        if (!counts.contains(request.path))
            order.append(request.path);
        ++counts[request.path];
    }
    QStringList parts;
    for (const QString &path : order)
        parts.append(QStringLiteral("%1 x%2").arg(path).arg(counts.value(path)));
    return parts.join(QStringLiteral(", "));
}

struct Requests
{
    QList<fake::RecordedRequest> counted;
    QList<fake::RecordedRequest> ignored;
    QMap<QString, int> ignoredReasons;
};

Requests sortRequests(const QList<fake::RecordedRequest> &all)
{
    Requests sorted;
    for (const auto &request : all) {
        const QString reason = ignoredBecause(request);
        if (reason.isEmpty()) {
            sorted.counted.append(request);
        } else {
            sorted.ignored.append(request);
            ++sorted.ignoredReasons[reason];
        }
    }
    return sorted;
}

// Runs the event loop until no counted request arrived for `quietMs`.
bool settle(ThreadedFakePlatform &platform, QQuickWindow &window, int quietMs, int timeoutMs)
{
    qsizetype seen = -1;
    bool settled = false;
    QElapsedTimer quiet;
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    waitFrames(window, 2);
    return waitUntil([&] {
        if (settled || (seen >= 0 && sinceCheck.elapsed() < 100))
            return settled;
        sinceCheck.restart();
        const qsizetype now = sortRequests(platform.requests()).counted.size();
        if (now != seen) {
            seen = now;
            quiet.start();
            return false;
        }
        settled = quiet.elapsed() >= quietMs;
        return settled;
    }, timeoutMs);
}

// The rows of the list's model and the role numbers the delegates read.
struct RowModel
{
    QAbstractItemModel *model = nullptr;
    int specialItemIdRole = -1;
    int specialKindRole = -1;

    static RowModel of(QQuickItem *list)
    {
        RowModel rows;
        rows.model = list->property("model").value<QAbstractItemModel *>();
        if (!rows.model)
            return rows;
        const auto names = rows.model->roleNames();
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (it.value() == "specialItemId")
                rows.specialItemIdRole = it.key();
            else if (it.value() == "specialKind")
                rows.specialKindRole = it.key();
        }
        return rows;
    }

    int count() const { return model ? model->rowCount() : 0; }
    QString specialId(int row) const { return model->index(row, 0).data(specialItemIdRole).toString(); }
    QString specialKind(int row) const { return model->index(row, 0).data(specialKindRole).toString(); }
    int rowOf(const QString &id) const
    {
        for (int row = 0; row < count(); ++row) {
            if (specialId(row) == id)
                return row;
        }
        return -1;
    }
};

// The rows on screen: "kind id" for a special card, "ordinary" for a row of
// ordinary cards, "header" for the reminder above the rows.
QStringList rowsInView(QQuickItem *list)
{
    auto *content = list->property("contentItem").value<QQuickItem *>();
    const qreal top = list->property("contentY").toReal();
    const qreal bottom = top + list->height();
    QStringList labels;
    if (auto *header = list->property("headerItem").value<QQuickItem *>();
        header && header->y() + header->height() > top && header->y() < bottom && header->height() > 0)
        labels.append(QStringLiteral("header"));
    for (QQuickItem *row : content->childItems()) {
        const QVariant kind = row->property("rowKind");
        if (!kind.isValid() || !row->isVisible() || row->y() + row->height() <= top || row->y() >= bottom)
            continue;
        const QString special = row->property("specialItemId").toString();
        labels.append(special.isEmpty() ? QStringLiteral("ordinary")
                                        : row->property("specialKind").toString() + QLatin1Char(' ') + special);
    }
    labels.removeDuplicates();
    return labels;
}

// The top of each row in view, in the view, by row index.
QMap<int, qreal> rowTops(QQuickItem *list)
{
    auto *content = list->property("contentItem").value<QQuickItem *>();
    const qreal top = list->property("contentY").toReal();
    QMap<int, qreal> tops;
    for (QQuickItem *row : content->childItems()) {
        const QVariant index = row->property("index");
        if (index.isValid() && row->isVisible() && row->y() + row->height() > top && row->y() < top + list->height())
            tops.insert(index.toInt(), row->y() - top);
    }
    return tops;
}

// Where a long frame's time went: its polish, sync, render and flush, and the
// events the UI thread handled since the frame before (the longest first), as
// the application delivered them. Time spent outside any delivery (the
// renderer driven from the window's update request is one) shows in its phase.
struct Delivery
{
    double ms = 0;
    QByteArray what;
};

class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || !m_recording)
            return nested(receiver, event);
        // Named before the delivery: it may delete the receiver (a deferred delete).
        const char *className = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const char *parentClass = receiver->parent() ? receiver->parent()->metaObject()->className() : nullptr;
        const QEvent::Type type = event->type();
        QElapsedTimer clock;
        clock.start();
        const bool handled = nested(receiver, event);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (ms >= 0.5)
            m_deliveries.push_back({ms, describe(className, name, parentClass, type)});
        return handled;
    }

    void record(bool on) { m_recording = on; }
    std::vector<Delivery> take() { return std::exchange(m_deliveries, {}); }

private:
    bool nested(QObject *receiver, QEvent *event)
    {
        ++m_depth;
        const bool handled = QGuiApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }
    static QByteArray describe(const char *className, const QString &name, const char *parentClass, QEvent::Type type)
    {
        QByteArray what = QByteArray("event ") + QByteArray::number(int(type)) + " to " + className;
        if (!name.isEmpty())
            what += " \"" + name.toUtf8() + '"';
        if (parentClass)
            what += QByteArray(" in ") + parentClass;
        return what;
    }

    int m_depth = 0;
    bool m_recording = false;
    std::vector<Delivery> m_deliveries;
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

struct Anatomy
{
    double polishMs = 0, syncMs = 0, renderMs = 0, flushMs = 0;
    std::vector<Delivery> deliveries;
    // From the frame before to this one's swap, on the monotonic clock (s),
    // to find the frame in a profiler's samples.
    double fromS = 0, toS = 0;
    // The UI thread's CPU time while rendering: far below the render's wall
    // time, the thread waited (on the raster engine's helper threads).
    double renderCpuMs = 0;
};

// One entry per frame swapped while it runs, as the frame meter's.
class FrameAnatomy
{
public:
    explicit FrameAnatomy(QQuickWindow &window)
    {
        m_clock.start();
        const auto at = [this](qint64 &stamp) { return [this, &stamp] { stamp = m_clock.nsecsElapsed(); }; };
        m_connections << QObject::connect(&window, &QQuickWindow::afterAnimating, &window, at(m_animated),
                                          Qt::DirectConnection);
        m_connections << QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, at(m_syncing),
                                          Qt::DirectConnection);
        m_connections << QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this] {
            m_synced = m_clock.nsecsElapsed();
            m_syncedCpu = threadCpuMs();
        }, Qt::DirectConnection);
        m_connections << QObject::connect(&window, &QQuickWindow::afterRendering, &window, [this] {
            m_rendered = m_clock.nsecsElapsed();
            m_renderedCpu = threadCpuMs();
        }, Qt::DirectConnection);
        m_connections << QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const auto span = [](qint64 from, qint64 to) { return from && to >= from ? (to - from) / 1e6 : 0.0; };
            Anatomy anatomy{span(m_animated, m_syncing), span(m_syncing, m_synced), span(m_synced, m_rendered),
                            span(m_rendered, now), timedApp()->take(), monotonicS(m_swapped), monotonicS(now)};
            m_swapped = now;
            anatomy.renderCpuMs = m_synced && m_rendered ? m_renderedCpu - m_syncedCpu : 0;
            std::sort(anatomy.deliveries.begin(), anatomy.deliveries.end(),
                      [](const Delivery &a, const Delivery &b) { return a.ms > b.ms; });
            if (anatomy.deliveries.size() > 4)
                anatomy.deliveries.resize(4);
            m_frames.push_back(std::move(anatomy));
            m_animated = m_syncing = m_synced = m_rendered = 0;
        }, Qt::DirectConnection);
        timedApp()->take();
        timedApp()->record(true);
    }
    ~FrameAnatomy()
    {
        timedApp()->record(false);
        timedApp()->take();
        for (const auto &c : std::as_const(m_connections))
            QObject::disconnect(c);
    }
    const std::vector<Anatomy> &frames() const { return m_frames; }

private:
    double monotonicS(qint64 elapsedNs) const
    {
        return double(m_clock.msecsSinceReference()) / 1e3 + double(elapsedNs) / 1e9;
    }

    QElapsedTimer m_clock;
    qint64 m_swapped = 0;
    double m_syncedCpu = 0, m_renderedCpu = 0;
    qint64 m_animated = 0, m_syncing = 0, m_synced = 0, m_rendered = 0;
    QList<QMetaObject::Connection> m_connections;
    std::vector<Anatomy> m_frames;
};

void printAnatomy(const Anatomy &anatomy)
{
    std::printf("        polish %.2f ms, sync %.2f ms, render %.2f ms (CPU %.2f ms), flush %.2f ms (monotonic %.3f to "
                "%.3f s)\n",
                anatomy.polishMs, anatomy.syncMs, anatomy.renderMs, anatomy.renderCpuMs, anatomy.flushMs, anatomy.fromS,
                anatomy.toS);
    for (const Delivery &delivery : anatomy.deliveries)
        std::printf("        %6.2f ms  %s\n", delivery.ms, delivery.what.constData());
}

struct Frame
{
    FrameWork work;
    // The UI thread's work in the frame (the step, incubation, render).
    double ms = 0;
    // The UI thread's CPU time from this step to the next.
    double cpuMs = 0;
    QStringList inView;
    // How far a row in view before and after the step moved other than by
    // the step (a row above it placed before it was laid out).
    qreal strayPx = 0;
    const char *direction = "";
    // Of the frames swapped meanwhile: the largest share of the window the
    // renderer repainted, and whether one repainted beyond the list.
    double repainted = 0;
    bool repaintedOutside = false;
    // Those frames, as indices of the repaint meter's.
    std::pair<size_t, size_t> repaints;
    // The longest of the frames swapped meanwhile, taken apart.
    Anatomy anatomy;
};

// One scroll pass, one step per 60 Hz frame, from the current position to
// either end. Between frames the event loop runs as it would while waiting for
// the next one, so delegates incubated ahead of view get their time.
void scrollTo(QQuickWindow &window, QQuickItem *list, bool down, std::vector<Frame> &frames, FrameMeter &meter,
              const tvr::bench::RepaintMeter *repaints = nullptr, int maxSteps = -1,
              const FrameAnatomy *anatomy = nullptr)
{
    QElapsedTimer clock;
    for (int step = 0; maxSteps < 0 || step < maxSteps; ++step) {
        clock.start();
        const double cpuBefore = threadCpuMs();
        const size_t measuredBefore = meter.work().size();
        const size_t repaintsBefore = repaints ? repaints->frames() : 0;
        const qreal minY = list->property("originY").toReal();
        const qreal maxY = list->property("contentHeight").toReal() - list->height() + minY;
        const qreal y = list->property("contentY").toReal();
        if (down ? y >= maxY - 1 : y <= minY + 1)
            break;
        const qreal next = down ? std::min(maxY, y + kScrollStep) : std::max(minY, y - kScrollStep);
        Frame frame;
        const QMap<int, qreal> before = rowTops(list);
        frame.work = frameWork(window, [&] { list->setProperty("contentY", next); });
        const qreal moved = list->property("contentY").toReal() - y;
        const QMap<int, qreal> after = rowTops(list);
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (after.contains(it.key()))
                frame.strayPx = std::max(frame.strayPx, std::abs(after.value(it.key()) - (it.value() - moved)));
        }
        const qint64 rest = kFrameIntervalNs - clock.nsecsElapsed();
        if (rest > 0)
            waitUntil([&] { return clock.nsecsElapsed() >= kFrameIntervalNs; }, int(rest / 1'000'000) + 1);
        // The frames swapped meanwhile (the step's, and any an animation asked for).
        for (size_t i = measuredBefore; i < meter.work().size(); ++i) {
            if (meter.work()[i] < frame.ms)
                continue;
            frame.ms = meter.work()[i];
            if (anatomy && i < anatomy->frames().size())
                frame.anatomy = anatomy->frames()[i];
        }
        frame.cpuMs = threadCpuMs() - cpuBefore;
        frame.repaints = {repaintsBefore, repaints ? repaints->frames() : 0};
        frame.inView = rowsInView(list);
        frame.direction = down ? "down" : "up";
        frames.push_back(std::move(frame));
    }
}

void reportFrames(const std::vector<Frame> &frames)
{
    std::vector<double> ms, cpu, steps, renders, stepAndRender;
    for (const Frame &frame : frames) {
        ms.push_back(frame.ms);
        cpu.push_back(frame.cpuMs);
        stepAndRender.push_back(frame.work.totalMs());
        steps.push_back(frame.work.changeMs);
        renders.push_back(frame.work.renderMs);
    }
    const double median = percentile(ms, 0.5), p95 = percentile(ms, 0.95),
                 worst = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    std::printf("  frames: %d scrolled (to the end and back); frame work median %.2f ms, p95 %.2f ms, worst %.2f ms\n"
                "          budget %.1f ms: median %s, p95 %s, worst %s\n",
                int(frames.size()), median, p95, worst, kFrameBudgetMs, verdict(median, kFrameBudgetMs),
                verdict(p95, kFrameBudgetMs), verdict(worst, kFrameBudgetMs));
    std::printf("          of which the scroll step (delegates) median %.2f ms, p95 %.2f ms; polish, sync and render "
                "median %.2f ms, p95 %.2f ms\n",
                percentile(steps, 0.5), percentile(steps, 0.95), percentile(renders, 0.5), percentile(renders, 0.95));
    std::printf("          the step with its polish, sync and render alone (no incubation between frames) median "
                "%.2f ms, p95 %.2f ms, worst %.2f ms\n",
                percentile(stepAndRender, 0.5), percentile(stepAndRender, 0.95),
                stepAndRender.empty() ? 0 : *std::max_element(stepAndRender.begin(), stepAndRender.end()));

    std::printf("          UI thread CPU per frame median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(cpu, 0.5),
                percentile(cpu, 0.95), cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()));
    int strayFrames = 0;
    qreal strayWorst = 0;
    for (const Frame &frame : frames) {
        strayFrames += frame.strayPx > 0.5;
        strayWorst = std::max(strayWorst, frame.strayPx);
    }
    std::printf("          frames in which a row in view moved other than by the scroll: %d (expected 0)%s\n",
                strayFrames, strayFrames ? qPrintable(QStringLiteral(", worst %1 px").arg(strayWorst, 0, 'f', 1)) : "");

    std::vector<const Frame *> sorted;
    for (const Frame &frame : frames)
        sorted.push_back(&frame);
    std::sort(sorted.begin(), sorted.end(), [](const Frame *a, const Frame *b) { return a->ms > b->ms; });
    std::printf("  worst frames and the rows in view:\n");
    for (size_t i = 0; i < std::min<size_t>(3, sorted.size()); ++i)
        std::printf("    %6.2f ms (step %.2f + frame %.2f)  scrolling %-4s  %s\n", sorted[i]->ms,
                    sorted[i]->work.changeMs, sorted[i]->work.renderMs, sorted[i]->direction,
                    qPrintable(sorted[i]->inView.join(QStringLiteral(", "))));
    // The software renderer's raster engine hands large fills to helper
    // threads and waits for them: on a busy machine the UI thread then
    // idles through a frame it barely works in.
    int waited = 0;
    double waitedWorst = 0;
    for (const Frame &frame : frames) {
        const double wait = frame.anatomy.renderMs - frame.anatomy.renderCpuMs;
        waited += wait >= 10;
        waitedWorst = std::max(waitedWorst, wait);
    }
    std::printf("  frames whose render waited 10 ms or more beyond its own CPU time (the raster engine's helper "
                "threads): %d of %d, longest wait %.2f ms\n",
                waited, int(frames.size()), waitedWorst);
    std::printf("  the worst frames taken apart (the longest events handled since the frame before):\n");
    for (size_t i = 0; i < std::min<size_t>(3, sorted.size()); ++i) {
        std::printf("    %6.2f ms\n", sorted[i]->ms);
        printAnatomy(sorted[i]->anatomy);
    }

    // By the UI thread's CPU time, which the load of the machine does not stretch.
    std::vector<const Frame *> byCpu;
    for (const Frame &frame : frames)
        byCpu.push_back(&frame);
    std::sort(byCpu.begin(), byCpu.end(), [](const Frame *a, const Frame *b) { return a->cpuMs > b->cpuMs; });
    std::printf("  the frames of most CPU time taken apart:\n");
    for (size_t i = 0; i < std::min<size_t>(5, byCpu.size()); ++i) {
        std::printf("    CPU %6.2f ms, frame work %6.2f ms  %s\n", byCpu[i]->cpuMs, byCpu[i]->ms,
                    qPrintable(byCpu[i]->inView.join(QStringLiteral(", "))));
        printAnatomy(byCpu[i]->anatomy);
    }

    // Each special card's worst frame while it was in view.
    QStringList order;
    QMap<QString, std::pair<int, double>> perCard;
    for (const Frame &frame : frames) {
        for (const QString &label : frame.inView) {
            if (label == QLatin1String("ordinary") || label == QLatin1String("header"))
                continue;
            if (!perCard.contains(label))
                order.append(label);
            auto &entry = perCard[label];
            ++entry.first;
            entry.second = std::max(entry.second, frame.ms);
        }
    }
    std::printf("  per special card in view: frames, worst frame\n");
    for (const QString &label : order)
        std::printf("    %-48s %4d  %6.2f ms (%s)\n", qPrintable(label), perCard.value(label).first,
                    perCard.value(label).second, verdict(perCard.value(label).second, kFrameBudgetMs));
}

// A card in view: one kept out of view (apart until its row comes back) is
// still visible, but no longer counts as in view.
bool cardShown(QQuickItem *list, const QString &id)
{
    const QString name = QStringLiteral("feed-special-card-") + id;
    const QList<QQuickItem *> items = test::itemsBelow(list);
    return std::any_of(items.begin(), items.end(), [&](QQuickItem *item) {
        return item->objectName() == name && item->isVisible() && item->property("inView").toBool();
    });
}

void positionAt(QQuickItem *list, int row)
{
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0 /* Beginning */));
}

std::vector<double> frameMs(const std::vector<Frame> &frames)
{
    std::vector<double> ms;
    for (const Frame &frame : frames)
        ms.push_back(frame.ms);
    return ms;
}

std::vector<double> frameCpuMs(const std::vector<Frame> &frames)
{
    std::vector<double> ms;
    for (const Frame &frame : frames)
        ms.push_back(frame.cpuMs);
    return ms;
}

// One pass down and back up, with what the renderer repainted meanwhile.
struct Pass
{
    std::vector<Frame> frames;
    QRegion beyond; // where the repaints beyond the list were
    std::vector<double> repainted() const
    {
        std::vector<double> shares;
        for (const Frame &frame : frames)
            shares.push_back(frame.repainted);
        return shares;
    }
    int repaintedOutside() const
    {
        return int(std::count_if(frames.begin(), frames.end(), [](const Frame &f) { return f.repaintedOutside; }));
    }
};

Pass scrollPass(QQuickWindow &window, QQuickItem *list, int stepsDown = -1)
{
    Pass pass;
    tvr::bench::RepaintMeter repaints(window.size());
    repaints.watchArea(list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).toAlignedRect());
    FrameMeter meter(window);
    meter.start();
    const FrameAnatomy anatomy(window);
    repaints.start();
    scrollTo(window, list, true, pass.frames, meter, &repaints, stepsDown, &anatomy);
    scrollTo(window, list, false, pass.frames, meter, &repaints, -1, &anatomy);
    repaints.stop();
    pass.beyond = repaints.beyond();
    for (Frame &frame : pass.frames) {
        for (size_t i = frame.repaints.first; i < frame.repaints.second && i < repaints.shares().size(); ++i) {
            frame.repainted = std::max(frame.repainted, repaints.shares()[i]);
            frame.repaintedOutside = frame.repaintedOutside || repaints.outside()[i];
        }
    }
    return pass;
}

void reportRepaints(const char *what, const Pass &pass)
{
    std::printf("  repainted per scroll step (%s): median %.1f%%, p95 %.1f%% of the window; steps repainting beyond "
                "the list: %d of %d\n",
                what, 100 * percentile(pass.repainted(), 0.5), 100 * percentile(pass.repainted(), 0.95),
                pass.repaintedOutside(), int(pass.frames.size()));
    const auto print = [](const char *what, const QRect &rect) {
        std::printf("    repainted beyond the list %s %d,%d %dx%d\n", what, rect.x(), rect.y(), rect.width(), rect.height());
    };
    if (pass.beyond.rectCount() > 6)
        print(qPrintable(QStringLiteral("in %1 pieces within").arg(pass.beyond.rectCount())), pass.beyond.boundingRect());
    else
        for (const QRect &rect : pass.beyond)
            print("at", rect);
}

// The bare reference list's frames: the client's steps down and back, and
// jumps back to its top from its end (every row in view made at once, as a
// special card's return makes its row).
struct Reference
{
    Pass pass;
    std::vector<double> jumps;
    double frameMedian() const { return percentile(frameMs(pass.frames), 0.5); }
    double jumpMedian() const { return percentile(jumps, 0.5); }
};

Reference referenceRun(QQmlEngine &engine, QQuickWindow &window, QQuickItem *page, QQuickItem *list, int stepsDown)
{
    Reference reference;
    page->setVisible(false);
    const auto restore = qScopeGuard([&] {
        page->setVisible(true);
        waitFrames(window, 3);
    });
    const auto bare = tvr::bench::makeReferenceList(engine, window, 1000, list->property("columns").toInt());
    if (!bare)
        return reference;
    reference.pass = scrollPass(window, bare.get(), stepsDown);
    for (int trip = 0; trip < kRoundTrips; ++trip) {
        QMetaObject::invokeMethod(bare.get(), "positionViewAtEnd");
        waitFrames(window, 3);
        waitUntil([] { return false; }, 30);
        reference.jumps.push_back(frameWork(window, [&] { positionAt(bare.get(), 0); }).totalMs());
        waitFrames(window, 2);
    }
    return reference;
}

// Whether the desktop's sidebar (with its boards) and AI pane cost frames
// while they do not change: the same pass with them shown and with them
// transparent (not drawn, laid out as before).
void reportPanes(QQuickWindow &window, QQuickItem *page, QQuickItem *list)
{
    QList<QQuickItem *> panes;
    for (const char *name : {"desktop-sidebar", "desktop-ai-rail"}) {
        if (QQuickItem *pane = test::findItem(page, QString::fromLatin1(name)); pane && pane->isVisible())
            panes.append(pane);
    }
    if (panes.isEmpty()) {
        std::printf("  desktop panes: none shown\n");
        return;
    }
    const auto setShown = [&](bool shown) {
        for (QQuickItem *pane : panes)
            pane->setOpacity(shown ? 1 : 0);
        waitFrames(window, 3);
    };
    setShown(false);
    const Pass hidden = scrollPass(window, list);
    setShown(true);
    const Pass shown = scrollPass(window, list);
    reportRepaints("panes shown", shown);
    reportRepaints("panes transparent", hidden);
    tvr::bench::printRatio("desktop panes shown / transparent:",
                           tvr::bench::ratioOf(frameMs(shown.frames), frameMs(hidden.frames)), 1.1);
    // A pane's own animation (a spinner, the rotating board) repaints its
    // place; anything else beyond the list is a pane drawn again unchanged.
    std::printf("  desktop panes: %d of %d steps repainted beyond the list with the panes shown, %d with them "
                "transparent (expected: only where a pane animates, listed above)\n",
                shown.repaintedOutside(), int(shown.frames.size()), hidden.repaintedOutside());
}

// Each special card: scrolled into view, settled, then out of view and back
// ten times; the requests sent meanwhile.
int roundTrips(ThreadedFakePlatform &platform, QQuickWindow &window, QQuickItem *list, const Reference &reference)
{
    const RowModel rows = RowModel::of(list);
    int cardsWithRequests = 0;
    QMap<QString, int> ignoredTotal;
    std::printf("  out of view and back %d times, after the first loads settled (expected 0 requests each):\n",
                kRoundTrips);
    for (int row = 0; row < rows.count(); ++row) {
        const QString id = rows.specialId(row);
        if (id.isEmpty())
            continue;
        positionAt(list, row);
        waitFrames(window, 3);
        if (!settle(platform, window, 800, 15000))
            std::printf("    %s: requests did not settle in 15 s before the round trips\n", qPrintable(id));
        platform.clearRequests();

        int released = 0;
        int shownAgain = 0;
        std::vector<double> returns, returnsCpu, made, madeLater, returnSteps, returnRenders;
        QString madeClasses;
        const bool nearTop = row < rows.count() / 2;
        for (int trip = 0; trip < kRoundTrips; ++trip) {
            QMetaObject::invokeMethod(list, nearTop ? "positionViewAtEnd" : "positionViewAtBeginning");
            waitFrames(window, 3);
            waitUntil([] { return false; }, 30);
            released += !cardShown(list, id);
            const double cpuBefore = threadCpuMs();
            // Up to the frame that shows the card: parts made between the
            // frames that follow are not this frame's.
            const long madeBefore = g_objectsMade;
            long madeShown = -1;
            std::vector<QPointer<QObject>> seen;
            if (trip == 0)
                g_objectsSeen = &seen;
            const auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
                if (madeShown < 0)
                    madeShown = g_objectsMade;
            });
            const FrameWork work = frameWork(window, [&] { positionAt(list, row); });
            returns.push_back(work.totalMs());
            returnSteps.push_back(work.changeMs);
            returnRenders.push_back(work.renderMs);
            returnsCpu.push_back(threadCpuMs() - cpuBefore);
            QObject::disconnect(swapped);
            g_objectsSeen = nullptr;
            if (trip == 0) {
                QMap<QByteArray, int> classes;
                for (const auto &object : seen) {
                    if (object)
                        ++classes[object->metaObject()->className()];
                }
                QMultiMap<int, QByteArray> byCount;
                for (auto it = classes.begin(); it != classes.end(); ++it)
                    byCount.insert(-it.value(), it.key());
                QStringList top;
                for (auto it = byCount.begin(); it != byCount.end() && top.size() < 8; ++it)
                    top.append(QStringLiteral("%1 x%2").arg(QString::fromLatin1(it.value())).arg(-it.key()));
                madeClasses = top.join(QStringLiteral(", "));
            }
            made.push_back(double((madeShown >= 0 ? madeShown : long(g_objectsMade)) - madeBefore));
            const long madeAfterFrame = g_objectsMade;
            waitFrames(window, 2);
            waitUntil([] { return false; }, 30);
            madeLater.push_back(double(g_objectsMade - madeAfterFrame));
            shownAgain += cardShown(list, id);
        }
        // A reload asked for by the last return gets its chance to show.
        waitUntil([] { return false; }, 500);
        const Requests seen = sortRequests(platform.requests());
        for (auto it = seen.ignoredReasons.begin(); it != seen.ignoredReasons.end(); ++it)
            ignoredTotal[it.key()] += it.value();
        cardsWithRequests += !seen.counted.isEmpty();
        std::printf("    %-28s %-12s requests %d%s%s; card out of view %d and shown again %d of %d "
                    "times; frame work of the jump back median %.2f ms, worst %.2f ms; CPU median %.2f ms, worst %.2f ms; "
                    "objects made for the frame median %.0f, most %.0f\n",
                    qPrintable(rows.specialKind(row)), qPrintable(id), int(seen.counted.size()),
                    seen.counted.isEmpty() ? "" : ": ", qPrintable(pathCounts(seen.counted)), released, shownAgain,
                    kRoundTrips, percentile(returns, 0.5), *std::max_element(returns.begin(), returns.end()),
                    percentile(returnsCpu, 0.5), *std::max_element(returnsCpu.begin(), returnsCpu.end()),
                    percentile(made, 0.5), *std::max_element(made.begin(), made.end()));
        std::printf("      of which the jump (delegates) median %.2f ms, polish, sync and render median %.2f ms; "
                    "objects made in the frames after it median %.0f; made by the first return (still alive at "
                    "its frame): %s\n",
                    percentile(returnSteps, 0.5), percentile(returnRenders, 0.5), percentile(madeLater, 0.5),
                    madeClasses.isEmpty() ? "none" : qPrintable(madeClasses));
        const double median = percentile(returns, 0.5);
        const double ofFrame = reference.frameMedian() > 0 ? median / reference.frameMedian() : 0;
        const double ofJump = reference.jumpMedian() > 0 ? median / reference.jumpMedian() : 0;
        std::printf("      return / reference's frame %.2fx (%s %.1fx); / reference's jump back %.2fx (%s %.1fx)\n",
                    ofFrame, tvr::bench::ratioVerdict(ofFrame, kReturnRatioBudget), kReturnRatioBudget, ofJump,
                    tvr::bench::ratioVerdict(ofJump, kReturnRatioBudget), kReturnRatioBudget);
    }
    QStringList ignored;
    for (auto it = ignoredTotal.begin(); it != ignoredTotal.end(); ++it)
        ignored.append(QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()));
    std::printf("  not counted (not the cards'): %s\n",
                ignored.isEmpty() ? "none" : qPrintable(ignored.join(QStringLiteral(", "))));
    return cardsWithRequests;
}

bool run(ThreadedFakePlatform &platform, QQmlEngine &engine, const char *name, QSize size)
{
    std::printf("%s %dx%d\n", name, size.width(), size.height());
    platform.clearRequests();
    QQuickWindow window;
    window.resize(size);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/home/HomePage.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("location"), QStringLiteral("/app/feed")},
         {QStringLiteral("section"), QStringLiteral("feed")},
         {QStringLiteral("homeTab"), 0}}));
    auto *page = qobject_cast<QQuickItem *>(object.get());
    if (!page) {
        std::printf("  home page not created: %s\n", qPrintable(component.errorString()));
        return false;
    }
    // As for the client's window, made by its engine: delegates made ahead of
    // view are incubated between frames rather than at once, paced by the
    // frames where the UI thread draws them. Given back before the window goes.
    engine.setIncubationController(window.incubationController());
    tvr::FrameIncubationController incubationController(&window);
    incubationController.takeOverWhereUiThreadDraws(&engine);
    const auto incubation = qScopeGuard([&] { engine.setIncubationController(nullptr); });
    page->setParentItem(window.contentItem());
    page->setSize(size);
    window.show();
    if (!waitUntil([&] { return window.isExposed(); }, 5000)) {
        std::printf("  window not exposed\n");
        return false;
    }

    QQuickItem *list = nullptr;
    RowModel rows;
    const bool loaded = waitUntil([&] {
        list = test::findItem(page, QStringLiteral("functional-home-feed"));
        rows = list ? RowModel::of(list) : RowModel{};
        return rows.model && rows.rowOf(QStringLiteral("agg-vc-01")) >= 0;
    }, 15000);
    if (!loaded) {
        std::printf("  the feed did not show the demo's special cards in 15 s\n");
        return false;
    }
    settle(platform, window, 800, 15000);
    int special = 0;
    for (int row = 0; row < rows.count(); ++row)
        special += !rows.specialId(row).isEmpty();
    std::printf("  feed: %d rows, %d special cards; %d requests before scrolling: %s\n", rows.count(), special,
                int(sortRequests(platform.requests()).counted.size()),
                qPrintable(pathCounts(sortRequests(platform.requests()).counted)));

    const auto residentMb = [] {
        malloc_trim(0);
        return double(statusKb("VmRSS")) / 1024.0;
    };
    const double loadedMb = residentMb();
    const qsizetype countedBefore = sortRequests(platform.requests()).counted.size();
    g_warnings.clear();
    const Pass pass = scrollPass(window, list);
    const std::vector<Frame> &frames = pass.frames;
    reportFrames(frames);
    reportRepaints("the feed", pass);
    reportWarnings("while scrolling");
    const double scrolledMb = residentMb();

    settle(platform, window, 800, 15000);
    std::printf("  requests while scrolling (the cards' first loads): %s\n",
                qPrintable(pathCounts(sortRequests(platform.requests()).counted.mid(countedBefore))));

    const int stepsDown = int(std::count_if(frames.begin(), frames.end(),
                                            [](const Frame &frame) { return qstrcmp(frame.direction, "down") == 0; }));
    const Reference reference = referenceRun(engine, window, page, list, stepsDown);
    std::printf("  reference (bare list, %d columns): %d frames, frame work median %.2f ms, p95 %.2f ms; jump back "
                "median %.2f ms\n",
                std::max(1, list->property("columns").toInt()), int(reference.pass.frames.size()),
                reference.frameMedian(), percentile(frameMs(reference.pass.frames), 0.95), reference.jumpMedian());
    reportRepaints("the reference", reference.pass);
    tvr::bench::printRatio("scroll pass, client / reference:",
                           tvr::bench::ratioOf(frameMs(frames), frameMs(reference.pass.frames)), kRatioBudget);
    tvr::bench::printRatio("scroll pass CPU, client / reference:",
                           tvr::bench::ratioOf(frameCpuMs(frames), frameCpuMs(reference.pass.frames)), kRatioBudget);
    if (size.width() >= 1280)
        reportPanes(window, page, list);
    reportWarnings("during the reference and pane passes");
    roundTrips(platform, window, list, reference);
    reportWarnings("during the round trips");
    const double returnedMb = residentMb();
    std::printf("  resident memory: %.1f MB loaded, %.1f MB after the scroll passes (%+.1f), %.1f MB after the "
                "round trips (%+.1f)\n",
                loadedMb, scrolledMb, scrolledMb - loadedMb, returnedMb, returnedMb - loadedMb);
    page->setVisible(false);
    object.reset();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Line by line, so that a log cut short by a crash ends where it happened.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The diagnosis covers are web views: the web engine needs its process
    // settings first; the scene is still drawn by the software renderer.
    WebViewProfileProvider::prepareProcess();
    // The web engine refuses to start as root with its sandbox; the covers
    // shown here are the demo's own pages.
    const bool sandboxOff = geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (sandboxOff)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    TimedApplication app(argc, argv);
    g_previousHandler = qInstallMessageHandler(countWarnings);
    installObjectCounter();
    test::SessionSandbox sandbox;
    sandbox.reset();
    AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                         Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});

    ThreadedFakePlatform platform;
    const QString scenario = tvr::fake::scenarioPath(QStringLiteral("demo.json"));
    if (!platform.loadScenario(scenario)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(scenario));
        return 1;
    }
    HttpUtils::setApiHost(platform.baseUrl().toString());

    test::NavigationHarness harness(true);
    harness.registerForQml();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(WebViewProfileProvider::moduleImportPath());

    std::printf("load average %s\n", tvr::bench::loadAverage().constData());
    std::printf("platform %s, software renderer, basic render loop; demo feed, first tab; one %.0f px step per "
                "frame\n",
                qPrintable(QGuiApplication::platformName()), kScrollStep);
    if (sandboxOff)
        std::printf("running as root: web engine sandbox disabled for this run\n");
    bool ok = run(platform, engine, "phone", QSize(390, 844));
    ok = run(platform, engine, "desktop", QSize(1440, 900)) && ok;
    return ok ? 0 : 1;
}
