#pragma once

#include "common/latest_request.h"
#include "common/one_shot_timer.h"
#include "domain/models/workbench_output_item.h"
#include "domain/models/workshop_preset_type.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tvr {

class WorkbenchOutputRepository;
class WorkshopPresetRepository;

// The state behind the deliverables tab for one bound company and one
// assistant agent: the generation types, one paged output list per type
// (all filtered by one date range), and the polling of every listed report
// that is still being generated. Work started for an earlier company, agent
// or date range is dropped on arrival. Listeners hear `changed()`.
class WorkbenchViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loadingPresets READ loadingPresets NOTIFY changed)
    Q_PROPERTY(QString presetErrorMessage READ presetErrorMessageText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};
    static constexpr int kMaxPollAttempts = 1000;
    static inline const QString kPollTimeoutNotice = QStringLiteral("作品生成超时，请稍后查看");
    static inline const QString kPollFailureNotice = QStringLiteral("报告状态查询失败，请稍后重试");
    static inline const QString kLoadFailure = QStringLiteral("交付物加载失败，请稍后重试");
    static inline const QString kMissingCompany = QStringLiteral("缺少公司信息");

    WorkbenchViewModel(QString stockCode, QString assistantAgentId,
                       std::shared_ptr<WorkbenchOutputRepository> outputs,
                       std::shared_ptr<WorkshopPresetRepository> presets,
                       OneShotTimerFactory timers = eventLoopOneShotTimers(), QObject *parent = nullptr);
    ~WorkbenchViewModel() override;

    QList<WorkshopPresetType> presets() const { return m_presets; }
    std::optional<WorkshopPresetType> selectedPreset() const { return m_selected; }
    bool loadingPresets() const { return m_presetsLoading; }
    std::optional<QString> presetErrorMessage() const { return m_presetError; }
    QString stockCode() const { return m_stockCode; }
    QString assistantAgentId() const { return m_assistantAgentId; }
    QString startDate() const { return m_startDate; }
    QString endDate() const { return m_endDate; }
    bool initialLoadRequested() const { return m_initialLoadRequested; }
    // The selected preset's list state; empty / false / none without one.
    QList<WorkbenchOutputItem> items() const;
    bool loading() const;
    bool loadingMore() const;
    bool hasMore() const;
    std::optional<QString> errorMessage() const;
    // Report ids being watched (a context registered), for diagnostics and tests.
    QStringList watchedReportIds() const;

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> selectPreset(WorkshopPresetType preset);
    // Selects the preset that matches `target` (agent id, id, code, then
    // labels); false when none does or the presets are still loading.
    QCoro::Task<bool> selectPresetByTarget(WorkshopPresetType target);
    QCoro::Task<void> updateDateRange(QString startDate = {}, QString endDate = {});
    QCoro::Task<void> updateStockCode(QString code);
    QCoro::Task<void> updateAssistantAgentId(QString id);
    // The notice for the page to show once; cleared by taking it.
    std::optional<QString> takePollingNotice();
    void dispose();

    // The first preset matching `target` by the rules of selectPresetByTarget.
    static std::optional<WorkshopPresetType> presetForTarget(const QList<WorkshopPresetType> &presets,
                                                             const WorkshopPresetType &target);

signals:
    void changed();

private:
    struct PresetState
    {
        QList<WorkbenchOutputItem> items;
        bool loading = false;
        bool loadingMore = false;
        bool hasMore = true;
        bool loaded = false;
        int page = 1;
        int total = 0;
        std::optional<QString> errorMessage;
        // Rows by report id, made on first use after `items` was replaced or
        // grown: a burst of completions finds its rows without a scan each.
        std::optional<QHash<QString, QList<qsizetype>>> reportRows;

        const QList<qsizetype> &rowsOfReport(const QString &id);
    };
    struct PollContext
    {
        int agentId = 0;
        // The context (company, agent, dates) the poll started under.
        LatestRequest::Ticket ticket;
        QString stockCode;
        int attempts = 0;
        // A status request is out: its reply schedules the next poll, so a
        // relisting in the meantime must not start a second one.
        bool inFlight = false;
    };

    QString presetErrorMessageText() const { return m_presetError.value_or(QString()); }
    QString errorMessageText() const { return errorMessage().value_or(QString()); }
    void notify();
    bool isStale(const LatestRequest::Ticket &ticket, const QString &stockCode) const;
    std::shared_ptr<PresetState> stateFor(const WorkshopPresetType &preset);
    std::shared_ptr<PresetState> findState(int agentId) const;
    std::shared_ptr<PresetState> selectedState() const;
    QCoro::Task<void> runInitialLoad();
    QCoro::Task<void> loadPresetsAndFirstPage();
    QCoro::Task<void> fetch(WorkshopPresetType preset, bool refresh);
    QCoro::Task<void> resetContextAndReload();
    QList<WorkbenchOutputItem> applyCompletedTaskState(QList<WorkbenchOutputItem> items) const;
    void resumeReportPolling(const QList<WorkbenchOutputItem> &items, const WorkshopPresetType &preset,
                             const QString &stockCode, const LatestRequest::Ticket &ticket);
    void watchReportTask(int agentId, const QString &stockCode, const LatestRequest::Ticket &ticket,
                         const QString &id);
    void scheduleReportPoll(const QString &id, const std::shared_ptr<PollContext> &context);
    QCoro::Task<void> pollReportTask(QString id, std::shared_ptr<PollContext> context);
    QList<int> markReportTaskCompleted(const QString &id, const QString &title);
    QCoro::Task<void> refreshCompletedReport(int agentId, QList<int> affected, LatestRequest::Ticket ticket);
    void stopReportPolling(const QString &id);
    void cancelAllReportPolling();
    void setPollingNotice(const QString &notice);
    bool isRegistered(const QString &id, const std::shared_ptr<PollContext> &context) const;

    QString m_stockCode;
    QString m_assistantAgentId;
    std::shared_ptr<WorkbenchOutputRepository> m_outputs;
    std::shared_ptr<WorkshopPresetRepository> m_presetRepository;
    OneShotTimerFactory m_timers;

    QString m_startDate;
    QString m_endDate;
    // Every load of the company, agent and dates shown; a change of any or dispose() makes them stale.
    LatestRequest m_contextLoads{this};
    bool m_disposed = false;
    bool m_initialLoadRequested = false;
    QList<WorkshopPresetType> m_presets;
    std::optional<WorkshopPresetType> m_selected;
    std::optional<WorkshopPresetType> m_pendingTarget;
    // Insertion-ordered: completions walk the lists in the order they were made.
    std::vector<std::pair<int, std::shared_ptr<PresetState>>> m_states;
    std::map<QString, std::unique_ptr<OneShotTimerHandle>> m_pollTimers;
    std::map<QString, std::shared_ptr<PollContext>> m_pollContexts;
    std::map<QString, QString> m_completedTitles;
    std::optional<QString> m_pollingNotice;
    bool m_presetsLoading = false;
    std::optional<QString> m_presetError;
};

} // namespace tvr
