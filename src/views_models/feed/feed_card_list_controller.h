#pragma once

#include "views_models/feed/push_log_view_model.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace tvr {

class AppServices;
class FeedRepository;
class HomeFeedActionDispatcher;

// The state of one feed card list page: it makes the page's view model over
// its own repository when the page is complete and disposes it with the page,
// follows the bound company one turn after it changes (the last of several
// changes in one turn wins), waits 400 ms after the last keystroke and not at
// all while an input method composes, keeps the picked date range, loads the
// next page within 240 px of the end, and hands card taps to the home screen.
class FeedCardListController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // "pushLogs", "strategy" or "factorDashboard"; fixed for the page's life.
    Q_PROPERTY(QString source READ sourceName WRITE setSourceName NOTIFY sourceChanged)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY sourceChanged)
    Q_PROPERTY(tvr::HomeFeedActionDispatcher *feedActions READ feedActions WRITE setFeedActions NOTIFY sourceChanged)
    // The bound company; a change reaches the list one turn later.
    Q_PROPERTY(QString boundStockCode READ boundStockCode WRITE setBoundStockCode NOTIFY boundStockCodeChanged)
    Q_PROPERTY(tvr::PushLogViewModel *viewModel READ viewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool pushLogMode READ pushLogMode NOTIFY sourceChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY sourceChanged)
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY sourceChanged)
    Q_PROPERTY(QString scrollKey READ scrollKey NOTIFY sourceChanged)
    Q_PROPERTY(bool hasKeywordText READ hasKeywordText NOTIFY filtersChanged)
    Q_PROPERTY(bool hasDateRange READ hasDateRange NOTIFY filtersChanged)
    Q_PROPERTY(QString dateRangeLabel READ dateRangeLabel NOTIFY filtersChanged)
    Q_PROPERTY(QString dateStartKey READ dateStartKey NOTIFY filtersChanged)
    Q_PROPERTY(QString dateEndKey READ dateEndKey NOTIFY filtersChanged)

public:
    static constexpr qreal kLoadMoreDistance = 240;
    static constexpr int kKeywordDelayMs = 400;
    static constexpr qreal kWideFilterWidth = 680;

    explicit FeedCardListController(QObject *parent = nullptr);
    ~FeedCardListController() override;

    void classBegin() override {}
    void componentComplete() override;

    // Tests hand in their repository and a short keyword delay.
    void setRepository(std::shared_ptr<FeedRepository> repository) { m_repository = std::move(repository); }
    void setKeywordDelay(int ms) { m_keywordTimer.setInterval(ms); }

    QString sourceName() const { return PushLogViewModel::sourceName(m_source); }
    void setSourceName(const QString &name);
    FeedCardListSource source() const { return m_source; }
    AppServices *services() const;
    void setServices(AppServices *services);
    HomeFeedActionDispatcher *feedActions() const;
    void setFeedActions(HomeFeedActionDispatcher *dispatcher);
    QString boundStockCode() const { return m_boundStockCode; }
    void setBoundStockCode(const QString &code);
    PushLogViewModel *viewModel() const { return m_viewModel; }
    bool pushLogMode() const { return m_source == FeedCardListSource::PushLogs; }
    QString emptyText() const { return PushLogViewModel::emptyText(m_source); }
    QString pageKey() const;
    QString scrollKey() const;
    bool hasKeywordText() const { return !m_keywordText.isEmpty(); }
    bool hasDateRange() const { return m_rangeStart.isValid(); }
    QString dateRangeLabel() const;
    QString dateStartKey() const;
    QString dateEndKey() const;
    bool keywordPending() const { return m_keywordTimer.isActive(); }

    Q_INVOKABLE void refresh();
    // The list's geometry after a scroll: within 240 px of the end loads more.
    Q_INVOKABLE void handleScroll(qreal contentHeight, qreal viewportHeight, qreal contentY);
    // Every change of the keyword field; `composing` while an input method
    // has text in progress.
    Q_INVOKABLE void handleKeywordChanged(const QString &text, bool composing);
    Q_INVOKABLE void clearKeyword();
    // Request dates from the sheet ("2024-03-01").
    Q_INVOKABLE void applyDateRange(const QString &startKey, const QString &endKey);
    Q_INVOKABLE void clearDateRange();
    Q_INVOKABLE void openCardAt(int row);
    Q_INVOKABLE void triggerActionAt(int row, int actionIndex);

    // The filter row: wide from 680 px.
    Q_INVOKABLE static qreal dateFieldWidth(qreal rowWidth);
    Q_INVOKABLE static qreal filterGap(qreal rowWidth);
    Q_INVOKABLE static qreal keywordFieldWidth(qreal rowWidth);

    static QString dateRangeLabel(QDate start, QDate end);

signals:
    void sourceChanged();
    void boundStockCodeChanged();
    void viewModelChanged();
    void filtersChanged();

private:
    void applyPendingStockCode();

    FeedCardListSource m_source = FeedCardListSource::Strategy;
    QPointer<AppServices> m_services;
    QPointer<HomeFeedActionDispatcher> m_feedActions;
    std::shared_ptr<FeedRepository> m_repository;
    PushLogViewModel *m_viewModel = nullptr;
    QString m_boundStockCode;
    std::optional<QString> m_pendingStockCode;
    QString m_keywordText;
    QTimer m_keywordTimer;
    QDate m_rangeStart;
    QDate m_rangeEnd;
};

} // namespace tvr
