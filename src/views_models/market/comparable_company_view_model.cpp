/*
 * Holds the pool of companies compared with one target stock: it loads the pool page by page,
 * searches for stocks to add, and changes the pool on the server. Loads and searches take tickets,
 * so a reply overtaken by a newer request is dropped. Changes go through awaitMutation(): add and
 * reset then reload the pool, while delete and the chart switch patch the loaded rows. The
 * functions called with a row or an id launch handler coroutines, which turn the outcome into a
 * toast if the page still exists.
 */
#include "views_models/market/comparable_company_view_model.h"

#include "common/app_toast.h"
#include "common/task_launcher.h"
#include "data/repositories/comparable_company_repository.h"

#include <QDebug>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace tvr {

ComparableCompanyViewModel::ComparableCompanyViewModel(QObject *parent)
    : ComparableCompanyViewModel(nullptr, QString(), QString(), kSearchDebounce, parent)
{
}

ComparableCompanyViewModel::ComparableCompanyViewModel(std::shared_ptr<ComparableCompanyRepository> repository,
                                                       QString targetCode, QString targetName,
                                                       std::chrono::milliseconds searchDebounce, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_targetCode(std::move(targetCode))
    , m_targetName(std::move(targetName))
    , m_companies(new ComparableCompanyListModel(this))
    , m_searchResults(new StockItemListModel(this))
{
    m_searchDebounce = new QTimer(this);
    // Single shot, and started again by each new search text, so a run of quick keystrokes sends
    // one request after the last of them.
    m_searchDebounce->setSingleShot(true);
    m_searchDebounce->setInterval(searchDebounce);
    connect(m_searchDebounce, &QTimer::timeout, this, [this] {
        launchTask(runSearch(m_pendingKeyword), QStringLiteral("comparable company search"));
    });
}

ComparableCompanyViewModel::~ComparableCompanyViewModel()
{
    // Goes with its page: no debounced search fires, late replies find no owner.
    m_searchDebounce->stop();
}

void ComparableCompanyViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // Null services clear the repository too. Coroutines already running hold their own copy and
    // are not affected.
    m_repository = services ? services->comparableCompanyRepository() : nullptr;
    emit servicesChanged();
}

void ComparableCompanyViewModel::setTargetCode(const QString &code)
{
    setTarget(code, m_targetName);
}

void ComparableCompanyViewModel::setTargetName(const QString &name)
{
    setTarget(m_targetCode, name);
}

void ComparableCompanyViewModel::setTarget(const QString &code, const QString &name)
{
    if (code == m_targetCode && name == m_targetName)
        return;
    // Before the start the values are only stored, so code and name can be set one after the other
    // without loading anything. Afterwards each change reloads the pool, and the newer load makes
    // the older one stale.
    if (m_started) {
        launchTask(updateTarget(code, name), QStringLiteral("comparable companies target"));
        return;
    }
    m_targetCode = code;
    m_targetName = name;
    emit targetChanged();
}

int ComparableCompanyViewModel::searchDebounceMs() const
{
    return m_searchDebounce->interval();
}

void ComparableCompanyViewModel::setSearchDebounceMs(int ms)
{
    // A negative interval is ignored and the old one stays.
    if (ms < 0 || ms == m_searchDebounce->interval())
        return;
    m_searchDebounce->setInterval(ms);
    emit changed();
}

void ComparableCompanyViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_repository)
        qWarning().noquote() << "[ComparableCompanies] started without a repository: nothing loads";
    requestRefresh();
}

int ComparableCompanyViewModel::chartCount() const
{
    // Counts the rows loaded so far; companies on pages not yet fetched are not included.
    const auto &items = m_companies->items();
    return int(std::count_if(items.begin(), items.end(), [](const ComparableCompany &c) { return c.showChart; }));
}

QString ComparableCompanyViewModel::maxCountText() const
{
    // A limit of 0 means that none was reported, so it shows as unknown even once the pool is
    // loaded.
    return !m_isPoolKnown || m_maxCount == 0 ? QStringLiteral("--") : QString::number(m_maxCount);
}

QString ComparableCompanyViewModel::existCountText() const
{
    return m_isPoolKnown ? QString::number(m_existCount) : QStringLiteral("--");
}

QString ComparableCompanyViewModel::chartCountText() const
{
    return m_isPoolKnown ? QString::number(chartCount()) : QStringLiteral("--");
}

QString ComparableCompanyViewModel::loadMoreText() const
{
    return m_hasMore ? QStringLiteral("上拉加载更多") : QStringLiteral("没有更多数据了");
}

ComparableCompanyViewModel::PoolState ComparableCompanyViewModel::poolState() const
{
    // Loading has to be tested first: refresh() empties the list and clears the error, so the
    // later tests would report an empty pool while the request is still running.
    if (m_isLoading)
        return Loading;
    if (m_errorMessage)
        return Error;
    if (m_companies->isEmpty())
        return Empty;
    return Listed;
}

void ComparableCompanyViewModel::updateSearchInput(const QString &text, bool composing)
{
    const bool changed = text != m_lastSearchText;
    // The input method may commit exactly the text it was composing. The text is then unchanged,
    // and only the end of the composition tells that a search is due.
    const bool compositionEnded = m_wasComposing && !composing;
    m_lastSearchText = text;
    m_wasComposing = composing;
    if (changed)
        emit searchTextChanged();
    // Unfinished input is not searched: while composing, the text is recorded and signalled, and
    // the search waits for the commit.
    if ((changed || compositionEnded) && !composing)
        search(text);
}

void ComparableCompanyViewModel::search(const QString &text)
{
    m_searchDebounce->stop();
    const QString keyword = text.trimmed();
    // Makes a search already sent stale at once, not only when the next one goes out, so its reply
    // cannot appear under the new text.
    m_searches.invalidate();
    if (keyword.isEmpty()) {
        // A search still running is ignored when it returns.
        m_searchResults->resetItems({});
        m_isSearching = false;
        emit changed();
        return;
    }
    // Set at the keystroke, so the busy state covers the debounce wait as well as the request.
    m_isSearching = true;
    m_pendingKeyword = keyword;
    emit changed();
    m_searchDebounce->start();
}

QCoro::Task<void> ComparableCompanyViewModel::runSearch(QString keyword)
{
    // The search the last keystroke asked for; a newer keystroke makes it stale.
    const auto ticket = m_searches.current();
    const auto repository = m_repository;
    QList<StockSearchItem> found;
    bool failed = false;
    try {
        // A missing repository takes the same path as a failed request: the results are emptied
        // and the busy flag falls.
        if (!repository)
            throw StockException(QStringLiteral("搜索失败，请稍后重试"));
        QCoro::Task<QList<StockSearchItem>> pending = repository->searchCompanies(keyword);
        found = co_await std::move(pending);
    } catch (...) {
        failed = true;
    }
    // A stale search leaves m_isSearching alone too, since the flag now belongs to the newer
    // search or was already cleared with the text.
    if (!ticket)
        co_return;
    if (failed) {
        m_searchResults->resetItems({});
    } else {
        // Stocks that cannot be added are left out: with target A and B in the pool, a reply of A,
        // B and C shows only C. The pool is read after the await, so it is the current one.
        QSet<QString> excluded{m_targetCode.trimmed()};
        for (const ComparableCompany &company : m_companies->items())
            excluded.insert(company.stockCode);
        found.removeIf([&](const StockSearchItem &item) { return excluded.contains(item.stockCode); });
        m_searchResults->resetItems(std::move(found));
    }
    m_isSearching = false;
    emit changed();
}

QCoro::Task<void> ComparableCompanyViewModel::refresh()
{
    // There is no check for a running load: loadPage() takes a new ticket, which makes the older
    // load stale. Until the first page arrives the pool is unknown and the counts show "--".
    m_page = 1;
    m_hasMore = true;
    m_companies->resetItems({});
    m_searchResults->resetItems({});
    m_errorMessage.reset();
    m_isPoolKnown = false;
    m_isLoading = true;
    emit changed();
    QCoro::Task<void> loading = loadPage(true);
    co_await std::move(loading);
}

QCoro::Task<void> ComparableCompanyViewModel::loadMore()
{
    // Scrolling can ask for more repeatedly; one page is fetched at a time, and none after the
    // last.
    if (m_isLoading || m_isLoadingMore || !m_hasMore)
        co_return;
    m_isLoadingMore = true;
    emit changed();
    QCoro::Task<void> loading = loadPage(false);
    co_await std::move(loading);
}

QCoro::Task<void> ComparableCompanyViewModel::loadPage(bool reset)
{
    // Taken before the blank target is handled, so that a load for the previous target cannot fill
    // the list after the target was cleared.
    const auto ticket = m_loads.start();
    if (m_targetCode.trimmed().isEmpty()) {
        m_companies->resetItems({});
        m_maxCount = 0;
        m_existCount = 0;
        m_hasMore = false;
        m_isLoading = false;
        m_isLoadingMore = false;
        m_errorMessage = kUnboundMessage;
        emit changed();
        co_return;
    }

    const auto repository = m_repository;
    // Page and code are copied because the target can change while the request is out.
    const int page = m_page;
    const QString code = m_targetCode;
    std::optional<ComparableCompanyListResult> result;
    try {
        if (!repository)
            throw StockException(kLoadFailedMessage);
        QCoro::Task<ComparableCompanyListResult> pending = repository->fetchComparableCompanies(page, code);
        result = co_await std::move(pending);
    } catch (...) {
        // Any failure, a refused reply included, is an error, not an empty pool.
    }
    // The flags stay as they are as well; the newer load clears both of them when it ends.
    if (!ticket)
        co_return;
    if (result) {
        m_maxCount = result->maxCount;
        m_existCount = result->existCount;
        // A full page means there may be more. If the pool ends exactly on a page boundary, one
        // further request returns no rows and turns this off.
        m_hasMore = result->companies.size() >= kPageSize;
        if (m_hasMore)
            ++m_page;
        if (reset) {
            m_companies->resetItems(std::move(result->companies));
            m_isPoolKnown = true;
        } else {
            m_companies->appendItems(std::move(result->companies));
        }
        m_errorMessage.reset();
    } else {
        // The page number and m_hasMore are unchanged, so the next loadMore() asks for the same
        // page again.
        m_errorMessage = kLoadFailedMessage;
    }
    m_isLoading = false;
    m_isLoadingMore = false;
    emit changed();
}

QCoro::Task<void> ComparableCompanyViewModel::updateTarget(QString code, QString name)
{
    if (code == m_targetCode && name == m_targetName)
        co_return;
    m_targetCode = std::move(code);
    m_targetName = std::move(name);
    emit targetChanged();
    QCoro::Task<void> reloading = refresh();
    co_await std::move(reloading);
}

void ComparableCompanyViewModel::setMutating(bool mutating)
{
    if (m_isMutating == mutating)
        return;
    m_isMutating = mutating;
    emit changed();
}

// An empty result means the server accepted the change, and finish has not run: the caller updates
// its data first and then ends the busy state itself. On a refusal or an exception finish runs
// here. If the owner is gone it is not run, since it works on the owner. The caller must have
// checked that m_repository is set, because it is dereferenced here.
QCoro::Task<std::optional<ComparableCompanyViewModel::Outcome>>
ComparableCompanyViewModel::awaitMutation(RepositoryCall call, std::function<void()> finish)
{
    const auto self = LatestRequest::ownerGuard(this);
    const auto repository = m_repository;
    std::optional<QString> message;
    try {
        QCoro::Task<std::optional<QString>> pending = call(*repository);
        message = co_await std::move(pending);
    } catch (...) {
        if (self)
            finish();
        throw;
    }
    if (!self)
        co_return Outcome::skipped();
    if (message) {
        finish();
        co_return Outcome::refused(*message);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ComparableCompanyViewModel::Outcome>>
ComparableCompanyViewModel::sendMutation(RepositoryCall call)
{
    // Raised before the request is made. After an accepted change it stays up, and the caller has
    // to lower it.
    setMutating(true);
    return awaitMutation(std::move(call), [this] { setMutating(false); });
}

QCoro::Task<ComparableCompanyViewModel::Outcome> ComparableCompanyViewModel::mutateThenReload(RepositoryCall call)
{
    // A change asked for while another operation is busy is dropped, not queued.
    if (isBusy() || !m_repository)
        co_return Outcome::skipped();
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<std::optional<Outcome>> sending = sendMutation(std::move(call));
    const std::optional<Outcome> ended = co_await std::move(sending);
    if (ended)
        co_return *ended;
    if (!self)
        co_return Outcome::skipped();
    // The busy flag stays up during the reload, so the change counts as finished only with the new
    // list. A failed reload still ends as done, because loadPage() records the failure in
    // m_errorMessage and does not throw.
    QCoro::Task<void> reloading = refresh();
    co_await std::move(reloading);
    if (!self)
        co_return Outcome::skipped();
    setMutating(false);
    co_return Outcome::done();
}

QCoro::Task<ComparableCompanyViewModel::Outcome> ComparableCompanyViewModel::add(StockSearchItem item)
{
    // The call runs once, so the captured item can be moved out of the lambda; that is why the
    // lambda is mutable.
    return mutateThenReload([this, item = std::move(item)](ComparableCompanyRepository &repository) mutable {
        return repository.addComparableCompany(std::move(item), m_targetCode, m_targetName);
    });
}

QCoro::Task<ComparableCompanyViewModel::Outcome> ComparableCompanyViewModel::deleteCompany(ComparableCompany company)
{
    if (isBusy() || !m_repository)
        co_return Outcome::skipped();
    const auto self = LatestRequest::ownerGuard(this);
    // The request needs only the id; the company itself stays in this coroutine for matching rows
    // after the reply.
    const QString id = company.id;
    QCoro::Task<std::optional<Outcome>> sending = sendMutation(
        [id](ComparableCompanyRepository &repository) { return repository.deleteComparableCompany(id); });
    const std::optional<Outcome> ended = co_await std::move(sending);
    if (ended)
        co_return *ended;
    if (!self)
        co_return Outcome::skipped();
    // Runs from the end, so removing a row does not shift the rows still to be checked. Every row
    // with this id goes.
    for (int row = m_companies->count() - 1; row >= 0; --row) {
        if (m_companies->at(row).id == company.id)
            m_companies->removeItem(row);
    }
    // A pool without a reported limit (0) is only kept from going negative.
    int remaining = std::max(0, m_existCount - 1);
    // With a limit of 20, a count of 8 becomes 7, while a count of 25 becomes 24 and is then held
    // at 20.
    if (m_maxCount > 0)
        remaining = std::min(remaining, m_maxCount);
    m_existCount = remaining;
    // Lowered directly and not through setMutating(), so the new count and the end of the busy
    // state go out in one changed().
    m_isMutating = false;
    emit changed();
    co_return Outcome::done();
}

QCoro::Task<ComparableCompanyViewModel::Outcome> ComparableCompanyViewModel::reset()
{
    return mutateThenReload([this](ComparableCompanyRepository &repository) {
        return repository.resetComparableCompanies(m_targetCode);
    });
}

QCoro::Task<ComparableCompanyViewModel::Outcome> ComparableCompanyViewModel::setShowChart(ComparableCompany company,
                                                                                         bool show)
{
    if (isBusy() || !m_repository)
        co_return Outcome::skipped();
    // Only turning on a chart that is off can hit the limit; turning one off, or repeating the
    // current state, passes.
    if (show && !company.showChart && chartCount() >= kMaxCharts)
        co_return Outcome::refused(kChartLimitMessage);
    m_chartMutatingId = company.id;
    emit changed();
    const auto self = LatestRequest::ownerGuard(this);
    // Used by awaitMutation() for a failed or refused change and at the end of this function for
    // an accepted one, in both cases after the owner was found alive.
    const auto finishChart = [this] {
        m_chartMutatingId.reset();
        emit changed();
    };
    QCoro::Task<std::optional<Outcome>> sending = awaitMutation(
        [this, show, code = company.stockCode](ComparableCompanyRepository &repository) {
            return repository.updateComparableChart(show, code, m_targetCode);
        },
        finishChart);
    const std::optional<Outcome> ended = co_await std::move(sending);
    if (ended)
        co_return *ended;
    if (!self)
        co_return Outcome::skipped();
    // The server is told the stock code, but the rows are matched by id.
    for (int row = 0; row < m_companies->count(); ++row) {
        if (m_companies->at(row).id == company.id)
            m_companies->updateItem(row, m_companies->at(row).copyWith(show));
    }
    // Comes after the row update, so whoever reads chartCount() on changed() gets the new number.
    finishChart();
    co_return Outcome::done();
}

// Returns a copy, so a launched task keeps its company even if the list is reset while it waits.
std::optional<ComparableCompany> ComparableCompanyViewModel::companyById(const QString &id) const
{
    for (const ComparableCompany &company : m_companies->items()) {
        if (company.id == id)
            return company;
    }
    return std::nullopt;
}

QString ComparableCompanyViewModel::deletePrompt(const QString &id) const
{
    const auto company = companyById(id);
    // An id no longer in the list gives an empty prompt. Otherwise the code stands in full-width
    // brackets after the name, as in "确定删除 A（B）吗？".
    if (!company)
        return {};
    return QStringLiteral("确定删除 ") + company->stockName + QChar(0xFF08) + company->stockCode + QChar(0xFF09)
           + QStringLiteral("吗？");
}

void ComparableCompanyViewModel::requestRefresh()
{
    launchTask(refresh(), QStringLiteral("comparable companies refresh"));
}

void ComparableCompanyViewModel::requestMore()
{
    launchTask(loadMore(), QStringLiteral("comparable companies next page"));
}

void ComparableCompanyViewModel::addSearchResult(int row)
{
    // The results may have been replaced since the row was drawn, so a row out of range is
    // ignored.
    if (row < 0 || row >= m_searchResults->count())
        return;
    launchTask(handleAdd(m_searchResults->at(row)), QStringLiteral("add comparable company"));
}

void ComparableCompanyViewModel::deleteCompanyById(const QString &id)
{
    if (const auto company = companyById(id))
        launchTask(handleDelete(*company), QStringLiteral("delete comparable company"));
}

void ComparableCompanyViewModel::resetPool()
{
    launchTask(handleReset(), QStringLiteral("reset comparable companies"));
}

void ComparableCompanyViewModel::changeChart(const QString &id, bool show)
{
    if (const auto company = companyById(id))
        launchTask(handleChartChanged(*company, show), QStringLiteral("comparable company chart"));
}

namespace {

// A toast only for what was carried out or refused; a skipped action says nothing.
void showOutcome(const ComparableCompanyViewModel::Outcome &outcome, const QString &success)
{
    using Kind = ComparableCompanyViewModel::Outcome::Kind;
    if (outcome.kind == Kind::Done)
        AppToast::success(success);
    else if (outcome.kind == Kind::Refused)
        AppToast::warning(outcome.message);
}

} // namespace

QCoro::Task<void> ComparableCompanyViewModel::handleAdd(StockSearchItem item)
{
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<Outcome> pending = add(std::move(item));
    const Outcome outcome = co_await std::move(pending);
    if (!self)
        co_return;
    // Only a successful add clears the search; after a refusal the results stay, so another one
    // can be picked.
    if (outcome.kind == Outcome::Kind::Done)
        clearSearch();
    showOutcome(outcome, QStringLiteral("已添加可比公司"));
}

QCoro::Task<void> ComparableCompanyViewModel::handleDelete(ComparableCompany company)
{
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<Outcome> pending = deleteCompany(std::move(company));
    const Outcome outcome = co_await std::move(pending);
    // Without the page there is no toast, although the company may already be deleted on the
    // server.
    if (self)
        showOutcome(outcome, QStringLiteral("已删除可比公司"));
}

QCoro::Task<void> ComparableCompanyViewModel::handleReset()
{
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<Outcome> pending = reset();
    const Outcome outcome = co_await std::move(pending);
    if (self)
        showOutcome(outcome, QStringLiteral("已恢复默认可比公司"));
}

QCoro::Task<void> ComparableCompanyViewModel::handleChartChanged(ComparableCompany company, bool show)
{
    const auto self = LatestRequest::ownerGuard(this);
    QCoro::Task<Outcome> pending = setShowChart(std::move(company), show);
    const Outcome outcome = co_await std::move(pending);
    if (self)
        showOutcome(outcome, show ? QStringLiteral("已开启超级图表") : QStringLiteral("已关闭超级图表"));
}

} // namespace tvr
