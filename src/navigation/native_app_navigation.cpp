/*
 * Opens pages by asking a QML navigator through signals and turns a pushed page's closing into the
 * result of a coroutine. A location is first guarded, then built into a page by the factory, then
 * sent out with go or pushPage. Each push gets a number and a promise in m_pending; the navigator
 * hands the number back through completePush, which resumes the waiting caller. Pushes still open
 * when the navigator changes or the service is destroyed finish with an empty result.
 */
#include "navigation/native_app_navigation.h"

#include "common/task_launcher.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/app_session_controller.h"

#include <QCoroFuture>
#include <QUrlQuery>

namespace tvr {

namespace {
const QString kLoginPath = QStringLiteral("/login");

bool isInstant(const QVariant &extra)
{
    // Only the type of the payload matters, as the struct carries no data.
    return extra.metaType() == QMetaType::fromType<InstantNavigationRoutePayload>();
}
} // namespace

NativeAppNavigation::NativeAppNavigation(AppPageFactory *factory, AppSessionController *session, QObject *parent)
    : QObject(parent)
    , m_factory(factory)
    , m_session(session)
{
}

NativeAppNavigation::~NativeAppNavigation()
{
    // Without this, callers awaiting a push would never get their result.
    completeAllPending();
}

void NativeAppNavigation::setNavigator(QObject *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    // Pages of a navigator that went away will never report back.
    completeAllPending();
    emit navigatorChanged();
}

QString NativeAppNavigation::guardedLocation(const QString &location) const
{
    const QString normalized = normalizeInternalRoute(location);
    const QString path = QUrl(normalized).path();
    // The login path is let through while logged out, otherwise login would redirect to itself.
    if (m_session->isLoggedIn() || path == kLoginPath || isPublicAppRoute(path))
        return normalized;
    QUrlQuery query;
    // Encoded before it becomes the value, so that a "?" or "&" in the target stays part of
    // redirect instead of starting a query item of its own.
    query.addQueryItem(QStringLiteral("redirect"), QString::fromUtf8(QUrl::toPercentEncoding(normalized)));
    return kLoginPath + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

void NativeAppNavigation::go(const QString &location, const QVariant &extra)
{
    if (!m_navigator)
        return;
    const QString shown = guardedLocation(location);
    // Built from the guarded location, so a logged-out caller gets the login page, though with the
    // extra meant for the requested one.
    const AppPage page = m_factory->build(shown, extra);
    emit replaceAllRequested(page.component, page.properties, shown, isInstant(extra));
}

QCoro::Task<QVariant> NativeAppNavigation::push(QString location, QVariant extra)
{
    if (!m_navigator)
        co_return QVariant();
    const QString shown = guardedLocation(location);
    AppPage page = m_factory->build(shown, extra);
    // Named values only: g++ 12 mishandles temporaries inside a co_await expression.
    AppRouteSettings settings{shown, extra};
    QCoro::Task<QVariant> pushed = pushPage(std::move(page), std::move(settings));
    QVariant result = co_await pushed;
    co_return result;
}

QCoro::Task<QVariant> NativeAppNavigation::pushPage(AppPage page, AppRouteSettings settings)
{
    if (!m_navigator)
        co_return QVariant();
    const int id = ++m_nextRequestId;
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> result = promise->future();
    // Registered before the signal goes out, so a navigator that completes the push inside its
    // handler still finds the promise.
    m_pending.insert(id, promise);
    // Guarded because the handler runs code that may delete the object before it is given a
    // parent.
    const QPointer<QObject> owned(page.owned);
    const QObject *shownBefore = currentPage();
    emit pushRequested(id, page.component, page.properties, settings.name);
    // The navigator made the page in the handler: it now shows on top.
    QObject *pushed = currentPage();
    // The new page becomes the parent, so the object is deleted with it. An object that already
    // has a parent keeps it, and an unchanged top page means that nothing was pushed to own it.
    if (owned && !owned->parent() && pushed && pushed != shownBefore)
        owned->setParent(pushed);
    // The promise outlives this object: a destroyed service completes it with nothing.
    QVariant value = co_await result;
    co_return value;
}

QObject *NativeAppNavigation::currentPage() const
{
    return m_navigator ? m_navigator->property("currentItem").value<QObject *>() : nullptr;
}

void NativeAppNavigation::pushAppRoute(const QString &location)
{
    launchTask(push(location, QVariant()), QStringLiteral("open app route"));
}

void NativeAppNavigation::pop(const QVariant &result)
{
    if (m_navigator)
        emit popRequested(result);
}

bool NativeAppNavigation::goBack()
{
    QObject *page = currentPage();
    if (!page || m_navigator->property("depth").toInt() <= 1)
        return false;
    // A page with its own goBack() decides for itself, so true is returned even when it stays
    // open.
    if (page->metaObject()->indexOfMethod("goBack()") >= 0)
        QMetaObject::invokeMethod(page, "goBack");
    else
        pop();
    return true;
}

bool NativeAppNavigation::isBackKey(int key, int modifiers, QObject *focusItem)
{
    // The keypad flag is ignored, so Alt+Left counts whether or not the key event carries it.
    const auto mods = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        return mods == Qt::NoModifier;
    case Qt::Key_Left:
        return mods == Qt::AltModifier;
    case Qt::Key_Backspace:
        // Backspace belongs to a focused text field, even an empty or read-only one.
        return mods == Qt::NoModifier
            && !(focusItem && (focusItem->inherits("QQuickTextInput") || focusItem->inherits("QQuickTextEdit")));
    default:
        return false;
    }
}

void NativeAppNavigation::popToFirst()
{
    if (m_navigator)
        emit popToFirstRequested();
}

void NativeAppNavigation::showInitialRoute(const QString &initialRoute)
{
    go(initialRoute.isEmpty() ? QStringLiteral("/") : initialRoute, QVariant());
}

void NativeAppNavigation::completePush(int requestId, const QVariant &result)
{
    // Taking the promise out makes completion happen once: a repeated or unknown number yields
    // null and is ignored.
    const auto promise = m_pending.take(requestId);
    if (!promise)
        return;
    promise->addResult(result);
    promise->finish();
}

void NativeAppNavigation::completeAllPending()
{
    // The keys are copied first because completePush removes entries from the hash.
    const QList<int> ids = m_pending.keys();
    for (int id : ids)
        completePush(id, QVariant());
}

} // namespace tvr
