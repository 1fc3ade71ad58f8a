/*
 * Runs the company search behind a text field. Typed text passes a debounce timer into a coroutine
 * search that fills the result list; a chosen company is switched in the stock context and then
 * put at the head of a stored history. A search reply is applied only while it is the newest and
 * its text still stands in the field, and code resuming after a switch checks an owner guard
 * before touching the object. Starting without services only logs a warning: searches then end in
 * an error and switches do not begin.
 */
#include "views_models/market/stock_search_view_model.h"

#include "common/app_toast.h"
#include "common/preferences.h"
#include "data/repositories/stock_repository.h"
#include "state/stock_context.h"
#include "views_models/market/stock_item_list_model.h"

#include <QDebug>
#include <QTimer>

namespace tvr {

namespace {
const QString kSwitchFailed = QStringLiteral("切换股票失败，请重试");
const QString kListedCompanyCannotSwitch = QStringLiteral("上市公司用户不能切换公司");
} // namespace

StockSearchViewModel::StockSearchViewModel(QObject *parent)
    : StockSearchViewModel(nullptr, nullptr, kDefaultDebounce, parent)
{
}

StockSearchViewModel::StockSearchViewModel(std::shared_ptr<StockRepository> repository, StockContext *context,
                                           std::chrono::milliseconds searchDebounce, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_context(context)
    , m_results(new StockItemListModel(this))
    , m_history(new StockItemListModel(this))
{
    m_debounceTimer = new QTimer(this);
    // One search per pause in typing; updateInput restarts the timer on each relevant change.
    m_debounceTimer->setSingleShot(true);
    m_debounceTimer->setInterval(searchDebounce);
    // The text at the moment the timer fires, not the one that started it.
    connect(m_debounceTimer, &QTimer::timeout, this, [this] {
        launchTask(search(m_text), QStringLiteral("stock search"));
    });
}

StockSearchViewModel::~StockSearchViewModel()
{
    // Stops with its page: no debounced search fires, late replies find no owner.
    m_debounceTimer->stop();
}

void StockSearchViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    m_repository = services ? services->stockRepository() : nullptr;
    m_context = services ? services->stockContext() : nullptr;
    emit servicesChanged();
}

int StockSearchViewModel::searchDebounceMs() const
{
    return m_debounceTimer->interval();
}

void StockSearchViewModel::setSearchDebounceMs(int ms)
{
    // A negative interval is ignored, and an unchanged one emits no signal.
    if (ms < 0 || ms == m_debounceTimer->interval())
        return;
    m_debounceTimer->setInterval(ms);
    emit changed();
}

void StockSearchViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_repository || !m_context)
        qWarning().noquote() << "[StockSearch] started without services: searching and switching are refused";
    launchTask(loadHistory(), QStringLiteral("stock search history"));
}

bool StockSearchViewModel::showHistory() const
{
    return !hasQuery() && !m_history->isEmpty();
}

StockSearchViewModel::ContentState StockSearchViewModel::contentState() const
{
    // Requires an empty list and a query, so a failed company switch, which also sets the error,
    // does not hide the results or history the user chose from.
    if (hasError() && resultCount() == 0 && hasQuery())
        return ContentState::Error;
    // While a new search runs over existing results, the old list stays visible instead of the
    // loading state.
    if (m_isLoading && resultCount() == 0)
        return ContentState::Loading;
    if (showHistory())
        return ContentState::History;
    if (!hasQuery())
        return ContentState::Hint;
    return resultCount() == 0 ? ContentState::Empty : ContentState::Results;
}

QString StockSearchViewModel::contentStateKey() const
{
    switch (contentState()) {
    case ContentState::Error: return QStringLiteral("error");
    case ContentState::Loading: return QStringLiteral("loading");
    case ContentState::History: return QStringLiteral("history");
    case ContentState::Hint: return QStringLiteral("hint");
    case ContentState::Empty: return QStringLiteral("empty");
    case ContentState::Results: return QStringLiteral("results");
    }
    return {};
}

void StockSearchViewModel::updateInput(const QString &text, bool composing)
{
    const bool textDiffers = text != m_text;
    // The last composing update may already carry the final text, so the end of a composition must
    // trigger a search even when the text is unchanged.
    const bool compositionEnded = m_composing && !composing;
    m_text = text;
    m_composing = composing;
    if (textDiffers)
        emit textChanged();
    if (!textDiffers && !compositionEnded)
        return;

    // Stopping first makes the delay count from the latest change, and leaves no search pending
    // during a composition or for an empty field.
    m_debounceTimer->stop();
    if (composing) {
        m_isLoading = false;
    } else if (!text.trimmed().isEmpty()) {
        // Set before the timer fires; otherwise a query not yet searched would briefly show as
        // having found nothing.
        m_isLoading = true;
        m_debounceTimer->start();
    } else {
        // A reply still under way cannot refill the list, since search compares its text with the
        // field.
        m_results->resetItems({});
        m_errorMessage.reset();
        m_isLoading = false;
    }
    emit changed();
}

// Reports whether the flag changed, so search does not signal again when updateInput has already
// set it.
bool StockSearchViewModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return false;
    m_isLoading = loading;
    return true;
}

// The query is taken by value because the coroutine needs its own copy after it suspends.
QCoro::Task<void> StockSearchViewModel::search(QString query)
{
    // Taken before the empty check, so an empty search also overtakes one still running.
    const auto ticket = m_searches.start();
    const QString q = query.trimmed();
    if (q.isEmpty()) {
        m_results->resetItems({});
        m_errorMessage.reset();
        setLoading(false);
        emit changed();
        co_return;
    }
    if (setLoading(true))
        emit changed();

    // The local shared pointer keeps the repository alive during the request, even if setServices
    // replaces the member.
    const auto repository = m_repository;
    QList<StockSearchItem> items;
    std::optional<QString> failure;
    try {
        if (!repository)
            throw StockException(QStringLiteral("搜索失败，请稍后重试"));
        items = co_await repository->searchStocks(q);
    } catch (const StockException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("搜索失败，请稍后重试");
    }
    // A reply, success or failure, for a text no longer in the field or for a
    // search overtaken by a newer one (the same text searched again) changes nothing.
    if (!ticket || trimmedQuery() != q)
        co_return;
    // Old results are cleared on failure because contentState shows the error only with an empty
    // list.
    if (failure) {
        m_results->resetItems({});
        m_errorMessage = failure;
    } else {
        m_results->resetItems(items);
        m_errorMessage.reset();
    }
    setLoading(false);
    emit changed();
}

QCoro::Task<void> StockSearchViewModel::submitSearch()
{
    // Submitting replaces the pending debounced search, which would otherwise repeat the same
    // request.
    m_debounceTimer->stop();
    if (m_composing)
        co_return;
    co_await search(m_text);
}

QCoro::Task<bool> StockSearchViewModel::selectStock(StockSearchItem item)
{
    QCoro::Task<SelectOutcome> selecting = trySelectStock(std::move(item));
    const SelectOutcome outcome = co_await std::move(selecting);
    // A failed switch and one that never started both read as false here; chooseFromPage tells
    // them apart.
    co_return outcome == SelectOutcome::Switched;
}

QCoro::Task<StockSearchViewModel::SelectOutcome> StockSearchViewModel::trySelectStock(StockSearchItem item)
{
    if (m_switchingCode || !m_context)
        co_return SelectOutcome::NotStarted;
    // Doubles as the lock tested above. It is set before the first suspension, so a second choice
    // made meanwhile returns NotStarted.
    m_switchingCode = item.stockCode;
    m_errorMessage.reset();
    emit changed();

    // The view model may be destroyed while the switch runs. After the await no member may be
    // touched until this guard has been tested.
    const auto self = LatestRequest::ownerGuard(this);
    QPointer<StockContext> context = m_context;
    std::optional<QString> failure;
    SelectOutcome outcome = SelectOutcome::Failed;
    try {
        const auto result = co_await context->switchStock(item);
        // Busy: another switch (a push, the home screen) runs; this one did not happen.
        outcome = result == StockContext::SwitchResult::Switched ? SelectOutcome::Switched : SelectOutcome::NotStarted;
    } catch (const StockException &error) {
        failure = error.message();
    } catch (...) {
        failure = kSwitchFailed;
    }
    if (!self)
        co_return outcome;
    if (failure)
        m_errorMessage = failure;
    if (outcome == SelectOutcome::Switched) {
        // Saved before the text is cleared, so the signals from clearText already find the new
        // entry in the history.
        saveHistory(item);
        clearText();
    }
    m_switchingCode.reset();
    emit changed();
    co_return outcome;
}

void StockSearchViewModel::saveHistory(const StockSearchItem &item)
{
    // The newest choice goes first and its older entry is dropped by code. From A B C D E,
    // choosing C gives C A B D E, and choosing F gives F A B C D.
    QList<StockSearchItem> next{item};
    for (const StockSearchItem &old : m_history->items()) {
        if (next.size() == kHistoryLimit)
            break;
        if (old.stockCode != item.stockCode)
            next.append(old);
    }
    m_history->assign(next);
    // The switch has already happened; a history that cannot be stored does not undo it.
    try {
        Json stored = Json::array();
        for (const StockSearchItem &entry : next)
            stored.push_back(entry.toJson());
        Preferences::instance().setString(kHistoryKey, toQString(stored.dump()));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[StockSearch] storing the search history failed:" << error.what();
    }
}

QCoro::Task<void> StockSearchViewModel::loadHistory()
{
    const std::optional<QString> stored = Preferences::instance().string(kHistoryKey);
    if (!stored || stored->isEmpty())
        co_return;
    const std::optional<Json> decoded = parseJson(*stored);
    if (!decoded) {
        // Text that does not parse is removed, so the next start does not meet it again.
        Preferences::instance().remove(kHistoryKey);
        co_return;
    }
    if (!decoded->is_array())
        co_return;
    QList<StockSearchItem> items;
    for (const Json &entry : *decoded) {
        // A malformed entry is skipped and the rest of the history is kept.
        if (!entry.is_object())
            continue;
        if (auto item = StockSearchItem::fromMap(entry))
            items.append(*item);
    }
    m_history->assign(items);
    emit changed();
}

QCoro::Task<void> StockSearchViewModel::clearHistory()
{
    m_history->assign({});
    Preferences::instance().remove(kHistoryKey);
    emit changed();
    co_return;
}

void StockSearchViewModel::select(const QString &stockCode, const QString &stockName)
{
    auto selecting = selectStock(StockSearchItem{stockCode, stockName});
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the temporary lambda object and be gone when the
    // coroutine resumes.
    launchTask(
        [](StockSearchViewModel *model, LatestRequest::Ticket alive, QCoro::Task<bool> running) -> QCoro::Task<void> {
            const bool switchedNow = co_await std::move(running);
            if (alive)
                emit model->selectionFinished(switchedNow);
        }(this, LatestRequest::ownerGuard(this), std::move(selecting)),
        QStringLiteral("switch company"), kSwitchFailed);
}

void StockSearchViewModel::choose(const QString &stockCode, const QString &stockName)
{
    if (!m_context)
        return;
    if (!m_context->canSwitchCompany()) {
        AppToast::error(kListedCompanyCannotSwitch);
        return;
    }
    launchTask(chooseFromPage(StockSearchItem{stockCode, stockName}), QStringLiteral("switch company"), kSwitchFailed);
}

QCoro::Task<void> StockSearchViewModel::chooseFromPage(StockSearchItem item)
{
    const auto self = LatestRequest::ownerGuard(this);
    const SelectOutcome outcome = co_await trySelectStock(std::move(item));
    if (!self)
        co_return;
    // NotStarted is passed over in silence, since another switch is already running; only a real
    // failure raises a toast.
    if (outcome == SelectOutcome::Switched)
        emit switched();
    else if (outcome == SelectOutcome::Failed)
        AppToast::error(hasError() ? errorMessage() : kSwitchFailed);
}

} // namespace tvr
