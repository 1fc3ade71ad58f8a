/*
 * Builds the page for a location by matching its decoded path segments against the route table and
 * handing the matched row a request with the variables, query, payload and login state. A location
 * without a row and a row that throws end in the same "not found" page, though only the throw is
 * logged.
 */
#include "navigation/app_page_factory.h"

#include "navigation/app_route_locations.h"
#include "navigation/app_session_controller.h"

#include <QDebug>
#include <QUrl>

#include <exception>

namespace tvr {

AppPageFactory::AppPageFactory(AppRouteTable routes, AppSessionController *session, QObject *parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_session(session)
{
}

AppPageFactory::~AppPageFactory() = default;

AppPage AppPageFactory::errorPage(const QString &location, const QString &message)
{
    return routeErrorPage(location, message);
}

AppPage AppPageFactory::build(const QString &location, const QVariant &extra) const
{
    const QString notFound = QStringLiteral("页面不存在");
    const QUrl url(location);
    // Split before decoding, so an encoded "/" stays inside its segment.
    AppRouteRequest request;
    for (const QString &segment : url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        request.segments << decodeRouteComponent(segment);
    const AppRouteTable::Row *row = m_routes.find(request.segments);
    if (!row)
        return errorPage(location, notFound);
    // An empty segment in a row marks a variable, collected in path order: a row of "stocks", "",
    // "reports" met by "/stocks/600519/reports" yields "600519". The index holds only while a
    // matched row has no more segments than the request.
    for (qsizetype i = 0; i < row->segments.size(); ++i) {
        if (row->segments[i].isEmpty())
            request.variables << request.segments[i];
    }
    request.location = location;
    request.query = QUrlQuery(url);
    request.extra = extra;
    // The pointer turns null when the session object is destroyed; the user then counts as signed
    // out.
    request.loggedIn = m_session && m_session->isLoggedIn();
    try {
        return row->build(request);
    } catch (const std::exception &error) {
        qWarning().noquote() << "[Routes] the row" << row->pattern << "failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "[Routes] the row" << row->pattern << "failed";
    }
    return errorPage(location, notFound);
}

} // namespace tvr
