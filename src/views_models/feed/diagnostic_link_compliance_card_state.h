#pragma once

#include "common/frame_scheduler.h"
#include "common/one_shot_timer.h"
#include "domain/models/diagnostic_link_compliance_card_data.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "views_models/feed/diagnostic_card_view_model.h"
#include "views_models/feed/roadshow_reservation_dialog_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tvr {

class RoadshowReservationRepository;
class WorkbenchOutputRepository;

// The state of one compliance-diagnosis card: report generation (create a
// task, poll it on a one-shot timer, remember what completed) and roadshow
// reservation. It belongs to the feed item, not to a delegate: the section's
// row model keeps one per diagnosis item, so scrolling a card away and back
// neither cancels a poll nor starts a second task. It ends (dispose) when a
// reload drops the item or the section goes.
//
// QML-facing API:
// - `revision` (int, NOTIFY changed): bumps whenever the shown data changes
//   (item replaced, a generation started or finished); bind to it.
// - `isActionGenerating(section, index)`: the generating flag of button
//   `index` of "diagnosis" or "daily_push" as shown (server flag with the
//   local overlay; a completion seen here wins, and the button's task
//   completing elsewhere settles the server's flag, not a local generation).
// - `triggerAction(section, index)`: a tap on that button: "book_roadshow"
//   opens the reservation, "generate" generates (maybe after confirming;
//   nothing while it shows generating), anything else goes to the feed action
//   handler. A disabled button still routes (the dispatcher ignores it;
//   roadshow opens regardless).
// - `openRoadshowReservationDialog()`.
// - `confirmationRequested(texts)`: show the regenerate dialog; `texts` has
//   "title", "documentTitle", "updateTime" (trimmed), "expectedTime" (display
//   form), "reportTitle" (title with "报告"), "canViewReport" (bool). Answer
//   with `resolveConfirmation(bool)` (false for cancel, close, tap outside,
//   Esc) or `viewReportFromConfirmation()` ("查阅": closes, opens the report).
// - `roadshowReservationRequested(dialogState)`: show the reservation dialog
//   over that RoadshowReservationDialogState; close it on its `accepted()`.
class DiagnosticLinkComplianceCardState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // What the card draws, with the generating overlay; its taps come back here.
    Q_PROPERTY(tvr::DiagnosticCardViewModel *card READ card CONSTANT)

public:
    static inline const QString kDiagnosisSection = QStringLiteral("diagnosis");
    static inline const QString kDailyPushSection = QStringLiteral("daily_push");
    static inline const QString kIncompleteParameters = QStringLiteral("生成报告参数不完整");
    static inline const QString kGenerationFailed = QStringLiteral("报告生成失败，请稍后重试");
    static inline const QString kGenerationTimedOut = QStringLiteral("报告生成超时，请稍后查看");
    static inline const QString kMissingStockCode = QStringLiteral("缺少股票代码，无法预约");
    static inline const QString kReservationSubmitted = QStringLiteral("预约已提交");

    struct Dependencies
    {
        std::shared_ptr<WorkbenchOutputRepository> outputRepository;
        // Without one a reservation fails with a toast.
        std::shared_ptr<RoadshowReservationRepository> roadshowRepository;
        std::chrono::milliseconds pollInterval{3000};
        int maxPollAttempts = 1000;
        std::function<void(const FeedItemActionContext &)> onAction;
        std::function<void(const QString &)> onReportTaskCompleted;
        std::function<QCoro::Task<void>()> onReportGenerationCompleted;
        std::function<bool(const QString &)> isReportTaskCompleted;
        // The card's links elsewhere ("更多", tracked reports with an address).
        std::function<void()> onOpenWorkbench;
        std::function<void(const InvestorKnowledgeListTarget &)> onOpenInvestorKnowledgeList;
        // `card` is the view model that asked: the outcome is told only while it lives.
        std::function<void(QObject *card, const QString &title, const QString &url)> onOpenReportAddress;
        // The event loop's timers when empty.
        OneShotTimerFactory timers;
        // After the next frame; the next turn of the event loop when empty.
        FrameScheduler frameScheduler;
    };

    DiagnosticLinkComplianceCardState(Dependencies dependencies, FeedItem item, QObject *parent = nullptr);
    ~DiagnosticLinkComplianceCardState() override;

    // A reloaded item: the data is read again and server-side generations
    // resume after the next frame; running polls go on.
    void setItem(const FeedItem &item);
    const FeedItem &item() const { return m_item; }
    // The parsed data with the local generating and completed marks over it.
    DiagnosticLinkComplianceCardData shownData() const;
    // Stops every pending poll; later replies schedule nothing and show nothing.
    void dispose();
    bool isDisposed() const { return m_disposed; }
    int revision() const { return m_revision; }
    DiagnosticCardViewModel *card() const { return m_card; }

    // The entry of every button of the card, with the section it sits in.
    void handleAction(const FeedItemActionContext &context, const QString &section);
    // Hands an enabled action with the card's item to the feed action handler.
    void dispatchDiagnosticAction(const std::optional<FeedItemAction> &action);

    Q_INVOKABLE bool isActionGenerating(const QString &section, int index) const;
    Q_INVOKABLE void triggerAction(const QString &section, int index);
    Q_INVOKABLE void openRoadshowReservationDialog();
    Q_INVOKABLE void resolveConfirmation(bool confirmed);
    Q_INVOKABLE void viewReportFromConfirmation();

    static QString generationActionKey(const FeedItemAction &action, const QString &section);
    static QString generationSlotKey(const FeedItemAction &action, const QString &section);

    // Test probes.
    int pendingPollTimerCount() const { return int(m_pollTimers.size()); }
    bool isGeneratingActionKey(const QString &actionKey) const { return m_generatingActionKeys.contains(actionKey); }

signals:
    void changed();
    void confirmationRequested(const QVariantMap &texts);
    void roadshowReservationRequested(tvr::RoadshowReservationDialogState *dialogState);

private:
    struct PendingConfirmation
    {
        FeedItemAction action;
        QString section;
    };

    void rebuild();
    void scheduleResume();
    void resumeGeneratingReports();
    FeedItemAction shownAction(const FeedItemAction &parsed, const QString &section) const;
    const QList<FeedItemAction> &actionsOf(const QString &section) const;
    void openGenerateConfirmationDialog(const FeedItemAction &action, const QString &section);
    QCoro::Task<void> createAndPollReport(FeedItemAction action, QString section);
    void scheduleReportPoll(const QString &actionKey, const QString &slotKey, const QString &taskId,
                            const QString &version);
    QCoro::Task<void> pollReport(QString actionKey, QString slotKey, QString taskId, QString version);
    void finishGeneration(const QString &actionKey, const QString &taskId, const QString &message = {});
    bool isTaskCompletedElsewhere(const QString &taskId) const;

    Dependencies m_deps;
    FeedItem m_item;
    DiagnosticLinkComplianceCardData m_lastData;
    QSet<QString> m_generatingActionKeys;
    std::map<QString, std::unique_ptr<OneShotTimerHandle>> m_pollTimers;
    QHash<QString, int> m_pollAttempts;
    QSet<QString> m_pollingTaskIds;
    QSet<QString> m_completedTaskIds;
    QSet<QString> m_completedGenerationKeys;
    std::optional<PendingConfirmation> m_pendingConfirmation;
    QPointer<RoadshowReservationDialogState> m_roadshowDialog;
    DiagnosticCardViewModel *m_card = nullptr;
    int m_revision = 0;
    bool m_disposed = false;
};

} // namespace tvr
