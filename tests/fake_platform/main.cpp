// The fake platform as a program, for the local demo: serves scenario files on
// 127.0.0.1 until SIGTERM or SIGINT.
#include "fake_platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Write end [1] belongs to the signal handler, read end [0] to the event loop. It is global
// because a handler gets only the signal number.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Only an async-signal-safe call such as write() is allowed here, so the quit itself is left
    // to the event loop. The byte's value is not read.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Turns SIGTERM and SIGINT into a clean quit of the event loop.
void quitOnSignals(QCoreApplication &app)
{
    // Without a pipe no handler is installed, and both signals keep ending the process at once.
    if (::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Installed after the pipe exists, so the handler does not write to descriptor -1.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts for the "pdf" replies, on any machine: no screen is ever used.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvr-fake-platform"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the platform's API from scenario files on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("18765"));
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("Scenario file to load (repeatable)."),
                                            QStringLiteral("FILE"));
    parser.addOption(portOption);
    parser.addOption(scenarioOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range is checked before the cast to quint16 below, where 65536 would turn into 0 and
    // pick a free port.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    tvr::fake::FakePlatform platform;
    // Loading comes before start(), so a bad file exits with 2 before any client can connect.
    for (const QString &file : parser.values(scenarioOption)) {
        if (!platform.loadScenario(file)) {
            std::fprintf(stderr, "cannot load scenario %s\n", qPrintable(file));
            return 2;
        }
    }
    if (!platform.start(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    QObject::connect(&platform, &tvr::fake::FakePlatform::requestReceived, [&platform](const QString &path) {
        // constLast() needs a non-empty list: the request must be recorded before the signal.
        std::fprintf(stderr, "%s %s\n", platform.requests().constLast().method.constData(), qPrintable(path));
    });

    quitOnSignals(app);
    std::printf("fake platform listening on %s\n", qPrintable(platform.baseUrl().toString()));
    // Standard output into a pipe is buffered in blocks, so a parent process waiting for this line
    // would not see it without the flush.
    std::fflush(stdout);
    return app.exec();
}
