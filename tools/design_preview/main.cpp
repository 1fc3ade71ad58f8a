// Renders the design system's components over a sample page to PNG files,
// headless: the toast stack (all four kinds), frames of the theme reveal and
// the ordinary feed cards of the demo push log. With --bench it measures
// frame times during a reveal instead.

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/preferences.h"
#include "design/design_system.h"
#include "design/theme_mode_controller.h"
#include "design/tvr_design_qml.h"
#include "fake_platform/scenario_path.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/financial_telegraph_repository.h"
#include "fake_platform/fake_platform.h"
#include "common/http_utils.h"
#include "views_models/market/desktop_market_board_view_model.h"
#include "views_models/market/financial_telegraph_view_model.h"
#include "domain/models/chat_citation.h"
#include "domain/models/chat_generated_attachment.h"
#include "domain/models/feed_item.h"
#include "views_models/feed/feed_item_card_data.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/database/database_view_model.h"
#include "views_models/filter_category_list_model.h"
#include "data/repositories/knowledge_source_repository.h"
#include "views_models/market/stock_chart_input.h"
#include "views/app/app_qml_types.h"
#include "widgets/theme_transition_runner.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The QML module is linked statically, and this reference keeps the linker from dropping its
// plugin. Without it the previews could not import the module's types.
Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

using namespace tvr;

namespace {

// Runs the event loop for `ms` milliseconds. A plain sleep would block the animations, timers and
// replies that the previews are waiting for.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Grabs the window's current frame and writes it, with the image format taken from the file
// suffix. The path goes to stdout on success and the error to stderr, and callers turn false into
// exit code 1.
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

// The cards of the demo push log's first page, dated as the fake platform
// dates them (its "{{today}}" and "{{year}}").
QList<FeedItem> demoPushLogItems(const QString &scenarioPath)
{
    QFile file(scenarioPath);
    // An unreadable file, invalid JSON or a scenario without routes all give an empty list, which
    // main() reports before it exits.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Json> scenario = parseJson(QString::fromUtf8(file.readAll()));
    if (!scenario || !scenario->contains("routes"))
        return {};
    for (const Json &route : scenario->at("routes")) {
        // Looks for the push-log route that answers page "1", compared as a string. The defaults
        // let routes without a path or a condition be passed over instead of throwing.
        if (route.value("path", std::string()) != "/api/v2/feed/push-logs"
            || route.value("when", Json::object()).value("page", std::string()) != "1")
            continue;
        // The body is turned back into text so that the placeholders are replaced wherever they
        // are nested, and is then parsed again.
        QString body = toQString(route.at("reply").at("body").dump());
        const QDate today = QDate::currentDate();
        body.replace(QStringLiteral("{{today}}"), today.toString(Qt::ISODate));
        body.replace(QStringLiteral("{{year}}"), QString::number(today.year()));
        const std::optional<Json> reply = parseJson(body);
        QList<FeedItem> items;
        if (reply)
            for (const Json &entry : reply->value("data", Json::object()).value("items", Json::array()))
                items << FeedItem::fromJson(entry);
        // The first matching route decides, even if its items turn out empty.
        return items;
    }
    return {};
}

// Builds one titled group of cards. `picks` are positions in `items`, in the order they should
// appear.
QVariantMap cardSection(const QString &title, const QList<FeedItem> &items, const QList<int> &picks,
                        FeedItemCardData::Options options)
{
    QVariantList cards;
    // One point in time for the whole section, so the cards are built against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i : picks) {
        // Positions past the end are skipped, so a shorter push log gives fewer cards and not a
        // crash.
        if (i < items.size())
            cards << QVariant::fromValue(FeedItemCardData::from(items.at(i), now, options));
    }
    return {{QStringLiteral("title"), title}, {QStringLiteral("cards"), cards}};
}

// Invented knowledge sources for the knowledge-sources scene.
QVariantList demoKnowledgeTiles(bool hdy)
{
    // Plain C strings, with "" for a field the source lacks.
    struct Row
    {
        const char *title, *stockName, *stockCode, *sourceName, *time, *description;
    };
    // Each row leaves out something different: a full one, one without a source name, a long title
    // without a stock name, one with just a description, and one with nothing but a title.
    // Together they show how the tile copes with missing parts.
    static const Row ordinary[] = {
        {"2024年年度报告", "示例科技", "600001", "上交所", "09:07", ""},
        {"关于回购公司股份进展情况的公告", "示例科技", "600001", "", "03-05 16:40", ""},
        {"2024年第三季度报告：营业收入同比增长12.6%，经营活动现金流量净额保持稳定，研发投入持续增加", "", "600001",
         "上交所", "2024-10-28 18:02", ""},
        {"投资者关系活动记录表", "", "", "", "", "调研机构 12 家，主要问题涉及产能规划与海外业务"},
        {"未命名来源", "", "", "", "", ""},
    };
    struct Qa
    {
        const char *user, *time, *question, *answer;
        bool suggestion;
    };
    // The three entries cover a complete exchange, one with neither user nor answer, and one
    // without a time or a reply suggestion.
    static const Qa qas[] = {
        {"张先生", "09:12", "请问公司新产线的投产进度如何？预计何时贡献收入？", "您好，新产线已于本月完成设备调试，预计下季度逐步释放产能，具体请以公司公告为准。谢谢关注。", true},
        {"", "03-04 15:20", "公司是否有分红计划？", "", true},
        {"李女士", "", "请问海外订单占比是多少？近期是否受到汇率波动影响？公司采取了哪些措施应对？", "公司海外业务占营业收入约三成，已通过远期结售汇等方式管理汇率风险。", false},
    };
    QVariantList tiles;
    // The id is raised before it is used, so the question tiles get 901 to 903 and the ordinary
    // ones 101 to 105. The two sets are shown in the same scene and share no id.
    int id = hdy ? 900 : 100;
    if (hdy) {
        for (const Qa &qa : qas) {
            KnowledgeSource source;
            source.id = QString::number(++id);
            source.title = QString::fromUtf8(qa.question);
            source.questionUser = QString::fromUtf8(qa.user);
            source.questionTime = QString::fromUtf8(qa.time);
            source.question = QString::fromUtf8(qa.question);
            source.answer = QString::fromUtf8(qa.answer);
            // The suggestion stays unset unless the row asks for it, so both forms of the tile
            // appear.
            if (qa.suggestion)
                source.replySuggestion = HdyReplySuggestion{QStringLiteral("hdy"), source.question, {}, QStringLiteral("600001")};
            tiles << QVariant::fromValue(KnowledgeSourceTileData::from(source));
        }
        return tiles;
    }
    for (const Row &row : ordinary) {
        KnowledgeSource source;
        source.id = QString::number(++id);
        source.title = QString::fromUtf8(row.title);
        source.stockName = QString::fromUtf8(row.stockName);
        source.stockCode = QString::fromUtf8(row.stockCode);
        source.sourceName = QString::fromUtf8(row.sourceName);
        source.showTime = QString::fromUtf8(row.time);
        source.description = QString::fromUtf8(row.description);
        tiles << QVariant::fromValue(KnowledgeSourceTileData::from(source));
    }
    return tiles;
}

} // namespace

// A demo-like trading day around a previous close of 1688, with the lunch break.
static StockChartInput demoTimeTrend()
{
    StockChartInput input;
    input.revision = 1;
    // The same figure as the "previousClose" property that main() sets for the market chart;
    // change both together.
    input.series.previousClose = 1688;
    double price = 1690;
    double turnover = 0;
    double volume = 0;
    // One point per minute in two sessions. Slots 0 to 120 map to minutes 570 to 690, which is
    // 09:30 to 11:30. Slot 121 gives 659 + 121 = 780, or 13:00, and slot 241 gives 900, or 15:00,
    // so the lunch break takes up no slots.
    for (int slot = 0; slot < 242; ++slot) {
        const int minutes = slot <= 120 ? 570 + slot : 659 + slot;
        TimeTrendPoint point;
        point.label = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
        // Two waves of different length plus a drift: slightly down until slot 150, then up. It
        // uses no random numbers, so the curve is the same on each run.
        price += std::sin(slot / 17.0) * 1.6 + std::cos(slot / 5.0) * 0.7 + (slot > 150 ? 0.35 : -0.1);
        point.price = price;
        // The base lies between 300 and 500, and the first ten and last eleven slots get 900 more,
        // like the busy open and close of a day.
        point.volume = 300 + 200 * std::abs(std::sin(slot / 9.0)) + (slot < 10 || slot > 230 ? 900 : 0);
        turnover += price * point.volume;
        volume += point.volume;
        // The average is weighted by volume over the day so far. Each point adds at least 300, so
        // the divisor is never zero.
        point.avgPrice = turnover / volume;
        input.series.points.append(point);
    }
    return input;
}

// 260 daily candles, newest first as the server sends them.
static StockChartInput demoDailyCandles()
{
    StockChartInput input;
    input.revision = 1;
    double close = 1500;
    const QDate start(2025, 1, 2);
    QList<KlinePoint> points;
    // `i` counts candles and `day` counts calendar days. The loop header moves only `day`, and `i`
    // goes up at the end of the body, so weekends use up days without using up candles.
    for (int i = 0, day = 0; i < 260; ++day) {
        const QDate date = start.addDays(day);
        // Days 6 and 7 are Saturday and Sunday. From Thursday 2 January 2025, candles 0 and 1 fall
        // on the 2nd and 3rd, and candle 2 on Monday the 6th.
        if (date.dayOfWeek() > 5)
            continue;
        // Each candle opens within 6 of the previous close, and its own close carries over to the
        // next one, so the series is continuous.
        const double open = close + std::sin(i / 3.0) * 6;
        close = open * (1 + std::sin(i / 11.0) * 0.012 + std::cos(i / 4.0) * 0.008 + 0.0009);
        // The high lies 0.4 to 0.7 percent above the larger of open and close, and the low as far
        // below the smaller one, so the body stays inside the wicks.
        const double high = std::max(open, close) * (1 + 0.004 + 0.003 * std::abs(std::sin(i * 1.7)));
        const double low = std::min(open, close) * (1 - 0.004 - 0.003 * std::abs(std::cos(i * 1.3)));
        // The order here is open, close, low, high, not the common open, high, low, close.
        // Prepending puts the newest day first although the days are made oldest first.
        points.prepend(KlinePoint{date.toString(Qt::ISODate), open, close, low, high,
                                  25000 + 18000 * std::abs(std::sin(i / 6.0))});
        ++i;
    }
    input.klinePoints = points;
    return input;
}

// Exits with 0 when the picture or measurement is done, 1 when a scene could not be prepared,
// loaded or saved, and 2 for a malformed size.
int main(int argc, char *argv[])
{
    // Has to happen before the QGuiApplication is made, since that is when Qt picks its platform
    // plugin. A value already in the environment is kept, so the preview can also run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("scene"), QStringLiteral("toasts, reveal, feed-cards, question-input, answer-markdown, generated-attachments, share-bar, market-chart, boards, knowledge-sources or chart-dashboards."),
                      QStringLiteral("scene"), QStringLiteral("toasts")});
    // The answer-markdown and chart-dashboards scenes read this value too.
    parser.addOption({QStringLiteral("scroll"), QStringLiteral("feed-cards: how far to scroll the page, in pixels."),
                      QStringLiteral("pixels"), QStringLiteral("0")});
    // The boards and chart-dashboards scenes also load this scenario, into the fake platform.
    parser.addOption({QStringLiteral("scenario"), QStringLiteral("feed-cards: the fake platform scenario to read."),
                      QStringLiteral("file"), tvr::fake::scenarioPath(QStringLiteral("demo.json"))});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"),
                      QStringLiteral("1440x900")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("light or dark (the starting theme)."),
                      QStringLiteral("theme"), QStringLiteral("light")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output PNG file, or the prefix of the reveal frames."),
                      QStringLiteral("file"), QStringLiteral("/tmp/design-preview.png")});
    parser.addOption({QStringLiteral("category"), QStringLiteral("knowledge-sources: the category key shown."),
                      QStringLiteral("key"), QStringLiteral("2")});
    parser.addOption({QStringLiteral("chart-fullscreen"), QStringLiteral("chart-dashboards: the id whose tile opens full screen."),
                      QStringLiteral("id")});
    parser.addOption({QStringLiteral("chart-mode"), QStringLiteral("chart-dashboards: chart or table for the full-screen view."),
                      QStringLiteral("mode")});
    parser.addOption({QStringLiteral("bench"), QStringLiteral("Measure frame times during a reveal.")});
    // Exits by itself on --help and on an unknown option, so what follows can count on parsed
    // arguments.
    parser.process(app);

    // "1440x900" splits into two numbers, and lower-casing lets "1440X900" work too. Any other
    // number of parts leaves a default QSize, which is invalid and ends the run below.
    const QStringList sizeParts = parser.value(QStringLiteral("size")).toLower().split(QLatin1Char('x'));
    const QSize size = sizeParts.size() == 2 ? QSize(sizeParts[0].toInt(), sizeParts[1].toInt()) : QSize();
    const bool dark = parser.value(QStringLiteral("theme")) == QLatin1String("dark");
    const QString out = parser.value(QStringLiteral("out"));
    if (!size.isValid()) {
        std::fprintf(stderr, "bad --size\n");
        return 2;
    }

    // The preferences file lives in a temporary directory that is removed when main() returns, and
    // it is set before the theme controller is built.
    QTemporaryDir profile;
    Preferences::useFile(profile.filePath(QStringLiteral("preferences.ini")));
    installDesignSystem();

    const QString scene = parser.value(QStringLiteral("scene"));
    // Declared before the view and therefore destroyed after it, because the QML page holds a
    // pointer to it.
    ThemeModeController controller(dark ? ThemeModeController::Dark : ThemeModeController::Light);
    QQuickView view;
    // The scenes add what their page needs to this map, and it is handed to the view in one go
    // just before the page loads.
    QVariantMap properties{{QStringLiteral("themeController"), QVariant::fromValue(&controller)}};
    // Used by the toasts and reveal scenes. A scene name that none of the branches knows also ends
    // up with this page and goes through the reveal.
    QString source = QStringLiteral("qrc:/design_preview/Preview.qml");
    if (scene == QLatin1String("feed-cards")) {
        const QList<FeedItem> items = demoPushLogItems(parser.value(QStringLiteral("scenario")));
        if (items.isEmpty()) {
            std::fprintf(stderr, "no push-log cards in the scenario\n");
            return 1;
        }
        // The numbers are positions in the push log's first page, chosen per section. Reordering
        // the scenario's items changes which cards appear.
        properties.insert(QStringLiteral("sections"),
                          QVariantList{
                              cardSection(QStringLiteral("首页"), items, {2, 13, 6, 4}, {false, false}),
                              cardSection(QStringLiteral("推送记录"), items, {9, 3, 7, 16}, {true, false}),
                              cardSection(QStringLiteral("研报列表（数值着色）"), items, {1, 0}, {false, true}),
                          });
        properties.insert(QStringLiteral("scrollY"), parser.value(QStringLiteral("scroll")).toDouble());
        source = QStringLiteral("qrc:/design_preview/FeedCardsPreview.qml");
    } else if (scene == QLatin1String("answer-markdown")) {
        properties.insert(QStringLiteral("scrollY"), parser.value(QStringLiteral("scroll")).toDouble());
        properties.insert(QStringLiteral("citations"),
                          QVariant::fromValue(QList<ChatCitation>{
                              {QStringLiteral("三季度报告"), QStringLiteral("https://ir.example.test/q3")},
                              {QStringLiteral("业绩说明会"), QStringLiteral("https://ir.example.test/call")}}));
        source = QStringLiteral("qrc:/design_preview/AnswerMarkdownPreview.qml");
    }
    if (scene == QLatin1String("question-input"))
        source = QStringLiteral("qrc:/design_preview/ChatQuestionInputPreview.qml");
    // The cards reach the save dialog and navigation through the services; the
    // boards and dashboards take their repositories from them, as the client does.
    std::unique_ptr<AppServices> services;
    if (scene == QLatin1String("generated-attachments") || scene == QLatin1String("boards")
        || scene == QLatin1String("chart-dashboards"))
        services = std::make_unique<AppServices>();
    if (scene == QLatin1String("generated-attachments")) {
        AppQmlInstances instances;
        instances.services = services.get();
        AppQmlInstances::install(instances);
        using Kind = ChatGeneratedAttachmentKind;
        // Arguments are in the order id, title, address, kind, size in bytes.
        const auto file = [](const char *id, const QString &title, const QString &url, Kind kind, qint64 size) {
            return ChatGeneratedAttachment{QString::fromLatin1(id), title, url, kind, size};
        };
        // One attachment of each kind used here, with the awkward cases mixed in: two without a
        // title, one long title and a link of size 0.
        properties.insert(
            QStringLiteral("attachments"),
            QVariant::fromValue(QList<ChatGeneratedAttachment>{
                file("1", QStringLiteral("2024 年第三季度经营纪要.md"), QStringLiteral("https://files.test/a.md"),
                     Kind::markdown, 18432),
                file("2", QString(), QStringLiteral("https://files.test/r"), Kind::pdf, 2516582),
                file("3", QStringLiteral("董事会决议公告（全文，含附件与补充说明）"),
                     QStringLiteral("https://files.test/b.docx"), Kind::word, 98304),
                file("4", QStringLiteral("财务摘要.xlsx"), QStringLiteral("https://files.test/c.xlsx"), Kind::excel, 51200),
                file("5", QStringLiteral("业绩说明会录音"), QStringLiteral("https://files.test/d.mp3"), Kind::audio, 7340032),
                file("6", QStringLiteral("投资者关系页面"), QStringLiteral("https://ir.test/"), Kind::url, 0),
                file("7", QString(), QStringLiteral("https://files.test/e.zip"), Kind::unknown, 512)}));
        source = QStringLiteral("qrc:/design_preview/GeneratedAttachmentsPreview.qml");
    }
    if (scene == QLatin1String("share-bar"))
        source = QStringLiteral("qrc:/design_preview/ShareSelectionBarPreview.qml");
    if (scene == QLatin1String("market-chart")) {
        // Both data sets are computed from fixed formulas, so the picture does not depend on a
        // server or on the date.
        properties.insert(QStringLiteral("timeData"), QVariant::fromValue(demoTimeTrend()));
        properties.insert(QStringLiteral("klineData"), QVariant::fromValue(demoDailyCandles()));
        properties.insert(QStringLiteral("previousClose"), 1688.0);
        source = QStringLiteral("qrc:/design_preview/MarketChartPreview.qml");
    }
    // The boards read the demo scenario through the fake platform on loopback.
    fake::FakePlatform platform;
    QList<QObject *> boardModels;
    if (scene == QLatin1String("boards")) {
        // The order matters: the base URL is read only once the platform has started, and requests
        // must point at it before any model asks for data. The first step that fails skips the
        // rest and ends the run.
        if (!platform.start() || !platform.loadScenario(parser.value(QStringLiteral("scenario")))
            || !HttpUtils::setApiHost(platform.baseUrl().toString())) {
            std::fprintf(stderr, "the fake platform did not start\n");
            return 1;
        }
        const QString code = QStringLiteral("600519");
        // Two separate models, one for the expanded and one for the collapsed panel, so the two do
        // not share state. The view is their parent and deletes them.
        for (const char *name : {"boardExpanded", "boardCollapsed"}) {
            auto *board = new DesktopMarketBoardViewModel(&view);
            board->setRepository(services->makeFeedRepository());
            board->setStockCode(code);
            properties.insert(QString::fromLatin1(name), QVariant::fromValue(board));
            boardModels << board;
        }
        for (const char *name : {"telegraphExpanded", "telegraphCollapsed"}) {
            auto *telegraph = new FinancialTelegraphViewModel(services->makeFinancialTelegraphRepository(), code, &view);
            // Started before the page loads, so its first request is already on its way while the
            // QML is being built.
            telegraph->start();
            properties.insert(QString::fromLatin1(name), QVariant::fromValue(telegraph));
            boardModels << telegraph;
        }
        source = QStringLiteral("qrc:/design_preview/BoardsPreview.qml");
    }
    if (scene == QLatin1String("knowledge-sources")) {
        KnowledgeSourceType announcements;
        announcements.label = QStringLiteral("公告");
        announcements.value = 2;
        for (const auto &[label, value] : {std::pair{"定期报告", 21}, std::pair{"临时公告", 22}}) {
            KnowledgeSourceType child;
            child.label = QString::fromUtf8(label);
            child.value = value;
            announcements.children << child;
        }
        // withSelectedChild() returns a changed value, so the result has to be assigned back for
        // the first child to be selected.
        announcements = announcements.withSelectedChild(announcements.children.first());
        properties.insert(QStringLiteral("ordinaryTiles"), demoKnowledgeTiles(false));
        properties.insert(QStringLiteral("hdyTiles"), demoKnowledgeTiles(true));
        properties.insert(QStringLiteral("announcementChildren"),
                          QVariant::fromValue(KnowledgeSourceChildrenData::from(announcements)));
        properties.insert(QStringLiteral("startKey"), parser.value(QStringLiteral("category")));
        // Owned by the application object, so it outlives the block and is still there when the
        // page uses it.
        auto *categories = new FilterCategoryListModel(&app);
        QList<FilterCategory> list;
        // The list is in display order, which is not the order of the keys. Each key is given
        // twice when the category is built, before and after its label.
        for (const auto &[key, label] : {std::pair{"0", "超级图表"}, std::pair{"2", "公告"}, std::pair{"3", "研报"},
                                         std::pair{"5", "我的来源"}, std::pair{"6", "互动易"},
                                         std::pair{"1", "媒体报道"}, std::pair{"4", "机构调研"}}) {
            const QString k = QString::fromUtf8(key);
            list.append({k, QString::fromUtf8(label), k});
        }
        categories->setCategories(list);
        properties.insert(QStringLiteral("categories"), QVariant::fromValue(categories));
        source = QStringLiteral("qrc:/design_preview/KnowledgeSourcesPreview.qml");
    }
    // Both are declared outside the block so that they live while the page is shown. The view
    // model takes a plain pointer to the repository, which is declared first and so is destroyed
    // last.
    std::shared_ptr<KnowledgeSourceRepository> chartRepository;
    std::unique_ptr<DatabaseViewModel> chartViewModel;
    if (scene == QLatin1String("chart-dashboards")) {
        // Same order as for the boards: start, load the scenario, then point the requests at the
        // platform.
        if (!platform.start() || !platform.loadScenario(parser.value(QStringLiteral("scenario")))
            || !HttpUtils::setApiHost(platform.baseUrl().toString())) {
            std::fprintf(stderr, "the fake platform did not start\n");
            return 1;
        }
        chartRepository = services->makeKnowledgeSourceRepository();
        chartViewModel = std::make_unique<DatabaseViewModel>(chartRepository.get(), QStringLiteral("600519"));
        QVariantList tiles;
        for (const auto &[id, title] :
             {std::pair{"sc-101", "营业收入构成"}, std::pair{"sc-102", "近五年营收与净利率"},
              std::pair{"sc-103", "信息披露评级对比"}, std::pair{"sc-104", "同业估值对比"},
              std::pair{"sc-105", "经营能力雷达"}, std::pair{"sc-106", "月度渠道动销热力"},
              std::pair{"sc-107", "股东持股明细"}, std::pair{"sc-108", "现金分红历史"},
              std::pair{"sc-109", "资金流向桑基图"}, std::pair{"sc-110", "区域收入占比"}}) {
            // Just the id and title are set here; the chart itself is loaded later, which is why
            // this scene waits longer before it is saved.
            KnowledgeSource source;
            source.id = QString::fromUtf8(id);
            source.title = QString::fromUtf8(title);
            tiles << QVariant::fromValue(KnowledgeSourceTileData::from(source));
        }
        properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(chartViewModel.get()));
        properties.insert(QStringLiteral("tiles"), tiles);
        // Empty when --chart-fullscreen is not given, as that option has no default.
        properties.insert(QStringLiteral("fullscreenId"), parser.value(QStringLiteral("chart-fullscreen")));
        properties.insert(QStringLiteral("fullscreenMode"), parser.value(QStringLiteral("chart-mode")));
        properties.insert(QStringLiteral("scrollY"), parser.value(QStringLiteral("scroll")).toDouble());
        source = QStringLiteral("qrc:/design_preview/ChartDashboardsPreview.qml");
    }
    // Initial properties are applied while the root object is being created, so they must be set
    // before setSource(), and so must the import path that the page's imports are looked up in.
    view.setInitialProperties(properties);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Makes the root item follow the window, so --size decides the layout and not just the size of
    // the picture.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(QUrl(source));
    // A page from qrc loads synchronously, so the status is already final here. A QML error is
    // printed line by line and ends the run, in place of saving an empty picture.
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view.show();
    // Gives the page time for its first frames before anything is grabbed.
    waitMs(300);

    // These pages are complete after the first wait. The scenes below need more time or some
    // action first.
    if (scene == QLatin1String("feed-cards") || scene == QLatin1String("question-input")
        || scene == QLatin1String("answer-markdown") || scene == QLatin1String("generated-attachments")
        || scene == QLatin1String("share-bar") || scene == QLatin1String("market-chart"))
        return save(view, out) ? 0 : 1;
    if (scene == QLatin1String("knowledge-sources")) {
        waitMs(500); // the pages jump and the tab strip scrolls after the first frames
        return save(view, out) ? 0 : 1;
    }
    if (scene == QLatin1String("chart-dashboards")) {
        waitMs(900); // the tiles load after their first frame
        return save(view, out) ? 0 : 1;
    }
    if (scene == QLatin1String("boards")) {
        waitMs(700);
        return save(view, out) ? 0 : 1;
    }
    if (scene == QLatin1String("toasts")) {
        // The toasts are raised 120 ms apart, so they enter one after another, and the longer wait
        // after the last one lets the stack settle. The last text is long on purpose, to show how
        // it wraps.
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

    // From here on the reveal is shown or measured. The runner sits somewhere in the page's object
    // tree and is found by type; a page without one cannot continue.
    auto *runner = view.rootObject()->findChild<ThemeTransitionRunner *>();
    if (!runner) {
        std::fprintf(stderr, "no transition runner\n");
        return 1;
    }
    // The reveal spreads from a point towards the top right: at 1440x900 that is about (1181,
    // 180).
    const QPointF origin(size.width() * 0.82, size.height() * 0.2);
    // The opposite of the starting theme, so there is a change to reveal whichever --theme was
    // given.
    const auto target = dark ? ThemeModeController::Light : ThemeModeController::Dark;

    if (parser.isSet(QStringLiteral("bench"))) {
        QList<double> renderMs;
        QList<double> intervalMs;
        QElapsedTimer clock;
        clock.start();
        // -1 means that no such moment has been recorded yet, so the first frame is not measured
        // against a made-up start.
        qint64 syncStart = -1;
        qint64 lastSwap = -1;
        bool revealing = false;
        // The direct connection runs the handler at the moment the signal is emitted. A queued one
        // would add the wait in the event loop to the measured time.
        QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view,
                         [&] { syncStart = clock.nsecsElapsed(); }, Qt::DirectConnection);
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
            const qint64 now = clock.nsecsElapsed();
            // Frames outside the reveal are left out, so idle frames do not improve the figures.
            // The division by 1e6 turns nanoseconds into milliseconds.
            if (revealing && runner->isRevealing()) {
                if (syncStart >= 0)
                    renderMs << (now - syncStart) / 1e6;
                if (lastSwap >= 0)
                    intervalMs << (now - lastSwap) / 1e6;
            }
            // Updated on each frame, including those outside the reveal, so the first interval
            // counts from the frame just before it.
            lastSwap = now;
        }, Qt::DirectConnection);
        revealing = true;
        controller.selectThemeMode(target, origin);
        QEventLoop loop;
        QObject::connect(runner, &ThemeTransitionRunner::revealFinished, &loop, &QEventLoop::quit);
        // Ends the wait after five seconds if the finished signal does not arrive; the frames
        // collected so far are still reported.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        // Takes the list by value because it sorts it. The median is the element at size / 2, so
        // with four frames it is the third smallest, and the last one is the worst. An empty list
        // returns early, since it has neither.
        const auto report = [](const char *name, QList<double> v) {
            if (v.isEmpty()) {
                std::printf("%s: no frames\n", name);
                return;
            }
            std::sort(v.begin(), v.end());
            std::printf("%s: frames %lld, median %.2f ms, worst %.2f ms\n", name, (long long)v.size(),
                        v[v.size() / 2], v.last());
        };
        // Qt returns an empty name when no scene graph backend was chosen, which is printed as
        // "default".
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
    // "/tmp/design-preview.png" becomes "/tmp/design-preview", which gives
    // "/tmp/design-preview-start.png" and so on. A name without the suffix is used as it stands.
    if (prefix.endsWith(QLatin1String(".png")))
        prefix.chop(4);
    // Collects the results with &=, so a failed frame does not keep the others from being tried,
    // but still makes the exit code 1.
    bool ok = true;
    controller.selectThemeMode(target, origin);
    QEventLoop started;
    // Waits for the first change of the radius, so the start picture is taken when the reveal is
    // really under way. After two seconds it goes on without it.
    QObject::connect(runner, &ThemeTransitionRunner::radiusChanged, &started, &QEventLoop::quit);
    QTimer::singleShot(2000, &started, &QEventLoop::quit);
    started.exec();
    ok &= save(view, prefix + QStringLiteral("-start.png"));
    // The middle frame follows about 450 ms after the start frame and the end frame another 800 ms
    // later. If the length of the reveal changes, these waits have to follow.
    waitMs(450);
    ok &= save(view, prefix + QStringLiteral("-middle.png"));
    waitMs(800);
    ok &= save(view, prefix + QStringLiteral("-end.png"));
    return ok ? 0 : 1;
}
