/*
 * Keeps the desktop sidebar's company card in step with the stock context and session profile, and
 * runs the company switcher. Both sources signal into refreshCompanyCard, which rebuilds the card
 * and notifies only on a difference. The services must be set before attach, which needs them to
 * create the search view model. A chosen stock then passes through runSelectStock, a coroutine
 * that may outlive the sidebar and so checks that its owner still exists before touching members
 * again.
 */
#include "views_models/home/desktop_sidebar_state.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "state/session_profile.h"
#include "state/stock_context.h"
#include "views_models/market/stock_search_view_model.h"

namespace tvr {

DesktopSidebarState::DesktopSidebarState(QObject *parent)
    : QObject(parent)
{
    // Fills the card with its placeholders, so it has text to show before any services are set.
    refreshCompanyCard();
}

DesktopSidebarState::~DesktopSidebarState() = default;

void DesktopSidebarState::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    // The old context is disconnected before the pointer is replaced; otherwise its changes would
    // go on refreshing this card.
    if (m_stockContext)
        disconnect(m_stockContext, nullptr, this, nullptr);
    m_services = services;
    m_stockContext = services ? services->stockContext() : nullptr;
    if (m_stockContext)
        connect(m_stockContext, &StockContext::changed, this, &DesktopSidebarState::refreshCompanyCard);
    setSessionProfile(services ? services->sessionProfile() : nullptr);
    // Needed although setSessionProfile refreshes too: that call returns early when the profile is
    // unchanged, and the new stock context would then go unread.
    refreshCompanyCard();
    emit servicesChanged();
}

void DesktopSidebarState::setSessionProfile(SessionProfile *profile)
{
    if (m_sessionProfile == profile)
        return;
    if (m_sessionProfile)
        disconnect(m_sessionProfile, nullptr, this, nullptr);
    m_sessionProfile = profile;
    if (profile) {
        connect(profile, &SessionProfile::sessionChanged, this, &DesktopSidebarState::refreshCompanyCard);
        connect(profile, &SessionProfile::agentIdChanged, this, &DesktopSidebarState::refreshCompanyCard);
    }
    refreshCompanyCard();
}

// Both board flags share boardsChanged, so a change of either also makes bindings on the other
// read again.
void DesktopSidebarState::setMarketBoardExpanded(bool expanded)
{
    if (m_marketBoardExpanded == expanded)
        return;
    m_marketBoardExpanded = expanded;
    emit boardsChanged();
}

void DesktopSidebarState::setWireBoardExpanded(bool expanded)
{
    if (m_wireBoardExpanded == expanded)
        return;
    m_wireBoardExpanded = expanded;
    emit boardsChanged();
}

QString DesktopSidebarState::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode() : QString();
}

void DesktopSidebarState::attach()
{
    // Without services nothing is created, and a later call can still succeed; once the view model
    // exists, further calls do nothing.
    if (m_stockSearch || !m_services)
        return;
    m_stockSearch = new StockSearchViewModel(m_services->stockRepository(), m_services->stockContext(),
                                             StockSearchViewModel::kDesktopSwitcherDebounce, this);
    m_stockSearch->start();
    emit stockSearchChanged();
}

bool DesktopSidebarState::canSwitchCompany() const
{
    return desktopProfileUserType(sessionUserProfile()) != 2;
}

void DesktopSidebarState::toggleStockSwitcher()
{
    if (!canSwitchCompany())
        return;
    // The permission test above comes first, so a user who has lost the right to switch cannot
    // close an open popover here; closeStockSwitcher has no such test.
    if (m_stockSwitcherOpen) {
        closeStockSwitcher();
        return;
    }
    m_stockSwitcherOpen = true;
    emit stockSwitcherOpenChanged();
    // Sent after the open flag is set and announced, so a handler already sees the popover as
    // open. Closing has no counterpart to this signal.
    emit stockSwitcherOpened();
}

void DesktopSidebarState::closeStockSwitcher()
{
    if (!m_stockSwitcherOpen)
        return;
    m_stockSwitcherOpen = false;
    emit stockSwitcherOpenChanged();
}

void DesktopSidebarState::selectCompany()
{
    switch (selectCompanyRoute(canSwitchCompany(), m_showCompanySummary)) {
    case SelectCompanyRoute::NotAllowed:
        AppToast::warning(kNotBound);
        return;
    case SelectCompanyRoute::StockSearchPage:
        emit stockSearchRequested();
        return;
    case SelectCompanyRoute::Switcher:
        // toggleStockSwitcher would close a popover that is already open, hence the test.
        if (!m_stockSwitcherOpen)
            toggleStockSwitcher();
        return;
    }
}

QPointF DesktopSidebarState::stockSwitcherPosition(qreal anchorX, qreal anchorY, qreal anchorWidth,
                                                   qreal anchorHeight, qreal layerWidth, qreal layerHeight,
                                                   qreal gap) const
{
    // The tvr:: qualifier is required: inside the class the member of the same name hides the free
    // function.
    return tvr::stockSwitcherPosition(QRectF(anchorX, anchorY, anchorWidth, anchorHeight),
                                      QSizeF(layerWidth, layerHeight), gap);
}

void DesktopSidebarState::selectStock(const QString &stockCode, const QString &stockName)
{
    launchTask(runSelectStock(stockCode, stockName), QStringLiteral("desktop stock switch"));
}

// The strings are taken by value so that the coroutine owns them across its suspension, when the
// caller's references may be gone.
QCoro::Task<void> DesktopSidebarState::runSelectStock(QString stockCode, QString stockName)
{
    QPointer<StockSearchViewModel> viewModel = m_stockSearch;
    if (!viewModel)
        co_return;
    // A refusal because a switch is already running says nothing.
    if (viewModel->isSwitching() || (m_stockContext && m_stockContext->isSwitching()))
        co_return;
    const auto alive = LatestRequest::ownerGuard(this);
    StockSearchItem item{stockCode, stockName};
    const bool switched = co_await viewModel->selectStock(std::move(item));
    // Either object may be destroyed during the wait. The owner is tested before any member is
    // used, and the local QPointer covers the view model separately.
    if (!alive || !viewModel)
        co_return;
    if (switched) {
        // The context is synced before the popover closes and stockSwitched goes out, so listeners
        // run after that call.
        if (m_stockContext)
            m_stockContext->syncFromAuth(true, true);
        closeStockSwitcher();
        emit stockSwitched();
        co_return;
    }
    // No error after a refusal: another switch (a push, the search page) began meanwhile.
    if (!viewModel->hasError())
        co_return;
    const QString message = viewModel->errorMessage().trimmed();
    AppToast::error(message.isEmpty() ? kSwitchFailed : message);
}

Json DesktopSidebarState::sessionUserProfile() const
{
    // With no profile an empty object stands in, so lookups find no keys and the user type stays
    // unknown, which leaves switching allowed.
    return m_sessionProfile ? m_sessionProfile->userProfile() : Json::object();
}

void DesktopSidebarState::refreshCompanyCard()
{
    const Json profile = sessionUserProfile();
    DesktopCompanyCard card = m_stockContext
        ? DesktopCompanyCard::from(m_stockContext->stockName(), m_stockContext->stockCode(), m_stockContext->quote(),
                                   profile)
        : DesktopCompanyCard::from(QString(), QString(), std::nullopt, profile);
    // Without a session profile the summary is shown; only a profile that reports the research
    // assistant hides it.
    const bool showSummary = !(m_sessionProfile && m_sessionProfile->isInvestmentResearchAssistant());
    // Both values are compared because they share one signal. boundStockCode relies on it too: a
    // new code alters the card's codeLine, so the card differs and the signal goes out.
    if (card == m_companyCard && showSummary == m_showCompanySummary)
        return;
    m_companyCard = std::move(card);
    m_showCompanySummary = showSummary;
    emit companyCardChanged();
}

} // namespace tvr
