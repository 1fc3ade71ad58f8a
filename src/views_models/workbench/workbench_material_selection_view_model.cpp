/*
 * Runs a page where the user ticks announcements and uploads documents for one stock code, then
 * hands them back as a list or submits them as a report task. The first load fetches the
 * categories and then page one of the announcements for the selected category. Ticks and uploads
 * are held in the view model, and both list models are filled again from them after a change.
 * Network work runs in coroutines, which test a guard or ticket after a co_await before they touch
 * members. confirm() ends the flow through closeRequested, at once or after submit() succeeds.
 */
#include "views_models/workbench/workbench_material_selection_view_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/knowledge_source_repository.h"
#include "data/repositories/workbench_output_exception.h"
#include "domain/services/workbench_output_repository.h"
#include "navigation/app_route_payloads.h"
#include "state/session_profile.h"
#include "state/stock_context.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace tvr {

namespace {

// Selected until the categories arrive, and kept if their load fails, so fetchAnnouncements() has
// a type to send either way.
KnowledgeSourceType defaultAnnouncementType()
{
    KnowledgeSourceType type;
    type.label = QStringLiteral("公告");
    type.value = Json(2);
    return type;
}

} // namespace

QHash<int, QByteArray> WorkbenchAnnouncementListModel::roleNames() const
{
    return {{SourceIdRole, "sourceId"}, {TitleRole, "title"}, {ShowTimeRole, "showTime"}, {ChosenRole, "chosen"}};
}

QVariant WorkbenchAnnouncementListModel::itemData(const WorkbenchAnnouncementRow &row, int role) const
{
    switch (role) {
    case SourceIdRole:
        return row.source.id;
    case TitleRole:
        return row.source.title;
    case ShowTimeRole:
        return row.source.showTime.trimmed();
    case ChosenRole:
        return row.chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> WorkbenchMaterialListModel::roleNames() const
{
    return {{MaterialIdRole, "materialId"}, {TitleRole, "title"}, {BadgeRole, "badge"}, {IsUploadRole, "isUpload"}};
}

// The item's own type label wins; the origin decides the text only when that label is empty.
QString WorkbenchMaterialListModel::badgeText(const WorkbenchMaterialItem &item)
{
    if (!item.typeLabel.isEmpty())
        return item.typeLabel;
    return item.origin == WorkbenchMaterialOrigin::upload ? QStringLiteral("本地文档") : QStringLiteral("检索");
}

QVariant WorkbenchMaterialListModel::itemData(const WorkbenchMaterialItem &item, int role) const
{
    switch (role) {
    case MaterialIdRole:
        return item.id;
    case TitleRole:
        return item.title;
    case BadgeRole:
        return badgeText(item);
    case IsUploadRole:
        return item.origin == WorkbenchMaterialOrigin::upload;
    default:
        return {};
    }
}

// Starts without repositories. Until setServices() supplies them the fetches and uploads return at
// once, and submit() throws.
WorkbenchMaterialSelectionViewModel::WorkbenchMaterialSelectionViewModel(QObject *parent)
    : WorkbenchMaterialSelectionViewModel(nullptr, nullptr, nullptr, {}, {}, false, parent)
{
}

WorkbenchMaterialSelectionViewModel::WorkbenchMaterialSelectionViewModel(
    std::shared_ptr<WorkbenchOutputRepository> outputs, std::shared_ptr<KnowledgeSourceRepository> knowledge,
    std::shared_ptr<ChatRepository> chat, WorkshopPresetType preset, QString stockCode, bool returnSelection,
    QObject *parent)
    : QObject(parent)
    , m_outputs(std::move(outputs))
    , m_knowledge(std::move(knowledge))
    , m_chat(std::move(chat))
    , m_preset(std::move(preset))
    , m_stockCode(std::move(stockCode))
    , m_returnSelection(returnSelection)
    , m_selectedType(defaultAnnouncementType())
    , m_announcementList(new WorkbenchAnnouncementListModel(this))
    , m_materialList(new WorkbenchMaterialListModel(this))
{
}

WorkbenchMaterialSelectionViewModel::~WorkbenchMaterialSelectionViewModel()
{
    m_disposed = true;
}

void WorkbenchMaterialSelectionViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    configureFromServices();
    emit servicesChanged();
}

// A payload of another type leaves the preset and the mode as they were, but changed() is still
// emitted.
void WorkbenchMaterialSelectionViewModel::setRoutePayload(const QVariant &payload)
{
    m_routePayload = payload;
    if (payload.canConvert<WorkbenchMaterialSelectionRoutePayload>()) {
        const auto given = payload.value<WorkbenchMaterialSelectionRoutePayload>();
        m_preset = given.preset;
        m_returnSelection = given.returnSelection;
    }
    notify();
}

void WorkbenchMaterialSelectionViewModel::configureFromServices()
{
    if (!m_services)
        return;
    // The page's own knowledge repository: its cache and limiter die with it.
    m_knowledge = m_services->makeKnowledgeSourceRepository();
    m_outputs = m_services->workbenchOutputRepository();
    m_chat = m_services->chatRepository();
    // Without a stock context the earlier stock code stays in place.
    if (StockContext *stock = m_services->stockContext())
        m_stockCode = stock->stockCode();
}

// Holds only when the selection is handed back to a caller; the agent may be recognised by its
// numeric id or by the same number written as the preset's id.
bool WorkbenchMaterialSelectionViewModel::isAnnouncementValidationAgent() const
{
    return m_returnSelection
           && (m_preset.agentId == kAnnouncementValidationAgentId
               || m_preset.id == QString::number(kAnnouncementValidationAgentId));
}

QString WorkbenchMaterialSelectionViewModel::submitText() const
{
    if (m_submitting)
        return QStringLiteral("正在提交生成任务…");
    const QString count = QString::number(selectedCount());
    return m_returnSelection ? QStringLiteral("确认素材（") + count + QStringLiteral("份）")
                             : QStringLiteral("素材已确认，点击生成报告（") + count + QStringLiteral("份素材）");
}

QString WorkbenchMaterialSelectionViewModel::emptyListText() const
{
    return m_errorMessage.isEmpty() ? QStringLiteral("暂无公告") : m_errorMessage;
}

// Announcements come first, in the order they were ticked, then the uploads. This list feeds the
// material model, the report request and the result handed back, so all three share one order.
QList<WorkbenchMaterialItem> WorkbenchMaterialSelectionViewModel::selectedMaterials() const
{
    QList<WorkbenchMaterialItem> items;
    for (const QString &id : m_chosenOrder) {
        const KnowledgeSource &source = m_chosen[id];
        // The category is the one in effect when the item was ticked, not the one on show now; the
        // latter is just the fallback when none was recorded.
        const KnowledgeSourceType category = m_chosenCategory.value(id, m_selectedType);
        items << WorkbenchMaterialItem{source.id, category.requestValue(), source.title,
                                       WorkbenchMaterialOrigin::announcement, category.label};
    }
    for (const ChatAttachment &upload : m_uploads)
        items << WorkbenchMaterialItem{upload.fileId, Json(WorkbenchMaterialItem::kUploadType), upload.title,
                                       WorkbenchMaterialOrigin::upload, kUploadLabel};
    return items;
}

// Once m_disposed is set the state may still change, but changed() is no longer emitted.
void WorkbenchMaterialSelectionViewModel::notify()
{
    if (m_disposed)
        return;
    emit changed();
}

// Does not emit changed(); callers follow up with notify() when the other properties have to be
// read again.
void WorkbenchMaterialSelectionViewModel::rebuildMaterialList()
{
    m_materialList->assign(selectedMaterials());
    refreshChosenFlags();
}

// Each row carries its own tick, so the rows are built again whenever m_chosen or m_announcements
// changes.
void WorkbenchMaterialSelectionViewModel::refreshChosenFlags()
{
    QList<WorkbenchAnnouncementRow> rows;
    rows.reserve(m_announcements.size());
    for (const KnowledgeSource &source : m_announcements)
        rows << WorkbenchAnnouncementRow{source, m_chosen.contains(source.id)};
    m_announcementList->assign(std::move(rows));
}

// The order matters: fetchSourceTypes() may replace m_selectedType, which fetchAnnouncements()
// sends as its filter. A failed category load is caught inside, so the announcements are still
// requested.
QCoro::Task<void> WorkbenchMaterialSelectionViewModel::loadInitial()
{
    QCoro::Task<void> types = fetchSourceTypes();
    co_await std::move(types);
    QCoro::Task<void> first = fetchAnnouncements(true);
    co_await std::move(first);
}

// Does nothing while a load is running or once categories are held. A failure or an empty answer
// leaves m_sourceTypes empty, so a later call asks again.
QCoro::Task<void> WorkbenchMaterialSelectionViewModel::fetchSourceTypes()
{
    if (m_loadingSourceTypes || !m_sourceTypes.isEmpty() || !m_knowledge)
        co_return;
    // The object may be destroyed during the await, so the guard is tested before members are used
    // again. The local repository pointer keeps the called object alive even if
    // configureFromServices() replaces m_knowledge meanwhile.
    const auto self = LatestRequest::ownerGuard(this);
    const auto repository = m_knowledge;
    m_loadingSourceTypes = true;
    const QString agentId = m_services ? m_services->sessionProfile()->agentId() : QString();
    m_errorMessage.clear();
    notify();
    try {
        QCoro::Task<QList<KnowledgeSourceType>> pending = repository->fetchSourceTypes(agentId, m_stockCode);
        const QList<KnowledgeSourceType> loaded = co_await std::move(pending);
        if (!self)
            co_return;
        QList<KnowledgeSourceType> kept;
        for (const KnowledgeSourceType &raw : loaded) {
            const KnowledgeSourceType type = raw.withFirstChildSelected();
            // Types without a key are dropped too, since requestSelectType() finds a type by its
            // key.
            if (type.isDashboard() || type.label.trimmed().isEmpty() || type.key().isEmpty())
                continue;
            kept << type;
        }
        m_sourceTypes = kept;
        QList<FilterCategory> categories;
        for (const KnowledgeSourceType &type : kept)
            categories.append({type.key(), type.label, {}});
        m_sourceTypeCategories->setCategories(categories);
        if (!kept.isEmpty()) {
            // The selection survives the load if its key is still offered: the loaded entry takes
            // its place, with the chosen child carried over. If the key is gone, the first
            // category is selected. An empty list leaves the selection alone.
            const auto same = std::find_if(kept.begin(), kept.end(),
                                           [&](const KnowledgeSourceType &t) { return t.key() == m_selectedType.key(); });
            if (same == kept.end()) {
                m_selectedType = kept.first();
            } else if (m_selectedType.selectedChild) {
                m_selectedType = same->withSelectedChild(*m_selectedType.selectedChild);
            } else {
                m_selectedType = *same;
            }
        }
        m_sourceTypesError.clear();
    } catch (...) {
        if (!self)
            co_return;
        m_errorMessage = userSafeErrorMessage(std::current_exception(), kSourceTypesFailed);
        // loadInitial() goes straight on to a refresh that clears m_errorMessage; this copy stays
        // until a category load succeeds.
        m_sourceTypesError = m_errorMessage;
    }
    m_loadingSourceTypes = false;
    notify();
}

// A refresh replaces the list and starts at page one; otherwise the next page is appended. A
// failed refresh leaves the earlier announcements listed, as m_announcements changes only on
// success.
QCoro::Task<void> WorkbenchMaterialSelectionViewModel::fetchAnnouncements(bool refresh)
{
    if (!m_knowledge)
        co_return;
    // A first page makes every earlier page stale; a next page follows the list shown.
    const auto ticket = refresh ? m_announcementLoads.start() : m_announcementLoads.current();
    if (refresh) {
        m_page = 1;
        m_hasMore = true;
        m_loadingAnnouncements = true;
        // A next page still in flight has just become stale and will return without resetting its
        // flag, so the refresh clears it here.
        m_loadingMore = false;
        m_errorMessage.clear();
        m_announcementError.clear();
    } else {
        if (m_loadingAnnouncements || m_loadingMore || !m_hasMore)
            co_return;
        m_loadingMore = true;
    }
    const int page = m_page;
    notify();

    const auto repository = m_knowledge;
    try {
        QCoro::Task<KnowledgeSourcePage> pending =
            repository->fetchSources(page, m_searchQuery, m_stockCode, m_selectedType);
        const KnowledgeSourcePage loaded = co_await std::move(pending);
        // A newer refresh now owns the list and the loading flags, so a stale answer leaves even
        // the flags untouched.
        if (!ticket)
            co_return;
        if (refresh) {
            m_announcements = loaded.items;
        } else {
            // Entries can shift between pages while the user scrolls, so an id already listed is
            // skipped, as is a repeat within the same page.
            QSet<QString> listed;
            for (const KnowledgeSource &source : m_announcements)
                listed.insert(source.id);
            for (const KnowledgeSource &source : loaded.items) {
                if (!listed.contains(source.id)) {
                    listed.insert(source.id);
                    m_announcements << source;
                }
            }
        }
        // A total of 0 or less says nothing: paging goes on until a page is empty.
        m_hasMore = !loaded.items.isEmpty() && (loaded.total <= 0 || m_announcements.size() < loaded.total);
        // With a total of 45 and 20 new items a page, list sizes of 20 and 40 move m_page to 2 and
        // 3; at 45 m_hasMore is false and the page stays.
        if (m_hasMore)
            m_page = page + 1;
    } catch (...) {
        if (!ticket)
            co_return;
        m_errorMessage = userSafeErrorMessage(std::current_exception(), kAnnouncementsFailed);
        m_announcementError = m_errorMessage;
        // Stops further paging after an error; a refresh sets it again.
        m_hasMore = false;
    }
    m_loadingAnnouncements = false;
    m_loadingMore = false;
    refreshChosenFlags();
    notify();
}

// Ticks made under the previous type are kept, along with the category recorded for them.
void WorkbenchMaterialSelectionViewModel::selectType(const KnowledgeSourceType &type)
{
    if (type.requestKey() == m_selectedType.requestKey())
        return;
    m_selectedType = type;
    launchTask(fetchAnnouncements(true), QStringLiteral("material announcements"));
}

// Comparing trimmed text means that added spaces send no request. There is no delay here: each
// different query starts a refresh, whose ticket makes the answer to the previous query stale.
void WorkbenchMaterialSelectionViewModel::updateSearchQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchQuery)
        return;
    m_searchQuery = trimmed;
    notify();
    launchTask(fetchAnnouncements(true), QStringLiteral("material announcements"));
}

// The announcement itself is stored, not just its id, so a tick outlasts a search or category
// change that no longer lists it. Ticking it again keeps its place in the order but updates the
// stored source and category.
void WorkbenchMaterialSelectionViewModel::toggleAnnouncement(const KnowledgeSource &source, bool selected)
{
    if (selected) {
        if (!m_chosen.contains(source.id))
            m_chosenOrder << source.id;
        m_chosen.insert(source.id, source);
        m_chosenCategory.insert(source.id, m_selectedType);
    } else {
        m_chosen.remove(source.id);
        m_chosenCategory.remove(source.id);
        m_chosenOrder.removeAll(source.id);
    }
    // The source may refer to a row of the announcement model, whose rows are replaced here, so it
    // must not be used after this call.
    rebuildMaterialList();
    notify();
}

// Uploads the files one after another and returns how many succeeded; a refused or failed file
// does not stop the rest. Returns 0 without starting if an upload or a submit is running.
QCoro::Task<int> WorkbenchMaterialSelectionViewModel::uploadFiles(QList<ChatUploadInput> inputs)
{
    if (m_uploading || m_submitting || inputs.isEmpty() || !m_chat)
        co_return 0;
    const auto self = LatestRequest::ownerGuard(this);
    const auto chat = m_chat;
    m_uploading = true;
    m_errorMessage.clear();
    notify();

    int uploaded = 0;
    QStringList failures;
    for (const ChatUploadInput &given : inputs) {
        ChatUploadInput input;
        input.title = given.title;
        input.size = given.size;
        input.path = given.path;
        input.stockCode = m_stockCode;
        input.agentId = QString::number(m_preset.agentId);
        input.uploadType = 1;
        // A refused file is never sent; the policy's own text becomes its failure message.
        if (const auto refusal = ChatUploadPolicy::validate(input)) {
            failures << *refusal;
            continue;
        }
        try {
            QCoro::Task<ChatAttachment> pending = chat->uploadFile(input);
            const ChatAttachment attachment = co_await std::move(pending);
            if (!self)
                co_return uploaded;
            // A file id that is already listed is replaced and moves to the end, so the list holds
            // it once, though it still counts as uploaded.
            m_uploads.removeIf([&](const ChatAttachment &a) { return a.fileId == attachment.fileId; });
            m_uploads << attachment;
            ++uploaded;
            // Each file shows up in the list as soon as it is done; changed() waits until the
            // whole batch has ended.
            rebuildMaterialList();
        } catch (...) {
            if (!self)
                co_return uploaded;
            failures << input.title + QStringLiteral("：") + userSafeErrorMessage(std::current_exception(), kUploadFailed);
        }
    }
    // One failure is shown in its own words, several as one general message. Of three files, one
    // refused and one failing, the result is 1 and m_errorMessage becomes kSomeUploadsFailed.
    if (failures.size() == 1)
        m_errorMessage = failures.first();
    else if (failures.size() > 1)
        m_errorMessage = kSomeUploadsFailed;
    m_uploading = false;
    notify();
    co_return uploaded;
}

// The origin decides which store is searched, so an upload and an announcement with equal ids do
// not remove each other.
void WorkbenchMaterialSelectionViewModel::removeMaterial(const WorkbenchMaterialItem &item)
{
    if (item.origin == WorkbenchMaterialOrigin::announcement) {
        m_chosen.remove(item.id);
        m_chosenCategory.remove(item.id);
        m_chosenOrder.removeAll(item.id);
    } else {
        m_uploads.removeIf([&](const ChatAttachment &a) { return a.fileId == item.id; });
    }
    rebuildMaterialList();
    notify();
}

void WorkbenchMaterialSelectionViewModel::clearMaterials()
{
    if (!canClear())
        return;
    // The three m_chosen containers hold the same ids and must change together:
    // selectedMaterials() walks m_chosenOrder and looks each id up in m_chosen.
    m_chosen.clear();
    m_chosenCategory.clear();
    m_chosenOrder.clear();
    m_uploads.clear();
    rebuildMaterialList();
    notify();
}

// The checks come before any state changes, so a refused call leaves m_submitting and
// m_errorMessage as they were. Being a coroutine, it delivers these exceptions when the task is
// awaited, not at the call.
QCoro::Task<ReportTaskCreationResult> WorkbenchMaterialSelectionViewModel::submit()
{
    if (selectedCount() == 0)
        throw WorkbenchOutputException(kNothingChosen);
    if (m_submitting)
        throw WorkbenchOutputException(kAlreadySubmitting);
    if (m_preset.agentId <= 0 || m_preset.reportType <= 0)
        throw WorkbenchOutputException(kInvalidPreset);
    if (m_stockCode.trimmed().isEmpty())
        throw WorkbenchOutputException(kMissingCompany);
    if (!m_outputs)
        throw WorkbenchOutputException(kSubmitFailed);

    const auto self = LatestRequest::ownerGuard(this);
    const auto outputs = m_outputs;
    m_submitting = true;
    m_errorMessage.clear();
    notify();

    WorkbenchOutputRepository::ReportTaskRequest request;
    request.agentId = m_preset.agentId;
    request.reportType = m_preset.reportType;
    request.fileType = 0;
    request.stockCode = m_stockCode;
    Json sources = Json::array();
    for (const WorkbenchMaterialItem &item : selectedMaterials())
        sources.push_back(item.toAgentSource());
    request.agentSource = std::move(sources);

    // The exception is held back so that success and failure share the clean-up below, and is
    // rethrown only after m_submitting has been reset.
    std::exception_ptr failure;
    ReportTaskCreationResult result;
    try {
        QCoro::Task<ReportTaskCreationResult> pending = outputs->createReportTask(std::move(request));
        result = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page is gone its members are left alone, but the result or the exception still
    // reaches whoever awaits the task.
    if (self) {
        if (failure)
            m_errorMessage = userSafeErrorMessage(failure, kSubmitFailed);
        m_submitting = false;
        notify();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

// Requests in flight are not cancelled. Invalidating the tickets makes runUpload() and runSubmit()
// end without a toast or closeRequested, and notify() stays silent.
void WorkbenchMaterialSelectionViewModel::dispose()
{
    m_disposed = true;
    m_untilDisposed.invalidate();
}

void WorkbenchMaterialSelectionViewModel::componentComplete()
{
    // Puts the first load off to the next pass of the event loop. dispose() may run before that,
    // hence the test; with this object as context, the call is dropped if the object is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (!m_disposed)
            requestLoadInitial();
    });
}

void WorkbenchMaterialSelectionViewModel::requestLoadInitial()
{
    launchTask(loadInitial(), QStringLiteral("material selection"));
}

void WorkbenchMaterialSelectionViewModel::requestRefresh()
{
    launchTask(fetchAnnouncements(true), QStringLiteral("material announcements"));
}

// Loads the categories again, and the announcements only if that changed the selection; otherwise
// the list on show still fits and is left alone.
void WorkbenchMaterialSelectionViewModel::retrySourceTypes()
{
    // The object is passed as a parameter, not captured: parameters are moved into the coroutine
    // frame, while captures would die with the temporary lambda at the first suspension.
    launchTask(
        [](WorkbenchMaterialSelectionViewModel *self) -> QCoro::Task<void> {
            const auto alive = LatestRequest::ownerGuard(self);
            const QString listed = self->m_selectedType.requestKey();
            QCoro::Task<void> types = self->fetchSourceTypes();
            co_await std::move(types);
            if (!alive || self->m_disposed || self->m_selectedType.requestKey() == listed)
                co_return;
            QCoro::Task<void> first = self->fetchAnnouncements(true);
            co_await std::move(first);
        }(this),
        QStringLiteral("material categories"));
}

void WorkbenchMaterialSelectionViewModel::requestMore()
{
    launchTask(fetchAnnouncements(false), QStringLiteral("material announcements"));
}

// A key that is not among the loaded categories is ignored.
void WorkbenchMaterialSelectionViewModel::requestSelectType(const QString &key)
{
    for (const KnowledgeSourceType &type : std::as_const(m_sourceTypes)) {
        if (type.key() == key) {
            selectType(type);
            return;
        }
    }
}

void WorkbenchMaterialSelectionViewModel::requestSelectChild(const QString &childKey)
{
    for (const KnowledgeSourceType &child : std::as_const(m_selectedType.children)) {
        if (child.key() == childKey) {
            selectType(m_selectedType.withSelectedChild(child));
            // selectType() may have replaced m_selectedType, whose children this loop is walking,
            // so the loop must not go on.
            return;
        }
    }
}

void WorkbenchMaterialSelectionViewModel::requestSearch(const QString &text)
{
    updateSearchQuery(text);
}

void WorkbenchMaterialSelectionViewModel::toggleAnnouncementAt(int row, bool selected)
{
    if (row < 0 || row >= m_announcementList->count())
        return;
    toggleAnnouncement(m_announcementList->at(row).source, selected);
}

void WorkbenchMaterialSelectionViewModel::removeMaterialAt(int row)
{
    if (row < 0 || row >= m_materialList->count())
        return;
    removeMaterial(m_materialList->at(row));
}

// Stock code and agent id are left out here because uploadFiles() fills them in. A busy page
// ignores the pick, so no second batch is queued.
void WorkbenchMaterialSelectionViewModel::uploadPickedFiles(const QList<QUrl> &files)
{
    if (m_uploading || m_submitting)
        return;
    QList<ChatUploadInput> inputs;
    for (const QUrl &url : files) {
        // A URL that is not local has no file path, so its full text is used in place of one.
        const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : url.toString());
        ChatUploadInput input;
        input.title = info.fileName();
        input.size = info.size();
        input.path = info.filePath();
        input.uploadType = 1;
        inputs << input;
    }
    if (inputs.isEmpty())
        return;
    launchTask(runUpload(std::move(inputs)), QStringLiteral("material upload"), kUploadFailed);
}

QCoro::Task<void> WorkbenchMaterialSelectionViewModel::runUpload(QList<ChatUploadInput> inputs)
{
    // Taken before the upload starts, so a dispose() while it runs makes the ticket stale and
    // m_errorMessage is not read afterwards.
    const auto ticket = m_untilDisposed.current();
    QCoro::Task<int> pending = uploadFiles(std::move(inputs));
    const int count = co_await std::move(pending);
    if (!ticket)
        co_return;
    // A batch that fails in part shows both toasts: with one failure among three files, the
    // success toast says 2 and the error toast gives the reason.
    if (count > 0)
        AppToast::success(QStringLiteral("已上传 ") + QString::number(count) + QStringLiteral(" 份文档"));
    if (!m_errorMessage.isEmpty())
        AppToast::error(m_errorMessage);
}

// In return mode nothing is sent: the materials go to the caller as a list of maps. Otherwise a
// report task is created, and the page asks to close only when that succeeds.
void WorkbenchMaterialSelectionViewModel::confirm()
{
    if (!canSubmit())
        return;
    if (m_returnSelection) {
        QVariantList materials;
        for (const WorkbenchMaterialItem &item : selectedMaterials())
            materials << item.toVariantMap();
        emit closeRequested(materials);
        return;
    }
    launchTask(runSubmit(), QStringLiteral("material submit"), kSubmitFailed);
}

// On success closeRequested carries a map with the task id and message. On failure it is not
// emitted, so the user can try again with the same materials. The toast also covers the early
// checks in submit(), which do not set m_errorMessage.
QCoro::Task<void> WorkbenchMaterialSelectionViewModel::runSubmit()
{
    const auto ticket = m_untilDisposed.current();
    try {
        QCoro::Task<ReportTaskCreationResult> pending = submit();
        const ReportTaskCreationResult result = co_await std::move(pending);
        if (!ticket)
            co_return;
        if (!result.message.isEmpty())
            AppToast::success(result.message);
        emit closeRequested(QVariantMap{{QStringLiteral("taskId"), result.taskId},
                                        {QStringLiteral("message"), result.message}});
    } catch (...) {
        if (!ticket)
            co_return;
        AppToast::error(userSafeErrorMessage(std::current_exception(), kSubmitFailed));
    }
}

// Builds a single filter with its patterns separated by spaces: extensions pdf and txt would give
// "文档 (*.pdf *.txt)". They come from ChatUploadPolicy, the class that also validates files in
// uploadFiles().
QStringList WorkbenchMaterialSelectionViewModel::fileNameFilters()
{
    QStringList patterns;
    for (const QString &extension : ChatUploadPolicy::acceptedExtensions())
        patterns << QStringLiteral("*.") + extension;
    return {QStringLiteral("文档 (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
}

} // namespace tvr
