#pragma once

#include "common/insertion_ordered_map.h"
#include "common/latest_request.h"
#include "common/request_cancellation.h"
#include "domain/models/knowledge_source.h"
#include "views_models/database/knowledge_source_list_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

class KnowledgeSourceRepository;

// A boolean that one tile follows (its tick, its detail spinner), so a change
// redraws that tile instead of the whole list.
class KnowledgeKeyFlag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)

public:
    explicit KnowledgeKeyFlag(bool value, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    {
    }
    bool value() const { return m_value; }
    void setValue(bool value)
    {
        if (m_value == value)
            return;
        m_value = value;
        emit valueChanged();
    }

signals:
    void valueChanged();

private:
    bool m_value;
};

// The knowledge database of one bound company: the source categories, one
// paged and searchable list per category (keyed by its request key), the
// shared search text, the ticked sources and the detail being loaded. A
// change of stock code or agent resets everything but the current category;
// late replies of an older context, category request or page are dropped.
// The reference limit is the home screen's, not this model's.
class DatabaseViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QString selectedTypeKey READ selectedTypeKey NOTIFY changed)
    Q_PROPERTY(bool loadingSourceTypes READ loadingSourceTypes NOTIFY changed)
    Q_PROPERTY(bool loadingSources READ loadingSources NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool noMore READ noMore NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // Why the last category load failed; empty while none failed.
    Q_PROPERTY(QString sourceTypesError READ sourceTypesError NOTIFY changed)
    Q_PROPERTY(bool hasActiveSearch READ hasActiveSearch NOTIFY changed)
    Q_PROPERTY(int dashboardRevision READ dashboardRevision NOTIFY changed)
    Q_PROPERTY(bool loadRequested READ loadRequested NOTIFY changed)
    Q_PROPERTY(tvr::KnowledgeSourceListModel *sources READ sourcesModel CONSTANT)
    // The category tabs: labels of displaySourceTypes, the current one's index
    // (-1 when it is not among them) and the current category's children.
    Q_PROPERTY(int selectedTypeIndex READ selectedTypeIndex NOTIFY changed)
    Q_PROPERTY(QStringList childLabels READ childLabels NOTIFY changed)
    Q_PROPERTY(int selectedChildIndex READ selectedChildIndex NOTIFY changed)

public:
    using Selection = InsertionOrderedMap<SelectedKnowledgeSource>;

    static inline const QString kLoadFailed = QStringLiteral("来源加载失败，请稍后重试");
    static inline const QString kSourceTypesLoadFailed = QStringLiteral("来源类型加载失败，请稍后重试");

    DatabaseViewModel(KnowledgeSourceRepository *repository, QString stockCode, QString assistantAgentId = {},
                      QSet<QString> hiddenSourceTypeKeys = {}, QObject *parent = nullptr);
    ~DatabaseViewModel() override;

    // The category's request key, "::" and the source id.
    static QString selectionKey(const KnowledgeSource &source, const KnowledgeSourceType &type)
    {
        return type.requestKey() + QStringLiteral("::") + source.id;
    }

    KnowledgeSourceRepository *repository() const { return m_repository; }
    QString stockCode() const { return m_stockCode; }
    QString assistantAgentId() const { return m_assistantAgentId; }
    const QSet<QString> &hiddenSourceTypeKeys() const { return m_hidden; }
    const KnowledgeSourceType &selectedType() const { return m_selectedType; }
    QString selectedTypeKey() const { return m_selectedType.requestKey(); }
    QString query() const { return m_query; }
    bool loadingSourceTypes() const { return m_loadingSourceTypes; }
    int dashboardRevision() const { return m_dashboardRevision; }
    bool loadRequested() const { return m_loadRequested; }
    std::optional<QString> detailLoadingKey() const { return m_detailLoadingKey; }

    // The visible loaded categories; `displaySourceTypes` falls back to the
    // built-in ones until any category has loaded.
    QList<KnowledgeSourceType> sourceTypes() const;
    QList<KnowledgeSourceType> displaySourceTypes() const;
    QList<KnowledgeSource> sources() const;
    KnowledgeSourceListModel *sourcesModel() const { return m_sourcesModel; }
    bool loadingSources() const;
    // The shown category's list has had a reply (its items or its failure).
    bool sourcesLoaded() const;
    bool loadingMore() const;
    bool noMore() const;
    QString errorMessage() const;
    QString sourceTypesError() const { return m_sourceTypesError; }
    bool hasActiveSearch() const { return !m_query.isEmpty(); }
    int selectedTypeIndex() const;
    QStringList childLabels() const;
    int selectedChildIndex() const;
    Selection selectedSourcesByKey() const { return m_selected; }

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> fetchSources(bool refresh);
    QCoro::Task<void> selectType(KnowledgeSourceType type, bool refresh = false);
    QCoro::Task<void> updateSearchQuery(QString text);
    QCoro::Task<void> clearSearch() { return updateSearchQuery({}); }
    // The current list again; the categories first when their last load failed.
    QCoro::Task<void> refresh();
    // After a failed category load: the categories again, then the current
    // list unless it has loaded. Does nothing in any other state.
    QCoro::Task<void> retrySourceTypes();
    // After a further page failed (the list is marked complete with its
    // error): asks for that page again. Does nothing in any other state.
    QCoro::Task<void> retryFailedPage();
    QCoro::Task<void> updateStockCode(QString code);
    QCoro::Task<void> updateAssistantAgentId(QString agentId);
    // The detail, or its failure, goes to the caller unchanged.
    QCoro::Task<KnowledgeSourceDetail> loadDetail(KnowledgeSource source, KnowledgeSourceType type);

    // QML entry points that run the tasks above without waiting.
    Q_INVOKABLE void requestLoadInitial();
    Q_INVOKABLE void requestNextPage();
    Q_INVOKABLE void requestRefresh();
    Q_INVOKABLE void requestRetryFailedPage();
    Q_INVOKABLE void requestRetrySourceTypes();
    Q_INVOKABLE void requestSearch(const QString &text);
    // By index into displaySourceTypes.
    Q_INVOKABLE void requestSelectType(int index);
    // A child of the current category, by index into childLabels.
    Q_INVOKABLE void requestSelectChild(int index);
    // The flags of the current list's row.
    Q_INVOKABLE tvr::KnowledgeKeyFlag *selectionFlagAt(int row);
    Q_INVOKABLE tvr::KnowledgeKeyFlag *detailLoadingFlagAt(int row);

    void toggleSourceForType(const KnowledgeSource &source, const KnowledgeSourceType &type, bool selected);
    void toggleSource(const KnowledgeSource &source, bool selected) { toggleSourceForType(source, m_selectedType, selected); }
    void removeSelected(const QString &key);
    void clearSelected();
    // Kept until dispose; owned by this model.
    KnowledgeKeyFlag *selectionListenable(const KnowledgeSource &source, const KnowledgeSourceType &type);
    KnowledgeKeyFlag *detailLoadingListenable(const KnowledgeSource &source, const KnowledgeSourceType &type);
    // Cancels every list request; later completions change nothing.
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    // Categories, lists, the query and context resets; not selection or detail flags.
    void changed();

private:
    struct SourceState
    {
        QList<KnowledgeSource> items;
        int nextPage = 1;
        int generation = 0;
        QString loadedQuery;
        bool loaded = false;
        bool loading = false;
        bool loadingMore = false;
        bool noMore = false;
        std::optional<QString> errorMessage;
        QPointer<RequestCancellation> cancellation;
    };

    SourceState &stateFor(const QString &requestKey);
    const SourceState *currentState() const;
    bool isHidden(const KnowledgeSourceType &type) const { return m_hidden.contains(type.key()); }
    QCoro::Task<void> fetchSourceTypes();
    // fetchSourceTypes without its failure; false when the context changed meanwhile.
    QCoro::Task<bool> loadSourceTypes();
    QCoro::Task<void> ensureCurrentSourcesLoaded();
    void cancelSourceRequest(SourceState &state);
    QCoro::Task<void> resetContextAndReload();
    void updateSelectionFlags(const QSet<QString> &keys);
    void setDetailLoadingFlag(const QString &key, bool value);
    void showCurrentItems();
    void notify();

    KnowledgeSourceRepository *m_repository;
    QString m_stockCode;
    QString m_assistantAgentId;
    QSet<QString> m_hidden;
    KnowledgeSourceType m_selectedType;
    QString m_query;
    bool m_loadingSourceTypes = false;
    QString m_sourceTypesError;
    int m_dashboardRevision = 0;
    bool m_loadRequested = false;
    // Every load of the company and agent shown; a change of either or dispose() makes them stale.
    LatestRequest m_contextLoads{this};
    QList<KnowledgeSourceType> m_allSourceTypes;
    QHash<QString, SourceState> m_states;
    Selection m_selected;
    QHash<QString, KnowledgeKeyFlag *> m_selectionFlags;
    QHash<QString, KnowledgeKeyFlag *> m_detailLoadingFlags;
    std::optional<QString> m_detailLoadingKey;
    KnowledgeSourceListModel *m_sourcesModel;
    // The key whose items the list model shows.
    QString m_shownKey;
    bool m_disposed = false;
};

} // namespace tvr
