#pragma once

#include "common/latest_request.h"
#include "views_models/charts/super_chart_card_value.h"
#include "views_models/database/database_view_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace tvr {

class KnowledgeSourceRepository;

// The load state of one chart tile: loads after a frame, waits in 120 ms
// steps while its list flicks fast, keeps only the latest load's result and
// shows a placeholder card (the source's title and time) until a card arrives.
class SuperChartTileController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::DatabaseViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY inputsChanged)
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY inputsChanged)
    Q_PROPERTY(QString sourceTitle READ sourceTitle WRITE setSourceTitle NOTIFY stateChanged)
    Q_PROPERTY(QString sourceShowTime READ sourceShowTime WRITE setSourceShowTime NOTIFY stateChanged)
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY inputsChanged)
    Q_PROPERTY(int refreshRevision READ refreshRevision WRITE setRefreshRevision NOTIFY inputsChanged)
    // Set by the view while its list scrolls fast.
    Q_PROPERTY(bool deferLoading READ deferLoading WRITE setDeferLoading NOTIFY deferLoadingChanged)
    // Whether the tile is in the scene; a hidden tile drops results.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(tvr::SuperChartCardValue card READ card NOTIFY stateChanged)
    Q_PROPERTY(DisplayMode displayMode READ displayMode NOTIFY stateChanged)
    // DisplayMode values, the card's preferred one first.
    Q_PROPERTY(QList<int> availableModes READ availableModes NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString metaLabel READ metaLabel NOTIFY stateChanged)
    Q_PROPERTY(QString fullscreenMetaLabel READ fullscreenMetaLabel NOTIFY stateChanged)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY stateChanged)

public:
    enum DisplayMode { Chart, Table };
    Q_ENUM(DisplayMode)

    static constexpr int kDeferStepMs = 120;
    static inline const QString kMissingParameters = QStringLiteral("缺少图表参数");
    static inline const QString kLoadFailed = QStringLiteral("图表加载失败，请稍后重试");

    // Runs a callback once after the next frame; the view installs the window's.
    using FrameScheduler = std::function<void(QObject *context, std::function<void()>)>;

    explicit SuperChartTileController(QObject *parent = nullptr);
    ~SuperChartTileController() override;

    DatabaseViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(DatabaseViewModel *viewModel);
    void setRepository(KnowledgeSourceRepository *repository);
    QString sourceId() const { return m_sourceId; }
    void setSourceId(const QString &id);
    QString sourceTitle() const { return m_sourceTitle; }
    void setSourceTitle(const QString &title);
    QString sourceShowTime() const { return m_sourceShowTime; }
    void setSourceShowTime(const QString &time);
    QString stockCode() const;
    void setStockCode(const QString &code);
    int refreshRevision() const { return m_refreshRevision; }
    void setRefreshRevision(int revision);
    bool deferLoading() const { return m_deferLoading; }
    void setDeferLoading(bool defer);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    void setFrameScheduler(FrameScheduler scheduler) { m_frameScheduler = std::move(scheduler); }
    void setDeferStepInterval(int ms) { m_deferTimer.setInterval(ms); }
    bool deferTimerActive() const { return m_deferTimer.isActive(); }

    bool loading() const { return m_loading; }
    QString errorMessage() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    SuperChartCardValue card() const;
    DisplayMode displayMode() const;
    QList<int> availableModes() const;
    static DisplayMode displayModeOf(KnowledgeChartDisplayMode mode);
    QString title() const { return effectiveCard()->title; }
    QString metaLabel() const;
    QString fullscreenMetaLabel() const;
    int requestCount() const { return m_requestCount; }

    std::shared_ptr<const KnowledgeChartCard> effectiveCard() const;

    // After the next frame, unless the list is flicking: then in 120 ms steps.
    Q_INVOKABLE void scheduleLoad();
    // At once (the retry button).
    Q_INVOKABLE void loadNow();
    Q_INVOKABLE void setDisplayMode(tvr::SuperChartTileController::DisplayMode mode);

signals:
    void inputsChanged();
    void stateChanged();
    void deferLoadingChanged();
    void shownChanged();

private:
    void afterFrame();
    void inputsMaybeChanged();
    QCoro::Task<void> load(LatestRequest::Ticket ticket, KnowledgeSourceRepository *repository, QString id,
                           QString stockCode);

    QPointer<DatabaseViewModel> m_viewModel;
    KnowledgeSourceRepository *m_repository = nullptr;
    QString m_sourceId;
    QString m_sourceTitle;
    QString m_sourceShowTime;
    QString m_stockCode;
    bool m_stockCodeSet = false;
    int m_refreshRevision = 0;
    bool m_deferLoading = false;
    bool m_shown = false;

    std::shared_ptr<const KnowledgeChartCard> m_card;
    mutable std::shared_ptr<const KnowledgeChartCard> m_placeholder;
    std::optional<KnowledgeChartDisplayMode> m_mode;
    bool m_loading = false;
    std::optional<QString> m_error;
    int m_requestCount = 0;

    // The inputs of the last scheduled load: unchanged inputs do not reload.
    std::optional<std::tuple<QString, QString, int, KnowledgeSourceRepository *>> m_loadedInputs;
    LatestRequest m_loads{this};
    LatestRequest m_schedules{this};
    QTimer m_deferTimer;
    FrameScheduler m_frameScheduler;
};

} // namespace tvr
