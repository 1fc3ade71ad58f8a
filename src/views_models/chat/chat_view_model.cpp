/*
 * Relays one ChatSession to QML. Both ways of getting a session, the constructor and
 * setServices(), end in follow(), which moves the signal connections over and then announces
 * everything as changed. The calls from QML go straight to the session and rely on its signals
 * coming back through those connections.
 */
#include "views_models/chat/chat_view_model.h"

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

ChatViewModel::~ChatViewModel() = default;

void ChatViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // Switched before servicesChanged goes out, so its listeners already find the new session;
    // null services leave the view without one.
    follow(services ? services->chatSession() : nullptr);
    emit servicesChanged();
}

void ChatViewModel::follow(ChatSession *session)
{
    if (m_chat == session)
        return;
    // Just the stored connections are cut, so what other objects connected to the old session
    // stays.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Replaced before the signals below, because their listeners read the getters at once.
    m_chat = session;
    if (session) {
        m_connections << connect(session, &ChatSession::activityChanged, this, &ChatViewModel::activityChanged)
                      << connect(session, &ChatSession::conversationChanged, this, &ChatViewModel::conversationChanged)
                      << connect(session, &ChatSession::agentChanged, this, &ChatViewModel::agentChanged)
                      << connect(session, &ChatSession::historyStateChanged, this,
                                 &ChatViewModel::historyStateChanged)
                      << connect(session, &ChatSession::errorMessageChanged, this,
                                 &ChatViewModel::errorMessageChanged);
    }
    emit sessionChanged();
    // Each property is re-read on its own notify signal only, so sessionChanged alone would leave
    // isLoading or errorMessage showing the former session's values.
    emit activityChanged();
    emit conversationChanged();
    emit agentChanged();
    emit historyStateChanged();
    emit errorMessageChanged();
}

bool ChatViewModel::selectChatMode(ChatKinds::Mode mode)
{
    // False without a session; otherwise the session's own answer.
    return m_chat && m_chat->setChatMode(ChatKinds::chatModeOf(mode));
}

void ChatViewModel::selectChatAgent(const QString &key)
{
    if (m_chat)
        m_chat->selectChatAgent(key);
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

} // namespace tvr
