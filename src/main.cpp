#include "design/design_system.h"
#include "views/app/client_bootstrap.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

int main(int argc, char *argv[])
{
    // The web engine must be initialised before the application object exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("durevarir"));
    QGuiApplication::setApplicationName(QStringLiteral("tvr-terminal"));

    tvr::installDesignSystem();

    tvr::ClientBootstrap bootstrap({});
    bootstrap.start();
    return app.exec();
}
