/*
 * Runs the company knowledge list: it picks a category, loads its pages, and keeps the ticks and
 * detail spinners in step with the tiles. Each category has a state entry under its request key,
 * and the list model mirrors the entry named by m_shownKey. Loads are coroutines that copy what
 * they need, wait for the repository, then check that their reply still counts before they write.
 * Two marks decide that: a context ticket, made stale by a company or agent change or by disposal,
 * and a per-entry generation, raised by a refresh or cancellation. The request methods at the end
 * of the loading part start these coroutines without waiting for them.
 */
#include "views_models/database/database_view_model.h"

#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/knowledge_source_repository.h"

namespace tvr {

DatabaseViewModel::DatabaseViewModel(KnowledgeSourceRepository *repository, QString stockCode,
                                     QString assistantAgentId, QSet<QString> hiddenSourceTypeKeys, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_stockCode(std::move(stockCode))
    , m_assistantAgentId(std::move(assistantAgentId))
    , m_hidden(std::move(hiddenSourceTypeKeys))
    , m_selectedType(KnowledgeSourceType::dashboard())
    , m_sourcesModel(new KnowledgeSourceListModel(this))
{
    // The list model shows the current category from the start: its first
    // page may arrive before any category load picks a category.
    m_shownKey = m_selectedType.requestKey();
}

DatabaseViewModel::~DatabaseViewModel()
{
    // Disposal must run while the members still exist, because it cancels requests and walks the
    // state and flag maps.
    dispose();
}

// ---------------------------------------------------------------- read side

QList<KnowledgeSourceType> DatabaseViewModel::sourceTypes() const
{
    QList<KnowledgeSourceType> visible;
    for (const KnowledgeSourceType &type : m_allSourceTypes) {
        if (!isHidden(type))
            visible << type;
    }
    return visible;
}

// The fallback depends on whether categories have loaded, not on whether one is visible. If three
// have loaded and all three are hidden, the result is empty rather than the built-ins.
QList<KnowledgeSourceType> DatabaseViewModel::displaySourceTypes() const
{
    if (!m_allSourceTypes.isEmpty())
        return sourceTypes();
    QList<KnowledgeSourceType> builtIns;
    for (const KnowledgeSourceType &type : KnowledgeSourceType::builtIns()) {
        if (!isHidden(type))
            builtIns << type;
    }
    return builtIns;
}

int DatabaseViewModel::selectedTypeIndex() const
{
    const QList<KnowledgeSourceType> types = displaySourceTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        // Compares the category's own key, not the request key used for the state entries, so the
        // match does not depend on how the list request is keyed.
        if (types.at(i).key() == m_selectedType.key())
            return int(i);
    }
    return -1;
}

QStringList DatabaseViewModel::childLabels() const
{
    QStringList labels;
    for (const KnowledgeSourceType &child : m_selectedType.children)
        labels << child.label;
    return labels;
}

int DatabaseViewModel::selectedChildIndex() const
{
    if (!m_selectedType.selectedChild)
        return -1;
    for (qsizetype i = 0; i < m_selectedType.children.size(); ++i) {
        if (m_selectedType.children.at(i).key() == m_selectedType.selectedChild->key())
            return int(i);
    }
    return -1;
}

// Looks up without creating an entry, so the getters can run before anything was loaded; they then
// report empty or false. The pointer is good only until m_states next changes.
const DatabaseViewModel::SourceState *DatabaseViewModel::currentState() const
{
    const auto it = m_states.constFind(m_selectedType.requestKey());
    return it == m_states.constEnd() ? nullptr : &it.value();
}

QList<KnowledgeSource> DatabaseViewModel::sources() const
{
    const SourceState *state = currentState();
    return state ? state->items : QList<KnowledgeSource>();
}

bool DatabaseViewModel::loadingSources() const
{
    const SourceState *state = currentState();
    return state && state->loading;
}

bool DatabaseViewModel::sourcesLoaded() const
{
    const SourceState *state = currentState();
    return state && state->loaded;
}

bool DatabaseViewModel::loadingMore() const
{
    const SourceState *state = currentState();
    return state && state->loadingMore;
}

bool DatabaseViewModel::noMore() const
{
    const SourceState *state = currentState();
    return state && state->noMore;
}

QString DatabaseViewModel::errorMessage() const
{
    const SourceState *state = currentState();
    return state ? state->errorMessage.value_or(QString()) : QString();
}

// Creates an empty entry for a key on first use. The reference must not be kept across anything
// that can insert into or clear m_states, such as a wait or a cancellation.
DatabaseViewModel::SourceState &DatabaseViewModel::stateFor(const QString &requestKey)
{
    auto it = m_states.find(requestKey);
    if (it == m_states.end())
        it = m_states.insert(requestKey, SourceState{});
    return it.value();
}

void DatabaseViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

// Moves the key and the rows together. fetchSources compares its own key with m_shownKey to decide
// whether a reply may touch the model, so changing one without the other would put rows under the
// wrong category.
void DatabaseViewModel::showCurrentItems()
{
    m_shownKey = m_selectedType.requestKey();
    m_sourcesModel->resetItems(sources());
}

// ---------------------------------------------------------------- loading

QCoro::Task<void> DatabaseViewModel::loadInitial()
{
    if (m_disposed)
        co_return;
    // Remembered so that a later context reset knows to load again; before the first request a
    // reset only clears.
    m_loadRequested = true;
    if (m_allSourceTypes.isEmpty()) {
        QCoro::Task<bool> loading = loadSourceTypes();
        const bool current = co_await std::move(loading);
        // False means the context changed during the wait, and the reset that changed it starts
        // its own load. A mere failure gives true, so the list is still fetched.
        if (!current)
            co_return;
    }
    QCoro::Task<void> ensuring = ensureCurrentSourcesLoaded();
    co_await std::move(ensuring);
}

QCoro::Task<bool> DatabaseViewModel::loadSourceTypes()
{
    // Taken before the wait, so that it stands for the context in which the load began.
    const auto ticket = m_contextLoads.current();
    try {
        QCoro::Task<void> loading = fetchSourceTypes();
        co_await std::move(loading);
    } catch (...) {
        // Shown as sourceTypesError; the built-in categories stay and the list still loads.
    }
    co_return bool(ticket);
}

QCoro::Task<void> DatabaseViewModel::fetchSourceTypes()
{
    const auto ticket = m_contextLoads.current();
    // The company and repository are copied because members may change, or the model may go, while
    // the reply is pending.
    const QString stockCode = m_stockCode;
    KnowledgeSourceRepository *repository = m_repository;
    m_loadingSourceTypes = true;
    m_sourceTypesError.clear();
    notify();
    QList<KnowledgeSourceType> types;
    std::exception_ptr error;
    try {
        QCoro::Task<QList<KnowledgeSourceType>> pending = repository->fetchSourceTypes(m_assistantAgentId, stockCode);
        types = co_await std::move(pending);
    } catch (...) {
        // Kept for later rather than handled here: a failure of an outdated load must not
        // overwrite the error text of the current one.
        error = std::current_exception();
    }
    // An outdated load leaves m_loadingSourceTypes alone. The reset has already cleared it, and a
    // newer load may have set it again.
    if (!ticket || m_stockCode != stockCode)
        co_return;
    if (error) {
        // Rethrown only to sort it by type: the repository's own exception carries a message to
        // show, while others go through userSafeErrorMessage with a general fallback.
        try {
            std::rethrow_exception(error);
        } catch (const KnowledgeSourceException &failure) {
            m_sourceTypesError = failure.message();
        } catch (...) {
            m_sourceTypesError = userSafeErrorMessage(std::current_exception(), kSourceTypesLoadFailed);
        }
    } else {
        m_allSourceTypes.clear();
        for (const KnowledgeSourceType &type : types)
            m_allSourceTypes << type.withFirstChildSelected();
        const QList<KnowledgeSourceType> visible = sourceTypes();
        // With nothing visible, the selection and the rows stay as they were.
        if (!visible.isEmpty()) {
            const QString wanted = m_selectedType.key();
            std::optional<KnowledgeSourceType> next;
            for (const KnowledgeSourceType &type : visible) {
                if (type.key() == wanted) {
                    // The fresh category replaces the old copy but keeps the user's child. If the
                    // second child was chosen before the reload, it is chosen again instead of the
                    // first one set by withFirstChildSelected.
                    next = m_selectedType.selectedChild ? type.withSelectedChild(*m_selectedType.selectedChild) : type;
                    break;
                }
            }
            m_selectedType = next ? *next : visible.first();
            showCurrentItems();
        }
    }
    m_loadingSourceTypes = false;
    notify();
    // The error text and flags are already settled here; loadSourceTypes catches this so that the
    // list load can go on.
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> DatabaseViewModel::ensureCurrentSourcesLoaded()
{
    const SourceState &state = stateFor(m_selectedType.requestKey());
    // An entry remembers the search it was loaded for. If one category was loaded with no search
    // and "abc" is then entered in another, coming back finds "" against "abc" and fetches again.
    // A failed load also counts as loaded, so returning to it does not repeat the request.
    if (state.loading || (state.loaded && state.loadedQuery == m_query))
        co_return;
    QCoro::Task<void> loading = fetchSources(true);
    co_await std::move(loading);
}

void DatabaseViewModel::cancelSourceRequest(SourceState &state)
{
    if (!state.cancellation)
        return;
    // Stale before the cancellation fires: its request may end at once.
    const QPointer<RequestCancellation> cancellation = state.cancellation;
    state.cancellation = nullptr;
    // Raising the generation makes the waiting fetchSources fail its check, so it will not clear
    // these flags or store its rows later.
    ++state.generation;
    state.loading = false;
    state.loadingMore = false;
    cancellation->cancel();
    // Checked again because the token may have been deleted while cancel() ran.
    if (cancellation)
        cancellation->deleteLater();
}

// With refresh, replaces the selected category's list from page 1 and displaces a running request.
// Without it, appends the next page, and gives way if a request is running or the list is
// complete, so repeated scroll events are harmless.
QCoro::Task<void> DatabaseViewModel::fetchSources(bool refresh)
{
    if (m_disposed)
        co_return;
    const auto ticket = m_contextLoads.current();
    const QString stockCode = m_stockCode;
    const KnowledgeSourceType type = m_selectedType;
    const QString key = type.requestKey();
    KnowledgeSourceRepository *repository = m_repository;

    if (!refresh) {
        const SourceState &state = stateFor(key);
        if (state.loading || state.loadingMore || state.noMore)
            co_return;
    } else {
        cancelSourceRequest(stateFor(key));
    }
    // Looked up again: a cancelled request's owner may have run meanwhile.
    SourceState &state = stateFor(key);
    if (refresh) {
        // Raised here as well, since cancelSourceRequest changes nothing when no request was
        // running. After a cancellation the number rises twice, say from 3 to 5; only being
        // different matters.
        ++state.generation;
        state.errorMessage.reset();
        state.loading = true;
        state.loadingMore = false;
    } else {
        state.loadingMore = true;
    }
    auto *cancellation = new RequestCancellation(this);
    state.cancellation = cancellation;
    const int requestGeneration = state.generation;
    const int page = refresh ? 1 : state.nextPage;
    // Further pages continue the search that produced the list.
    const QString text = refresh ? m_query : state.loadedQuery;
    // The entry reference is not used past this point. Listeners and the wait can change m_states,
    // so the entry is looked up again by key afterwards.
    notify();

    const QPointer<RequestCancellation> guard(cancellation);
    std::optional<KnowledgeSourcePage> result;
    std::optional<QString> failure;
    try {
        QCoro::Task<KnowledgeSourcePage> pending =
            repository->fetchSources(page, text, stockCode, type, cancellation);
        result = co_await std::move(pending);
    } catch (const RequestCancelledException &) {
    } catch (const KnowledgeSourceException &error) {
        failure = error.message();
    } catch (...) {
        failure = userSafeErrorMessage(std::current_exception(), kLoadFailed);
    }
    // Must come before the lines below, which read members of this object.
    if (!ticket.ownerAlive())
        co_return;
    const auto it = m_states.find(key);
    // The entry may be gone after a reset, or belong to a newer request. Returning without
    // clearing flags is right, as whoever made this reply stale has already set them.
    if (!ticket || m_stockCode != stockCode || it == m_states.end() || it->generation != requestGeneration) {
        co_return;
    }
    SourceState &current = it.value();
    const bool shown = key == m_shownKey;
    if (result) {
        if (refresh)
            current.items = result->items;
        else
            current.items += result->items;
        current.loadedQuery = text;
        current.loaded = true;
        // A total of 0 is taken as unknown, so paging goes on until an empty page. With a total of
        // 45 and pages of 20, 40 rows leave more to load and the third page, reaching 45, ends the
        // list. The dashboard has a single page.
        current.noMore = type.isDashboard() || result->items.isEmpty()
                         || (result->total > 0 && current.items.size() >= result->total);
        current.nextPage = current.noMore ? page : page + 1;
        // A reply for a category that is not on show is only stored; showCurrentItems puts it in
        // the model when that category is selected.
        if (shown) {
            if (refresh)
                m_sourcesModel->resetItems(current.items);
            else
                m_sourcesModel->appendItems(result->items);
        }
    } else if (failure) {
        // Marking the list loaded and complete stops category switches and scrolling from
        // repeating a failing request. The rows stay, and nextPage is not advanced: if page 3
        // fails, it is still 3 for retryFailedPage.
        current.loaded = true;
        current.loadedQuery = text;
        current.noMore = true;
        current.errorMessage = *failure;
    }
    current.loading = false;
    current.loadingMore = false;
    if (current.cancellation == guard)
        current.cancellation = nullptr;
    if (guard)
        guard->deleteLater();
    notify();
}

QCoro::Task<void> DatabaseViewModel::selectType(KnowledgeSourceType type, bool refresh)
{
    if (m_disposed || isHidden(type))
        co_return;
    // Request keys are compared, so a change that alters the request counts as a new list.
    // Selecting the current one again does nothing unless a refresh is asked for.
    if (type.requestKey() != m_selectedType.requestKey()) {
        const auto it = m_states.find(m_selectedType.requestKey());
        // Leaving a category drops its running request. If that was a first load, the entry is
        // still not loaded and is fetched on return; if it was a further page, nextPage is
        // unchanged and scrolling can ask again.
        if (it != m_states.end())
            cancelSourceRequest(it.value());
        m_selectedType = std::move(type);
        // Rows kept from an earlier visit appear at once, before any new request is answered.
        showCurrentItems();
        notify();
        QCoro::Task<void> loading = refresh ? fetchSources(true) : ensureCurrentSourcesLoaded();
        co_await std::move(loading);
        co_return;
    }
    if (refresh) {
        QCoro::Task<void> loading = fetchSources(true);
        co_await std::move(loading);
    }
}

QCoro::Task<void> DatabaseViewModel::updateSearchQuery(QString text)
{
    const QString trimmed = text.trimmed();
    // Compared after trimming, so typing a space after "abc" sends no request.
    if (m_disposed || trimmed == m_query)
        co_return;
    m_query = trimmed;
    notify();
    // Only the current category is fetched. The others notice the new text through loadedQuery
    // when they are next selected.
    QCoro::Task<void> loading = fetchSources(true);
    co_await std::move(loading);
}

QCoro::Task<void> DatabaseViewModel::refresh()
{
    if (m_disposed)
        co_return;
    if (!m_sourceTypesError.isEmpty() && !m_loadingSourceTypes) {
        QCoro::Task<bool> loadingTypes = loadSourceTypes();
        const bool current = co_await std::move(loadingTypes);
        if (!current)
            co_return;
    }
    // Tested after the wait above, because a category load can change the selection. The cached
    // cards must go before the fetch below, and the notify() in fetchSources announces the new
    // revision.
    if (m_selectedType.isDashboard()) {
        if (m_repository)
            m_repository->invalidateChartCardCache(m_stockCode);
        ++m_dashboardRevision;
    }
    QCoro::Task<void> loading = fetchSources(true);
    co_await std::move(loading);
}

QCoro::Task<void> DatabaseViewModel::retrySourceTypes()
{
    if (m_disposed || m_sourceTypesError.isEmpty() || m_loadingSourceTypes)
        co_return;
    // A failed load left no categories, so loading afresh asks for them again.
    QCoro::Task<void> loading = loadInitial();
    co_await std::move(loading);
}

QCoro::Task<void> DatabaseViewModel::updateStockCode(QString code)
{
    if (m_disposed || code == m_stockCode)
        co_return;
    // Done before the assignment below, while m_stockCode still names the old company whose cards
    // are to be dropped.
    if (m_repository)
        m_repository->invalidateChartCardCache(m_stockCode);
    m_stockCode = code;
    QCoro::Task<void> resetting = resetContextAndReload();
    co_await std::move(resetting);
}

QCoro::Task<void> DatabaseViewModel::updateAssistantAgentId(QString agentId)
{
    if (m_disposed || agentId == m_assistantAgentId)
        co_return;
    m_assistantAgentId = agentId;
    QCoro::Task<void> resetting = resetContextAndReload();
    co_await std::move(resetting);
}

QCoro::Task<void> DatabaseViewModel::resetContextAndReload()
{
    // Walks a copy of the keys and finds each entry anew, since cancelling can run waiting code
    // that changes m_states.
    for (const QString &key : m_states.keys()) {
        const auto it = m_states.find(key);
        if (it != m_states.end())
            cancelSourceRequest(it.value());
    }
    // Needed besides the generations, which start again from 0 once m_states is cleared: an old
    // first load and the new one would both carry generation 1. It must also precede loadInitial,
    // whose tickets have to be fresh.
    m_contextLoads.invalidate();
    m_allSourceTypes.clear();
    m_states.clear();
    m_query.clear();
    clearSelected();
    // The outdated category load returns without clearing this, so it is cleared here.
    m_loadingSourceTypes = false;
    m_sourceTypesError.clear();
    // A detail still loading no longer shows, on any tile.
    if (m_detailLoadingKey) {
        // Copied first, as the reset below would destroy the string still needed to find the flag.
        const QString key = *m_detailLoadingKey;
        m_detailLoadingKey.reset();
        setDetailLoadingFlag(key, false);
    }
    showCurrentItems();
    notify();
    if (m_loadRequested) {
        QCoro::Task<void> loading = loadInitial();
        co_await std::move(loading);
    }
}

QCoro::Task<KnowledgeSourceDetail> DatabaseViewModel::loadDetail(KnowledgeSource source, KnowledgeSourceType type)
{
    const QString key = selectionKey(source, type);
    // One detail at a time is marked as loading. A second load takes the mark from the first, but
    // the first still returns its result to its caller.
    if (m_detailLoadingKey && *m_detailLoadingKey != key)
        setDetailLoadingFlag(*m_detailLoadingKey, false);
    m_detailLoadingKey = key;
    setDetailLoadingFlag(key, true);
    const auto alive = LatestRequest::ownerGuard(this);
    KnowledgeSourceRepository *repository = m_repository;
    // Clears the mark only if it is still this load's. If source A's load ends after B's began,
    // the key is B's and its spinner stays. The owner guard is tested first because the other
    // checks read members.
    const auto finish = [&] {
        if (alive && !m_disposed && m_detailLoadingKey == key) {
            m_detailLoadingKey.reset();
            setDetailLoadingFlag(key, false);
        }
    };
    KnowledgeSourceDetail detail;
    try {
        QCoro::Task<KnowledgeSourceDetail> pending =
            repository->fetchSourceDetail(m_assistantAgentId, source, m_stockCode, type);
        detail = co_await std::move(pending);
    } catch (...) {
        // The mark is cleared before the failure goes on, or the tile would keep its spinner.
        finish();
        throw;
    }
    finish();
    co_return detail;
}

// ---------------------------------------------------------------- QML entry points

void DatabaseViewModel::requestLoadInitial()
{
    launchTask(loadInitial(), QStringLiteral("database load"));
}

void DatabaseViewModel::requestNextPage()
{
    launchTask(fetchSources(false), QStringLiteral("database next page"));
}

void DatabaseViewModel::requestRefresh()
{
    launchTask(refresh(), QStringLiteral("database refresh"));
}

void DatabaseViewModel::requestRetryFailedPage()
{
    launchTask(retryFailedPage(), QStringLiteral("database retry page"));
}

QCoro::Task<void> DatabaseViewModel::retryFailedPage()
{
    if (m_disposed)
        co_return;
    SourceState &state = stateFor(m_selectedType.requestKey());
    // Requires rows already on show, so a first page that failed with an empty list is left to a
    // refresh. The dashboard has no further pages.
    if (state.loading || state.loadingMore || !state.errorMessage || state.items.isEmpty()
        || m_selectedType.isDashboard()) {
        co_return;
    }
    // The failed page kept its number: asking for the next page asks for it again.
    state.errorMessage.reset();
    // Without this, fetchSources(false) would return at once, because the failure marked the list
    // complete.
    state.noMore = false;
    QCoro::Task<void> loading = fetchSources(false);
    co_await std::move(loading);
}

void DatabaseViewModel::requestRetrySourceTypes()
{
    launchTask(retrySourceTypes(), QStringLiteral("database retry categories"));
}

void DatabaseViewModel::requestSearch(const QString &text)
{
    launchTask(updateSearchQuery(text), QStringLiteral("database search"));
}

void DatabaseViewModel::requestSelectType(int index)
{
    const QList<KnowledgeSourceType> types = displaySourceTypes();
    // An index outside the current tabs, including the -1 of selectedTypeIndex, is ignored.
    if (index < 0 || index >= types.size())
        return;
    launchTask(selectType(types.at(index)), QStringLiteral("database select type"));
}

void DatabaseViewModel::requestSelectChild(int index)
{
    if (index < 0 || index >= m_selectedType.children.size())
        return;
    launchTask(selectType(m_selectedType.withSelectedChild(m_selectedType.children.at(index))),
               QStringLiteral("database select child"));
}

KnowledgeKeyFlag *DatabaseViewModel::selectionFlagAt(int row)
{
    // Returns null for a row the list no longer has, and after disposal, so that no new flag is
    // made then; callers must accept null.
    if (m_disposed || row < 0 || row >= m_sourcesModel->count())
        return nullptr;
    return selectionListenable(m_sourcesModel->at(row), m_selectedType);
}

KnowledgeKeyFlag *DatabaseViewModel::detailLoadingFlagAt(int row)
{
    if (m_disposed || row < 0 || row >= m_sourcesModel->count())
        return nullptr;
    return detailLoadingListenable(m_sourcesModel->at(row), m_selectedType);
}

// ---------------------------------------------------------------- selection

void DatabaseViewModel::toggleSourceForType(const KnowledgeSource &source, const KnowledgeSourceType &type,
                                            bool selected)
{
    const QString key = selectionKey(source, type);
    // Repeating the present state leaves the map, its order and the flags untouched.
    if (m_selected.contains(key) == selected)
        return;
    if (selected)
        m_selected.insert(key, SelectedKnowledgeSource{source, type});
    else
        m_selected.remove(key);
    // Comes after the map change, because updateSelectionFlags reads the new state from
    // m_selected.
    updateSelectionFlags({key});
}

void DatabaseViewModel::removeSelected(const QString &key)
{
    if (m_selected.remove(key))
        updateSelectionFlags({key});
}

void DatabaseViewModel::clearSelected()
{
    if (m_selected.isEmpty())
        return;
    // The keys are saved before clearing; they are the only record of which flags must turn off.
    const QStringList keys = m_selected.keys();
    m_selected.clear();
    updateSelectionFlags(QSet<QString>(keys.begin(), keys.end()));
}

void DatabaseViewModel::updateSelectionFlags(const QSet<QString> &keys)
{
    for (const QString &key : keys) {
        // Flags exist only for sources a tile has asked about. value() gives null for the rest
        // without adding an entry.
        if (KnowledgeKeyFlag *flag = m_selectionFlags.value(key))
            flag->setValue(m_selected.contains(key));
    }
}

void DatabaseViewModel::setDetailLoadingFlag(const QString &key, bool value)
{
    if (KnowledgeKeyFlag *flag = m_detailLoadingFlags.value(key))
        flag->setValue(value);
}

KnowledgeKeyFlag *DatabaseViewModel::selectionListenable(const KnowledgeSource &source,
                                                         const KnowledgeSourceType &type)
{
    const QString key = selectionKey(source, type);
    // A reference to the map's slot, null when the key is new, so the flag made below is stored
    // directly. It starts with the present tick, and later calls return the same object.
    KnowledgeKeyFlag *&flag = m_selectionFlags[key];
    if (!flag)
        flag = new KnowledgeKeyFlag(m_selected.contains(key), this);
    return flag;
}

KnowledgeKeyFlag *DatabaseViewModel::detailLoadingListenable(const KnowledgeSource &source,
                                                             const KnowledgeSourceType &type)
{
    const QString key = selectionKey(source, type);
    KnowledgeKeyFlag *&flag = m_detailLoadingFlags[key];
    if (!flag)
        flag = new KnowledgeKeyFlag(m_detailLoadingKey == key, this);
    return flag;
}

void DatabaseViewModel::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is cancelled, so code woken by the cancellations finds the model
    // disposed: notify() stays silent and new loads return at once. It also makes a second call,
    // such as the destructor's, do nothing.
    m_disposed = true;
    m_contextLoads.invalidate();
    for (const QString &key : m_states.keys()) {
        const auto it = m_states.find(key);
        if (it != m_states.end())
            cancelSourceRequest(it.value());
    }
    // Deletion is deferred so that a flag is not destroyed in the middle of its own signal. The
    // maps are emptied below so that no pointer to a dying flag is handed out.
    for (KnowledgeKeyFlag *flag : std::as_const(m_selectionFlags))
        flag->deleteLater();
    for (KnowledgeKeyFlag *flag : std::as_const(m_detailLoadingFlags))
        flag->deleteLater();
    m_selectionFlags.clear();
    m_detailLoadingFlags.clear();
}

} // namespace tvr
