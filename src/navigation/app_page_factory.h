#pragma once

#include "navigation/app_navigation.h"
#include "navigation/app_route_table.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace tvr {

class AppSessionController;

// Turns a normalised location and an optional route payload into the page to
// show, through the route table that the features fill (navigation/routes/).
// It only splits and decodes the location, looks the row up and builds: an
// unknown location or a failing row yields the route error page, never an
// exception.
class AppPageFactory final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPagesRoot = kAppPagesRoot;

    // `session` tells the rows whether a user is signed in.
    AppPageFactory(AppRouteTable routes, AppSessionController *session, QObject *parent = nullptr);
    ~AppPageFactory() override;

    AppPage build(const QString &location, const QVariant &extra = {}) const;
    static AppPage errorPage(const QString &location, const QString &message);

    const AppRouteTable &routes() const { return m_routes; }

private:
    AppRouteTable m_routes;
    QPointer<AppSessionController> m_session;
};

} // namespace tvr
