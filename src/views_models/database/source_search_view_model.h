#pragma once

#include "common/insertion_ordered_map.h"
#include "common/latest_request.h"
#include "common/request_cancellation.h"
#include "domain/models/knowledge_source.h"
#include "views_models/home/home_view_model.h"
#include "common/item_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <functional>
#include <optional>

namespace tvr {

class AppNavigation;
class KnowledgeSourceRepository;

enum class SourceSearchMode { Web, Database };

// The loaded search results as cards: the tile data, the card's texts and
// whether the result is ticked.
class SourceSearchResultListModel : public ItemListModel<KnowledgeSource>
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, TileRole, TitleRole, DescriptionRole, MetaRole, SelectedRole };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;
    void setSelectedIds(const QSet<QString> &ids);
    void setDatabaseMode(bool database) { m_database = database; }

    // The caption of a card: web "source · time", database "name code · time".
    static QString metaText(const KnowledgeSource &source, bool database);

protected:
    QVariant itemData(const KnowledgeSource &item, int role) const override;

private:
    QSet<QString> m_selected;
    bool m_database = false;
};

// The page that searches the web or the knowledge database for new sources,
// ticks results and imports them into the user's own sources. Results are
// paged 20 at a time; every new search, and every change of mode, category
// or company, starts over with an empty selection; late replies of an older
// search or company request change nothing. The reference limit is the
// guard's (the home screen's), asked before any tick.
class SourceSearchViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // From QML: the home screen lends its repository, guard and chat hooks.
    Q_PROPERTY(tvr::HomeViewModel *home READ home WRITE setHome NOTIFY homeChanged)
    Q_PROPERTY(QString agentId READ agentId WRITE setAgentId NOTIFY homeChanged)
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY homeChanged)

    Q_PROPERTY(bool databaseMode READ databaseMode NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY changed)
    Q_PROPERTY(QStringList typeLabels READ typeLabels NOTIFY changed)
    Q_PROPERTY(QStringList typeKeys READ typeKeys NOTIFY changed)
    Q_PROPERTY(QString selectedTypeKey READ selectedTypeKey NOTIFY changed)
    Q_PROPERTY(bool hdyResults READ hdyResults NOTIFY changed)
    Q_PROPERTY(QStringList companyNames READ companyNames NOTIFY changed)
    Q_PROPERTY(QStringList companyCodes READ companyCodes NOTIFY changed)
    Q_PROPERTY(bool hasSelectedCompany READ hasSelectedCompany NOTIFY changed)
    Q_PROPERTY(bool loadingTypes READ loadingTypes NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool loadingCompanies READ loadingCompanies NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY changed)
    Q_PROPERTY(bool noMore READ noMore NOTIFY changed)
    Q_PROPERTY(int total READ totalCount NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString loadMoreErrorMessage READ loadMoreErrorMessage NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(bool allLoadedSelected READ isAllLoadedSelected NOTIFY changed)
    Q_PROPERTY(tvr::SourceSearchResultListModel *results READ resultsModel CONSTANT)

public:
    using ReferenceGuard = std::function<bool(int)>;

    static constexpr int kPageSize = 20;
    static constexpr std::chrono::milliseconds kCompanyDebounce{300};
    static inline const QString kSearchFailed = QStringLiteral("搜索来源失败，请稍后重试");
    static inline const QString kImportFailed = QStringLiteral("来源导入失败，请稍后重试");
    static inline const QString kPartialImportSuffix = QStringLiteral(" 条来源导入失败，已引用其余来源");

    explicit SourceSearchViewModel(QObject *parent = nullptr);
    SourceSearchViewModel(KnowledgeSourceRepository *repository, QString agentId, QString stockCode,
                          QObject *parent = nullptr);
    ~SourceSearchViewModel() override;

    HomeViewModel *home() const { return m_home; }
    void setHome(HomeViewModel *home);
    QString agentId() const { return m_agentId; }
    void setAgentId(const QString &id);
    QString stockCode() const { return m_stockCode; }
    void setStockCode(const QString &code);
    void setReferenceGuard(ReferenceGuard guard) { m_guard = std::move(guard); }
    void setReplySuggestionHandler(std::function<void(const HdyReplySuggestion &)> handler)
    {
        m_replySuggestion = std::move(handler);
    }
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }
    void setCompanyDebounce(std::chrono::milliseconds interval) { m_companyTimer.setInterval(interval); }

    SourceSearchMode mode() const { return m_mode; }
    bool databaseMode() const { return m_mode == SourceSearchMode::Database; }
    QString query() const { return m_query; }
    bool canSearch() const;
    QList<KnowledgeSourceType> sourceTypes() const { return m_sourceTypes; }
    std::optional<KnowledgeSourceType> selectedType() const { return m_selectedType; }
    QStringList typeLabels() const;
    QStringList typeKeys() const;
    QString selectedTypeKey() const { return m_selectedType ? m_selectedType->key() : QString(); }
    bool hdyResults() const { return databaseMode() && m_selectedType && m_selectedType->isHdy(); }
    QList<KnowledgeSourceCompany> companies() const { return m_companies; }
    QStringList companyNames() const;
    QStringList companyCodes() const;
    std::optional<KnowledgeSourceCompany> selectedCompany() const { return m_selectedCompany; }
    bool hasSelectedCompany() const { return m_selectedCompany.has_value(); }
    QList<KnowledgeSource> results() const { return m_results; }
    bool loadingTypes() const { return m_loadingTypes; }
    bool searching() const { return m_searching; }
    bool loadingMore() const { return m_loadingMore; }
    bool loadingCompanies() const { return m_loadingCompanies; }
    bool importing() const { return m_importing; }
    // Importing, or handing the import to the chat: the body is frozen and back refused.
    bool busy() const { return m_importing || m_submitting; }
    bool hasSearched() const { return m_hasSearched; }
    bool noMore() const { return m_noMore; }
    qint64 total() const { return m_total; }
    int totalCount() const { return int(std::clamp<qint64>(m_total, 0, std::numeric_limits<int>::max())); }
    int resultCount() const { return int(m_results.size()); }
    int currentPage() const { return m_page; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    QString loadMoreErrorMessage() const { return m_loadMoreErrorMessage.value_or(QString()); }
    int selectedCount() const { return int(m_selection.size()); }
    QList<KnowledgeSource> selectedResults() const { return m_selection.values(); }
    bool isAllLoadedSelected() const;
    bool isSelected(const KnowledgeSource &source) const { return m_selection.contains(source.id); }
    SourceSearchResultListModel *resultsModel() const { return m_resultsModel; }

    QCoro::Task<void> loadSourceTypes();
    void updateQuery(const QString &text) { m_query = text; }
    void selectMode(SourceSearchMode mode);
    QCoro::Task<void> selectType(KnowledgeSourceType type);
    void selectCompany(std::optional<KnowledgeSourceCompany> company);
    QCoro::Task<void> searchCompanies(QString text);
    QCoro::Task<void> search(bool allowEmptyQuery = false);
    QCoro::Task<void> loadMore();
    void toggleResult(const KnowledgeSource &source, bool selected);
    void toggleAllLoaded(bool selected);
    QCoro::Task<KnowledgeSourceImportResult> importSelected();
    void dispose();

    // --- the page's actions
    // Every edit of the query field (no notification, no search).
    Q_INVOKABLE void setQueryText(const QString &text);
    Q_INVOKABLE void requestSearch();
    Q_INVOKABLE void requestLoadMore();
    Q_INVOKABLE void requestSelectMode(bool database);
    Q_INVOKABLE void requestSelectType(int index);
    // A company field edit: a chosen company whose name no longer matches is
    // dropped; suggestions follow 300 ms after the last edit, none while an
    // input-method composition is open.
    Q_INVOKABLE void companyTextEdited(const QString &text, bool composing);
    Q_INVOKABLE void chooseCompany(int index);
    Q_INVOKABLE void clearCompany();
    // Ticks go through the guard with the selection's size after the change;
    // unticks never ask. False when refused or ignored.
    Q_INVOKABLE bool toggleResultAt(int row, bool selected);
    Q_INVOKABLE bool toggleAllLoadedChecked(bool selected);
    // The banner's "问AI": imports, then asks the page to close with the result.
    Q_INVOKABLE void askAi();
    Q_INVOKABLE void openDetailAt(int row);
    Q_INVOKABLE void openReplySuggestionAt(int row);
    // A detail page's reference action (every category but the interaction
    // platform, web results too): ticks the result through the guard, then
    // imports as "问AI" does. False when refused or busy.
    bool referenceSearchResultInAiConversation(const KnowledgeSource &source);
    Q_INVOKABLE bool referenceResultInAiConversation(const QString &id);

    // The guard's count for ticking a row / every loaded row.
    int selectionCountAfterToggle(const KnowledgeSource &source) const;
    int loadedSelectionCountAfterToggleAll() const;
    QCoro::Task<void> submitToAi();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void homeChanged();
    void changed();
    // The page closes with the import result (a KnowledgeSourceImportResult).
    void closeRequested(const QVariant &result);

private:
    void clearSearchState();
    void notify();
    std::optional<QString> failureMessage(std::exception_ptr error) const;
    std::optional<KnowledgeSourceType> snapshotType() const;
    void syncSelection();
    bool ask(int count) const { return !m_guard || m_guard(count); }

    QPointer<HomeViewModel> m_home;
    KnowledgeSourceRepository *m_repository = nullptr;
    QString m_agentId;
    QString m_stockCode;
    ReferenceGuard m_guard;
    std::function<void(const HdyReplySuggestion &)> m_replySuggestion;
    AppNavigation *m_navigation = nullptr;

    SourceSearchMode m_mode = SourceSearchMode::Web;
    QString m_query;
    QList<KnowledgeSourceType> m_sourceTypes;
    std::optional<KnowledgeSourceType> m_selectedType;
    QList<KnowledgeSourceCompany> m_companies;
    std::optional<KnowledgeSourceCompany> m_selectedCompany;
    QList<KnowledgeSource> m_results;
    InsertionOrderedMap<KnowledgeSource> m_selection;
    int m_page = 1;
    qint64 m_total = 0;
    bool m_noMore = false;
    bool m_loadingTypes = false;
    bool m_searching = false;
    bool m_loadingMore = false;
    bool m_loadingCompanies = false;
    bool m_importing = false;
    bool m_submitting = false;
    bool m_hasSearched = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_loadMoreErrorMessage;
    QPointer<RequestCancellation> m_cancellation;
    // The search shown and its next pages; a new search, a cleared one or dispose() makes them stale.
    LatestRequest m_searches{this};
    // The company suggestions for the last keystroke.
    LatestRequest m_companySearches{this};
    // Work that only dispose() ends (the source types, an import).
    LatestRequest m_untilDisposed{this};
    struct Snapshot
    {
        QString query;
        SourceSearchMode mode = SourceSearchMode::Web;
        std::optional<KnowledgeSourceType> type;
        QString companyCode;
    } m_snapshot;
    QString m_pendingCompanyText;
    QTimer m_companyTimer;
    SourceSearchResultListModel *m_resultsModel;
    bool m_disposed = false;
};

} // namespace tvr
