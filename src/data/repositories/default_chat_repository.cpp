/*
 * Runs the chat calls through the service and turns each reply into chat models or a typed
 * exception. The coroutines share one path: copy the service pointer, start the request, wait,
 * then hand the reply to successObject, replyData or the upload helpers, which throw on a refusal,
 * and map what is left. Agent options, history and conversations must arrive as lists, but single
 * entries that cannot be used are skipped. createShareLink also leaves the server's message in a
 * shared slot that lastShareMessage reads later.
 */
#include "data/repositories/default_chat_repository.h"

#include "common/http_result.h"
#include "common/json_readers.h"
#include "data/repositories/default_chat_answer_session.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

namespace {

// The first of "msg" and "message" that is not blank, trimmed; nothing when
// neither is, or when the reply is not an object.
std::optional<QString> replyMessage(const Json &reply)
{
    const QString text = json::firstText(reply, {"msg", "message"});
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Throws for a refused login or an envelope that did not succeed.
void throwUnlessSuccess(const Json &envelope, const QString &fallback)
{
    const QString message = replyMessage(envelope).value_or(fallback);
    // The login test runs before the success test, so a refused login surfaces as
    // ChatAuthenticationException and not as the general failure below.
    if (envelopeIsAuthError(envelope))
        throw ChatAuthenticationException(message, 403);
    if (!envelopeIsSuccess(envelope))
        throw ChatRepositoryException(message, envelopeCode(envelope));
}

// The object a successful reply stands for: an object under "data", else the
// envelope itself. Data the client already took out of a successful envelope
// counts when it is an object.
Json successObject(const HttpResult &reply, const QString &fallback)
{
    const Json &value = reply.value();
    // With the envelope already gone there is no server message to quote, so data that is not an
    // object fails with the fallback text alone.
    if (reply.isData()) {
        if (value.is_object())
            return value;
        throw ChatRepositoryException(fallback);
    }
    if (!value.is_object())
        throw ChatRepositoryException(fallback);
    throwUnlessSuccess(value, fallback);
    const auto data = value.find("data");
    // A list, text or null under "data" is no error: the whole envelope is returned, so a
    // successful {"data": [], "url": "x"} still yields its url to createShareLink.
    if (data != value.end() && data->is_object())
        return *data;
    return value;
}

// The data of a reply: what is under "data" when the key is present (even as
// null), else the envelope itself.
Json replyData(const HttpResult &reply)
{
    const Json &value = reply.value();
    // Taken-out data and bare lists have no envelope to test, so they pass as they are and the
    // caller checks the shape.
    if (reply.isData() || !value.is_object())
        return value;
    throwUnlessSuccess(value, DefaultChatRepository::kRequestFailed);
    const auto data = value.find("data");
    // For the callers that need a list both odd cases end the same way: a null under "data" fails
    // requireList as null, and a missing key fails it as the envelope object.
    return data != value.end() ? *data : value;
}

// The object an upload's data stands for: its "data" object when it has one,
// else the object itself, unless it carries a refusal of its own.
Json uploadSuccessObject(const Json &result)
{
    if (!result.is_object())
        throw ChatRepositoryException(DefaultChatRepository::kUploadFailed);
    // Only "state", else "code": an uploaded file's own "status" is no verdict.
    const auto state = result.find("state");
    // A null "state" counts as absent, so {"state": null, "code": 403} is judged by its 403.
    const Json &code = state != result.end() && !state->is_null() ? *state : json::firstPresent(result, {"code"});
    const QString message = replyMessage(result).value_or(DefaultChatRepository::kUploadFailed);
    // Just 403 and 0 are refusals here; a value that matches neither lets the upload through.
    if (envelopeCodeMatches(code, 403))
        throw ChatAuthenticationException(message, 403);
    if (envelopeCodeMatches(code, 0))
        throw ChatRepositoryException(message, 0);
    const auto data = result.find("data");
    if (data != result.end() && data->is_object())
        return *data;
    return result;
}

// "file_id", else "fid", else "id" as trimmed text; when that is empty, the
// first entry of "success_kb_ids" that is not blank.
QString uploadAttachmentId(const Json &object)
{
    // The key is chosen before its text is tested: {"file_id": " ", "id": 7} trims to empty and
    // goes on to "success_kb_ids" without trying "id".
    const QString direct = jsonText(json::firstPresent(object, {"file_id", "fid", "id"})).trimmed();
    if (!direct.isEmpty())
        return direct;
    const auto ids = object.find("success_kb_ids");
    if (ids == object.end() || !ids->is_array())
        return {};
    for (const Json &id : *ids) {
        const QString text = jsonText(id).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Returns its own argument, so the caller must keep the Json alive while it loops; the callers
// below hold it in a local for that reason.
const Json &requireList(const Json &data, const QString &badFormat)
{
    if (!data.is_array())
        throw ChatRepositoryException(badFormat);
    return data;
}

} // namespace

DefaultChatRepository::DefaultChatRepository(std::shared_ptr<DefaultChatService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<ChatConfiguration> DefaultChatRepository::fetchConfiguration()
{
    // This copy keeps the service alive across the wait, since the repository, and m_service with
    // it, may be destroyed before the reply arrives. The other coroutines do the same.
    const std::shared_ptr<DefaultChatService> service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchConfiguration();
    const HttpResult reply = co_await std::move(pending);
    co_return ChatConfiguration::fromJson(successObject(reply, kConfigurationFailed));
}

QCoro::Task<QList<ChatAgentOption>> DefaultChatRepository::fetchChatAgentOptions()
{
    const std::shared_ptr<DefaultChatService> service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchChatAgentOptions();
    const HttpResult reply = co_await std::move(pending);
    const Json data = replyData(reply);
    QList<ChatAgentOption> options;
    for (const Json &element : requireList(data, kAgentOptionsBadFormat)) {
        if (!element.is_object())
            continue;
        ChatAgentOption option = ChatAgentOption::fromJson(element);
        // A disabled option, one without a positive id or one without a label is dropped quietly
        // and does not fail the list.
        if (option.isEnabled && option.agentId > 0 && !option.label().isEmpty())
            options.append(std::move(option));
    }
    co_return options;
}

QCoro::Task<QList<ChatMessage>> DefaultChatRepository::fetchHistory(qint64 tid)
{
    const std::shared_ptr<DefaultChatService> service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchHistory(tid);
    const HttpResult reply = co_await std::move(pending);
    const Json data = replyData(reply);
    QList<ChatMessage> messages;
    for (const Json &element : requireList(data, kHistoryBadFormat)) {
        // An object is appended without a further test of what it holds, unlike the options above
        // and the conversations below.
        if (element.is_object())
            messages.append(ChatMessage::fromJson(element));
    }
    co_return messages;
}

QCoro::Task<QList<ChatConversationSummary>> DefaultChatRepository::fetchConversations(QString keywords, int page)
{
    const std::shared_ptr<DefaultChatService> service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchConversations(std::move(keywords), page);
    const HttpResult reply = co_await std::move(pending);
    const Json data = replyData(reply);
    QList<ChatConversationSummary> conversations;
    for (const Json &element : requireList(data, kConversationsBadFormat)) {
        if (!element.is_object())
            continue;
        ChatConversationSummary summary = ChatConversationSummary::fromJson(element);
        // A tid of 0 is kept and a negative one dropped, whereas an agentId must be above 0.
        if (summary.tid >= 0)
            conversations.append(std::move(summary));
    }
    co_return conversations;
}

QCoro::Task<void> DefaultChatRepository::deleteConversation(qint64 tid)
{
    const std::shared_ptr<DefaultChatService> service = m_service;
    QCoro::Task<HttpResult> pending = service->deleteConversation(tid);
    const HttpResult reply = co_await std::move(pending);
    // The returned object is not needed; the call is made for the exception it throws on a
    // refusal.
    successObject(reply, kDeleteFailed);
}

QCoro::Task<QList<ChatGeneratedAttachment>> DefaultChatRepository::fetchGeneratedAttachments(QString questionId)
{
    const QString id = questionId.trimmed();
    // A blank id gives an empty list without sending a request.
    if (id.isEmpty())
        co_return {};
    const std::shared_ptr<DefaultChatService> service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchGeneratedAttachments(id);
    const HttpResult reply = co_await std::move(pending);
    const Json data = replyData(reply);
    QList<ChatGeneratedAttachment> attachments;
    // The shape is left to objectElements, so this call has no bad-format message of its own.
    // Attachments without a url are then left out.
    for (const Json &element : chat::objectElements(data)) {
        ChatGeneratedAttachment attachment = ChatGeneratedAttachment::fromJson(element);
        if (!attachment.url.trimmed().isEmpty())
            attachments.append(std::move(attachment));
    }
    co_return attachments;
}

QCoro::Task<void> DefaultChatRepository::likeAnswer(QString questionId)
{
    const std::shared_ptr<DefaultChatService> service = m_service;
    // The id goes to the service as given, neither trimmed nor tested for being blank.
    QCoro::Task<HttpResult> pending = service->likeAnswer(std::move(questionId));
    const HttpResult reply = co_await std::move(pending);
    successObject(reply, kLikeFailed);
}

QCoro::Task<QString> DefaultChatRepository::createShareLink(QList<ChatShareTarget> targets)
{
    if (targets.isEmpty())
        throw ChatRepositoryException(kShareNoTargets);
    const std::shared_ptr<DefaultChatService> service = m_service;
    // The slot is filled before the success test below, so a refused share leaves its message too,
    // and a reply without a message clears what an earlier call left.
    const std::shared_ptr<std::optional<QString>> lastMessage = m_lastShareMessage;
    QCoro::Task<HttpResult> pending = service->createShareLink(std::move(targets));
    const HttpResult reply = co_await std::move(pending);
    *lastMessage = replyMessage(reply.value());
    const Json result = successObject(reply, kShareFailed);
    const auto url = result.find("url");
    // The url may sit under "data" or in the envelope itself, as successObject returns either. A
    // missing or blank one fails the call even though the envelope reported success.
    const QString link = url != result.end() ? jsonText(*url).trimmed() : QString();
    if (link.isEmpty())
        throw ChatRepositoryException(kShareFailed);
    co_return link;
}

std::optional<QString> DefaultChatRepository::lastShareMessage() const
{
    // Empty until a share reply has been read. With overlapping calls it is the message of the
    // reply read last, which need not belong to the call started last.
    return *m_lastShareMessage;
}

std::unique_ptr<ChatAnswerSession> DefaultChatRepository::startAnswer(const ChatAnswerRequest &request)
{
    // The session takes ownership of the raw stream the service returns, and the caller owns the
    // session.
    return std::make_unique<DefaultChatAnswerSession>(m_service->startAnswer(request.toJson()));
}

QCoro::Task<ChatAttachment> DefaultChatRepository::uploadFile(ChatUploadInput input)
{
    const std::shared_ptr<DefaultChatService> service = m_service;
    // The input is not moved into the call, because its title, extension and size are needed again
    // after the wait.
    QCoro::Task<HttpResult> pending = service->uploadFile(input);
    const HttpResult reply = co_await std::move(pending);
    if (!reply.isSuccess()) {
        const QString message = reply.message(kUploadFailed);
        if (reply.isAuthError())
            throw ChatAuthenticationException(message, 403);
        throw ChatRepositoryException(message, envelopeCode(reply.value()));
    }

    Json attachment = uploadSuccessObject(reply.value());
    // The reply's object is brought into the one shape fromJson reads: the id moves to "file_id"
    // from whichever key held it, and title, type and size come from the input, replacing what the
    // reply says about them.
    attachment["file_id"] = toStdString(uploadAttachmentId(attachment));
    attachment["title"] = toStdString(input.title);
    attachment["type"] = toStdString(input.extension());
    attachment["size"] = input.size;
    ChatAttachment uploaded = ChatAttachment::fromJson(attachment);
    // The server took the file, but a later question could not refer to it without an id, so this
    // case fails with a message of its own.
    if (uploaded.fileId.isEmpty())
        throw ChatRepositoryException(kUploadMissingFileId);
    co_return uploaded;
}

} // namespace tvr
