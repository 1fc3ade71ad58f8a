#pragma once

// The feed benches' yardstick: a bare Qt Quick list of plain cards
// (reference/ReferenceCardList.qml) in the client's window, with the same
// renderer and the same steps in the same run. The software renderer's frame
// times follow the machine and its load; the client's frame work over the
// reference's does not, so the ratios are what the benches judge.

#include "bench_support.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <vector>

namespace tvr::bench {

// "1 min 5 min 15 min" load averages of the machine, for the log.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
}

// The reference list, filling `window` over whatever it shows (hide that
// first); null with the reason on stderr when it cannot be made.
inline std::unique_ptr<QQuickItem> makeReferenceList(QQmlEngine &engine, QQuickWindow &window, int cards, int columns)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/bench/reference/ReferenceCardList.qml")));
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("cards"), cards}, {QStringLiteral("columns"), std::max(1, columns)}})));
    if (!list) {
        std::fprintf(stderr, "reference list: %s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    list->setParentItem(window.contentItem());
    list->setSize(window.size());
    waitFrames(window, 3);
    return list;
}

// Client over reference, for the median and the 95th percentile of two
// samples of frame work, and whether each is within `budget` times.
struct Ratio
{
    double clientMedian = 0;
    double referenceMedian = 0;
    double clientP95 = 0;
    double referenceP95 = 0;
    double median() const { return referenceMedian > 0 ? clientMedian / referenceMedian : 0; }
    double p95() const { return referenceP95 > 0 ? clientP95 / referenceP95 : 0; }
};

inline Ratio ratioOf(const std::vector<double> &client, const std::vector<double> &reference)
{
    return {percentile(client, 0.5), percentile(reference, 0.5), percentile(client, 0.95),
            percentile(reference, 0.95)};
}

inline const char *ratioVerdict(double ratio, double budget)
{
    return ratio > 0 && ratio <= budget ? "within" : "over budget";
}

// One line: "what: median a / b ms = r× (within 1.5×), p95 c / d ms = s× (…)".
inline void printRatio(const char *what, const Ratio &ratio, double budget)
{
    std::printf("  ratio %-44s median %6.2f / %6.2f ms = %.2fx (%s %.1fx), p95 %6.2f / %6.2f ms = %.2fx (%s %.1fx)\n",
                what, ratio.clientMedian, ratio.referenceMedian, ratio.median(), ratioVerdict(ratio.median(), budget),
                budget, ratio.clientP95, ratio.referenceP95, ratio.p95(), ratioVerdict(ratio.p95(), budget), budget);
}

// What the software renderer repaints in each frame, in share of the window:
// it logs each frame's flushed region on its own logging category, which this
// keeps off the log while it lives and reads after the frames measured.
// Frames with nothing to paint count as 0.
class RepaintMeter
{
public:
    explicit RepaintMeter(QSize window)
        : m_windowArea(double(window.width()) * window.height())
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));
        m_previous = qInstallMessageHandler(&RepaintMeter::handle);
    }
    ~RepaintMeter()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=false"));
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    void start()
    {
        m_messages.clear();
        m_shares.clear();
        m_outside.clear();
        m_beyond = QRegion();
        m_running = true;
    }
    // Reads the regions logged since start(), off the measured frames.
    void stop()
    {
        m_running = false;
        for (const QString &message : std::as_const(m_messages))
            frame(message);
        m_messages.clear();
    }
    // Frames that repaint beyond `area` (the list) are marked.
    void watchArea(const QRect &area) { m_area = area; }

    // Frames rendered since start(), while running.
    size_t frames() const { return m_messages.size(); }
    // Per frame rendered from start() to stop(): the share of the window
    // repainted, and whether it reached beyond the watched area.
    const std::vector<double> &shares() const { return m_shares; }
    const std::vector<bool> &outside() const { return m_outside; }
    // Where those repaints beyond the area were, all together.
    const QRegion &beyond() const { return m_beyond; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        RepaintMeter *meter = s_current;
        if (meter && context.category && qstrcmp(context.category, "qt.scenegraph.softwarecontext.renderer") == 0) {
            if (type == QtDebugMsg && meter->m_running && message.startsWith(QLatin1String("render ")))
                meter->m_messages.append(message);
            return;
        }
        if (meter && meter->m_previous)
            meter->m_previous(type, context, message);
    }

    // "render QRegion(x,y wxh) …" or "render QRegion(size=n, bounds=(…) - [(…), …]) …".
    void frame(const QString &message)
    {
        const qsizetype end = message.indexOf(QLatin1Char(']'));
        const QString region = message.left(end >= 0 ? end : message.indexOf(QLatin1Char(')')));
        static const QRegularExpression rectPattern(QStringLiteral("(-?\\d+),(-?\\d+) (\\d+)x(\\d+)"));
        QRegion painted;
        bool first = true;
        const bool several = region.contains(QLatin1String("size="));
        for (auto it = rectPattern.globalMatch(region); it.hasNext();) {
            const auto match = it.next();
            if (several && first) { // the bounds
                first = false;
                continue;
            }
            painted += QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                             match.captured(4).toInt());
        }
        double area = 0;
        for (const QRect &rect : painted)
            area += double(rect.width()) * rect.height();
        m_shares.push_back(m_windowArea > 0 ? area / m_windowArea : 0);
        const QRegion beyond = m_area.isNull() ? QRegion() : painted.subtracted(QRegion(m_area));
        m_outside.push_back(!beyond.isEmpty());
        m_beyond += beyond;
    }

    static inline RepaintMeter *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    double m_windowArea = 0;
    QRect m_area;
    bool m_running = false;
    QStringList m_messages;
    std::vector<double> m_shares;
    std::vector<bool> m_outside;
    QRegion m_beyond;
};

} // namespace tvr::bench
