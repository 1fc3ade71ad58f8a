#pragma once

#include "common/latest_request.h"
#include "data/services/chat_upload_input.h"
#include "domain/models/chat_agent_option.h"
#include "domain/models/chat_agent_source.h"
#include "domain/models/chat_attachment.h"
#include "domain/models/chat_configuration.h"
#include "domain/models/chat_conversation_summary.h"
#include "domain/models/chat_message.h"
#include "domain/models/chat_mode.h"
#include "domain/models/chat_reference_item.h"
#include "domain/models/chat_share_target.h"
#include "domain/models/pending_citation_item.h"
#include "state/chat/chat_agent_context.h"
#include "state/chat/chat_agent_option_list_model.h"
#include "state/chat/chat_answer_feedback.h"
#include "state/chat/chat_attachment_list_model.h"
#include "state/chat/chat_conversation_history.h"
#include "state/chat/chat_conversation_list_model.h"
#include "state/chat/chat_conversation_session.h"
#include "state/chat/chat_message_list_model.h"
#include "state/chat/chat_reference_item_list_model.h"
#include "state/chat/chat_staged_sources.h"
#include "state/chat/pending_citation_list_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class ChatRepository;

// The one application-wide state of the AI chat, owned by AppServices and
// shared by every page that shows the chat: the open conversation and the
// answer streaming into it (ChatConversationSession), the mode, the selected
// skill and the agent of a preset conversation (ChatAgentContext), the staged
// sources and uploads (ChatStagedSources), the history list
// (ChatConversationHistory), likes and share links (ChatAnswerFeedback).
// This object starts the conversation, sends, opens and resets, keeping those
// parts in step; each page shows it through a view model. Failures become
// errorMessage; nothing escapes to the caller.
class ChatSession final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kEmptyQuestion = QStringLiteral("不能提交空的问题");
    static inline const QString kQuestionTooLong = QStringLiteral("问答长度不能超过 5000 个字");
    static inline const QString kInitializeFailed = QStringLiteral("对话初始化失败，请稍后重试");
    static inline const QString kAnswerFailed = ChatConversationSession::kAnswerFailed;
    static inline const QString kStopped = ChatMessageListModel::kStoppedText;
    static inline const QString kLikeFailed = ChatAnswerFeedback::kLikeFailed;
    static inline const QString kReplySuggestionEmpty = QStringLiteral("回复建议缺少提问内容");
    static inline const QString kSwitchToChatFailed = QStringLiteral("切换到聊天模式失败，请重试");
    static inline const QString kPresetQuestionEmpty = QStringLiteral("预置问题不能为空");
    static inline const QString kReplyAgentPlugin = QStringLiteral("CompanyAgent");
    static inline const QString kReplyAgentName = QStringLiteral("投资者问答智能体");
    static inline const QString kDeepResearchPlugin = QStringLiteral("deep_research");
    static inline const QString kUploadFailed = ChatStagedSources::kUploadFailed;
    static inline const QString kSomeUploadsFailed = ChatStagedSources::kSomeUploadsFailed;
    static inline const QString kHistoryLoadFailed = ChatConversationHistory::kHistoryLoadFailed;
    static inline const QString kOpenFailed = QStringLiteral("对话加载失败");
    static inline const QString kDeleteFailed = ChatConversationHistory::kDeleteFailed;
    static inline const QString kShareNoTargets = ChatAnswerFeedback::kShareNoTargets;
    static inline const QString kShareFailed = ChatAnswerFeedback::kShareFailed;
    static constexpr int kMaxQuestionLength = 5000;
    static constexpr int kConversationPageSize = ChatConversationHistory::kPageSize;

    struct Options
    {
        std::function<QDateTime()> clock;  // the wall clock when empty
        std::function<QString()> token;    // the session's token; blank when empty
    };

    explicit ChatSession(std::shared_ptr<ChatRepository> repository, QObject *parent = nullptr);
    ChatSession(std::shared_ptr<ChatRepository> repository, Options options, QObject *parent = nullptr);
    ~ChatSession() override;

    // Stops the answer stream and every notification for good.
    void dispose();
    bool isDisposed() const { return m_isDisposed; }

    // --- read access
    ChatMessageListModel *messages() const { return m_session->messages(); }
    ChatConversationListModel *conversations() const { return m_history->conversations(); }
    ChatAgentOptionListModel *chatAgentOptions() const { return m_agent->options(); }
    ChatAttachmentListModel *pendingAttachments() const { return m_staging->attachmentModel(); }
    ChatReferenceItemListModel *referenceItems() const { return m_staging->referenceModel(); }
    PendingCitationListModel *pendingCitationItems() const { return m_staging->citationModel(); }

    const QList<ChatAttachment> &pendingAttachmentList() const { return m_staging->attachments(); }
    const QList<ChatAgentSource> &confirmedAgentSources() const { return m_staging->confirmedSources(); }
    const QList<ChatAgentSource> &contextAgentSources() const { return m_staging->contextSources(); }
    const QList<ChatReferenceItem> &confirmedReferenceItems() const { return m_staging->confirmedItems(); }
    const QList<ChatReferenceItem> &contextReferenceItems() const { return m_staging->contextItems(); }
    // Confirmed then context items, one per reference key.
    QList<ChatReferenceItem> referenceItemList() const { return m_staging->referenceItems(); }
    QList<PendingCitationItem> pendingCitationItemList() const { return m_staging->citationItems(); }
    // Confirmed then context sources, one per source key.
    QList<ChatAgentSource> requestSources() const { return m_staging->requestSources(); }
    const ChatConfiguration &configuration() const { return m_configuration; }

    bool isInitialized() const { return m_isInitialized; }
    bool isLoading() const { return m_initializing || m_openingCount > 0; }
    bool isGenerating() const { return m_session->isGenerating(); }
    bool isUploading() const { return m_staging->isUploading(); }
    bool chatAgentMaterialSelected() const { return m_staging->isMaterialSelected(); }
    qint64 tid() const { return m_session->tid(); }
    ChatMode chatMode() const { return m_agent->mode(); }
    QString chatModeName() const { return tvr::chatModeName(m_agent->mode()); }
    bool deepResearch() const { return m_agent->deepResearch(); }
    const QString &modelTypeOverride() const { return m_agent->modelTypeOverride(); }
    const QString &pluginOverride() const { return m_agent->pluginOverride(); }
    const QString &tvt() const { return m_agent->tvt(); }
    const std::optional<QString> &activeAgentName() const { return m_agent->agentName(); }
    QString activeAgentNameOrEmpty() const { return m_agent->agentName().value_or(QString()); }
    bool hasActiveAgent() const { return m_agent->agentName().has_value(); }
    const std::optional<QString> &selectedChatAgentKey() const { return m_agent->selectedKey(); }
    QString selectedChatAgentKeyOrEmpty() const { return m_agent->selectedKey().value_or(QString()); }
    std::optional<ChatAgentOption> selectedChatAgentOption() const { return m_agent->selectedOption(); }
    // The selected skill's label; empty without one.
    QString selectedChatAgentLabel() const
    {
        const std::optional<ChatAgentOption> option = selectedChatAgentOption();
        return option ? option->label() : QString();
    }
    bool selectedChatAgentNeedsQuestion() const { return m_agent->selectedNeedsQuestion(); }
    bool selectedChatAgentNeedsFile() const { return m_agent->selectedNeedsFile(); }
    const QString &presetQuestion() const { return m_agent->presetQuestion(); }
    int presetQuestionRevision() const { return m_agent->presetQuestionRevision(); }
    bool isLoadingConversations() const { return m_history->isLoading(); }
    bool isLoadingMoreConversations() const { return m_history->isLoadingMore(); }
    bool hasMoreConversations() const { return m_history->hasMore(); }
    int conversationPage() const { return m_history->page(); }
    const QString &conversationKeywords() const { return m_history->keywords(); }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageOrEmpty() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    bool isLiking(const QString &messageId) const;
    QString lastShareMessage() const;

    // --- conversation and answer
    QCoro::Task<void> initialize();
    // True when an answer stream was started.
    QCoro::Task<bool> send(QString question, QString stockCode);
    void stopAnswer();
    QCoro::Task<bool> regenerate(ChatMessage answer, QString stockCode);
    // True when the like was sent.
    QCoro::Task<bool> likeAnswer(ChatMessage answer);
    bool startNewConversation(bool clearAgentSources = false);
    QCoro::Task<bool> startAgentConversation(QString displayText, QString modelType, QString question,
                                             QString stockCode, QString tvtText);
    QCoro::Task<void> prepareAgentConversation(QString agentName, QString modelType, QString plugin,
                                               QString presetQuestion, QString tvtText);
    bool setChatMode(ChatMode mode);
    void selectChatAgent(const QString &key);
    void clearSelectedChatAgent();
    void clearAgentContext();
    void clearError();

    // --- staged sources and references
    void setAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items);
    void setContextAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items);
    void addContextAgentSources(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items);
    void clearAgentSources();
    void clearContextAgentSources();
    void removeAgentSource(const ChatAgentSource &source);
    void removePendingCitation(const PendingCitationItem &item);
    void setChatAgentMaterialSelected(bool selected);

    // --- uploads
    // The number of files uploaded.
    QCoro::Task<int> uploadFiles(QList<ChatUploadInput> inputs);
    void removePendingAttachment(const QString &fileId);
    void clearPendingAttachments();

    // --- history list and sharing
    QCoro::Task<void> loadConversations(QString keywords = {});
    QCoro::Task<void> loadMoreConversations();
    QCoro::Task<bool> openConversation(ChatConversationSummary summary);
    QCoro::Task<void> deleteConversation(qint64 conversationId);
    QCoro::Task<std::optional<QString>> createShareLink(QList<ChatShareTarget> targets);

    // --- starts of the operations above that report through state only
    // initialize(); the conversation screen's controller asks for it once the screen is built.
    void requestInitialize();
    void submit(const QString &question, const QString &stockCode);
    void regenerateAnswer(const QString &answerId, const QString &stockCode);

signals:
    // After each of the notifications below, and after a change of the staged lists.
    void changed();
    void activityChanged();
    void conversationChanged();
    void agentChanged();
    void presetQuestionChanged();
    void historyStateChanged();
    void errorMessageChanged();
    // Staged sources went away with a reset, a mode switch, an opened history
    // entry or context sources replaced by others; the home screen drops the
    // chips the chat no longer holds.
    void stagedSourcesDropped();

private:
    enum Change {
        ActivityChange = 0x1,
        ConversationChange = 0x2,
        AgentChange = 0x4,
        PresetChange = 0x8,
        HistoryChange = 0x10,
        ErrorChange = 0x20,
    };
    // The notifications of what changed, then changed(); none once disposed.
    void announce(int changes);
    void setError(const std::optional<QString> &message);
    void setInitializing(bool initialized, bool initializing);
    QString newLocalId(const QString &prefix);

    bool sendQuestion(const QString &displayText, const QString &question, const QString &stockCode);
    bool startGeneration(const QString &answerId, const QList<ChatAttachment> &attachments, const QString &question,
                         const QString &questionId, const QStringList &skillList, const QString &stockCode,
                         const std::optional<QList<ChatAgentSource>> &sources);
    void resetConversation(bool clearConfirmedSources, std::optional<ChatMode> targetMode);

    std::shared_ptr<ChatRepository> m_repository;
    std::function<QDateTime()> m_clock;
    std::function<QString()> m_token;

    ChatConversationSession *m_session;
    ChatStagedSources *m_staging;
    ChatAgentContext *m_agent;
    ChatConversationHistory *m_history;
    ChatAnswerFeedback *m_feedback;

    ChatConfiguration m_configuration;
    quint64 m_localIdCounter = 0;
    bool m_isInitialized = false;
    bool m_initializing = false;
    int m_openingCount = 0; // history loads of openConversation in flight
    bool m_isDisposed = false;
    std::optional<QString> m_errorMessage;

    // A reset or an opened conversation supersedes a history load in flight.
    LatestRequest m_conversationLoads{this};
    // Every other call checks only that the state lives and was not disposed.
    LatestRequest m_calls{this};
};

} // namespace tvr
