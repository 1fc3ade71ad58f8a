// Renders the design system's components over a sample page to PNG files,
// headless: the toast stack (all four kinds) and frames of the theme reveal.
// With --bench it measures frame times during a reveal instead.

#include "common/app_toast.h"
#include "common/preferences.h"
#include "design/design_system.h"
#include "design/theme_mode_controller.h"
#include "design/tvr_design_qml.h"
#include "widgets/theme_transition_runner.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QQuickView &view, const QString &path)
{
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("scene"), QStringLiteral("toasts or reveal."), QStringLiteral("scene"),
                      QStringLiteral("toasts")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"),
                      QStringLiteral("1440x900")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("light or dark (the starting theme)."),
                      QStringLiteral("theme"), QStringLiteral("light")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output PNG file, or the prefix of the reveal frames."),
                      QStringLiteral("file"), QStringLiteral("/tmp/design-preview.png")});
    parser.addOption({QStringLiteral("bench"), QStringLiteral("Measure frame times during a reveal.")});
    parser.process(app);

    const QStringList sizeParts = parser.value(QStringLiteral("size")).toLower().split(QLatin1Char('x'));
    const QSize size = sizeParts.size() == 2 ? QSize(sizeParts[0].toInt(), sizeParts[1].toInt()) : QSize();
    const bool dark = parser.value(QStringLiteral("theme")) == QLatin1String("dark");
    const QString out = parser.value(QStringLiteral("out"));
    if (!size.isValid()) {
        std::fprintf(stderr, "bad --size\n");
        return 2;
    }

    QTemporaryDir profile;
    Preferences::useFile(profile.filePath(QStringLiteral("preferences.ini")));
    installDesignSystem();

    ThemeModeController controller(dark ? ThemeModeController::Dark : ThemeModeController::Light);
    QQuickView view;
    view.setInitialProperties({{QStringLiteral("themeController"), QVariant::fromValue(&controller)}});
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("qrc:/design_preview/Preview.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view.show();
    waitMs(300);

    const QString scene = parser.value(QStringLiteral("scene"));
    if (scene == QLatin1String("toasts")) {
        AppToast::success(QStringLiteral("已切换关联股票"));
        waitMs(120);
        AppToast::info(QStringLiteral("回答生成中，请先停止生成"));
        waitMs(120);
        AppToast::warning(QStringLiteral("当前账号未绑定公司"));
        waitMs(120);
        AppToast::error(QStringLiteral("切换股票失败，请重试。网络连接不稳定时，请检查网络设置后再次尝试操作。"));
        waitMs(700);
        return save(view, out) ? 0 : 1;
    }

    auto *runner = view.rootObject()->findChild<ThemeTransitionRunner *>();
    if (!runner) {
        std::fprintf(stderr, "no transition runner\n");
        return 1;
    }
    const QPointF origin(size.width() * 0.82, size.height() * 0.2);
    const auto target = dark ? ThemeModeController::Light : ThemeModeController::Dark;

    if (parser.isSet(QStringLiteral("bench"))) {
        QList<double> renderMs;
        QList<double> intervalMs;
        QElapsedTimer clock;
        clock.start();
        qint64 syncStart = -1;
        qint64 lastSwap = -1;
        bool revealing = false;
        QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view,
                         [&] { syncStart = clock.nsecsElapsed(); }, Qt::DirectConnection);
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (revealing && runner->isRevealing()) {
                if (syncStart >= 0)
                    renderMs << (now - syncStart) / 1e6;
                if (lastSwap >= 0)
                    intervalMs << (now - lastSwap) / 1e6;
            }
            lastSwap = now;
        }, Qt::DirectConnection);
        revealing = true;
        controller.selectThemeMode(target, origin);
        QEventLoop loop;
        QObject::connect(runner, &ThemeTransitionRunner::revealFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const auto report = [](const char *name, QList<double> v) {
            if (v.isEmpty()) {
                std::printf("%s: no frames\n", name);
                return;
            }
            std::sort(v.begin(), v.end());
            std::printf("%s: frames %lld, median %.2f ms, worst %.2f ms\n", name, (long long)v.size(),
                        v[v.size() / 2], v.last());
        };
        std::printf("backend %s, %dx%d\n", qPrintable(QQuickWindow::sceneGraphBackend().isEmpty()
                                                         ? QStringLiteral("default")
                                                         : QQuickWindow::sceneGraphBackend()),
                    size.width(), size.height());
        report("render (sync to swap)", renderMs);
        report("frame interval", intervalMs);
        return 0;
    }

    // Reveal frames: start, middle and end, saved as <out>-start.png etc.
    QString prefix = out;
    if (prefix.endsWith(QLatin1String(".png")))
        prefix.chop(4);
    bool ok = true;
    controller.selectThemeMode(target, origin);
    QEventLoop started;
    QObject::connect(runner, &ThemeTransitionRunner::radiusChanged, &started, &QEventLoop::quit);
    QTimer::singleShot(2000, &started, &QEventLoop::quit);
    started.exec();
    ok &= save(view, prefix + QStringLiteral("-start.png"));
    waitMs(450);
    ok &= save(view, prefix + QStringLiteral("-middle.png"));
    waitMs(800);
    ok &= save(view, prefix + QStringLiteral("-end.png"));
    return ok ? 0 : 1;
}
