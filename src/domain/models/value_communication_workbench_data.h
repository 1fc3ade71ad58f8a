#pragma once

#include "common/json.h"
#include "domain/models/feed_item.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tvr {

// A status as the server states it; `lit` absent means the colour comes from the words.
struct ValueCommunicationSiteStatus
{
    QString value;
    QString text;
    std::optional<bool> lit;

    static ValueCommunicationSiteStatus fromValue(const Json &value);

    QString displayText() const { return text.isEmpty() ? value : text; }
    bool isEmpty() const { return value.isEmpty() && text.isEmpty(); }
    bool operator==(const ValueCommunicationSiteStatus &) const = default;
};

// A distribution channel of the site; it keeps no address.
struct ValueCommunicationSiteChannel
{
    QString id;
    QString title;
    ValueCommunicationSiteStatus status;
    QString color; // "green", "orange", "gray", "grey" or anything

    static ValueCommunicationSiteChannel fromJson(const Json &map);
    bool operator==(const ValueCommunicationSiteChannel &) const = default;
};

struct ValueCommunicationSiteData
{
    QString title;
    QString subtitle;
    QString url;
    ValueCommunicationSiteStatus runStatus;
    ValueCommunicationSiteStatus geoStatus;
    QList<ValueCommunicationSiteChannel> channels;

    // `multimodal` supplies only the fallback channel list "items".
    static ValueCommunicationSiteData fromJson(const Json &site, const Json &multimodal);
    bool operator==(const ValueCommunicationSiteData &) const = default;
};

struct ValueCommunicationMaterialAction
{
    QString key;
    QString label;
    QString endpoint;
    QString method;
    bool enabled = true;
    Json params = Json::object();

    static ValueCommunicationMaterialAction fromJson(const Json &map);
    bool operator==(const ValueCommunicationMaterialAction &) const = default;
};

struct ValueCommunicationMaterial
{
    QString id;
    QString title;
    QString sourceTitle;
    QString summary;
    QString updatedAt;
    QString resourceType;
    QString url;
    qint64 reportType = 0;
    QList<ValueCommunicationMaterialAction> actions;

    static ValueCommunicationMaterial fromJson(const Json &map);
    bool operator==(const ValueCommunicationMaterial &) const = default;
};

struct ValueCommunicationMaterialFilterOption
{
    QString value;
    QString label;

    static ValueCommunicationMaterialFilterOption fromJson(const Json &map);
    bool operator==(const ValueCommunicationMaterialFilterOption &) const = default;
};

// One page of materials as the server last delivered it.
struct ValueCommunicationMaterialSectionData
{
    static constexpr int kMaxPage = 999;
    static constexpr int kMaxPageSize = 20;
    static constexpr int kDefaultPageSize = 4;

    QString filterValue = QStringLiteral("all");
    QList<ValueCommunicationMaterialFilterOption> filterOptions;
    int page = 1;
    int pageSize = kDefaultPageSize;
    qint64 total = 0;
    bool hasMore = false;
    QList<ValueCommunicationMaterial> items;

    static ValueCommunicationMaterialSectionData fromJson(const Json &map);

    int pageCount() const;
    bool hasMultiplePages() const { return pageCount() > 1; }
    // The label of the option with `filterValue`, else the value itself.
    QString selectedLabel() const;

    bool operator==(const ValueCommunicationMaterialSectionData &) const = default;
};

struct ValueCommunicationWorkbenchData
{
    QString tag;
    QString title;
    QString updateMode;
    ValueCommunicationSiteStatus status;
    QString narrativeTitle;
    QString narrativeFeedItemId;
    QString narrativeContent;
    QString narrativeUpdatedAt;
    ValueCommunicationSiteData site;
    ValueCommunicationMaterialSectionData materials;

    // Never fails.
    static ValueCommunicationWorkbenchData fromFeedItem(const FeedItem &item);

    bool operator==(const ValueCommunicationWorkbenchData &) const = default;
};

// The site address when it may be opened: http or https (any case) with a host.
std::optional<QUrl> communicationSiteUri(const QString &text);

} // namespace tvr
