#pragma once

#include "navigation/app_navigation.h"

#include <QHash>
#include <QPromise>
#include <QObject>
#include <QPointer>

#include <memory>

namespace tvr {

class AppPageFactory;
class AppSessionController;

// The navigation service over the root navigator, a QML StackView that
// attaches itself and carries out the signals below. Every way of opening a
// page by location (the first route, go and push) passes the login guard.
class NativeAppNavigation final : public QObject, public AppNavigation
{
    Q_OBJECT
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

public:
    NativeAppNavigation(AppPageFactory *factory, AppSessionController *session, QObject *parent = nullptr);
    ~NativeAppNavigation() override;

    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);

    // The location actually opened for a requested one: normalised, and while
    // logged out a protected location becomes "/login?redirect=<location>".
    QString guardedLocation(const QString &location) const;

    void go(const QString &location, const QVariant &extra) override;
    QCoro::Task<QVariant> push(QString location, QVariant extra = {}) override;
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings = kNoRouteSettings) override;

    // For QML: go and push without waiting for a result.
    Q_INVOKABLE void go(const QString &location) { go(location, QVariant()); }
    Q_INVOKABLE void pushAppRoute(const QString &location);
    // Closes the top page with a result for whoever pushed it.
    Q_INVOKABLE void pop(const QVariant &result = {});
    // The system back action (the back keys, the mouse's back button) on the
    // top page: its own `goBack()` when it has one (a result for the opener,
    // refused while busy), else it closes. Nothing on the first page; returns
    // whether there was a page to go back from.
    Q_INVOKABLE bool goBack();
    // Escape, the back key, Alt+Left, and Backspace unless a text field
    // (`focusItem`) would take it.
    Q_INVOKABLE static bool isBackKey(int key, int modifiers, QObject *focusItem);
    void popToFirst() override;
    // The navigator's first route, "/" unless another is asked for.
    Q_INVOKABLE void showInitialRoute(const QString &initialRoute = QStringLiteral("/"));
    // The navigator reports that the page of a push request has left the stack.
    Q_INVOKABLE void completePush(int requestId, const QVariant &result);

    int pendingPushCount() const { return int(m_pending.size()); }

signals:
    void navigatorChanged();
    // For the QML navigator: replace the whole stack (without transition when
    // `instant`), push one page, or close the top page.
    void replaceAllRequested(const QUrl &component, const QVariantMap &properties, const QString &location,
                             bool instant);
    void pushRequested(int requestId, const QUrl &component, const QVariantMap &properties, const QString &location);
    void popRequested(const QVariant &result);
    void popToFirstRequested();

private:
    void completeAllPending();
    // The navigator's page on top, if any.
    QObject *currentPage() const;

    AppPageFactory *m_factory;
    AppSessionController *m_session;
    QPointer<QObject> m_navigator;
    int m_nextRequestId = 0;
    // Completed by the navigator when the pushed page leaves the stack.
    QHash<int, std::shared_ptr<QPromise<QVariant>>> m_pending;
};

} // namespace tvr
