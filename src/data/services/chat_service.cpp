#include "data/services/chat_service.h"

#include "common/auth_manager.h"

namespace tvr {

namespace {

// `send` is copied into the call, so the service may go away while it waits.
QCoro::Task<HttpResult> sendVia(HttpRequestFunction send, HttpRequest request)
{
    // Started outside the co_await expression (g++ 12 mishandles temporaries inside it).
    QCoro::Task<HttpResult> pending = send(std::move(request));
    HttpResult result = co_await std::move(pending);
    co_return result;
}

} // namespace

DefaultChatService::DefaultChatService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

DefaultChatService::~DefaultChatService() = default;

DefaultChatService::RequestFunction DefaultChatService::defaultRequest()
{
    return apiRequestFunction();
}

QNetworkAccessManager *DefaultChatService::client()
{
    if (!m_client)
        m_client = std::make_unique<QNetworkAccessManager>();
    return m_client.get();
}

DefaultChatService::SseClientFactory DefaultChatService::defaultSseClientFactory()
{
    return [] { return std::make_unique<SsePostClient>(); };
}

void DefaultChatService::setSseClientFactory(SseClientFactory factory)
{
    m_sseClientFactory = factory ? std::move(factory) : defaultSseClientFactory();
}

std::unique_ptr<ChatRawStreamSession> DefaultChatService::startAnswer(const Json &body)
{
    Json params = body.is_object() ? body : Json::object();
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    return std::make_unique<ChatRawStreamSession>(m_sseClientFactory(), SsePostClient::kAnswerPath, params);
}

QString DefaultChatService::resolveGlobalStockCode()
{
    const Json &profile = AuthManager::userProfile();
    if (!profile.is_object())
        return {};
    for (const char *key : {"stock_code", "stockCode", "company_stock_code", "companyStockCode", "code"}) {
        const auto it = profile.find(key);
        if (it == profile.end())
            continue;
        const QString text = jsonText(*it).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QCoro::Task<HttpResult> DefaultChatService::fetchConfiguration()
{
    return send(kModelListPath, Json::object(), false);
}

QCoro::Task<HttpResult> DefaultChatService::fetchChatAgentOptions()
{
    Json params = Json::object();
    params["is_skill"] = 1;
    params["stock_code"] = toStdString(resolveGlobalStockCode());
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    return send(kAgentCategoryListPath, std::move(params), true, true);
}

QCoro::Task<HttpResult> DefaultChatService::fetchHistory(qint64 tid)
{
    Json params = Json::object();
    params["tid"] = tid;
    params["page"] = 1;
    params["page_size"] = kHistoryPageSize;
    return send(kChatListPath, std::move(params), false);
}

QCoro::Task<HttpResult> DefaultChatService::fetchConversations(QString keywords, int page)
{
    Json params = Json::object();
    params["keywords"] = toStdString(keywords);
    params["page"] = page;
    params["page_size"] = kConversationPageSize;
    return send(kModuleListPath, std::move(params), false);
}

QCoro::Task<HttpResult> DefaultChatService::deleteConversation(qint64 tid)
{
    Json params = Json::object();
    params["tid"] = tid;
    return send(kDeleteChatRecordPath, std::move(params), true);
}

QCoro::Task<HttpResult> DefaultChatService::fetchGeneratedAttachments(QString questionId)
{
    Json params = Json::object();
    params["id"] = toStdString(questionId);
    return send(kAttachmentsPath, std::move(params), true);
}

QCoro::Task<HttpResult> DefaultChatService::likeAnswer(QString questionId)
{
    Json params = Json::object();
    params["id"] = toStdString(questionId);
    params["motion"] = 1;
    return send(kLikePath, std::move(params), true);
}

QCoro::Task<HttpResult> DefaultChatService::createShareLink(QList<ChatShareTarget> targets)
{
    Json items = Json::array();
    for (const ChatShareTarget &target : targets)
        items.push_back(target.toJson());
    Json params = Json::object();
    params["items"] = std::move(items);
    params["stock_code"] = toStdString(resolveGlobalStockCode());
    return send(kSharePath, std::move(params), true, true);
}

QCoro::Task<HttpResult> DefaultChatService::send(QString path, Json params, bool returnWhole, bool ownClient)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = returnWhole;
    if (ownClient)
        request.client = client();
    return sendVia(m_request, std::move(request));
}

} // namespace tvr
