#include "design/design_system.h"
#include "views/app/client_bootstrap.h"
#include "views/app/first_frame_report.h"
#include "views/app/web_view_profile_provider.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

int main(int argc, char *argv[])
{
    // Before the application object exists; the web engine itself loads with the first web view.
    tvr::WebViewProfileProvider::prepareProcess();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("durevarir"));
    QGuiApplication::setApplicationName(QStringLiteral("tvr-terminal"));

    tvr::installDesignSystem();

    tvr::ClientBootstrap bootstrap({});
    QObject::connect(&bootstrap, &tvr::ClientBootstrap::started, &bootstrap,
                     [&bootstrap] {
                         // The first screen: the version check's waiting page, or the login page when
                         // the check is already over.
                         tvr::reportFirstFrameWhenAsked(bootstrap.window(), {QStringLiteral("startup-waiting-page"),
                                                                             QStringLiteral("login-page")});
                     });
    bootstrap.start();
    return app.exec();
}
