/*
 * Runs the source search page: it loads categories, suggests companies, searches page by page,
 * keeps the ticked results and imports them for the AI conversation. Actions from the page are
 * checked here and then launched as coroutines. Each coroutine takes a ticket before it waits and
 * checks it afterwards, so an answer overtaken by a newer search or by disposal is dropped before
 * it touches any member. The results list and the list model are changed together because rows
 * index both. Ticked sources are kept by id and mirrored into the model.
 */
#include "views_models/database/source_search_view_model.h"

#include "common/app_toast.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/knowledge_source_repository.h"
#include "navigation/app_navigation.h"
#include "views_models/database/database_source_detail_view_model.h"
#include "views_models/database/knowledge_source_detail_opening.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/home/home_view_model.h"

namespace tvr {

namespace {

// Every web search is sent under this category.
KnowledgeSourceType webCategory()
{
    return KnowledgeSourceType{QStringLiteral("联网检索"), Json(2), {}, {}};
}

int searchTypeOf(SourceSearchMode mode)
{
    return mode == SourceSearchMode::Web ? KnowledgeSourceService::kWebSearch : KnowledgeSourceService::kDatabaseSearch;
}

// Empty parts are dropped before joining, so a missing field leaves no stray separator.
QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(separator);
}

} // namespace

// --- SourceSearchResultListModel

QHash<int, QByteArray> SourceSearchResultListModel::roleNames() const
{
    return {{IdRole, "sourceId"},   {TileRole, "tile"}, {TitleRole, "title"}, {DescriptionRole, "description"},
            {MetaRole, "metaText"}, {SelectedRole, "selected"}};
}

// A database result reads "name code · time" and a web result "source · time". Whichever fields
// are empty simply fall out.
QString SourceSearchResultListModel::metaText(const KnowledgeSource &source, bool database)
{
    const QString separator = QStringLiteral(" · ");
    if (!database)
        return joinNonEmpty({source.sourceName, source.showTime}, separator);
    const QString company = joinNonEmpty({source.stockName, source.stockCode}, QStringLiteral(" "));
    return joinNonEmpty({company, source.showTime}, separator);
}

QVariant SourceSearchResultListModel::itemData(const KnowledgeSource &item, int role) const
{
    switch (role) {
    case IdRole:
        return item.id;
    case TileRole:
        return QVariant::fromValue(KnowledgeSourceTileData::from(item));
    case TitleRole:
        return item.title;
    case DescriptionRole:
        return item.description;
    case MetaRole:
        return metaText(item, m_database);
    case SelectedRole:
        // Selection goes by id, not by row, so it holds when rows are appended.
        return m_selected.contains(item.id);
    default:
        return {};
    }
}

// Swaps in the new set, then reports only the rows whose state flipped. Going from {a, b} to {b,
// c} signals the rows of a and c and leaves b alone, so unaffected delegates are not refreshed.
void SourceSearchResultListModel::setSelectedIds(const QSet<QString> &ids)
{
    if (ids == m_selected)
        return;
    const QSet<QString> before = std::exchange(m_selected, ids);
    for (int row = 0; row < count(); ++row) {
        const QString &id = at(row).id;
        if (before.contains(id) != m_selected.contains(id))
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

// --- SourceSearchViewModel

SourceSearchViewModel::SourceSearchViewModel(QObject *parent)
    : SourceSearchViewModel(nullptr, {}, {}, parent)
{
}

SourceSearchViewModel::SourceSearchViewModel(KnowledgeSourceRepository *repository, QString agentId,
                                             QString stockCode, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_agentId(std::move(agentId))
    , m_stockCode(std::move(stockCode))
    , m_resultsModel(new SourceSearchResultListModel(this))
{
    // The single-shot timer delays the company lookup until typing pauses. The text is read when
    // the timer fires, so only the latest pending text is looked up.
    m_companyTimer.setSingleShot(true);
    m_companyTimer.setInterval(kCompanyDebounce);
    connect(&m_companyTimer, &QTimer::timeout, this, [this] {
        launchTask(searchCompanies(m_pendingCompanyText), QStringLiteral("source search companies"));
    });
}

SourceSearchViewModel::~SourceSearchViewModel()
{
    dispose();
}

void SourceSearchViewModel::setHome(HomeViewModel *home)
{
    if (m_home == home)
        return;
    m_home = home;
    // The home, agent id and stock code setters share this one signal.
    emit homeChanged();
}

void SourceSearchViewModel::setAgentId(const QString &id)
{
    if (m_agentId == id)
        return;
    m_agentId = id;
    emit homeChanged();
}

void SourceSearchViewModel::setStockCode(const QString &code)
{
    if (m_stockCode == code)
        return;
    m_stockCode = code;
    emit homeChanged();
}

// Runs once QML has set the initial properties, so the home is known by now. It takes the
// repository, the selection limit, the reply handler and the navigation from the home, then loads
// the categories. Without a home, whatever the constructor was given stays in use.
void SourceSearchViewModel::componentComplete()
{
    if (HomeViewModel *home = m_home) {
        m_repository = home->knowledgeRepository();
        // The two callbacks check this pointer on each call, since the home may be destroyed
        // first. A missing home refuses the selection and ignores the suggestion.
        QPointer<HomeViewModel> guardHome(home);
        m_guard = [guardHome](int count) { return guardHome && guardHome->canSelectSourceSearchReferenceCount(count); };
        m_replySuggestion = [guardHome](const HdyReplySuggestion &suggestion) {
            if (guardHome)
                launchTask(guardHome->ai()->openHdyReplySuggestion(suggestion), QStringLiteral("reply suggestion"));
        };
        if (home->services())
            m_navigation = home->services()->navigation();
    }
    launchTask(loadSourceTypes(), QStringLiteral("source search categories"));
}

void SourceSearchViewModel::notify()
{
    // Work that finishes late may still call this after disposal, when nothing should be
    // signalled.
    if (!m_disposed)
        emit changed();
}

bool SourceSearchViewModel::canSearch() const
{
    // A chosen company is enough in database mode; a web search needs text.
    return !m_query.trimmed().isEmpty() || (databaseMode() && m_selectedCompany.has_value());
}

QStringList SourceSearchViewModel::typeLabels() const
{
    QStringList labels;
    for (const KnowledgeSourceType &type : m_sourceTypes)
        labels << type.label;
    return labels;
}

QStringList SourceSearchViewModel::typeKeys() const
{
    QStringList keys;
    for (const KnowledgeSourceType &type : m_sourceTypes)
        keys << type.key();
    return keys;
}

QStringList SourceSearchViewModel::companyNames() const
{
    QStringList names;
    for (const KnowledgeSourceCompany &company : m_companies)
        names << company.name;
    return names;
}

QStringList SourceSearchViewModel::companyCodes() const
{
    QStringList codes;
    for (const KnowledgeSourceCompany &company : m_companies)
        codes << company.code;
    return codes;
}

bool SourceSearchViewModel::isAllLoadedSelected() const
{
    // std::all_of is true for an empty range, which would show an empty list as fully selected.
    if (m_results.isEmpty())
        return false;
    return std::all_of(m_results.begin(), m_results.end(),
                       [this](const KnowledgeSource &source) { return m_selection.contains(source.id); });
}

// Turns an exception into a message for the page. No value means that the request was cancelled,
// which callers must tell apart from a failure.
std::optional<QString> SourceSearchViewModel::failureMessage(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const RequestCancelledException &) {
        return std::nullopt;
    } catch (...) {
        return userSafeErrorMessage(std::current_exception(), kSearchFailed);
    }
}

void SourceSearchViewModel::syncSelection()
{
    const QStringList keys = m_selection.keys();
    m_resultsModel->setSelectedIds(QSet<QString>(keys.begin(), keys.end()));
}

QCoro::Task<void> SourceSearchViewModel::loadSourceTypes()
{
    // Loads once: a call during a load or after categories have arrived does nothing. A failed
    // load leaves the list empty, so a later call can try again.
    if (m_disposed || !m_repository || m_loadingTypes || !m_sourceTypes.isEmpty())
        co_return;
    m_loadingTypes = true;
    notify();
    const auto ticket = m_untilDisposed.current();
    QList<KnowledgeSourceType> loaded;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<KnowledgeSourceType>> fetching = m_repository->fetchSourceTypes(m_agentId, m_stockCode);
        loaded = co_await std::move(fetching);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    // The view model may have been disposed during the wait, so no member may be touched before
    // this check.
    if (!ticket)
        co_return;
    if (failure) {
        m_errorMessage = failure;
    } else {
        QList<KnowledgeSourceType> kept;
        for (const KnowledgeSourceType &type : loaded) {
            if (!type.isDashboard() && !type.isMySource())
                kept << type;
        }
        m_sourceTypes = kept;
        if (!kept.isEmpty()) {
            // The category with key "2" is the default when present, otherwise the first one kept.
            const auto announcements = std::find_if(kept.begin(), kept.end(), [](const KnowledgeSourceType &type) {
                return type.key() == QLatin1String("2");
            });
            m_selectedType = announcements != kept.end() ? *announcements : kept.first();
        }
    }
    m_loadingTypes = false;
    notify();
}

// Returns the page to its state before any search, but leaves the query, mode, category and
// company alone. Callers notify afterwards, once their own changes are complete.
void SourceSearchViewModel::clearSearchState()
{
    if (m_cancellation)
        m_cancellation->cancel();
    // Cancelling asks the request to stop; invalidating makes its coroutine drop whatever still
    // arrives. That coroutine then returns without resetting its flags, which is why the searching
    // and loading flags are cleared below.
    m_searches.invalidate();
    m_results.clear();
    m_resultsModel->resetItems({});
    m_selection.clear();
    syncSelection();
    m_page = 1;
    m_total = 0;
    m_noMore = false;
    m_hasSearched = false;
    m_errorMessage.reset();
    m_loadMoreErrorMessage.reset();
    m_searching = false;
    m_loadingMore = false;
}

// Switching mode only clears the old results; the user has to start the next search.
void SourceSearchViewModel::selectMode(SourceSearchMode mode)
{
    if (m_disposed || mode == m_mode)
        return;
    m_mode = mode;
    m_resultsModel->setDatabaseMode(databaseMode());
    clearSearchState();
    notify();
}

// Takes the type by value so that the coroutine owns its copy while it waits. Choosing the current
// category again does nothing, which keeps the results and selection.
QCoro::Task<void> SourceSearchViewModel::selectType(KnowledgeSourceType type)
{
    if (m_disposed || (m_selectedType && m_selectedType->key() == type.key()))
        co_return;
    m_selectedType = std::move(type);
    m_companies.clear();
    // A lookup still running must not refill the suggestions just cleared.
    m_companySearches.invalidate();
    m_loadingCompanies = false;
    clearSearchState();
    notify();
    // With neither text nor a company the search returns at once, leaving the page cleared.
    QCoro::Task<void> searching = search();
    co_await std::move(searching);
}

// Sets or clears the company filter and drops the results that belonged to the old one. Choosing a
// company searches even without text, while clearing it searches again only if text remains. In
// web mode no search follows.
void SourceSearchViewModel::selectCompany(std::optional<KnowledgeSourceCompany> company)
{
    if (m_disposed)
        return;
    const bool chosen = company.has_value();
    m_selectedCompany = std::move(company);
    m_companies.clear();
    m_companySearches.invalidate();
    m_loadingCompanies = false;
    clearSearchState();
    notify();
    if (databaseMode() && (!m_query.trimmed().isEmpty() || chosen))
        launchTask(search(chosen), QStringLiteral("source search"));
}

QCoro::Task<void> SourceSearchViewModel::searchCompanies(QString text)
{
    if (m_disposed || !m_repository)
        co_return;
    const QString keywords = text.trimmed();
    // When lookups overlap, only the latest ticket stays valid, so a slow answer for "ab" cannot
    // replace the one for "abc".
    const auto ticket = m_companySearches.start();
    if (keywords.isEmpty()) {
        m_companies.clear();
        notify();
        co_return;
    }
    m_loadingCompanies = true;
    notify();
    QList<KnowledgeSourceCompany> found;
    try {
        QCoro::Task<QList<KnowledgeSourceCompany>> fetching = m_repository->searchCompanies(keywords);
        found = co_await std::move(fetching);
    } catch (...) {
        // Suggestions are optional help, so a failed lookup counts as no matches and shows no
        // error.
        found.clear();
    }
    if (!ticket)
        co_return;
    m_companies = found;
    m_loadingCompanies = false;
    notify();
}

// A web search has its fixed category. A database search uses the chosen one, which is empty until
// categories have loaded.
std::optional<KnowledgeSourceType> SourceSearchViewModel::snapshotType() const
{
    if (m_mode == SourceSearchMode::Web)
        return webCategory();
    return m_selectedType;
}

// Fetches the first page for the current inputs. The old rows stay visible until the answer
// arrives, then are replaced by the new page, or cleared with an error message. A newer search
// makes this one stale.
QCoro::Task<void> SourceSearchViewModel::search(bool allowEmptyQuery)
{
    if (m_disposed || !m_repository || (!canSearch() && !allowEmptyQuery))
        co_return;
    if (m_cancellation)
        m_cancellation->cancel();
    auto *cancellation = new RequestCancellation(this);
    m_cancellation = cancellation;
    // This also outdates a running loadMore, whose ticket comes from the same counter. It will
    // return without clearing its own flag, so that flag is reset here.
    const auto ticket = m_searches.start();
    m_searching = true;
    m_loadingMore = false;
    m_errorMessage.reset();
    m_loadMoreErrorMessage.reset();
    // The selection goes as soon as the search starts, although the old rows are still shown.
    m_selection.clear();
    syncSelection();
    // The inputs are frozen here so that later pages belong to the same search even if the user
    // edits the text meanwhile.
    m_snapshot = Snapshot{m_query, m_mode, snapshotType(),
                          databaseMode() && m_selectedCompany ? m_selectedCompany->code : QString()};
    notify();

    // A local copy, because a newer search may overwrite the member while this one waits.
    const Snapshot snapshot = m_snapshot;
    // The handle is a child of the view model and can be destroyed with it during the wait, so it
    // is watched through a QPointer.
    const QPointer<RequestCancellation> handle(cancellation);
    std::optional<KnowledgeSourcePage> page;
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        QCoro::Task<KnowledgeSourcePage> fetching =
            m_repository->searchNewSources(handle, snapshot.companyCode, 1, snapshot.query,
                                           searchTypeOf(snapshot.mode), m_stockCode, snapshot.type);
        page = co_await std::move(fetching);
    } catch (...) {
        failure = failureMessage(std::current_exception());
        // No message after an exception means cancelled.
        cancelled = !failure;
    }
    // Done before the ticket check so that an overtaken search also releases its handle, instead
    // of leaving it until the view model is destroyed.
    if (handle)
        handle->deleteLater();
    if (!ticket)
        co_return;
    if (page) {
        m_results = page->items;
        m_total = page->total;
        m_page = 1;
        // An empty page always ends the list. With a total, the loaded count decides: 20 of 45
        // leaves more to load. Without one, a page shorter than kPageSize is taken as the last.
        m_noMore = page->items.isEmpty()
                   || (m_total > 0 ? m_results.size() >= m_total : page->items.size() < kPageSize);
        m_hasSearched = true;
        m_resultsModel->resetItems(m_results);
    } else if (!cancelled) {
        m_results.clear();
        m_resultsModel->resetItems({});
        m_total = 0;
        m_page = 1;
        m_noMore = true;
        m_hasSearched = true;
        m_errorMessage = failure;
    }
    m_searching = false;
    notify();
}

// Appends the next page of the search that is on show. It does nothing while another request runs,
// before a first search, or once the end is reached.
QCoro::Task<void> SourceSearchViewModel::loadMore()
{
    if (m_disposed || !m_repository || !m_hasSearched || m_searching || m_loadingMore || m_noMore
        || m_results.isEmpty()) {
        co_return;
    }
    const int page = m_page;
    // The next page of the search shown: a new search makes it stale.
    const auto ticket = m_searches.current();
    auto *cancellation = new RequestCancellation(this);
    m_cancellation = cancellation;
    m_loadingMore = true;
    m_loadMoreErrorMessage.reset();
    notify();

    const Snapshot snapshot = m_snapshot;
    const QPointer<RequestCancellation> handle(cancellation);
    std::optional<KnowledgeSourcePage> result;
    std::optional<QString> failure;
    try {
        QCoro::Task<KnowledgeSourcePage> fetching =
            m_repository->searchNewSources(handle, snapshot.companyCode, page + 1, snapshot.query,
                                           searchTypeOf(snapshot.mode), m_stockCode, snapshot.type);
        result = co_await std::move(fetching);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (handle)
        handle->deleteLater();
    if (!ticket)
        co_return;
    if (result) {
        // Pages can overlap when the server's data shifts between requests. With a, b and c
        // loaded, a page of c, d and d adds a single d, as ids within the page are checked too.
        QSet<QString> seen;
        for (const KnowledgeSource &source : std::as_const(m_results))
            seen.insert(source.id);
        QList<KnowledgeSource> added;
        for (const KnowledgeSource &source : std::as_const(result->items)) {
            if (seen.contains(source.id))
                continue;
            seen.insert(source.id);
            added << source;
        }
        m_results += added;
        // The model gets exactly the rows added to m_results, so a row number means the same
        // source in both.
        m_resultsModel->appendItems(added);
        m_total = result->total;
        m_page = page + 1;
        // The total is compared with the rows left after duplicates are removed. If 40 are
        // expected and one repeat leaves 39, another page may be asked for, and an empty answer
        // then ends the list. The short-page test uses the page as received.
        m_noMore = result->items.isEmpty()
                   || (m_total > 0 ? m_results.size() >= m_total : result->items.size() < kPageSize);
    } else if (failure) {
        // The rows and page number stay as they were, so trying again asks for the same page.
        m_loadMoreErrorMessage = failure;
    }
    m_loadingMore = false;
    notify();
}

void SourceSearchViewModel::toggleResult(const KnowledgeSource &source, bool selected)
{
    if (selected)
        m_selection.insert(source.id, source);
    else
        m_selection.remove(source.id);
    syncSelection();
    notify();
}

// Works on the loaded rows only; pages fetched later are not ticked by it.
void SourceSearchViewModel::toggleAllLoaded(bool selected)
{
    for (const KnowledgeSource &source : std::as_const(m_results)) {
        if (selected)
            m_selection.insert(source.id, source);
        else
            m_selection.remove(source.id);
    }
    syncSelection();
    notify();
}

// Imports the ticked sources one after another and collects the successes. One failure only raises
// the count and the rest go on. An empty result comes back when nothing is ticked or an import is
// already running.
QCoro::Task<KnowledgeSourceImportResult> SourceSearchViewModel::importSelected()
{
    if (m_disposed || !m_repository || m_selection.isEmpty() || m_importing)
        co_return KnowledgeSourceImportResult{};
    m_importing = true;
    notify();
    // The selection, mode, category and ids are copied before the first wait, so changes made on
    // the page meanwhile do not affect this import.
    const QList<KnowledgeSource> chosen = m_selection.values();
    const int searchType = searchTypeOf(m_mode);
    const std::optional<KnowledgeSourceType> type =
        databaseMode() ? m_selectedType : std::optional<KnowledgeSourceType>();
    KnowledgeSourceRepository *repository = m_repository;
    const QString agentId = m_agentId;
    const QString stockCode = m_stockCode;
    const auto ticket = m_untilDisposed.current();
    KnowledgeSourceImportResult result;
    for (const KnowledgeSource &source : chosen) {
        try {
            QCoro::Task<KnowledgeSource> importing =
                repository->importSearchResult(agentId, searchType, source, stockCode, type);
            KnowledgeSource imported = co_await std::move(importing);
            result.sources << imported;
        } catch (...) {
            ++result.failedCount;
        }
        // After disposal the loop stops and hands back what it has, leaving the members untouched.
        if (!ticket)
            co_return result;
    }
    m_importing = false;
    notify();
    co_return result;
}

// Stops the timer and the current request, then outdates all three kinds of ticket so that waiting
// coroutines end without effect. The destructor calls it too, and a second call does nothing.
void SourceSearchViewModel::dispose()
{
    if (m_disposed)
        return;
    m_companyTimer.stop();
    if (m_cancellation)
        m_cancellation->cancel();
    m_disposed = true;
    m_searches.invalidate();
    m_companySearches.invalidate();
    m_untilDisposed.invalidate();
}

// --- the page's actions

void SourceSearchViewModel::setQueryText(const QString &text)
{
    updateQuery(text);
    // Only the derived enabled state of the submit button changes.
    notify();
}

void SourceSearchViewModel::requestSearch()
{
    launchTask(search(), QStringLiteral("source search"));
}

void SourceSearchViewModel::requestLoadMore()
{
    launchTask(loadMore(), QStringLiteral("source search next page"));
}

void SourceSearchViewModel::requestSelectMode(bool database)
{
    selectMode(database ? SourceSearchMode::Database : SourceSearchMode::Web);
}

void SourceSearchViewModel::requestSelectType(int index)
{
    // The index comes from the page and may no longer fit the list.
    if (index < 0 || index >= m_sourceTypes.size())
        return;
    launchTask(selectType(m_sourceTypes.at(index)), QStringLiteral("source search category"));
}

void SourceSearchViewModel::companyTextEdited(const QString &text, bool composing)
{
    if (m_disposed)
        return;
    // Editing the text away from the chosen company's name removes the filter, so the field never
    // shows one company while another is searched.
    if (m_selectedCompany && text != m_selectedCompany->name)
        selectCompany(std::nullopt);
    m_companyTimer.stop();
    // While an input method is composing, the text is unfinished. The timer is already stopped, so
    // no lookup runs until an edit arrives with composing off.
    if (composing)
        return;
    m_pendingCompanyText = text;
    m_companyTimer.start();
}

void SourceSearchViewModel::chooseCompany(int index)
{
    if (index < 0 || index >= m_companies.size())
        return;
    // A lookup still waiting on the timer would bring the suggestions back after the choice.
    m_companyTimer.stop();
    // The company is copied into the argument before selectCompany clears the list it came from.
    selectCompany(m_companies.at(index));
}

void SourceSearchViewModel::clearCompany()
{
    m_companyTimer.stop();
    selectCompany(std::nullopt);
}

int SourceSearchViewModel::selectionCountAfterToggle(const KnowledgeSource &source) const
{
    // An already ticked source adds nothing: with 3 ticked, a new one gives 4 and a ticked one
    // gives 3.
    return selectedCount() + (m_selection.contains(source.id) ? 0 : 1);
}

// Counts the union of ticked and loaded ids, since some may be in both. Ticked {a, b} with loaded
// {b, c, d} gives 4, not 5.
int SourceSearchViewModel::loadedSelectionCountAfterToggleAll() const
{
    const QStringList keys = m_selection.keys();
    QSet<QString> ids(keys.begin(), keys.end());
    for (const KnowledgeSource &source : m_results)
        ids.insert(source.id);
    return int(ids.size());
}

bool SourceSearchViewModel::toggleResultAt(int row, bool selected)
{
    if (busy() || row < 0 || row >= m_results.size())
        return false;
    const KnowledgeSource source = m_results.at(row);
    // Only ticking has to pass the limit; unticking is allowed even when the limit is exceeded.
    // The return value tells the page whether the change was made.
    if (selected && !ask(selectionCountAfterToggle(source)))
        return false;
    toggleResult(source, selected);
    return true;
}

bool SourceSearchViewModel::toggleAllLoadedChecked(bool selected)
{
    // The limit is checked for the whole set at once, so a refusal leaves no rows half ticked.
    if (busy() || (selected && !ask(loadedSelectionCountAfterToggleAll())))
        return false;
    toggleAllLoaded(selected);
    return true;
}

void SourceSearchViewModel::askAi()
{
    launchTask(submitToAi(), QStringLiteral("source search import"));
}

// Imports the selection and hands the result to the page. One success is enough to close: with 3
// ticked and 1 failed, a warning names the 1 and the other 2 are passed on. With no success the
// page stays open and shows an error, and the selection is kept for another try.
QCoro::Task<void> SourceSearchViewModel::submitToAi()
{
    if (busy() || m_disposed)
        co_return;
    m_submitting = true;
    notify();
    const auto ticket = m_untilDisposed.current();
    QCoro::Task<KnowledgeSourceImportResult> importing = importSelected();
    const KnowledgeSourceImportResult result = co_await std::move(importing);
    // After disposal neither the toast nor the close signal may follow.
    if (!ticket)
        co_return;
    if (!result.sources.isEmpty()) {
        if (result.failedCount > 0)
            AppToast::warning(QString::number(result.failedCount) + kPartialImportSuffix);
        // Stays submitting: the page is closing.
        emit closeRequested(QVariant::fromValue(result));
        co_return;
    }
    m_submitting = false;
    notify();
    AppToast::error(kImportFailed);
}

// Opens one row's detail by one of two routes. A web result, or a database result without a
// category, gets the plain search page; otherwise the category's own page opens with a payload
// built here.
void SourceSearchViewModel::openDetailAt(int row)
{
    if (busy() || row < 0 || row >= m_results.size() || !m_navigation)
        return;
    const KnowledgeSource source = m_results.at(row);
    // The payload's callbacks may be called after this view model is gone, so they check this
    // pointer first.
    QPointer<SourceSearchViewModel> self(this);
    if (!databaseMode() || !m_selectedType) {
        // The view model passes itself so that the page can refer the result back by id.
        launchTask(openSourceSearchDetail(m_navigation, source, !databaseMode(), this),
                   QStringLiteral("source search detail"));
        return;
    }
    const KnowledgeSourceType type = *m_selectedType;
    DatabaseSourceDetailRoutePayload payload;
    payload.source = source;
    payload.type = type;
    payload.initialDetail = initialDatabaseSourceDetail(source, type);
    if (KnowledgeSourceRepository *repository = m_repository) {
        payload.detailLoader = [repository, agentId = m_agentId, source, stockCode = m_stockCode, type] {
            return repository->fetchSourceDetail(agentId, source, stockCode, type);
        };
    }
    payload.onOpenHdyReplySuggestion = [self](const HdyReplySuggestion &suggestion) {
        if (self && self->m_replySuggestion)
            self->m_replySuggestion(suggestion);
    };
    // An interaction question shows its "AI回复建议" bar instead.
    if (!type.isHdy()) {
        payload.onReferenceInAi = [self, source] {
            if (self)
                self->referenceSearchResultInAiConversation(source);
        };
    }
    launchTask(openKnowledgeSourceDetail(m_navigation, std::move(payload)),
               QStringLiteral("source search knowledge detail"));
}

// Ticks the source if needed and starts the import of the entire selection, not just this source.
// False means that nothing was started; true means only that the import was launched, not that it
// succeeded.
bool SourceSearchViewModel::referenceSearchResultInAiConversation(const KnowledgeSource &source)
{
    if (busy())
        return false;
    if (!isSelected(source)) {
        // Asked before ticking, so a refusal leaves the selection unchanged.
        if (!ask(selectedCount() + 1))
            return false;
        toggleResult(source, true);
    }
    askAi();
    return true;
}

bool SourceSearchViewModel::referenceResultInAiConversation(const QString &id)
{
    const auto found = std::find_if(m_results.cbegin(), m_results.cend(),
                                    [&id](const KnowledgeSource &source) { return source.id == id; });
    // An id that is no longer among the results, for example after a new search, gives false.
    return found != m_results.cend() && referenceSearchResultInAiConversation(*found);
}

void SourceSearchViewModel::openReplySuggestionAt(int row)
{
    if (busy() || row < 0 || row >= m_results.size() || !m_replySuggestion)
        return;
    // A row without a suggestion is ignored.
    if (const std::optional<HdyReplySuggestion> &suggestion = m_results.at(row).replySuggestion)
        m_replySuggestion(*suggestion);
}

} // namespace tvr
