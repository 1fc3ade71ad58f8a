/*
 * Stands between a knowledge database page and the DatabaseViewModel that holds the data: edits,
 * scrolls, tab choices and tile clicks become requests on that model, and its change signal
 * becomes the text, state and category values the page binds to. The setters may come in any
 * order, since both the model and the active flag must be there before a load or a company update
 * is scheduled. That work is put off to the next event loop turn and checks its conditions again
 * when it runs. Field text, pending text and last seen query are kept apart, so that typing and
 * changes from the model do not overwrite each other.
 */
#include "views_models/database/database_page_view_model.h"

#include "app/app_services.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_payloads.h"
#include "views_models/database/database_source_detail_view_model.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_source_detail_opening.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/home/home_view_model.h"

#include <QUrl>

namespace tvr {

DatabasePageViewModel::DatabasePageViewModel(QObject *parent)
    : QObject(parent)
    , m_categories(new FilterCategoryListModel(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDefaultDebounceMs);
    // A single shot timer is already inactive when it fires, so searchPending reads false by the
    // time this signal is handled.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        emit searchPendingChanged();
        runSearch(m_pendingText);
    });
}

DatabasePageViewModel::~DatabasePageViewModel() = default;

// Swaps the model and takes over its state by hand, because a model that has already loaded may
// not signal again soon. With null the getters fall back to their defaults and the categories are
// emptied, while the field text stays.
void DatabasePageViewModel::setViewModel(DatabaseViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    if (m_viewModel)
        disconnect(m_viewModel, nullptr, this, nullptr);
    m_viewModel = viewModel;
    if (viewModel) {
        connect(viewModel, &DatabaseViewModel::changed, this, &DatabasePageViewModel::handleViewModelChanged);
        // The field starts as the view model's query.
        m_seenQuery = viewModel->query();
        if (m_fieldText != m_seenQuery) {
            // Stops a countdown begun for the previous model, whose text would otherwise be sent
            // to this one.
            cancelDebounce();
            m_fieldText = m_seenQuery;
            emit fieldTextRequested(m_seenQuery);
        }
    }
    emit viewModelChanged();
    updateCategories();
    emit stateChanged();
    maybeLoadInitial();
    scheduleStockCodeUpdate();
}

void DatabasePageViewModel::setHome(HomeViewModel *home)
{
    if (m_home == home)
        return;
    m_home = home;
    emit homeChanged();
}

// Turning active catches up on the load and the company code skipped while inactive. Turning
// inactive passes through the same two calls, which return at their guards.
void DatabasePageViewModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    maybeLoadInitial();
    scheduleStockCodeUpdate();
}

void DatabasePageViewModel::setStockCode(const QString &code)
{
    if (m_stockCode == code)
        return;
    m_stockCode = code;
    emit stockCodeChanged();
    scheduleStockCodeUpdate();
}

void DatabasePageViewModel::setDebounceInterval(int ms)
{
    if (m_debounce.interval() == ms)
        return;
    // Changing the interval of a running timer starts its countdown again from zero.
    m_debounce.setInterval(ms);
    emit debounceIntervalChanged();
}

// Runs as the slot of the connected model's signal, so m_viewModel is used without a null check.
void DatabasePageViewModel::handleViewModelChanged()
{
    // Only a change of the query itself reaches the field: a notification for
    // anything else never wipes what the user is typing.
    const QString query = m_viewModel->query();
    if (query != m_seenQuery) {
        // Remembered even when the field already matches. If the user types "ab" and the search
        // makes the query "ab", only this value moves and the field is left alone, cursor
        // included.
        m_seenQuery = query;
        if (query != m_fieldText) {
            cancelDebounce();
            m_fieldText = query;
            emit fieldTextRequested(query);
        }
    }
    updateCategories();
    emit stateChanged();
}

// Builds the tab list afresh, compares it with the one on show and replaces the list model only
// for a real difference. Without a model the list and both selected keys become empty.
void DatabasePageViewModel::updateCategories()
{
    QList<FilterCategory> categories;
    QString selectedKey;
    QString selectedRequestKey;
    if (m_viewModel) {
        const KnowledgeSourceType &selectedType = m_viewModel->selectedType();
        selectedKey = selectedType.key();
        // The current category carries its chosen child.
        selectedRequestKey = selectedType.requestKey();
        for (const KnowledgeSourceType &type : m_viewModel->displaySourceTypes()) {
            const KnowledgeSourceType &shown = type.key() == selectedKey ? selectedType : type;
            categories.append({shown.key(), shown.label, shown.requestKey()});
        }
    }
    // Only keys and labels make the tabs: request keys of other categories do not change.
    bool tabsChanged = categories.size() != m_categories->count();
    // Differing counts already set tabsChanged and skip the loop, so index i exists in both lists
    // whenever it is read.
    for (qsizetype i = 0; !tabsChanged && i < categories.size(); ++i) {
        const FilterCategory &shown = m_categories->at(int(i));
        tabsChanged = categories.at(i).key != shown.key || categories.at(i).label != shown.label;
    }
    // Choosing another child changes just the selected request key: the signal below still goes
    // out, but the tab list stays as it is.
    if (!tabsChanged && selectedKey == m_selectedCategoryKey && selectedRequestKey == m_selectedRequestKey)
        return;
    if (tabsChanged)
        m_categories->setCategories(categories);
    m_selectedCategoryKey = selectedKey;
    m_selectedRequestKey = selectedRequestKey;
    emit categoriesChanged();
}

bool DatabasePageViewModel::hasChildren() const
{
    return m_viewModel && m_viewModel->selectedType().hasChildren();
}

KnowledgeSourceChildrenData DatabasePageViewModel::childrenData() const
{
    return m_viewModel ? KnowledgeSourceChildrenData::from(m_viewModel->selectedType()) : KnowledgeSourceChildrenData{};
}

// Turns the key into a position in displaySourceTypes(), which is what requestSelectType expects.
// A key that is no longer displayed is ignored.
void DatabasePageViewModel::selectCategory(const QString &key)
{
    // The pager reports the page it rests on; the current category stays as it is.
    if (!m_viewModel || key == m_viewModel->selectedType().key())
        return;
    const QList<KnowledgeSourceType> types = m_viewModel->displaySourceTypes();
    for (int i = 0; i < types.size(); ++i) {
        if (types.at(i).key() == key) {
            m_viewModel->requestSelectType(i);
            return;
        }
    }
}

void DatabasePageViewModel::selectChild(const QString &childKey)
{
    if (!m_viewModel)
        return;
    // The same conversion feeds childrenData(), so a position found here matches the children the
    // page was given. An unknown key gives -1 and is ignored.
    const QStringList keys = KnowledgeSourceChildrenData::from(m_viewModel->selectedType()).keys;
    const int index = keys.indexOf(childKey);
    if (index >= 0)
        m_viewModel->requestSelectChild(index);
}

// Merges quick changes into one update. With the model on "A", setting "B" and then "C" in one
// turn starts one timer; the second call only replaces the pending code, and "C" is applied.
void DatabasePageViewModel::scheduleStockCodeUpdate()
{
    // An inactive page does not follow the company.
    if (!m_active || !m_viewModel)
        return;
    const QString code = m_stockCode;
    if (code == m_viewModel->stockCode() || m_pendingStockCode == code)
        return;
    const bool scheduled = m_pendingStockCode.has_value();
    m_pendingStockCode = code;
    if (scheduled)
        return;
    // After the frame, so the build never changes the model it reads; by then
    // the newest code (and not an intermediate one) is the one applied.
    QTimer::singleShot(0, this, [this] {
        if (!m_pendingStockCode)
            return;
        // Cleared before the checks below, since a value left behind would make later calls
        // believe a timer is still waiting.
        m_pendingStockCode.reset();
        // Compares the current code, not the pending one: if the company went from "A" to "B" and
        // back to "A" before the timer ran, nothing is updated.
        if (!m_viewModel || !m_active || m_stockCode == m_viewModel->stockCode())
            return;
        launchTask(m_viewModel->updateStockCode(m_stockCode), QStringLiteral("database page stock code"));
    });
}

// Asks for the first load once the page is active and has a model. m_loadScheduled keeps several
// setters in one turn from starting several timers.
void DatabasePageViewModel::maybeLoadInitial()
{
    if (!m_active || !m_viewModel || m_viewModel->loadRequested() || m_loadScheduled)
        return;
    m_loadScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered whatever the check below says, so a tab left before the timer ran can schedule
        // its load on the next visit.
        m_loadScheduled = false;
        if (m_active && m_viewModel && !m_viewModel->loadRequested())
            m_viewModel->requestLoadInitial();
    });
}

// Signals only when a countdown was really running, so searchPending is not announced without a
// change.
void DatabasePageViewModel::cancelDebounce()
{
    if (!m_debounce.isActive())
        return;
    m_debounce.stop();
    emit searchPendingChanged();
}

void DatabasePageViewModel::runSearch(const QString &text)
{
    // A page that is not shown sends nothing.
    if (m_viewModel && m_active)
        m_viewModel->requestSearch(text);
}

// Each edit restarts the countdown. At 350 ms, edits at 0, 100 and 200 ms lead to one search at
// 550 ms with the last text. While composing, the old countdown is dropped and no new one starts,
// so half-composed input is not searched.
void DatabasePageViewModel::searchTextEdited(const QString &text, bool composing)
{
    m_fieldText = text;
    cancelDebounce();
    if (composing)
        return;
    m_pendingText = text;
    m_debounce.start();
    emit searchPendingChanged();
}

void DatabasePageViewModel::searchSubmitted(const QString &text, bool composing)
{
    m_fieldText = text;
    // Without this the countdown would run the same search a second time after the submit.
    cancelDebounce();
    if (!composing)
        runSearch(text);
}

void DatabasePageViewModel::clearSearch(const QString &fieldText)
{
    cancelDebounce();
    // An empty field alone is not enough to stop here: if the query is still "abc", the model must
    // be cleared too.
    if (fieldText.isEmpty() && (!m_viewModel || m_viewModel->query().isEmpty()))
        return;
    // Emptied before the signal, because fieldText uses that signal as its notification and is
    // read again in response.
    m_fieldText.clear();
    emit fieldTextRequested(QString());
    if (m_viewModel)
        launchTask(m_viewModel->clearSearch(), QStringLiteral("database clear search"));
}

// Reports from a list other than the selected one are dropped, so a page sliding out of view
// neither pages nor overwrites a position here.
void DatabasePageViewModel::handleScroll(const QString &requestKey, qreal contentY, qreal maxContentY)
{
    if (!m_viewModel || requestKey != m_viewModel->selectedTypeKey())
        return;
    m_positions.insert(requestKey, contentY);
    // The dashboard is one page of charts.
    if (m_viewModel->selectedType().isDashboard())
        return;
    // Scroll reports come in bursts; these checks keep them from asking for another page while one
    // is on its way or none is left.
    if (m_viewModel->loadingSources() || m_viewModel->loadingMore() || m_viewModel->noMore())
        return;
    // With a maximum of 1000 paging starts at 840. A list shorter than its view has a maximum of
    // 0, so any report from it asks for more.
    if (contentY >= maxContentY - kPagingDistance)
        m_viewModel->requestNextPage();
}

// Takes any request key, unlike handleScroll, so a list that is no longer the selected one can
// still store its place.
void DatabasePageViewModel::savePosition(const QString &requestKey, qreal contentY)
{
    m_positions.insert(requestKey, contentY);
}

int DatabasePageViewModel::listState() const
{
    if (!m_viewModel)
        return Loading;
    const bool empty = m_viewModel->sourcesModel()->count() == 0;
    // Until the list's first reply (the categories may still be on their way)
    // nothing says it is empty.
    if (empty && (m_viewModel->loadingSources() || !m_viewModel->sourcesLoaded()))
        return Loading;
    // An error fills the page only when there is nothing to show. With rows present the state
    // stays List and footerText() reports the failure.
    if (empty && !m_viewModel->errorMessage().isEmpty())
        return Error;
    return empty ? Empty : List;
}

QString DatabasePageViewModel::emptyTextFor(const QString &query)
{
    return query.isEmpty() ? QStringLiteral("暂无数据") : QStringLiteral("未找到“") + query + QStringLiteral("”相关数据");
}

QString DatabasePageViewModel::emptyText() const
{
    return emptyTextFor(m_viewModel ? m_viewModel->query() : QString());
}

// The order decides which text wins: a running load hides an earlier error, and an error hides the
// end-of-list text.
QString DatabasePageViewModel::footerText() const
{
    if (!m_viewModel)
        return {};
    if (m_viewModel->loadingMore())
        return QStringLiteral("正在加载更多...");
    if (!m_viewModel->errorMessage().isEmpty())
        return QStringLiteral("加载失败");
    if (m_viewModel->noMore())
        return QStringLiteral("没有更多了");
    return {};
}

// Needs a non-empty query, so loading a category without a search does not count as searching.
bool DatabasePageViewModel::searchLoading() const
{
    return m_viewModel && m_viewModel->loadingSources() && !m_viewModel->query().isEmpty();
}

bool DatabasePageViewModel::dashboard() const { return m_viewModel && m_viewModel->selectedType().isDashboard(); }
bool DatabasePageViewModel::hdy() const { return m_viewModel && m_viewModel->selectedType().isHdy(); }

QString DatabasePageViewModel::searchHint() const
{
    return QStringLiteral("搜索") + (m_viewModel ? m_viewModel->selectedType().searchLabel() : QString());
}

bool DatabasePageViewModel::changeSelectionAt(int row, bool selected)
{
    return m_home && m_home->changeDatabaseSourceSelectionAt(row, selected);
}

void DatabasePageViewModel::openReplySuggestionAt(int row)
{
    if (m_home)
        m_home->openReplySuggestionAt(row);
}

// The navigation set directly wins over the home screen's. It is a plain pointer that is not owned
// here, so it must stay valid while set. The result may be null.
AppNavigation *DatabasePageViewModel::navigation() const
{
    if (m_navigation)
        return m_navigation;
    return m_home && m_home->services() ? m_home->services()->navigation() : nullptr;
}

void DatabasePageViewModel::setOpeningDetail(bool opening)
{
    if (m_openingDetail == opening)
        return;
    m_openingDetail = opening;
    emit openingDetailChanged();
}

// Opens the row's detail unless another is being opened, the row is out of range, the category is
// a dashboard or there is nowhere to push the page.
void DatabasePageViewModel::openDetailAt(int row)
{
    if (!m_viewModel || m_openingDetail || row < 0 || row >= m_viewModel->sourcesModel()->count())
        return;
    const KnowledgeSourceType type = m_viewModel->selectedType();
    if (type.isDashboard())
        return;
    AppNavigation *navigator = navigation();
    if (!navigator)
        return;
    // A copy, as is the type above, so the callbacks below keep working on this source after the
    // list has been reloaded.
    const KnowledgeSource source = m_viewModel->sourcesModel()->at(row);
    // The callbacks travel with the detail page and may run after the home screen is gone; the
    // guarded pointer then reads null and they do nothing.
    QPointer<HomeViewModel> home(m_home);

    DatabaseSourceDetailRoutePayload payload = databaseSourceDetailPayload(m_viewModel, source, type);
    payload.onOpenHdyReplySuggestion = [home](const HdyReplySuggestion &suggestion) {
        if (home)
            launchTask(home->ai()->openHdyReplySuggestion(suggestion), QStringLiteral("open reply suggestion"));
    };
    // The category captured now, even if the user switches categories meanwhile.
    payload.onReferenceInAi = [home, source, type] {
        if (home)
            home->referenceDatabaseSourceInAiConversation(source, type);
    };

    // m_openingDetail changes only through this callback, so the check at the top of the method
    // relies on it being called again with false when the opening ends.
    launchKnowledgeSourceDetail(
        this, [this](bool opening) { setOpeningDetail(opening); }, navigator, std::move(payload),
        QStringLiteral("open knowledge source detail"));
}

} // namespace tvr
