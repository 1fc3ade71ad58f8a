/*
 * Exercises the state objects behind the special feed cards and the store that keeps one of them
 * per feed item. Items are parsed from small JSON payloads, wrapped into cards by cardOf() and
 * handed to a state at construction or later through setCard(). Callbacks on the card record where
 * a tap ends, and QueryGate suspends material queries so that the loading flags can be read while
 * a query is under way. Tones, meta lines and header layout are checked as tables over static or
 * free-standing functions.
 */
#include "support/test_main.h"
#include "views_models/feed/agent_workbench_card_state.h"
#include "views_models/feed/market_value_brief_card_state.h"
#include "views_models/feed/special_card_state_store.h"
#include "views_models/feed/value_communication_card_state.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

// One waiting material query.
class QueryLatch : public QObject
{
    Q_OBJECT

signals:
    // Awaited by one suspended query. With a latch object for each query, one can be released
    // without waking the others.
    void released();
};

// Holds each material query open until released; then it succeeds or fails.
class QueryGate : public QObject
{
    Q_OBJECT

public:
    // The arguments of one query, kept by value so that they can be read after the caller's string
    // is gone.
    struct Call
    {
        QString type;
        int page = 0;
    };
    QList<Call> calls;
    // Grows in step with calls, so one index finds both a query's arguments and its latch. The
    // gate owns the latches as their QObject parent.
    QList<QueryLatch *> latches;
    // Read after the release and not when the query starts, so a test can still make queries fail
    // that are already waiting.
    bool fail = false;

    // The callback captures the gate by pointer, so the gate has to outlive every state that holds
    // it; the tests declare the gate first. A waiting query also reads that pointer through the
    // lambda object when it resumes, so the stored callback must stay alive until then.
    SpecialFeedItemCard::MaterialQueryChanged callback()
    {
        return [this](const QString &type, int page) -> QCoro::Task<void> {
            // Recorded before the coroutine suspends, so a test sees the call as soon as the query
            // starts. The type is a reference parameter and must not be used after the wait.
            calls.append({type, page});
            auto *latch = new QueryLatch;
            latch->setParent(this);
            latches.append(latch);
            co_await qCoro(latch, &QueryLatch::released);
            if (fail)
                throw std::runtime_error("load failed");
        };
    }
    // The index is the order in which the queries started, from 0, and must belong to a query that
    // has started, since at() does not accept one out of range.
    void release(int call) { emit latches.at(call)->released(); }
};

// Builds an aggregate card for company 600519. Id and subtype must be Latin-1, and data must be
// valid JSON, because the parser throws on anything else.
FeedItem aggregate(const char *id, const char *subtype, const QString &data)
{
    FeedItem item;
    item.feedItemId = QString::fromLatin1(id);
    item.objectType = QStringLiteral("aggregate_card");
    item.contentSubtype = QString::fromLatin1(subtype);
    item.company.stockCode = QStringLiteral("600519");
    // toStdString() yields UTF-8, the encoding the JSON parser expects, so the Chinese labels
    // survive.
    item.data = Json::parse(data.toStdString());
    return item;
}

// Two question tabs and one page of materials. The argument changes only the selected_tab of the
// materials, which lets a test redeliver the item with a different selection and everything else
// equal.
FeedItem investorItem(const QString &materialType = QStringLiteral("all"))
{
    // The first tab has a type and the second has none, which decides whether its "view all" is
    // enabled. A total of 9 at 4 per page makes three pages.
    return aggregate("ir-1", "investor_relations_workbench", QStringLiteral(R"({
      "tabs": [
        {"key": "questions", "label": "投资者提问", "type": "6", "items": [{"id": "q-1", "title": "分红比例？", "type": "6"}]},
        {"key": "other", "label": "其他", "items": [{"id": "o-1", "title": "无类型"}]}
      ],
      "investor_materials": {"selected_tab": "%1", "filter": {"value": "all", "options": [
          {"value": "all", "label": "全部类型"}, {"value": "qa", "label": "问答稿"}]},
        "page": 1, "page_size": 4, "total": 9,
        "items": [{"id": "m-1", "title": "问答稿", "actions": [{"key": "view_report", "label": "查看报告"}]}]}
    })").arg(materialType));
}

// The blanks around mva-01 are there for the trimming test. No page size is given; the total of 12
// is expected to make three pages.
FeedItem valueItem(int page = 1)
{
    // Each arg() fills the lowest-numbered marker left, so the address has to come before the
    // page.
    return aggregate("vc-1", "value_communication_workbench", QStringLiteral(R"({
      "narrative_reconstruction": {"feed_item_id": " mva-01 ", "content": "叙事"},
      "communication_site": {"url": "%1"},
      "value_materials": {"page": %2, "total": 12, "items": [{"id": "r-1", "title": "一图读懂"}]}
    })").arg(QStringLiteral("https://ir.example.com")).arg(page));
}

// Wraps an item as the states receive it. The item must be of a special kind, since the result of
// specialFeedItemKindFor() is unwrapped with value(); an ordinary feed item does not belong here.
SpecialFeedItemCard cardOf(const FeedItem &item, QList<FeedItemActionContext> *actions = nullptr,
                           QueryGate *gate = nullptr)
{
    SpecialFeedItemCard card;
    card.item = item;
    card.kind = specialFeedItemKindFor(item).value();
    // Keeps only a pointer to the list, so the list must outlive the card and its copies. Without
    // a list the action is dropped.
    card.onAction = [actions](const FeedItemActionContext &context) {
        if (actions)
            actions->append(context);
    };
    // Both query callbacks lead to the same gate, so a test reads a single sequence of calls
    // whichever card asked. Without a gate they are left unset.
    if (gate) {
        card.onInvestorMaterialQueryChanged = gate->callback();
        card.onValueMaterialQueryChanged = gate->callback();
    }
    return card;
}

} // namespace

// The per-item states of the workbench, brief and value-communication cards:
// what survives a redelivery or a scroll, the material queries' loading flag,
// and where taps end.
class TstSpecialCardStates : public QObject
{
    Q_OBJECT

private slots:
    // A chosen tab holds across deliveries until the payload's own selection changes.
    void workbenchSelectionFollowsTheSectionOnly()
    {
        AgentWorkbenchCardState state(cardOf(investorItem()));
        QCOMPARE(state.firstPanel(), AgentWorkbenchCardState::QuestionsPanel);
        QCOMPARE(state.secondPanel(), AgentWorkbenchCardState::MaterialsPanel);
        QCOMPARE(state.questionSelectedTab(), QStringLiteral("questions"));
        QVERIFY(state.questionViewAllEnabled());

        state.selectTab(AgentWorkbenchCardState::QuestionsPanel, QStringLiteral("other"));
        QCOMPARE(state.questionSelectedTab(), QStringLiteral("other"));
        QVERIFY(!state.questionViewAllEnabled()); // no type, no file types, no telling words
        QCOMPARE(state.questionRows().size(), 1);
        QCOMPARE(state.questionRows().first().id, QStringLiteral("o-1"));

        // The same payload delivered again: the tab chosen by hand stays.
        state.setCard(cardOf(investorItem()));
        QCOMPARE(state.questionSelectedTab(), QStringLiteral("other"));
        QCOMPARE(state.materialFilterLabel(), QStringLiteral("全部类型"));

        // Here the payload's selection for the materials moves from all to qa. The filter label
        // follows it, while the questions panel, whose own section is unchanged, keeps its chosen
        // tab.
        state.setCard(cardOf(investorItem(QStringLiteral("qa"))));
        QCOMPARE(state.materialFilterLabel(), QStringLiteral("问答稿"));
        QCOMPARE(state.questionSelectedTab(), QStringLiteral("other"));
    }

    // One query at a time: the filter is disabled and page taps are ignored
    // until the callback ends, whether it succeeds or fails.
    void workbenchRunsOneMaterialQueryAtATime()
    {
        QFETCH(bool, fails);
        QueryGate gate;
        gate.fail = fails;
        AgentWorkbenchCardState state(cardOf(investorItem(), nullptr, &gate));
        QVERIFY(state.showsMaterialPagination());
        // Nine items at four per page round up to three pages.
        QCOMPARE(state.materialPageCount(), 3);

        state.selectMaterialType(QStringLiteral("qa"));
        QVERIFY(state.materialLoading());
        QVERIFY(!state.materialFilterEnabled());
        // Ignored and not queued: the only call is the type change, for qa on page 1, and no page
        // 2 request follows after the release.
        state.selectMaterialPage(2);
        QCOMPARE(gate.calls.size(), 1);
        QCOMPARE(gate.calls.first().type, QStringLiteral("qa"));
        QCOMPARE(gate.calls.first().page, 1);

        gate.release(0);
        QTRY_VERIFY(!state.materialLoading());
        QVERIFY(state.materialFilterEnabled());
        // No new card has been delivered since the type change, so the selection in the payload is
        // still all. That is what the page query names, not the qa asked for before, and it holds
        // after success and failure alike.
        state.selectMaterialPage(2);
        QCOMPARE(gate.calls.size(), 2);
        QCOMPARE(gate.calls.last().type, QStringLiteral("all"));
        QCOMPARE(gate.calls.last().page, 2);
        gate.release(1);
        QTRY_VERIFY(!state.materialLoading());
    }
    // Qt Test finds the table by its name, so it may stand after the slot it feeds.
    void workbenchRunsOneMaterialQueryAtATime_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("success") << false;
        QTest::newRow("failure") << true;
    }

    // Overlapping page queries: the spinner goes with the last one, not the first.
    void valueMaterialSpinnerClearsWithTheLastQuery()
    {
        // Unlike the workbench, this card accepts a page tap while another page is loading, so two
        // queries can be open at once.
        QueryGate gate;
        ValueCommunicationCardState state(cardOf(valueItem(), nullptr, &gate), {});
        QCOMPARE(state.pageCount(), 3);
        state.selectMaterialPage(2);
        state.selectMaterialPage(3);
        QVERIFY(state.materialsLoading());
        // The type menu is disabled meanwhile.
        state.selectMaterialType(QStringLiteral("video"));
        // The two calls are the two pages; the type selection added none.
        QCOMPARE(gate.calls.size(), 2);

        // Attached after both queries have started, so it records only what happens as they end.
        QSignalSpy loading(&state, &ValueCommunicationCardState::loadingChanged);
        gate.fail = true; // a failing query clears its share too
        // One query is still open, so the flag stays set and no change is signalled. The flag has
        // to track how many queries are open, not just that one has ended.
        gate.release(0);
        QVERIFY(state.materialsLoading());
        QCOMPARE(loading.size(), 0);
        gate.release(1);
        // Only the end of the last query switches the flag, which gives exactly one signal.
        QTRY_VERIFY(!state.materialsLoading());
        QCOMPARE(loading.size(), 1);
    }

    // The rows expect a scheme of http or https, written in either case. Other schemes do not
    // open, nor does an address with no scheme at all, such as the bare host.
    void valueSiteVisitOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https with host") << QStringLiteral("https://ir.example.com/a") << true;
        QTest::newRow("capital scheme") << QStringLiteral("HTTP://ir.example.com") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://ir.example.com") << false;
        QTest::newRow("bare host") << QStringLiteral("ir.example.com") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    }
    void valueSiteVisitOpensOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        FeedItem item = valueItem();
        // Only the address is replaced, so the rest of the payload cannot influence the result.
        item.data["communication_site"]["url"] = url.toStdString();
        QList<QUrl> opened;
        // Records the address instead of opening it.
        ValueCommunicationCardState state(cardOf(item), [&opened](const QUrl &address) {
            opened.append(address);
            return true;
        });
        // The visible state and the tap have to agree: when canVisitSite() is false, a call to
        // visitSite() must still not reach the opener.
        QCOMPARE(state.canVisitSite(), opens);
        state.visitSite();
        QCOMPARE(opened.size(), opens ? 1 : 0);
    }

    void valueNarrativeOpensTheTrimmedId()
    {
        QStringList opened;
        SpecialFeedItemCard card = cardOf(valueItem());
        // Set before the state is built, since the state works with the card it is given.
        card.onOpenNarrativeReport = [&opened](const QString &id) { opened.append(id); };
        ValueCommunicationCardState state(card, {});
        state.tapNarrative();
        QCOMPARE(opened, QStringList{QStringLiteral("mva-01")});

        FeedItem noId = valueItem();
        // With no id the tap has nowhere to go. The changed card still carries the callback, so
        // the unchanged count shows that the missing id stopped it.
        noId.data["narrative_reconstruction"].erase("feed_item_id");
        card.item = noId;
        state.setCard(card);
        state.tapNarrative();
        QCOMPARE(opened.size(), 1);
    }

    // Each variant's kind for the view.
    void workbenchVariants_data()
    {
        QTest::addColumn<int>("variant"); // AgentWorkbenchVariant
        QTest::addColumn<AgentWorkbenchCardState::Variant>("kind");
        QTest::newRow("investor relations") << int(AgentWorkbenchVariant::investorRelations)
                                            << AgentWorkbenchCardState::InvestorRelationsVariant;
        QTest::newRow("disclosure") << int(AgentWorkbenchVariant::disclosureCompliance)
                                    << AgentWorkbenchCardState::DisclosureComplianceVariant;
        QTest::newRow("sentiment") << int(AgentWorkbenchVariant::sentimentMonitoring)
                                   << AgentWorkbenchCardState::SentimentMonitoringVariant;
        QTest::newRow("intelligence") << int(AgentWorkbenchVariant::intelligenceMining)
                                      << AgentWorkbenchCardState::IntelligenceMiningVariant;
    }
    void workbenchVariants()
    {
        QFETCH(int, variant);
        QFETCH(AgentWorkbenchCardState::Variant, kind);
        // The variant is stored in the table as an int, so it is cast back before the lookup.
        QCOMPARE(AgentWorkbenchCardState::variantKindFor(AgentWorkbenchVariant(variant)), kind);
    }

    void toneRules_data()
    {
        using Tone = SpecialCardTones::Tone;
        // Chooses the function under test: status and level belong to the workbench, channel and
        // site to the value communication card. The text column holds the visible words, except
        // for channel, where it holds a colour name.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<SpecialCardTones::Tone>("tone");
        QTest::newRow("pending_review") << "status" << "pending_review" << "" << Tone::Warning;
        // With an empty key the words alone decide.
        QTest::newRow("replied") << "status" << "" << "已回复" << Tone::Green;
        // The key x is unknown, so the words decide here as well.
        QTest::newRow("review words") << "status" << "x" << "待复核" << Tone::Warning;
        // Neither key nor words match a rule, and a status then falls back to Tertiary. Levels
        // fall back to Primary instead, as the rows for HIGH and critical show.
        QTest::newRow("no rule") << "status" << "draft" << "草稿" << Tone::Tertiary;
        QTest::newRow("level high") << "level" << "高" << "" << Tone::Accent;
        QTest::newRow("level middle") << "level" << "中" << "" << Tone::Warning;
        QTest::newRow("level low") << "level" << "低" << "" << Tone::Green;
        QTest::newRow("HIGH matches nothing") << "level" << "HIGH" << "" << Tone::Primary;
        QTest::newRow("Negative tone") << "level" << "Negative" << "" << Tone::Accent;
        // A recognised publishing state comes before the colour sent with it, in this row and the
        // next.
        QTest::newRow("unpublished beats green") << "channel" << "unpublished" << "green" << Tone::Tertiary;
        QTest::newRow("published beats orange") << "channel" << "published" << "orange" << Tone::Green;
        QTest::newRow("empty grey") << "channel" << "" << "grey" << Tone::Tertiary;
        QTest::newRow("empty no colour") << "channel" << "" << "" << Tone::Tertiary;
        QTest::newRow("pending channel") << "channel" << "pending" << "" << Tone::Accent;
        // Purple is not a colour the rule knows, so running decides and gives Green.
        QTest::newRow("unknown colour falls to the status") << "channel" << "running" << "purple" << Tone::Green;
        QTest::newRow("unknown level") << "level" << "critical" << "" << Tone::Primary;
        QTest::newRow("optimising site") << "site" << "x" << "GEO 优化中" << Tone::Warning;
        // The same word gives Tertiary for a channel, so the site and channel rules are not
        // interchangeable.
        QTest::newRow("unpublished site counts published") << "site" << "unpublished" << "" << Tone::Green;
    }
    void toneRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(SpecialCardTones::Tone, tone);
        // The last branch takes every other name as site, so a misspelt rule in the table would be
        // checked against the site tones.
        if (rule == u"status")
            QCOMPARE(AgentWorkbenchCardState::statusTone({value, text}), tone);
        else if (rule == u"level")
            QCOMPARE(AgentWorkbenchCardState::levelTone(value), tone);
        else if (rule == u"channel")
            QCOMPARE(ValueCommunicationCardState::channelTone({QString(), QString(), {value, value, std::nullopt}, text}),
                     tone);
        else
            QCOMPARE(ValueCommunicationCardState::statusTone({value, text, std::nullopt}), tone);
    }

    // The row's meta line is markup: the server's words must reach it as text.
    void rowMetaLine_data()
    {
        QTest::addColumn<QString>("parts"); // which of time, status, stock, subtitle are asked for
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("line");
        // The colour is in ARGB form: ff for full opacity, then 11, 7e and 39 from the QColor
        // passed to metaLine() below.
        const QString status = QStringLiteral("<b><font color=\"#ff117e39\">已回复</font></b>");
        QTest::newRow("all four in order") << "tbks" << "10:30" << "平安银行" << "10:30 · " + status + " · 平安银行 · 摘要";
        QTest::newRow("only those asked for") << "ts" << "10:30" << "平安银行" << "10:30 · 摘要";
        QTest::newRow("empty parts leave no separator") << "tbks" << "" << "" << status + " · 摘要";
        QTest::newRow("nothing") << "" << "10:30" << "平安银行" << "";
        // Angle brackets, ampersand and quotes are escaped within each part, while the separator
        // between the parts stays as it is.
        QTest::newRow("markup escaped") << "tk" << "<b>9:00</b>" << "A&B \"C\"" << "&lt;b&gt;9:00&lt;/b&gt; · A&amp;B &quot;C&quot;";
    }
    void rowMetaLine()
    {
        QFETCH(QString, parts);
        QFETCH(QString, time);
        QFETCH(QString, stock);
        QFETCH(QString, line);
        AgentWorkbenchRowView row;
        row.time = time;
        // Status and subtitle are the same in every row; the table varies the time, the stock and
        // which parts are asked for.
        row.statusText = QStringLiteral("已回复");
        row.stockText = stock;
        row.subtitle = QStringLiteral("摘要");
        // The letters stand for the arguments in order: t time, b status, k stock, s subtitle.
        // Their order in the table does not matter, as each is only looked up.
        QCOMPARE(row.metaLine(parts.contains(u't'), parts.contains(u'b'), parts.contains(u'k'), parts.contains(u's'),
                              QColor(0x11, 0x7e, 0x39)),
                 line);
    }

    void dailyHeaderStacksOnlyForLongTimesOnNarrowWindows_data()
    {
        QTest::addColumn<qreal>("window");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("stacks");
        // Stacking needs both a window narrower than 400 and at least 12 characters. The first two
        // rows differ by one character, and the last shows that a longer text does not stack at
        // 400.
        QTest::newRow("399, 12 characters") << 399.0 << "2026-12-15 8" << true;
        // The trailing blank counts towards the length: ten characters of date and one blank make
        // 11.
        QTest::newRow("399, 11 characters") << 399.0 << "2026-12-15 " << false;
        QTest::newRow("400, 16 characters") << 400.0 << "2026-12-15 08:00" << false;
    }
    void dailyHeaderStacksOnlyForLongTimesOnNarrowWindows()
    {
        QFETCH(qreal, window);
        QFETCH(QString, time);
        QFETCH(bool, stacks);
        // Both cards have a function of their own for this rule, so a change to one has to be made
        // in the other.
        QCOMPARE(AgentWorkbenchCardState::stacksDailyHeader(window, time), stacks);
        QCOMPARE(MarketValueBriefCardState::stacksHeader(window, time), stacks);
    }

    // The store keeps one state per item across syncs (a scroll or a next
    // page changes nothing), hands changed items to it, and ends the states
    // of items that left, deleting them only when told (the views drawing
    // them are released by then).
    void storeKeepsOneStatePerItem()
    {
        // Declared before the store, as is the counter below, because the card factory refers to
        // both for as long as the store lives.
        QList<FeedItemActionContext> actions;
        int cardsMade = 0;
        // Counting the cards made shows whether a sync has read an item again.
        SpecialCardStateStore store({[&](const FeedItem &item) {
                                         ++cardsMade;
                                         return cardOf(item, &actions);
                                     },
                                     {}, nullptr, [](const QUrl &) { return true; }, {}});
        FeedItem ordinary;
        ordinary.feedItemId = QStringLiteral("plain");
        const FeedItem brief = aggregate("mv-1", "market_value_management", QStringLiteral("{}"));
        QList<FeedItem> items{ordinary, investorItem(), brief, valueItem()};
        store.sync(items);
        // An ordinary item gets no state, but it still takes up its index, so the special items
        // start at 1.
        QVERIFY(!store.stateForItem(0));
        // A QPointer becomes null when its object is deleted, which lets the checks below tell a
        // kept state from a deleted one.
        QPointer<QObject> workbench = store.stateForItem(1);
        QPointer<QObject> briefState = store.stateForItem(2);
        QPointer<QObject> value = store.stateForItem(3);
        QVERIFY(qobject_cast<AgentWorkbenchCardState *>(workbench));
        QVERIFY(qobject_cast<MarketValueBriefCardState *>(briefState));
        QVERIFY(qobject_cast<ValueCommunicationCardState *>(value));
        // A choice made by hand would be lost if the next sync replaced the state by a new one.
        qobject_cast<AgentWorkbenchCardState *>(workbench)->selectTab(AgentWorkbenchCardState::QuestionsPanel,
                                                                 QStringLiteral("other"));
        const int made = cardsMade;

        items.append(ordinary); // a next page
        store.sync(items);
        QCOMPARE(store.stateForItem(1), workbench.data());
        QCOMPARE(cardsMade, made); // equal items are not read again
        QCOMPARE(qobject_cast<AgentWorkbenchCardState *>(workbench)->questionSelectedTab(), QStringLiteral("other"));

        // The same id with new data: the existing object is updated to page 2 instead of being
        // replaced.
        items[3] = valueItem(2);
        store.sync(items);
        QCOMPARE(store.stateForItem(3), value.data());
        QCOMPARE(qobject_cast<ValueCommunicationCardState *>(value)->page(), 2);

        // Two items have left and the value item has moved from index 3 to 1. Its state moves
        // along, because it belongs to the item and not to the position.
        store.sync({ordinary, valueItem(2)});
        QCOMPARE(store.stateForItem(1), value.data());
        // Carries out any deferred deletion already posted, so the next check proves that sync()
        // has not scheduled the dropped states for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(workbench && briefState);
        // Only the dropped states go; the value state is still in the list and must survive.
        store.deleteDropped();
        QTRY_VERIFY(!workbench);
        QTRY_VERIFY(!briefState);
        QVERIFY(value);

        // Ends the remaining state as well, and it is final: a later sync with the same items
        // creates no states.
        store.dispose();
        QTRY_VERIFY(!value);
        store.sync(items);
        QVERIFY(!store.stateForItem(1));
    }

    // The brief's header texts and report title come from the data with fallbacks.
    void briefHeaderFallbacks()
    {
        FeedItem item = aggregate("mv-1", "market_value_management", QStringLiteral("{}"));
        // This summary is accepted as the title once its blanks are trimmed.
        item.summary = QStringLiteral(" 市值管理智能体 ");
        MarketValueBriefCardState state(cardOf(item), {}, nullptr);
        QCOMPARE(state.agentTitle(), QStringLiteral("市值管理智能体"));
        // This one is not taken as the title, which comes out as the standard name. The tag is
        // used unchanged as the badge.
        item.summary = QStringLiteral("市值简报");
        item.agentTag = QStringLiteral("市值标签");
        state.setCard(cardOf(item), {});
        QCOMPARE(state.agentTitle(), QStringLiteral("市值管理智能体"));
        QCOMPARE(state.badge(), QStringLiteral("市值标签"));
        // The payload is an empty object, so the texts from here to the suggestions heading are
        // defaults, and having no suggestions counts as 0. The stock code comes from the item's
        // company instead.
        QCOMPARE(state.agentDescription(), QStringLiteral("市值体检 / 资本运作 / 并购重组标的"));
        QCOMPARE(state.runningStatus(), QStringLiteral("运行中"));
        QCOMPARE(state.reportTitle(), QStringLiteral("市值分析报告"));
        QCOMPARE(state.suggestionsHeading(), QStringLiteral("行动建议（0项）"));
        QCOMPARE(state.stockCode(), QStringLiteral("600519"));
    }
};

// The generated .moc below also covers QueryLatch and QueryGate, which are defined in this source
// file too; without it the released() signal would have no body.
TVR_TEST_GUILESS_MAIN(TstSpecialCardStates)
#include "tst_special_card_states.moc"
