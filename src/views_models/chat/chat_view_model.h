#pragma once

#include "app/app_services.h"
#include "state/chat/chat_session.h"
#include "state/chat/chat_kinds.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tvr {

// A page's view of the application's chat state (ChatSession): made where it
// is used, in QML as `ChatViewModel { services: AppServices }`, so every page
// that shows the chat (the home AI tab, the desktop rail, the history page)
// sees the same open conversation and the same streaming answer. It holds only
// what QML reads and calls; C++ works on the state itself (session()). The
// state outlives the view; a view without a state reads as empty and its calls
// do nothing.
class ChatViewModel : public QObject
{
    Q_OBJECT
    // Set from QML: the view follows the services' chat state.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(tvr::ChatMessageListModel *messages READ messages NOTIFY sessionChanged)
    Q_PROPERTY(tvr::ChatConversationListModel *conversations READ conversations NOTIFY sessionChanged)
    Q_PROPERTY(tvr::ChatAgentOptionListModel *chatAgentOptions READ chatAgentOptions NOTIFY sessionChanged)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY activityChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY activityChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY activityChanged)

    Q_PROPERTY(tvr::ChatKinds::Mode chatMode READ chatMode NOTIFY conversationChanged)

    Q_PROPERTY(QString activeAgentName READ activeAgentName NOTIFY agentChanged)
    Q_PROPERTY(bool hasActiveAgent READ hasActiveAgent NOTIFY agentChanged)
    Q_PROPERTY(QString selectedChatAgentKey READ selectedChatAgentKey NOTIFY agentChanged)
    Q_PROPERTY(QString selectedChatAgentLabel READ selectedChatAgentLabel NOTIFY agentChanged)

    Q_PROPERTY(bool isLoadingConversations READ isLoadingConversations NOTIFY historyStateChanged)
    Q_PROPERTY(bool isLoadingMoreConversations READ isLoadingMoreConversations NOTIFY historyStateChanged)
    Q_PROPERTY(bool hasMoreConversations READ hasMoreConversations NOTIFY historyStateChanged)

    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)

public:
    // For QML: the state comes with `services`.
    explicit ChatViewModel(QObject *parent = nullptr);
    // A view of a state that outlives it (tests and tools that show a state
    // of their own); `services`, once set, still takes over.
    explicit ChatViewModel(ChatSession *session, QObject *parent = nullptr);
    ~ChatViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    // The state shown, for the C++ objects a page hands this view to; null
    // without services (or once they are gone).
    ChatSession *session() const { return m_chat; }

    ChatMessageListModel *messages() const { return m_chat ? m_chat->messages() : nullptr; }
    ChatConversationListModel *conversations() const { return m_chat ? m_chat->conversations() : nullptr; }
    ChatAgentOptionListModel *chatAgentOptions() const { return m_chat ? m_chat->chatAgentOptions() : nullptr; }
    bool isLoading() const { return m_chat && m_chat->isLoading(); }
    bool isGenerating() const { return m_chat && m_chat->isGenerating(); }
    bool isUploading() const { return m_chat && m_chat->isUploading(); }
    ChatKinds::Mode chatMode() const { return ChatKinds::modeOf(m_chat ? m_chat->chatMode() : ChatMode::chat); }
    QString activeAgentName() const { return m_chat ? m_chat->activeAgentNameOrEmpty() : QString(); }
    bool hasActiveAgent() const { return m_chat && m_chat->hasActiveAgent(); }
    QString selectedChatAgentKey() const { return m_chat ? m_chat->selectedChatAgentKeyOrEmpty() : QString(); }
    // The selected skill's label; empty without one.
    QString selectedChatAgentLabel() const { return m_chat ? m_chat->selectedChatAgentLabel() : QString(); }
    bool isLoadingConversations() const { return m_chat && m_chat->isLoadingConversations(); }
    bool isLoadingMoreConversations() const { return m_chat && m_chat->isLoadingMoreConversations(); }
    bool hasMoreConversations() const { return m_chat && m_chat->hasMoreConversations(); }
    QString errorMessage() const { return m_chat ? m_chat->errorMessageOrEmpty() : QString(); }
    bool hasError() const { return m_chat && m_chat->hasError(); }

    // Calls from QML; none does anything without a state.
    Q_INVOKABLE bool selectChatMode(tvr::ChatKinds::Mode mode);
    Q_INVOKABLE void selectChatAgent(const QString &key);
    Q_INVOKABLE void clearAgentContext();
    Q_INVOKABLE void clearError();

signals:
    void servicesChanged();
    // The view follows another state (or none): every property may differ.
    void sessionChanged();
    // The state's notifications, passed on.
    void activityChanged();
    void conversationChanged();
    void agentChanged();
    void historyStateChanged();
    void errorMessageChanged();

private:
    void follow(ChatSession *session);

    QPointer<AppServices> m_services;
    QPointer<ChatSession> m_chat;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tvr
