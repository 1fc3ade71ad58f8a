#include "common/free_heap_release.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QList>
#include <QPointer>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tvr {

namespace {

// Long enough for the views of what was released (rows, delegates, their
// deferred deletions) to go first.
constexpr int kDelayMs = 100;

QList<QPointer<QJSEngine>> &enginesToCollect()
{
    static QList<QPointer<QJSEngine>> engines;
    return engines;
}

void release()
{
    QList<QPointer<QJSEngine>> engines;
    engines.swap(enginesToCollect());
    bool collected = false;
    for (const QPointer<QJSEngine> &engine : std::as_const(engines)) {
        if (engine) {
            engine->collectGarbage();
            collected = true;
        }
    }
#if defined(__GLIBC__)
    if (!collected) {
        ::malloc_trim(0);
        return;
    }
    // Objects the collector freed are deleted on the next turn of the loop;
    // the wrappers and values they held go with a second collection, and
    // their memory is returned after them.
    QTimer::singleShot(0, QCoreApplication::instance(), [engines] {
        for (const QPointer<QJSEngine> &engine : engines) {
            if (engine)
                engine->collectGarbage();
        }
        ::malloc_trim(0);
    });
#else
    Q_UNUSED(collected);
#endif
}

} // namespace

void releaseFreeHeapSoon(QJSEngine *engine)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (engine && !enginesToCollect().contains(engine))
        enginesToCollect().append(engine);
    static QTimer *timer = nullptr;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kDelayMs);
        QObject::connect(timer, &QTimer::timeout, release);
        QObject::connect(app, &QObject::destroyed, [] { timer = nullptr; });
    }
    timer->start();
}

} // namespace tvr
