#pragma once

#include "domain/models/feed_item.h"
#include "views_models/feed/market_value_brief_card_state.h"
#include "views_models/feed/special_feed_item_card.h"
#include "views_models/feed/value_communication_card_state.h"
#include "views_models/home/market_value_overview_state.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace tvr {

class FeedRepository;

// The states of the agent workbench, daily brief and value-communication
// cards of one feed list, one per item (by kind, id and position among equal
// ids) for as long as the item is listed. The list's delegates come and go
// while scrolling; the states stay, so nothing reloads and selections hold.
class SpecialCardStateStore final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // What a card receives for an item: the feed list's callbacks.
        std::function<SpecialFeedItemCard(const FeedItem &)> cardFor;
        // The bound company as it is now (read on every delivery).
        std::function<MarketValueBriefCardState::Company()> company;
        // Statistics of the daily brief card.
        std::shared_ptr<FeedRepository> feedRepository;
        // Opens the site address outside the application; the system browser when empty.
        ValueCommunicationCardState::SiteLauncher launchSite;
        MarketValueOverviewState::Options overviewOptions;
    };

    explicit SpecialCardStateStore(Dependencies dependencies, QObject *parent = nullptr);

    // The kinds this store keeps a state for.
    static bool keepsStateFor(const FeedItem &item);
    // Per item its key, or "" for items without such a card.
    static QStringList keys(const QList<FeedItem> &items);

    // The list's items changed: new items get a state, changed items are
    // handed to theirs, states of items that left are disposed at once and
    // deleted by deleteDropped().
    void sync(const QList<FeedItem> &items);
    // Deletes the states sync() dropped, later. Call it once the list has
    // released the views of the rows that went: those views, with their parts
    // and inner rows, keep their bindings until their own deferred deletion,
    // and a state deleted before them would turn to none under them.
    void deleteDropped();
    // The state of the item at `itemIndex` of the last sync, or null.
    QObject *stateForItem(int itemIndex) const;
    // Every state ends; later syncs make none.
    void dispose();

private:
    QObject *create(const FeedItem &item);
    void update(QObject *state, const FeedItem &item);

    Dependencies m_dependencies;
    std::map<QString, QObject *> m_states;
    QList<QObject *> m_dropped;
    QHash<int, QString> m_keyOfItem;
    bool m_disposed = false;
};

} // namespace tvr
