#include "common/free_heap_release.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tvr {

namespace {

// Long enough for the views of what was released (rows, delegates, their
// deferred deletions) to go first.
constexpr int kDelayMs = 100;

} // namespace

void releaseFreeHeapSoon()
{
#if defined(__GLIBC__)
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    static QTimer *timer = nullptr;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] { ::malloc_trim(0); });
        QObject::connect(app, &QObject::destroyed, [] { timer = nullptr; });
    }
    timer->start();
#endif
}

} // namespace tvr
