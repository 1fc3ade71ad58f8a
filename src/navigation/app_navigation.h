#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace tvr {

// What the navigator shows: a QML component and its initial properties.
struct AppPage
{
    QUrl component;
    QVariantMap properties;
    // Made for this page alone (its view model): the pushed page becomes its
    // parent, so it goes with the page. Without a page it keeps no parent and
    // stays the pusher's.
    QObject *owned = nullptr;
};

// The name and arguments a pushed page route carries.
struct AppRouteSettings
{
    QString name;
    QVariant arguments;
};

// No name, no arguments. A coroutine's default argument is named, never
// braced: g++ 12 destroys a braced default built in a co_await operand twice.
inline const AppRouteSettings kNoRouteSettings{};

// The navigation service through which features open pages by location.
// `extra` is a route payload (see app_route_payloads.h) or empty.
class AppNavigation
{
public:
    virtual ~AppNavigation() = default;

    // Replaces the whole page stack with the page of the location.
    virtual void go(const QString &location, const QVariant &extra = {}) = 0;
    // Pushes the page of the location; completes with what the page returns when it closes.
    virtual QCoro::Task<QVariant> push(QString location, QVariant extra = {}) = 0;
    // Pushes a page the caller built.
    virtual QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings settings = kNoRouteSettings) = 0;
    // Closes every page above the first one.
    virtual void popToFirst() = 0;
};

} // namespace tvr
