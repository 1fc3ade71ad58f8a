// What the diagnosis cards cost while they animate, while they are scrolled
// out of view and while their window is hidden: frames rendered, the longest
// frame against 16.7 ms, and process CPU time against wall time.
//
//   QML_IMPORT_PATH=build/qml xvfb-run -a build/bench/bench_diagnosis_card [--seconds 10]

#include "bench_support.h"
#include "design/design_system.h"
#include "domain/models/diagnostic_link_compliance_card_data.h"
#include "views_models/feed/diagnostic_card_view_model.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

// Shows two animated cards in one window and runs the same timed measurement over three states:
// cards in view, cards told they are out of view, and window hidden. Two window signals feed a
// frame counter and a longest-frame value that the measuring lambda resets and reads, so the
// phases share them and must run one after another. The window must be exposed before the first
// phase, or that phase would count time in which nothing could be drawn. Results are kept as one
// record per phase and printed as a table at the end.
Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

// Adds user and system time of the whole process, threads included, so a ratio to wall time can
// pass 1 when several threads are busy. For example 1 s 500000 us of user time and 250000 us of
// system time give 1.75.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A card with the empty-cover guide (its badge floats) and five tracked
// reports wider than the strip (the marquee moves).
FeedItem benchItem(int index)
{
    Json reports = Json::array();
    for (int i = 0; i < 5; ++i)
        reports.push_back({{"id", "r-" + std::to_string(i)},
                           {"title", "链接合规诊断报告（第 " + std::to_string(i + 1) + " 期，含互动平台历史回复复核）"},
                           {"time", "2026-12-1" + std::to_string(i)},
                           {"url", ""}});
    FeedItem item;
    item.feedItemId = QStringLiteral("bench-%1").arg(index);
    item.objectType = QStringLiteral("aggregate_card");
    item.contentSubtype = QStringLiteral("diagnostic_link_compliance");
    item.data = Json{{"agent", {{"name", "链接合规诊断助手"}, {"desc", "检查公告与问答中的外部链接"}}},
                     {"diagnosis_card", {{"placeholder_text", "生成后展示<bold>合规风险趋势</bold>"}}},
                     {"sections", Json::array({Json{{"title", "诊断链接合规结果"}, {"summary", "外部链接 214 条。"}},
                                               Json{{"title", "每日推送"}, {"summary", "今日新增公告 2 份。"}}})},
                     {"bottom", {{"items", reports}}}};
    return item;
}

struct Phase
{
    int frames = 0;
    double longestFrameMs = 0;
    double cpuRatio = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    installDesignSystem();
    int seconds = 10;
    const QStringList args = app.arguments();
    // The option without a value after it leaves the 10 seconds in place. Text that is no number
    // converts to 0 and is raised to 1, so a phase has a positive length.
    if (const qsizetype at = args.indexOf(QStringLiteral("--seconds")); at >= 0 && at + 1 < args.size())
        seconds = std::max(1, args.at(at + 1).toInt());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(1000, 900);
    window.show();

    // Declared before the cards, so on return the cards are destroyed first and do not outlive the
    // models they were given.
    std::vector<std::unique_ptr<DiagnosticCardViewModel>> models;
    std::vector<std::unique_ptr<QQuickItem>> cards;
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/special/DiagnosticLinkComplianceCard.qml")));
    qreal y = 0;
    for (int i = 0; i < 2; ++i) {
        auto model = std::make_unique<DiagnosticCardViewModel>();
        const FeedItem item = benchItem(i);
        model->setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));
        QObject *object = component.createWithInitialProperties({{QStringLiteral("card"), QVariant::fromValue(model.get())}});
        if (!object) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        auto *card = qobject_cast<QQuickItem *>(object);
        card->setParentItem(window.contentItem());
        card->setWidth(980);
        card->setY(y);
        // The height is read after the width is set, since wrapped text depends on it. A first
        // card 300 high puts the second at 312.
        y += card->implicitHeight() + 12;
        models.push_back(std::move(model));
        cards.emplace_back(card);
    }

    int frames = 0;
    QElapsedTimer frameClock;
    double longest = 0;
    // Direct connections run the handlers as the signals are emitted, without queue delay in the
    // time. The span runs from synchronizing to the swap; item polishing comes earlier and is not
    // in it.
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] { frameClock.start(); },
                     Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        ++frames;
        if (frameClock.isValid())
            longest = std::max(longest, frameClock.nsecsElapsed() / 1e6);
    }, Qt::DirectConnection);

    // A condition that stays false makes the wait last its full limit. The counters are cleared
    // after the 500 ms, so frames caused by the change of state do not count, and the CPU time is
    // divided by the measured wall time, not the requested one.
    const auto measure = [&] {
        bench::waitUntil([] { return false; }, 500); // settle
        frames = 0;
        longest = 0;
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        bench::waitUntil([] { return false; }, seconds * 1000);
        return Phase{frames, longest, (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9)};
    };

    bench::waitUntil([&] { return window.isExposed(); }, 5000);
    const Phase inView = measure();
    for (auto &card : cards)
        card->setProperty("inView", false);
    const Phase outOfView = measure();
    // Put back before hiding, so the last phase shows the effect of the hidden window alone.
    for (auto &card : cards)
        card->setProperty("inView", true);
    window.hide();
    const Phase hidden = measure();

    std::printf("diagnosis cards, %d s per phase (2 cards: floating guide badge + moving marquee)\n", seconds);
    std::printf("%-22s %8s %14s %14s\n", "phase", "frames", "longest frame", "CPU / wall");
    const auto row = [](const char *name, const Phase &p) {
        std::printf("%-22s %8d %11.2f ms %13.3f\n", name, p.frames, p.longestFrameMs, p.cpuRatio);
    };
    row("(a) animating in view", inView);
    row("(b) out of view", outOfView);
    row("(c) window hidden", hidden);
    std::printf("longest frame against the 16.7 ms budget: %.2f\n", inView.longestFrameMs / 16.7);
    return 0;
}
