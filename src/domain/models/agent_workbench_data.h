#pragma once

#include "common/json.h"
#include "domain/models/feed_item.h"
#include "domain/models/special_feed_item_kind.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// The four agent workbenches one aggregate card can show.
enum class AgentWorkbenchVariant { investorRelations, disclosureCompliance, sentimentMonitoring, intelligenceMining };

// "investorRelations" and so on: the name the card's identity keys carry.
QString agentWorkbenchVariantName(AgentWorkbenchVariant variant);

// The variant of one of the four workbench kinds; any other kind is a
// programming error and throws std::invalid_argument ("kind: 不是智能体工作台卡片").
AgentWorkbenchVariant agentWorkbenchVariantFor(SpecialFeedItemKind kind);

// The fixed texts of a variant's header, and its daily report's default title
// (empty for investor relations, which shows no daily report).
struct AgentWorkbenchHeaderConfig
{
    QString tag;
    QString title;
    QString description;
    QString dailyReportTitle;
};
AgentWorkbenchHeaderConfig agentWorkbenchHeaderConfig(AgentWorkbenchVariant variant);

struct AgentWorkbenchStatus
{
    QString value;
    QString text;

    // An object's "value"/"status"/"code" and "text"/"status_text"/"label";
    // a scalar gives both fields its text.
    static AgentWorkbenchStatus fromValue(const Json &value);

    QString displayText() const { return text.isEmpty() ? value : text; }
    bool isEmpty() const { return value.isEmpty() && text.isEmpty(); }
    bool operator==(const AgentWorkbenchStatus &) const = default;
};

struct AgentWorkbenchAction
{
    QString key;
    QString label;
    QString kind;
    QString target;
    QString style;
    bool enabled = true;
    Json params = Json::object(); // "ext" when not empty, else "params"
    QString endpoint;
    QString method;

    static AgentWorkbenchAction fromJson(const Json &map);
    bool operator==(const AgentWorkbenchAction &) const = default;
};

struct AgentWorkbenchListItem
{
    QString id;
    QString title;
    QString subtitle;
    QString time;
    AgentWorkbenchStatus status;
    QString level;
    QList<AgentWorkbenchAction> actions;
    QString url;
    Json raw = Json::object(); // the whole source object, for later lookups

    // Material and tab rows.
    static AgentWorkbenchListItem fromJson(const Json &map);
    static AgentWorkbenchListItem fromDailyReport(const Json &map);
    // Announcement proofreading results; a blank title reads "未命名公告".
    static AgentWorkbenchListItem fromVerifyResult(const Json &map);
    static AgentWorkbenchListItem fromSensitiveOpinion(const Json &map);

    QString fileType() const;
    QString agentId() const;
    QString sourceName() const;
    QString knowledgeDetailId() const;
    QString outputDetailId() const;
    QString verifyHtml() const;
    // "名称（代码）", or whichever of the two is present.
    QString stockDisplayText() const;

    bool operator==(const AgentWorkbenchListItem &) const = default;
};

struct AgentWorkbenchTab
{
    QString key;
    QString label;
    QString type; // knowledge source type code
    QList<AgentWorkbenchListItem> items;

    static AgentWorkbenchTab fromJson(const Json &map);
    bool operator==(const AgentWorkbenchTab &) const = default;
};

struct AgentWorkbenchFilterOption
{
    QString value;
    QString label;

    static AgentWorkbenchFilterOption fromJson(const Json &map);
    bool operator==(const AgentWorkbenchFilterOption &) const = default;
};

struct AgentWorkbenchSection
{
    static constexpr int kMaxPage = 999;
    static constexpr int kMaxPageSize = 20;
    static constexpr int kDefaultPageSize = 4;

    QString title;
    QString updatedAt;
    QString summary;
    AgentWorkbenchStatus status;
    QList<AgentWorkbenchListItem> items;
    QList<AgentWorkbenchTab> tabs;
    QString selectedTab;
    QList<AgentWorkbenchFilterOption> filterOptions;
    int page = 1;
    int pageSize = kDefaultPageSize;
    qint64 total = 0;
    bool hasMore = false;
    std::optional<AgentWorkbenchListItem> latest;

    static AgentWorkbenchSection fromJson(const Json &map, const QString &defaultTitle);
    // `fixedTitle`, when given, wins over the payload's title.
    static AgentWorkbenchSection dailyReport(const Json &map, const QString &defaultTitle,
                                             const std::optional<QString> &fixedTitle = std::nullopt);
    static AgentWorkbenchSection verifyResults(const Json &map);
    static AgentWorkbenchSection sensitiveOpinions(const Json &map);

    // The items of the tab with exactly this key when it has any, else the section's own.
    QList<AgentWorkbenchListItem> itemsForTab(const QString &tabKey) const;
    // The larger of the pages the total needs and the page reached, 1–999.
    int pageCount() const;
    bool hasMultiplePages() const { return pageCount() > 1; }

    bool operator==(const AgentWorkbenchSection &) const = default;
};

// Everything an agent workbench card shows, read from the item's "data".
struct AgentWorkbenchData
{
    QString tag;
    QString title;
    QString description;
    AgentWorkbenchSection investorQuestions;
    AgentWorkbenchSection investorMaterials;
    AgentWorkbenchSection dailyReport;
    AgentWorkbenchSection verifyResults;
    AgentWorkbenchSection sensitiveOpinions;
    AgentWorkbenchSection intelligenceCenter;

    // Never fails.
    static AgentWorkbenchData fromFeedItem(const FeedItem &item, AgentWorkbenchVariant variant);

    bool operator==(const AgentWorkbenchData &) const = default;
};

} // namespace tvr
