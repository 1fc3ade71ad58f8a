/*
 * Checks the special feed cards end to end: hand-written JSON becomes feed items, the items become
 * state objects, and real QML cards are built over those states in a shown window. Tests click
 * items found by object name, and the callbacks installed by cardOf write what arrives into
 * m_events and m_actions, which init empties before each data row. Clicks, layout and drawing need
 * an exposed window, so initTestCase sets one up first, and each test waits until its card is laid
 * out. Besides taps, the tests cover menus, lazily made panels, the loading spinner,
 * width-dependent layouts and text contrast.
 */
#include "design/tvr_design_qml.h"
#include "design/tvr_palette.h"
#include "support/drawn_contrast.h"
#include "support/popover_toggle_check.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "views_models/feed/agent_workbench_card_state.h"
#include "views_models/feed/market_value_brief_card_state.h"
#include "views_models/feed/value_communication_card_state.h"

#include <QQmlComponent>
#include <QScopeGuard>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QCoroSignal>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tvr;

namespace {

// The stock code set here is the one that returns as "stock_code" in the expected ext of many tap
// rows, so changing it means changing those rows. The id and subtype are read as Latin-1, while
// the JSON carries UTF-8 text.
FeedItem aggregate(const char *id, const char *subtype, const char *data)
{
    FeedItem item;
    item.feedItemId = QString::fromLatin1(id);
    item.objectType = QStringLiteral("aggregate_card");
    item.contentSubtype = QString::fromLatin1(subtype);
    item.company.stockCode = QStringLiteral("600519");
    item.company.stockName = QStringLiteral("云岭酿造");
    item.data = Json::parse(data);
    return item;
}

// Addresses escape their slashes: moc reads "//" in a raw string as a comment.
FeedItem investorItem()
{
    // The tab's type "6" and the question's own type "9" differ on purpose for the tap rows:
    // tapping the row sends "6" as file_type, while its ask-AI entry sends "9" as type. In the
    // same way the material's id m-1 and its output_record_id out-1 show which of the two ends up
    // in ext.
    return aggregate("ir-1", "investor_relations_workbench", R"json({
      "tabs": [{"key": "questions", "label": "投资者提问", "type": "6", "items": [
        {"id": "q-1", "title": "公司是否提高分红？", "summary": "上证e互动", "reply_status": "pending",
         "reply_status_text": "待回复", "type": "9", "actions": [{"key": "reply_suggestion", "label": "回复建议"}]}]}],
      "investor_materials": {"filter": {"value": "all", "options": [{"value": "all", "label": "全部类型"}]},
        "page": 1, "total": 9, "items": [
        {"id": "m-1", "output_record_id": "out-1", "title": "问答稿", "summary": "32 问", "agent_id": "202",
         "actions": [{"key": "view_report", "label": "查看报告", "kind": "navigate", "target": "report_preview"},
                     {"key": "ask_ai", "label": "问AI", "params": {"type": ""}},
                     {"key": "share", "label": "分享", "enabled": false, "endpoint": "\/api\/share"}]}]}
    })json");
}

// The time fills the single %1 placeholder, the published_at of the latest report, so the header
// tests can vary its length without a second fixture.
FeedItem disclosureItem(const char *time = "2026-12-15 08:00")
{
    // The UTF-8 bytes are a temporary that lives until the end of this full expression. That is
    // long enough because aggregate parses them before it returns; a pointer to them must not be
    // kept any longer.
    return aggregate("dc-1", "information_disclosure_workbench", QStringLiteral(R"json({
      "daily_report": {"latest": {"feed_item_id": "r-9", "output_record_id": "r-9", "title": "监管动态",
          "description": "证监会发布新规。", "published_at": "%1"},
        "history": [{"feed_item_id": "r-8", "title": "监管动态", "summary": "交易所指南", "published_at": "昨天"}]},
      "verify_results": {"count": 2, "items": [
        {"id": "v-1", "title": "回购公告", "sort_time": "09:12", "verify_result": {"key": "passed", "label": "通过"},
         "verify_html": "<p>通过</p>", "agent_id": "202",
         "actions": [{"key": "export", "label": "导出意见", "enabled": false},
                     {"key": "recheck", "label": "重新审校", "endpoint": "\/api\/recheck", "method": "POST"}]}]}
    })json").arg(QString::fromLatin1(time)).toUtf8().constData());
}

// The opinion has no type and no agent_id, so the file_type "1" and the empty agent_id expected
// for its tap come from the card's state and not from this data.
FeedItem sentimentItem()
{
    return aggregate("sm-1", "sentiment_monitoring_workbench", R"json({
      "sensitive_opinions": {"items": [{"id": "so-1", "title": "渠道压货传言", "source_name": "自媒体",
        "level": "高", "source_url": "https:\/\/news.example.com\/1"}]}
    })json");
}

// The time goes only into the latest brief. The history entry keeps "12-14", which the tap test
// needs because that text is the end of the row's object name.
FeedItem briefItem(const char *time = "2026-12-15 08:00")
{
    // The latest brief, the history brief, the analysis report and the plan carry the ids r-0,
    // r-1, r-2 and r-3, so the ext of a delivered action tells exactly which control sent it.
    return aggregate("mv-1", "market_value_management", QStringLiteral(R"json({
      "daily_brief": {
        "latest": {"feed_item_id": "mvb-0", "title": "市值日报", "sort_time": "%1", "status": " RUNNING ",
          "content_blocks": [{"key": "s", "content": {"dailySummary": {"content": "收盘市值上涨。"}}}],
          "action_descriptors": [{"key": "view_report", "label": "查阅", "kind": "navigate", "target": "report_preview",
                                  "ext": {"id": "r-0"}}]},
        "history": [{"feed_item_id": "mvb-1", "title": "市值日报", "sort_time": "12-14",
          "content_blocks": [{"key": "s", "content": {"content": "估值偏低。"}}],
          "action_descriptors": [{"key": "view_report", "label": "查阅", "kind": "navigate",
                                  "target": "report_preview", "ext": {"id": "r-1"}}]}]},
      "analysis_report": {"source_title": "三季报", "card": {"feed_item_id": "mva-1", "title": "市值分析报告",
        "content_blocks": [{"key": "core_conclusion", "content": {"content": "估值处于低位。"}},
                           {"key": "action_suggest", "content": {"items": [{"title": "分红常态化"}]}}],
        "action_descriptors": [
          {"key": "view_report", "label": "查看报告", "kind": "navigate", "target": "report_preview", "style": "primary",
           "ext": {"id": "r-2"}},
          {"key": "execute_ai", "label": "让AI执行", "kind": "ai", "target": "execute_ai"}]}},
      "restructuring_plan": {"label": "并购重组方案", "object_id": "r-3", "agent_id": "201"}
    })json").arg(QString::fromLatin1(time)).toUtf8().constData());
}

// The first material has an upper-case ASK_AI key, a blank type and an extra parameter x, to show
// what is kept and what is filled in. The second has an empty id, so its object name is built from
// its title and a tap on it must deliver nothing.
FeedItem valueItem()
{
    return aggregate("vc-1", "value_communication_workbench", R"json({
      "narrative_reconstruction": {"feed_item_id": "mva-1", "content": "重构投资叙事。"},
      "communication_site": {"title": "投资者价值站", "url": "https:\/\/ir.example.com",
        "channels": [{"id": "c1", "title": "官网", "status": "published"}, {"id": "c2", "title": "公众号"},
                     {"id": "c3", "title": "视频号"}, {"id": "c4", "title": "英文站"}]},
      "value_materials": {"page": 1, "total": 9, "items": [
        {"id": "r-1", "title": "一图读懂", "source_title": "三季报", "updated_at": "08:15", "report_type": 2,
         "actions": [{"key": "ASK_AI", "label": "问AI", "params": {"type": "", "x": 1}},
                     {"key": "publish", "label": "发布", "endpoint": "\/api\/publish", "method": "POST",
                      "params": {"channel": "wechat"}},
                     {"key": "export", "label": "导出", "enabled": false, "endpoint": "\/api\/export"}]},
        {"id": "", "title": "无编号物料", "summary": "只有摘要"}]}
    })json");
}

// Maps the item's whole rectangle to scene coordinates, which click uses as window positions for
// the mouse and the layout test uses to compare the tops of two panels.
QRectF sceneBounds(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The first visible item with that name (closed popups keep theirs).
QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    // An item's visibility in Qt Quick includes that of its parents, so nothing under a hidden
    // item can match and the whole branch is skipped. Opacity, clipping and position are not
    // looked at, so a match may still be covered or lie outside the window.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    // Follows visual children, not QObject children, so delegates made by a repeater are found
    // too. The search goes depth first, and with duplicate names the earliest in child order wins.
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The three card views over their states: every tap reaches the home
// screen's handlers (recorded here) with the right item and action, the
// layouts switch at a card width of 900, and the daily report headers stack
// on windows under 400 for times of 12 characters or more.
class TstSpecialCards : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;
    // One string per callback, in order of arrival, for example "action", "history",
    // "narrative:mva-1" or "query:all:3". Tests compare the whole list, so an extra or repeated
    // call fails them as well.
    QStringList m_events;
    // Holds the full context behind each "action" entry in m_events, in the same order.
    QList<FeedItemActionContext> m_actions;
    // Keeps the state objects alive until the test object goes. Cards are local to a test function
    // and hold only a pointer to their state, so the state has to outlive them.
    QList<std::shared_ptr<QObject>> m_states;
    // Read at the moment a query callback runs. Setting it back to false does not wake a query
    // that is already waiting; only queriesReleased does that.
    bool m_holdQueries = false;

signals:
    // Resumes the query callbacks suspended while m_holdQueries was set, which lets a test decide
    // when a load ends.
    void queriesReleased();

private:

    // Builds the card with recorders in place of the home screen's handlers. The item's subtype
    // must map to a special kind, because the result is unwrapped without a check.
    SpecialFeedItemCard cardOf(const FeedItem &item)
    {
        SpecialFeedItemCard card;
        card.item = item;
        card.kind = specialFeedItemKindFor(item).value();
        card.onAction = [this](const FeedItemActionContext &context) {
            m_actions.append(context);
            m_events.append(QStringLiteral("action"));
        };
        card.onOpenNarrativeReport = [this](const QString &id) { m_events.append(QStringLiteral("narrative:") + id); };
        card.onViewHistory = [this] { m_events.append(QStringLiteral("history")); };
        // The target's kind is recorded as its integer value, so the expected events in the data
        // rows are built from the same enum and not from fixed numbers.
        card.onOpenInvestorKnowledgeList = [this](const InvestorKnowledgeListTarget &target) {
            m_events.append(QStringLiteral("knowledge:%1").arg(int(target.kind)));
        };
        // The event is written before the coroutine can suspend, so a held query is already
        // recorded while the card still shows it as loading. The type is a reference and is used
        // only before the wait.
        card.onInvestorMaterialQueryChanged = [this](const QString &type, int page) -> QCoro::Task<void> {
            m_events.append(QStringLiteral("query:%1:%2").arg(type).arg(page));
            if (m_holdQueries)
                co_await qCoro(this, &TstSpecialCards::queriesReleased);
        };
        // Both kinds of material query share one recorder, so investor and value cards give events
        // of the same form, "query:type:page".
        card.onValueMaterialQueryChanged = card.onInvestorMaterialQueryChanged;
        return card;
    }

    // Any name other than "brief" and "value" gets the workbench state, which serves the investor,
    // disclosure and sentiment fixtures alike. The value state is given a URL opener that records
    // the address and reports success, so no browser is started.
    QObject *stateFor(const QString &name, const FeedItem &item)
    {
        QObject *state = nullptr;
        if (name == u"brief")
            state = new MarketValueBriefCardState(cardOf(item), {}, nullptr);
        else if (name == u"value")
            state = new ValueCommunicationCardState(cardOf(item), [this](const QUrl &url) {
                m_events.append(QStringLiteral("visit:") + url.toString());
                return true;
            });
        else
            state = new AgentWorkbenchCardState(cardOf(item));
        // Must happen before the card is made: the list is the owner, and the caller gets a plain
        // pointer that it must not delete.
        m_states.append(std::shared_ptr<QObject>(state));
        return state;
    }

    // Makes the state, then the QML card over it, and places the card in the given window or else
    // in the shared one. Returns null when the QML cannot be created, after logging the
    // component's errors, so callers check the result before using it.
    std::unique_ptr<QQuickItem> createCard(const QString &name, const FeedItem &item, qreal width,
                                           QQuickWindow *window = nullptr)
    {
        const QString file = name == u"brief" ? QStringLiteral("MarketValueDailyBriefCard")
                           : name == u"value" ? QStringLiteral("ValueCommunicationWorkbenchCard")
                                              : QStringLiteral("AgentWorkbenchCard");
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/special/%1.qml").arg(file)));
        // The state is passed as an initial property, so it is set before the card's creation
        // completes and the card does not start out without one.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("cardState"), QVariant::fromValue(stateFor(name, item))}}));
        if (!object) {
            qWarning() << component.errorString();
            return {};
        }
        // Ownership moves from the QObject pointer to the item pointer returned below. The visual
        // parent set here only makes the card show in the window and does not own it, so the card
        // disappears when the caller's pointer is reset or goes out of scope.
        auto *card = qobject_cast<QQuickItem *>(object.release());
        card->setParentItem((window ? window : &m_window)->contentItem());
        // The width comes first because the implicit height can depend on it, as with wrapped
        // text. The height is then copied once here and again on every later change.
        card->setWidth(width);
        card->setHeight(card->implicitHeight());
        // The card clips: it must be as tall as its content to take taps there.
        QObject::connect(card, &QQuickItem::implicitHeightChanged, card, [card] { card->setHeight(card->implicitHeight()); });
        return std::unique_ptr<QQuickItem>(card);
    }

    // Maps the "card" column of the data tables to its item. A name not listed falls through to
    // the value communication item, so a misspelt name does not fail here.
    FeedItem fixture(const QString &name)
    {
        if (name == u"investor")
            return investorItem();
        if (name == u"disclosure")
            return disclosureItem();
        if (name == u"sentiment")
            return sentimentItem();
        if (name == u"brief")
            return briefItem();
        return valueItem();
    }

    // Clicks the centre of the first visible item with this name. It returns as soon as the mouse
    // events are sent and does not wait for their effect, so callers poll for the result.
    bool click(const QString &name)
    {
        QQuickItem *item = nullptr;
        // "menu:N" is entry N of the open menu.
        if (name.startsWith(u"menu:"))
            item = findVisible(m_window.contentItem(), QStringLiteral("special-card-menu-entry-") + name.mid(5));
        else
            item = findVisible(m_window.contentItem(), name);
        // A missing item is logged by name, because the caller's QVERIFY would otherwise only
        // report that the click returned false.
        if (!item) {
            qWarning() << "not found:" << name;
            return false;
        }
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, sceneBounds(item).center().toPoint());
        return true;
    }

    // The card whose menu a row of the menu tests opens, 1100 wide.
    std::unique_ptr<QQuickItem> menuCard(const QString &card)
    {
        // "value" is both a fixture and a card name, while "investor" is only a fixture, so it is
        // turned into "workbench" for the view.
        return createCard(card == u"value" ? card : QStringLiteral("workbench"), fixture(card), 1100);
    }

    // The card of the running menu test's row, laid out; null if it is not.
    std::unique_ptr<QQuickItem> laidOutMenuCard()
    {
        // Reads the column of the data row now running, so this helper works only inside a test
        // function whose table has a "card" column.
        QFETCH(QString, card);
        std::unique_ptr<QQuickItem> view = menuCard(card);
        // A height over 100 is taken as the sign that the content has been laid out. On a timeout
        // the card is dropped, so the caller's single null check covers both a failed creation and
        // a failed layout.
        if (view && !QTest::qWaitFor([&] { return view->height() > 100; }))
            view.reset();
        return view;
    }

    // Whether an item whose name starts with `prefix` is shown in the window.
    bool anyShownNamedFrom(const QString &prefix)
    {
        // Searches the whole window and not just the card, so menu entries are found wherever in
        // the window they are placed.
        const QList<QQuickItem *> items = test::itemsBelow(m_window.contentItem());
        return std::any_of(items.begin(), items.end(), [&](QQuickItem *item) {
            return item->objectName().startsWith(prefix) && item->isVisible();
        });
    }

private slots:
    void initTestCase()
    {
        // The import path has to be set before the first card is created, or the QML module's
        // types could not be resolved from the resources.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Wide enough for the 1100 wide cards, and far above the 400 limit below which daily
        // report headers may stack, so tests in this window see the inline header.
        m_window.resize(1200, 1600);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // Runs before every data row, so each row starts with empty records. The states from earlier
    // rows stay in m_states.
    void init()
    {
        m_events.clear();
        m_actions.clear();
    }

    // Each control hands the recording handlers what the tap rules make of
    // it: the action's key, label, kind and target, the item it is sent with
    // (the row's, the material's, the analysis or plan item, or the card's
    // own) and its ext; taps that must do nothing deliver nothing.
    void tapsReachTheHandlers_data()
    {
        // An empty event means that nothing may arrive. An empty action means that only the event
        // is checked, and an empty ext leaves the ext unchecked, whereas "{}" demands an empty
        // object.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("event");
        // For actions: key|label|kind|target|item id|item object type|endpoint|method
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("ext");

        // The fixture has no view_knowledge_detail action, so the whole action is made up by the
        // row tap. Its file_type is "6", the type of the tab and not the "9" of the question.
        QTest::newRow("question row") << "investor" << QStringList{"agent-workbench-row-q-1"} << "action"
                                      << "view_knowledge_detail|查看详情|navigate|knowledge_detail|q-1|agent_workbench_item||"
                                      << R"({"id":"q-1","file_type":"6","agent_id":"","stock_code":"600519","uses_direct_source":false})";
        QTest::newRow("question menu 查看")
            << "investor" << QStringList{"agent-workbench-investor-item-menu-q-1", "menu:0"} << "action"
            << "view_knowledge_detail|查看详情|navigate|knowledge_detail|q-1|agent_workbench_item||" << "";
        // The key comes from the fixture, but the label sent is 问AI and not the fixture's 回复建议.
        // The type is the question's own "9", with its id and title added.
        QTest::newRow("question menu 问AI")
            << "investor" << QStringList{"agent-workbench-investor-item-menu-q-1", "menu:1"} << "action"
            << "reply_suggestion|问AI|ai|ai_chat|q-1|agent_workbench_item||"
            << R"({"id":"q-1","type":"9","title":"公司是否提高分红？"})";
        QTest::newRow("questions 全部") << "investor" << QStringList{"agent-workbench-view-all-questions"}
                                        << QStringLiteral("knowledge:%1").arg(int(InvestorKnowledgeListTarget::Kind::investorQuestions))
                                        << "" << "";
        // The item sent is the material m-1, but the id in ext is its output record out-1. The
        // label is 查阅, unlike the 查看报告 of the menu entry for the same report.
        QTest::newRow("material row") << "investor" << QStringList{"agent-workbench-row-m-1"} << "action"
                                      << "view_report|查阅|navigate|report_preview|m-1|agent_workbench_item||"
                                      << R"({"id":"out-1","agent_id":"202","stock_code":"600519"})";
        QTest::newRow("material action with the card's item")
            << "investor" << QStringList{"agent-workbench-row-menu-m-1", "menu:0"} << "action"
            << "view_report|查看报告|navigate|report_preview|ir-1|aggregate_card||" << "{}";
        // The fixture's blank type is replaced with the number 8, and the material's id and title
        // are added. The previous row's entry in the same menu is sent with the card's item
        // instead of the material's.
        QTest::newRow("material ask-AI with the row's item")
            << "investor" << QStringList{"agent-workbench-row-menu-m-1", "menu:1"} << "action"
            << "ask_ai|问AI|ai|ai_chat|m-1|agent_workbench_item||" << R"({"type":8,"id":"m-1","title":"问答稿"})";
        QTest::newRow("disabled material action") << "investor"
                                                  << QStringList{"agent-workbench-row-menu-m-1", "menu:2"} << ""
                                                  << "" << "";
        QTest::newRow("material page") << "investor" << QStringList{"agent-workbench-pagination-page-3"}
                                       << "query:all:3" << "" << "";
        QTest::newRow("daily latest") << "disclosure" << QStringList{"agent-workbench-daily-report-latest"} << "action"
                                      << "view_report|查阅|navigate|report_preview|r-9|agent_workbench_item||"
                                      << R"({"id":"r-9","agent_id":"","stock_code":"600519"})";
        QTest::newRow("daily history row") << "disclosure" << QStringList{"agent-workbench-row-r-8"} << "action"
                                           << "view_report|查阅|navigate|report_preview|r-8|agent_workbench_item||"
                                           << "";
        QTest::newRow("history 全部") << "disclosure" << QStringList{"agent-workbench-history-view-all"} << "history"
                                      << "" << "";
        QTest::newRow("proofreading row") << "disclosure" << QStringList{"agent-workbench-row-v-1"} << "action"
                                          << "view_report|查看详情|navigate|report_preview|v-1|agent_workbench_item||"
                                          << R"({"id":"v-1","verify_html":"<p>通过</p>","agent_id":"202","stock_code":"600519"})";
        QTest::newRow("disabled proofreading action") << "disclosure"
                                                      << QStringList{"agent-workbench-row-menu-v-1", "menu:0"} << ""
                                                      << "" << "";
        // An action with an endpoint has an empty kind and target, which leaves the two blank
        // fields after the label. It is sent with the card's own item dc-1, and its ext is empty
        // because the fixture gives no params.
        QTest::newRow("proofreading endpoint action")
            << "disclosure" << QStringList{"agent-workbench-row-menu-v-1", "menu:1"} << "action"
            << "recheck|重新审校|||dc-1|aggregate_card|/api/recheck|POST" << "{}";
        QTest::newRow("opinion row") << "sentiment" << QStringList{"agent-workbench-row-so-1"} << "action"
                                     << "view_knowledge_detail|查看详情|navigate|knowledge_detail|so-1|agent_workbench_item||"
                                     << R"({"id":"so-1","file_type":"1","agent_id":"","stock_code":"600519","uses_direct_source":false})";
        QTest::newRow("opinions 全部") << "sentiment" << QStringList{"agent-workbench-sensitive-monitor-view-all"}
                                       << QStringLiteral("knowledge:%1").arg(int(InvestorKnowledgeListTarget::Kind::mediaReports))
                                       << "" << "";
        // Items made from a brief have no object type, so the expected text ends in three
        // separators: blank object type, endpoint and method.
        QTest::newRow("latest brief") << "brief" << QStringList{"market-value-brief-latest"} << "action"
                                      << "view_report|查阅|navigate|report_preview|mvb-0|||" << R"({"id":"r-0"})";
        QTest::newRow("history brief") << "brief" << QStringList{"market-value-brief-history-12-14"} << "action"
                                       << "view_report|查阅|navigate|report_preview|mvb-1|||" << R"({"id":"r-1"})";
        QTest::newRow("brief 全部") << "brief" << QStringList{"market-value-brief-show-all-history"} << "history"
                                    << "" << "";
        QTest::newRow("report button") << "brief" << QStringList{"market-value-brief-action-view_report"} << "action"
                                       << "view_report|查看报告|navigate|report_preview|mva-1|||" << R"({"id":"r-2"})";
        // The plan is sent with the analysis report's item mva-1. Its label is the action's label,
        // and its object_id r-3 becomes the id in ext.
        QTest::newRow("plan button") << "brief" << QStringList{"market-value-brief-restructuring-plan-action"}
                                     << "action" << "restructuring_plan|并购重组方案|navigate|report_preview|mva-1|||"
                                     << R"({"agent_id":"201","id":"r-3"})";
        // Goes through the narrative callback with just the report id, so no action is recorded
        // and the action column stays empty.
        QTest::newRow("narrative") << "value" << QStringList{"value-communication-narrative-tap"}
                                   << "narrative:mva-1" << "" << "";
        QTest::newRow("site visit") << "value" << QStringList{"value-communication-site-visit"}
                                    << "visit:https://ir.example.com" << "" << "";
        // The final 0 in the object name is the row index. The fixture gives no agent, and the
        // expected agent_id here is "0", where the workbench rows expect an empty string.
        QTest::newRow("material") << "value" << QStringList{"value-communication-distribution-material-r-1-0"}
                                  << "action" << "view_report|查阅|navigate|report_preview|r-1|value_communication_material||"
                                  << R"({"id":"r-1","agent_id":"0","stock_code":"600519"})";
        QTest::newRow("material without id") << "value"
                                             << QStringList{"value-communication-distribution-material-无编号物料-1"}
                                             << "" << "" << "";
        // The upper-case key is recognised as an AI action yet sent unchanged. From the params
        // {"type": "", "x": 1} the blank type becomes 8, x is kept, and the id and title are
        // added.
        QTest::newRow("material ask-AI")
            << "value" << QStringList{"value-communication-distribution-material-menu-r-1-0", "menu:0"} << "action"
            << "ASK_AI|问AI|ai|ai_chat|r-1|value_communication_material||"
            << R"({"type":8,"x":1,"id":"r-1","title":"一图读懂"})";
        // Here the endpoint action is sent with the material's item r-1, not with the card's as
        // for proofreading results, and its params arrive as ext.
        QTest::newRow("material endpoint action")
            << "value" << QStringList{"value-communication-distribution-material-menu-r-1-0", "menu:1"} << "action"
            << "publish|发布|||r-1|value_communication_material|/api/publish|POST" << R"({"channel":"wechat"})";
        QTest::newRow("disabled material entry")
            << "value" << QStringList{"value-communication-distribution-material-menu-r-1-0", "menu:2"} << "" << ""
            << "";
        QTest::newRow("value page") << "value" << QStringList{"value-communication-pagination-next"}
                                    << "query:all:2" << "" << "";
    }
    void tapsReachTheHandlers()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, clicks);
        QFETCH(QString, event);
        QFETCH(QString, action);
        QFETCH(QString, ext);

        // The three workbench subtypes share one QML view, while "brief" and "value" are card
        // names already.
        const QString kind = card == u"investor" || card == u"disclosure" || card == u"sentiment" ? QStringLiteral("workbench")
                                                                                                    : card;
        std::unique_ptr<QQuickItem> view = createCard(kind, fixture(card), 1100);
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QTRY_VERIFY(view->height() > 100); // laid out (the column is polished on a frame)
        // Events are processed after each click so that a menu opened by the first click can be
        // there when the next entry, such as "menu:1", is looked up.
        for (const QString &name : clicks) {
            QVERIFY(click(name));
            QCoreApplication::processEvents();
        }
        // Absence cannot be polled for, so the test waits a fixed 20 ms to give a late callback
        // the chance to show up before the record is checked.
        if (event.isEmpty()) {
            QTest::qWait(20);
            QVERIFY2(m_events.isEmpty(), qPrintable(m_events.join(u',')));
            return;
        }
        // Compares the complete list, so a tap that is delivered twice or that also triggers
        // another handler fails.
        QTRY_COMPARE(m_events, QStringList{event});
        if (action.isEmpty())
            return;
        QCOMPARE(m_actions.size(), 1);
        const FeedItemActionContext &sent = m_actions.first();
        const FeedItemAction &a = sent.action;
        // Joining the eight fields into one string lets a data row hold them in one column, and a
        // mismatch prints them all together.
        QCOMPARE(QStringList({a.key, a.label, a.kind, a.target, sent.item.feedItemId, sent.item.objectType, a.endpoint,
                              a.method})
                     .join(u'|'),
                 action);
        QVERIFY(a.enabled);
        // The expected text is parsed and dumped again, so spacing in the data row does not
        // matter. Value types do: 8 and "8" are different.
        if (!ext.isEmpty())
            QCOMPARE(QString::fromStdString(a.ext.dump()), QString::fromStdString(Json::parse(ext.toStdString()).dump()));
    }

    // A card scrolled out of view is kept hidden for the next row of its kind:
    // a menu left open on it closes with it, not floating over the list.
    void menusCloseWithTheirHiddenCard_data()
    {
        // This table also serves menusToggleOnTheirButton and menusAreMadeWhenFirstOpened. The
        // menuName column is read only by the latter, which counts menu objects and not visible
        // entries.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("entryPrefix");
        QTest::addColumn<QString>("menuName");
        QTest::newRow("row menu") << "investor" << "agent-workbench-row-menu-m-1" << "special-card-menu-entry-"
                                  << "special-card-row-menu";
        QTest::newRow("material filter") << "value" << "value-communication-distribution-filter"
                                         << "special-card-filter-option-" << "special-card-filter-menu";
    }
    void menusCloseWithTheirHiddenCard()
    {
        QFETCH(QString, opener);
        QFETCH(QString, entryPrefix);
        std::unique_ptr<QQuickItem> view = laidOutMenuCard();
        QVERIFY(view);
        const auto menuShown = [&] { return anyShownNamedFrom(entryPrefix); };
        QVERIFY(click(opener));
        QTRY_VERIFY(menuShown());

        // Hides only the card. The entries are still looked for in the whole window, so a menu
        // that stayed open outside the card's item tree would be found.
        view->setVisible(false);
        QTRY_VERIFY(!menuShown());
    }

    // A narrow daily brief shows one chart tab: the other tab's panel is made
    // when it is first chosen, and both are kept for switching back.
    void briefChartPanelsAreMadeWhenFirstShown()
    {
        // At 390 the card is under the 900 limit and uses its narrow layout, the one with chart
        // tabs.
        std::unique_ptr<QQuickItem> view = createCard(QStringLiteral("brief"), briefItem(), 390);
        QVERIFY(view);
        QTRY_VERIFY(view->height() > 100);
        // Collects hidden panels as well, which findVisible would skip. The test needs both views:
        // whether a panel exists and whether it is shown.
        const auto panels = [&](const QString &name) {
            QList<QQuickItem *> found;
            for (QQuickItem *item : test::itemsBelow(view.get())) {
                if (item->objectName() == name)
                    found << item;
            }
            return found;
        };
        const QString time = QStringLiteral("market-value-time-chart-panel");
        const QString kline = QStringLiteral("market-value-kline-chart-panel");
        QTRY_COMPARE(panels(time).size(), 1);
        QVERIFY(panels(time).first()->isVisible());
        QVERIFY(panels(kline).isEmpty());

        QVERIFY(click(QStringLiteral("market-value-mobile-chart-tab-kline")));
        QTRY_VERIFY(findVisible(view.get(), kline));
        QVERIFY(!panels(time).first()->isVisible());
        // A QPointer turns null when its item is destroyed. If switching back threw the panel
        // away, the comparison further down would fail even if a new panel took its place.
        QPointer<QQuickItem> klinePanel = panels(kline).first();

        QVERIFY(click(QStringLiteral("market-value-mobile-chart-tab-time")));
        QTRY_VERIFY(findVisible(view.get(), time));
        // Exactly one panel, and the same object as before: it was neither made again nor
        // duplicated when the other tab was chosen.
        QCOMPARE(panels(kline), QList<QQuickItem *>{klinePanel.data()});
        QVERIFY(!klinePanel->isVisible());
    }

    // Qt Test finds a table by the function's name plus "_data", so sharing one takes a forwarding
    // function.
    void menusToggleOnTheirButton_data() { menusCloseWithTheirHiddenCard_data(); }

    void menusAreMadeWhenFirstOpened_data() { menusCloseWithTheirHiddenCard_data(); }

    // A card is made with every row's menu button and opens few menus: a
    // menu is made on its button's first tap, and only that one.
    void menusAreMadeWhenFirstOpened()
    {
        QFETCH(QString, opener);
        QFETCH(QString, menuName);
        std::unique_ptr<QQuickItem> view = laidOutMenuCard();
        QVERIFY(view);
        // A menu belongs to its button; rows of a repeater are not the card's children.
        const auto menusMade = [&] {
            // Looks at the direct children of each item below the card, so a menu is counted once,
            // at its parent, and not again for every ancestor.
            qsizetype made = 0;
            for (QQuickItem *item : test::itemsBelow(view.get()))
                made += item->findChildren<QObject *>(menuName, Qt::FindDirectChildrenOnly).size();
            return made;
        };
        // Checked before the click to show that laying out the card makes no menu. Afterwards
        // exactly one must exist, although the card has more than one menu button.
        QCOMPARE(menusMade(), 0);
        QVERIFY(click(opener));
        QTRY_COMPARE(menusMade(), 1);
    }

    // With real presses and releases: a second click on the opener closes its
    // menu (the press must not close it for the release to open it again),
    // and a click outside closes it too.
    void menusToggleOnTheirButton()
    {
        QFETCH(QString, opener);
        QFETCH(QString, entryPrefix);
        std::unique_ptr<QQuickItem> view = laidOutMenuCard();
        QVERIFY(view);
        const auto menuShown = [&] { return anyShownNamedFrom(entryPrefix); };
        QQuickItem *button = findVisible(m_window.contentItem(), opener);
        QVERIFY(button);
        // The point is taken once, before the menu opens, and used for both presses on the button.
        // The outside point has the same x and lies 100 below the card, which sits at the top of
        // the window.
        const QPoint at = sceneBounds(button).center().toPoint();
        // Below the card, on nothing.
        test::verifyOpenerToggles(&m_window, at, QPoint(at.x(), int(view->height()) + 100), menuShown);
    }

    // The material filter shows a spinner and "正在加载物料" while a query
    // runs (and takes no choice), and the arrow again afterwards.
    void materialFilterSpinner_data()
    {
        // filterKey names the filter button and, with "-loading" added, its spinner. The idle
        // column is the tooltip expected both before and after the query.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("filterKey");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("idle");
        QTest::newRow("value") << "value" << "value-communication-distribution-filter"
                               << "value-communication-pagination-next" << "筛选物料类型";
        QTest::newRow("investor") << "investor" << "agent-workbench-investor-material-filter"
                                  << "agent-workbench-pagination-next" << "筛选投资者互动物料";
    }
    void materialFilterSpinner()
    {
        QFETCH(QString, card);
        QFETCH(QString, filterKey);
        QFETCH(QString, next);
        QFETCH(QString, idle);
        // Has to be set before the click that starts the query, because the callback reads it when
        // it is called.
        m_holdQueries = true;
        std::unique_ptr<QQuickItem> view =
            createCard(card == u"value" ? card : QStringLiteral("workbench"), fixture(card), 1100);
        QVERIFY(view);
        QTRY_VERIFY(view->height() > 100);
        QQuickItem *filter = findVisible(view.get(), filterKey);
        QVERIFY(filter);
        QVERIFY(!findVisible(view.get(), filterKey + QStringLiteral("-loading")));
        QCOMPARE(filter->property("toolTipText").toString(), idle);

        // The query is started by the next-page button, so this also shows that the filter reacts
        // to a load it did not start itself.
        QVERIFY(click(next));
        QTRY_VERIFY(findVisible(view.get(), filterKey + QStringLiteral("-loading")));
        QCOMPARE(filter->property("toolTipText").toString(), QStringLiteral("正在加载物料"));
        QVERIFY(!filter->isEnabled());

        // The flag is cleared before the signal is sent, so a query started by the resumed code
        // would not be held again. Clearing it alone would leave the waiting query suspended.
        m_holdQueries = false;
        emit queriesReleased();
        QTRY_VERIFY(!findVisible(view.get(), filterKey + QStringLiteral("-loading")));
        QCOMPARE(filter->property("toolTipText").toString(), idle);
        // One query in all: neither the disabled filter nor the end of the load started another.
        QCOMPARE(m_events, QStringList{QStringLiteral("query:all:2")});
    }

    void layoutsSwitchAt900_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        QTest::newRow("workbench") << "investor" << "agent-workbench-investorRelations-mobile"
                                   << "agent-workbench-investorRelations-desktop";
        QTest::newRow("brief") << "brief" << "market-value-brief-mobile-layout" << "market-value-brief-desktop-layout";
        QTest::newRow("value") << "value" << "value-communication-mobile-layout" << "value-communication-desktop-layout";
    }
    void layoutsSwitchAt900()
    {
        QFETCH(QString, card);
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        const QString kind = card == u"investor" ? QStringLiteral("workbench") : card;
        // Starts one unit below the limit and then widens the same card to 900, which tests both
        // sides of the boundary and that a live card changes its layout.
        std::unique_ptr<QQuickItem> view = createCard(kind, fixture(card), 899);
        QVERIFY(view);
        QTRY_VERIFY(view->height() > 100);
        QVERIFY(findVisible(view.get(), narrow));
        QVERIFY(!findVisible(view.get(), wide));
        view->setWidth(900);
        QTRY_VERIFY(findVisible(view.get(), wide));
        QVERIFY(!findVisible(view.get(), narrow));
        // Narrow workbench cards show no scanning indicator; wide intelligence
        // and opinion panels do (covered by the keys below for the opinions).
        if (card == u"investor") {
            QQuickItem *first = findVisible(view.get(), QStringLiteral("agent-workbench-questions-panel"));
            QQuickItem *second = findVisible(view.get(), QStringLiteral("agent-workbench-materials-panel"));
            QVERIFY(first && second);
            // Equal tops mean the two panels stand side by side in the wide layout and not one
            // below the other.
            QCOMPARE(sceneBounds(first).top(), sceneBounds(second).top());
        }
    }

    void scanningIndicatorOnlyOnWideCards()
    {
        // Uses the same boundary as the layouts: nothing at 899, and the indicator appears once
        // the existing card is widened to 900.
        std::unique_ptr<QQuickItem> view = createCard(QStringLiteral("workbench"), sentimentItem(), 899);
        QVERIFY(view);
        QTRY_VERIFY(view->height() > 100);
        QVERIFY(!findVisible(view.get(), QStringLiteral("agent-workbench-sensitive-monitor-scanning")));
        view->setWidth(900);
        QTRY_VERIFY(findVisible(view.get(), QStringLiteral("agent-workbench-sensitive-monitor-scanning")));
    }

    // On a window under 400 the daily report headers stack for a time of 12
    // characters or more and stay on one line for 11.
    void headersStackOnNarrowWindows_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("stacked");
        // "2026-12-15 8" is 10 characters for the date, a space and one digit, which makes 12.
        // "12-15 08:00" is 5, a space and 5, which makes 11.
        QTest::newRow("workbench, 12") << "disclosure" << "2026-12-15 8" << true;
        QTest::newRow("workbench, 11") << "disclosure" << "12-15 08:00" << false;
        QTest::newRow("brief, 12") << "brief" << "2026-12-15 8" << true;
        QTest::newRow("brief, 11") << "brief" << "12-15 08:00" << false;
    }
    void headersStackOnNarrowWindows()
    {
        QFETCH(QString, card);
        QFETCH(QString, time);
        QFETCH(bool, stacked);
        // Declared before the card, so it is destroyed after it and the card never loses its
        // window first. Its width of 390 is below the limit of 400.
        QQuickWindow narrow;
        narrow.resize(390, 1800);
        narrow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&narrow));
        // Kept in a named variable because the fixtures take a plain character pointer, which must
        // stay valid while the item is built.
        const QByteArray utf8 = time.toUtf8();
        const FeedItem item = card == u"brief" ? briefItem(utf8.constData()) : disclosureItem(utf8.constData());
        std::unique_ptr<QQuickItem> view =
            createCard(card == u"brief" ? QStringLiteral("brief") : QStringLiteral("workbench"), item, 370, &narrow);
        QVERIFY(view);
        QTRY_VERIFY(view->height() > 100);
        const QString prefix = card == u"brief" ? QStringLiteral("market-value-brief-daily-header-")
                                                 : QStringLiteral("agent-workbench-daily-report-header-");
        QVERIFY(findVisible(view.get(), prefix + (stacked ? QStringLiteral("stacked") : QStringLiteral("inline"))));

        // The same times on a wide window never stack.
        view.reset();
        // The card is again 370 wide, as in the narrow window, so only the window's width differs.
        // This shows that the header goes by the window and not by the card.
        std::unique_ptr<QQuickItem> wide =
            createCard(card == u"brief" ? QStringLiteral("brief") : QStringLiteral("workbench"), item, 370);
        QTRY_VERIFY(wide->height() > 100);
        QVERIFY(findVisible(wide.get(), prefix + QStringLiteral("inline")));
    }

    // Status words in the cards' tones, chips, the selected page and the
    // filled buttons read on what they are drawn on, in both themes and
    // both layouts.
    void textsReadInBothThemes_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("dark");
        // Gives 5 cards × 2 widths × 2 themes = 20 rows, with names such as "investor 370 dark".
        // The widths lie on either side of 900, so both layouts are drawn.
        for (const char *card : {"investor", "disclosure", "sentiment", "brief", "value"}) {
            for (const qreal width : {370.0, 1100.0}) {
                for (const bool dark : {false, true}) {
                    QTest::addRow("%s %d %s", card, int(width), dark ? "dark" : "light")
                        << QString::fromLatin1(card) << width << dark;
                }
            }
        }
    }
    void textsReadInBothThemes()
    {
        QFETCH(QString, card);
        QFETCH(qreal, width);
        QFETCH(bool, dark);
        // The theme is shared by the whole process, so it is set before the card is made. The
        // guard puts the light theme back even when a failed check returns early, so later tests
        // do not run in the dark.
        DesignState::instance().setDark(dark);
        const auto lightAgain = qScopeGuard([] { DesignState::instance().setDark(false); });
        const QString kind = card == u"brief" || card == u"value" ? card : QStringLiteral("workbench");
        std::unique_ptr<QQuickItem> view = createCard(kind, fixture(card), width);
        QVERIFY(view);
        QTRY_VERIFY(view->height() > 100);
        // The spy is created before the update is requested, so the frame cannot pass unnoticed.
        // The texts are measured only after a frame has been drawn with the chosen theme.
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
        m_window.update();
        QVERIFY(swapped.wait());

        // Takes the texts of the whole window, including what lies outside the card's own items,
        // and passes the theme's surface colour as the base behind them.
        const QList<test::DrawnText> texts =
            test::drawnTexts(m_window.contentItem(), TvrPalette::forDark(dark).surface);
        // Without a minimum count the loop below would pass on an empty list, for instance if the
        // card drew no text at all.
        QVERIFY(texts.size() > 5);
        for (const test::DrawnText &t : texts) {
            // Each text brings its own required ratio. The message names the text, its backdrop
            // colour and both ratios, so a failing row can be traced to one item.
            QVERIFY2(t.ratio >= t.needed, qPrintable(QStringLiteral("%1 on %2: %3 (needs %4)")
                                                         .arg(t.what, t.backdrop.name())
                                                         .arg(t.ratio, 0, 'f', 2)
                                                         .arg(t.needed)));
        }
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
TVR_TEST_MAIN(TstSpecialCards)
#include "tst_special_cards.moc"
