/*
 * Puts together the data layer and the shared objects the application's pages work with. The
 * constructor first completes the set of repositories, then builds the shared stores on top of it,
 * since the stock context takes its repository from that set. The chat session is left out until
 * someone asks for it, and the destructor stops it before anything it uses is released. Feed,
 * telegraph and knowledge source repositories are not kept here: a replaceable factory, or a
 * built-in default when none is set, makes a new one per request.
 */
#include "app/app_services.h"

#include "data/repositories/financial_telegraph_repository.h"
#include "data/repositories/knowledge_source_repository.h"

#include "data/repositories/api_workbench_output_repository.h"
#include "data/repositories/app_update_repository.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/comparable_company_repository.h"
#include "data/repositories/default_chat_repository.h"
#include "data/repositories/default_subscription_settings_repository.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/feedback_report_repository.h"
#include "data/repositories/notification_records_repository.h"
#include "data/repositories/push_target_repository.h"
#include "data/repositories/report_repository.h"
#include "data/repositories/roadshow_reservation_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/services/comparable_company_service.h"
#include "data/services/feedback_report_service.h"
#include "data/services/notification_records_service.h"
#include "data/services/push_target_service.h"
#include "data/services/roadshow_reservation_service.h"
#include "data/services/stock_service.h"
#include "data/services/subscription_settings_service.h"
#include "data/services/workbench_output_service.h"
#include "data/services/workshop_preset_service.h"
#include "state/chat/chat_session.h"

#include <QPointer>

#include <optional>

namespace tvr {

AppServices::Repositories AppServices::platformRepositories()
{
    // The list is positional: its entries must stay in the order in which Repositories declares
    // its members. Every entry wraps a service of its own, and each call builds a whole new set.
    return {
        std::make_shared<StockRepository>(std::make_shared<StockService>()),
        std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>()),
        std::make_shared<AuthRepository>(AuthService()),
        std::make_shared<ReportRepository>(std::make_shared<ReportService>()),
        std::make_shared<DefaultChatRepository>(std::make_shared<DefaultChatService>()),
        std::make_shared<ComparableCompanyRepository>(std::make_shared<ComparableCompanyService>()),
        std::make_shared<FeedbackReportRepository>(std::make_shared<FeedbackReportService>()),
        std::make_shared<NotificationRecordsRepository>(std::make_shared<NotificationRecordsService>()),
        std::make_shared<PushTargetRepository>(std::make_shared<PushTargetService>()),
        std::make_shared<AppUpdateRepository>(AppUpdateService()),
        std::make_shared<DefaultSubscriptionSettingsRepository>(std::make_shared<SubscriptionSettingsService>()),
        std::make_shared<RoadshowReservationRepository>(std::make_shared<RoadshowReservationService>()),
        std::make_shared<WorkshopPresetRepository>(std::make_shared<WorkshopPresetService>()),
    };
}

// Delegates with default stock context options, so both constructors fill gaps and create the
// stores in the same way.
AppServices::AppServices(Repositories repositories, QObject *parent)
    : AppServices(std::move(repositories), StockContext::Options{}, parent)
{
}

AppServices::AppServices(Repositories repositories, StockContext::Options stockContextOptions, QObject *parent)
    : QObject(parent)
    , m_repositories(std::move(repositories))
{
    // A repository not handed in is the platform's; the platform's set is made only if one is missing.
    std::optional<Repositories> platform;
    // Takes a pointer to member, and is generic because each member has a different pointer type.
    // If only chat is handed in, the call for stocks builds the platform set, the call for chat
    // returns early, and the other eleven copy from the set already built.
    const auto fill = [this, &platform](auto member) {
        if (m_repositories.*member)
            return;
        if (!platform)
            platform = platformRepositories();
        // Copies the shared pointer, so the repository stays alive when the temporary platform set
        // goes at the end of the constructor, along with the entries nobody needed.
        m_repositories.*member = (*platform).*member;
    };
    fill(&Repositories::stocks);
    fill(&Repositories::workbenchOutputs);
    fill(&Repositories::auth);
    fill(&Repositories::reports);
    fill(&Repositories::chat);
    fill(&Repositories::comparables);
    fill(&Repositories::feedbackReports);
    fill(&Repositories::notificationRecords);
    fill(&Repositories::pushTargets);
    fill(&Repositories::appUpdates);
    fill(&Repositories::subscriptionSettings);
    fill(&Repositories::roadshowReservations);
    fill(&Repositories::workshopPresets);
    m_sessionProfile = new SessionProfile(this);
    // Must come after the fill calls: before them the stocks pointer may still be null.
    m_stockContext = new StockContext(m_repositories.stocks, std::move(stockContextOptions), this);
    m_saveFileDialog = new SaveFileDialogService(this);
    m_loadingDialog = new LoadingDialogService(this);
    m_networkReachability = new NetworkReachability(this);
}

// The body runs first, then the members such as m_repositories are released, and only then does
// QObject delete the children, the chat session among them. Disposing here therefore happens while
// the repositories and the session profile still exist. A session that was never asked for is not
// created just to be stopped.
AppServices::~AppServices()
{
    // Stopped before the children go: no answer stream outlives the services.
    if (m_chatSession)
        m_chatSession->dispose();
}

ChatSession *AppServices::chatSession()
{
    if (!m_chatSession) {
        ChatSession::Options options;
        // The token is read from the profile at each call rather than captured once, so a later
        // sign-in is seen. Profile and chat session are both children of this object and may be
        // deleted in either order; the QPointer turns a deleted profile into an empty token.
        options.token = [profile = QPointer<SessionProfile>(m_sessionProfile)] {
            return profile ? profile->token() : QString();
        };
        m_chatSession = new ChatSession(m_repositories.chat, std::move(options), this);
    }
    return m_chatSession;
}

// An empty factory brings the default back. Copies already handed out by feedRepositoryFactory()
// keep their earlier behaviour.
void AppServices::setFeedRepositoryFactory(FeedRepositoryFactory factory)
{
    m_feedRepositoryFactory = std::move(factory);
}

AppServices::FeedRepositoryFactory AppServices::feedRepositoryFactory() const
{
    if (m_feedRepositoryFactory)
        return m_feedRepositoryFactory;
    // Captures nothing, so a holder may keep and call it after these services are gone.
    return [] { return std::make_shared<FeedRepository>(std::make_shared<FeedService>()); };
}

std::shared_ptr<FeedRepository> AppServices::makeFeedRepository() const
{
    // The first call fetches the factory, the second runs it; the fetched one is non-empty because
    // of the default.
    return feedRepositoryFactory()();
}

void AppServices::setFinancialTelegraphRepositoryFactory(FinancialTelegraphRepositoryFactory factory)
{
    m_financialTelegraphRepositoryFactory = std::move(factory);
}

std::shared_ptr<FinancialTelegraphRepository> AppServices::makeFinancialTelegraphRepository() const
{
    // An unset std::function tests false, and calling it would throw, hence the check before the
    // call.
    if (m_financialTelegraphRepositoryFactory)
        return m_financialTelegraphRepositoryFactory();
    return std::make_shared<FinancialTelegraphRepository>(std::make_shared<FinancialTelegraphService>());
}

void AppServices::setKnowledgeSourceRepositoryFactory(KnowledgeSourceRepositoryFactory factory)
{
    m_knowledgeSourceRepositoryFactory = std::move(factory);
}

std::shared_ptr<KnowledgeSourceRepository> AppServices::makeKnowledgeSourceRepository() const
{
    if (m_knowledgeSourceRepositoryFactory)
        return m_knowledgeSourceRepositoryFactory();
    // Repository and service are both new on each call, so two owners share neither.
    return std::make_shared<KnowledgeSourceRepository>(std::make_shared<KnowledgeSourceService>());
}

} // namespace tvr
