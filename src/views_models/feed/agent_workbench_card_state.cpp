/*
 * Turns one feed item into the rows, texts and tones of a workbench card, and its taps into
 * callbacks. Each delivery is parsed into m_data; the panels build their rows from it on demand
 * through rowsOf and rowViews, and taps look up their row in the same rowsOf list, so a shown
 * index and a tapped index agree. AgentWorkbenchTaps decides which action a row yields, and
 * dispatch hands it to the card's callback. A material query runs as a coroutine, one at a time,
 * and only clears the loading state when it ends; new rows come in through setCard. After dispose,
 * taps call nothing.
 */
#include "views_models/feed/agent_workbench_card_state.h"

#include "common/task_launcher.h"
#include "views_models/feed/agent_workbench_taps.h"
#include "views_models/feed/special_card_action_label.h"

#include <QPointer>

namespace tvr {

namespace {

// Only the four workbench kinds reach agentWorkbenchVariantFor; a card of another kind is treated
// as investor relations instead of being passed on.
AgentWorkbenchVariant variantOf(const SpecialFeedItemCard &card)
{
    switch (card.kind) {
    case SpecialFeedItemKind::InvestorRelations:
    case SpecialFeedItemKind::InformationDisclosure:
    case SpecialFeedItemKind::SentimentMonitoring:
    case SpecialFeedItemKind::IntelligenceMining:
        return agentWorkbenchVariantFor(card.kind);
    default:
        return AgentWorkbenchVariant::investorRelations;
    }
}

} // namespace

AgentWorkbenchCardState::AgentWorkbenchCardState(SpecialFeedItemCard card, QObject *parent)
    : QObject(parent)
{
    // The order matters: the variant decides how the item is read, and both need the card before
    // it is moved into m_card.
    m_variant = variantOf(card);
    m_data = AgentWorkbenchData::fromFeedItem(card.item, m_variant);
    m_card = std::move(card);
    // The delivered selections are only the starting point; later taps may move the question and
    // intelligence tabs away from them.
    m_questionTab = m_data.investorQuestions.selectedTab;
    m_intelligenceTab = m_data.intelligenceCenter.selectedTab;
    m_materialType = m_data.investorMaterials.selectedTab;
}

void AgentWorkbenchCardState::setCard(SpecialFeedItemCard card)
{
    // Parsed into locals first, because the comparisons below need the previous delivery still in
    // m_data.
    const AgentWorkbenchVariant variant = variantOf(card);
    AgentWorkbenchData data = AgentWorkbenchData::fromFeedItem(card.item, variant);
    // Compares delivery with delivery, not with the user's choice. If the item said "a" and the
    // user picked "b", a new delivery that still says "a" keeps "b", while one that says "c"
    // switches to "c".
    if (data.investorQuestions.selectedTab != m_data.investorQuestions.selectedTab)
        m_questionTab = data.investorQuestions.selectedTab;
    if (data.intelligenceCenter.selectedTab != m_data.intelligenceCenter.selectedTab)
        m_intelligenceTab = data.intelligenceCenter.selectedTab;
    if (data.investorMaterials.selectedTab != m_data.investorMaterials.selectedTab)
        m_materialType = data.investorMaterials.selectedTab;
    m_variant = variant;
    m_data = std::move(data);
    m_card = std::move(card);
    // Emitted only after all members are replaced, so that a handler reads one consistent
    // delivery.
    emit changed();
    // Needed even when no tab moved: the question and intelligence rows come from the new data but
    // are announced by this signal alone.
    emit selectionChanged();
}

void AgentWorkbenchCardState::dispose()
{
    // One-way: nothing here clears the flag, so a disposed state stays silent even if it is still
    // referenced.
    m_disposed = true;
}

AgentWorkbenchCardState::Variant AgentWorkbenchCardState::variantKindFor(AgentWorkbenchVariant variant)
{
    switch (variant) {
    // Leaves the switch for the final return, which also covers a value outside the named
    // variants.
    case AgentWorkbenchVariant::investorRelations:
        break;
    case AgentWorkbenchVariant::disclosureCompliance:
        return DisclosureComplianceVariant;
    case AgentWorkbenchVariant::sentimentMonitoring:
        return SentimentMonitoringVariant;
    case AgentWorkbenchVariant::intelligenceMining:
        return IntelligenceMiningVariant;
    }
    return InvestorRelationsVariant;
}

AgentWorkbenchCardState::Panel AgentWorkbenchCardState::firstPanel() const
{
    // Together with secondPanel this fixes the pair of panels per variant. The daily report comes
    // first for disclosure and sentiment cards but second for intelligence mining.
    switch (m_variant) {
    case AgentWorkbenchVariant::investorRelations:
        return QuestionsPanel;
    case AgentWorkbenchVariant::disclosureCompliance:
    case AgentWorkbenchVariant::sentimentMonitoring:
        return DailyReportPanel;
    case AgentWorkbenchVariant::intelligenceMining:
        return IntelligencePanel;
    }
    // Reached only for a value outside the enumerators; the empty braces give the zero value,
    // QuestionsPanel.
    return {};
}

AgentWorkbenchCardState::Panel AgentWorkbenchCardState::secondPanel() const
{
    switch (m_variant) {
    case AgentWorkbenchVariant::investorRelations:
        return MaterialsPanel;
    case AgentWorkbenchVariant::disclosureCompliance:
        return ReviewPanel;
    case AgentWorkbenchVariant::sentimentMonitoring:
        return SensitivePanel;
    case AgentWorkbenchVariant::intelligenceMining:
        return DailyReportPanel;
    }
    // Same fallback as in firstPanel: the zero value, QuestionsPanel.
    return {};
}

QList<SpecialCardChoice> AgentWorkbenchCardState::choices(const QList<AgentWorkbenchTab> &tabs)
{
    QList<SpecialCardChoice> list;
    for (const AgentWorkbenchTab &tab : tabs)
        list << SpecialCardChoice{tab.key, tab.label};
    return list;
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::rowViews(const QList<AgentWorkbenchListItem> &rows, int limit) const
{
    QList<AgentWorkbenchRowView> list;
    // A negative limit means all rows. The callers here pass -1, since rowsOf has already cut the
    // list where a cap applies.
    const int count = limit < 0 ? int(rows.size()) : std::min(int(rows.size()), limit);
    for (int i = 0; i < count; ++i) {
        const AgentWorkbenchListItem &row = rows.at(i);
        AgentWorkbenchRowView view;
        // A row without an id still needs a key to be told apart in the list, so its position is
        // used: the third such row gets "2". The id itself stays empty.
        view.key = row.id.isEmpty() ? QString::number(i) : row.id;
        view.id = row.id;
        view.title = row.title;
        view.subtitle = row.subtitle;
        view.time = row.time;
        // An empty status gives an empty text here, so displayText is asked only for a status that
        // holds something.
        view.statusText = row.status.isEmpty() ? QString() : row.status.displayText();
        view.statusTone = statusTone(row.status);
        view.stockText = row.stockDisplayText();
        view.level = row.level;
        view.levelTone = levelTone(row.level);
        // Keeps the order of the row's actions and includes disabled ones, because tapRowAction
        // uses the menu position as an index into row.actions.
        for (const AgentWorkbenchAction &action : row.actions)
            view.menu << SpecialCardMenuEntry{specialCardActionDisplayLabel(action.label), action.enabled};
        list << view;
    }
    return list;
}

const AgentWorkbenchTab *AgentWorkbenchCardState::selectedQuestionTab() const
{
    // The result points into m_data and is valid only until the next setCard. It is null when no
    // tab has the selected key, and callers must allow for that.
    for (const AgentWorkbenchTab &tab : m_data.investorQuestions.tabs) {
        if (tab.key == m_questionTab)
            return &tab;
    }
    return nullptr;
}

QList<AgentWorkbenchListItem> AgentWorkbenchCardState::rowsOf(Panel panel) const
{
    // The one place that decides which rows a panel has, for display and for taps alike. Capping
    // elsewhere would let a tap index refer to a different row. With a cap of 4, seven items give
    // the first four and three items give all three.
    if (panel == QuestionsPanel)
        return m_data.investorQuestions.itemsForTab(m_questionTab).mid(0, kPanelRowLimit);
    if (panel == MaterialsPanel)
        return m_data.investorMaterials.items.mid(0, kPanelRowLimit);
    if (panel == DailyReportPanel)
        return m_data.dailyReport.items.mid(0, kPanelRowLimit);
    if (panel == ReviewPanel)
        return m_data.verifyResults.items;
    if (panel == SensitivePanel)
        return m_data.sensitiveOpinions.items;
    if (panel == IntelligencePanel)
        return m_data.intelligenceCenter.itemsForTab(m_intelligenceTab).mid(0, kPanelRowLimit);
    return {};
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::questionRows() const
{
    return rowViews(rowsOf(QuestionsPanel), -1);
}

bool AgentWorkbenchCardState::questionViewAllEnabled() const
{
    // Asks the same rule as openQuestionsViewAll, so the link is enabled exactly when there is a
    // list to open.
    return AgentWorkbenchTaps::investorKnowledgeListTargetFor(selectedQuestionTab()).has_value();
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::materialRows() const
{
    return rowViews(rowsOf(MaterialsPanel), -1);
}

QList<SpecialCardChoice> AgentWorkbenchCardState::materialFilterOptions() const
{
    QList<SpecialCardChoice> list;
    for (const AgentWorkbenchFilterOption &option : m_data.investorMaterials.filterOptions)
        list << SpecialCardChoice{option.value, option.label};
    return list;
}

QString AgentWorkbenchCardState::materialFilterLabel() const
{
    // Looks up the delivered type, not the one just asked for, so the label changes with the
    // reply. When no option has that value, the general label below is used.
    for (const AgentWorkbenchFilterOption &option : m_data.investorMaterials.filterOptions) {
        if (option.value == m_materialType)
            return option.label;
    }
    return QStringLiteral("全部类型");
}

bool AgentWorkbenchCardState::materialFilterEnabled() const
{
    // Disabled while a query runs, matching the guard in changeQuery, and also when there is
    // nothing to choose from.
    return !m_materialLoading && !m_data.investorMaterials.filterOptions.isEmpty();
}

bool AgentWorkbenchCardState::showsMaterialPagination() const
{
    return !m_data.investorMaterials.items.isEmpty() && m_data.investorMaterials.hasMultiplePages();
}

QString AgentWorkbenchCardState::dailyEmptyText() const
{
    // An empty text is also a switch: it makes dailyShowsEmpty false for disclosure cards,
    // whatever their report holds.
    return m_variant == AgentWorkbenchVariant::disclosureCompliance ? QString() : QStringLiteral("暂无数据");
}

bool AgentWorkbenchCardState::dailyShowsEmpty() const
{
    return !dailyEmptyText().isEmpty() && m_data.dailyReport.summary.isEmpty() && m_data.dailyReport.items.isEmpty();
}

int AgentWorkbenchCardState::dailyMinHeight() const
{
    // Zero means no minimum; only the intelligence mining card reserves a height.
    return m_variant == AgentWorkbenchVariant::intelligenceMining ? 270 : 0;
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::dailyHistoryRows() const
{
    return rowViews(rowsOf(DailyReportPanel), -1);
}

QString AgentWorkbenchCardState::reviewStatusText() const
{
    const AgentWorkbenchStatus &status = m_data.verifyResults.status;
    return status.isEmpty() ? QString() : status.displayText();
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::reviewRows() const
{
    return rowViews(rowsOf(ReviewPanel), -1);
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::sensitiveRows() const
{
    return rowViews(rowsOf(SensitivePanel), -1);
}

QList<AgentWorkbenchRowView> AgentWorkbenchCardState::intelligenceRows() const
{
    return rowViews(rowsOf(IntelligencePanel), -1);
}

SpecialCardTones::Tone AgentWorkbenchCardState::statusTone(const AgentWorkbenchStatus &status)
{
    using enum SpecialCardTones::Tone;
    // The space keeps the end of the value and the start of the text from forming a word together.
    // An empty status leaves just that space and ends as Tertiary.
    const QString text = (status.value + u' ' + status.text).toLower();
    // Tested before the warning words, so the order decides mixed cases: value "review" with text
    // "passed" is Green, not Warning.
    if (containsAnyWord(text, {u"running", u"passed", u"generated", u"published", u"运行中", u"通过", u"已生成", u"已回复"}))
        return Green;
    if (containsAnyWord(text, {u"pending", u"review", u"关注", u"复核", u"待"}))
        return Warning;
    return Tertiary;
}

SpecialCardTones::Tone AgentWorkbenchCardState::levelTone(const QString &level)
{
    using enum SpecialCardTones::Tone;
    const QString text = level.toLower();
    // The one-character levels are compared whole, while the English words may stand inside a
    // longer text. So "中" gives Warning below, but "中性" matches nothing and ends as Primary.
    if (containsAnyWord(text, {u"danger", u"negative"}) || text == u"高")
        return Accent;
    if (text.contains(u"warning") || text == u"中")
        return Warning;
    if (text.contains(u"success") || text == u"低")
        return Green;
    return Primary;
}

bool AgentWorkbenchCardState::stacksDailyHeader(qreal windowWidth, const QString &time)
{
    // Both conditions must hold. At width 360, "2024-05-01 09:30" has 16 characters and stacks,
    // while "09:30" does not; at exactly 400 nothing stacks.
    return windowWidth < kNarrowWindowWidth && time.trimmed().size() >= kLongTimeLength;
}

void AgentWorkbenchCardState::dispatch(const std::optional<FeedItemActionContext> &context) const
{
    // The common gate for feed actions. An empty context is how a tap rule says that the row
    // offers nothing, so it is dropped here and callers need no check of their own.
    if (context && m_card.onAction && !m_disposed)
        m_card.onAction(*context);
}

void AgentWorkbenchCardState::selectTab(Panel panel, const QString &key)
{
    // Only these two panels have tabs; for others the call returns without a signal. The rows of
    // the new tab are already in m_data, so nothing is loaded.
    if (panel == QuestionsPanel)
        m_questionTab = key;
    else if (panel == IntelligencePanel)
        m_intelligenceTab = key;
    else
        return;
    emit selectionChanged();
}

void AgentWorkbenchCardState::tapRow(Panel panel, int index)
{
    // A local copy, so that the row reference stays valid even if the callback leads to a new
    // delivery that replaces m_data.
    const QList<AgentWorkbenchListItem> rows = rowsOf(panel);
    if (index < 0 || index >= rows.size())
        return;
    const AgentWorkbenchListItem &row = rows.at(index);
    const FeedItem &card = m_card.item;
    if (panel == QuestionsPanel) {
        const AgentWorkbenchTab *tab = selectedQuestionTab();
        // The tab's type goes in as the override and beats the row's own file type; without a
        // matching tab the empty string leaves the choice to the row.
        dispatch(AgentWorkbenchTaps::knowledgeItemTap(card, row, {}, tab ? tab->type : QString()));
    } else if (panel == MaterialsPanel || panel == DailyReportPanel) {
        dispatch(AgentWorkbenchTaps::outputItemTap(card, row));
    } else if (panel == ReviewPanel) {
        dispatch(AgentWorkbenchTaps::verifyResultTap(card, row));
    } else if (panel == SensitivePanel) {
        // Here "1" is only a fallback, used when the row names no file type. It is the code that
        // the view-all rule maps to media reports, the list openSensitiveViewAll opens.
        dispatch(AgentWorkbenchTaps::knowledgeItemTap(card, row, QStringLiteral("1")));
    } else if (panel == IntelligencePanel) {
        dispatch(AgentWorkbenchTaps::knowledgeItemTap(card, row));
    }
}

void AgentWorkbenchCardState::tapRowAction(Panel panel, int rowIndex, int actionIndex)
{
    // Both indexes are checked, since the menu may have been built from an earlier delivery with
    // more rows or actions.
    const QList<AgentWorkbenchListItem> rows = rowsOf(panel);
    if (rowIndex < 0 || rowIndex >= rows.size())
        return;
    const AgentWorkbenchListItem &row = rows.at(rowIndex);
    if (actionIndex < 0 || actionIndex >= row.actions.size())
        return;
    const AgentWorkbenchAction &action = row.actions.at(actionIndex);
    // A disabled entry cannot be chosen in the menu; the rules refuse it too.
    if (panel == MaterialsPanel)
        dispatch(AgentWorkbenchTaps::materialItemAction(m_card.item, row, action));
    else if (panel == ReviewPanel)
        dispatch(AgentWorkbenchTaps::action(m_card.item, action));
}

void AgentWorkbenchCardState::askAi(int questionRowIndex)
{
    const QList<AgentWorkbenchListItem> rows = rowsOf(QuestionsPanel);
    if (questionRowIndex < 0 || questionRowIndex >= rows.size())
        return;
    // Uses the row's own ask-AI action if it has one and builds a default otherwise, so a row
    // without a menu can still be asked about.
    dispatch(AgentWorkbenchTaps::investorItemAskAi(m_card.item, rows.at(questionRowIndex)));
}

void AgentWorkbenchCardState::openQuestionsViewAll()
{
    const std::optional<InvestorKnowledgeListTarget> target =
        AgentWorkbenchTaps::investorKnowledgeListTargetFor(selectedQuestionTab());
    // This callback does not pass through dispatch, so the disposed check is repeated here.
    if (target && m_card.onOpenInvestorKnowledgeList && !m_disposed)
        m_card.onOpenInvestorKnowledgeList(*target);
}

void AgentWorkbenchCardState::openSensitiveViewAll()
{
    if (m_card.onOpenInvestorKnowledgeList && !m_disposed)
        m_card.onOpenInvestorKnowledgeList(InvestorKnowledgeListTarget::of(InvestorKnowledgeListTarget::Kind::mediaReports));
}

void AgentWorkbenchCardState::viewHistory()
{
    if (m_card.onViewHistory && !m_disposed)
        m_card.onViewHistory();
}

void AgentWorkbenchCardState::tapLatest()
{
    if (m_data.dailyReport.latest)
        dispatch(AgentWorkbenchTaps::outputItemTap(m_card.item, *m_data.dailyReport.latest));
}

void AgentWorkbenchCardState::selectMaterialType(const QString &value)
{
    // A new type starts at page 1, because the current page may not exist there: page 5 of all
    // types can be beyond the end of one type.
    changeQuery(value, 1);
}

void AgentWorkbenchCardState::selectMaterialPage(int page)
{
    // Keeps the delivered type and changes only the page.
    changeQuery(m_materialType, page);
}

void AgentWorkbenchCardState::changeQuery(const QString &type, int page)
{
    // One query at a time: the filter is disabled and page taps are ignored meanwhile.
    if (m_materialLoading || m_disposed || !m_card.onInvestorMaterialQueryChanged)
        return;
    // The list shows the reply's page, which may not be the one last asked for.
    if (type == m_materialType && page == m_data.investorMaterials.page)
        return;
    // Set before the task starts; a query that finishes at once would otherwise have its reset
    // overwritten and leave the filter disabled.
    m_materialLoading = true;
    emit loadingChanged();
    launchTask(runQuery(type, page), QStringLiteral("investor material query"));
}

QCoro::Task<void> AgentWorkbenchCardState::runQuery(QString type, int page)
{
    // The object can be destroyed while the query is awaited. The guarded pointer turns null then,
    // and it must be tested before any member is touched again.
    QPointer<AgentWorkbenchCardState> self(this);
    // The callback may outlive a redelivery of the card: keep this copy.
    const SpecialFeedItemCard::MaterialQueryChanged query = m_card.onInvestorMaterialQueryChanged;
    try {
        co_await query(type, page);
    } catch (...) {
        // The feed list reports its own load failures; the card only clears its spinner.
    }
    // Reached after success and failure alike, so a failed query also enables the filter again.
    if (!self || self->m_disposed)
        co_return;
    m_materialLoading = false;
    emit loadingChanged();
}

} // namespace tvr
