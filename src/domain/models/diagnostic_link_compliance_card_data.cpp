/*
 * Builds the compliance-diagnosis card from a feed item's loosely shaped data. fromFeedItem splits
 * the payload into agent, sections, cover and bottom parts, and the helpers turn each part into
 * texts, tags, actions and reports, with defaults where something is absent. Report parameters may
 * sit at several depths, so reportExtValue digs them out for buttons, sections, agent and
 * placeholder alike. Nothing is kept between calls, and the order of steps matters only where a
 * later value uses an earlier one as its fallback.
 */
#include "domain/models/diagnostic_link_compliance_card_data.h"

#include "common/json_readers.h"
#include "domain/models/feed_json_readers.h"
#include "domain/models/special_card_json_readers.h"

namespace tvr {

using special_card::boolValue;
using special_card::stringValue;

namespace {

const QString kDiagnosisFallbackLabel = QStringLiteral("获取最新诊断报告");

// The result is a reference that may point into the map, so the map has to outlive it. That is why
// fromFeedItem keeps decoded parts such as cover and bottom in named locals.
const Json &at(const Json &map, const char *key)
{
    return json::valueAt(map, key);
}

// Without parameters there is nothing to open, so no action is made and a set optional means the
// card has report parameters to pass on.
std::optional<FeedItemAction> extReportAction(const Json &params, const QString &label)
{
    if (!params.is_object() || params.empty())
        return std::nullopt;
    // Filled by position, in the same field order as in buttonAction: enabled is true, confirm and
    // generating are false, and permission, endpoint and method stay empty.
    return FeedItemAction{
        QStringLiteral("view_report"), label, QStringLiteral("navigate"), QStringLiteral("report_preview"),
        QStringLiteral("secondary"), QString(), true, false, params, QString(), QString(), false,
    };
}

QString buttonKey(const Json &button)
{
    return special_card::firstString(button, {"key", "action_key", "actionKey"});
}

bool isViewKey(const QString &key)
{
    return key.trimmed().toLower() == u"view";
}

// Chooses report parameters among a section's buttons. The first button with parameters that is a
// view button, or whose label contains 查阅, wins at once; otherwise the first button with any
// parameters does. For example, a generate button with id 1 followed by a view button with id 2
// gives id 2, but if the view button has no parameters the result is id 1.
Json sectionButtonReportExtValue(const Json &section)
{
    const Json &buttons = at(section, "buttons");
    if (!buttons.is_array())
        return Json::object();
    std::optional<Json> first;
    for (const Json &raw : buttons) {
        const Json button = feed::asDecodedMap(raw);
        Json params = DiagnosticLinkComplianceCardData::reportExtValue(at(button, "ext"));
        if (params.empty())
            continue;
        if (isViewKey(buttonKey(button)) || stringValue(at(button, "label")).contains(QStringLiteral("查阅")))
            return params;
        if (!first)
            first = std::move(params);
    }
    return first.value_or(Json::object());
}

Json sectionExtValue(const Json &section)
{
    Json own = DiagnosticLinkComplianceCardData::reportExtValue(at(section, "ext"));
    // Any non-empty map on the section ends the search, even one that names no report, because
    // reportExtValue hands such a map back too. The buttons are only asked when the section has no
    // parameters.
    if (!own.empty())
        return own;
    return sectionButtonReportExtValue(section);
}

std::optional<FeedItemAction> buttonAction(const Json &button, const QString &fallbackLabel)
{
    const QString key = buttonKey(button);
    // A button without a key is dropped, whatever else it carries.
    if (key.isEmpty())
        return std::nullopt;
    const bool view = isViewKey(key);
    Json params = DiagnosticLinkComplianceCardData::reportExtValue(at(button, "ext"));
    QString label = stringValue(at(button, "label"));
    if (label.isEmpty())
        label = fallbackLabel;
    QString kind = stringValue(at(button, "kind"));
    // Only view buttons get a default kind and target; for other keys an empty kind or target
    // stays empty.
    if (kind.isEmpty() && view)
        kind = QStringLiteral("navigate");
    QString target = stringValue(at(button, "target"));
    if (target.isEmpty() && view)
        target = QStringLiteral("report_preview");
    // "enabled" wins whenever present; "enable" is the older spelling.
    const bool enabled = boolValue(special_card::hasKey(button, "enabled") ? at(button, "enabled") : at(button, "enable"), true);
    // The running flag is looked up in steps: the button's is_generating, then its isGenerating,
    // then the same two spellings in the parameters. Once the button has an isGenerating key, the
    // parameters are no longer consulted.
    const bool inner = special_card::hasKey(button, "isGenerating")
        ? boolValue(at(button, "isGenerating"))
        : boolValue(at(params, "is_generating"), boolValue(at(params, "isGenerating")));
    const bool generating = boolValue(at(button, "is_generating"), inner);
    // Filled by position, so a change in the field order of FeedItemAction must be followed here
    // and in extReportAction. The parameters are moved away here, so the flag has to be read from
    // them first.
    return FeedItemAction{
        key,
        label,
        kind,
        target,
        stringValue(at(button, "style")),
        stringValue(at(button, "permission")),
        enabled,
        boolValue(at(button, "confirm")),
        std::move(params),
        stringValue(at(button, "endpoint")),
        stringValue(at(button, "method")),
        generating,
    };
}

QList<FeedItemAction> sectionActions(const Json &section, const QString &fallbackLabel)
{
    QList<FeedItemAction> actions;
    const Json &buttons = at(section, "buttons");
    if (!buttons.is_array())
        return actions;
    // When the section has no parameters of its own, these come from its buttons, so a view button
    // without any can take over those of a generate button beside it.
    const Json sectionParams = sectionExtValue(section);
    for (const Json &raw : buttons) {
        auto action = buttonAction(feed::asDecodedMap(raw), fallbackLabel);
        if (!action)
            continue;
        // A view button opens the section's latest report whenever the section names one.
        if (isViewKey(action->key) && !sectionParams.empty()) {
            // The button's own parameters are replaced as a whole, not merged.
            action->ext = sectionParams;
            if (action->kind.isEmpty())
                action->kind = QStringLiteral("navigate");
            if (action->target.isEmpty())
                action->target = QStringLiteral("report_preview");
        }
        actions.append(std::move(*action));
    }
    return actions;
}

// With no preferred key the first non-empty label is returned. With one, the button of that key
// wins wherever it stands, and the first label seen is only the fallback.
QString sectionButtonLabel(const Json &section, const QString &fallback, const QString &preferredKey = {})
{
    const Json &buttons = at(section, "buttons");
    if (!buttons.is_array())
        return fallback;
    QString first;
    for (const Json &raw : buttons) {
        const Json button = feed::asDecodedMap(raw);
        const QString label = stringValue(at(button, "label"));
        if (label.isEmpty())
            continue;
        if (preferredKey.isEmpty())
            return label;
        // Only the button's key is lower-cased, so callers must pass preferredKey in lower case.
        if (buttonKey(button).toLower() == preferredKey)
            return label;
        if (first.isEmpty())
            first = label;
    }
    return first.isEmpty() ? fallback : first;
}

// Compares as a number, so "0", "0.00" and "-0" are all zero, while "0%" does not parse and is
// kept as text.
bool isZeroStatValue(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == 0.0;
}

// Takes the first entry that has a label or a value and ignores the rest. A zero value is blanked
// together with its unit, so an entry with a label, "0" and 天 keeps just its label.
std::optional<DiagnosticLinkComplianceStat> statValue(const Json &stats)
{
    if (!stats.is_array())
        return std::nullopt;
    for (const Json &raw : stats) {
        const Json entry = feed::asDecodedMap(raw);
        DiagnosticLinkComplianceStat stat{
            special_card::firstString(entry, {"label", "name", "title"}),
            special_card::firstString(entry, {"display_value", "displayValue", "value"}),
            stringValue(at(entry, "unit")),
        };
        // A unit alone does not make a stat, so the search moves on to the next entry.
        if (stat.label.isEmpty() && stat.value.isEmpty())
            continue;
        if (stat.value.isEmpty() || isZeroStatValue(stat.value))
            stat.value.clear();
        if (stat.value.isEmpty())
            stat.unit.clear();
        return stat;
    }
    return std::nullopt;
}

QString tagOf(const Json &map)
{
    return special_card::firstString(map, {"label", "name", "title", "text", "key"});
}

// Accepts a list of maps, a single map or a plain value; entries without a usable text are
// skipped, and duplicates are kept.
QStringList tagListValue(const Json &tags)
{
    QStringList result;
    if (tags.is_array()) {
        for (const Json &raw : tags) {
            const QString tag = tagOf(feed::asDecodedMap(raw));
            if (!tag.isEmpty())
                result.append(tag);
        }
    } else if (tags.is_object()) {
        const QString tag = tagOf(tags);
        if (!tag.isEmpty())
            result.append(tag);
    } else {
        // A plain text is one tag as it is, even when it holds JSON.
        const QString tag = stringValue(tags);
        if (!tag.isEmpty())
            result.append(tag);
    }
    return result;
}

// The first key holding a non-null value decides alone, even when that value is not understood.
// With placeholder_position 2 and placeholderPosition "right" the result is Left, since the second
// key is not reached. The "postion" spellings are accepted as input keys and must stay as they
// are.
DiagnosticLinkCompliancePlaceholderPosition placeholderPositionValue(const Json &card)
{
    using Position = DiagnosticLinkCompliancePlaceholderPosition;
    for (const char *key : {"placeholder_position", "placeholderPosition", "placeholder_postion", "placeholderPostion"}) {
        const Json &value = at(card, key);
        if (value.is_null())
            continue;
        if (value.is_boolean())
            return value.get<bool>() ? Position::Right : Position::Left;
        if (value.is_number())
            return value.get<double>() == 1.0 ? Position::Right : Position::Left;
        static const QStringList rightWords = {
            QStringLiteral("1"), QStringLiteral("right"), QStringLiteral("end"), QStringLiteral("trailing"),
            QStringLiteral("right_side"), QStringLiteral("right-side"), QStringLiteral("右"), QStringLiteral("右侧"),
        };
        return rightWords.contains(stringValue(value).toLower()) ? Position::Right : Position::Left;
    }
    return Position::Left;
}

QList<DiagnosticLinkComplianceReport> trackedReportsValue(const Json &items)
{
    QList<DiagnosticLinkComplianceReport> reports;
    if (!items.is_array())
        return reports;
    for (const Json &raw : items) {
        const Json map = feed::asDecodedMap(raw);
        DiagnosticLinkComplianceReport report{
            special_card::firstString(map, {"id", "output_record_id", "outputRecordId", "report_id", "reportId",
                                      "object_id", "objectId"}),
            stringValue(at(map, "title")),
            special_card::firstString(map, {"time", "published_at", "publishedAt", "sort_time", "sortTime"}),
            special_card::firstString(map, {"stock_code", "stockCode"}),
            special_card::firstString(map, {"url", "source_url", "sourceUrl", "file_url", "fileUrl"}),
        };
        // A link or stock code alone is not enough to list a report; it needs an id, a title or a
        // time.
        if (report.id.isEmpty() && report.title.isEmpty() && report.time.isEmpty())
            continue;
        reports.append(std::move(report));
    }
    return reports;
}

} // namespace

DiagnosticLinkComplianceStat DiagnosticLinkComplianceStat::defaultStat()
{
    return {QStringLiteral("已跟踪"), QStringLiteral("xx"), QStringLiteral("天")};
}

// Only a non-empty text counts as an identifier. The task id keys are not in this list, so a map
// with just a task_id does not count as naming a report, although reportTaskIdFromExt can read it.
bool DiagnosticLinkComplianceCardData::hasReportIdentifier(const Json &ext)
{
    return !special_card::firstString(ext, {"agent_output_record_id", "agentOutputRecordId", "output_record_id",
                                      "outputRecordId", "output_id", "outputId", "report_id", "reportId",
                                      "record_id", "recordId", "source_id", "sourceId", "id", "ytdd_html_id",
                                      "ytddHtmlId", "ytdd_id", "ytddId", "html_id", "htmlId", "object_id",
                                      "objectId"})
                .isEmpty();
}

// A map that names a report itself wins over anything nested in it. If no nested map names one
// either, the outer map is returned unchanged, so a non-empty result does not prove that a report
// is named. For example, {"label": "a", "data": {"id": "7"}} gives {"id": "7"}, while {"label":
// "a"} comes back as it is.
Json DiagnosticLinkComplianceCardData::reportExtValue(const Json &value)
{
    Json map = feed::asDecodedMap(value);
    if (map.empty() || hasReportIdentifier(map))
        return map;
    for (const char *key : {"ext", "data", "params", "payload", "query", "args"}) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        Json inner = reportExtValue(*it);
        // The inner result needs its own check because the recursion also returns maps without an
        // identifier; skipping it would let a useless "ext" hide a good "data".
        if (hasReportIdentifier(inner))
            return inner;
    }
    return map;
}

// Here the order of keys matters: task ids come first, then output records, then the general and
// report ids, so a map with both task_id and id yields the task_id.
QString DiagnosticLinkComplianceCardData::reportTaskIdFromExt(const Json &ext)
{
    return special_card::firstString(ext, {"task_id", "taskId", "report_task_id", "reportTaskId",
                                     "agent_output_record_id", "agentOutputRecordId", "output_record_id",
                                     "outputRecordId", "output_id", "outputId", "id", "report_id", "reportId",
                                     "record_id", "recordId", "source_id", "sourceId", "ytdd_html_id",
                                     "ytddHtmlId", "ytdd_id", "ytddId", "html_id", "htmlId", "object_id",
                                     "objectId"});
}

bool DiagnosticLinkComplianceCardData::isGeneratingAction(const FeedItemAction &action)
{
    return action.isGenerating && action.key.trimmed().toLower() == u"generate";
}

std::optional<Json> DiagnosticLinkComplianceCardData::valueFromExt(const Json &ext,
                                                                  std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (special_card::hasKey(ext, key))
            return ext.at(key);
    }
    return std::nullopt;
}

// The fallback also replaces a text that is present but empty.
QString DiagnosticLinkComplianceCardData::stringFromExt(const Json &ext, std::initializer_list<const char *> keys,
                                                        const QString &fallback)
{
    const QString text = special_card::firstString(ext, keys);
    return text.isEmpty() ? fallback : text;
}

qint64 DiagnosticLinkComplianceCardData::intFromExt(const Json &ext, std::initializer_list<const char *> keys)
{
    const auto value = valueFromExt(ext, keys);
    // The first key present decides, even if its value cannot be read as a number: later keys are
    // not tried and the result is 0. A caller therefore cannot tell 0 from absent or unreadable.
    if (!value)
        return 0;
    if (value->is_number())
        return json::asInt(*value);
    bool ok = false;
    const qint64 parsed = stringValue(*value).toLongLong(&ok);
    return ok ? parsed : 0;
}

DiagnosticLinkComplianceCardData DiagnosticLinkComplianceCardData::fromFeedItem(const FeedItem &item)
{
    const Json &data = item.data;
    const Json agent = feed::asDecodedMap(at(data, "agent"));
    const Json &rawSections = at(data, "sections");
    const Json sections = rawSections.is_array() ? rawSections : Json::array();
    // Sections are told apart by position alone: the first is the diagnosis, the second the daily
    // push. A missing one becomes an empty object, so the readers below give defaults.
    const Json diagnosis = sections.size() >= 1 ? feed::asDecodedMap(sections[0]) : Json::object();
    const Json dailyPush = sections.size() >= 2 ? feed::asDecodedMap(sections[1]) : Json::object();
    const Json bottom = feed::asDecodedMap(at(data, "bottom"));
    const Json cover = feed::asDecodedMap(at(data, "diagnosis_card"));
    const Json &placeholder = at(cover, "placeholder");
    const Json placeholderMap = feed::asDecodedMap(placeholder);

    DiagnosticLinkComplianceCardData d;
    d.agentName = special_card::firstString(agent, {"name"});
    if (d.agentName.isEmpty())
        d.agentName = item.title.trimmed();
    d.agentDescription = special_card::firstString(agent, {"desc"});
    if (d.agentDescription.isEmpty())
        d.agentDescription = item.summary.trimmed();
    d.agentLogo = special_card::firstString(agent, {"logo", "logo_url", "logoUrl"});
    // These three captions are fixed and do not depend on the payload.
    d.chartLayerLabel = QStringLiteral("图表分析层");
    d.placeholderNote = QStringLiteral("注释：市值报告占位符");
    d.placeholderCaption = QStringLiteral("链接诊断结果及合规风险趋势可视化区");

    const auto readSection = [](const Json &section, const QString &defaultTitle, QString &title, QString &summary,
                                bool &empty, bool &disabled, QString &time, QString &docTitle, QString &costTime) {
        title = stringValue(at(section, "title"));
        if (title.isEmpty())
            title = defaultTitle;
        // Has to be read before the summary, whose "no data" text is used only for a section
        // flagged as empty.
        empty = boolValue(at(section, "empty"));
        disabled = boolValue(at(section, "disabled"));
        summary = stringValue(at(section, "summary"));
        if (summary.isEmpty() && empty)
            summary = QStringLiteral("暂无数据");
        time = stringValue(at(section, "time"));
        // Falls back to the title the section sent, not to defaultTitle, so it stays empty when
        // the heading above is only the default.
        docTitle = special_card::firstString(section, {"docTitle", "doc_title", "title"});
        costTime = special_card::firstString(section, {"docCostTime", "doc_cost_time"});
    };
    readSection(diagnosis, QStringLiteral("诊断链接合规结果"), d.diagnosisTitle, d.diagnosisSummary,
                d.diagnosisEmpty, d.diagnosisDisabled, d.diagnosisTime, d.diagnosisDocTitle, d.diagnosisDocCostTime);
    readSection(dailyPush, QStringLiteral("每日推送"), d.dailyPushTitle, d.dailyPushSummary, d.dailyPushEmpty,
                d.dailyPushDisabled, d.dailyPushTime, d.dailyPushDocTitle, d.dailyPushDocCostTime);

    d.tags = tagListValue(at(data, "tags"));
    d.stat = statValue(at(data, "stats"));
    // The default is for an absent key only; an empty "stats" list leaves the stat unset.
    if (!d.stat && !special_card::hasKey(data, "stats"))
        d.stat = DiagnosticLinkComplianceStat::defaultStat();

    // The placeholder may be a map holding the markup under one of several keys, or the markup
    // itself as plain text.
    if (!placeholderMap.empty())
        d.placeholderHtml = special_card::firstString(placeholderMap, {"html", "placeholder_html", "placeholderHtml", "content"});
    else
        d.placeholderHtml = stringValue(placeholder);
    d.placeholderText = stringValue(at(cover, "placeholder_text"));
    d.placeholderPosition = placeholderPositionValue(cover);

    d.diagnosisButtonLabel = sectionButtonLabel(diagnosis, kDiagnosisFallbackLabel);
    // Prefers the label of the view button. It must be set before dailyPushActions is built, which
    // uses it for buttons without a label.
    d.dailyPushButtonLabel = sectionButtonLabel(dailyPush, QStringLiteral("查阅"), QStringLiteral("view"));

    const QString viewLabel = QStringLiteral("查阅");
    d.agentReportAction = extReportAction(reportExtValue(at(agent, "ext")), viewLabel);
    d.placeholderReportAction = extReportAction(reportExtValue(at(placeholderMap, "ext")), viewLabel);
    d.diagnosisActions = sectionActions(diagnosis, kDiagnosisFallbackLabel);
    d.dailyPushActions = sectionActions(dailyPush, d.dailyPushButtonLabel);
    // The first action in payload order, even if it is disabled.
    if (!d.diagnosisActions.isEmpty())
        d.diagnosisPrimaryAction = d.diagnosisActions.first();
    // Uses the same lookup as the view buttons in sectionActions, so both lead to the same report.
    d.diagnosisReportAction = extReportAction(sectionExtValue(diagnosis), viewLabel);
    d.dailyPushReportAction = extReportAction(sectionExtValue(dailyPush), viewLabel);
    d.hasDiagnosisActions = !d.diagnosisActions.isEmpty();
    d.hasDailyPushActions = !d.dailyPushActions.isEmpty();

    // Without a "sections" key both sections are shown with their defaults. With the key, only
    // sections that were sent appear: one entry shows just the diagnosis, and an empty list or a
    // value that is not a list hides both.
    const bool hasSections = special_card::hasKey(data, "sections");
    d.showsDiagnosisSection = !hasSections || sections.size() >= 1;
    d.showsDailyPushSection = !hasSections || sections.size() >= 2;

    const Json &items = at(bottom, "items");
    // Looks at the raw items, so it can be true while trackedReports is empty because every entry
    // was dropped.
    d.hasTrackedReports = items.is_array() && !items.empty();
    d.trackedReports = trackedReportsValue(items);
    return d;
}

} // namespace tvr
