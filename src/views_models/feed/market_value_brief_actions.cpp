/*
 * Turns a daily brief's data into button and tap decisions. Resolvers first pick the item a panel
 * acts on, falling back to the card's own item where the data has none. actionBar() then
 * classifies the analysis item's descriptors into one optional plan button and a list of others.
 * The tap methods pair the resolved item with its action through dispatch(), which yields a
 * context for the caller to hand on. Everything is static and computed from the arguments, so
 * calls need no order.
 */
#include "views_models/feed/market_value_brief_actions.h"

#include <QRegularExpression>

namespace tvr {

FeedItem MarketValueBriefActions::latestItem(const MarketValueDailyBriefData &data, const FeedItem &card)
{
    return data.latestItem.value_or(card);
}

FeedItem MarketValueBriefActions::analysisItem(const MarketValueDailyBriefData &data, const FeedItem &card)
{
    return data.analysisReportItem.value_or(card);
}

FeedItem MarketValueBriefActions::restructuringPlanItem(const MarketValueDailyBriefData &data, const FeedItem &card)
{
    // A plan item with a blank id, such as "  ", counts as absent, so the tap then carries the
    // analysis item.
    if (data.restructuringPlanItem && !data.restructuringPlanItem->feedItemId.trimmed().isEmpty())
        return *data.restructuringPlanItem;
    return analysisItem(data, card);
}

std::optional<FeedItemAction> MarketValueBriefActions::reportActionFor(const FeedItem &item)
{
    for (const FeedItemAction &action : item.actionDescriptors) {
        // The first match in list order wins. The key comparison is exact here, without the
        // trimming and lowercasing used by the predicates further down.
        if (action.key == u"view_report" || action.opensReport())
            return action;
    }
    return std::nullopt;
}

QString MarketValueBriefActions::generatedStatusText(const QString &status)
{
    // Only the in-progress and failed words are recognised. An empty or unknown status ends as
    // "已生成"; " Running " is normalised and gives "生成中".
    const QString s = status.trimmed().toLower();
    if (s == u"pending" || s == u"processing" || s == u"running")
        return QStringLiteral("生成中");
    if (s == u"failed" || s == u"error")
        return QStringLiteral("生成失败");
    return QStringLiteral("已生成");
}

QString MarketValueBriefActions::reportMetaText(const MarketValueDailyBriefData &data)
{
    QString source = data.sourceText.trimmed();
    // Static, so the pattern is compiled once. It needs at least one character between the marks,
    // so "《》" does not match.
    static const QRegularExpression titled(QStringLiteral("《([^》]+)》"));
    const QRegularExpressionMatch match = titled.match(source);
    // Only the first title survives: "来源《年报》和《季报》" becomes "依据《年报》自动更新". A source without a title
    // is shown as it came, trimmed.
    if (match.hasMatch())
        source = QStringLiteral("依据《") + match.captured(1) + QStringLiteral("》自动更新");
    // Blank parts are left out before joining, so the separator appears only when both the time
    // and the source exist.
    QStringList parts;
    if (!data.analysisReportTime.trimmed().isEmpty())
        parts.append(data.analysisReportTime.trimmed());
    if (!source.isEmpty())
        parts.append(source);
    return parts.join(QStringLiteral(" · "));
}

bool MarketValueBriefActions::isRestructuringPlanAction(const FeedItemAction &action)
{
    // Dashes and case are levelled, so "Restructuring-Plan" matches too. The label is an
    // alternative test and must equal the text exactly after trimming.
    const QString key = action.key.trimmed().toLower().replace(u'-', u'_');
    return key == u"restructuring_plan" || action.label.trimmed() == u"并购重组方案";
}

bool MarketValueBriefActions::isAiExecutionAction(const FeedItemAction &action)
{
    const QString key = action.key.trimmed().toLower();
    const QString target = action.target.trimmed().toLower();
    // The label test is a substring match on lowercased text, which is why the literal has a small
    // "ai": "立即让AI执行" matches.
    return key == u"execute_ai" || key == u"ai_execute" || target == u"execute_ai" || target == u"ai_execute"
        || action.label.trimmed().toLower().contains(u"让ai执行");
}

FeedItemAction MarketValueBriefActions::sanitizedRestructuringPlanAction(const FeedItemAction &action)
{
    FeedItemAction copy = action;
    // The copy differs from the descriptor in two ways: its ext is passed through the report
    // filter, and the generating mark is cleared. Key, label and enabled stay, so dispatch() still
    // honours a disabled plan.
    copy.ext = restructuringPlanReportExt(action.ext);
    copy.isGenerating = false;
    return copy;
}

MarketValueBriefActions::ActionBar MarketValueBriefActions::actionBar(const MarketValueDailyBriefData &data,
                                                                      const FeedItem &card)
{
    const FeedItem analysis = analysisItem(data, card);
    ActionBar bar;
    // The data's own plan action takes precedence and is used unchanged. Only a plan found among
    // the descriptors goes through sanitizedRestructuringPlanAction().
    std::optional<FeedItemAction> plan = data.restructuringPlanAction;
    if (!plan) {
        for (const FeedItemAction &action : analysis.actionDescriptors) {
            if (isRestructuringPlanAction(action)) {
                plan = sanitizedRestructuringPlanAction(action);
                break;
            }
        }
    }
    if (plan) {
        // Placement decides the look: the exact label gives a soft accent button at the left, any
        // other label a primary one. The two looks exclude each other for the plan.
        bar.planAtLeft = plan->label.trimmed() == u"并购重组方案";
        bar.plan = Button{*plan, !bar.planAtLeft, bar.planAtLeft, plan->enabled};
    }
    for (const FeedItemAction &action : analysis.actionDescriptors) {
        // Plan descriptors are skipped even when the plan came from the data, so it cannot appear
        // twice. AI execution actions get no button in this bar.
        if (isAiExecutionAction(action) || isRestructuringPlanAction(action))
            continue;
        bar.others.append(Button{action, action.style.trimmed().toLower() == u"primary", action.opensAiConversation(),
                                 action.enabled});
    }
    return bar;
}

std::optional<FeedItemActionContext> MarketValueBriefActions::dispatch(const FeedItem &item,
                                                                       const std::optional<FeedItemAction> &action)
{
    // Every tap method ends here, so an absent or disabled action is stopped in one place,
    // whatever the button showed.
    if (!action || !action->enabled)
        return std::nullopt;
    return FeedItemActionContext{item, *action};
}

std::optional<FeedItemActionContext> MarketValueBriefActions::latestTap(const MarketValueDailyBriefData &data,
                                                                        const FeedItem &card)
{
    // Resolved once so that the action and the item in the context come from the same source.
    const FeedItem latest = latestItem(data, card);
    return dispatch(latest, reportActionFor(latest));
}

std::optional<FeedItemActionContext> MarketValueBriefActions::historyTap(const MarketValueBriefHistoryItem &row)
{
    return dispatch(row.item, reportActionFor(row.item));
}

std::optional<FeedItemActionContext> MarketValueBriefActions::planTap(const MarketValueDailyBriefData &data,
                                                                      const FeedItem &card)
{
    const ActionBar bar = actionBar(data, card);
    if (!bar.plan)
        return std::nullopt;
    // The action comes from the bar, but the item may be the separate plan item rather than the
    // analysis item whose descriptors supplied the button.
    return dispatch(restructuringPlanItem(data, card), bar.plan->action);
}

std::optional<FeedItemActionContext> MarketValueBriefActions::actionTap(const MarketValueDailyBriefData &data,
                                                                        const FeedItem &card,
                                                                        const FeedItemAction &action)
{
    return dispatch(analysisItem(data, card), action);
}

} // namespace tvr
