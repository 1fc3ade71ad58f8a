#pragma once

#include "common/latest_request.h"
#include "data/repositories/chat_answer_session.h"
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
#include "domain/models/chat_stream_event.h"
#include "domain/models/pending_citation_item.h"
#include "views_models/chat/chat_agent_option_list_model.h"
#include "views_models/chat/chat_attachment_list_model.h"
#include "views_models/chat/chat_conversation_list_model.h"
#include "views_models/chat/chat_message_list_model.h"
#include "views_models/chat/chat_reference_item_list_model.h"
#include "views_models/chat/pending_citation_list_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class ChatRepository;

// The one application-wide state of the AI chat: the open conversation and
// the answer streaming into it, the mode, the selected skill, the agent
// context of a preset conversation, the staged sources, the pending uploads
// and the history list. Every chat view, the home screen and the push
// handling read the same instance. Failures become errorMessage; nothing
// escapes to the caller.
class ChatViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::ChatMessageListModel *messages READ messages CONSTANT)
    Q_PROPERTY(tvr::ChatConversationListModel *conversations READ conversations CONSTANT)
    Q_PROPERTY(tvr::ChatAgentOptionListModel *chatAgentOptions READ chatAgentOptions CONSTANT)
    Q_PROPERTY(tvr::ChatAttachmentListModel *pendingAttachments READ pendingAttachments CONSTANT)
    Q_PROPERTY(tvr::ChatReferenceItemListModel *referenceItems READ referenceItems CONSTANT)
    Q_PROPERTY(tvr::PendingCitationListModel *pendingCitationItems READ pendingCitationItems CONSTANT)

    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY activityChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY activityChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY activityChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY activityChanged)
    Q_PROPERTY(bool chatAgentMaterialSelected READ chatAgentMaterialSelected NOTIFY activityChanged)

    Q_PROPERTY(qint64 tid READ tid NOTIFY conversationChanged)
    Q_PROPERTY(QString chatMode READ chatModeName NOTIFY conversationChanged)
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
    static inline const QString kEmptyQuestion = QStringLiteral("不能提交空的问题");
    static inline const QString kQuestionTooLong = QStringLiteral("问答长度不能超过 5000 个字");
    static inline const QString kInitializeFailed = QStringLiteral("对话初始化失败，请稍后重试");
    static inline const QString kAnswerFailed = QStringLiteral("回答生成失败，请稍后重试");
    static inline const QString kStopped = ChatMessageListModel::kStoppedText;
    static inline const QString kLikeFailed = QStringLiteral("点赞失败");
    static inline const QString kReplySuggestionEmpty = QStringLiteral("回复建议缺少提问内容");
    static inline const QString kSwitchToChatFailed = QStringLiteral("切换到聊天模式失败，请重试");
    static inline const QString kPresetQuestionEmpty = QStringLiteral("预置问题不能为空");
    static inline const QString kReplyAgentPlugin = QStringLiteral("CompanyAgent");
    static inline const QString kReplyAgentName = QStringLiteral("投资者问答智能体");
    static inline const QString kDeepResearchPlugin = QStringLiteral("deep_research");
    static inline const QString kUploadFailed = QStringLiteral("附件上传失败");
    static inline const QString kSomeUploadsFailed = QStringLiteral("部分附件上传失败，请检查后重试");
    static inline const QString kHistoryLoadFailed = QStringLiteral("历史对话加载失败");
    static inline const QString kOpenFailed = QStringLiteral("对话加载失败");
    static inline const QString kDeleteFailed = QStringLiteral("删除历史对话失败");
    static inline const QString kShareNoTargets = QStringLiteral("请选择要分享的对话");
    static inline const QString kShareFailed = QStringLiteral("分享链接生成失败");
    static constexpr int kMaxQuestionLength = 5000;
    static constexpr int kConversationPageSize = 20;

    struct Options
    {
        std::function<QDateTime()> clock;  // the wall clock when empty
        std::function<QString()> token;    // AuthManager's when empty
    };

    explicit ChatViewModel(std::shared_ptr<ChatRepository> repository, QObject *parent = nullptr);
    ChatViewModel(std::shared_ptr<ChatRepository> repository, Options options, QObject *parent = nullptr);
    ~ChatViewModel() override;

    // Stops the answer stream and every notification for good.
    void dispose();
    bool isDisposed() const { return m_isDisposed; }

    // --- read access
    ChatMessageListModel *messages() const { return m_messages; }
    ChatConversationListModel *conversations() const { return m_conversations; }
    ChatAgentOptionListModel *chatAgentOptions() const { return m_agentOptions; }
    ChatAttachmentListModel *pendingAttachments() const { return m_pendingAttachmentModel; }
    ChatReferenceItemListModel *referenceItems() const { return m_referenceItemModel; }
    PendingCitationListModel *pendingCitationItems() const { return m_pendingCitationModel; }

    const QList<ChatAttachment> &pendingAttachmentList() const { return m_pendingAttachments; }
    const QList<ChatAgentSource> &confirmedAgentSources() const { return m_confirmedSources; }
    const QList<ChatAgentSource> &contextAgentSources() const { return m_contextSources; }
    const QList<ChatReferenceItem> &confirmedReferenceItems() const { return m_confirmedItems; }
    const QList<ChatReferenceItem> &contextReferenceItems() const { return m_contextItems; }
    // Confirmed then context items, one per reference key.
    QList<ChatReferenceItem> referenceItemList() const;
    QList<PendingCitationItem> pendingCitationItemList() const;
    // Confirmed then context sources, one per source key.
    QList<ChatAgentSource> requestSources() const;
    const ChatConfiguration &configuration() const { return m_configuration; }

    bool isInitialized() const { return m_isInitialized; }
    bool isLoading() const { return m_initializing || m_openingCount > 0; }
    bool isGenerating() const { return m_isGenerating; }
    bool isUploading() const { return m_isUploading; }
    bool chatAgentMaterialSelected() const { return m_materialSelected; }
    qint64 tid() const { return m_tid; }
    ChatMode chatMode() const { return m_chatMode; }
    QString chatModeName() const { return tvr::chatModeName(m_chatMode); }
    bool deepResearch() const { return m_deepResearch; }
    const QString &modelTypeOverride() const { return m_modelTypeOverride; }
    const QString &pluginOverride() const { return m_pluginOverride; }
    const QString &tvt() const { return m_tvt; }
    const std::optional<QString> &activeAgentName() const { return m_activeAgentName; }
    QString activeAgentNameOrEmpty() const { return m_activeAgentName.value_or(QString()); }
    bool hasActiveAgent() const { return m_activeAgentName.has_value(); }
    const std::optional<QString> &selectedChatAgentKey() const { return m_selectedAgentKey; }
    QString selectedChatAgentKeyOrEmpty() const { return m_selectedAgentKey.value_or(QString()); }
    std::optional<ChatAgentOption> selectedChatAgentOption() const;
    // The selected skill's label; empty without one.
    QString selectedChatAgentLabel() const
    {
        const std::optional<ChatAgentOption> option = selectedChatAgentOption();
        return option ? option->label() : QString();
    }
    bool selectedChatAgentNeedsQuestion() const;
    bool selectedChatAgentNeedsFile() const;
    const QString &presetQuestion() const { return m_presetQuestion; }
    int presetQuestionRevision() const { return m_presetQuestionRevision; }
    bool isLoadingConversations() const { return m_isLoadingConversations; }
    bool isLoadingMoreConversations() const { return m_isLoadingMoreConversations; }
    bool hasMoreConversations() const { return m_hasMoreConversations; }
    int conversationPage() const { return m_conversationPage; }
    const QString &conversationKeywords() const { return m_conversationKeywords; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageOrEmpty() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    Q_INVOKABLE bool isLiking(const QString &messageId) const;
    Q_INVOKABLE QString lastShareMessage() const;

    // --- conversation and answer
    QCoro::Task<void> initialize();
    // True when an answer stream was started.
    QCoro::Task<bool> send(QString question, QString stockCode);
    Q_INVOKABLE void stopAnswer();
    QCoro::Task<bool> regenerate(ChatMessage answer, QString stockCode);
    // True when the like was sent.
    QCoro::Task<bool> likeAnswer(ChatMessage answer);
    Q_INVOKABLE bool startNewConversation(bool clearAgentSources = false);
    QCoro::Task<bool> startAgentConversation(QString displayText, QString modelType, QString question,
                                             QString stockCode, QString tvtText);
    QCoro::Task<void> prepareAgentConversation(QString agentName, QString modelType, QString plugin,
                                               QString presetQuestion, QString tvtText);
    bool setChatMode(ChatMode mode);
    Q_INVOKABLE bool setChatMode(const QString &modeName);
    Q_INVOKABLE void selectChatAgent(const QString &key);
    Q_INVOKABLE void clearSelectedChatAgent();
    Q_INVOKABLE void clearAgentContext();
    Q_INVOKABLE void clearError();

    // --- staged sources and references
    void setAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items);
    void setContextAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items);
    void addContextAgentSources(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items);
    Q_INVOKABLE void clearAgentSources();
    Q_INVOKABLE void clearContextAgentSources();
    void removeAgentSource(const ChatAgentSource &source);
    void removePendingCitation(const PendingCitationItem &item);
    Q_INVOKABLE void setChatAgentMaterialSelected(bool selected);

    // --- uploads
    // The number of files uploaded.
    QCoro::Task<int> uploadFiles(QList<ChatUploadInput> inputs);
    Q_INVOKABLE void removePendingAttachment(const QString &fileId);
    Q_INVOKABLE void clearPendingAttachments();

    // --- history list and sharing
    QCoro::Task<void> loadConversations(QString keywords = {});
    QCoro::Task<void> loadMoreConversations();
    QCoro::Task<bool> openConversation(ChatConversationSummary summary);
    QCoro::Task<void> deleteConversation(qint64 conversationId);
    QCoro::Task<std::optional<QString>> createShareLink(QList<ChatShareTarget> targets);

    // --- QML entries: each starts the operation above and reports through state
    Q_INVOKABLE void requestInitialize();
    Q_INVOKABLE void submit(const QString &question, const QString &stockCode);
    Q_INVOKABLE void regenerateAnswer(const QString &answerId, const QString &stockCode);
    Q_INVOKABLE void toggleLike(const QString &answerId);
    // Local file paths or file: URLs.
    Q_INVOKABLE void uploadLocalFiles(const QStringList &files);
    // A chip of pendingCitationItems: a reference through removePendingCitation,
    // an upload through removePendingAttachment.
    Q_INVOKABLE void removeCitationChip(int row);
    Q_INVOKABLE void searchConversations(const QString &keywords);
    Q_INVOKABLE void requestMoreConversations();
    Q_INVOKABLE void openConversationAt(int row);
    Q_INVOKABLE void deleteConversationById(qint64 conversationId);

    // Key rules of the staged lists.
    static QString referenceKey(const ChatReferenceItem &item);
    static QString sourceKey(const ChatAgentSource &source);
    static bool sameSources(const QList<ChatAgentSource> &a, const QList<ChatAgentSource> &b);
    static bool sameReferenceItems(const QList<ChatReferenceItem> &a, const QList<ChatReferenceItem> &b);
    // merge(current, incoming) of the answer stream.
    static QString mergeText(const QString &current, const QString &incoming);

Q_SIGNALS:
    // Every operation that changes visible state ends with this one.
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
    struct Snapshot
    {
        bool isInitialized, isLoading, isGenerating, isUploading, materialSelected;
        qint64 tid;
        ChatMode mode;
        bool deepResearch;
        std::optional<QString> agentName, agentKey;
        QString modelType, plugin, tvt;
        bool needsQuestion, needsFile;
        QString presetQuestion;
        int presetRevision;
        bool loadingConversations, loadingMore, hasMore;
        int page;
        QString keywords;
        std::optional<QString> error;
    };

    Snapshot snapshot() const;
    void notify();
    void syncStagingModels();
    bool alive(const LatestRequest::Ticket &ticket) const { return ticket && !m_isDisposed; }
    QString newLocalId(const QString &prefix);

    bool sendQuestion(const QString &displayText, const QString &question, const QString &stockCode);
    bool startGeneration(const QString &answerId, const QList<ChatAttachment> &attachments, const QString &question,
                         const QString &questionId, const QStringList &skillList, const QString &stockCode,
                         const std::optional<QList<ChatAgentSource>> &sources);
    void applyEvent(quint64 generation, const ChatStreamEvent &event);
    void applyAnswerEvent(int row, const ChatStreamEvent &event);
    void applyIdentity(const ChatStreamEvent &event);
    bool tidGuardDrops(const ChatStreamEvent &event) const;
    void completeActiveAnswer(bool stopped);
    void failStream(const std::optional<QString> &message);
    void finishGeneration();
    void streamEndedCleanly(quint64 generation);
    void cancelAnswerStream();
    void loadGeneratedAttachments(const QString &answerId);
    QCoro::Task<void> fetchGeneratedAttachments(QString answerId, QString questionId);
    void resetConversation(bool clearConfirmedSources, std::optional<ChatMode> targetMode);
    QCoro::Task<void> runConversationLoads(QString keywords);
    void clearMaterialWhenNothingLeft();

    std::shared_ptr<ChatRepository> m_repository;
    std::function<QDateTime()> m_clock;
    std::function<QString()> m_token;

    ChatMessageListModel *m_messages;
    ChatConversationListModel *m_conversations;
    ChatAgentOptionListModel *m_agentOptions;
    ChatAttachmentListModel *m_pendingAttachmentModel;
    ChatReferenceItemListModel *m_referenceItemModel;
    PendingCitationListModel *m_pendingCitationModel;

    QList<ChatAgentSource> m_confirmedSources;
    QList<ChatAgentSource> m_contextSources;
    QList<ChatReferenceItem> m_confirmedItems;
    QList<ChatReferenceItem> m_contextItems;
    QList<ChatAttachment> m_pendingAttachments;
    // The staged sources each question went with, by question message id,
    // so a regenerated answer asks with the same material.
    QHash<QString, QList<ChatAgentSource>> m_sentSources;
    ChatConfiguration m_configuration;

    std::unique_ptr<ChatAnswerSession> m_answerSession;
    quint64 m_generation = 0;
    std::optional<QString> m_activeAnswerId;
    std::optional<QString> m_activeQuestionId;
    qint64 m_tid = -1;
    quint64 m_localIdCounter = 0;
    bool m_isInitialized = false;
    bool m_initializing = false;
    int m_openingCount = 0; // history loads of openConversation in flight
    bool m_isGenerating = false;
    bool m_isUploading = false;
    bool m_materialSelected = false;
    bool m_isLoadingConversations = false;
    bool m_isLoadingMoreConversations = false;
    bool m_hasMoreConversations = true;
    int m_conversationPage = 0;
    QString m_conversationKeywords;
    std::optional<QString> m_queuedKeywords;
    bool m_deepResearch = false;
    ChatMode m_chatMode = ChatMode::chat;
    bool m_isDisposed = false;
    QString m_modelTypeOverride;
    QString m_pluginOverride;
    QString m_tvt;
    std::optional<QString> m_activeAgentName;
    std::optional<QString> m_selectedAgentKey;
    QString m_presetQuestion;
    int m_presetQuestionRevision = 0;
    std::optional<QString> m_errorMessage;
    std::optional<Snapshot> m_lastSnapshot;

    // A reset or an opened conversation supersedes a history load in flight.
    LatestRequest m_conversationLoads{this};
    // Every load of the history list and any other call checks only that the
    // view model lives and was not disposed.
    LatestRequest m_calls{this};
};

} // namespace tvr
