#pragma once

#include "common/one_shot_timer.h"
#include "domain/models/workbench_output_item.h"
#include "domain/models/workshop_preset_type.h"
#include "views_models/workbench/workbench_output_card_data.h"
#include "views_models/workbench/workbench_output_commands.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>


namespace tvr {

class AppNavigation;
class ReportRepository;
class SaveFileDialog;
class WorkbenchOutputRepository;
class WorkbenchViewModel;
class WorkshopPresetRepository;

// The deliverables tab: owns the workbench view model and the output
// commands, turns their state into what the page draws (list state, cards,
// filters, footer) and runs the page's taps. Home hands it the staged keys,
// the toggle, the active flag, the refresh tick and target presets.
class WorkbenchPageViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString boundStockCode READ boundStockCode WRITE setBoundStockCode NOTIFY boundStockCodeChanged)
    Q_PROPERTY(int listState READ listState NOTIFY changed)
    Q_PROPERTY(QString stateMessage READ stateMessage NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int selectedAgentId READ selectedAgentId NOTIFY changed)
    Q_PROPERTY(tvr::WorkbenchOutputCardListModel *outputs READ outputs CONSTANT)
    Q_PROPERTY(tvr::WorkbenchAgentEntryListModel *agentEntries READ agentEntries CONSTANT)
    Q_PROPERTY(int agentFilterState READ agentFilterState NOTIFY changed)
    Q_PROPERTY(QString agentLabel READ agentLabel NOTIFY changed)
    Q_PROPERTY(int shownAgentId READ shownAgentId NOTIFY changed)
    Q_PROPERTY(bool hasDateRange READ hasDateRange NOTIFY changed)
    Q_PROPERTY(QDate dateStart READ dateStart NOTIFY changed)
    Q_PROPERTY(QDate dateEnd READ dateEnd NOTIFY changed)
    Q_PROPERTY(QString dateStartText READ dateStartText NOTIFY changed)
    Q_PROPERTY(QString dateEndText READ dateEndText NOTIFY changed)
    Q_PROPERTY(QString dateStartKey READ dateStartKey NOTIFY changed)
    Q_PROPERTY(QString dateEndKey READ dateEndKey NOTIFY changed)

public:
    enum ListState { PresetsLoading, PresetsError, NoPresets, Loading, Error, Empty, Items };
    Q_ENUM(ListState)
    enum AgentFilterState { AgentsLoading, AgentsEmpty, AgentsFailed, AgentsReady };
    Q_ENUM(AgentFilterState)

    static constexpr qreal kLoadMoreDistance = 240;
    static constexpr int kWideMinWidth = 900;
    static constexpr int kCompactFilterBelow = 420;
    static inline const QString kGeneratingToast = QStringLiteral("该产出正在生成中，请稍后查看");
    static inline const QString kMissingIdToast = QStringLiteral("当前产出缺少详情标识");

    using OpenReport = std::function<QCoro::Task<void>(WorkbenchOutputItem output, QString agentId, QString stockCode)>;
    using Download = WorkbenchOutputCommands::DownloadFunction;
    using ToggleSelection = std::function<bool(const WorkbenchOutputItem &, bool)>;
    using SelectedKeys = std::function<QSet<QString>()>;
    using Clock = std::function<QDateTime()>;

    struct Dependencies
    {
        std::shared_ptr<WorkbenchOutputRepository> outputs;
        std::shared_ptr<WorkshopPresetRepository> presets;
        std::shared_ptr<ReportRepository> reports;
        AppNavigation *navigation = nullptr;
        SaveFileDialog *saveDialog = nullptr;
        OneShotTimerFactory timers;
        // Test seams; the defaults open and download through the report helpers.
        OpenReport openReport;
        Download download;
        Clock now;
    };

    WorkbenchPageViewModel(Dependencies dependencies, QString stockCode, QString assistantAgentId,
                            QObject *parent = nullptr);
    ~WorkbenchPageViewModel() override;

    WorkbenchViewModel *viewModel() const { return m_viewModel; }
    WorkbenchOutputCommands *commands() const { return m_commands; }

    // --- inputs from the home screen
    bool active() const { return m_active; }
    void setActive(bool active);
    QString boundStockCode() const { return m_boundStockCode; }
    void setBoundStockCode(const QString &code);
    void setAssistantAgentId(const QString &id);
    void setRefreshTick(int tick);
    void setTarget(const std::optional<WorkshopPresetType> &target, int requestId);
    void setSelectionHooks(ToggleSelection toggle, SelectedKeys keys);
    // The staged keys changed: the ticks are redrawn.
    void selectionChanged();

    // --- what the page draws
    int listState() const;
    QString stateMessage() const;
    QString footerText() const;
    bool busy() const;
    int selectedAgentId() const;
    WorkbenchOutputCardListModel *outputs() const { return m_outputs; }
    WorkbenchAgentEntryListModel *agentEntries() const { return m_agentEntries; }
    int agentFilterState() const;
    QString agentLabel() const;
    int shownAgentId() const;
    bool hasDateRange() const { return m_dateStart.isValid(); }
    QDate dateStart() const { return m_dateStart; }
    QDate dateEnd() const { return m_dateEnd; }
    QString dateStartText() const;
    QString dateEndText() const;
    QString dateStartKey() const;
    QString dateEndKey() const;
    int resolvedPrimaryAgentId() const;
    // The presets were never asked for yet (the tab was not shown): their
    // first reply is still to come.
    bool awaitingFirstPresets() const;

    // --- the page's calls
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectAgent(int agentId);
    Q_INVOKABLE void setDateRange(QDate start, QDate end);
    // The sheet's result as request dates.
    Q_INVOKABLE void setDateRangeKeys(const QString &startKey, const QString &endKey);
    Q_INVOKABLE void clearDateRange();
    Q_INVOKABLE void openAt(int row);
    Q_INVOKABLE void toggleSelectionAt(int row, bool selected);
    Q_INVOKABLE void runCommandAt(int row, const QString &action);
    // The load-more check with the list's remaining scroll distance. A user
    // scroll (`byUser`) also ends the pause after a failed load-more.
    // True when it asked for the next page.
    Q_INVOKABLE bool checkLoadMore(qreal remaining, bool byUser);
    // One scroll position per preset.
    Q_INVOKABLE qreal scrollPositionFor(int agentId) const { return m_scrollPositions.value(agentId, 0); }
    Q_INVOKABLE void rememberScrollPosition(int agentId, qreal y) { m_scrollPositions.insert(agentId, y); }
    // The confirmation dialog's answer.
    Q_INVOKABLE void answerConfirmation(int requestId, bool accepted);

    // The C++ forms, for tests and home.
    QCoro::Task<void> openOutput(WorkbenchOutputItem output);
    QCoro::Task<WorkbenchOutputCommands::Outcome> runCommand(WorkbenchOutputItem output, QString action);
    bool isOpening(const QString &selectionKey) const { return m_openingKeys.contains(selectionKey); }
    int lastHandledTargetRequest() const { return m_lastHandledRequest; }

signals:
    void activeChanged();
    void boundStockCodeChanged();
    void changed();
    // Run checkLoadMore once, after the frame.
    void loadMoreCheckRequested();
    void confirmRequested(int requestId, const QString &title, const QString &text, bool danger);

private:
    // The values of the properties that follow changed().
    struct DrawnState
    {
        int listState = 0;
        QString stateMessage;
        QString footerText;
        bool busy = false;
        int selectedAgentId = 0;
        int agentFilterState = 0;
        QString agentLabel;
        int shownAgentId = 0;
        QDate dateStart;
        QDate dateEnd;
        bool operator==(const DrawnState &) const = default;
    };
    DrawnState drawnState() const;
    void emitChanged();
    void emitChangedIfRedrawn();
    void handleViewModelChanged();
    void rebuildCards();
    // `reuseUnchanged`: rows whose output did not change keep their card
    // (only the outputs changed since the last build).
    void applyCards(bool reuseUnchanged);
    void rebuildAgents();
    WorkbenchOutputCardData cardFor(const WorkbenchOutputItem &item, const QSet<QString> &selected,
                                    const QList<WorkshopPresetType> &presets, const QDateTime &now) const;
    void maybeLoadInitial();
    void scheduleApplyTarget();
    QCoro::Task<void> applyTarget();
    void scheduleLoadMoreCheck();
    QCoro::Task<bool> confirm(WorkbenchOutputCommands::Confirmation confirmation);
    QString commandStockCode(const WorkbenchOutputItem &output) const;
    std::optional<WorkbenchOutputItem> itemAt(int row) const;
    void settleConfirmation(bool accepted);

    Dependencies m_deps;
    WorkbenchViewModel *m_viewModel;
    WorkbenchOutputCommands *m_commands;
    WorkbenchOutputCardListModel *m_outputs;
    WorkbenchAgentEntryListModel *m_agentEntries;
    QList<WorkbenchOutputItem> m_items;
    // What the shown cards were built with.
    QList<WorkshopPresetType> m_cardPresets;
    QDate m_cardDay;
    ToggleSelection m_toggle;
    SelectedKeys m_selectedKeys;

    bool m_active = false;
    QString m_boundStockCode;
    QString m_pendingStockCode;
    int m_refreshTick = 0;
    std::optional<WorkshopPresetType> m_target;
    // What the page was last told; empty until the first changed().
    std::optional<DrawnState> m_drawn;
    int m_targetRequest = 0;
    int m_lastHandledRequest = 0;
    bool m_targetScheduled = false;
    bool m_initialScheduled = false;
    bool m_loadMoreCheckScheduled = false;
    bool m_redrawScheduled = false;
    // A failed load-more waits for the user's next scroll.
    bool m_loadMorePaused = false;
    bool m_wasLoadingMore = false;
    int m_selectedPrimaryAgentId = 0;
    QDate m_dateStart;
    QDate m_dateEnd;
    QSet<QString> m_openingKeys;
    QHash<int, qreal> m_scrollPositions;
    int m_lastConfirmRequest = 0;
    int m_openConfirmRequest = 0;
    std::shared_ptr<QPromise<bool>> m_openConfirm;
};

} // namespace tvr
