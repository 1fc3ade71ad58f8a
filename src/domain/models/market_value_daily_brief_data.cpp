/*
 * Builds the content of the daily brief card from a feed item's JSON. fromFeedItem() picks out the
 * brief, the analysis report and the restructuring plan, turns the cards nested in them into feed
 * items, and then derives the times, texts and suggestions from those items. The plan's action is
 * made last among the plan's parts, because it prefers an action of the plan's card. Missing parts
 * lead to another source or to an empty value.
 */
#include "domain/models/market_value_daily_brief_data.h"

#include "common/json_readers.h"
#include "domain/models/special_card_json_readers.h"

namespace tvr {

using special_card::firstString;
using special_card::listValue;
using special_card::mapValue;
using special_card::stringValue;

namespace {

// An empty map counts as no card, so the result stays unset and the caller can try its next
// source.
std::optional<FeedItem> feedItemValue(const Json &value)
{
    const Json map = mapValue(value);
    if (map.empty())
        return std::nullopt;
    return FeedItem::fromJson(map);
}

Json restructuringPlanValue(const Json &data, const Json &report, const Json &reportCard)
{
    // The first holder with a non-empty plan wins, so an empty plan in `data` does not hide one in
    // the report or its card.
    for (const Json *holder : {&data, &report, &reportCard}) {
        Json plan = mapValue(*holder, "restructuring_plan");
        if (!plan.empty())
            return plan;
    }
    return Json::object();
}

// The identifiers a plan may hold at its top level; planAction() copies them under the spelling
// they came with.
constexpr const char *kPlanParamKeys[] = {"output_record_id", "outputRecordId", "report_id", "reportId", "id",
                                          "ytdd_html_id", "ytddHtmlId", "object_id", "objectId", "agent_id",
                                          "agentId", "stock_code", "stockCode"};

// Without a label there is no action. Otherwise an action of the plan's card that opens the report
// is reused, and failing that one is built from the plan's own fields.
std::optional<FeedItemAction> planAction(const Json &plan, const std::optional<FeedItem> &planCard)
{
    const QString label = stringValue(plan, "label");
    if (label.isEmpty())
        return std::nullopt;

    if (planCard) {
        for (const FeedItemAction &action : planCard->actionDescriptors) {
            if (action.opensReport() || action.key == u"view_report") {
                // Works on a copy, so the card keeps its own label and state while this one takes
                // the plan's label.
                FeedItemAction copy = action;
                copy.label = label;
                copy.ext = restructuringPlanReportExt(action.ext);
                copy.isGenerating = false;
                return copy;
            }
        }
    }

    // A null descriptor counts as missing, so "action" is read instead. An empty one does not: it
    // skips "action" and the plan itself becomes the descriptor.
    const bool hasDescriptor = plan.contains("action_descriptor") && !plan.at("action_descriptor").is_null();
    Json descriptor = mapValue(plan, hasDescriptor ? "action_descriptor" : "action");
    if (descriptor.empty())
        descriptor = plan;

    // Later sources overwrite earlier ones: with an "id" of 1 in params, 2 in the plan and 3 in
    // the descriptor's ext, the action gets 3.
    Json params = mapValue(plan, "params");
    for (const char *key : kPlanParamKeys) {
        if (plan.contains(key))
            params[key] = plan.at(key);
    }
    // Kept in a named variable because items() refers to the object it is called on, which must
    // outlive the loop.
    const Json descriptorExt = mapValue(descriptor, "ext");
    for (const auto &[key, value] : descriptorExt.items())
        params[key] = value;

    // Starts from the whole descriptor so its other fields survive; the defaults below fill in
    // where a text is empty, while label and ext are replaced outright.
    Json action = descriptor;
    action["key"] =
        toStdString(json::firstNonEmptyText({stringValue(descriptor, "key"), QStringLiteral("restructuring_plan")}));
    action["label"] = toStdString(label);
    action["kind"] =
        toStdString(json::firstNonEmptyText({stringValue(descriptor, "kind"), QStringLiteral("navigate")}));
    action["target"] =
        toStdString(json::firstNonEmptyText({stringValue(descriptor, "target"), QStringLiteral("report_preview")}));
    action["style"] =
        toStdString(json::firstNonEmptyText({stringValue(descriptor, "style"), QStringLiteral("primary")}));
    action["ext"] = restructuringPlanReportExt(params);
    const QList<FeedItemAction> built = buildFeedItemActions(Json::array({action}), Json::array());
    // The builder may yield no action, and first() needs a non-empty list.
    if (built.isEmpty())
        return std::nullopt;
    return built.first();
}

} // namespace

// Removes the object's identity and keeps its id as "id" only when no report id is given:
// {"object_id": "7"} becomes {"id": "7"}, and with "report_id": "9" beside it just the report id
// stays. A second pass changes nothing.
Json restructuringPlanReportExt(const Json &params)
{
    Json copy = mapValue(params);
    // Read before the loop below erases it.
    const QString objectId = firstString(copy, {"object_id", "objectId"});
    for (const char *key : {"object_id", "objectId", "object_type", "objectType"})
        copy.erase(key);
    const QString reportId =
        firstString(copy, {"output_record_id", "outputRecordId", "report_id", "reportId", "id", "ytdd_html_id",
                           "ytddHtmlId"});
    if (reportId.isEmpty() && !objectId.isEmpty())
        copy["id"] = toStdString(objectId);
    return copy;
}

// The fixed sentence stands for a missing report; a report without a conclusion text gives its
// summary instead. A matching block with an empty text does not end the search.
QString marketValueCoreConclusion(const std::optional<FeedItem> &report)
{
    if (!report)
        return QStringLiteral("暂无市值分析报告。");
    for (const Json &block : report->contentBlocks) {
        if (stringValue(block, "key") != u"core_conclusion")
            continue;
        const QString text = stringValue(mapValue(block, "content"), "content");
        if (!text.isEmpty())
            return text;
    }
    return report->summary;
}

QList<MarketValueBriefSuggestion> marketValueActionSuggestions(const std::optional<FeedItem> &report)
{
    if (!report)
        return {};
    for (const Json &block : report->contentBlocks) {
        if (stringValue(block, "key") != u"action_suggest")
            continue;
        QList<MarketValueBriefSuggestion> suggestions;
        for (const Json &entry : listValue(mapValue(block, "content"), "items")) {
            const Json map = mapValue(entry);
            MarketValueBriefSuggestion suggestion{stringValue(map, "title"), stringValue(map, "content")};
            // An entry needs a title but may lack content. If no entry of a block has one, the
            // search moves on to the next matching block.
            if (!suggestion.title.isEmpty())
                suggestions.append(std::move(suggestion));
        }
        if (!suggestions.isEmpty())
            return suggestions;
    }
    return {};
}

// Looks at blocks of every key and takes the first text found. Within a block "dailySummary" comes
// before its own content, but an earlier block's content comes before a later block's
// "dailySummary".
QString marketValueDailySummary(const FeedItem &brief)
{
    for (const Json &block : brief.contentBlocks) {
        const Json content = mapValue(block, "content");
        const QString daily = stringValue(mapValue(content, "dailySummary"), "content");
        if (!daily.isEmpty())
            return daily;
        const QString own = stringValue(content, "content");
        if (!own.isEmpty())
            return own;
    }
    return brief.summary;
}

MarketValueDailyBriefData MarketValueDailyBriefData::fromFeedItem(const FeedItem &item)
{
    const Json &data = item.data;
    const Json brief = mapValue(data, "daily_brief");
    const Json report = mapValue(data, "analysis_report");
    const Json reportCard = mapValue(report, "card");

    MarketValueDailyBriefData result;
    result.latestItem = feedItemValue(mapValue(brief, "latest"));
    result.analysisReportItem = feedItemValue(reportCard);

    const Json plan = restructuringPlanValue(data, report, reportCard);
    result.restructuringPlanItem = feedItemValue(mapValue(plan, "card"));
    // The fallbacks go from "card" to "item" to the plan itself, which is read as a card only if
    // it holds action descriptors.
    if (!result.restructuringPlanItem)
        result.restructuringPlanItem = feedItemValue(mapValue(plan, "item"));
    if (!result.restructuringPlanItem && plan.contains("action_descriptors"))
        result.restructuringPlanItem = feedItemValue(plan);
    result.restructuringPlanAction = planAction(plan, result.restructuringPlanItem);

    QList<MarketValueBriefHistoryItem> history;
    for (const Json &entry : listValue(brief, "history")) {
        // The braces evaluate from left to right, so the time and the summary are read before the
        // item is moved away. Entries without a card are skipped.
        if (std::optional<FeedItem> briefItem = feedItemValue(entry))
            history.append({briefItem->sortTime, marketValueDailySummary(*briefItem), std::move(*briefItem)});
    }
    // mid() stops at the end of the list, so the last page may be shorter: with a page size of 3,
    // seven entries would give 3, 3 and 1.
    for (qsizetype start = 0; start < history.size(); start += kHistoryPageSize)
        result.historyPages.append(history.mid(start, kHistoryPageSize));
    // There is at least one page, an empty one when there is no history.
    if (result.historyPages.isEmpty())
        result.historyPages.append(QList<MarketValueBriefHistoryItem>());

    if (result.analysisReportItem) {
        const QString reportTime = result.analysisReportItem->reportTime;
        // A blank report time gives way to the item's sort time.
        result.analysisReportTime =
            reportTime.trimmed().isEmpty() ? result.analysisReportItem->sortTime : reportTime;
    }

    // The card's title comes first, then the report's; with neither, sourceText stays empty.
    const QString sourceTitle = firstString(reportCard, {"source_title"}).isEmpty()
        ? stringValue(report, "source_title")
        : stringValue(reportCard, "source_title");
    if (!sourceTitle.isEmpty())
        result.sourceText = QStringLiteral("根据《") + sourceTitle + QStringLiteral("》更新");

    if (result.latestItem) {
        result.latestTime = result.latestItem->sortTime;
        result.latestSummary = marketValueDailySummary(*result.latestItem);
    } else {
        // Without a latest brief the server's own placeholder text is shown and latestTime stays
        // at its default.
        result.latestSummary = stringValue(brief, "empty_text");
    }
    // Both need analysisReportItem, which is set above.
    result.coreConclusion = marketValueCoreConclusion(result.analysisReportItem);
    result.suggestions = marketValueActionSuggestions(result.analysisReportItem);
    return result;
}

// Joins the pages in order, which gives back the history's order; the empty page adds nothing.
QList<MarketValueBriefHistoryItem> MarketValueDailyBriefData::historyItems() const
{
    QList<MarketValueBriefHistoryItem> all;
    for (const auto &page : historyPages)
        all.append(page);
    return all;
}

} // namespace tvr
