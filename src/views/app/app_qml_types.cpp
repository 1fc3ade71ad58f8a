/*
 * Holds the one set of shared objects that the QML singletons hand out. of() gathers them from the
 * root application, install() replaces the stored set, and appQmlSingleton() checks an instance
 * before an engine receives it.
 */
#include "views/app/app_qml_types.h"

#include "app/my_app.h"

#include <QDebug>
#include <QJSEngine>

namespace tvr {

namespace {
AppQmlInstances &instances()
{
    static AppQmlInstances installed;
    return installed;
}
} // namespace

AppQmlInstances AppQmlInstances::of(MyApp &app)
{
    // startup and webViewProfiles stay null here; ClientBootstrap::runApplication() fills them in
    // before it installs the set.
    AppQmlInstances result;
    result.services = app.services();
    result.stockContext = app.stockContext();
    result.pushOpenCoordinator = &app.pushCoordinator();
    result.navigation = app.navigation();
    result.sessionService = app.sessionService();
    result.homeNavigationController = &app.homeController();
    result.session = app.sessionController();
    return result;
}

void AppQmlInstances::install(const AppQmlInstances &installed)
{
    instances() = installed;
}

const AppQmlInstances &AppQmlInstances::installed()
{
    return instances();
}

QObject *detail::appQmlSingleton(QObject *instance, const char *name)
{
    if (!instance) {
        qWarning().noquote() << "[QML] the singleton" << name << "was used before the application installed it";
        return nullptr;
    }
    // An engine otherwise owns what a singleton factory returns and would delete it along with
    // itself.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace tvr
