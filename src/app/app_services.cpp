#include "app/app_services.h"

#include "data/repositories/financial_telegraph_repository.h"
#include "data/repositories/knowledge_source_repository.h"

#include "data/repositories/api_workbench_output_repository.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/comparable_company_repository.h"
#include "data/repositories/default_chat_repository.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/feedback_report_repository.h"
#include "data/repositories/notification_records_repository.h"
#include "data/repositories/push_target_repository.h"
#include "data/repositories/report_repository.h"
#include "data/repositories/stock_repository.h"
#include "data/services/comparable_company_service.h"
#include "data/services/feedback_report_service.h"
#include "data/services/notification_records_service.h"
#include "data/services/stock_service.h"
#include "data/services/workbench_output_service.h"
#include "views_models/chat/chat_view_model.h"

#include <QQmlEngine>

namespace tvr {

AppServices::Repositories AppServices::platformRepositories()
{
    return {
        std::make_shared<StockRepository>(std::make_shared<StockService>()),
        std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>()),
        std::make_shared<AuthRepository>(),
        std::make_shared<ReportRepository>(),
        std::make_shared<DefaultChatRepository>(std::make_shared<DefaultChatService>()),
        std::make_shared<ComparableCompanyRepository>(std::make_shared<ComparableCompanyService>()),
        std::make_shared<FeedbackReportRepository>(std::make_shared<FeedbackReportService>()),
        std::make_shared<NotificationRecordsRepository>(std::make_shared<NotificationRecordsService>()),
    };
}

AppServices::AppServices(Repositories repositories, QObject *parent)
    : AppServices(std::move(repositories), StockContext::Options{}, parent)
{
}

AppServices::AppServices(Repositories repositories, StockContext::Options stockContextOptions, QObject *parent)
    : QObject(parent)
    , m_repositories(std::move(repositories))
{
    if (!m_repositories.stocks || !m_repositories.workbenchOutputs || !m_repositories.auth
        || !m_repositories.reports || !m_repositories.chat || !m_repositories.comparables
        || !m_repositories.feedbackReports || !m_repositories.notificationRecords) {
        const Repositories platform = platformRepositories();
        if (!m_repositories.stocks)
            m_repositories.stocks = platform.stocks;
        if (!m_repositories.workbenchOutputs)
            m_repositories.workbenchOutputs = platform.workbenchOutputs;
        if (!m_repositories.auth)
            m_repositories.auth = platform.auth;
        if (!m_repositories.reports)
            m_repositories.reports = platform.reports;
        if (!m_repositories.chat)
            m_repositories.chat = platform.chat;
        if (!m_repositories.comparables)
            m_repositories.comparables = platform.comparables;
        if (!m_repositories.feedbackReports)
            m_repositories.feedbackReports = platform.feedbackReports;
        if (!m_repositories.notificationRecords)
            m_repositories.notificationRecords = platform.notificationRecords;
    }
    if (!m_repositories.pushTargets)
        m_repositories.pushTargets = std::make_shared<PushTargetRepository>();
    m_stockContext = new StockContext(m_repositories.stocks, std::move(stockContextOptions), this);
    m_saveFileDialog = new SaveFileDialogService(this);
    m_loadingDialog = new LoadingDialogService(this);
}

AppServices::~AppServices()
{
    if (m_chatViewModel)
        m_chatViewModel->dispose();
}

ChatViewModel *AppServices::chatViewModel()
{
    if (!m_chatViewModel) {
        m_chatViewModel = new ChatViewModel(m_repositories.chat, this);
        // Handed to QML through a method call: it must never become the engine's.
        QQmlEngine::setObjectOwnership(m_chatViewModel, QQmlEngine::CppOwnership);
    }
    return m_chatViewModel;
}

void AppServices::setFeedRepositoryFactory(FeedRepositoryFactory factory)
{
    m_feedRepositoryFactory = std::move(factory);
}

std::shared_ptr<FeedRepository> AppServices::makeFeedRepository() const
{
    if (m_feedRepositoryFactory)
        return m_feedRepositoryFactory();
    return std::make_shared<FeedRepository>(std::make_shared<FeedService>());
}

void AppServices::setFinancialTelegraphRepositoryFactory(FinancialTelegraphRepositoryFactory factory)
{
    m_financialTelegraphRepositoryFactory = std::move(factory);
}

std::shared_ptr<FinancialTelegraphRepository> AppServices::makeFinancialTelegraphRepository() const
{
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
    return std::make_shared<KnowledgeSourceRepository>(std::make_shared<KnowledgeSourceService>());
}

} // namespace tvr
