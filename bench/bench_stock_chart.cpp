// What the market chart costs the UI thread: preparing 5,000 candles (sort,
// averages), painting a 5,000-candle K-line at candle widths 4, 8 and 18 and a
// 242-minute day into a 1180 x 420 image, and, in a window under the software
// Qt Quick renderer, the frame work (event handling + sync + render) of 200
// crosshair moves during a long press and of 200 pan steps. Prints mean, p95
// and worst against a 16.7 ms frame; no budget is enforced here.

#include "design/tvr_palette.h"
#include "views_models/market/stock_chart_data.h"
#include "views_models/market/stock_chart_input.h"
#include "views_models/market/stock_chart_painter.h"
#include "widgets/stock_market_chart_item.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

// The QML module is linked in statically, so nothing would register its types at run time without
// this import; benchWindow() needs it to create a StockMarketChart.
Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

// One frame at 60 Hz, 1000 / 60 rounded. It only picks the words printed by report() and does not
// affect the exit code.
constexpr double kFrameBudgetMs = 16.7;
// Size of the painted images and of the window; the QML text in benchWindow() repeats it as
// literals, so change both together.
const QSize kCanvas(1180, 420);

struct Figures
{
    double mean = 0;
    double p95 = 0;
    double worst = 0;
};

// Takes a copy because it sorts, which leaves the caller's samples in the order they were
// measured. No samples give three zeros.
Figures figuresOf(std::vector<double> samples)
{
    Figures f;
    if (samples.empty())
        return f;
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples)
        sum += s;
    f.mean = sum / double(samples.size());
    // Nearest-rank percentile: 30 samples give ceil(28.5) = 29, so index 28, the second largest;
    // 200 samples give index 189.
    f.p95 = samples[std::min(samples.size() - 1, size_t(std::ceil(samples.size() * 0.95)) - 1)];
    f.worst = samples.back();
    return f;
}

void report(const char *what, const std::vector<double> &samples)
{
    const Figures f = figuresOf(samples);
    // The verdict judges the worst sample, so one slow frame is enough for "over".
    std::printf("%-44s n=%3d  mean %7.3f ms  p95 %7.3f ms  worst %7.3f ms  (%s)\n", what, int(samples.size()), f.mean,
                f.p95, f.worst, f.worst <= kFrameBudgetMs ? "within 16.7 ms" : "over 16.7 ms");
    std::fflush(stdout);
}

// Counts in nanoseconds because whole milliseconds would hide paints shorter than one; the result
// is in fractional milliseconds.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Shuffled days in mixed forms, as a server may send them.
QList<KlinePoint> candles(int count)
{
    QList<KlinePoint> points;
    points.reserve(count);
    const QDate start(2000, 1, 3);
    // Fixed seeds here and in the shuffle keep the workload the same from run to run, so figures
    // can be compared.
    QRandomGenerator random(42);
    double close = 20;
    for (int i = 0; i < count; ++i) {
        const double open = close;
        // Each day moves by -4% to just under +4% of its open, and the floor of 1 keeps prices
        // positive over thousands of steps.
        close = std::max(1.0, open * (1 + (random.bounded(2000) - 1000) / 25000.0));
        // High starts from the larger of open and close and low from the smaller, each moved
        // outward by under 1%, so low <= open, close <= high holds.
        const double high = std::max(open, close) * (1 + random.bounded(100) / 10000.0);
        const double low = std::min(open, close) * (1 - random.bounded(100) / 10000.0);
        const QDate day = start.addDays(i);
        // Day 0 becomes "20000103" and day 1 "2000-01-04". Since '-' sorts before '0', a plain
        // text sort would put the two forms of one year in the wrong order.
        const QString text = i % 3 == 0 ? day.toString(QStringLiteral("yyyyMMdd")) : day.toString(Qt::ISODate);
        // The initializer follows the member order, with close before low and high; these values
        // are all doubles, so a swap would still compile.
        points.append(KlinePoint{text, open, close, low, high, 1e5 + random.bounded(5000000)});
    }
    std::shuffle(points.begin(), points.end(), std::mt19937(7));
    return points;
}

TimeTrendSeries fullDay()
{
    TimeTrendSeries series;
    series.previousClose = 20;
    double price = 20;
    QRandomGenerator random(3);
    for (int slot = 0; slot < 242; ++slot) {
        // Leaves out the midday break: slot 0 is 570 (09:30), slot 120 is 690 (11:30), slot 121
        // jumps to 780 (13:00) and slot 241 is 900 (15:00).
        const int minutes = slot <= 120 ? 570 + slot : 659 + slot;
        TimeTrendPoint point;
        point.label = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
        price *= 1 + (random.bounded(200) - 100) / 20000.0;
        point.price = price;
        // Midway between the starting price and the current one, not a true running average; it
        // just stays closer to 20 than the price does.
        point.avgPrice = (20 + price) / 2;
        point.volume = random.bounded(50000);
        series.points.append(point);
    }
    return series;
}

void benchPaint(const char *what, StockChartPainter::Inputs inputs, int frames)
{
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    // Built once outside the clock, so the samples hold painting and not the painter's
    // construction.
    const StockChartPainter painter(std::move(inputs));
    std::vector<double> samples;
    // Three warm-up rounds come on top, so 100 frames asked for means 103 painted and 100
    // reported.
    for (int i = 0; i < frames + 3; ++i) {
        image.fill(Qt::white);
        const double ms = timeMs([&] {
            // Created and destroyed inside the timed work, so the painter's setup and finish count
            // while the clearing of the image does not.
            QPainter p(&image);
            painter.paint(&p, kCanvas);
        });
        if (i >= 3) // the first frames load fonts and glyph caches
            samples.push_back(ms);
    }
    report(what, samples);
}

// Frame work of one input event: its handling plus the sync and render it causes.
class FrameMeter : public QObject
{
public:
    explicit FrameMeter(QQuickWindow &window)
    {
        // A direct connection runs the lambda inside the emit, so the clock starts right at the
        // sync. The members have no lock, which relies on the signals arriving on the thread that
        // calls measure().
        connect(&window, &QQuickWindow::beforeSynchronizing, this, [this] { m_render.start(); }, Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, this, [this] {
            // The clock is invalid until a first sync has started it.
            if (m_render.isValid())
                m_renderMs = m_render.nsecsElapsed() / 1e6;
            ++m_frames;
            if (m_loop)
                m_loop->quit();
        }, Qt::DirectConnection);
    }

    // Adds the handling time to the sync-to-swap time of the frame that follows. Time spent idle
    // in the event loop between the two is not counted.
    double measure(const std::function<void()> &sendEvent)
    {
        const int frames = m_frames;
        // Cleared so that an event that causes no frame counts its handling alone and not the
        // previous frame's render.
        m_renderMs = 0;
        const double eventMs = timeMs(sendEvent);
        // A frame may already have been swapped while the event was handled; waiting for another
        // would then run into the timeout.
        if (m_frames == frames) {
            QEventLoop loop;
            m_loop = &loop;
            // Gives up after 500 ms if no frame comes. With the loop as context, the timer dies
            // with it and cannot fire later on a destroyed object.
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            loop.exec();
            // The loop is about to go out of scope, and a later frame must not call quit() on it.
            m_loop = nullptr;
        }
        return eventMs + m_renderMs;
    }

private:
    QElapsedTimer m_render;
    double m_renderMs = 0;
    int m_frames = 0;
    QEventLoop *m_loop = nullptr;
};

void sendMouse(QQuickWindow &window, QEvent::Type type, QPointF at)
{
    // Qt's convention: a move names no button of its own but lists the held ones, and a release no
    // longer lists the button let go. Moves sent here thus count as drags with the left button
    // down.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Delivered synchronously, so timing this call times the handling.
    QCoreApplication::sendEvent(&window, &event);
}

bool benchWindow(const QList<KlinePoint> &points)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport TvrTerminal\n"
                      "StockMarketChart { width: 1180; height: 420; mode: \"kline\"; longPressInterval: 1 }\n",
                      QUrl(QStringLiteral("qrc:/bench_stock_chart.qml")));
    // The unique_ptr stays the owner: setParentItem() below sets only the visual parent. Being
    // declared before the window, the item is also destroyed after it.
    std::unique_ptr<StockMarketChartItem> chart(qobject_cast<StockMarketChartItem *>(component.create()));
    if (!chart) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    StockChartInput input;
    input.revision = 1;
    input.klinePoints = points;
    chart->setChartData(input);

    QQuickWindow window;
    window.resize(kCanvas);
    chart->setParentItem(window.contentItem());
    window.show();
    FrameMeter meter(window);
    // An empty event waits for the window's first frame, keeping its startup cost out of the
    // samples.
    meter.measure([] {});

    // Long press, then 200 crosshair moves across the chart.
    sendMouse(window, QEvent::MouseButtonPress, QPointF(600, 200));
    // Runs the event loop for 50 ms so that the long-press timer, set to 1 in the QML text, can
    // fire; a plain sleep would block it.
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    // Without a crosshair the moves below would time something else, so the run stops here.
    if (!chart->crosshairActive()) {
        std::fprintf(stderr, "the long press set no crosshair\n");
        return false;
    }
    std::vector<double> moves;
    for (int i = 0; i < 200; ++i) {
        // Scatters the pointer within x 60 to 1159 and y 60 to 359: step 30 lands on (70, 150). As
        // 37 and 1100 share no factor, no x repeats in 200 steps, so each move changes the
        // position.
        const QPointF at(60 + (i * 37) % 1100, 60 + (i * 13) % 300);
        moves.push_back(meter.measure([&] { sendMouse(window, QEvent::MouseMove, at); }));
    }
    sendMouse(window, QEvent::MouseButtonRelease, QPointF(600, 200));
    report("window: crosshair move during a long press", moves);

    // 200 pan steps of 6 px to the right (older candles).
    chart->setLongPressInterval(1000000);
    // With the interval raised this far, the next press stays a plain drag, and no crosshair
    // remains to take the moves.
    chart->clearCrosshair();
    sendMouse(window, QEvent::MouseButtonPress, QPointF(300, 200));
    // The first 20 px are not timed, which keeps the change from press to drag out of the samples.
    sendMouse(window, QEvent::MouseMove, QPointF(320, 200));
    std::vector<double> pans;
    double x = 320;
    const double before = chart->firstVisibleIndex();
    for (int i = 0; i < 200; ++i) {
        x += 6;
        // The grab keeps the drag on the chart past the window's edge.
        pans.push_back(meter.measure([&] { sendMouse(window, QEvent::MouseMove, QPointF(x, 200)); }));
    }
    sendMouse(window, QEvent::MouseButtonRelease, QPointF(x, 200));
    report("window: pan step (6 px)", pans);
    // Shows whether the drag really panned; equal numbers would mean the steps timed no scrolling.
    std::printf("pan moved the first visible index from %.1f to %.1f\n", before, chart->firstVisibleIndex());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the first window is created, as the scene graph backend is fixed from then
    // on.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    std::printf("platform %s, software renderer, canvas %dx%d, frame budget %.1f ms\n",
                qPrintable(QGuiApplication::platformName()), kCanvas.width(), kCanvas.height(), kFrameBudgetMs);

    const QList<KlinePoint> raw = candles(5000);
    std::vector<double> prepare;
    std::shared_ptr<const StockChartData> data;
    for (int i = 0; i < 30; ++i) {
        prepare.push_back(timeMs([&] {
            // The first argument, the minute series, is left empty. The assignment also releases
            // the previous round's result inside the timed work; the last result is kept for the
            // K-line paints.
            data = std::make_shared<const StockChartData>(StockChartData::prepare({}, raw));
        }));
    }
    report("prepare 5,000 shuffled candles (sort + MA)", prepare);

    // Narrower candles mean more of them per paint: at most 1180 / 4 = 295 fit at width 4, about
    // 65 at width 18.
    for (double width : {4.0, 8.0, 18.0}) {
        StockChartPainter::Inputs inputs;
        inputs.mode = StockChartMode::Kline;
        inputs.palette = TvrPalette::light();
        inputs.data = data;
        inputs.candleWidth = width;
        inputs.hoverPosition = QPointF(700, 200);
        const QByteArray what = QByteArray("paint 5,000-candle K-line, width ") + QByteArray::number(width);
        benchPaint(what.constData(), inputs, 100);
    }
    {
        StockChartPainter::Inputs inputs;
        inputs.mode = StockChartMode::Time;
        inputs.palette = TvrPalette::light();
        inputs.data = std::make_shared<const StockChartData>(StockChartData::prepare(fullDay(), {}));
        // Same value as the previousClose set in fullDay(); keep the two equal.
        inputs.previousClose = 20;
        inputs.hoverPosition = QPointF(700, 200);
        benchPaint("paint 242-minute day", inputs, 100);
    }
    // Exit code 1 means the window part could not run, not that it was slow.
    return benchWindow(raw) ? 0 : 1;
}
