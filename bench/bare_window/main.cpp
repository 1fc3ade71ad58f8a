// The reference for bench_startup: the smallest Qt Quick Controls window with
// a login form's parts, in the style the client's own style builds on.
#include "views/app/first_frame_report.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BenchBareWindow/bare_window/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    tvr::reportFirstFrameWhenAsked(qobject_cast<QQuickWindow *>(engine.rootObjects().first()));
    return app.exec();
}
