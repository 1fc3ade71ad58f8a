#pragma once

#include "data/repositories/knowledge_source_exception.h"
#include "data/services/knowledge_source_service.h"
#include "domain/models/knowledge_chart_card.h"
#include "domain/models/knowledge_source.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

using KnowledgeChartCardPtr = std::shared_ptr<const KnowledgeChartCard>;

// The knowledge database's data layer: tests replies for success, reads the
// models and throws KnowledgeSourceException with the call's own text. Chart
// configurations are cached per stock code and id (64 entries, the least
// recently used evicted, empty answers included), one request per key is
// shared by all who ask, and at most 4 of them run at a time. Each owner
// makes its own repository, and so its own cache.
class KnowledgeSourceRepository
{
public:
    static constexpr int kChartCardCacheLimit = 64;
    static constexpr int kMaxConcurrentChartRequests = 4;

    static inline const QString kSourceTypesFailed = QStringLiteral("来源类型加载失败");
    static inline const QString kSourcesFailed = QStringLiteral("来源加载失败");
    static inline const QString kDetailFailed = QStringLiteral("获取来源详情失败");
    static inline const QString kSearchFailed = QStringLiteral("搜索来源失败");
    static inline const QString kImportFailed = QStringLiteral("导入来源失败");
    static inline const QString kChartFailed = QStringLiteral("获取图表配置失败");

    explicit KnowledgeSourceRepository(std::shared_ptr<KnowledgeSourceService> service);
    ~KnowledgeSourceRepository();
    KnowledgeSourceRepository(const KnowledgeSourceRepository &) = delete;
    KnowledgeSourceRepository &operator=(const KnowledgeSourceRepository &) = delete;

    QCoro::Task<QList<KnowledgeSourceType>> fetchSourceTypes(QString agentId, QString stockCode);
    // A non-blank query searches; a blank one lists.
    QCoro::Task<KnowledgeSourcePage> fetchSources(int page, QString query, QString stockCode, KnowledgeSourceType type,
                                                  QPointer<RequestCancellation> cancellation = {});
    QCoro::Task<KnowledgeSourceDetail> fetchSourceDetail(QString agentId, KnowledgeSource source, QString stockCode,
                                                         KnowledgeSourceType type);
    QCoro::Task<KnowledgeSourcePage> searchNewSources(QPointer<RequestCancellation> cancellation, QString companyCode,
                                                      int page, QString query, int searchType, QString stockCode,
                                                      std::optional<KnowledgeSourceType> type = {});
    QCoro::Task<KnowledgeSource> importSearchResult(QString agentId, int searchType, KnowledgeSource source,
                                                    QString stockCode, std::optional<KnowledgeSourceType> type = {});
    // Never fails on a server answer: a failure is an empty list.
    QCoro::Task<QList<KnowledgeSourceCompany>> searchCompanies(QString keywords);
    // Null when the server has no configuration; the same object while cached.
    QCoro::Task<KnowledgeChartCardPtr> fetchChartCardConfig(QString id, QString stockCode);
    void invalidateChartCardCache(const QString &stockCode);

    // For tests: the cache keys, least recently used first.
    QStringList cachedChartCardKeys() const;

    struct ChartState;

private:
    std::shared_ptr<KnowledgeSourceService> m_service;
    std::shared_ptr<ChartState> m_chart;
};

} // namespace tvr
