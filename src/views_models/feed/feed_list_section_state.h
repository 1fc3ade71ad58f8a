#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "views_models/feed/diagnostic_card_view_model.h"
#include "views_models/feed/diagnostic_link_compliance_card_state.h"
#include "views_models/feed/feed_list_controller.h"
#include "views_models/feed/feed_list_row_model.h"
#include "views_models/feed/feed_list_view_model.h"
#include "views_models/feed/special_feed_item_card.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tvr {

class FeedRepository;
class RoadshowReservationRepository;
class SpecialCardStateStore;
class AgentWorkbenchCardState;
class MarketValueBriefCardState;
class ValueCommunicationCardState;
class StockContext;
class WorkbenchOutputRepository;

// The state of the home feed list section: it owns the section's view model
// for the bound company and follows that company, keeps the home content's
// controller attached, selects the tab the home screen asks for, decides when
// to load more, and turns the view model into the rows and the one state view
// the list shows. Card buttons and taps leave through actionRequested and
// openDetailRequested; the owner hands them to the home screen's dispatcher.
class FeedListSectionState final : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("views_models/feed/agent_workbench_card_state.h")
    Q_MOC_INCLUDE("views_models/feed/market_value_brief_card_state.h")
    Q_MOC_INCLUDE("views_models/feed/value_communication_card_state.h")
    Q_PROPERTY(tvr::FeedListViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(tvr::FeedListRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(tvr::FeedListController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // The tab the home screen asks for (key, label or request value); a new
    // sequence asks again for the same tab.
    Q_PROPERTY(QString targetCategoryKey READ targetCategoryKey WRITE setTargetCategoryKey NOTIFY targetChanged)
    Q_PROPERTY(int targetCategoryRequestSequence READ targetCategoryRequestSequence WRITE
                   setTargetCategoryRequestSequence NOTIFY targetChanged)
    // The category in force on the home screen; reloaded after a report was generated.
    Q_PROPERTY(QString selectedCategoryValue READ selectedCategoryValue WRITE setSelectedCategoryValue NOTIFY
                   selectedCategoryValueChanged)
    Q_PROPERTY(bool isDesktop READ isDesktop WRITE setIsDesktop NOTIFY isDesktopChanged)
    // The width the list lays its rows out in; with isDesktop it sets the
    // rows' columns.
    Q_PROPERTY(qreal listWidth READ listWidth WRITE setListWidth NOTIFY listWidthChanged)
    Q_PROPERTY(ListState listState READ listState NOTIFY listStateChanged)
    // The text of the state view: its error, empty or loading text.
    Q_PROPERTY(QString stateMessage READ stateMessage NOTIFY listStateChanged)
    // Below the cards while more may come.
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY listStateChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY listStateChanged)

public:
    // What the list shows below its header, in the order the tests run.
    enum ListState {
        LoadingTabs, // first tab load: the centred loading
        TabsError, // no tabs, the tab load failed: error panel with retry
        NoTabs,
        Loading, // a first page without cards on screen: the centred loading
        Error, // no cards, a failed page or tab reload: error panel with retry
        Cards,
        Empty,
    };
    Q_ENUM(ListState)

    static inline const QString kLoadingText = QStringLiteral("正在加载信息流");
    static inline const QString kNoTabsText = QStringLiteral("暂无信息流筛选项");
    static inline const QString kEmptyText = QStringLiteral("暂无内容");
    // Logical pixels left below the viewport that start the next page.
    static constexpr qreal kLoadMoreDistance = 240;
    // Narrowest list that takes two columns of ordinary cards on the desktop.
    static constexpr qreal kTwoColumnMinWidth = 560;

    struct Dependencies
    {
        // The bound company; none means no company.
        StockContext *stockContext = nullptr;
        std::shared_ptr<FeedRepository> repository;
        // Dates the cards; the wall clock when empty.
        FeedListRowModel::Clock clock;
        // The report-task protocol of the diagnosis cards; without it their
        // "generate" fails with a toast.
        std::shared_ptr<WorkbenchOutputRepository> outputRepository = {};
        // Without one a diagnosis card's reservation fails with a toast.
        std::shared_ptr<RoadshowReservationRepository> roadshowRepository = {};
        std::chrono::milliseconds reportPollInterval{3000};
        int maxReportPollAttempts = 1000;
    };

    struct Display
    {
        ListState state = ListState::LoadingTabs;
        QString message;
        bool showsFooter = false;
        bool isLoadingMore = false;
        bool operator==(const Display &) const = default;
    };

    explicit FeedListSectionState(Dependencies dependencies, QObject *parent = nullptr);
    ~FeedListSectionState() override;

    // Loads the tabs and first page, then selects the target tab.
    void start();
    // The section left: detaches the controller, stops following the company
    // and disposes the view model. Later replies change nothing.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    FeedListViewModel *viewModel() const { return m_viewModel; }
    FeedListRowModel *rows() const { return m_rows; }

    FeedListController *controller() const { return m_controller; }
    void setController(FeedListController *controller);

    QString targetCategoryKey() const { return m_targetKey; }
    int targetCategoryRequestSequence() const { return m_targetSequence; }
    // The property setters coalesce: key and sequence written in one turn
    // select once, on the next turn.
    void setTargetCategoryKey(const QString &key);
    void setTargetCategoryRequestSequence(int sequence);
    // Both at once, applied now.
    Q_INVOKABLE void setTargetCategory(const QString &key, int sequence);

    QString selectedCategoryValue() const { return m_selectedCategoryValue; }
    void setSelectedCategoryValue(const QString &value);
    bool isDesktop() const { return m_isDesktop; }
    void setIsDesktop(bool isDesktop);
    qreal listWidth() const { return m_listWidth; }
    void setListWidth(qreal width);

    ListState listState() const { return m_display.state; }
    QString stateMessage() const { return m_display.message; }
    bool showsFooter() const { return m_display.showsFooter; }
    bool isLoadingMore() const { return m_display.isLoadingMore; }
    static Display displayFor(const FeedListViewModel &viewModel);

    // Whether a scroll that leaves `remaining` pixels below should load the next page.
    static bool shouldLoadMore(qreal remaining, const FeedListViewModel &viewModel);
    // Called on every scroll of the list (contentY measured from the top of
    // the content); starts the next page when it should. True when it did.
    Q_INVOKABLE bool maybeLoadMore(qreal contentHeight, qreal contentY, qreal viewportHeight);
    // 2 on the desktop from kTwoColumnMinWidth on, else 1.
    Q_INVOKABLE int columnsForWidth(qreal width) const;
    // The error panel's "重试": the view model's refresh; announced by retried().
    Q_INVOKABLE void retry();
    // The network is back: a list that shows a failure loads again.
    void reloadIfFailed();

    // A special card finished generating a report: reload the category in
    // force (or the selected tab). Completes at once once disposed.
    QCoro::Task<void> handleReportGenerationCompleted();
    Q_INVOKABLE void handleReportTaskCompleted(const QString &taskId);
    Q_INVOKABLE bool isReportTaskCompleted(const QString &taskId) const;

    // The card with that id (trimmed), or the analysis report inside a
    // market-value brief card with that id.
    static std::optional<FeedItem> narrativeReportItemIn(const QList<FeedItem> &items, const QString &feedItemId);
    // What opening that narrative report runs: the card's first report
    // button when it is enabled; nothing otherwise.
    static std::optional<FeedItemActionContext> narrativeReportActionIn(const QList<FeedItem> &items,
                                                                         const QString &feedItemId);
    // Hands that action on through actionRequested.
    Q_INVOKABLE void openNarrativeReport(const QString &feedItemId);

    // What a special card of this section receives for `item`.
    SpecialFeedItemCard specialCardFor(const FeedItem &item);
    // The state of the diagnosis card of the special row `row`, kept by the
    // row model per item (by id and position) while the item is listed, so a
    // card scrolled away and back keeps its state; null for any other row.
    Q_INVOKABLE tvr::DiagnosticLinkComplianceCardState *diagnosticCardState(int row) const;
    // What that card draws and where its taps go.
    Q_INVOKABLE tvr::DiagnosticCardViewModel *diagnosticCard(int row) const;
    // The state of the agent workbench, daily brief or value-communication
    // card of the special row `row`, kept per item like the diagnosis card's;
    // null for any other row.
    QObject *specialCardState(int row) const;
    Q_INVOKABLE tvr::AgentWorkbenchCardState *agentWorkbenchCardState(int row) const;
    // Asked by the card that draws it: the daily brief's overview starts then.
    Q_INVOKABLE tvr::MarketValueBriefCardState *marketValueBriefCardState(int row) const;
    Q_INVOKABLE tvr::ValueCommunicationCardState *valueCommunicationCardState(int row) const;

signals:
    void controllerChanged();
    void targetChanged();
    void selectedCategoryValueChanged();
    void isDesktopChanged();
    void listWidthChanged();
    void listStateChanged();
    // The user asked to retry: the owner reloads the rest of the screen that failed.
    void retried();
    void actionRequested(const tvr::FeedItemActionContext &context);
    void openDetailRequested(const tvr::FeedItem &item);
    // The special cards' links to other tabs and pages.
    void viewHistoryRequested();
    void openWorkbenchRequested();
    void openInvestorKnowledgeListRequested(const tvr::InvestorKnowledgeListTarget &target);
    // A tracked report with an address: saved (Office files) or shown. The
    // outcome is told only while `card` lives.
    void reportAddressRequested(QObject *card, const QString &title, const QString &url);

private:
    void installDiagnosticCardStates(const Dependencies &dependencies);
    void installSpecialCardStates(std::shared_ptr<FeedRepository> feedRepository);
    void handleViewModelChanged();
    void handleStockContextChanged();
    void scheduleTargetSelection();
    void applyTarget();
    void selectTargetTab();

    QPointer<StockContext> m_stockContext;
    FeedListViewModel *m_viewModel = nullptr;
    FeedListRowModel *m_rows = nullptr;
    SpecialCardStateStore *m_cardStates = nullptr;
    QPointer<FeedListController> m_controller;
    QString m_targetKey;
    int m_targetSequence = 0;
    // The target last acted on.
    QString m_appliedTargetKey;
    int m_appliedTargetSequence = 0;
    bool m_targetSelectionScheduled = false;
    QString m_selectedCategoryValue;
    bool m_isDesktop = false;
    qreal m_listWidth = 0;
    Display m_display;
    QSet<QString> m_completedReportTaskIds;
    std::shared_ptr<WorkbenchOutputRepository> m_outputRepository;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace tvr
