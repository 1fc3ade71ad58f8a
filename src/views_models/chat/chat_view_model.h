#pragma once

#include "app/app_services.h"
#include "state/chat/chat_session.h"
#include "state/chat/chat_kinds.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

class ChatRepository;

// A page's view of the application's chat state (ChatSession): made where it
// is used, in QML as `ChatViewModel { services: AppServices }`, so every page
// that shows the chat (the home AI tab, the desktop rail, the history page)
// sees the same open conversation and the same streaming answer. The state
// outlives the view; a view without a state reads as empty and does nothing.
// C++ callers make it over a state (tests may let it own one of its own).
class ChatViewModel : public QObject
{
    Q_OBJECT
    // Set from QML: the view follows the services' chat state.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(tvr::ChatMessageListModel *messages READ messages NOTIFY sessionChanged)
    Q_PROPERTY(tvr::ChatConversationListModel *conversations READ conversations NOTIFY sessionChanged)
    Q_PROPERTY(tvr::ChatAgentOptionListModel *chatAgentOptions READ chatAgentOptions NOTIFY sessionChanged)
    Q_PROPERTY(tvr::ChatAttachmentListModel *pendingAttachments READ pendingAttachments NOTIFY sessionChanged)
    Q_PROPERTY(tvr::ChatReferenceItemListModel *referenceItems READ referenceItems NOTIFY sessionChanged)
    Q_PROPERTY(tvr::PendingCitationListModel *pendingCitationItems READ pendingCitationItems NOTIFY sessionChanged)

    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY activityChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY activityChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY activityChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY activityChanged)
    Q_PROPERTY(bool chatAgentMaterialSelected READ chatAgentMaterialSelected NOTIFY activityChanged)

    Q_PROPERTY(qint64 tid READ tid NOTIFY conversationChanged)
    Q_PROPERTY(tvr::ChatKinds::Mode chatMode READ chatModeKind NOTIFY conversationChanged)
    Q_PROPERTY(bool deepResearch READ deepResearch NOTIFY conversationChanged)

    Q_PROPERTY(QString activeAgentName READ activeAgentNameOrEmpty NOTIFY agentChanged)
    Q_PROPERTY(bool hasActiveAgent READ hasActiveAgent NOTIFY agentChanged)
    Q_PROPERTY(QString selectedChatAgentKey READ selectedChatAgentKeyOrEmpty NOTIFY agentChanged)
    Q_PROPERTY(bool selectedChatAgentNeedsQuestion READ selectedChatAgentNeedsQuestion NOTIFY agentChanged)
    Q_PROPERTY(bool selectedChatAgentNeedsFile READ selectedChatAgentNeedsFile NOTIFY agentChanged)
    Q_PROPERTY(QString selectedChatAgentLabel READ selectedChatAgentLabel NOTIFY agentChanged)

    Q_PROPERTY(QString presetQuestion READ presetQuestion NOTIFY presetQuestionChanged)
    Q_PROPERTY(int presetQuestionRevision READ presetQuestionRevision NOTIFY presetQuestionChanged)

    Q_PROPERTY(bool isLoadingConversations READ isLoadingConversations NOTIFY historyStateChanged)
    Q_PROPERTY(bool isLoadingMoreConversations READ isLoadingMoreConversations NOTIFY historyStateChanged)
    Q_PROPERTY(bool hasMoreConversations READ hasMoreConversations NOTIFY historyStateChanged)
    Q_PROPERTY(int conversationPage READ conversationPage NOTIFY historyStateChanged)
    Q_PROPERTY(QString conversationKeywords READ conversationKeywords NOTIFY historyStateChanged)

    Q_PROPERTY(QString errorMessage READ errorMessageOrEmpty NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)

public:
    static inline const QString kEmptyQuestion = ChatSession::kEmptyQuestion;
    static inline const QString kQuestionTooLong = ChatSession::kQuestionTooLong;
    static inline const QString kInitializeFailed = ChatSession::kInitializeFailed;
    static inline const QString kAnswerFailed = ChatSession::kAnswerFailed;
    static inline const QString kStopped = ChatSession::kStopped;
    static inline const QString kLikeFailed = ChatSession::kLikeFailed;
    static inline const QString kReplySuggestionEmpty = ChatSession::kReplySuggestionEmpty;
    static inline const QString kSwitchToChatFailed = ChatSession::kSwitchToChatFailed;
    static inline const QString kPresetQuestionEmpty = ChatSession::kPresetQuestionEmpty;
    static inline const QString kReplyAgentPlugin = ChatSession::kReplyAgentPlugin;
    static inline const QString kReplyAgentName = ChatSession::kReplyAgentName;
    static inline const QString kDeepResearchPlugin = ChatSession::kDeepResearchPlugin;
    static inline const QString kUploadFailed = ChatSession::kUploadFailed;
    static inline const QString kSomeUploadsFailed = ChatSession::kSomeUploadsFailed;
    static inline const QString kHistoryLoadFailed = ChatSession::kHistoryLoadFailed;
    static inline const QString kOpenFailed = ChatSession::kOpenFailed;
    static inline const QString kDeleteFailed = ChatSession::kDeleteFailed;
    static inline const QString kShareNoTargets = ChatSession::kShareNoTargets;
    static inline const QString kShareFailed = ChatSession::kShareFailed;
    static constexpr int kMaxQuestionLength = ChatSession::kMaxQuestionLength;
    static constexpr int kConversationPageSize = ChatSession::kConversationPageSize;

    using Options = ChatSession::Options;

    // For QML: the state comes with `services`.
    explicit ChatViewModel(QObject *parent = nullptr);
    // A view of a shared state, which outlives it.
    explicit ChatViewModel(ChatSession *session, QObject *parent = nullptr);
    // A view over a state of its own (tests, tools).
    explicit ChatViewModel(std::shared_ptr<ChatRepository> repository, QObject *parent = nullptr);
    ChatViewModel(std::shared_ptr<ChatRepository> repository, Options options, QObject *parent = nullptr);
    ~ChatViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    ChatSession *session() const { return m_chat; }

    // Stops this view's notifications for good; a state of its own is
    // disposed with it (its answer stream stops). A shared state is disposed
    // by its owner.
    void dispose();
    bool isDisposed() const { return m_isDisposed || (m_chat && m_chat->isDisposed()); }

    // --- read access; what QML reads is empty without a state, the rest
    // needs one (C++ callers always make the view over a state).
    ChatMessageListModel *messages() const { return m_chat ? m_chat->messages() : nullptr; }
    ChatConversationListModel *conversations() const { return m_chat ? m_chat->conversations() : nullptr; }
    ChatAgentOptionListModel *chatAgentOptions() const { return m_chat ? m_chat->chatAgentOptions() : nullptr; }
    ChatAttachmentListModel *pendingAttachments() const { return m_chat ? m_chat->pendingAttachments() : nullptr; }
    ChatReferenceItemListModel *referenceItems() const { return m_chat ? m_chat->referenceItems() : nullptr; }
    PendingCitationListModel *pendingCitationItems() const { return m_chat ? m_chat->pendingCitationItems() : nullptr; }

    const QList<ChatAttachment> &pendingAttachmentList() const { return m_chat->pendingAttachmentList(); }
    const QList<ChatAgentSource> &confirmedAgentSources() const { return m_chat->confirmedAgentSources(); }
    const QList<ChatAgentSource> &contextAgentSources() const { return m_chat->contextAgentSources(); }
    const QList<ChatReferenceItem> &confirmedReferenceItems() const { return m_chat->confirmedReferenceItems(); }
    const QList<ChatReferenceItem> &contextReferenceItems() const { return m_chat->contextReferenceItems(); }
    // Confirmed then context items, one per reference key.
    QList<ChatReferenceItem> referenceItemList() const { return m_chat->referenceItemList(); }
    QList<PendingCitationItem> pendingCitationItemList() const { return m_chat->pendingCitationItemList(); }
    // Confirmed then context sources, one per source key.
    QList<ChatAgentSource> requestSources() const { return m_chat->requestSources(); }
    const ChatConfiguration &configuration() const { return m_chat->configuration(); }

    bool isInitialized() const { return m_chat && m_chat->isInitialized(); }
    bool isLoading() const { return m_chat && m_chat->isLoading(); }
    bool isGenerating() const { return m_chat && m_chat->isGenerating(); }
    bool isUploading() const { return m_chat && m_chat->isUploading(); }
    bool chatAgentMaterialSelected() const { return m_chat && m_chat->chatAgentMaterialSelected(); }
    qint64 tid() const { return m_chat ? m_chat->tid() : -1; }
    ChatMode chatMode() const { return m_chat ? m_chat->chatMode() : ChatMode::chat; }
    QString chatModeName() const { return tvr::chatModeName(chatMode()); }
    ChatKinds::Mode chatModeKind() const { return ChatKinds::modeOf(chatMode()); }
    bool deepResearch() const { return m_chat && m_chat->deepResearch(); }
    const QString &modelTypeOverride() const { return m_chat->modelTypeOverride(); }
    const QString &pluginOverride() const { return m_chat->pluginOverride(); }
    const QString &tvt() const { return m_chat->tvt(); }
    const std::optional<QString> &activeAgentName() const { return m_chat->activeAgentName(); }
    QString activeAgentNameOrEmpty() const { return m_chat ? m_chat->activeAgentNameOrEmpty() : QString(); }
    bool hasActiveAgent() const { return m_chat && m_chat->hasActiveAgent(); }
    const std::optional<QString> &selectedChatAgentKey() const { return m_chat->selectedChatAgentKey(); }
    QString selectedChatAgentKeyOrEmpty() const { return m_chat ? m_chat->selectedChatAgentKeyOrEmpty() : QString(); }
    std::optional<ChatAgentOption> selectedChatAgentOption() const
    {
        return m_chat ? m_chat->selectedChatAgentOption() : std::nullopt;
    }
    // The selected skill's label; empty without one.
    QString selectedChatAgentLabel() const { return m_chat ? m_chat->selectedChatAgentLabel() : QString(); }
    bool selectedChatAgentNeedsQuestion() const { return m_chat && m_chat->selectedChatAgentNeedsQuestion(); }
    bool selectedChatAgentNeedsFile() const { return m_chat && m_chat->selectedChatAgentNeedsFile(); }
    QString presetQuestion() const { return m_chat ? m_chat->presetQuestion() : QString(); }
    int presetQuestionRevision() const { return m_chat ? m_chat->presetQuestionRevision() : 0; }
    bool isLoadingConversations() const { return m_chat && m_chat->isLoadingConversations(); }
    bool isLoadingMoreConversations() const { return m_chat && m_chat->isLoadingMoreConversations(); }
    bool hasMoreConversations() const { return m_chat && m_chat->hasMoreConversations(); }
    int conversationPage() const { return m_chat ? m_chat->conversationPage() : 0; }
    QString conversationKeywords() const { return m_chat ? m_chat->conversationKeywords() : QString(); }
    std::optional<QString> errorMessage() const { return m_chat ? m_chat->errorMessage() : std::nullopt; }
    QString errorMessageOrEmpty() const { return m_chat ? m_chat->errorMessageOrEmpty() : QString(); }
    bool hasError() const { return m_chat && m_chat->hasError(); }
    Q_INVOKABLE bool isLiking(const QString &messageId) const { return m_chat && m_chat->isLiking(messageId); }
    Q_INVOKABLE QString lastShareMessage() const { return m_chat ? m_chat->lastShareMessage() : QString(); }

    // --- conversation and answer
    QCoro::Task<void> initialize() { return m_chat->initialize(); }
    // True when an answer stream was started.
    QCoro::Task<bool> send(QString question, QString stockCode)
    {
        return m_chat->send(std::move(question), std::move(stockCode));
    }
    Q_INVOKABLE void stopAnswer();
    QCoro::Task<bool> regenerate(ChatMessage answer, QString stockCode)
    {
        return m_chat->regenerate(std::move(answer), std::move(stockCode));
    }
    // True when the like was sent.
    QCoro::Task<bool> likeAnswer(ChatMessage answer) { return m_chat->likeAnswer(std::move(answer)); }
    Q_INVOKABLE bool startNewConversation(bool clearAgentSources = false);
    QCoro::Task<bool> startAgentConversation(QString displayText, QString modelType, QString question,
                                             QString stockCode, QString tvtText)
    {
        return m_chat->startAgentConversation(std::move(displayText), std::move(modelType), std::move(question),
                                              std::move(stockCode), std::move(tvtText));
    }
    QCoro::Task<void> prepareAgentConversation(QString agentName, QString modelType, QString plugin,
                                               QString presetQuestion, QString tvtText)
    {
        return m_chat->prepareAgentConversation(std::move(agentName), std::move(modelType), std::move(plugin),
                                                std::move(presetQuestion), std::move(tvtText));
    }
    bool setChatMode(ChatMode mode) { return m_chat && m_chat->setChatMode(mode); }
    Q_INVOKABLE bool selectChatMode(tvr::ChatKinds::Mode mode) { return setChatMode(ChatKinds::chatModeOf(mode)); }
    Q_INVOKABLE void selectChatAgent(const QString &key);
    Q_INVOKABLE void clearSelectedChatAgent();
    Q_INVOKABLE void clearAgentContext();
    Q_INVOKABLE void clearError();

    // --- staged sources and references
    void setAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
    {
        m_chat->setAgentSources(std::move(sources), std::move(items));
    }
    void setContextAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
    {
        m_chat->setContextAgentSources(std::move(sources), std::move(items));
    }
    void addContextAgentSources(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items)
    {
        m_chat->addContextAgentSources(sources, std::move(items));
    }
    Q_INVOKABLE void clearAgentSources();
    Q_INVOKABLE void clearContextAgentSources();
    void removeAgentSource(const ChatAgentSource &source) { m_chat->removeAgentSource(source); }
    void removePendingCitation(const PendingCitationItem &item) { m_chat->removePendingCitation(item); }
    Q_INVOKABLE void setChatAgentMaterialSelected(bool selected);

    // --- uploads
    // The number of files uploaded.
    QCoro::Task<int> uploadFiles(QList<ChatUploadInput> inputs) { return m_chat->uploadFiles(std::move(inputs)); }
    Q_INVOKABLE void removePendingAttachment(const QString &fileId);
    Q_INVOKABLE void clearPendingAttachments();

    // --- history list and sharing
    QCoro::Task<void> loadConversations(QString keywords = {})
    {
        return m_chat->loadConversations(std::move(keywords));
    }
    QCoro::Task<void> loadMoreConversations() { return m_chat->loadMoreConversations(); }
    QCoro::Task<bool> openConversation(ChatConversationSummary summary)
    {
        return m_chat->openConversation(std::move(summary));
    }
    QCoro::Task<void> deleteConversation(qint64 conversationId) { return m_chat->deleteConversation(conversationId); }
    QCoro::Task<std::optional<QString>> createShareLink(QList<ChatShareTarget> targets)
    {
        return m_chat->createShareLink(std::move(targets));
    }

    // --- starts of the operations above that report through state only
    // initialize(); the conversation screen's controller asks for it once the screen is built.
    void requestInitialize();
    void submit(const QString &question, const QString &stockCode);
    void regenerateAnswer(const QString &answerId, const QString &stockCode);

signals:
    void servicesChanged();
    // The view follows another state (or none): every property may differ.
    void sessionChanged();
    // The state's notifications, passed on.
    void changed();
    void activityChanged();
    void conversationChanged();
    void agentChanged();
    void presetQuestionChanged();
    void historyStateChanged();
    void errorMessageChanged();
    void stagedSourcesDropped();

private:
    void follow(ChatSession *session);

    QPointer<AppServices> m_services;
    QPointer<ChatSession> m_chat;
    // The state this view made for itself, when it did.
    ChatSession *m_ownSession = nullptr;
    QList<QMetaObject::Connection> m_connections;
    bool m_isDisposed = false;
};

} // namespace tvr
