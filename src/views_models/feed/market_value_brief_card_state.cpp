/*
 * Backs one brief card: it holds the delivered card, the brief data parsed from it and a child
 * overview for market data. Display getters derive their text and buttons from these on each read,
 * so a change is published by signals alone. Company inputs reach the overview only after
 * activate(), and again on each later setCard(). Taps go through MarketValueBriefActions, and the
 * resulting context is passed to the card's callback unless the state is disposed.
 */
#include "views_models/feed/market_value_brief_card_state.h"

#include "common/json_readers.h"
#include "domain/models/special_card_json_readers.h"
#include "views_models/feed/market_value_brief_actions.h"

namespace tvr {

namespace {

MarketValueBriefButtonView buttonView(const MarketValueBriefActions::Button &button)
{
    MarketValueBriefButtonView view;
    view.key = button.action.key;
    view.label = button.action.label;
    // Looks and tappable come from the bar's decision, while enabled is read from the action
    // itself.
    view.primary = button.primary;
    view.accent = button.accent;
    view.enabled = button.action.enabled;
    view.tappable = button.tappable;
    return view;
}

} // namespace

// The initialisers rely on the member order in the class: m_data is parsed from m_card.item, so
// m_card must be declared before it. The overview is a child of this object, which therefore owns
// it.
MarketValueBriefCardState::MarketValueBriefCardState(SpecialFeedItemCard card, Company company,
                                                     std::shared_ptr<FeedRepository> feedRepository,
                                                     MarketValueOverviewState::Options options, QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
    , m_company(std::move(company))
    , m_data(MarketValueDailyBriefData::fromFeedItem(m_card.item))
    , m_overview(new MarketValueOverviewState(std::move(feedRepository), std::move(options), this))
{
    // stockName() and reportTitle() read the overview's display name, so its changes have to be
    // announced as identity changes here.
    connect(m_overview, &MarketValueOverviewState::marketChanged, this, &MarketValueBriefCardState::identityChanged);
    connect(m_overview, &MarketValueOverviewState::inputsChanged, this, &MarketValueBriefCardState::identityChanged);
}

void MarketValueBriefCardState::setCard(SpecialFeedItemCard card, Company company)
{
    m_card = std::move(card);
    m_company = std::move(company);
    m_data = MarketValueDailyBriefData::fromFeedItem(m_card.item);
    // Sent along with the inputs, so a new delivery differs from the previous one even when code,
    // name and repository are the same.
    ++m_delivery;
    // Both signals are needed: the identity texts also depend on the card and company, but their
    // properties notify only through identityChanged.
    emit changed();
    emit identityChanged();
    // Before the first activation nothing is pushed; activate() later sends whatever card and
    // company are current by then.
    if (m_active)
        pushInputs();
}

void MarketValueBriefCardState::dispose()
{
    m_disposed = true;
    m_overview->dispose();
}

void MarketValueBriefCardState::activate()
{
    // Runs once, and not at all after dispose(), so a card drawn late cannot start loads.
    if (m_active || m_disposed)
        return;
    m_active = true;
    pushInputs();
}

void MarketValueBriefCardState::pushInputs()
{
    m_overview->setInputs({m_company.stockCode, m_company.stockName, m_company.repository, m_delivery});
}

QString MarketValueBriefCardState::agentTitle() const
{
    const QString summary = m_card.item.summary.trimmed();
    // The candidates are listed by preference. The summary takes part only when it ends with
    // "智能体"; otherwise an empty string holds its place and the fixed title can follow.
    return json::firstNonEmptyText({special_card::stringValue(m_card.item.data, "agent_title"),
                                    summary.endsWith(QStringLiteral("智能体")) ? summary : QString(),
                                    QStringLiteral("市值管理智能体")});
}

QString MarketValueBriefCardState::agentDescription() const
{
    return json::firstNonEmptyText(
        {special_card::firstString(m_card.item.data, {"desc", "agent_description", "description"}),
         QStringLiteral("市值体检 / 资本运作 / 并购重组标的")});
}

QString MarketValueBriefCardState::runningStatus() const
{
    return json::firstNonEmptyText({special_card::stringValue(m_card.item.data, "agent_status_text"),
                                    QStringLiteral("运行中")});
}

QString MarketValueBriefCardState::badge() const
{
    return json::firstNonEmptyText({special_card::firstString(m_card.item.data, {"tag", "agent_tag"}),
                                    m_card.item.agentTag, QStringLiteral("市值跟踪")});
}

QString MarketValueBriefCardState::stockName() const
{
    // The overview's name comes before the names delivered with the card, so the text can change
    // once the overview has one.
    return json::firstNonEmptyText({m_overview->stockDisplayName(), m_card.item.company.stockName,
                                    m_card.item.source.stockName, QStringLiteral("当前公司")});
}

QString MarketValueBriefCardState::stockCode() const
{
    // Unlike stockName(), the list ends without a fixed text, so the result is empty when no
    // source has a code.
    return json::firstNonEmptyText({m_company.stockCode, m_card.item.company.stockCode, m_card.item.source.stockCode});
}

QString MarketValueBriefCardState::latestStatusText() const
{
    return MarketValueBriefActions::generatedStatusText(MarketValueBriefActions::latestItem(m_data, m_card.item).status);
}

bool MarketValueBriefCardState::latestHasReport() const
{
    return MarketValueBriefActions::reportActionFor(MarketValueBriefActions::latestItem(m_data, m_card.item)).has_value();
}

QList<MarketValueHistoryRowView> MarketValueBriefCardState::historyRows() const
{
    QList<MarketValueHistoryRowView> rows;
    // mid() clips at the end of the list, so fewer entries are fine. With 5 entries this gives 3
    // rows while historyCount() still reports 5.
    for (const MarketValueBriefHistoryItem &item : m_data.historyItems().mid(0, kHistoryRows))
        rows << MarketValueHistoryRowView{item.time, item.summary};
    return rows;
}

QString MarketValueBriefCardState::reportTitle() const
{
    const QString name = m_overview->stockDisplayName();
    return name.isEmpty() ? QStringLiteral("市值分析报告") : name + QStringLiteral("市值分析报告");
}

QString MarketValueBriefCardState::reportMeta() const
{
    return MarketValueBriefActions::reportMetaText(m_data);
}

QStringList MarketValueBriefCardState::suggestionTitles() const
{
    QStringList titles;
    for (const MarketValueBriefSuggestion &suggestion : m_data.suggestions.mid(0, kSuggestionRows))
        titles << suggestion.title;
    return titles;
}

QString MarketValueBriefCardState::suggestionsHeading() const
{
    // Counts the titles shown, not all suggestions delivered: 5 suggestions give "行动建议（3项）".
    return QStringLiteral("行动建议（%1项）").arg(suggestionTitles().size());
}

bool MarketValueBriefCardState::hasPlanButton() const
{
    // The bar is rebuilt from the current data on each read, here and in the getters below, so
    // setCard() has no cached bar to refresh.
    return MarketValueBriefActions::actionBar(m_data, m_card.item).plan.has_value();
}

bool MarketValueBriefCardState::planAtLeft() const
{
    return MarketValueBriefActions::actionBar(m_data, m_card.item).planAtLeft;
}

MarketValueBriefButtonView MarketValueBriefCardState::planButton() const
{
    const MarketValueBriefActions::ActionBar bar = MarketValueBriefActions::actionBar(m_data, m_card.item);
    // Without a plan the default view is returned, which has enabled true but tappable false;
    // hasPlanButton() tells the cases apart.
    return bar.plan ? buttonView(*bar.plan) : MarketValueBriefButtonView{};
}

QList<MarketValueBriefButtonView> MarketValueBriefCardState::actionButtons() const
{
    QList<MarketValueBriefButtonView> buttons;
    // The order of this list is the index that tapAction() expects.
    for (const MarketValueBriefActions::Button &button : MarketValueBriefActions::actionBar(m_data, m_card.item).others)
        buttons << buttonView(button);
    return buttons;
}

bool MarketValueBriefCardState::stacksHeader(qreal windowWidth, const QString &time)
{
    // Both conditions must hold: at width 399 a 16-character "2024-01-02 09:30" stacks, while
    // "09:30" stays on one line. At width 400 nothing stacks.
    return windowWidth < 400 && time.trimmed().size() >= 12;
}

void MarketValueBriefCardState::dispatch(const std::optional<FeedItemActionContext> &context) const
{
    // The callback is optional, and the disposed flag keeps late taps from reaching the owner.
    if (context && m_card.onAction && !m_disposed)
        m_card.onAction(*context);
}

void MarketValueBriefCardState::tapLatest()
{
    dispatch(MarketValueBriefActions::latestTap(m_data, m_card.item));
}

void MarketValueBriefCardState::tapHistory(int index)
{
    // Cut exactly as in historyRows(), so a row's index selects the entry it shows.
    const QList<MarketValueBriefHistoryItem> items = m_data.historyItems().mid(0, kHistoryRows);
    // The bounds check drops an index left over from a longer list, or a negative one.
    if (index >= 0 && index < items.size())
        dispatch(MarketValueBriefActions::historyTap(items.at(index)));
}

void MarketValueBriefCardState::tapPlan()
{
    dispatch(MarketValueBriefActions::planTap(m_data, m_card.item));
}

void MarketValueBriefCardState::tapAction(int index)
{
    const MarketValueBriefActions::ActionBar bar = MarketValueBriefActions::actionBar(m_data, m_card.item);
    // Indexes only the other buttons; the plan is not counted and has its own tapPlan().
    if (index >= 0 && index < bar.others.size())
        dispatch(MarketValueBriefActions::actionTap(m_data, m_card.item, bar.others.at(index).action));
}

void MarketValueBriefCardState::viewHistory()
{
    if (m_card.onViewHistory && !m_disposed)
        m_card.onViewHistory();
}

} // namespace tvr
