#pragma once

#include "fake_platform/fake_platform.h"
#include "screenshot_tap.h"
#include "support/quick_items.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

// When the screenshot tool may take its picture: once the page says it has
// its data, not after a fixed time, which a busy machine outruns.
namespace tvr::screenshot {

struct SettleTiming
{
    int pollMs = 40;
    // Nothing pending for this long before the picture, so that animations
    // (a sheet sliding in, a list settling) finish.
    int quietMs = 700;
    // A turn of the event loop longer than this (a page being built on a busy
    // machine) counts as work, not quiet: the quiet period starts again after it.
    int stallMs = 250;
    // The upper bound of one wait; then the picture is taken anyway.
    int limitMs = 40000;
};

// An item as a diagnostic names it: its objectName, else its type.
inline QString itemLabel(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString type = QString::fromLatin1(item->metaObject()->className());
    const qsizetype generated = type.indexOf(QLatin1String("_QML"));
    return generated > 0 ? type.left(generated) : type;
}

// Busy indicators that show a state on the server (a deliverable still being
// generated), which no wait changes, not a load of the page.
inline bool isStatusIndicator(const QQuickItem *item)
{
    return item->objectName() == QLatin1String("workbench-card-status-loading");
}

// Visible items that say they are still at work: a `loading` or `busy`
// property set (documents, lists, a navigator in its transition) or a
// running busy indicator.
inline void collectBusyItems(const QQuickItem *item, QStringList &out)
{
    if (!item->isVisible())
        return;
    for (const char *flag : {"loading", "busy"}) {
        if (item->property(flag).toBool())
            out.append(QStringLiteral("%1 (%2)").arg(itemLabel(item), QLatin1String(flag)));
    }
    if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool() && !isStatusIndicator(item))
        out.append(QStringLiteral("%1 (running)").arg(itemLabel(item)));
    const auto children = item->childItems();
    for (const QQuickItem *child : children)
        collectBusyItems(child, out);
}

// Any item named `name`, shown or not.
using tvr::test::findItem;

inline QObject *objectProperty(const QObject *object, const char *name)
{
    return object ? object->property(name).value<QObject *>() : nullptr;
}

// The start-up gates while they decide on their own: the agreement being
// read, the version check running (it starts only after a frame), an update
// dialog on its way, the user let in but the first page not yet opened
// (`applicationEntered`: the client said it opened it). A gate that waits for
// the user (the agreement, an offered update) is settled.
inline void collectStartupGates(QQuickItem *root, bool applicationEntered, QStringList &out)
{
    const QObject *agreement = objectProperty(findItem(root, QStringLiteral("startup-agreement-gate")), "gateState");
    if (agreement && agreement->property("checking").toBool())
        out.append(QStringLiteral("startup-agreement-gate (checking)"));
    const QObject *update = objectProperty(findItem(root, QStringLiteral("startup-update-gate")), "controller");
    if (!update)
        return;
    if (update->property("entered").toBool()) {
        if (!applicationEntered)
            out.append(QStringLiteral("startup-update-gate (entering)"));
    } else if (!objectProperty(update, "dialog")) {
        out.append(update->property("checking").toBool() ? QStringLiteral("startup-update-gate (checking)")
                                                         : QStringLiteral("startup-update-gate (opening its dialog)"));
    }
}

// What the page still waits for from the network, by method and path: replies
// the fake platform has yet to begin and the client's requests not answered.
// A reply the platform holds open on purpose (a hang, a stalled stream) or
// writes bit by bit (a stream, a download) is not waited for: the scenario
// means the page to be seen waiting, or the data arriving.
inline QStringList pendingRequests(const fake::FakePlatform &platform, const QNetworkAccessManager *client)
{
    QStringList out;
    QSet<QString> open;
    const QList<fake::RequestInFlight> inFlight = platform.requestsInFlight();
    for (const fake::RequestInFlight &request : inFlight) {
        if (request.state == fake::RequestInFlight::State::Waiting)
            out.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
        else
            open.insert(request.path);
    }
    if (!client)
        return out;
    const auto children = client->children();
    for (const QObject *child : children) {
        const auto *reply = qobject_cast<const QNetworkReply *>(child);
        if (!reply || !reply->isRunning() || open.contains(reply->url().path()))
            continue;
        // Sent but not yet at the platform, or answered but not yet read by the client.
        const QString label = QStringLiteral("client %1").arg(reply->url().path());
        if (!out.contains(label))
            out.append(label);
    }
    return out;
}

// Whether the platform holds a request open on purpose: the page is meant
// to be seen in its loading state, so its loading flags are not waited for.
inline bool holdsARequest(const fake::FakePlatform &platform)
{
    const QList<fake::RequestInFlight> inFlight = platform.requestsInFlight();
    return std::any_of(inFlight.cbegin(), inFlight.cend(), [](const fake::RequestInFlight &request) {
        return request.state == fake::RequestInFlight::State::Held;
    });
}

// Everything the picture waits for in `window` (null: not made yet), or an
// empty list when the page has settled.
inline QStringList pendingWork(const QQuickWindow *window, const fake::FakePlatform &platform,
                               const QNetworkAccessManager *client, bool applicationEntered)
{
    QStringList out = pendingRequests(platform, client);
    if (!window) {
        out.append(QStringLiteral("window"));
        return out;
    }
    if (!window->isExposed())
        out.append(QStringLiteral("window (not exposed)"));
    if (!holdsARequest(platform)) {
        collectStartupGates(window->contentItem(), applicationEntered, out);
        collectBusyItems(window->contentItem(), out);
    }
    return out;
}

// Why the item named `name` cannot take a click yet (empty: it can): it must
// be found (or an inline link with that target), visible and enabled, in an
// exposed window.
inline QString tapTargetMissing(const QQuickWindow *window, const QString &name)
{
    if (!window)
        return QStringLiteral("no window");
    if (!window->isExposed())
        return QStringLiteral("window not exposed");
    if (const QQuickItem *item = findVisibleItem(window->contentItem(), name))
        return item->isEnabled() ? QString() : QStringLiteral("%1 disabled").arg(name);
    return findLinkText(window->contentItem(), name) ? QString() : QStringLiteral("no visible item named %1").arg(name);
}

// Polls a probe until it has reported nothing for the quiet period, or until
// the upper bound, then calls back with what was still pending (empty when
// settled). One wait at a time; the callback may start the next.
class Settler
{
public:
    using Probe = std::function<QStringList()>;
    using Done = std::function<void(const QStringList &stillPending)>;

    explicit Settler(SettleTiming timing = {})
        : m_timing(timing)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(m_timing.pollMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    Settler(const Settler &) = delete;
    Settler &operator=(const Settler &) = delete;

    const SettleTiming &timing() const { return m_timing; }

    // Something happened that the probe may not show (a request came and
    // went between two polls): the quiet period starts again.
    void noteActivity() { m_quiet.restart(); }

    // `quietMs` < 0: the timing's quiet period; 0: done at the first poll
    // that finds nothing pending.
    void wait(Probe probe, Done done, int quietMs = -1)
    {
        m_probe = std::move(probe);
        m_done = std::move(done);
        m_quietMs = quietMs < 0 ? m_timing.quietMs : quietMs;
        m_limit.start();
        m_quiet.start();
        m_lastTick.start();
        m_timer.start();
    }

    bool waiting() const { return m_timer.isActive(); }

private:
    void tick()
    {
        const bool stalled = m_lastTick.restart() > m_timing.stallMs;
        const QStringList pending = m_probe();
        if (!pending.isEmpty() || stalled)
            m_quiet.restart();
        if (pending.isEmpty() && m_quiet.elapsed() >= m_quietMs)
            finish({});
        else if (m_limit.elapsed() >= m_timing.limitMs)
            finish(pending.isEmpty() ? QStringList{QStringLiteral("a quiet period (the event loop kept stalling)")}
                                     : pending);
    }

    void finish(const QStringList &stillPending)
    {
        m_timer.stop();
        m_probe = {};
        const Done done = std::exchange(m_done, {});
        done(stillPending);
    }

    SettleTiming m_timing;
    QTimer m_timer;
    Probe m_probe;
    Done m_done;
    int m_quietMs = 0;
    QElapsedTimer m_limit;
    QElapsedTimer m_quiet;
    QElapsedTimer m_lastTick;
};

// Presses the item named `name` once it can take a click (within the
// settler's upper bound), then calls back with an empty text, or with why it
// could not.
inline void tapWhenReady(Settler &settler, std::function<QQuickWindow *()> window, const QString &name,
                         std::function<void(const QString &problem)> done)
{
    settler.wait(
        [window, name] {
            const QString missing = tapTargetMissing(window(), name);
            return missing.isEmpty() ? QStringList() : QStringList{missing};
        },
        [window, name, done = std::move(done)](const QStringList &still) {
            if (!still.isEmpty())
                done(still.first());
            else if (!pressItem(window(), name))
                done(QStringLiteral("no visible item named %1").arg(name));
            else
                done({});
        },
        0);
}

} // namespace tvr::screenshot
