#pragma once

#include "common/json.h"
#include "domain/models/feed_item_action.h"
#include "domain/models/feed_item_company.h"
#include "domain/models/feed_item_detail.h"
#include "domain/models/feed_item_metric.h"
#include "domain/models/feed_item_source.h"
#include "domain/models/feed_item_user_state.h"
#include "domain/models/tvr_module_type.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvr {

// One card of the research feed as the platform sends it. Reading never fails:
// every field has a default and wrong types fall back to it.
struct FeedItem
{
    QString feedItemId;
    QString objectType;
    QString objectId;
    QString itemType;
    QString title;
    QString summary;
    QString level;
    QString status;
    qint64 score = 0;
    FeedItemSource source;
    FeedItemUserState userState;
    QString deeplink;
    QString sortTime;
    QString schemaVersion;
    QString deliveryId;
    QString contentSubtype;
    QString agentTag;
    QStringList tabCodes;
    FeedItemCompany company;
    QString category;
    QString cardType;
    QString priority;
    QList<FeedItemMetric> metrics;
    QStringList actions;
    QList<FeedItemAction> actionDescriptors;
    FeedItemDetail detail;
    QList<Json> contentBlocks;
    Json data = Json::object();
    QString reportTime;
    QString reportTitle;
    Json payload = Json::object();
    Json ext = Json::object();

    // Reads one card object (anything else reads as an empty card).
    static FeedItem fromJson(const Json &map);
    // The card as the platform's JSON, without its metrics.
    Json toJson() const;

    TvrModuleType module() const;
    // The stock code that detail and report requests carry.
    QString detailStockCode() const;
    // The action's label followed by the card title, for toasts.
    QString actionText(const FeedItemAction &action) const;

    bool operator==(const FeedItem &) const = default;
};

} // namespace tvr
