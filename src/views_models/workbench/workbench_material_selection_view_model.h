#pragma once

#include "common/latest_request.h"
#include "data/services/chat_upload_input.h"
#include "domain/models/chat_attachment.h"
#include "domain/models/knowledge_source.h"
#include "domain/models/report_task_result.h"
#include "domain/models/workbench_material_item.h"
#include "domain/models/workshop_preset_type.h"
#include "views_models/database/knowledge_source_tile_data.h"
#include "views_models/filter_category_list_model.h"
#include "common/item_list_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace tvr {

class AppServices;
class ChatRepository;
class KnowledgeSourceRepository;
class WorkbenchOutputRepository;

// One announcement row of the material page.
struct WorkbenchAnnouncementRow
{
    KnowledgeSource source;
    bool chosen = false;

    bool operator==(const WorkbenchAnnouncementRow &other) const
    {
        return chosen == other.chosen && source.id == other.source.id && source.title == other.source.title
               && source.showTime == other.source.showTime;
    }
};

class WorkbenchAnnouncementListModel : public ItemListModel<WorkbenchAnnouncementRow>
{
    Q_OBJECT

public:
    enum Role { SourceIdRole = Qt::UserRole + 1, TitleRole, ShowTimeRole, ChosenRole };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const WorkbenchAnnouncementRow &row, int role) const override;
};

class WorkbenchMaterialListModel : public ItemListModel<WorkbenchMaterialItem>
{
    Q_OBJECT

public:
    enum Role { MaterialIdRole = Qt::UserRole + 1, TitleRole, BadgeRole, IsUploadRole };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

    // The badge: the item's type label, else "检索" or "本地文档" by origin.
    static QString badgeText(const WorkbenchMaterialItem &item);

protected:
    QVariant itemData(const WorkbenchMaterialItem &item, int role) const override;
};

// The state behind the material selection page: the announcement categories
// (loaded once), the paged and searched announcement list of the selected
// category, the chosen announcements with the category each was chosen under,
// the uploaded documents, and the report-task submission. The page owns it:
// it loads once the page completes it, and work that ends after the page
// went touches nothing.
class WorkbenchMaterialSelectionViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // Set from QML: the data layer comes from the services, the generation
    // type and the mode from the route's payload.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QVariant routePayload READ routePayload WRITE setRoutePayload NOTIFY changed)

    Q_PROPERTY(QString presetName READ presetName NOTIFY changed)
    Q_PROPERTY(bool returnSelection READ returnSelection NOTIFY changed)
    Q_PROPERTY(bool announcementValidationAgent READ isAnnouncementValidationAgent NOTIFY changed)
    Q_PROPERTY(tvr::FilterCategoryListModel *sourceTypeCategories READ sourceTypeCategories CONSTANT)
    Q_PROPERTY(QString selectedTypeKey READ selectedTypeKey NOTIFY changed)
    Q_PROPERTY(tvr::KnowledgeSourceChildrenData childCategories READ childCategories NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY changed)
    Q_PROPERTY(bool loadingAnnouncements READ loadingAnnouncements NOTIFY changed)
    Q_PROPERTY(bool loadingSourceTypes READ loadingSourceTypes NOTIFY changed)
    // Nothing listed yet while the categories or the first page load: the list's loading state.
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    // Why the categories failed, until they load; empty otherwise.
    Q_PROPERTY(QString sourceTypesError READ sourceTypesError NOTIFY changed)
    // Why the announcements failed, until the next first page; empty otherwise.
    Q_PROPERTY(QString announcementError READ announcementError NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool canClear READ canClear NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY changed)
    Q_PROPERTY(tvr::WorkbenchAnnouncementListModel *announcementList READ announcementList CONSTANT)
    Q_PROPERTY(tvr::WorkbenchMaterialListModel *materialList READ materialList CONSTANT)

public:
    static inline const QString kSourceTypesFailed = QStringLiteral("知识库分类加载失败");
    static inline const QString kAnnouncementsFailed = QStringLiteral("公告加载失败");
    static inline const QString kUploadFailed = QStringLiteral("文件上传失败");
    static inline const QString kSomeUploadsFailed = QStringLiteral("部分文件上传失败，请检查后重试");
    static inline const QString kNothingChosen = QStringLiteral("请至少选择或上传一份素材");
    static inline const QString kAlreadySubmitting = QStringLiteral("报告任务正在提交，请稍候");
    static inline const QString kInvalidPreset = QStringLiteral("该生成类型参数无效");
    static inline const QString kMissingCompany = QStringLiteral("缺少公司信息");
    static inline const QString kSubmitFailed = QStringLiteral("报告生成任务提交失败");
    static inline const QString kUploadLabel = QStringLiteral("本地文档");
    static constexpr int kAnnouncementValidationAgentId = 10;

    // For QML: configured through `services` and `routePayload`.
    explicit WorkbenchMaterialSelectionViewModel(QObject *parent = nullptr);
    WorkbenchMaterialSelectionViewModel(std::shared_ptr<WorkbenchOutputRepository> outputs,
                                        std::shared_ptr<KnowledgeSourceRepository> knowledge,
                                        std::shared_ptr<ChatRepository> chat, WorkshopPresetType preset,
                                        QString stockCode, bool returnSelection = false, QObject *parent = nullptr);
    ~WorkbenchMaterialSelectionViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    QVariant routePayload() const { return m_routePayload; }
    void setRoutePayload(const QVariant &payload);

    const WorkshopPresetType &preset() const { return m_preset; }
    QString presetName() const { return m_preset.displayName(); }
    QString stockCode() const { return m_stockCode; }
    bool returnSelection() const { return m_returnSelection; }
    // Return-selection mode for agent 10 (or type id "10"): announcements only
    // under the default category, no tabs.
    bool isAnnouncementValidationAgent() const;

    QList<KnowledgeSourceType> sourceTypes() const { return m_sourceTypes; }
    const KnowledgeSourceType &selectedType() const { return m_selectedType; }
    const QList<KnowledgeSource> &announcements() const { return m_announcements; }
    FilterCategoryListModel *sourceTypeCategories() const { return m_sourceTypeCategories; }
    QString selectedTypeKey() const { return m_selectedType.key(); }
    KnowledgeSourceChildrenData childCategories() const { return KnowledgeSourceChildrenData::from(m_selectedType); }
    QString searchQuery() const { return m_searchQuery; }
    bool loadingAnnouncements() const { return m_loadingAnnouncements; }
    bool loadingSourceTypes() const { return m_loadingSourceTypes; }
    bool listLoading() const
    {
        return (m_loadingSourceTypes || m_loadingAnnouncements) && m_announcements.isEmpty()
               && m_announcementError.isEmpty();
    }
    QString sourceTypesError() const { return m_sourceTypesError; }
    QString announcementError() const { return m_announcementError; }
    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    bool isUploading() const { return m_uploading; }
    bool isSubmitting() const { return m_submitting; }
    QString errorMessage() const { return m_errorMessage; }
    int page() const { return m_page; }

    int selectedCount() const { return int(m_chosenOrder.size() + m_uploads.size()); }
    bool canSubmit() const { return selectedCount() >= 1 && !m_submitting && !m_uploading; }
    bool canClear() const { return selectedCount() > 0 && !m_submitting; }
    QString submitText() const;
    QString emptyListText() const;
    QList<WorkbenchMaterialItem> selectedMaterials() const;
    bool isAnnouncementSelected(const KnowledgeSource &source) const { return m_chosen.contains(source.id); }
    const QList<ChatAttachment> &uploads() const { return m_uploads; }

    WorkbenchAnnouncementListModel *announcementList() const { return m_announcementList; }
    WorkbenchMaterialListModel *materialList() const { return m_materialList; }

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> fetchSourceTypes();
    QCoro::Task<void> fetchAnnouncements(bool refresh);
    void selectType(const KnowledgeSourceType &type);
    void updateSearchQuery(const QString &text);
    void toggleAnnouncement(const KnowledgeSource &source, bool selected);
    // Inputs carry title, size and path; the stock code and agent id are added.
    QCoro::Task<int> uploadFiles(QList<ChatUploadInput> inputs);
    void removeMaterial(const WorkbenchMaterialItem &item);
    void clearMaterials();
    QCoro::Task<ReportTaskCreationResult> submit();
    void dispose();

    void classBegin() override {}
    // The initial load, a turn of the event loop later.
    void componentComplete() override;

    // The page's calls.
    Q_INVOKABLE void requestLoadInitial();
    Q_INVOKABLE void requestRefresh();
    // The categories again after they failed; the list follows a changed category.
    Q_INVOKABLE void retrySourceTypes();
    Q_INVOKABLE void requestMore();
    Q_INVOKABLE void requestSelectType(const QString &key);
    Q_INVOKABLE void requestSelectChild(const QString &childKey);
    Q_INVOKABLE void requestSearch(const QString &text);
    Q_INVOKABLE void toggleAnnouncementAt(int row, bool selected);
    Q_INVOKABLE void removeMaterialAt(int row);
    Q_INVOKABLE void requestClearMaterials() { clearMaterials(); }
    // Picked local files: uploaded one after another, then "已上传 N 份文档"
    // and the failure, if any, as toasts.
    Q_INVOKABLE void uploadPickedFiles(const QList<QUrl> &files);
    // Confirming: the chosen materials (return-selection mode) or the created
    // task (create-task mode) arrive through closeRequested().
    Q_INVOKABLE void confirm();
    // The file dialog's name filters, over the upload policy's extensions.
    Q_INVOKABLE static QStringList fileNameFilters();

signals:
    void servicesChanged();
    void changed();
    // The page closes with `result`: a list of material maps or {taskId, message}.
    void closeRequested(const QVariant &result);

private:
    void notify();
    void rebuildMaterialList();
    void refreshChosenFlags();
    void configureFromServices();
    QCoro::Task<void> runUpload(QList<ChatUploadInput> inputs);
    QCoro::Task<void> runSubmit();

    std::shared_ptr<WorkbenchOutputRepository> m_outputs;
    std::shared_ptr<KnowledgeSourceRepository> m_knowledge;
    std::shared_ptr<ChatRepository> m_chat;
    AppServices *m_services = nullptr;
    QVariant m_routePayload;
    WorkshopPresetType m_preset;
    QString m_stockCode;
    bool m_returnSelection = false;

    QList<KnowledgeSourceType> m_sourceTypes;
    FilterCategoryListModel *m_sourceTypeCategories = new FilterCategoryListModel(this);
    KnowledgeSourceType m_selectedType;
    QList<KnowledgeSource> m_announcements;
    QHash<QString, KnowledgeSource> m_chosen;
    QStringList m_chosenOrder;
    QHash<QString, KnowledgeSourceType> m_chosenCategory;
    QList<ChatAttachment> m_uploads;
    bool m_loadingAnnouncements = false;
    bool m_loadingSourceTypes = false;
    bool m_loadingMore = false;
    bool m_hasMore = true;
    bool m_uploading = false;
    bool m_submitting = false;
    int m_page = 1;
    QString m_searchQuery;
    QString m_errorMessage;
    QString m_sourceTypesError;
    QString m_announcementError;
    bool m_disposed = false;
    // The announcement list shown: a new first page makes earlier pages stale.
    LatestRequest m_announcementLoads{this};
    // Work whose result only dispose() drops (an upload's or a submit's toast).
    LatestRequest m_untilDisposed{this};

    WorkbenchAnnouncementListModel *m_announcementList;
    WorkbenchMaterialListModel *m_materialList;
};

} // namespace tvr
