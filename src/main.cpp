#include "common/task_launcher.h"
#include "design/design_system.h"
#include "platform/desktop_push_sdk.h"
#include "views/app/client_bootstrap.h"
#include "views/app/first_frame_report.h"
#include "views/app/web_view_profile_provider.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

int main(int argc, char *argv[])
{
    // Before the application object exists; the web engine itself loads with the first web view.
    tvr::WebViewProfileProvider::prepareProcess();
    // The scene graph's image atlas defaults to 2048 x 1024 (8 MB, in main memory
    // with a software renderer) for the few small icons the first screens show;
    // larger images get textures of their own anyway.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("durevarir"));
    QGuiApplication::setApplicationName(QStringLiteral("tvr-terminal"));

    tvr::installDesignSystem();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("push-open"),
                      QStringLiteral("Deliver the notification open in this envelope file at start-up (repeatable)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("push-debug"),
                      QStringLiteral("Offer the envelope files of this folder in a push debug sheet (Ctrl+Shift+P)."),
                      QStringLiteral("folder")});
    // Options of other parts of the client pass through untouched.
    parser.parse(QCoreApplication::arguments());

    tvr::ClientBootstrap::Options options;
    options.pushDebugFolder = parser.value(QStringLiteral("push-debug"));
    tvr::ClientBootstrap bootstrap(std::move(options));
    // A cold start: the opens wait in the push wrapper until start-up is ready.
    tvr::DesktopPushSdk::deliverNotificationOpenFiles(parser.values(QStringLiteral("push-open")));
    QObject::connect(&bootstrap, &tvr::ClientBootstrap::started, &bootstrap,
                     [&bootstrap] {
                         // The first screen: the version check's waiting page, or the login page when
                         // the check is already over.
                         tvr::reportFirstFrameWhenAsked(bootstrap.window(), {QStringLiteral("startup-waiting-page"),
                                                                             QStringLiteral("login-page")});
                     });
    tvr::launchTask(bootstrap.start(), QStringLiteral("start-up"));
    return app.exec();
}
