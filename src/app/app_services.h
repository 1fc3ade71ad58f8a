#pragma once

#include "common/loading_dialog_service.h"
#include "common/network_reachability.h"
#include "common/save_file_dialog_service.h"
#include "state/session_profile.h"
#include "state/stock_context.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tvr {

class AppNavigation;
class AppUpdateRepository;
class AuthRepository;
class ChatRepository;
class ChatSession;
class ComparableCompanyRepository;
class FeedRepository;
class FeedbackReportRepository;
class FinancialTelegraphRepository;
class KnowledgeSourceRepository;
class NotificationRecordsRepository;
class PushTargetRepository;
class ReportRepository;
class RoadshowReservationRepository;
class StockRepository;
class SubscriptionSettingsRepository;
class WorkbenchOutputRepository;
class WorkshopPresetRepository;

// The composition root of the data layer: the one place that creates the
// repositories and the shared stores. The root application owns it; view
// models receive what they need from it (tests hand in doubles) and never
// build a data layer of their own.
class AppServices final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::StockContext *stockContext READ stockContext CONSTANT)
    Q_PROPERTY(tvr::SaveFileDialogService *saveFileDialog READ saveFileDialog CONSTANT)
    Q_PROPERTY(tvr::LoadingDialogService *loadingDialog READ loadingDialog CONSTANT)

public:
    struct Repositories
    {
        std::shared_ptr<StockRepository> stocks;
        std::shared_ptr<WorkbenchOutputRepository> workbenchOutputs;
        std::shared_ptr<AuthRepository> auth;
        std::shared_ptr<ReportRepository> reports;
        std::shared_ptr<ChatRepository> chat;
        std::shared_ptr<ComparableCompanyRepository> comparables;
        std::shared_ptr<FeedbackReportRepository> feedbackReports;
        std::shared_ptr<NotificationRecordsRepository> notificationRecords;
        std::shared_ptr<PushTargetRepository> pushTargets;
        std::shared_ptr<AppUpdateRepository> appUpdates;
        std::shared_ptr<SubscriptionSettingsRepository> subscriptionSettings;
        std::shared_ptr<RoadshowReservationRepository> roadshowReservations;
        std::shared_ptr<WorkshopPresetRepository> workshopPresets;
    };

    // The repositories over the platform API.
    static Repositories platformRepositories();

    // Missing repositories are taken from platformRepositories().
    explicit AppServices(Repositories repositories = {}, QObject *parent = nullptr);
    // With the bound company's quote poll set (tests).
    AppServices(Repositories repositories, StockContext::Options stockContextOptions, QObject *parent = nullptr);
    ~AppServices() override;

    const std::shared_ptr<StockRepository> &stockRepository() const { return m_repositories.stocks; }
    const std::shared_ptr<WorkbenchOutputRepository> &workbenchOutputRepository() const
    {
        return m_repositories.workbenchOutputs;
    }
    const std::shared_ptr<AuthRepository> &authRepository() const { return m_repositories.auth; }
    // The page factory's own: the report preview pages load and download with it.
    const std::shared_ptr<ReportRepository> &reportRepository() const { return m_repositories.reports; }

    // Builds a new feed repository over its own service: each home feed view
    // model and each card action takes one (tests hand in their own). The
    // factory handed out is never empty.
    using FeedRepositoryFactory = std::function<std::shared_ptr<FeedRepository>()>;
    FeedRepositoryFactory feedRepositoryFactory() const;
    void setFeedRepositoryFactory(FeedRepositoryFactory factory);
    std::shared_ptr<FeedRepository> makeFeedRepository() const;

    // The same for the news flash panel.
    using FinancialTelegraphRepositoryFactory = std::function<std::shared_ptr<FinancialTelegraphRepository>()>;
    void setFinancialTelegraphRepositoryFactory(FinancialTelegraphRepositoryFactory factory);
    std::shared_ptr<FinancialTelegraphRepository> makeFinancialTelegraphRepository() const;

    // The same for the knowledge database: each owner (home screen, stock
    // detail, material selection) has its own chart cache.
    using KnowledgeSourceRepositoryFactory = std::function<std::shared_ptr<KnowledgeSourceRepository>()>;
    void setKnowledgeSourceRepositoryFactory(KnowledgeSourceRepositoryFactory factory);
    std::shared_ptr<KnowledgeSourceRepository> makeKnowledgeSourceRepository() const;

    const std::shared_ptr<ChatRepository> &chatRepository() const { return m_repositories.chat; }
    // Stateless: every comparable-company page shares it.
    const std::shared_ptr<ComparableCompanyRepository> &comparableCompanyRepository() const
    {
        return m_repositories.comparables;
    }

    // Stateless: the feedback and notification records pages share them.
    const std::shared_ptr<FeedbackReportRepository> &feedbackReportRepository() const
    {
        return m_repositories.feedbackReports;
    }
    const std::shared_ptr<NotificationRecordsRepository> &notificationRecordsRepository() const
    {
        return m_repositories.notificationRecords;
    }

    // Stateless: every push landing page loads through this one.
    const std::shared_ptr<PushTargetRepository> &pushTargetRepository() const { return m_repositories.pushTargets; }

    // Stateless: the start-up gate and the profile page check versions with it.
    const std::shared_ptr<AppUpdateRepository> &appUpdateRepository() const { return m_repositories.appUpdates; }
    // Stateless: the start-up prompt and both settings pages share it.
    const std::shared_ptr<SubscriptionSettingsRepository> &subscriptionSettingsRepository() const
    {
        return m_repositories.subscriptionSettings;
    }
    // Stateless: every roadshow reservation of a feed card sends through it.
    const std::shared_ptr<RoadshowReservationRepository> &roadshowReservationRepository() const
    {
        return m_repositories.roadshowReservations;
    }
    // Stateless: the deliverables tab reads its generation types through it.
    const std::shared_ptr<WorkshopPresetRepository> &workshopPresetRepository() const
    {
        return m_repositories.workshopPresets;
    }

    // The one chat state of the application, shared by every page that shows
    // the chat; made on first use and disposed of with the services.
    ChatSession *chatSession();

    // Who is signed in (profile, agents), shared by every page.
    SessionProfile *sessionProfile() const { return m_sessionProfile; }

    // The company bound to the signed-in user, shared by every page.
    StockContext *stockContext() const { return m_stockContext; }

    // The save dialog every download asks; the window's dialog host answers it.
    SaveFileDialogService *saveFileDialog() const { return m_saveFileDialog; }
    // The modal spinner; the window's loading dialog host shows it.
    LoadingDialogService *loadingDialog() const { return m_loadingDialog; }

    // Tells when the network is back after an outage; the root application
    // makes it follow the system after the first frame.
    NetworkReachability *networkReachability() const { return m_networkReachability; }

    // The navigation service; set by the root application once it exists.
    AppNavigation *navigation() const { return m_navigation; }
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }

private:
    Repositories m_repositories;
    FeedRepositoryFactory m_feedRepositoryFactory;
    FinancialTelegraphRepositoryFactory m_financialTelegraphRepositoryFactory;
    KnowledgeSourceRepositoryFactory m_knowledgeSourceRepositoryFactory;
    SessionProfile *m_sessionProfile = nullptr;
    StockContext *m_stockContext = nullptr;
    ChatSession *m_chatSession = nullptr;
    AppNavigation *m_navigation = nullptr;
    SaveFileDialogService *m_saveFileDialog = nullptr;
    LoadingDialogService *m_loadingDialog = nullptr;
    NetworkReachability *m_networkReachability = nullptr;
};

} // namespace tvr
