#pragma once

#include "common/latest_request.h"
#include "domain/models/feed_detail.h"
#include "domain/models/feed_detail_request.h"
#include "navigation/app_navigation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class FeedActionConfirmation;
class FeedActionsInFlight;
class FeedDetailActionListModel;
class FeedDetailMetricListModel;
class FeedRepository;

// The feed detail page's state: loads one card's detail, tells the page what
// to draw, sizes the HTML body and runs the bar's buttons (confirmation,
// clipboard) before handing them to the opener. Once disposed it notifies
// nothing and late replies are dropped.
class FeedDetailViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString requestId READ requestId NOTIFY stateChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY stateChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY stateChanged)
    Q_PROPERTY(BodyKind bodyKind READ bodyKind NOTIFY stateChanged)
    Q_PROPERTY(QString html READ html NOTIFY stateChanged)
    Q_PROPERTY(QString markdown READ markdown NOTIFY stateChanged)
    Q_PROPERTY(QString appBarTitle READ appBarTitle NOTIFY stateChanged)
    Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY stateChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY stateChanged)
    Q_PROPERTY(QString timeOrPeriod READ timeOrPeriod NOTIFY stateChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY stateChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(bool hasMetrics READ hasMetrics NOTIFY stateChanged)
    Q_PROPERTY(int metricColumns READ metricColumns NOTIFY stateChanged)
    Q_PROPERTY(tvr::FeedDetailMetricListModel *metrics READ metrics CONSTANT)
    Q_PROPERTY(tvr::FeedDetailActionListModel *actions READ actions CONSTANT)
    Q_PROPERTY(bool hasActionBar READ hasActionBar NOTIFY stateChanged)
    Q_PROPERTY(int actionBarMaxWidth READ actionBarMaxWidth NOTIFY stateChanged)
    Q_PROPERTY(bool actionBarScrolls READ actionBarScrolls NOTIFY stateChanged)
    Q_PROPERTY(int scrollingButtonWidth READ scrollingButtonWidth CONSTANT)
    Q_PROPERTY(double webViewHeight READ webViewHeight NOTIFY webViewHeightChanged)
    Q_PROPERTY(tvr::FeedActionConfirmation *confirmation READ confirmation CONSTANT)

public:
    enum BodyKind {
        NoBody,       // loading, failed, or nothing to show yet
        HtmlBody,     // HTML alone, or HTML and Markdown
        MarkdownBody, // Markdown without HTML
    };
    Q_ENUM(BodyKind)

    static inline const QString kLoadFailed = QStringLiteral("详情加载失败，请稍后重试");

    // Carries out a runnable action for the loaded detail (the opener's handler).
    using ActionCallback = std::function<void(const FeedItemAction &action, const FeedDetail &detail)>;

    struct Setup
    {
        std::shared_ptr<FeedRepository> repository;
        FeedDetailRequest request;
        ActionCallback onAction;
        // Where the opener marks the buttons it is still carrying out (under
        // `actionCardId`): those show busy and take no second press.
        QPointer<FeedActionsInFlight> actionsInFlight;
        QString actionCardId;
    };

    explicit FeedDetailViewModel(Setup setup, QObject *parent = nullptr);
    ~FeedDetailViewModel() override;

    const FeedDetailRequest &request() const { return m_setup.request; }
    const std::optional<FeedDetail> &detail() const { return m_detail; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_errorMessage; }
    QString requestId() const { return m_requestId; }
    bool hasDetail() const { return m_detail.has_value(); }
    bool showsLoading() const { return m_loading && !m_detail; }
    bool showsError() const { return !m_errorMessage.isEmpty() && !m_detail; }
    BodyKind bodyKind() const;
    QString html() const { return m_detail ? m_detail->html : QString(); }
    QString markdown() const { return m_detail ? m_detail->markdown : QString(); }
    QString appBarTitle() const;
    bool hasOverview() const;
    QString pillText() const;
    QString timeOrPeriod() const;
    QString detailTitle() const { return m_detail ? m_detail->title.trimmed() : QString(); }
    QString summary() const { return m_detail ? m_detail->summary.trimmed() : QString(); }
    bool hasMetrics() const { return m_detail && !m_detail->metrics.isEmpty(); }
    int metricColumns() const;
    FeedDetailMetricListModel *metrics() const { return m_metrics; }
    FeedDetailActionListModel *actions() const { return m_actions; }
    bool hasActionBar() const { return m_detail && !m_detail->actions.isEmpty(); }
    int actionBarMaxWidth() const;
    bool actionBarScrolls() const;
    int scrollingButtonWidth() const;
    double webViewHeight() const { return m_webViewHeight; }
    FeedActionConfirmation *confirmation() const { return m_confirmation; }
    bool isDisposed() const { return m_disposed; }
    bool isActionBusy(const FeedItemAction &action) const;

    // Never throws; a second call while one runs does nothing.
    QCoro::Task<void> load();
    // The action of bar button `index`; completes when it has been handed on
    // or dropped. A button still busy with its last press does nothing.
    QCoro::Task<void> runAction(int index);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void triggerAction(int index);
    // The HTML body's content-height report.
    Q_INVOKABLE void reportWebViewHeight(double contentHeight);
    // Nothing is notified afterwards and running work is dropped (the page
    // that owns it does so by going).
    void dispose();

signals:
    void stateChanged();
    void webViewHeightChanged();
    // After an action that opens the AI conversation: the page closes if it can.
    void closeRequested();

private:
    void notify();
    void setDetail(FeedDetail detail);

    Setup m_setup;
    std::optional<FeedDetail> m_detail;
    bool m_loading = false;
    QString m_errorMessage;
    QString m_requestId;
    bool m_disposed = false;
    double m_webViewHeight;
    FeedDetailMetricListModel *m_metrics;
    FeedDetailActionListModel *m_actions;
    FeedActionConfirmation *m_confirmation;
    LatestRequest m_loads{this};
};

// The page of a view model, for AppNavigation::pushPage; the page owns it.
AppPage feedDetailPage(FeedDetailViewModel *viewModel);

// Pushes the detail page of `setup`; completes when the page closed.
QCoro::Task<void> pushFeedDetail(AppNavigation &navigator, FeedDetailViewModel::Setup setup);

} // namespace tvr
