/*
 * Decides what a tap on a workbench card, row or menu entry means, without state and without
 * calling anything. Each rule takes the card's item with the row or action concerned and returns a
 * context: the feed item to act on and an action with its parameters. An empty result means that
 * something required, such as an id or a title, is missing, and the caller then does nothing. Row
 * taps send the row as a feed item of its own, while plain menu actions keep the card's item.
 */
#include "views_models/feed/agent_workbench_taps.h"

#include "domain/models/special_card_json_readers.h"

namespace tvr {

namespace {

// Fills FeedItemAction by position, so the order here must match the order of its fields. The
// constants in between are the same for all workbench actions; endpoint and method are empty
// unless given.
FeedItemAction makeAction(QString key, QString label, QString kind, QString target, QString style, bool enabled,
                          Json ext, QString endpoint = {}, QString method = {})
{
    return {std::move(key), std::move(label), std::move(kind), std::move(target), std::move(style), QString(),
            enabled, false, std::move(ext), std::move(endpoint), std::move(method), false};
}

QString orDefault(const QString &value, const QString &fallback)
{
    // Blanks count as missing, but a usable value is returned untrimmed: "  " gives the fallback,
    // " ai " stays " ai ".
    return value.trimmed().isEmpty() ? fallback : value;
}

} // namespace

FeedItem AgentWorkbenchTaps::feedItemForListItem(const FeedItem &card, const AgentWorkbenchListItem &row)
{
    // Lets a row travel as an independent feed item. Its id serves as both feed item and object
    // id, while the stock code and company come from the card.
    FeedItem item;
    item.feedItemId = row.id;
    item.objectId = row.id;
    item.objectType = QStringLiteral("agent_workbench_item");
    item.itemType = row.fileType();
    item.title = row.title;
    item.summary = row.subtitle;
    item.level = row.level;
    item.status = row.status.value;
    item.source = FeedItemSource{row.sourceName(), QString(), row.url, card.detailStockCode(), QString()};
    item.deeplink = row.url;
    item.sortTime = row.time;
    item.company = card.company;
    // The row's raw JSON goes along, so the receiver can read fields that have no member here.
    item.data = row.raw;
    return item;
}

bool AgentWorkbenchTaps::isAskAiAction(const AgentWorkbenchAction &action)
{
    const QString key = action.key.trimmed().toLower();
    const QString label = action.label.trimmed();
    // One sign is enough: key, kind, target or label. The first three ignore case and outer
    // blanks, so "Ask_AI " counts, but a label must match exactly after trimming.
    return key == u"ask_ai" || key == u"askai" || key == u"ask_ai_reply" || key == u"reply_suggestion"
        || key == u"reply_advice" || action.kind.trimmed().toLower() == u"ai"
        || action.target.trimmed().toLower() == u"ai_chat" || label == u"问AI" || label == u"回复建议"
        || label == u"让AI回复";
}

std::optional<InvestorKnowledgeListTarget> AgentWorkbenchTaps::investorKnowledgeListTargetFor(const AgentWorkbenchTab *tab)
{
    using Kind = InvestorKnowledgeListTarget::Kind;
    if (!tab)
        return std::nullopt;
    // The type code is tried first and the wording of the tab only when the code decides nothing.
    QString code = tab->type;
    // Without a type on the tab, the first item that has one speaks for the whole tab: items with
    // "", "3" and "6" give "3", so company reports.
    for (qsizetype i = 0; code.isEmpty() && i < tab->items.size(); ++i)
        code = tab->items[i].fileType();
    if (code == u"6")
        return InvestorKnowledgeListTarget::of(Kind::investorQuestions);
    if (code == u"1")
        return InvestorKnowledgeListTarget::of(Kind::mediaReports);
    if (code == u"3")
        return InvestorKnowledgeListTarget::of(Kind::companyReports);
    if (code == u"4")
        return InvestorKnowledgeListTarget::of(Kind::institutionalResearch);

    // Reached with no code or with one outside the four above. The space keeps key and label from
    // forming a word together.
    const QString text = (tab->key + u' ' + tab->label).toLower();
    const auto containsAny = [&text](std::initializer_list<const char16_t *> words) {
        for (const char16_t *word : words) {
            if (text.contains(QStringView(word)))
                return true;
        }
        return false;
    };
    if (containsAny({u"question", u"提问"}))
        return InvestorKnowledgeListTarget::of(Kind::investorQuestions);
    if (containsAny({u"media", u"媒体", u"报道"}))
        return InvestorKnowledgeListTarget::of(Kind::mediaReports);
    // Has to come before the institutional test: "公司研报" contains "研报" and would otherwise open the
    // wrong list.
    if (containsAny({u"company_report", u"company report", u"公司研报"}))
        return InvestorKnowledgeListTarget::of(Kind::companyReports);
    if (containsAny({u"research", u"institution", u"研报", u"调研"}))
        return InvestorKnowledgeListTarget::of(Kind::institutionalResearch);
    // No list fits, which also makes the card's view-all link disabled.
    return std::nullopt;
}

std::optional<FeedItemActionContext> AgentWorkbenchTaps::action(const FeedItem &card, const AgentWorkbenchAction &action)
{
    // A disabled action or one without a key yields nothing, as the receiver would have no key to
    // act on.
    if (!action.enabled || action.key.isEmpty())
        return std::nullopt;
    return FeedItemActionContext{card, makeAction(action.key, action.label, action.kind, action.target, action.style,
                                                  action.enabled, action.params, action.endpoint, action.method)};
}

std::optional<FeedItemActionContext> AgentWorkbenchTaps::knowledgeItemTap(const FeedItem &card,
                                                                          const AgentWorkbenchListItem &row,
                                                                          const QString &fallbackFileType,
                                                                          const QString &fileTypeOverride)
{
    // Both an id and a file type are needed to open the detail; if either is missing the tap does
    // nothing.
    const QString id = row.knowledgeDetailId();
    // The file type is sought in this order: override, row, fallback. With override "6" and a row
    // of type "3" the result is "6"; a blank override gives "3", and the fallback counts only when
    // the row has none either.
    QString fileType = fileTypeOverride.trimmed();
    if (fileType.isEmpty())
        fileType = row.fileType();
    if (fileType.isEmpty())
        fileType = fallbackFileType;
    if (id.isEmpty() || fileType.isEmpty())
        return std::nullopt;
    // True only for type "3" with a non-blank address; the same type without one opens as an
    // ordinary detail.
    const bool directSource = fileType == u"3" && !row.url.trimmed().isEmpty();
    Json ext = Json::object();
    ext["id"] = toStdString(id);
    ext["file_type"] = toStdString(fileType);
    ext["agent_id"] = toStdString(row.agentId());
    ext["stock_code"] = toStdString(card.detailStockCode());
    ext["uses_direct_source"] = directSource;
    return FeedItemActionContext{feedItemForListItem(card, row),
                                 makeAction(QStringLiteral("view_knowledge_detail"), QStringLiteral("查看详情"),
                                            QStringLiteral("navigate"), QStringLiteral("knowledge_detail"), QString(),
                                            true, std::move(ext))};
}

FeedItemActionContext AgentWorkbenchTaps::verifyResultTap(const FeedItem &card, const AgentWorkbenchListItem &row)
{
    // Returns a context for each row, with no id check. The proofreading HTML travels in the
    // parameters beside the id.
    Json ext = Json::object();
    ext["id"] = toStdString(row.id);
    ext["verify_html"] = toStdString(row.verifyHtml());
    ext["agent_id"] = toStdString(row.agentId());
    ext["stock_code"] = toStdString(card.detailStockCode());
    return {feedItemForListItem(card, row),
            makeAction(QStringLiteral("view_report"), QStringLiteral("查看详情"), QStringLiteral("navigate"),
                       QStringLiteral("report_preview"), QString(), true, std::move(ext))};
}

std::optional<FeedItemActionContext> AgentWorkbenchTaps::outputItemTap(const FeedItem &card,
                                                                       const AgentWorkbenchListItem &row)
{
    // Uses the row's output id, not row.id as verifyResultTap does; without one there is no report
    // to open.
    const QString id = row.outputDetailId();
    if (id.isEmpty())
        return std::nullopt;
    Json ext = Json::object();
    ext["id"] = toStdString(id);
    ext["agent_id"] = toStdString(row.agentId());
    ext["stock_code"] = toStdString(card.detailStockCode());
    return FeedItemActionContext{feedItemForListItem(card, row),
                                 makeAction(QStringLiteral("view_report"), QStringLiteral("查阅"),
                                            QStringLiteral("navigate"), QStringLiteral("report_preview"), QString(),
                                            true, std::move(ext))};
}

std::optional<FeedItemActionContext> AgentWorkbenchTaps::investorItemAskAi(const FeedItem &card,
                                                                           const AgentWorkbenchListItem &row)
{
    // The title is what the question is about, so a blank one stops here; the trimmed form is
    // sent.
    const QString title = row.title.trimmed();
    if (title.isEmpty())
        return std::nullopt;
    const AgentWorkbenchAction *askAi = nullptr;
    // Takes the first matching action even if it is disabled; its flag is passed on below.
    for (const AgentWorkbenchAction &candidate : row.actions) {
        if (isAskAiAction(candidate)) {
            askAi = &candidate;
            break;
        }
    }
    Json ext = Json::object();
    ext["id"] = toStdString(row.id);
    // Copied with its JSON type unchanged, number or string. The checks come first, so at() is
    // reached only when the key exists; otherwise null is sent.
    ext["type"] = row.raw.is_object() && row.raw.contains("type") ? row.raw.at("type") : Json();
    ext["title"] = toStdString(title);
    // An empty action stands in when the row has none, so that the defaults below apply. It must
    // be a named local, because source refers to it until the return.
    const AgentWorkbenchAction none;
    const AgentWorkbenchAction &source = askAi ? *askAi : none;
    return FeedItemActionContext{
        feedItemForListItem(card, row),
        makeAction(orDefault(source.key, QStringLiteral("ask_ai")), QStringLiteral("问AI"),
                   orDefault(source.kind, QStringLiteral("ai")), orDefault(source.target, QStringLiteral("ai_chat")),
                   source.style, askAi ? askAi->enabled : true, std::move(ext), source.endpoint, source.method)};
}

std::optional<FeedItemActionContext> AgentWorkbenchTaps::materialItemAction(const FeedItem &card,
                                                                            const AgentWorkbenchListItem &row,
                                                                            const AgentWorkbenchAction &action)
{
    // Other actions follow the general rule and act on the card's item; only ask-AI entries need
    // the row and its title.
    if (!isAskAiAction(action))
        return AgentWorkbenchTaps::action(card, action);
    const QString title = row.title.trimmed();
    if (title.isEmpty())
        return std::nullopt;
    // Starts from the action's own parameters, so extra keys survive; anything other than an
    // object is replaced by an empty one.
    Json ext = action.params.is_object() ? action.params : Json::object();
    // A copy of the parameters as they came, to read from while ext is being written.
    const Json params = ext;
    // The row's id wins. With a blank row id and params {"id": "42"}, "42" is sent.
    ext["id"] = toStdString(row.id.trimmed().isEmpty()
                                ? special_card::stringValue(params, "id")
                                : row.id);
    // A type given in the parameters is kept; 8 is filled in only when it is missing or empty.
    if (special_card::stringValue(params, "type").isEmpty())
        ext["type"] = 8;
    ext["title"] = toStdString(title);
    // Unlike investorItemAskAi, this keeps the action's own label if it has one and passes an
    // empty endpoint.
    return FeedItemActionContext{
        feedItemForListItem(card, row),
        makeAction(orDefault(action.key, QStringLiteral("ask_ai")), orDefault(action.label, QStringLiteral("问AI")),
                   orDefault(action.kind, QStringLiteral("ai")), orDefault(action.target, QStringLiteral("ai_chat")),
                   action.style, action.enabled, std::move(ext), QString(), action.method)};
}

} // namespace tvr
