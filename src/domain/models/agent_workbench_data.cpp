/*
 * Reads an agent workbench feed item into plain value types that a card can show. fromFeedItem()
 * settles the header texts, falling back to the variant's fixed ones, and hands parts of the
 * item's data to the section readers. Those build rows, tabs, filter options, actions and statuses
 * through the types' own readers. Each row reader also keeps the source object in raw, and the
 * row's lookup methods answer from it later. Apart from the kind-to-variant mapping, which throws,
 * unusable input leads to defaults or dropped entries.
 */
#include "domain/models/agent_workbench_data.h"

#include "common/json_readers.h"
#include "domain/models/special_card_json_readers.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvr {

using special_card::boolValue;
using special_card::firstString;
using special_card::intValue;
using special_card::listValue;
using special_card::mapValue;
using special_card::stringValue;

namespace {

// The first time key present with a non-null value; an empty text counts.
QString firstTime(const Json &map)
{
    // The search stops at the first non-null key, so an empty "published_at" hides a filled
    // "updated_at".
    for (const char *key : {"published_at", "updated_at", "c_time", "time", "date"}) {
        const Json &value = json::valueAt(map, key);
        if (!value.is_null())
            return stringValue(value);
    }
    return {};
}

// Drops entries without a key or a label and keeps the order of the rest. Disabled actions stay in
// the list, with their flag for the caller to check.
QList<AgentWorkbenchAction> actionsValue(const Json &value)
{
    QList<AgentWorkbenchAction> actions;
    for (const Json &entry : listValue(value)) {
        AgentWorkbenchAction action = AgentWorkbenchAction::fromJson(mapValue(entry));
        if (!action.key.isEmpty() && !action.label.isEmpty())
            actions.append(std::move(action));
    }
    return actions;
}

// The text key replaces only the display text, never the value. With "status" as "done" and
// "status_text" as "已完成", the value stays "done" and the text reads "已完成"; without the second key
// both are "done".
AgentWorkbenchStatus agentStatusFromFields(const Json &map, const char *valueKey, const char *textKey)
{
    AgentWorkbenchStatus status = AgentWorkbenchStatus::fromValue(json::valueAt(map, valueKey));
    const QString text = stringValue(map, textKey);
    if (!text.isEmpty())
        status.text = text;
    return status;
}

// The title is checked after the reader has run, so a reader that fills in a default title would
// never lose a row here.
template<typename Reader>
QList<AgentWorkbenchListItem> titledItems(const Json &list, Reader read)
{
    QList<AgentWorkbenchListItem> items;
    for (const Json &entry : listValue(list)) {
        AgentWorkbenchListItem item = read(mapValue(entry));
        if (!item.title.isEmpty())
            items.append(std::move(item));
    }
    return items;
}

// Clamps in 64 bits before narrowing, so 5000000000 ends at max instead of wrapping. The fallback
// is clamped too, and max must be at least 1 because std::clamp needs ordered bounds.
int clampedInt(const Json &value, int fallback, int max)
{
    return int(std::clamp<qint64>(intValue(value, fallback), 1, max));
}

} // namespace

QString agentWorkbenchVariantName(AgentWorkbenchVariant variant)
{
    switch (variant) {
    case AgentWorkbenchVariant::investorRelations:
        return QStringLiteral("investorRelations");
    case AgentWorkbenchVariant::disclosureCompliance:
        return QStringLiteral("disclosureCompliance");
    case AgentWorkbenchVariant::sentimentMonitoring:
        return QStringLiteral("sentimentMonitoring");
    case AgentWorkbenchVariant::intelligenceMining:
        return QStringLiteral("intelligenceMining");
    }
    // Only a value outside the enumerators gets here and yields an empty name.
    return {};
}

AgentWorkbenchVariant agentWorkbenchVariantFor(SpecialFeedItemKind kind)
{
    switch (kind) {
    case SpecialFeedItemKind::InvestorRelations:
        return AgentWorkbenchVariant::investorRelations;
    case SpecialFeedItemKind::InformationDisclosure:
        return AgentWorkbenchVariant::disclosureCompliance;
    case SpecialFeedItemKind::SentimentMonitoring:
        return AgentWorkbenchVariant::sentimentMonitoring;
    case SpecialFeedItemKind::IntelligenceMining:
        return AgentWorkbenchVariant::intelligenceMining;
    // A kind added to the enumeration later still compiles and ends in the throw below until it
    // has a case here. Callers must therefore know that the item is a workbench before asking.
    default:
        break;
    }
    throw std::invalid_argument("kind: 不是智能体工作台卡片");
}

AgentWorkbenchHeaderConfig agentWorkbenchHeaderConfig(AgentWorkbenchVariant variant)
{
    switch (variant) {
    case AgentWorkbenchVariant::investorRelations:
        return {QStringLiteral("投资者关系"), QStringLiteral("投关智能体"), QStringLiteral("实时问题回复 / 业绩说明会预演"), {}};
    case AgentWorkbenchVariant::disclosureCompliance:
        return {QStringLiteral("信披提醒"), QStringLiteral("信息披露智能体"), QStringLiteral("合规解读 / 信披提醒 / 合规咨询"),
                QStringLiteral("监管动态")};
    case AgentWorkbenchVariant::sentimentMonitoring:
        return {QStringLiteral("舆情监控"), QStringLiteral("情报智能体"),
                QStringLiteral("投资者情绪 / 媒体报道 / 社交媒体 / 机构观点"), QStringLiteral("舆情日报")};
    // Shares its title with sentiment monitoring, so the title alone does not tell the two
    // variants apart; the tag does.
    case AgentWorkbenchVariant::intelligenceMining:
        return {QStringLiteral("情报挖掘"), QStringLiteral("情报智能体"), QStringLiteral("标准情报 / 定制情报"),
                QStringLiteral("情报日报")};
    }
    return {};
}

// An object without entries takes the scalar path as well, because only a non-empty map counts as
// an object here.
AgentWorkbenchStatus AgentWorkbenchStatus::fromValue(const Json &value)
{
    const Json map = mapValue(value);
    if (!map.empty())
        return {firstString(map, {"value", "status", "code"}), firstString(map, {"text", "status_text", "label"})};
    const QString text = stringValue(value);
    return {text, text};
}

AgentWorkbenchAction AgentWorkbenchAction::fromJson(const Json &map)
{
    AgentWorkbenchAction action;
    action.key = stringValue(map, "key");
    action.label = stringValue(map, "label");
    action.kind = stringValue(map, "kind");
    action.target = stringValue(map, "target");
    action.style = stringValue(map, "style");
    action.enabled = boolValue(json::valueAt(map, "enabled"), true);
    const Json ext = mapValue(map, "ext");
    // The two objects are not merged: once "ext" has an entry, a key that stands only in "params"
    // is lost.
    action.params = ext.empty() ? mapValue(map, "params") : ext;
    action.endpoint = stringValue(map, "endpoint");
    action.method = stringValue(map, "method");
    return action;
}

AgentWorkbenchListItem AgentWorkbenchListItem::fromJson(const Json &map)
{
    AgentWorkbenchListItem item;
    item.id = stringValue(map, "id");
    item.title = stringValue(map, "title");
    item.subtitle = firstString(map, {"subtitle", "summary", "source_title"});
    item.time = firstTime(map);
    // The reply pair is chosen as a whole as soon as either of its fields has text. With "status"
    // as "published" and "reply_status" as "pending", the row shows "pending". If only
    // "reply_status_text" is filled, the plain "status" is still ignored and does not supply the
    // value.
    item.status = firstString(map, {"reply_status", "reply_status_text"}).isEmpty()
        ? agentStatusFromFields(map, "status", "status_text")
        : agentStatusFromFields(map, "reply_status", "reply_status_text");
    item.level = stringValue(map, "level");
    item.actions = actionsValue(json::valueAt(map, "actions"));
    item.url = firstString(map, {"url", "source_url", "file_url"});
    item.raw = mapValue(map);
    return item;
}

// The id comes from "feed_item_id", not "id", and the time from "published_at" alone. Level,
// actions and url keep their empty defaults.
AgentWorkbenchListItem AgentWorkbenchListItem::fromDailyReport(const Json &map)
{
    AgentWorkbenchListItem item;
    item.id = stringValue(map, "feed_item_id");
    item.title = stringValue(map, "title");
    item.subtitle = stringValue(map, "summary");
    item.time = stringValue(map, "published_at");
    item.status = agentStatusFromFields(map, "status", "status_text");
    item.raw = mapValue(map);
    return item;
}

AgentWorkbenchListItem AgentWorkbenchListItem::fromVerifyResult(const Json &map)
{
    AgentWorkbenchListItem item;
    item.id = stringValue(map, "id");
    item.title = stringValue(map, "title");
    // After this the title is never empty, which is why verifyResults() can append every row
    // without a title check.
    if (item.title.isEmpty())
        item.title = QStringLiteral("未命名公告");
    item.time = stringValue(map, "sort_time");
    // The verdict object names its fields "key" and "label", which
    // AgentWorkbenchStatus::fromValue() does not look for, so the status is put together here.
    const Json verdict = mapValue(map, "verify_result");
    item.status = {stringValue(verdict, "key"), stringValue(verdict, "label")};
    item.actions = actionsValue(json::valueAt(map, "actions"));
    item.url = stringValue(map, "url");
    item.raw = mapValue(map);
    return item;
}

// The source name takes the subtitle's place, and status and actions stay empty; the grading of an
// opinion is carried in level.
AgentWorkbenchListItem AgentWorkbenchListItem::fromSensitiveOpinion(const Json &map)
{
    AgentWorkbenchListItem item;
    item.id = stringValue(map, "id");
    item.title = stringValue(map, "title");
    item.subtitle = stringValue(map, "source_name");
    item.time = stringValue(map, "published_at");
    item.level = stringValue(map, "level");
    item.url = stringValue(map, "source_url");
    item.raw = mapValue(map);
    return item;
}

// This and the lookups below read raw on each call, so a row put together by hand needs its source
// object in raw before they can find anything.
QString AgentWorkbenchListItem::fileType() const
{
    return firstString(raw, {"file_type", "type", "resource_type"});
}

QString AgentWorkbenchListItem::agentId() const
{
    return firstString(raw, {"agent_id", "agentId"});
}

QString AgentWorkbenchListItem::sourceName() const
{
    return firstString(raw, {"source_name", "source_title", "stock_name"});
}

// The row's own "id" comes last, so it is used only when no key that names the knowledge source
// has a value.
QString AgentWorkbenchListItem::knowledgeDetailId() const
{
    return firstString(raw, {"source_id", "kb_id", "knowledge_id", "id"});
}

// Here "id" comes before "feed_item_id", while fromDailyReport() fills the id field from
// "feed_item_id" alone. For a daily report the result can therefore differ from the id field, and
// the two must not be swapped for each other.
QString AgentWorkbenchListItem::outputDetailId() const
{
    return firstString(raw, {"output_record_id", "output_id", "id", "feed_item_id", "object_id"});
}

QString AgentWorkbenchListItem::verifyHtml() const
{
    return stringValue(raw, "verify_html");
}

QString AgentWorkbenchListItem::stockDisplayText() const
{
    const QString name = firstString(raw, {"stock_name", "stockName"});
    const QString code = firstString(raw, {"stock_code", "stockCode"});
    if (!name.isEmpty() && !code.isEmpty())
        return name + u'（' + code + u'）';
    return name.isEmpty() ? code : name;
}

// Aggregate initialisation follows the declaration order key, label, type, items. Swapping two of
// the text fields in the struct would still compile and put the texts in the wrong places.
AgentWorkbenchTab AgentWorkbenchTab::fromJson(const Json &map)
{
    return {firstString(map, {"key", "value"}), stringValue(map, "label"), stringValue(map, "type"),
            titledItems(json::valueAt(map, "items"), &AgentWorkbenchListItem::fromJson)};
}

AgentWorkbenchFilterOption AgentWorkbenchFilterOption::fromJson(const Json &map)
{
    return {stringValue(map, "value"), stringValue(map, "label")};
}

// Reads both tabbed and filtered sections. Tabs are read before the selection, because the default
// selection is the first tab that was kept.
AgentWorkbenchSection AgentWorkbenchSection::fromJson(const Json &map, const QString &defaultTitle)
{
    AgentWorkbenchSection section;
    const Json filter = mapValue(map, "filter");
    for (const Json &entry : listValue(map, "tabs")) {
        AgentWorkbenchTab tab = AgentWorkbenchTab::fromJson(mapValue(entry));
        if (!tab.key.isEmpty() && !tab.label.isEmpty())
            section.tabs.append(std::move(tab));
    }
    for (const Json &entry : listValue(filter, "options")) {
        AgentWorkbenchFilterOption option = AgentWorkbenchFilterOption::fromJson(mapValue(entry));
        if (!option.value.isEmpty() && !option.label.isEmpty())
            section.filterOptions.append(std::move(option));
    }
    section.title = stringValue(map, "title");
    if (section.title.isEmpty())
        section.title = defaultTitle;
    section.items = titledItems(json::valueAt(map, "items"), &AgentWorkbenchListItem::fromJson);
    section.selectedTab = firstString(map, {"selected_tab", "selected_type"});
    // With tabs "all" and "new" and no selection in the payload this gives "all"; without tabs the
    // filter's own "value" is taken. A key from the payload is not checked against the tabs, and
    // itemsForTab() answers an unknown one with the section's items.
    if (section.selectedTab.isEmpty())
        section.selectedTab = section.tabs.isEmpty() ? stringValue(filter, "value") : section.tabs.first().key;
    // Page 0 becomes 1 and 5000 becomes 999; a page size of 50 becomes 20. Both are at least 1
    // afterwards.
    section.page = clampedInt(json::valueAt(map, "page"), 1, kMaxPage);
    section.pageSize = clampedInt(json::valueAt(map, "page_size"), kDefaultPageSize, kMaxPageSize);
    // Not clamped, so it can be negative; pageCount() evens that out with its lower bound of 1.
    section.total = intValue(json::valueAt(map, "total"));
    section.hasMore = boolValue(json::valueAt(map, "has_more"));
    return section;
}

AgentWorkbenchSection AgentWorkbenchSection::dailyReport(const Json &map, const QString &defaultTitle,
                                                         const std::optional<QString> &fixedTitle)
{
    AgentWorkbenchSection section;
    const Json latest = mapValue(map, "latest");
    if (!latest.empty()) {
        AgentWorkbenchListItem item = AgentWorkbenchListItem::fromDailyReport(latest);
        // Without an id the report is not offered as latest, yet its date and summary are still
        // used further down.
        if (!item.id.isEmpty())
            section.latest = std::move(item);
    }
    section.items = titledItems(json::valueAt(map, "history"), &AgentWorkbenchListItem::fromDailyReport);
    // A fixed title that is empty does not bring back the payload's title; the default title
    // follows instead.
    if (fixedTitle)
        section.title = *fixedTitle;
    else
        section.title = stringValue(map, "title");
    if (section.title.isEmpty())
        section.title = defaultTitle;
    section.updatedAt = stringValue(latest, "published_at");
    section.summary = firstString(latest, {"description", "summary"});
    // "empty_text" stands in whenever the latest report brings no description or summary, even if
    // the history has rows.
    if (section.summary.isEmpty())
        section.summary = stringValue(map, "empty_text");
    return section;
}

AgentWorkbenchSection AgentWorkbenchSection::verifyResults(const Json &map)
{
    AgentWorkbenchSection section;
    section.title = QStringLiteral("公告审校");
    for (const Json &entry : listValue(map, "items"))
        section.items.append(AgentWorkbenchListItem::fromVerifyResult(mapValue(entry)));
    // The number comes from the payload and not from the rows, so "12 条" can stand above three
    // rows. Below 1 the status stays empty.
    const qint64 count = intValue(json::valueAt(map, "count"));
    if (count >= 1)
        section.status = {QStringLiteral("count"), QStringLiteral("%1 条").arg(count)};
    return section;
}

AgentWorkbenchSection AgentWorkbenchSection::sensitiveOpinions(const Json &map)
{
    AgentWorkbenchSection section;
    section.title = QStringLiteral("舆情监控");
    // Unlike the sections built through titledItems(), this one keeps rows without a title.
    for (const Json &entry : listValue(map, "items"))
        section.items.append(AgentWorkbenchListItem::fromSensitiveOpinion(mapValue(entry)));
    return section;
}

// The first tab with the key decides, and later duplicates are ignored. A matching tab without
// items gives the section's list, so an empty result means that both are empty.
QList<AgentWorkbenchListItem> AgentWorkbenchSection::itemsForTab(const QString &tabKey) const
{
    for (const AgentWorkbenchTab &tab : tabs) {
        if (tab.key == tabKey)
            return tab.items.isEmpty() ? items : tab.items;
    }
    return items;
}

// A total of 9 at 4 per page needs 3 pages. Being on page 3 with more to come raises that to 4,
// and a total of 0 on page 1 gives 1. Working in double and bounding before the cast keeps a huge
// total from overflowing int.
int AgentWorkbenchSection::pageCount() const
{
    const double base = pageSize > 0 ? std::ceil(double(total) / double(pageSize)) : 1.0;
    const double reach = hasMore ? double(page) + 1 : double(page);
    return int(qBound(1.0, std::max(base, reach), double(kMaxPage)));
}

AgentWorkbenchData AgentWorkbenchData::fromFeedItem(const FeedItem &item, AgentWorkbenchVariant variant)
{
    const Json &data = item.data;
    const AgentWorkbenchHeaderConfig config = agentWorkbenchHeaderConfig(variant);
    AgentWorkbenchData result;

    result.tag = firstString(data, {"tag", "agent_tag"});
    if (result.tag.isEmpty()) {
        // The agent tag is stored trimmed, but the item's title is trimmed only for the test and
        // stored as it came.
        if (!item.agentTag.trimmed().isEmpty())
            result.tag = item.agentTag.trimmed();
        else if (!item.title.trimmed().isEmpty())
            result.tag = item.title;
        else
            result.tag = config.tag;
    }
    result.title = item.summary.trimmed().isEmpty() ? config.title : item.summary;
    result.description = firstString(data, {"desc", "update_mode_text"});
    if (result.description.isEmpty())
        result.description = config.description;

    // Passing on just the tabs keeps the title, items and paging at the top level of data out of
    // these two sections. Both therefore hold the same tabs and selection and differ only in their
    // titles. All sections are filled whatever the variant is.
    const Json tabsOnly = Json{{"tabs", listValue(data, "tabs")}};
    result.investorQuestions = AgentWorkbenchSection::fromJson(tabsOnly, QStringLiteral("投资者提问"));
    result.intelligenceCenter = AgentWorkbenchSection::fromJson(tabsOnly, QStringLiteral("情报中心"));
    result.investorMaterials =
        AgentWorkbenchSection::fromJson(mapValue(data, "investor_materials"), QStringLiteral("投资者互动物料"));
    // For disclosure compliance the title is fixed, so a title in the payload has no effect; the
    // other variants take the payload's title first.
    result.dailyReport = AgentWorkbenchSection::dailyReport(
        mapValue(data, "daily_report"), config.dailyReportTitle,
        variant == AgentWorkbenchVariant::disclosureCompliance ? std::optional<QString>(QStringLiteral("监管动态"))
                                                               : std::nullopt);
    result.verifyResults = AgentWorkbenchSection::verifyResults(mapValue(data, "verify_results"));
    result.sensitiveOpinions = AgentWorkbenchSection::sensitiveOpinions(mapValue(data, "sensitive_opinions"));
    return result;
}

} // namespace tvr
