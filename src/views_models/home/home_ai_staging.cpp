/*
 * Stages material in three kinds of insertion-ordered maps and mirrors them to two readers: the
 * chip model through publish(), and the chat session through its context sources or its confirmed
 * sources. A staging call first works out what would be staged, checks the limit, and then writes
 * the members, publishes and tells the chat, so a refusal leaves the maps as they were. Data also
 * flows back: when the chat reports dropped sources, the maps are pruned to what it still holds.
 * Calls that stage material or open conversations do nothing unless start() has run and stop() has
 * not; the removal calls work regardless.
 */
#include "views_models/home/home_ai_staging.h"

#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "domain/models/feed_ai_reference_context.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/home_navigation_controller.h"
#include "state/chat/chat_session.h"
#include "views_models/database/database_view_model.h"
#include "views_models/home/desktop_shell_layout.h"
#include "views_models/home/generating_count_poll.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_tab_navigator.h"
#include "state/stock_context.h"

#include <QSet>
#include <QTimer>

namespace tvr {

namespace {

// Tab index at which a new recommendation reloads the page instead of raising the dot. It has to
// follow the tab order of HomeTabNavigator.
constexpr int kStagingWorkbenchTab = 3;

// Goes through Json so that quotes and backslashes in the value are escaped. Both callers pass a
// code, so "600000" becomes {"agent_name":"600000"}; an empty code still yields the key with an
// empty string.
QString agentNameTvt(const QString &value)
{
    return toQString(Json{{"agent_name", toStdString(value)}}.dump());
}

} // namespace

// The chip model is created here, not in start(), because its property is CONSTANT and QML may
// read the pointer before anything runs. It is a child of this object and dies with it.
HomeAiStaging::HomeAiStaging(HomeTabNavigator *tabs, HomeActions *actions, QObject *parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_actions(actions)
    , m_pendingModel(new PendingCitationListModel(this))
{
}

HomeAiStaging::~HomeAiStaging()
{
    stop();
}

// A second call while running is ignored together with its dependencies; call stop() first to swap
// them. The chat and the navigation controller are tracked by QPointer, but the other dependencies
// stay raw pointers and must outlive their use here.
void HomeAiStaging::start(Dependencies dependencies)
{
    if (m_running)
        return;
    m_dependencies = dependencies;
    m_chat = dependencies.chat;
    m_homeNavigation = dependencies.homeNavigation;
    m_running = true;
    if (m_chat)
        connect(m_chat, &ChatSession::stagedSourcesDropped, this, &HomeAiStaging::handleStagedSourcesDropped);
    if (m_homeNavigation) {
        connect(m_homeNavigation, &HomeNavigationController::changed, this,
                &HomeAiStaging::handleHomeNavigationRequest);
        // A request stored before the screen existed.
        QTimer::singleShot(0, this, [this] {
            // Destroying this object cancels the delayed call, but stop() does not, hence the
            // check when it fires.
            if (m_running)
                handleHomeNavigationRequest();
        });
    }
}

// Drops the connections but keeps the staged maps and the last handled request sequence, so a
// later start() does not replay a request already acted on.
void HomeAiStaging::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_chat)
        disconnect(m_chat, nullptr, this, nullptr);
    if (m_homeNavigation)
        disconnect(m_homeNavigation, nullptr, this, nullptr);
}

// Empty when there is no stock context; callers treat that as no company bound.
QString HomeAiStaging::boundStockCode() const
{
    return m_dependencies.stockContext ? m_dependencies.stockContext->stockCode().trimmed() : QString();
}

// ---------------------------------------------------------------- lists

QList<ChatReferenceItem> HomeAiStaging::aiReferences() const
{
    // Reads the confirmed deliverables, not the selected ones: a deliverable shows as a chip
    // through the confirmed map alone.
    QList<ChatReferenceItem> references = m_homeFeedReferences.values();
    references << databaseReferencesFrom(m_confirmedDatabaseSources);
    references << workbenchReferencesFrom(m_confirmedWorkbenchItems);
    return references;
}

QList<PendingCitationItem> HomeAiStaging::pendingCitationItemList() const
{
    QList<PendingCitationItem> chips;
    for (const ChatReferenceItem &reference : aiReferences())
        chips << PendingCitationItem::fromReference(reference);
    return chips;
}

// Has to follow a change to the staged maps, or the chips go stale. The model is updated before
// the signal, so listeners find it current. The chat is not told here; callers do that separately.
void HomeAiStaging::publish()
{
    m_pendingModel->assign(pendingCitationItemList());
    emit referencesChanged();
}

// ---------------------------------------------------------------- conversions

ChatReferenceItem HomeAiStaging::databaseReference(const QString &key, const SelectedKnowledgeSource &selected)
{
    // The label falls back from title to type label to a fixed text, while the title field stays
    // as it is. A blank title with type label "Report" gives label "Report" and an empty title.
    const QString title = selected.source.title.trimmed();
    QString label = title;
    if (label.isEmpty())
        label = selected.type.label.trimmed();
    if (label.isEmpty())
        label = kDatabaseFallbackLabel;
    return ChatReferenceItem{key, label, ChatReferenceSourceKind::database, kDatabaseSourceLabel, title};
}

// The key doubles as the chip id, which is what removePendingCitation() later uses to find the
// entry in both deliverable maps.
ChatReferenceItem HomeAiStaging::workbenchReference(const QString &key, const WorkbenchOutputItem &output)
{
    const QString title = output.displayTitle().trimmed();
    return ChatReferenceItem{key, title.isEmpty() ? kWorkbenchFallbackLabel : title,
                             ChatReferenceSourceKind::workbench, kWorkbenchSourceLabel, title};
}

// The id sent to the chat is the knowledge source's own, whereas the chip made by
// databaseReference() carries the map key.
ChatAgentSource HomeAiStaging::databaseAgentSource(const SelectedKnowledgeSource &selected)
{
    ChatAgentSource source;
    source.id = Json(toStdString(selected.source.id));
    source.type = selected.type.requestValue();
    source.title = selected.source.title;
    source.sourceLabel = selected.type.label;
    return source;
}

ChatAgentSource HomeAiStaging::workbenchAgentSource(const QString &key, const WorkbenchOutputItem &output)
{
    const QString title = output.displayTitle();
    ChatAgentSource source;
    // Here the source id is the selection key; the deliverable's own id travels in the payload
    // below.
    source.id = Json(toStdString(key));
    source.type = kWorkbenchSourceType;
    source.title = title;
    source.sourceLabel = kWorkbenchSourceLabel;
    source.payload = Json{
        {"id", toStdString(output.id)},
        {"type", kWorkbenchSourceType},
        {"title", toStdString(title)},
        {"agent_id", output.agentId},
        {"report_type", output.reportType},
        {"ytdd_html_id", toStdString(output.ytddHtmlId)},
        {"stock_code", toStdString(output.stockCode)},
    };
    return source;
}

QList<ChatReferenceItem> HomeAiStaging::databaseReferencesFrom(const DatabaseSources &sources)
{
    QList<ChatReferenceItem> references;
    for (const auto &[key, selected] : sources.entries())
        references << databaseReference(key, selected);
    return references;
}

QList<ChatReferenceItem> HomeAiStaging::workbenchReferencesFrom(const WorkbenchItems &items)
{
    QList<ChatReferenceItem> references;
    for (const auto &[key, output] : items.entries())
        references << workbenchReference(key, output);
    return references;
}

// ---------------------------------------------------------------- the limit

QList<ChatReferenceItem> HomeAiStaging::referencesForSelectionLimit(const std::optional<FeedReferences> &homeFeed,
                                                                    const std::optional<DatabaseSources> &database,
                                                                    const std::optional<WorkbenchItems> &workbench) const
{
    // Callers pass {} for a part they do not change, which is an absent optional and means "use
    // the current map". A map that is given but empty counts as no items of that kind.
    QList<ChatReferenceItem> references = (homeFeed ? *homeFeed : m_homeFeedReferences).values();
    if (database) {
        references << databaseReferencesFrom(*database);
    } else {
        // Ticks on the database page take up room before they are confirmed. With 2 feed
        // references, 1 confirmed source and 2 others ticked, the count is already 5 and a further
        // feed reference is refused. A source both confirmed and ticked has one key and counts
        // once.
        DatabaseSources merged = m_confirmedDatabaseSources;
        if (m_dependencies.database)
            merged = merged.merged(m_dependencies.database->selectedSourcesByKey());
        references << databaseReferencesFrom(merged);
    }
    references << workbenchReferencesFrom(workbench ? *workbench
                                                    : m_confirmedWorkbenchItems.merged(m_selectedWorkbenchItems));
    return references;
}

// Collects kind and id in a set, so a repeated id within one kind takes one place. The kind prefix
// keeps a file and a reference with equal ids apart: 4 distinct references and 2 files make 6.
int HomeAiStaging::mergedPendingCitationCount(const QList<ChatReferenceItem> &references) const
{
    const QString referenceKind = pendingCitationKindName(PendingCitationKind::reference);
    QSet<QString> keys;
    for (const ChatReferenceItem &reference : references)
        keys.insert(referenceKind + u':' + PendingCitationItem::fromReference(reference).id);
    if (m_chat) {
        for (const PendingCitationItem &chip : m_chat->pendingCitationItemList()) {
            // The chat's own reference chips are skipped because the passed list already describes
            // the complete planned set; counting them would include references that are about to
            // be replaced.
            if (chip.kind != PendingCitationKind::reference)
                keys.insert(pendingCitationKindName(chip.kind) + u':' + chip.id);
        }
    }
    return int(keys.size());
}

// Five pass, a sixth is refused. Since a refusal shows a toast, call this for a real staging
// attempt and before changing any member, not as a silent query.
bool HomeAiStaging::ensurePendingCitationLimit(const QList<ChatReferenceItem> &references) const
{
    if (mergedPendingCitationCount(references) <= kMaxReferences)
        return true;
    AppToast::warning(kLimitExceeded);
    return false;
}

// ---------------------------------------------------------------- staging

void HomeAiStaging::showAiTabBelowSplit()
{
    // From 1280 the AI pane stands beside the main pane; below, it is the AI tab.
    if (!m_tabs || !m_actions || m_actions->layoutWidth() >= DesktopShellLayout::kSplitMinWindowWidth)
        return;
    if (m_tabs->currentTabIndex() != DesktopShellLayout::kAiTabIndex)
        m_tabs->selectTab(DesktopShellLayout::kAiTabIndex);
}

bool HomeAiStaging::stageHomeFeedReference(const ChatReferenceItem &item, const ChatAgentSource &source)
{
    if (!m_running)
        return false;
    // Works on a copy so that a refusal leaves the staged map untouched. Staging an id that is
    // already present takes no extra place.
    FeedReferences next = m_homeFeedReferences;
    next.insert(item.id, item);
    if (!ensurePendingCitationLimit(referencesForSelectionLimit(next)))
        return false;
    m_homeFeedReferences = std::move(next);
    publish();
    showAiTabBelowSplit();
    // Without a chat the reference still counts as staged and its chip is shown.
    if (!m_chat)
        return true;
    // A source without payload data is not sent as an agent source; the chat then receives just
    // the references. Both branches pass the full feed map, not the new item alone.
    const bool withoutPayload = !source.payload || source.payload->empty();
    if (withoutPayload)
        m_chat->setContextAgentSources({}, m_homeFeedReferences.values());
    else
        m_chat->addContextAgentSources({source}, m_homeFeedReferences.values());
    // Launched after the sources are handed over and not awaited: the returned true means staged,
    // not that the chat is ready.
    launchTask(m_chat->initialize(), QStringLiteral("chat initialize"));
    return true;
}

bool HomeAiStaging::openFeedAskAi(const FeedItemActionContext &context, std::optional<int> sourceType,
                                  const QString &titleOverride)
{
    std::optional<Json> type;
    if (sourceType)
        type = Json(*sourceType);
    const FeedAiReferenceContext reference = buildFeedItemAiReferenceContext(context.action, context.item, type);
    // An override that is empty after cleaning does not count, and the reference's own title is
    // used. If that is empty too, the chip keeps an empty title while the agent source below takes
    // the label.
    const QString overridden = cleanFeedAiTitle(titleOverride);
    const QString title = overridden.isEmpty() ? cleanFeedAiTitle(reference.title) : overridden;
    const QString label = cleanFeedAiTitle(reference.label);

    const ChatReferenceItem item{reference.id, label, ChatReferenceSourceKind::homeFeed, kHomeFeedSourceLabel, title};
    ChatAgentSource source;
    source.id = Json(toStdString(reference.id));
    source.type = Json(toStdString(kFeedActionType));
    source.title = title.isEmpty() ? label : title;
    source.sourceLabel = kFeedActionSourceLabel;
    source.payload = reference.requestPayload;
    return stageHomeFeedReference(item, source);
}

// The same prefixed id goes into the chip and the agent source, because clearHomeFeedReference()
// rebuilds the source from the chip id. Item id " 42 " gives "financial-telegraph-42" there and
// plain "42" in the payload.
std::pair<ChatReferenceItem, ChatAgentSource>
HomeAiStaging::financialTelegraphReference(const FinancialTelegraphItem &item, const QString &stockCode)
{
    const QString code = stockCode.trimmed();
    const QString itemId = item.id.trimmed();
    const QString id = QStringLiteral("financial-telegraph-") + itemId;
    // The first non-blank of title, summary and the fixed label is used, so the source is never
    // sent with an empty title.
    QString title = item.title.trimmed();
    if (title.isEmpty())
        title = item.summary.trimmed();
    if (title.isEmpty())
        title = kTelegraphLabel;
    const ChatReferenceItem reference{id, kTelegraphLabel, ChatReferenceSourceKind::homeFeed, kTelegraphLabel, title};
    ChatAgentSource source;
    source.id = Json(toStdString(id));
    source.type = Json(toStdString(kFeedActionType));
    source.title = title;
    source.sourceLabel = kTelegraphSourceLabel;
    Json payload = Json::object();
    payload["id"] = toStdString(itemId);
    payload["type"] = kTelegraphSourceType;
    // With no bound company the key is left out rather than sent empty.
    if (!code.isEmpty())
        payload["stock_code"] = toStdString(code);
    source.payload = std::move(payload);
    return {reference, source};
}

bool HomeAiStaging::openFinancialTelegraphAskAi(const FinancialTelegraphItem &item)
{
    const auto [reference, source] = financialTelegraphReference(item, boundStockCode());
    return stageHomeFeedReference(reference, source);
}

bool HomeAiStaging::openFeedDetailAskAi(const FeedItemAction &action, const FeedDetail &detail,
                                        const std::optional<FeedItem> &item)
{
    // Unlike the card path, the title is used as the builder returns it, with no override and no
    // cleaning; the chip label alone is cleaned.
    const FeedAiReferenceContext reference = buildFeedDetailAiReferenceContext(action, detail, item);
    const ChatReferenceItem chip{reference.id, cleanFeedAiTitle(reference.label), ChatReferenceSourceKind::homeFeed,
                                 kHomeFeedSourceLabel, reference.title};
    ChatAgentSource source;
    source.id = Json(toStdString(reference.id));
    source.type = Json(toStdString(kFeedActionType));
    source.title = reference.title.isEmpty() ? reference.label : reference.title;
    source.sourceLabel = kFeedActionSourceLabel;
    source.payload = reference.requestPayload;
    return stageHomeFeedReference(chip, source);
}

void HomeAiStaging::clearHomeFeedReference(const std::optional<QString> &referenceId)
{
    // With nothing staged here the chat's context sources are still cleared, whether or not an id
    // was given, as the chat may hold some that this object does not.
    if (m_homeFeedReferences.isEmpty()) {
        if (m_chat)
            m_chat->clearContextAgentSources();
        return;
    }
    if (!referenceId) {
        m_homeFeedReferences.clear();
        publish();
        if (m_chat)
            m_chat->clearContextAgentSources();
        return;
    }
    // An unknown id changes nothing, so neither the chips nor the chat are touched.
    if (!m_homeFeedReferences.remove(*referenceId))
        return;
    publish();
    if (m_chat) {
        // Id and type are what identify the source to the chat. Both must equal what the staging
        // methods set, so a change to the type there has to be repeated here.
        ChatAgentSource source;
        source.id = Json(toStdString(*referenceId));
        source.type = Json(toStdString(kFeedActionType));
        m_chat->removeAgentSource(source);
    }
}

// The given map stands in for the confirmed sources and the page's ticks when counting, so ticks
// are not added on top. An empty map removes the knowledge sources from the chips.
bool HomeAiStaging::confirmDatabaseSources(const DatabaseSources &sources)
{
    if (!m_running || !ensurePendingCitationLimit(referencesForSelectionLimit({}, sources)))
        return false;
    m_confirmedDatabaseSources = sources;
    publish();
    syncConfirmedSourcesToChat();
    showAiTabBelowSplit();
    return true;
}

bool HomeAiStaging::replaceConfirmedDatabaseSources(const DatabaseSources &sources, const DatabaseSources &counted)
{
    // The limit is tested against `counted`, but `sources` is what gets stored. With 1 deliverable
    // staged, 4 counted and 2 in `sources`, the check sees 5 and passes, and 3 chips result.
    if (!m_running || !ensurePendingCitationLimit(referencesForSelectionLimit({}, counted)))
        return false;
    m_confirmedDatabaseSources = sources;
    publish();
    syncConfirmedSourcesToChat();
    return true;
}

bool HomeAiStaging::toggleWorkbenchSelection(const WorkbenchOutputItem &output, bool selected)
{
    if (!m_running)
        return false;
    const QString key = workbenchSelectionKey(output);
    if (selected) {
        WorkbenchItems merged = m_confirmedWorkbenchItems.merged(m_selectedWorkbenchItems);
        // A deliverable already staged skips the limit check, so ticking it again is not refused
        // even when all places are taken. A new one is counted with itself included.
        if (!merged.contains(key)) {
            merged.insert(key, output);
            if (!ensurePendingCitationLimit(referencesForSelectionLimit({}, {}, merged)))
                return false;
        }
        // A tick confirms at once: both maps are written together, and unticking removes from
        // both. Leaving the key in one would keep it in the merged count.
        m_selectedWorkbenchItems.insert(key, output);
        m_confirmedWorkbenchItems.insert(key, output);
    } else {
        m_selectedWorkbenchItems.remove(key);
        m_confirmedWorkbenchItems.remove(key);
    }
    publish();
    syncConfirmedSourcesToChat();
    if (selected)
        showAiTabBelowSplit();
    return true;
}

// Sends the complete confirmed set, not the difference, so it must run after the maps have
// changed. Feed references are absent on purpose: they reach the chat through the context source
// calls.
void HomeAiStaging::syncConfirmedSourcesToChat()
{
    if (!m_chat)
        return;
    QList<ChatAgentSource> sources;
    for (const auto &[key, selected] : m_confirmedDatabaseSources.entries())
        sources << databaseAgentSource(selected);
    for (const auto &[key, output] : m_confirmedWorkbenchItems.entries())
        sources << workbenchAgentSource(key, output);
    QList<ChatReferenceItem> references = databaseReferencesFrom(m_confirmedDatabaseSources);
    references << workbenchReferencesFrom(m_confirmedWorkbenchItems);
    m_chat->setAgentSources(std::move(sources), std::move(references));
}

void HomeAiStaging::removePendingCitation(const PendingCitationItem &chip)
{
    // File chips, and chips without a source kind, have no entry in these maps.
    if (chip.kind != PendingCitationKind::reference || !chip.sourceKind)
        return;
    switch (*chip.sourceKind) {
    case ChatReferenceSourceKind::homeFeed:
        clearHomeFeedReference(chip.id);
        return;
    case ChatReferenceSourceKind::database:
        if (m_confirmedDatabaseSources.remove(chip.id))
            publish();
        // Done even if the source was not confirmed: it may be merely ticked on the page, and a
        // remaining tick would go on counting towards the limit.
        if (m_dependencies.database)
            m_dependencies.database->removeSelected(chip.id);
        syncConfirmedSourcesToChat();
        return;
    case ChatReferenceSourceKind::workbench:
        // With both maps empty there is nothing to publish or sync. Otherwise both are tried,
        // since the id may sit in either.
        if (m_selectedWorkbenchItems.isEmpty() && m_confirmedWorkbenchItems.isEmpty())
            return;
        m_selectedWorkbenchItems.remove(chip.id);
        m_confirmedWorkbenchItems.remove(chip.id);
        publish();
        syncConfirmedSourcesToChat();
        return;
    }
}

void HomeAiStaging::removeReferenceChip(const QString &id, const QString &sourceKind)
{
    // Finds the enum value by comparing names, because QML passes the kind as a string. A name
    // that matches none of the three is ignored.
    for (const ChatReferenceSourceKind kind :
         {ChatReferenceSourceKind::homeFeed, ChatReferenceSourceKind::database, ChatReferenceSourceKind::workbench}) {
        if (chatReferenceSourceKindName(kind) == sourceKind) {
            PendingCitationItem chip;
            chip.id = id;
            chip.kind = PendingCitationKind::reference;
            chip.sourceKind = kind;
            removePendingCitation(chip);
            return;
        }
    }
}

void HomeAiStaging::clearDatabaseSelection()
{
    if (m_dependencies.database)
        m_dependencies.database->clearSelected();
}

// Leaves the chat's own sources alone. startNewConversation() deals with them next; another caller
// has to do the same, or the chat keeps sources that no longer have a chip.
void HomeAiStaging::clearPendingAiReferences()
{
    m_homeFeedReferences.clear();
    m_confirmedDatabaseSources.clear();
    m_selectedWorkbenchItems.clear();
    m_confirmedWorkbenchItems.clear();
    publish();
    clearDatabaseSelection();
}

void HomeAiStaging::handleStagedSourcesDropped()
{
    if (!m_chat)
        return;
    // Chips the chat no longer holds would be shown but not sent.
    const auto idsOf = [](const QList<ChatReferenceItem> &items) {
        QSet<QString> ids;
        for (const ChatReferenceItem &item : items)
            ids.insert(item.id);
        return ids;
    };
    // Feed references are checked against the chat's context items, and knowledge sources and
    // deliverables against its confirmed items, matching how each was handed over.
    const QSet<QString> context = idsOf(m_chat->contextReferenceItems());
    const QSet<QString> confirmed = idsOf(m_chat->confirmedReferenceItems());
    bool changed = false;
    // Drops the entries the chat no longer holds. With a and b staged and just b held, a goes and
    // `changed` is set, so one publish() covers all four maps. Nothing is sent back to the chat.
    const auto keepHeld = [&changed](auto &map, const QSet<QString> &held) {
        for (const QString &key : map.keys()) {
            if (!held.contains(key)) {
                map.remove(key);
                changed = true;
            }
        }
    };
    keepHeld(m_homeFeedReferences, context);
    keepHeld(m_confirmedDatabaseSources, confirmed);
    keepHeld(m_confirmedWorkbenchItems, confirmed);
    // The selected deliverables are pruned too, since they are merged into the limit count and a
    // dropped one would otherwise still occupy a place.
    keepHeld(m_selectedWorkbenchItems, confirmed);
    if (changed)
        publish();
}

// ---------------------------------------------------------------- conversations

void HomeAiStaging::startNewConversation()
{
    if (!m_running)
        return;
    clearPendingAiReferences();
    if (m_chat)
        m_chat->startNewConversation(true);
}

void HomeAiStaging::openAiConversationComposer()
{
    if (!m_running)
        return;
    startNewConversation();
    // Switches at any window width, unlike showAiTabBelowSplit().
    if (m_tabs && m_tabs->currentTabIndex() != DesktopShellLayout::kAiTabIndex)
        m_tabs->selectTab(DesktopShellLayout::kAiTabIndex);
}

void HomeAiStaging::startNewConversationInSupportingRail()
{
    startNewConversation();
}

void HomeAiStaging::openConversationHistory()
{
    if (!m_running)
        return;
    // The history page is not opened while an answer is being generated; the user is told to stop
    // it first.
    if (m_chat && m_chat->isGenerating()) {
        AppToast::info(kAnswerGenerating);
        return;
    }
    if (m_dependencies.navigation)
        launchTask(m_dependencies.navigation->push(AppRouteLocations::conversationHistory),
                   QStringLiteral("open conversation history"));
}

// The suggestion is taken by value because the coroutine is launched and can outlive the caller's
// object.
QCoro::Task<void> HomeAiStaging::openHdyReplySuggestion(HdyReplySuggestion suggestion)
{
    if (!m_running || !m_chat)
        co_return;
    // Clears the feed references alone; confirmed knowledge sources and deliverables stay staged
    // for the agent conversation.
    clearHomeFeedReference();
    showAiTabBelowSplit();
    QCoro::Task<bool> starting =
        m_chat->startAgentConversation(suggestion.displayText(), suggestion.modelType, suggestion.content,
                                       boundStockCode(), agentNameTvt(suggestion.companyCode));
    // Nothing follows the await. Code added after it has to check m_running again, as stop() may
    // have run in the meantime.
    co_await std::move(starting);
}

void HomeAiStaging::openReplySuggestion(const QVariant &suggestion)
{
    // Compares the exact type instead of trying a conversion, so a wrong value cannot turn into a
    // default-constructed suggestion and start an empty conversation.
    if (suggestion.metaType() != QMetaType::fromType<HdyReplySuggestion>())
        return;
    launchTask(openHdyReplySuggestion(suggestion.value<HdyReplySuggestion>()), QStringLiteral("open reply suggestion"));
}

QCoro::Task<void> HomeAiStaging::openIrConversationFromPush(OpenIrConversation action)
{
    if (!m_running || !m_chat)
        co_return;
    clearHomeFeedReference();
    if (m_tabs && m_tabs->currentTabIndex() != DesktopShellLayout::kAiTabIndex)
        m_tabs->selectTab(DesktopShellLayout::kAiTabIndex);
    // A reference into the by-value parameter, which lives in the coroutine frame and so stays
    // valid across the await.
    const PushAgentInfo &agent = action.agent;
    // A blank name is replaced by the fixed agent name; any other is passed on untrimmed.
    const QString name = agent.name.trimmed().isEmpty() ? kIrAgentName : agent.name;
    QCoro::Task<void> preparing = m_chat->prepareAgentConversation(name, agent.modelType, agent.plugin, agent.prompt,
                                                                   agentNameTvt(agent.stockCode));
    co_await std::move(preparing);
}

void HomeAiStaging::handleHomeNavigationRequest()
{
    if (!m_running || !m_homeNavigation)
        return;
    const std::optional<HomeNavigationRequest> &request = m_homeNavigation->conversationRequest();
    // The changed signal and the delayed call from start() can both deliver the same request; its
    // sequence number lets it through once. The stored value begins at 0, so a request numbered 0
    // counts as already handled.
    if (!request || request->sequence == m_lastIrRequestSequence)
        return;
    // Recorded before the launch, so a changed signal raised while the conversation opens does not
    // launch it a second time.
    m_lastIrRequestSequence = request->sequence;
    launchTask(openIrConversationFromPush(request->action), QStringLiteral("open pushed IR conversation"));
}

QCoro::Task<void> HomeAiStaging::refreshAssistantScopedData(QString agentId)
{
    // The ticks on the database page are cleared even when staging is not running; the rest of the
    // reset needs a running state.
    clearDatabaseSelection();
    if (!m_running)
        co_return;
    m_homeFeedReferences.clear();
    m_confirmedDatabaseSources.clear();
    m_selectedWorkbenchItems.clear();
    m_confirmedWorkbenchItems.clear();
    publish();
    // The local maps and the chat are reset before the database update is awaited, so old material
    // cannot be sent while that is pending.
    if (m_chat)
        m_chat->startNewConversation(true);
    if (m_dependencies.database) {
        QCoro::Task<void> updating = m_dependencies.database->updateAssistantAgentId(agentId);
        co_await std::move(updating);
    }
}

void HomeAiStaging::handleBoundCompanyChanged()
{
    clearDatabaseSelection();
    if (!m_running)
        return;
    m_homeFeedReferences.clear();
    m_confirmedDatabaseSources.clear();
    m_selectedWorkbenchItems.clear();
    m_confirmedWorkbenchItems.clear();
    publish();
    // Just the sources are dropped here; the conversation is not restarted, in contrast to
    // refreshAssistantScopedData().
    if (m_chat)
        m_chat->clearAgentSources();
}

void HomeAiStaging::markWorkbenchRecommendation()
{
    if (!m_running)
        return;
    // When the deliverables are already on screen, a dot would point at what the user is looking
    // at, so it is cleared and the page is asked to reload.
    if (m_tabs && m_tabs->currentTabIndex() == kStagingWorkbenchTab) {
        if (m_dependencies.badge)
            m_dependencies.badge->clearWorkbenchDot();
        // The number has no meaning beyond being different from before. It is raised ahead of the
        // signal so that readers see the new value.
        ++m_workbenchRefreshToken;
        emit workbenchRefreshTokenChanged();
        return;
    }
    if (m_dependencies.badge)
        m_dependencies.badge->markWorkbenchDot();
}

} // namespace tvr
