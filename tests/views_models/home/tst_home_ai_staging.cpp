/*
 * Exercises the staging of material for the AI chat: feed cards, knowledge sources and
 * deliverables are collected, turned into references and agent sources, and handed to the chat.
 * Home wires the staging object to real tab, action, database and chat objects, with a scripted
 * chat repository and a navigation that only records pushes. Cases stage or remove material
 * through the public calls and then compare the staging maps, the chat's lists, the ticks, the
 * chips, the current tab and the toasts, which have to agree with each other. The session and the
 * toast controller are shared, so init resets them before a case builds its Home.
 */
#include "common/auth_manager.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/home_navigation_controller.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/chat/chat_view_model_fixture.h"
#include "data/repositories/knowledge_source_repository.h"
#include "views_models/database/database_view_model.h"
#include "views_models/home/generating_count_poll.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/home/home_tab_navigator.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

// The database tab's state over a repository that is never asked: nothing
// here loads, only the ticks matter.
struct Database
{
    // The request function answers with a failure straight away, so the view model can be built
    // without a server behind it.
    KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>(
        [](HttpRequest) -> QCoro::Task<HttpResult> { co_return HttpResult::failure(QStringLiteral("offline")); })};
    // Has to stay below repository, whose address it takes: members are built in declaration order
    // and destroyed in reverse, so the repository outlives the view model.
    DatabaseViewModel vm{&repository, {}};

    // The type goes along with the source because the selection key is made of both: type 2 and id
    // s1 are held under "2::s1".
    void tick(const SelectedKnowledgeSource &selected) { vm.toggleSourceForType(selected.source, selected.type, true); }
    bool isEmpty() const { return vm.selectedSourcesByKey().isEmpty(); }
};

// Records only pushes by location; the other ways to navigate do nothing, so a case that expects a
// page finds it in pushed.
class LocationRecordingNavigation final : public AppNavigation
{
public:
    QStringList pushed;

    void go(const QString &, const QVariant &) override {}
    QCoro::Task<QVariant> push(QString location, QVariant) override
    {
        pushed << location;
        // Finishes at once with an empty result, so a caller awaiting the page carries on as if it
        // had been closed without a value.
        co_return QVariant();
    }
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
    void popToFirst() override {}
};

// The home screen's AI staging over a real chat view model on a scripted repository.
struct Home
{
    testing::ChatFixture chat;
    HomeTabNavigator tabs;
    HomeActions actions{&tabs};
    Database database;
    GeneratingCountPoll badge;
    HomeNavigationController pushes;
    LocationRecordingNavigation navigation;
    // Declared last on purpose: it is handed pointers to the members above, and being destroyed
    // first it never outlives them.
    HomeAiStaging staging{&tabs, &actions};

    // The width decides how staged material is shown. At the default 800 staging a feed card moves
    // to tab 1, the AI tab; at 1440 the AI pane is already visible and the tab stays.
    explicit Home(qreal width = 800)
    {
        tabs.start();
        actions.setLayoutWidth(width);
        staging.start({&navigation, nullptr, &chat.chat(), &database.vm, &badge, &pushes});
    }
};

// Builds what a tap on a card's ask button hands over. The default ext holds a report id and so
// gives the card a payload; pass Json::object() for a card without one.
FeedItemActionContext askContext(const QString &id, Json ext = Json{{"report_id", "r-1"}},
                                 const QString &title = QStringLiteral("宁川电池季度经营分析"),
                                 const QString &cardType = {})
{
    FeedItem item;
    item.feedItemId = id;
    item.title = title;
    item.cardType = cardType;
    FeedItemAction action;
    action.key = QStringLiteral("ask_ai");
    action.label = QStringLiteral("问AI");
    action.ext = std::move(ext);
    return {item, action};
}

// Spells out the key a staged card is held under, made of the card id and the action key: "fi-a"
// gives "feed-action-fi-a-ask_ai". The same card therefore always meets its own entry, which is
// what lets it replace itself.
QString feedId(const QString &card)
{
    return QStringLiteral("feed-action-") + card + QStringLiteral("-ask_ai");
}

// With the default typeValue the selection key starts with "2::", which the cases below write out
// by hand as "2::s1"; change the one and the other has to follow.
SelectedKnowledgeSource knowledge(const QString &id, const QString &title, const QString &typeLabel = QStringLiteral("公告"),
                                  Json typeValue = 2)
{
    return {{id, title}, {typeLabel, std::move(typeValue), {}, nullptr}};
}

// Fills the fields that end up in the deliverable's payload, with the html id derived from the id,
// so "o1" gives "g-o1".
WorkbenchOutputItem stagedOutput(const QString &id, const QString &title)
{
    WorkbenchOutputItem item;
    item.id = id;
    item.title = title;
    item.agentId = 12;
    item.reportType = 2;
    item.ytddHtmlId = QStringLiteral("g-") + id;
    item.stockCode = QStringLiteral("600519");
    return item;
}

// A chip carries the kind of its reference as well as the id, and removal depends on both.
PendingCitationItem chipOf(const ChatReferenceItem &reference)
{
    return PendingCitationItem::fromReference(reference);
}

// Keeps the order of the list, so comparing the ids also checks the order of the chips.
QStringList referenceIds(const QList<ChatReferenceItem> &items)
{
    QStringList ids;
    for (const ChatReferenceItem &item : items)
        ids << item.id;
    return ids;
}

// A source id is a Json value and is turned into text before it can be compared.
QStringList sourceIds(const QList<ChatAgentSource> &sources)
{
    QStringList ids;
    for (const ChatAgentSource &source : sources)
        ids << jsonText(source.id);
    return ids;
}

const QString kLimitToast = toastText(ToastController::Warning, QStringLiteral("最多只能引用 5 个素材"));

} // namespace

class TstHomeAiStaging : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    // QtTest runs this before each test function and again for each data row, so no row sees the
    // toasts or the session of the one before.
    void init()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"),
                             Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        ToastController::instance().reset();
    }

    // Feed references and files waiting in the composer share the limit of 5.
    void limit_data()
    {
        QTest::addColumn<int>("staged");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<bool>("sameCard");
        QTest::addColumn<bool>("accepted");
        // The count goes over feed cards and uploads together: 4 + 1 is already 5, so a new card
        // would make 6 and is refused.
        QTest::newRow("4 feed + 1 upload refuse a fifth") << 4 << 1 << false << false;
        QTest::newRow("4 feed take a fifth") << 4 << 0 << false << true;
        QTest::newRow("5 feed refuse a sixth") << 5 << 0 << false << false;
        // The card's key is already in the map, so the count stays at 5 and the call is accepted
        // despite the full list.
        QTest::newRow("the same card again replaces it at the limit") << 5 << 0 << true << true;
        QTest::newRow("4 feed + 1 upload, the same card again") << 4 << 1 << true << true;
    }
    void limit()
    {
        QFETCH(int, staged);
        QFETCH(int, uploads);
        QFETCH(bool, sameCard);
        QFETCH(bool, accepted);
        Home home;
        for (int i = 0; i < staged; ++i)
            QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-%1").arg(i))));
        // uploadFiles is expected to return 1 for the one file passed, so the upload is known to
        // be waiting before the limit is tried.
        for (int i = 0; i < uploads; ++i)
            QCOMPARE(QCoro::waitFor(home.chat.chat().uploadFiles({testing::uploadInput(QStringLiteral("a%1.pdf").arg(i))})),
                     1);
        // Staging the cards above has moved to the AI tab. Going back to tab 0 and clearing the
        // toasts makes sure that what is checked later was caused by the one call under test.
        home.tabs.selectTab(0);
        ToastController::instance().reset();
        // Snapshots from before the call, against which a refusal is shown to have changed
        // nothing.
        const QList<ChatReferenceItem> chatItemsBefore = home.chat.chat().contextReferenceItems();
        const QStringList keysBefore = home.staging.homeFeedReferences().keys();

        const QString card = sameCard ? QStringLiteral("fi-0") : QStringLiteral("fi-new");
        QCOMPARE(home.staging.openFeedAskAi(askContext(card, Json{{"report_id", "r-new"}}, QStringLiteral("新标题"))),
                 accepted);
        // A refusal has to be complete: one warning, and no change to the map, to the chat's
        // references or to the current tab.
        if (!accepted) {
            QCOMPARE(shownToasts(), QStringList{kLimitToast});
            QCOMPARE(home.staging.homeFeedReferences().keys(), keysBefore);
            QCOMPARE(home.chat.chat().contextReferenceItems(), chatItemsBefore);
            QCOMPARE(home.tabs.currentTabIndex(), 0);
            return;
        }
        QCOMPARE(shownToasts(), QStringList());
        QCOMPARE(home.tabs.currentTabIndex(), 1);
        // A new card is added at the end, whereas a repeated one adds no key and causes no
        // reordering. The chat must list the same ids in the same order as the map.
        QStringList expected = keysBefore;
        if (!sameCard)
            expected << feedId(card);
        QCOMPARE(home.staging.homeFeedReferences().keys(), expected);
        QCOMPARE(referenceIds(home.chat.chat().contextReferenceItems()), expected);
        // A replaced reference keeps its place and takes the new title.
        QCOMPARE(home.staging.homeFeedReferences().find(feedId(card))->title, QStringLiteral("新标题"));
    }

    // A source ticked on the database page and also confirmed counts once;
    // ticked and unconfirmed sources count too.
    void tickedAndConfirmedKnowledgeSourcesCountOnce()
    {
        Home home;
        // s1 will be both ticked and confirmed, s2 only ticked; together they must count as 2 and
        // not 3.
        home.database.tick(knowledge(QStringLiteral("s1"), QStringLiteral("年报")));
        home.database.tick(knowledge(QStringLiteral("s2"), QStringLiteral("季报")));
        HomeAiStaging::DatabaseSources confirmed;
        // The key has to equal the one the database view model builds for the same source, since
        // that is how the two entries are recognised as one.
        confirmed.insert(QStringLiteral("2::s1"), knowledge(QStringLiteral("s1"), QStringLiteral("年报")));
        QVERIFY(home.staging.confirmDatabaseSources(confirmed));
        QCOMPARE(referenceIds(home.staging.referencesForSelectionLimit()), (QStringList{"2::s1", "2::s2"}));
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-1"))));
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-2"))));
        // The sum is 2 knowledge sources + 1 deliverable + 2 feed cards = 5, so the next feed card
        // and the next deliverable are both turned away.
        QCOMPARE(home.staging.mergedPendingCitationCount(home.staging.referencesForSelectionLimit()), 5);
        QVERIFY(!home.staging.openFeedAskAi(askContext(QStringLiteral("fi-3"))));
        QVERIFY(!home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o2"), QStringLiteral("简报")), true));
        // Ticking an output already staged is no new reference.
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        // One warning for each of the two refusals; ticking o1 a second time added none.
        QCOMPARE(shownToasts(), (QStringList{kLimitToast, kLimitToast}));
    }

    // With a payload the card's source joins the chat's context sources; without
    // one the context sources are replaced by none, the chips stay.
    void stagingAFeedCardHandsItToTheChat()
    {
        Home home(1440);
        // The number 8 ends up as "type" in the payload. The last argument is the report title,
        // which takes the place of the card's own: " 报告标题诊断链接合规 " is cut down to "报告标题" for both
        // the reference and the source.
        QVERIFY(home.staging.openFeedAskAi(
            askContext(QStringLiteral("fi-a"), Json{{"report_id", "r-1"}, {"ext", {{"x", 1}}}},
                       QStringLiteral(" 季度诊断链接合规分析 "), QStringLiteral("业绩快报")),
            8, QStringLiteral(" 报告标题诊断链接合规 ")));
        const ChatReferenceItem first{feedId("fi-a"), QStringLiteral("业绩快报"), ChatReferenceSourceKind::homeFeed,
                                      QStringLiteral("首页"), QStringLiteral("报告标题")};
        QCOMPARE(home.chat.chat().contextReferenceItems(), QList<ChatReferenceItem>{first});
        QCOMPARE(home.chat.chat().contextAgentSources().size(), 1);
        const ChatAgentSource &source = home.chat.chat().contextAgentSources().first();
        QCOMPARE(jsonText(source.id), feedId("fi-a"));
        QCOMPARE(jsonText(source.type), QStringLiteral("feed_action"));
        QCOMPARE(source.title, QStringLiteral("报告标题"));
        QCOMPARE(source.sourceLabel, QStringLiteral("信息流问AI"));
        QVERIFY(source.payload);
        // The payload is the action's ext without its nested "ext" entry, plus the type passed in:
        // {"report_id", "ext"} with 8 becomes {"report_id", "type"}.
        QCOMPARE(toQString(source.payload->dump()), QStringLiteral(R"({"report_id":"r-1","type":8})"));
        // At 1440 the AI pane stands beside the feed: no tab change.
        QCOMPARE(home.tabs.currentTabIndex(), 0);
        // The chip model is filled by the same call that feeds the chat, with no turn of the event
        // loop in between.
        QCOMPARE(home.staging.pendingCitationItems()->count(), 1);

        // An empty ext means no payload. The chat still gains a second reference, but the source
        // of the first card is gone from its context sources.
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-b"), Json::object(), QStringLiteral("舆情"))));
        QCOMPARE(referenceIds(home.chat.chat().contextReferenceItems()), (QStringList{feedId("fi-a"), feedId("fi-b")}));
        QVERIFY(home.chat.chat().contextAgentSources().isEmpty());

        // A card with a payload starts the sources afresh after the empty one: only fi-c is
        // listed, and the source of fi-a does not come back although its chip is still there.
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-c"))));
        QCOMPARE(sourceIds(home.chat.chat().contextAgentSources()), QStringList{feedId("fi-c")});
        QCOMPARE(referenceIds(home.chat.chat().contextReferenceItems()),
                 (QStringList{feedId("fi-a"), feedId("fi-b"), feedId("fi-c")}));
        // The chat loads its configuration once.
        QTRY_VERIFY(home.chat.chat().isInitialized());
        // Three cards were staged, yet the configuration was requested once. The load is
        // asynchronous, hence the polling before the count is read.
        QCOMPARE(home.chat.repository->configuration.calls, 1);
    }

    // In the detail page's version the title and the card type come from the detail, while the
    // item supplies the id. The item here has nothing but an id, so a title taken from it would
    // show up as empty.
    void detailAskAiStagesTheDetail()
    {
        Home home;
        FeedItemAction action;
        action.key = QStringLiteral("ask_ai");
        action.ext = Json{{"object_id", "o-9"}};
        FeedDetail detail;
        detail.title = QStringLiteral("舆情周报");
        detail.cardType = QStringLiteral("舆情");
        FeedItem item;
        item.feedItemId = QStringLiteral("fi-9");
        QVERIFY(home.staging.openFeedDetailAskAi(action, detail, item));
        const ChatReferenceItem expected{feedId("fi-9"), QStringLiteral("舆情"), ChatReferenceSourceKind::homeFeed,
                                         QStringLiteral("首页"), QStringLiteral("舆情周报")};
        QCOMPARE(home.chat.chat().contextReferenceItems(), QList<ChatReferenceItem>{expected});
        QCOMPARE(home.chat.chat().contextAgentSources().size(), 1);
        QCOMPARE(home.chat.chat().contextAgentSources().first().title, QStringLiteral("舆情周报"));
        QCOMPARE(home.tabs.currentTabIndex(), 1);
    }

    // The label takes the first text that is not blank: the trimmed title, then the trimmed type
    // label, then a fixed wording.
    void knowledgeSourceConversions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QString>("label");
        QTest::newRow("title") << " 年度报告 " << "公告" << "年度报告";
        QTest::newRow("type label") << "  " << " 公告 " << "公告";
        QTest::newRow("neither") << "" << "" << "数据库引用";
    }
    void knowledgeSourceConversions()
    {
        QFETCH(QString, title);
        QFETCH(QString, typeLabel);
        QFETCH(QString, label);
        const SelectedKnowledgeSource selected = knowledge(QStringLiteral("s1"), title, typeLabel);
        // Only the label falls back. The reference's own title is the trimmed title and stays
        // empty when there is none, so the two can differ.
        QCOMPARE(HomeAiStaging::databaseReference(QStringLiteral("2::s1"), selected),
                 (ChatReferenceItem{QStringLiteral("2::s1"), label, ChatReferenceSourceKind::database,
                                    QStringLiteral("数据库"), title.trimmed()}));
    }

    void knowledgeSourceAgentSource()
    {
        SelectedKnowledgeSource selected = knowledge(QStringLiteral("s1"), QStringLiteral("年报"), QStringLiteral("研报"), 3);
        ChatAgentSource source = HomeAiStaging::databaseAgentSource(selected);
        // The request carries id, type and title only. The type's label stays on the source for
        // display and is not sent.
        QCOMPARE(toQString(agentSourceRequestJson(source).dump()), QStringLiteral(R"({"id":"s1","type":3,"title":"年报"})"));
        QCOMPARE(source.sourceLabel, QStringLiteral("研报"));
        QVERIFY(!source.payload);
        // A chosen child category is sent with its parent.
        selected.type.selectedChild = std::make_shared<KnowledgeSourceType>(KnowledgeSourceType{QStringLiteral("深度"), 31, {}, nullptr});
        // With parent 3 and child 31 the type turns from a number into the text "3,31".
        source = HomeAiStaging::databaseAgentSource(selected);
        QCOMPARE(toQString(source.type.dump()), QStringLiteral(R"("3,31")"));
        // The selection key uses the same joined type, so a source picked under a child category
        // is held under another key than under the parent alone, which would be "3::s1".
        QCOMPARE(DatabaseViewModel::selectionKey(selected.source, selected.type), QStringLiteral("3,31::s1"));
    }

    void deliverableConversions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("referenceTitle");
        QTest::addColumn<QString>("sourceTitle");
        // The reference is trimmed but the source keeps the title as it came, blanks included.
        QTest::newRow("titled") << " 调研纪要 " << "调研纪要" << "调研纪要" << " 调研纪要 ";
        QTest::newRow("untitled") << "" << "未命名产出" << "未命名产出" << "未命名产出";
        // Blank is not the same as empty. An empty title is replaced by a placeholder everywhere,
        // but two blanks pass that test: the source keeps them, the reference title is trimmed to
        // nothing and the label falls back to its fixed wording.
        QTest::newRow("blank") << "  " << "引用交付物产出" << "" << "  ";
    }
    void deliverableConversions()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, referenceTitle);
        QFETCH(QString, sourceTitle);
        const WorkbenchOutputItem item = stagedOutput(QStringLiteral("o1"), title);
        // The key differs from the item's id on purpose: reference and source take "k1" as their
        // id, while the payload below keeps the item's own "o1".
        QCOMPARE(HomeAiStaging::workbenchReference(QStringLiteral("k1"), item),
                 (ChatReferenceItem{QStringLiteral("k1"), label, ChatReferenceSourceKind::workbench,
                                    QStringLiteral("交付物"), referenceTitle}));
        const ChatAgentSource source = HomeAiStaging::workbenchAgentSource(QStringLiteral("k1"), item);
        QCOMPARE(jsonText(source.id), QStringLiteral("k1"));
        // The source type is the fixed 8, here and in the payload; the item's reportType of 2
        // travels separately as report_type.
        QCOMPARE(source.type, Json(8));
        QCOMPARE(source.title, sourceTitle);
        QCOMPARE(source.sourceLabel, QStringLiteral("交付物"));
        QVERIFY(source.payload);
        const Json expected{{"id", "o1"},          {"type", 8},           {"title", toStdString(sourceTitle)},
                            {"agent_id", 12},      {"report_type", 2},    {"ytdd_html_id", "g-o1"},
                            {"stock_code", "600519"}};
        // Compared as dumped text, so a difference in the order of the keys could fail this as
        // well as a wrong value.
        QCOMPARE(toQString(source.payload->dump()), toQString(expected.dump()));
    }

    // Confirmed knowledge sources and ticked deliverables reach the chat as its
    // confirmed sources, knowledge first; unticking takes the deliverable back.
    void confirmedSourcesSyncToTheChat()
    {
        Home home;
        HomeAiStaging::DatabaseSources confirmed;
        confirmed.insert(QStringLiteral("2::s1"), knowledge(QStringLiteral("s1"), QStringLiteral("年报")));
        // Ticked before the knowledge source is confirmed, yet listed after it: the order follows
        // the kind of material and not the time it was staged.
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        QVERIFY(home.staging.confirmDatabaseSources(confirmed));
        // Sources and references name a knowledge source differently: the source has the plain id
        // "s1", the reference the selection key "2::s1". A deliverable has "o1" in both.
        QCOMPARE(sourceIds(home.chat.chat().confirmedAgentSources()), (QStringList{"s1", "o1"}));
        QCOMPARE(referenceIds(home.chat.chat().confirmedReferenceItems()), (QStringList{"2::s1", "o1"}));
        QCOMPARE(referenceIds(home.staging.aiReferences()), (QStringList{"2::s1", "o1"}));
        QCOMPARE(home.tabs.currentTabIndex(), 1);

        // Unticking has to clear both the selected and the confirmed deliverables, or the chat
        // would still send one that is no longer ticked.
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), false));
        QCOMPARE(sourceIds(home.chat.chat().confirmedAgentSources()), QStringList{"s1"});
        QVERIFY(home.staging.selectedWorkbenchItems().isEmpty());
        QVERIFY(home.staging.confirmedWorkbenchItems().isEmpty());
    }

    void removingChipsAndClearing()
    {
        Home home;
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-b"))));
        HomeAiStaging::DatabaseSources confirmed;
        confirmed.insert(QStringLiteral("2::s1"), knowledge(QStringLiteral("s1"), QStringLiteral("年报")));
        // Ticked as well as confirmed, so removing its chip later has two places to clear.
        home.database.tick(knowledge(QStringLiteral("s1"), QStringLiteral("年报")));
        QVERIFY(home.staging.confirmDatabaseSources(confirmed));
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        // A copy taken while all four are staged; its positions stay valid as entries are removed
        // below, so index 3 still names o1.
        const QList<ChatReferenceItem> references = home.staging.aiReferences();
        QCOMPARE(referenceIds(references), (QStringList{feedId("fi-a"), feedId("fi-b"), "2::s1", "o1"}));
        QCOMPARE(home.staging.pendingCitationItems()->count(), 4);

        // An upload's chip is not the home screen's.
        PendingCitationItem upload;
        // Shares its id with a staged feed card but has the attachment kind, so the removal must
        // be decided by the kind and leave both cards alone.
        upload.id = feedId("fi-a");
        upload.kind = PendingCitationKind::attachment;
        home.staging.removePendingCitation(upload);
        QCOMPARE(home.staging.homeFeedReferences().size(), 2);

        home.staging.removePendingCitation(chipOf(references.at(0)));
        QCOMPARE(home.staging.homeFeedReferences().keys(), QStringList{feedId("fi-b")});
        QCOMPARE(referenceIds(home.chat.chat().contextReferenceItems()), QStringList{feedId("fi-b")});
        QCOMPARE(sourceIds(home.chat.chat().contextAgentSources()), QStringList{feedId("fi-b")});

        // The same removal by id and kind name. It takes the tick off the database page too;
        // otherwise the source would still count towards the limit.
        home.staging.removeReferenceChip(QStringLiteral("2::s1"), QStringLiteral("database"));
        QVERIFY(!home.database.vm.selectedSourcesByKey().contains(QStringLiteral("2::s1")));
        QVERIFY(home.staging.confirmedDatabaseSources().isEmpty());
        QCOMPARE(sourceIds(home.chat.chat().confirmedAgentSources()), QStringList{"o1"});

        home.staging.removePendingCitation(chipOf(references.at(3)));
        QVERIFY(home.staging.confirmedWorkbenchItems().isEmpty());
        QVERIFY(home.staging.selectedWorkbenchItems().isEmpty());
        QVERIFY(home.chat.chat().confirmedAgentSources().isEmpty());
        // Of the four chips, fi-a, the knowledge source and the deliverable have been removed,
        // which leaves fi-b.
        QCOMPARE(home.staging.pendingCitationItems()->count(), 1);

        // This source is only ticked and never confirmed, so clearing has to reach the database
        // page's ticks and not just the confirmed map.
        home.database.tick(knowledge(QStringLiteral("s2"), QStringLiteral("季报")));
        home.staging.clearPendingAiReferences();
        QVERIFY(home.staging.aiReferences().isEmpty());
        QCOMPARE(home.staging.pendingCitationItems()->count(), 0);
        QVERIFY(home.database.isEmpty());
    }

    // The question is left unanswered at first so that the chat stays in its generating state; the
    // refusal must show a message and push no page.
    void historyIsRefusedWhileAnAnswerIsGenerated()
    {
        Home home;
        QVERIFY(home.chat.send(QStringLiteral("今年的营收？")));
        QVERIFY(home.chat.chat().isGenerating());
        home.staging.openConversationHistory();
        QCOMPARE(shownToasts(), QStringList{toastText(ToastController::Info, QStringLiteral("回答生成中，请先停止生成"))});
        QVERIFY(home.navigation.pushed.isEmpty());

        // Delivering this event ends the generation, after which the same call goes through.
        home.chat.session().send(testing::answerEvent(QStringLiteral("答"), 5, QStringLiteral("q-1"), true));
        QVERIFY(!home.chat.chat().isGenerating());
        home.staging.openConversationHistory();
        QTRY_COMPARE(home.navigation.pushed, QStringList{AppRouteLocations::conversationHistory});
    }

    // Both rows use a width of 1440, where staging a card leaves the tab alone, so a move to tab 1
    // can only come from the composer call.
    void newConversation_data()
    {
        QTest::addColumn<bool>("composer");
        QTest::addColumn<int>("tab");
        QTest::newRow("mobile composer shows the AI tab") << true << 1;
        QTest::newRow("desktop AI pane keeps the tab") << false << 0;
    }
    void newConversation()
    {
        QFETCH(bool, composer);
        QFETCH(int, tab);
        Home home(1440);
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        home.chat.answered(QStringLiteral("问题"), QStringLiteral("答案"), QStringLiteral("q-1"));
        QVERIFY(home.chat.messages().count() > 0);
        // A tick without confirmation is added just before the restart, to show that it is dropped
        // along with the staged material.
        home.database.tick(knowledge(QStringLiteral("s2"), QStringLiteral("季报")));
        if (composer)
            home.staging.openAiConversationComposer();
        else
            home.staging.startNewConversationInSupportingRail();
        QCOMPARE(home.tabs.currentTabIndex(), tab);
        // A new conversation has to empty both sides: the staging maps and ticks, and the chat's
        // messages, references and sources. Anything left on one side would be sent without a chip
        // or shown without being sent.
        QVERIFY(home.staging.aiReferences().isEmpty());
        QVERIFY(home.database.isEmpty());
        QCOMPARE(home.chat.messages().count(), 0);
        QVERIFY(home.chat.chat().referenceItemList().isEmpty());
        QVERIFY(home.chat.chat().requestSources().isEmpty());
    }

    // When the chat drops its staged sources the matching chips go as well, so
    // every chip shown is sent.
    void droppedChatSourcesEmptyTheMaps_data()
    {
        QTest::addColumn<bool>("modeSwitch");
        QTest::addColumn<QStringList>("remaining");
        // Only the feed card is context material; the knowledge source and the deliverable are
        // confirmed sources and outlive this kind of reset.
        QTest::newRow("reset keeping confirmed sources") << false << QStringList{"2::s1", "o1"};
        QTest::newRow("mode switch drops all") << true << QStringList();
    }
    void droppedChatSourcesEmptyTheMaps()
    {
        QFETCH(bool, modeSwitch);
        QFETCH(QStringList, remaining);
        Home home;
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        HomeAiStaging::DatabaseSources confirmed;
        confirmed.insert(QStringLiteral("2::s1"), knowledge(QStringLiteral("s1"), QStringLiteral("年报")));
        QVERIFY(home.staging.confirmDatabaseSources(confirmed));
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        QSignalSpy dropped(&home.chat.chat(), &ChatSession::stagedSourcesDropped);
        if (modeSwitch)
            QVERIFY(home.chat.chat().setChatMode(ChatMode::agent));
        else
            home.chat.chat().startNewConversation(false);
        // One signal per drop, even when the mode switch removes material of all three kinds. The
        // staging maps have to follow it, which the next checks compare with the chat's own list.
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(referenceIds(home.staging.aiReferences()), remaining);
        QCOMPARE(referenceIds(home.chat.chat().referenceItemList()), remaining);
        QCOMPARE(home.staging.pendingCitationItems()->count(), remaining.size());
    }

    // A pushed investor-relations conversation shows the AI at every width,
    // once per request, and a request stored before the screen is acted on.
    void pushedIrConversation()
    {
        // Wide enough for the AI pane to stand beside the feed, where staging keeps the tab; the
        // pushed conversation must switch to tab 1 all the same.
        Home home(1440);
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        OpenIrConversation action;
        action.agent.modelType = QStringLiteral("ir-model");
        action.agent.plugin = QStringLiteral("CompanyAgent");
        action.agent.prompt = QStringLiteral("公司近期经营情况如何？");
        action.agent.stockCode = QStringLiteral("600519");
        home.pushes.openIrConversation(action);
        // The request is acted on asynchronously, so the name is polled. Once it is set, the
        // staged feed card must be gone from both the map and the chat.
        QTRY_COMPARE(home.chat.chat().activeAgentNameOrEmpty(), QStringLiteral("数字 IR 官"));
        QCOMPARE(home.tabs.currentTabIndex(), 1);
        QVERIFY(home.staging.homeFeedReferences().isEmpty());
        QVERIFY(home.chat.chat().contextReferenceItems().isEmpty());
        QCOMPARE(home.chat.chat().presetQuestion(), QStringLiteral("公司近期经营情况如何？"));
        // The company code from the request is wrapped as agent_name in a JSON text; the model
        // type is handed on unchanged.
        QCOMPARE(home.chat.chat().tvt(), QStringLiteral(R"({"agent_name":"600519"})"));
        QCOMPARE(home.chat.chat().modelTypeOverride(), QStringLiteral("ir-model"));

        // Another kind of request leaves the handled conversation alone.
        home.chat.chat().startNewConversation(true);
        home.pushes.openFeedTab(QStringLiteral("news"));
        // Gives any deferred handling a turn to run, so that an empty agent name afterwards means
        // the old request was not taken up again.
        QCoreApplication::processEvents();
        QCOMPARE(home.chat.chat().activeAgentNameOrEmpty(), QString());

        // A later home screen acts on the stored request once.
        HomeAiStaging later(&home.tabs, &home.actions);
        // A second staging object on the same controller, without database or badge. The first has
        // already handled the request, but this one acts on it too, so what has been handled is
        // remembered by each object and not by the controller.
        later.start({&home.navigation, nullptr, &home.chat.chat(), nullptr, nullptr, &home.pushes});
        QTRY_COMPARE(home.chat.chat().activeAgentNameOrEmpty(), QStringLiteral("数字 IR 官"));
    }

    void replySuggestionStartsTheAgentConversation()
    {
        Home home(1000);
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        // Staging the card may have changed the tab; starting from 0 ties the later move to tab 1
        // to the suggestion.
        home.tabs.selectTab(0);
        HdyReplySuggestion suggestion{QStringLiteral("hdy-model"), QStringLiteral("投资者提问"), QStringLiteral("  "),
                                      QStringLiteral("600519")};
        QCoro::waitFor(home.staging.openHdyReplySuggestion(suggestion));
        QCOMPARE(home.tabs.currentTabIndex(), 1);
        QVERIFY(home.staging.homeFeedReferences().isEmpty());
        // One request has gone out, with the suggestion's second text as the first message: the
        // question is sent straight away rather than only placed in the composer.
        QCOMPARE(home.chat.repository->requests.size(), 1);
        QCOMPARE(home.chat.messages().at(0).content, QStringLiteral("投资者提问"));
        QCOMPARE(home.chat.chat().tvt(), QStringLiteral(R"({"agent_name":"600519"})"));
    }

    void assistantChangeDropsTheStagedMaterial()
    {
        Home home;
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        home.database.tick(knowledge(QStringLiteral("s2"), QStringLiteral("季报")));
        // Besides clearing the staged material, the refresh passes the new agent id on to the
        // database view model.
        QCoro::waitFor(home.staging.refreshAssistantScopedData(QStringLiteral("77")));
        QVERIFY(home.staging.aiReferences().isEmpty());
        QCOMPARE(home.database.vm.assistantAgentId(), QStringLiteral("77"));
        QVERIFY(home.database.isEmpty());
        QVERIFY(home.chat.chat().referenceItemList().isEmpty());
    }

    void boundCompanyChangeDropsTheStagedMaterial()
    {
        Home home;
        QVERIFY(home.staging.openFeedAskAi(askContext(QStringLiteral("fi-a"))));
        QVERIFY(home.staging.toggleWorkbenchSelection(stagedOutput(QStringLiteral("o1"), QStringLiteral("纪要")), true));
        home.database.tick(knowledge(QStringLiteral("s2"), QStringLiteral("季报")));
        // A plain call and not a coroutine: everything must be empty by the time it returns,
        // including the sources the chat would send next.
        home.staging.handleBoundCompanyChanged();
        QVERIFY(home.staging.aiReferences().isEmpty());
        QVERIFY(home.staging.selectedWorkbenchItems().isEmpty());
        QVERIFY(home.database.isEmpty());
        QVERIFY(home.chat.chat().referenceItemList().isEmpty());
        QVERIFY(home.chat.chat().requestSources().isEmpty());
    }

    // A recommendation arriving while tab 3 is open raises the refresh token from 0 to 1 and needs
    // no dot. On another tab the token stays 0 and the dot is shown, so exactly one of the two
    // happens.
    void recommendationMark_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("refreshToken");
        QTest::newRow("deliverables shown: reload") << 3 << false << 1;
        QTest::newRow("elsewhere: dot") << 0 << true << 0;
    }
    void recommendationMark()
    {
        QFETCH(int, tab);
        QFETCH(bool, dot);
        QFETCH(int, refreshToken);
        Home home;
        home.tabs.selectTab(tab);
        home.staging.markWorkbenchRecommendation();
        QCOMPARE(home.badge.showWorkbenchDot(), dot);
        QCOMPARE(home.staging.workbenchRefreshToken(), refreshToken);
    }
};

TVR_TEST_MAIN(TstHomeAiStaging)
#include "tst_home_ai_staging.moc"
