/*
 * Passes the section's actions on to one DatabaseViewModel and turns that model's state into
 * texts, category tabs and tile data. The model is made once, in bind(), which setServices()
 * calls; until then the derived properties answer with defaults. Afterwards the model's changed
 * signal runs handleViewModelChanged(), which rebuilds the tabs and then emits the one
 * textsChanged that the derived properties share. Typed text waits in the debounce timer before it
 * reaches the model, while submitting and clearing stop that timer and go to the model at once.
 */
#include "views_models/database/stock_knowledge_section_controller.h"

#include "app/app_services.h"
#include "data/repositories/knowledge_source_repository.h"
#include "common/task_launcher.h"
#include "views_models/database/database_source_detail_view_model.h"
#include "views_models/database/database_view_model.h"
#include "views_models/database/knowledge_source_detail_opening.h"

namespace tvr {

StockKnowledgeSectionController::StockKnowledgeSectionController(QObject *parent)
    : QObject(parent)
    , m_categories(new FilterCategoryListModel(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSearchDebounce);
    // The text is read when the timer fires, so a burst of edits sends just the last one.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_viewModel)
            m_viewModel->requestSearch(m_pendingText);
    });
}

StockKnowledgeSectionController::~StockKnowledgeSectionController()
{
    // Late replies must not reach a view model whose repository goes with us.
    if (m_viewModel)
        m_viewModel->dispose();
    // The model is also a child of this object, but ~QObject would delete it after the members are
    // gone, when its raw pointer into m_repository no longer holds; so it goes here.
    delete m_viewModel.data();
}

void StockKnowledgeSectionController::bind(std::shared_ptr<KnowledgeSourceRepository> repository)
{
    // The first repository stays for good: later calls, or a null one, change nothing.
    if (m_viewModel || !repository)
        return;
    m_repository = std::move(repository);
    m_viewModel = new DatabaseViewModel(m_repository.get(), m_stockCode, {}, {KnowledgeSourceType::kMySourceKey}, this);
    m_lastQuery = m_viewModel->query();
    connect(m_viewModel, &DatabaseViewModel::changed, this, &StockKnowledgeSectionController::handleViewModelChanged);
    updateCategories();
    emit viewModelChanged();
    emit textsChanged();
}

void StockKnowledgeSectionController::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (services) {
        m_navigation = services->navigation();
        bind(services->makeKnowledgeSourceRepository());
    }
    emit servicesChanged();
}

void StockKnowledgeSectionController::setStockCode(const QString &code)
{
    if (m_stockCode == code)
        return;
    m_stockCode = code;
    // Before bind() the code is only stored, and bind() hands it to the new model.
    if (m_viewModel)
        launchTask(m_viewModel->updateStockCode(code), QStringLiteral("stock knowledge stock code"));
    emit stockCodeChanged();
}

void StockKnowledgeSectionController::handleViewModelChanged()
{
    const QString query = m_viewModel ? m_viewModel->query() : QString();
    // The field is the user's own: it is only emptied when the query was reset.
    if (query.isEmpty() && !m_lastQuery.isEmpty())
        emit fieldClearRequested();
    // Stored only after the comparison above: a step from "abc" to empty emits once, and later
    // changes that stay empty emit nothing.
    m_lastQuery = query;
    // Comes before textsChanged, since selectedCategoryKey() is read again on that signal and
    // looks into the tabs.
    updateCategories();
    emit textsChanged();
}

void StockKnowledgeSectionController::updateCategories()
{
    QList<FilterCategory> categories;
    if (m_viewModel) {
        for (const KnowledgeSourceType &type : m_viewModel->displaySourceTypes())
            categories.append({type.label, type.label, {}});
    }
    m_categories->setCategories(categories);
}

QString StockKnowledgeSectionController::selectedCategoryKey() const
{
    const int index = m_viewModel ? m_viewModel->selectedTypeIndex() : -1;
    return index >= 0 && index < m_categories->count() ? m_categories->at(index).key : QString();
}

QString StockKnowledgeSectionController::searchHint() const
{
    return QStringLiteral("搜索") + (m_viewModel ? m_viewModel->selectedType().label : QString());
}

StockKnowledgeSectionController::TileKind StockKnowledgeSectionController::tileKindFor(const QString &requestKey)
{
    if (requestKey == KnowledgeSourceType::kHdyKey)
        return QuestionAnswer;
    if (requestKey == KnowledgeSourceType::kDashboardKey)
        return Dashboard;
    return Card;
}

StockKnowledgeSectionController::TileKind StockKnowledgeSectionController::tileKind() const
{
    return m_viewModel ? tileKindFor(m_viewModel->selectedTypeKey()) : Card;
}

int StockKnowledgeSectionController::sourceCount() const
{
    return m_viewModel ? m_viewModel->sourcesModel()->count() : 0;
}

QString StockKnowledgeSectionController::emptyText() const
{
    // The model's query is quoted, not the field's text, so letters still waiting in the debounce
    // do not show.
    const QString query = m_viewModel ? m_viewModel->query() : QString();
    if (query.isEmpty())
        return QStringLiteral("暂无数据");
    return QStringLiteral("未找到“") + query + QStringLiteral("”相关数据");
}

void StockKnowledgeSectionController::loadIfNeeded()
{
    // bind() asks for no load itself, so a call made before it has to be repeated afterwards.
    if (m_viewModel && !m_viewModel->loadRequested() && !m_viewModel->isDisposed())
        m_viewModel->requestLoadInitial();
}

void StockKnowledgeSectionController::searchTextEdited(const QString &text, bool composing)
{
    // Stopped even while composing, so that text from before the composition is not searched in
    // the middle of it. Edits at 0 and 200 ms give one search at 550 ms with the default interval.
    m_debounce.stop();
    if (composing)
        return;
    m_pendingText = text;
    m_debounce.start();
}

void StockKnowledgeSectionController::searchSubmitted(const QString &text, bool composing)
{
    // Without this the waiting edit would send a second search after the submitted one.
    m_debounce.stop();
    if (composing || !m_viewModel)
        return;
    m_viewModel->requestSearch(text);
}

bool StockKnowledgeSectionController::clearSearch(const QString &fieldText)
{
    m_debounce.stop();
    // Field text that was never searched still counts: the query is empty then, yet the call goes
    // through and returns true.
    if (!m_viewModel || (fieldText.isEmpty() && m_viewModel->query().isEmpty()))
        return false;
    m_viewModel->requestSearch(QString());
    return true;
}

void StockKnowledgeSectionController::selectTypeAt(int index)
{
    if (m_viewModel)
        m_viewModel->requestSelectType(index);
}

void StockKnowledgeSectionController::retryLoad()
{
    if (m_viewModel)
        m_viewModel->requestRetryFailedPage();
}

void StockKnowledgeSectionController::loadMore()
{
    if (m_viewModel)
        m_viewModel->requestNextPage();
}

void StockKnowledgeSectionController::refresh()
{
    if (m_viewModel)
        m_viewModel->requestRefresh();
}

KnowledgeSourceTileData StockKnowledgeSectionController::tileAt(int row) const
{
    if (!m_viewModel || row < 0 || row >= m_viewModel->sourcesModel()->count())
        return {};
    return KnowledgeSourceTileData::from(m_viewModel->sourcesModel()->at(row));
}

void StockKnowledgeSectionController::setOpeningDetail(bool value)
{
    if (m_openingDetail == value)
        return;
    m_openingDetail = value;
    emit openingDetailChanged();
}

void StockKnowledgeSectionController::openDetailAt(int row)
{
    if (!m_viewModel || !m_navigation || m_openingDetail || row < 0 || row >= m_viewModel->sourcesModel()->count())
        return;
    const KnowledgeSourceType type = m_viewModel->selectedType();
    if (type.isDashboard())
        return;
    const KnowledgeSource source = m_viewModel->sourcesModel()->at(row);
    // The callback travels with the payload and may outlive this controller; the guarded pointer
    // then turns it into a no-op.
    QPointer<StockKnowledgeSectionController> self(this);

    DatabaseSourceDetailRoutePayload payload = databaseSourceDetailPayload(m_viewModel, source, type);
    // Nothing is referenced from the stock page: no ask-AI bar but the reply suggestion.
    payload.onOpenHdyReplySuggestion = [self](const HdyReplySuggestion &suggestion) {
        if (self)
            emit self->replySuggestionRequested(QVariant::fromValue(suggestion));
    };

    // The launcher reports back through the callback, and the flag it sets is what the check at
    // the top of this method reads.
    launchKnowledgeSourceDetail(
        this, [this](bool opening) { setOpeningDetail(opening); }, m_navigation, std::move(payload),
        QStringLiteral("stock knowledge detail"));
}

void StockKnowledgeSectionController::openReplySuggestionAt(int row)
{
    if (!m_viewModel || row < 0 || row >= m_viewModel->sourcesModel()->count())
        return;
    // Rows without a suggestion emit nothing.
    if (const std::optional<HdyReplySuggestion> suggestion = m_viewModel->sourcesModel()->at(row).replySuggestion)
        emit replySuggestionRequested(QVariant::fromValue(*suggestion));
}

} // namespace tvr
