#include "views_models/chat/chat_view_model.h"

#include "data/repositories/chat_repository.h"

#include <utility>

namespace tvr {

ChatViewModel::ChatViewModel(QObject *parent)
    : QObject(parent)
{
}

ChatViewModel::ChatViewModel(ChatSession *session, QObject *parent)
    : QObject(parent)
{
    follow(session);
}

ChatViewModel::ChatViewModel(std::shared_ptr<ChatRepository> repository, QObject *parent)
    : ChatViewModel(std::move(repository), Options{}, parent)
{
}

ChatViewModel::ChatViewModel(std::shared_ptr<ChatRepository> repository, Options options, QObject *parent)
    : QObject(parent)
    , m_ownSession(new ChatSession(std::move(repository), std::move(options), this))
{
    follow(m_ownSession);
}

ChatViewModel::~ChatViewModel()
{
    m_isDisposed = true;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

void ChatViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    if (!m_ownSession)
        follow(services ? services->chatSession() : nullptr);
    emit servicesChanged();
}

void ChatViewModel::follow(ChatSession *session)
{
    if (m_chat == session)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_chat = session;
    if (session && !m_isDisposed) {
        m_connections << connect(session, &ChatSession::changed, this, &ChatViewModel::changed)
                      << connect(session, &ChatSession::activityChanged, this, &ChatViewModel::activityChanged)
                      << connect(session, &ChatSession::conversationChanged, this, &ChatViewModel::conversationChanged)
                      << connect(session, &ChatSession::agentChanged, this, &ChatViewModel::agentChanged)
                      << connect(session, &ChatSession::presetQuestionChanged, this,
                                 &ChatViewModel::presetQuestionChanged)
                      << connect(session, &ChatSession::historyStateChanged, this,
                                 &ChatViewModel::historyStateChanged)
                      << connect(session, &ChatSession::errorMessageChanged, this,
                                 &ChatViewModel::errorMessageChanged)
                      << connect(session, &ChatSession::stagedSourcesDropped, this,
                                 &ChatViewModel::stagedSourcesDropped);
    }
    if (m_isDisposed)
        return;
    emit sessionChanged();
    emit activityChanged();
    emit conversationChanged();
    emit agentChanged();
    emit presetQuestionChanged();
    emit historyStateChanged();
    emit errorMessageChanged();
    emit changed();
}

void ChatViewModel::dispose()
{
    if (m_isDisposed)
        return;
    m_isDisposed = true;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_ownSession)
        m_ownSession->dispose();
}

// ---------------------------------------------------------------- calls from QML, none without a state

void ChatViewModel::stopAnswer()
{
    if (m_chat)
        m_chat->stopAnswer();
}

bool ChatViewModel::startNewConversation(bool clearAgentSources)
{
    return m_chat && m_chat->startNewConversation(clearAgentSources);
}

void ChatViewModel::selectChatAgent(const QString &key)
{
    if (m_chat)
        m_chat->selectChatAgent(key);
}

void ChatViewModel::clearSelectedChatAgent()
{
    if (m_chat)
        m_chat->clearSelectedChatAgent();
}

void ChatViewModel::clearAgentContext()
{
    if (m_chat)
        m_chat->clearAgentContext();
}

void ChatViewModel::clearError()
{
    if (m_chat)
        m_chat->clearError();
}

void ChatViewModel::clearAgentSources()
{
    if (m_chat)
        m_chat->clearAgentSources();
}

void ChatViewModel::clearContextAgentSources()
{
    if (m_chat)
        m_chat->clearContextAgentSources();
}

void ChatViewModel::setChatAgentMaterialSelected(bool selected)
{
    if (m_chat)
        m_chat->setChatAgentMaterialSelected(selected);
}

void ChatViewModel::removePendingAttachment(const QString &fileId)
{
    if (m_chat)
        m_chat->removePendingAttachment(fileId);
}

void ChatViewModel::clearPendingAttachments()
{
    if (m_chat)
        m_chat->clearPendingAttachments();
}

void ChatViewModel::requestInitialize()
{
    if (m_chat)
        m_chat->requestInitialize();
}

void ChatViewModel::submit(const QString &question, const QString &stockCode)
{
    if (m_chat)
        m_chat->submit(question, stockCode);
}

void ChatViewModel::regenerateAnswer(const QString &answerId, const QString &stockCode)
{
    if (m_chat)
        m_chat->regenerateAnswer(answerId, stockCode);
}

} // namespace tvr
