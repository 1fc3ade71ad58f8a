#pragma once

#include "common/latest_request.h"
#include "domain/models/chat_conversation_summary.h"
#include "state/chat/chat_conversation_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class ChatRepository;

// The list of past conversations: the first page of a search, the next pages
// on demand, deletions. A search asked for while a page loads runs after it.
// Failures go to the error sink (none clears the error at a start).
class ChatConversationHistory final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kHistoryLoadFailed = QStringLiteral("历史对话加载失败");
    static inline const QString kDeleteFailed = QStringLiteral("删除历史对话失败");
    static constexpr int kPageSize = 20;

    using ErrorSink = std::function<void(const std::optional<QString> &)>;

    ChatConversationHistory(std::shared_ptr<ChatRepository> repository, ErrorSink reportError,
                            QObject *parent = nullptr);

    ChatConversationListModel *conversations() const { return m_conversations; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasMore() const { return m_hasMore; }
    int page() const { return m_page; }
    const QString &keywords() const { return m_keywords; }

    QCoro::Task<void> load(QString keywords);
    QCoro::Task<void> loadMore();
    // True when the server deleted it; the entry left the list.
    QCoro::Task<bool> remove(qint64 conversationId);
    // Loads in flight change nothing any more.
    void cancelPending() { m_calls.invalidate(); }

signals:
    // The loading flags, the page, the more-flag or the keywords changed.
    void stateChanged();

private:
    QCoro::Task<void> runLoads(QString keywords);
    void setLoading(bool loading, bool more);

    std::shared_ptr<ChatRepository> m_repository;
    ErrorSink m_reportError;
    ChatConversationListModel *m_conversations;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasMore = true;
    int m_page = 0;
    QString m_keywords;
    std::optional<QString> m_queuedKeywords;
    LatestRequest m_calls{this};
};

} // namespace tvr
