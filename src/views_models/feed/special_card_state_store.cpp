/*
 * Keeps one state object per listed special card while the list is delivered again and again.
 * sync() derives a key for each item, carries states whose key is still present into a new map,
 * creates the lacking ones and disposes the leftovers. Those wait in m_dropped until
 * deleteDropped(), as views may still be bound to them. stateForItem() goes from index to key to
 * state, so an index is valid only for the list last synced.
 */
#include "views_models/feed/special_card_state_store.h"

#include "domain/models/special_feed_item_kind.h"
#include "views_models/feed/agent_workbench_card_state.h"

#include <QDesktopServices>

namespace tvr {

namespace {

// The same four kinds that agentWorkbenchVariant() maps; it throws for the others.
bool isAgentWorkbench(SpecialFeedItemKind kind)
{
    return kind == SpecialFeedItemKind::InvestorRelations || kind == SpecialFeedItemKind::InformationDisclosure
        || kind == SpecialFeedItemKind::SentimentMonitoring || kind == SpecialFeedItemKind::IntelligenceMining;
}

} // namespace

SpecialCardStateStore::SpecialCardStateStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // Filled in here because a value-communication card ignores a visit when its launcher is
    // empty.
    if (!m_dependencies.launchSite)
        m_dependencies.launchSite = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

bool SpecialCardStateStore::keepsStateFor(const FeedItem &item)
{
    const std::optional<SpecialFeedItemKind> kind = specialFeedItemKindFor(item);
    return kind && *kind != SpecialFeedItemKind::DiagnosticLinkCompliance;
}

QStringList SpecialCardStateStore::keys(const QList<FeedItem> &items)
{
    QStringList keys;
    QHash<QString, int> seen;
    for (const FeedItem &item : items) {
        const std::optional<SpecialFeedItemKind> kind = specialFeedItemKindFor(item);
        if (!kind || *kind == SpecialFeedItemKind::DiagnosticLinkCompliance) {
            // The empty placeholder keeps the result as long as the input, so sync() can use one
            // index for both lists.
            keys.append(QString());
            continue;
        }
        const QString id = specialFeedItemKindName(*kind) + u':' + item.feedItemId.trimmed();
        // Counts earlier items with the same kind and id. Two items of one kind with id 7 get keys
        // ending in ":7" and ":7#1". Other items coming or going do not change these keys, but
        // when the first of the two leaves, the second takes over its key and its state.
        const int occurrence = seen.value(id, 0);
        seen[id] = occurrence + 1;
        keys.append(occurrence == 0 ? id : id + u'#' + QString::number(occurrence));
    }
    return keys;
}

void SpecialCardStateStore::sync(const QList<FeedItem> &items)
{
    m_keyOfItem.clear();
    std::map<QString, QObject *> kept;
    // After dispose() this block is skipped, so nothing is kept or created and every state falls
    // through to the loop below.
    if (!m_disposed) {
        const QStringList itemKeys = keys(items);
        for (int i = 0; i < itemKeys.size(); ++i) {
            const QString &key = itemKeys.at(i);
            if (key.isEmpty())
                continue;
            m_keyOfItem.insert(i, key);
            const auto existing = m_states.find(key);
            if (existing != m_states.end()) {
                update(existing->second, items.at(i));
                kept.emplace(key, existing->second);
                // Taking reused states out of the old map leaves there exactly the ones whose item
                // is gone.
                m_states.erase(existing);
            } else if (QObject *state = create(items.at(i))) {
                kept.emplace(key, state);
            }
        }
    }
    // Whatever is left lost its item.
    for (auto &[key, state] : m_states) {
        if (auto *workbench = qobject_cast<AgentWorkbenchCardState *>(state))
            workbench->dispose();
        else if (auto *brief = qobject_cast<MarketValueBriefCardState *>(state))
            brief->dispose();
        else if (auto *value = qobject_cast<ValueCommunicationCardState *>(state))
            value->dispose();
        m_dropped.append(state);
    }
    m_states = std::move(kept);
}

void SpecialCardStateStore::deleteDropped()
{
    for (QObject *state : std::as_const(m_dropped))
        state->deleteLater();
    m_dropped.clear();
}

// The states are children of the store, so those it still holds when it is destroyed go with it.
QObject *SpecialCardStateStore::create(const FeedItem &item)
{
    const std::optional<SpecialFeedItemKind> kind = specialFeedItemKindFor(item);
    if (!kind || !m_dependencies.cardFor)
        return nullptr;
    SpecialFeedItemCard card = m_dependencies.cardFor(item);
    if (isAgentWorkbench(*kind))
        return new AgentWorkbenchCardState(std::move(card), this);
    if (*kind == SpecialFeedItemKind::MarketValueManagement) {
        return new MarketValueBriefCardState(std::move(card), m_dependencies.company ? m_dependencies.company()
                                                                                    : MarketValueBriefCardState::Company{},
                                             m_dependencies.feedRepository, m_dependencies.overviewOptions, this);
    }
    if (*kind == SpecialFeedItemKind::ValueCommunicationWorkbench)
        return new ValueCommunicationCardState(std::move(card), m_dependencies.launchSite, this);
    return nullptr;
}

// An equal item keeps the card its state already has, callbacks included. cardFor needs no check
// here: a state exists only if create() found it set, and the dependencies are not replaced
// afterwards.
void SpecialCardStateStore::update(QObject *state, const FeedItem &item)
{
    if (auto *workbench = qobject_cast<AgentWorkbenchCardState *>(state)) {
        if (!(workbench->item() == item))
            workbench->setCard(m_dependencies.cardFor(item));
    } else if (auto *brief = qobject_cast<MarketValueBriefCardState *>(state)) {
        const MarketValueBriefCardState::Company company =
            m_dependencies.company ? m_dependencies.company() : MarketValueBriefCardState::Company{};
        // An equal item and company is the same delivery: nothing reloads.
        if (!(brief->item() == item) || brief->company().stockCode != company.stockCode
            || brief->company().stockName != company.stockName || brief->company().repository != company.repository)
            brief->setCard(m_dependencies.cardFor(item), company);
    } else if (auto *value = qobject_cast<ValueCommunicationCardState *>(state)) {
        if (!(value->item() == item))
            value->setCard(m_dependencies.cardFor(item));
    }
}

QObject *SpecialCardStateStore::stateForItem(int itemIndex) const
{
    const auto key = m_keyOfItem.constFind(itemIndex);
    if (key == m_keyOfItem.constEnd())
        return nullptr;
    const auto state = m_states.find(*key);
    return state == m_states.end() ? nullptr : state->second;
}

void SpecialCardStateStore::dispose()
{
    m_disposed = true;
    // An empty list drops every state and clears the index table; states left over from earlier
    // syncs are then scheduled for deletion together with these.
    sync({});
    deleteDropped();
}

} // namespace tvr
