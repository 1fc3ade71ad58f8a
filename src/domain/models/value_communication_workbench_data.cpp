/*
 * Builds the value communication workbench's data from the JSON of one feed item, filling gaps
 * with fixed texts and keeping page numbers in range. Control starts in fromFeedItem, which picks
 * the sub-maps out of the item and hands them to the fromJson readers; those read their nested
 * lists entry by entry. Statuses pass through a shared reader, since one may arrive as a map or as
 * a plain value. The paging helpers work on the finished section, and communicationSiteUri
 * separately decides whether an address can be opened. The functions share no state.
 */
#include "domain/models/value_communication_workbench_data.h"

#include "common/json_readers.h"
#include "domain/models/special_card_json_readers.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace tvr {

using special_card::boolValue;
using special_card::firstString;
using special_card::hasKey;
using special_card::intValue;
using special_card::listValue;
using special_card::mapValue;
using special_card::nullableBoolValue;
using special_card::stringValue;

namespace {

// Reads a status and lets the separate text field beside it override the words inside it. With
// {"value": "on", "text": "A", "lit": true} under valueKey and "B" under textKey, the result is
// value "on", text "B" and no lit.
ValueCommunicationSiteStatus siteStatusFromFields(const Json &map, const char *valueKey, const char *textKey)
{
    ValueCommunicationSiteStatus status = ValueCommunicationSiteStatus::fromValue(json::valueAt(map, valueKey));
    const QString text = stringValue(map, textKey);
    // The lit flag is dropped with the words it came with, so the colour then follows the new
    // text.
    if (!text.isEmpty())
        return {status.value, text, std::nullopt};
    return status;
}

} // namespace

ValueCommunicationSiteStatus ValueCommunicationSiteStatus::fromValue(const Json &value)
{
    const Json map = mapValue(value);
    // Only a map with entries is read by its keys. Anything else is taken as text that serves as
    // both value and text, so a plain "running" gives {"running", "running", no lit}.
    if (!map.empty())
        return {firstString(map, {"status", "value", "code", "key"}), firstString(map, {"status_text", "text", "label"}),
                nullableBoolValue(json::valueAt(map, "lit"))};
    const QString text = stringValue(value);
    return {text, text, std::nullopt};
}

ValueCommunicationSiteChannel ValueCommunicationSiteChannel::fromJson(const Json &map)
{
    return {stringValue(map, "id"), stringValue(map, "title"), siteStatusFromFields(map, "status", "status_text"),
            stringValue(map, "color")};
}

ValueCommunicationSiteData ValueCommunicationSiteData::fromJson(const Json &site, const Json &multimodal)
{
    ValueCommunicationSiteData data;
    data.title = firstString(site, {"title", "name"});
    data.subtitle = firstString(site, {"subtitle", "description", "summary"});
    data.url = firstString(site, {"url", "site_url"});
    // The field is chosen by hasKey before its value is read. If "running" is chosen but yields
    // nothing, "status" is not tried afterwards; the geo status below works the same way.
    data.runStatus = siteStatusFromFields(site, hasKey(site, "running") ? "running" : "status", "status_text");
    data.geoStatus = siteStatusFromFields(site, hasKey(site, "geo_optimization") ? "geo_optimization" : "geo_status",
                                          "geo_status_text");
    Json channels = listValue(site, "channels");
    // The fallback replaces the whole list and is used only when the site has no channels of its
    // own; the two lists are not merged.
    if (channels.empty())
        channels = listValue(multimodal, "items");
    for (const Json &entry : channels)
        data.channels.append(ValueCommunicationSiteChannel::fromJson(mapValue(entry)));
    return data;
}

ValueCommunicationMaterialAction ValueCommunicationMaterialAction::fromJson(const Json &map)
{
    // An action that does not say whether it is enabled counts as enabled.
    return {stringValue(map, "key"),        stringValue(map, "label"),
            stringValue(map, "endpoint"),   stringValue(map, "method"),
            boolValue(json::valueAt(map, "enabled"), true), mapValue(map, "params")};
}

ValueCommunicationMaterial ValueCommunicationMaterial::fromJson(const Json &map)
{
    ValueCommunicationMaterial material;
    material.id = stringValue(map, "id");
    material.title = stringValue(map, "title");
    material.sourceTitle = stringValue(map, "source_title");
    material.summary = stringValue(map, "summary");
    material.updatedAt = stringValue(map, "updated_at");
    material.resourceType = stringValue(map, "resource_type");
    material.url = stringValue(map, "url");
    material.reportType = intValue(json::valueAt(map, "report_type"));
    for (const Json &entry : listValue(map, "actions"))
        material.actions.append(ValueCommunicationMaterialAction::fromJson(mapValue(entry)));
    return material;
}

ValueCommunicationMaterialFilterOption ValueCommunicationMaterialFilterOption::fromJson(const Json &map)
{
    return {stringValue(map, "value"), stringValue(map, "label")};
}

ValueCommunicationMaterialSectionData ValueCommunicationMaterialSectionData::fromJson(const Json &map)
{
    ValueCommunicationMaterialSectionData section;
    const Json filter = mapValue(map, "filter");
    const QString value = stringValue(filter, "value");
    // "all" is also the value of the fallback option added below, so selectedLabel still finds a
    // label when the server sends no filter.
    section.filterValue = value.isEmpty() ? QStringLiteral("all") : value;
    for (const Json &entry : listValue(filter, "options")) {
        ValueCommunicationMaterialFilterOption option = ValueCommunicationMaterialFilterOption::fromJson(mapValue(entry));
        // An option needs both parts: selectedLabel matches on the value and returns the label.
        if (!option.value.isEmpty() && !option.label.isEmpty())
            section.filterOptions.append(std::move(option));
    }
    if (section.filterOptions.isEmpty())
        section.filterOptions.append({QStringLiteral("all"), QStringLiteral("全部类型")});
    // Clamping happens on the 64-bit number, before the cast to int, so a page of 5000000000
    // becomes 999 instead of wrapping. The lower bound of 1 on the page size matters too, because
    // pageCount divides by it: 0 becomes 1, and 50 becomes 20.
    section.page = int(std::clamp<qint64>(intValue(json::valueAt(map, "page"), 1), 1, kMaxPage));
    section.pageSize = int(std::clamp<qint64>(intValue(json::valueAt(map, "page_size"), kDefaultPageSize), 1, kMaxPageSize));
    section.total = intValue(json::valueAt(map, "total"));
    section.hasMore = boolValue(json::valueAt(map, "has_more"));
    for (const Json &entry : listValue(map, "items"))
        section.items.append(ValueCommunicationMaterial::fromJson(mapValue(entry)));
    return section;
}

// Takes the larger of two estimates, because the total and the position may disagree. With total 9
// and page size 4 the total gives 3 pages; on page 3 with hasMore set the position gives 4, so the
// result is 4. A total of 0 or less on page 1 without more still gives 1. Relies on a page size of
// at least 1, which fromJson ensures.
int ValueCommunicationMaterialSectionData::pageCount() const
{
    const double fromTotal = std::ceil(double(total) / double(pageSize));
    const double fromPosition = hasMore ? double(page) + 1 : double(page);
    return int(qBound(1.0, std::max(fromTotal, fromPosition), double(kMaxPage)));
}

QString ValueCommunicationMaterialSectionData::selectedLabel() const
{
    for (const ValueCommunicationMaterialFilterOption &option : filterOptions) {
        // If several options carry the same value, the first in the list wins.
        if (option.value == filterValue)
            return option.label;
    }
    return filterValue;
}

ValueCommunicationWorkbenchData ValueCommunicationWorkbenchData::fromFeedItem(const FeedItem &item)
{
    const Json &data = item.data;
    ValueCommunicationWorkbenchData result;

    // Texts are looked up in order of preference: the item's data, then a field of the feed item
    // where one fits, then a fixed text.
    result.tag = firstString(data, {"tag", "agent_label", "agent_tag"});
    if (result.tag.isEmpty())
        result.tag = item.agentTag.trimmed();
    if (result.tag.isEmpty())
        result.tag = QStringLiteral("价值传播");
    result.title = stringValue(data, "agent_title");
    // There is no fixed text behind the summary, so the title stays empty when both are empty.
    if (result.title.isEmpty())
        result.title = item.summary;
    result.updateMode = firstString(data, {"desc", "update_mode_text"});
    if (result.updateMode.isEmpty())
        result.updateMode = QStringLiteral("定期更新 / 实时事件更新");
    // This status is fixed and not read from the item; the site's own states are kept in
    // result.site.
    result.status = {QStringLiteral("running"), QStringLiteral("运行中"), true};

    const Json narrative = mapValue(data, "narrative_reconstruction");
    result.narrativeTitle = stringValue(narrative, "title");
    if (result.narrativeTitle.isEmpty())
        result.narrativeTitle = QStringLiteral("叙事建议");
    result.narrativeFeedItemId = stringValue(narrative, "feed_item_id");
    result.narrativeContent = stringValue(narrative, "content");
    result.narrativeUpdatedAt = stringValue(narrative, "updated_at");

    const Json multimodal = mapValue(data, "multimodal_communication");
    const Json station = mapValue(multimodal, "value_station");
    // The multimodal map is passed along whichever map describes the site, so its "items" can
    // supply the channels even when the site comes from "communication_site".
    result.site = ValueCommunicationSiteData::fromJson(station.empty() ? mapValue(data, "communication_site") : station,
                                                       multimodal);
    result.materials = ValueCommunicationMaterialSectionData::fromJson(mapValue(data, "value_materials"));
    return result;
}

std::optional<QUrl> communicationSiteUri(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    // A valid QUrl may still be relative: "page" parses without a scheme and is turned away here,
    // as is an http address with an empty host. Blank text already failed isValid.
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace tvr
