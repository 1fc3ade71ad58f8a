/*
 * Turns a card's parsed data into block rows for the view, and turns each tap back into a handler
 * call. setCard stores the item and data, refills the block list and emits changed; the getters
 * and the taps read that same stored copy. A tap looks up its action or report there, then goes
 * through dispatch, which pairs the action with the stored item, or straight to a dedicated
 * handler. A tap whose handler is empty does nothing.
 */
#include "views_models/feed/diagnostic_card_view_model.h"

#include <cmath>

namespace tvr {

namespace {

// Serves comparisons only, so " Generate " matches "generate"; buttons and handlers get the key as
// it came.
QString normalisedKey(const QString &key)
{
    return key.trimmed().toLower();
}

bool isGeneratingButton(const FeedItemAction &action)
{
    // The flag alone is not enough: an action with another key does not count as generating.
    return normalisedKey(action.key) == QStringLiteral("generate") && action.isGenerating;
}

} // namespace

DiagnosticCardViewModel::DiagnosticCardViewModel(QObject *parent)
    : QObject(parent)
    , m_blocks(new DiagnosticBlockListModel(this))
{
}

void DiagnosticCardViewModel::setHandlers(Handlers handlers)
{
    m_handlers = std::move(handlers);
    // canOpenMore depends on the handlers, so the view has to read it again.
    emit changed();
}

void DiagnosticCardViewModel::setCard(const FeedItem &item, const DiagnosticLinkComplianceCardData &data)
{
    m_item = item;
    m_data = data;
    // Reads m_data directly and through isOpenable and actionsOf, so the new data must be stored
    // before the first call.
    const auto block = [this](DiagnosticBlockKinds::Kind kind) {
        const bool diagnosis = kind == DiagnosticBlockKinds::Kind::Diagnosis;
        const QString section = DiagnosticBlockKinds::sectionOf(kind);
        DiagnosticInfoBlock result;
        result.kind = kind;
        result.title = diagnosis ? m_data.diagnosisTitle : m_data.dailyPushTitle;
        result.tags = diagnosis ? m_data.tags : QStringList();
        result.summary = diagnosis ? m_data.diagnosisSummary : m_data.dailyPushSummary;
        result.empty = diagnosis ? m_data.diagnosisEmpty : m_data.dailyPushEmpty;
        result.updateTime = (diagnosis ? m_data.diagnosisTime : m_data.dailyPushTime).trimmed();
        result.openable = isOpenable(section);
        // Only where a tap opens something: a link that does nothing is worse than none.
        result.showsTrailingLink = result.openable && result.summary.trimmed() != QStringLiteral("暂无数据");
        const QList<FeedItemAction> &actions = actionsOf(section);
        for (int i = 0; i < actions.size(); ++i) {
            const FeedItemAction &action = actions.at(i);
            if (normalisedKey(action.key) == QStringLiteral("view"))
                continue;
            const bool generating = isGeneratingButton(action);
            result.generating = result.generating || generating;
            // A roadshow button opens its dialog whatever its flag says.
            const bool enabled = action.enabled || normalisedKey(action.key) == QStringLiteral("book_roadshow");
            // i also counts the skipped "view" actions, because tapButton indexes the unfiltered
            // list: for view, generate the single button carries 1, not 0.
            result.buttons.append({action.key, action.label, generating, enabled, i});
        }
        return result;
    };
    QList<DiagnosticInfoBlock> blocks;
    if (m_data.showsDiagnosisSection)
        blocks.append(block(DiagnosticBlockKinds::Kind::Diagnosis));
    if (m_data.showsDailyPushSection)
        blocks.append(block(DiagnosticBlockKinds::Kind::DailyPush));
    m_blocks->setBlocks(std::move(blocks));
    emit changed();
}

bool DiagnosticCardViewModel::coverOnRight() const
{
    return m_data.placeholderPosition == DiagnosticLinkCompliancePlaceholderPosition::Right;
}

QList<DiagnosticTrackedReport> DiagnosticCardViewModel::trackedReports() const
{
    QList<DiagnosticTrackedReport> list;
    // Order and length are kept, so the view can hand its index to tapTrackedReport, which reads
    // the full report.
    for (const DiagnosticLinkComplianceReport &report : m_data.trackedReports)
        list.append(DiagnosticTrackedReport{report.title, report.time});
    return list;
}

bool DiagnosticCardViewModel::moreOpensNegativeOpinions() const
{
    const Json &key = m_item.data.is_object() && m_item.data.contains("card_key") ? m_item.data.at("card_key") : Json();
    QString text;
    // A string is taken bare, since dump() would wrap it in quotes and the comparison would fail.
    // A missing or null key leaves the text empty and so selects the workbench.
    if (key.is_string())
        text = QString::fromStdString(key.get<std::string>());
    else if (!key.is_null())
        text = QString::fromStdString(key.dump());
    return normalisedKey(text) == QStringLiteral("opinion_analysis");
}

bool DiagnosticCardViewModel::canOpenMore() const
{
    // Must make the same choice as tapMore, or the link would show without a handler behind it.
    return moreOpensNegativeOpinions() ? bool(m_handlers.openInvestorKnowledgeList) : bool(m_handlers.openWorkbench);
}

qreal DiagnosticCardViewModel::coverHeight(qreal contentWidth, qreal gap, qreal maxStacked)
{
    if (!std::isfinite(contentWidth) || contentWidth <= 0)
        return 0;
    if (isSideBySide(contentWidth)) {
        const qreal left = contentWidth - gap;
        // For a width of 500 and a gap of 20: 480 * 0.6 * 0.75 = 216.
        return left <= 0 ? 0 : left * 0.6 * 0.75;
    }
    // A width of 400 gives 300, or 240 when maxStacked is 240. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    return std::clamp(contentWidth * 0.75, 0.0, std::max(0.0, maxStacked));
}

bool DiagnosticCardViewModel::stacksTitleMetadata(qreal width, qreal metadataWidth, qreal gap, qreal minTitleWidth)
{
    if (metadataWidth <= 0)
        return false;
    // With width 300, metadata 120 and gap 8 the title has 172 left: it stacks for a minimum of
    // 180 but not for 172.
    return width - metadataWidth - gap < minTitleWidth;
}

const QList<FeedItemAction> &DiagnosticCardViewModel::actionsOf(const QString &section) const
{
    // Any name other than the diagnosis one yields the daily push list, so the taps check the
    // section name first.
    return section == kDiagnosisSection ? m_data.diagnosisActions : m_data.dailyPushActions;
}

std::optional<FeedItemAction> DiagnosticCardViewModel::reportActionOf(const QString &section) const
{
    return section == kDiagnosisSection ? m_data.diagnosisReportAction : m_data.dailyPushReportAction;
}

bool DiagnosticCardViewModel::isOpenable(const QString &section) const
{
    const bool diagnosis = section == kDiagnosisSection;
    const bool disabled = diagnosis ? m_data.diagnosisDisabled : m_data.dailyPushDisabled;
    const bool empty = diagnosis ? m_data.diagnosisEmpty : m_data.dailyPushEmpty;
    // The report action's own enabled flag is not part of this; dispatch tests it at the tap.
    return !disabled && !empty && reportActionOf(section).has_value();
}

void DiagnosticCardViewModel::dispatch(const std::optional<FeedItemAction> &action, const QString &section) const
{
    if (!action || !action->enabled || !m_handlers.handleAction)
        return;
    m_handlers.handleAction(FeedItemActionContext{m_item, *action}, section);
}

void DiagnosticCardViewModel::tapDescription(const QString &section)
{
    if (section != kDiagnosisSection && section != kDailyPushSection)
        return;
    if (isOpenable(section))
        dispatch(reportActionOf(section), section);
}

void DiagnosticCardViewModel::tapBlock(const QString &section)
{
    // Only the daily push block opens its report from anywhere on it.
    if (section == kDailyPushSection && isOpenable(section))
        dispatch(reportActionOf(section), section);
}

void DiagnosticCardViewModel::tapButton(const QString &section, int actionIndex)
{
    if (section != kDiagnosisSection && section != kDailyPushSection)
        return;
    const QList<FeedItemAction> &actions = actionsOf(section);
    if (actionIndex < 0 || actionIndex >= actions.size())
        return;
    const FeedItemAction &action = actions.at(actionIndex);
    // Handled before dispatch, which would drop a disabled action.
    if (normalisedKey(action.key) == QStringLiteral("book_roadshow")) {
        // Whatever its enabled flag says.
        if (m_handlers.openRoadshow)
            m_handlers.openRoadshow();
        return;
    }
    if (isGeneratingButton(action))
        return;
    dispatch(action, section);
}

void DiagnosticCardViewModel::tapCover()
{
    if (!m_data.placeholderHtml.trimmed().isEmpty())
        dispatch(m_data.placeholderReportAction, kDiagnosisSection);
}

FeedItemAction DiagnosticCardViewModel::trackedReportPreviewAction(const DiagnosticLinkComplianceReport &report)
{
    FeedItemAction action;
    action.key = QStringLiteral("view_report");
    action.label = QStringLiteral("查阅");
    action.kind = QStringLiteral("navigate");
    action.target = QStringLiteral("report_preview");
    action.enabled = true;
    // Each inner pair starts with a string, so the braces build a JSON object and not an array.
    action.ext = Json{{"id", report.id.toStdString()}, {"stock_code", report.stockCode.toStdString()}};
    return action;
}

void DiagnosticCardViewModel::tapTrackedReport(int index)
{
    if (index < 0 || index >= m_data.trackedReports.size())
        return;
    const DiagnosticLinkComplianceReport &report = m_data.trackedReports.at(index);
    const QString address = report.url.trimmed();
    // An address rules out the preview even when no handler is set for it.
    if (!address.isEmpty()) {
        if (m_handlers.openReportAddress)
            m_handlers.openReportAddress(report.title, address);
        return;
    }
    dispatch(trackedReportPreviewAction(report), kDiagnosisSection);
}

void DiagnosticCardViewModel::tapMore()
{
    if (moreOpensNegativeOpinions()) {
        if (m_handlers.openInvestorKnowledgeList)
            m_handlers.openInvestorKnowledgeList(
                InvestorKnowledgeListTarget::of(InvestorKnowledgeListTarget::Kind::opinionNegative));
    } else if (m_handlers.openWorkbench) {
        m_handlers.openWorkbench();
    }
}

} // namespace tvr
