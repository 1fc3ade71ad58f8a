#pragma once

#include "app/app_services.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "domain/models/stock_search_item.h"
#include "state/stock_context.h"
#include "views_models/market/stock_item_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <chrono>
#include <memory>

class QTimer;

namespace tvr {

class StockRepository;

// The company search of the stock search page and the desktop switcher: owns
// the search text, debounces typing (waiting for input-method compositions to
// end), searches, switches the bound company and keeps a history of five.
// In QML the page hands it the application's services; it starts (loads the
// history) when the page is complete and stops when the page goes.
class StockSearchViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(tvr::StockContext *stockContext READ stockContext NOTIFY servicesChanged)
    Q_PROPERTY(int searchDebounceMs READ searchDebounceMs WRITE setSearchDebounceMs NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool composing READ composing WRITE setComposing NOTIFY changed)
    Q_PROPERTY(tvr::StockItemListModel *results READ results CONSTANT)
    Q_PROPERTY(tvr::StockItemListModel *history READ history CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
    Q_PROPERTY(int historyCount READ historyCount NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString switchingCode READ switchingCode NOTIFY changed)
    Q_PROPERTY(bool hasQuery READ hasQuery NOTIFY changed)
    Q_PROPERTY(QString trimmedQuery READ trimmedQuery NOTIFY changed)
    Q_PROPERTY(bool showHistory READ showHistory NOTIFY changed)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY changed)
    // The state's view key ("error", "loading" …), for the pages' object names.
    Q_PROPERTY(QString contentStateKey READ contentStateKey NOTIFY changed)

public:
    // What the search shows below its field: the first that applies, in this order.
    enum class ContentState {
        Error,   // the search failed and nothing was found
        Loading, // searching, nothing found yet
        History, // no query, and a history to offer
        Hint,    // no query, no history
        Empty,   // the query found nothing
        Results,
    };
    Q_ENUM(ContentState)

    static constexpr std::chrono::milliseconds kDefaultDebounce{280};
    static constexpr std::chrono::milliseconds kDesktopSwitcherDebounce{600};
    static inline const QString kHistoryKey = QStringLiteral("companySearchHistory");
    static constexpr int kHistoryLimit = 5;

    // For QML: the repository and the company come from `services`.
    explicit StockSearchViewModel(QObject *parent = nullptr);
    StockSearchViewModel(std::shared_ptr<StockRepository> repository, StockContext *context,
                         std::chrono::milliseconds searchDebounce = kDefaultDebounce, QObject *parent = nullptr);
    ~StockSearchViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    StockContext *stockContext() const { return m_context; }
    int searchDebounceMs() const;
    void setSearchDebounceMs(int ms);

    // Called by QML when the page is built; C++ callers call start() themselves.
    void classBegin() override {}
    void componentComplete() override { start(); }
    // Loads the history (once).
    void start();
    bool isStarted() const { return m_started; }

    QString text() const { return m_text; }
    bool composing() const { return m_composing; }
    void setText(const QString &text) { updateInput(text, m_composing); }
    void setComposing(bool composing) { updateInput(m_text, composing); }
    // The search field's value changed (text or composition).
    Q_INVOKABLE void updateInput(const QString &text, bool composing);
    Q_INVOKABLE void clearText() { updateInput(QString(), false); }

    StockItemListModel *results() const { return m_results; }
    StockItemListModel *history() const { return m_history; }
    int resultCount() const { return m_results->count(); }
    int historyCount() const { return m_history->count(); }
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    QString switchingCode() const { return m_switchingCode.value_or(QString()); }
    bool isSwitching() const { return m_switchingCode.has_value(); }
    QString trimmedQuery() const { return m_text.trimmed(); }
    bool hasQuery() const { return !trimmedQuery().isEmpty(); }
    bool showHistory() const;
    ContentState contentState() const;
    QString contentStateKey() const;

    QCoro::Task<void> loadHistory();
    // Searches at once (the field's submit and the retry action).
    QCoro::Task<void> submitSearch();
    // True when the bound company was switched.
    QCoro::Task<bool> selectStock(StockSearchItem item);
    QCoro::Task<void> clearHistory();

    // QML entry points; each runs its operation without waiting.
    Q_INVOKABLE void submit() { launchTask(submitSearch(), QStringLiteral("stock search")); }
    Q_INVOKABLE void removeHistory() { launchTask(clearHistory(), QStringLiteral("clear search history")); }
    // The desktop switcher's choice: reports through selectionFinished.
    Q_INVOKABLE void select(const QString &stockCode, const QString &stockName);
    // The search page's choice: refuses listed-company users, shows failures
    // as an error toast and reports a switch through switched().
    Q_INVOKABLE void choose(const QString &stockCode, const QString &stockName);

signals:
    void changed();
    void textChanged();
    void servicesChanged();
    void selectionFinished(bool switched);
    void switched();

private:
    enum class SelectOutcome {
        Switched,
        Failed,
        NotStarted, // a switch was already running here or in the context
    };

    QCoro::Task<SelectOutcome> trySelectStock(StockSearchItem item);
    QCoro::Task<void> search(QString query);
    QCoro::Task<void> chooseFromPage(StockSearchItem item);
    bool setLoading(bool loading);
    void saveHistory(const StockSearchItem &item);

    QPointer<AppServices> m_services;
    std::shared_ptr<StockRepository> m_repository;
    QPointer<StockContext> m_context;
    bool m_started = false;
    QTimer *m_debounceTimer = nullptr;
    StockItemListModel *m_results = nullptr;
    StockItemListModel *m_history = nullptr;
    QString m_text;
    bool m_composing = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_switchingCode;
    // A reply lands only for the latest search.
    LatestRequest m_searches{this};
};

} // namespace tvr
