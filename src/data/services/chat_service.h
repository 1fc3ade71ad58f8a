#pragma once

#include "common/http_utils.h"
#include "common/json.h"
#include "data/services/chat_upload_input.h"
#include "common/sse_post_client.h"
#include "data/services/chat_raw_stream_session.h"
#include "domain/models/chat_share_target.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tvr {

// The chat endpoints (all POST on the API host). It only builds paths and
// parameters and hands back what the API client returned; testing the reply
// is the repository's job.
class DefaultChatService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kModelListPath = QStringLiteral("/chat_new/model_list");
    static inline const QString kAgentCategoryListPath = QStringLiteral("/home/agent_category_list");
    static inline const QString kChatListPath = QStringLiteral("/index_new/chat_list");
    static inline const QString kModuleListPath = QStringLiteral("/chat_new/module_list");
    static inline const QString kDeleteChatRecordPath = QStringLiteral("/index_new/del_chat_record");
    static inline const QString kAttachmentsPath = QStringLiteral("/api/v2/chat-record/attachments");
    static inline const QString kLikePath = QStringLiteral("/chat_api/like_motion");
    static inline const QString kSharePath = QStringLiteral("/api/v2/ai/qa/share");
    static inline const QString kUploadPath = QStringLiteral("/home/upload_knowledge");
    static constexpr std::chrono::milliseconds kDefaultUploadHeadTimeout{60'000};
    static inline const QString kUploadNoContent = QStringLiteral("未读取到附件内容");
    static inline const QString kUploadBadFormat = QStringLiteral("附件上传响应格式错误");
    static inline const QString kUploadFailed = QStringLiteral("附件上传失败");
    static constexpr int kHistoryPageSize = 100;
    static constexpr int kConversationPageSize = 20;

    static RequestFunction defaultRequest();

    explicit DefaultChatService(RequestFunction request = defaultRequest());
    ~DefaultChatService();
    DefaultChatService(const DefaultChatService &) = delete;
    DefaultChatService &operator=(const DefaultChatService &) = delete;

    QCoro::Task<HttpResult> fetchConfiguration();
    // The composer's skills; whole envelope, over the service's own client.
    QCoro::Task<HttpResult> fetchChatAgentOptions();
    QCoro::Task<HttpResult> fetchHistory(qint64 tid);
    QCoro::Task<HttpResult> fetchConversations(QString keywords, int page);
    QCoro::Task<HttpResult> deleteConversation(qint64 tid);
    QCoro::Task<HttpResult> fetchGeneratedAttachments(QString questionId);
    QCoro::Task<HttpResult> likeAnswer(QString questionId);
    // Whole envelope, over the service's own client.
    QCoro::Task<HttpResult> createShareLink(QList<ChatShareTarget> targets);

    // Posts the file as multipart over the service's own client. Data: the
    // reply's "data" (or the reply itself without it). Every failure is an
    // envelope; a refused login (HTTP 403 or state/code 403) has ended the
    // session already and carries the code 403.
    QCoro::Task<HttpResult> uploadFile(ChatUploadInput input);
    // How long an upload waits for the response head; the body may take as
    // long as it needs.
    void setUploadHeadTimeout(std::chrono::milliseconds timeout) { m_uploadHeadTimeout = timeout; }
    // Makes the connection of one answer; answers never share one.
    using SseClientFactory = std::function<std::unique_ptr<SsePostClient>()>;
    static SseClientFactory defaultSseClientFactory();
    // An empty factory restores the default (the client's own limits).
    void setSseClientFactory(SseClientFactory factory);

    // Posts the answer request `body` (with "global_agent_id" added, then
    // signed) on a new connection. Every outcome arrives on the session.
    std::unique_ptr<ChatRawStreamSession> startAnswer(const Json &body);

    // The first of the profile's stock code keys whose text is not blank, trimmed.
    static QString resolveGlobalStockCode();

    // One client for the life of the service, made on first use.
    QNetworkAccessManager *client();

private:
    QCoro::Task<HttpResult> send(QString path, Json params, bool returnWhole, bool ownClient = false);

    RequestFunction m_request;
    SseClientFactory m_sseClientFactory = defaultSseClientFactory();
    std::unique_ptr<QNetworkAccessManager> m_client;
    std::chrono::milliseconds m_uploadHeadTimeout = kDefaultUploadHeadTimeout;
};

} // namespace tvr
