#include "views_models/chat/chat_view_model.h"

#include "common/auth_manager.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "data/repositories/chat_authentication_exception.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/chat_repository_exception.h"
#include "views_models/chat/chat_agent_option_list_model.h"
#include "views_models/chat/chat_attachment_list_model.h"
#include "views_models/chat/chat_conversation_list_model.h"
#include "views_models/chat/chat_message_list_model.h"
#include "views_models/chat/chat_reference_item_list_model.h"
#include "views_models/chat/pending_citation_list_model.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace tvr {

namespace {

using Roles = ChatMessageListModel::Role;

// The error's own text for a chat failure, else a user-safe text.
QString errorText(const std::exception_ptr &error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChatRepositoryException &exception) {
        return exception.message();
    } catch (...) {
    }
    const QString text = userSafeErrorMessage(error, fallback).trimmed();
    return text.isEmpty() ? fallback : text;
}

// As errorText, but an expired login is handled by the API layer and shows nothing here.
std::optional<QString> requestErrorText(const std::exception_ptr &error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChatAuthenticationException &) {
        return std::nullopt;
    } catch (...) {
    }
    return errorText(error, fallback);
}

bool isEmptyPayload(const std::optional<Json> &payload)
{
    return !payload || payload->is_null() || (payload->is_object() && payload->empty());
}

bool sameSourcePayload(const std::optional<Json> &a, const std::optional<Json> &b)
{
    const bool aEmpty = isEmptyPayload(a);
    const bool bEmpty = isEmptyPayload(b);
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    if (!a->is_object() || !b->is_object())
        return *a == *b;
    if (a->size() != b->size())
        return false;
    for (auto it = a->begin(); it != a->end(); ++it) {
        const auto other = b->find(it.key());
        if (other == b->end() || *other != it.value())
            return false;
    }
    return true;
}

bool sameIdAndType(const ChatAgentSource &a, const ChatAgentSource &b)
{
    return a.id == b.id && a.type == b.type;
}

bool sameGeneratedAttachment(const ChatGeneratedAttachment &a, const ChatGeneratedAttachment &b)
{
    const QString urlA = a.url.trimmed();
    const QString urlB = b.url.trimmed();
    if (!urlA.isEmpty() || !urlB.isEmpty())
        return urlA == urlB;
    return a.id == b.id;
}

// Appends `text` to the segments by the merge rule; gives what was added to
// the last segment's end, or none when its text changed in another way.
struct SegmentChange
{
    bool changed = false;
    std::optional<QString> appended;
};

SegmentChange appendSegment(QList<ChatMessageSegment> &segments, ChatMessageSegmentType type, const QString &text)
{
    if (text.isEmpty())
        return {};
    if (segments.isEmpty() || segments.last().type != type) {
        segments.append(ChatMessageSegment{type, text});
        return {true, text};
    }
    QString &current = segments.last().content;
    if (!current.isEmpty() && !text.startsWith(current)) {
        current.append(text);
        return {true, text};
    }
    if (current == text)
        return {};
    const QString added = text.mid(current.size());
    current = text;
    return {true, added};
}

} // namespace

ChatViewModel::ChatViewModel(std::shared_ptr<ChatRepository> repository, QObject *parent)
    : ChatViewModel(std::move(repository), Options{}, parent)
{
}

ChatViewModel::ChatViewModel(std::shared_ptr<ChatRepository> repository, Options options, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTime(); })
    , m_token(options.token ? std::move(options.token) : [] { return AuthManager::token(); })
    , m_messages(new ChatMessageListModel(this))
    , m_conversations(new ChatConversationListModel(this))
    , m_agentOptions(new ChatAgentOptionListModel(this))
    , m_pendingAttachmentModel(new ChatAttachmentListModel(this))
    , m_referenceItemModel(new ChatReferenceItemListModel(this))
    , m_pendingCitationModel(new PendingCitationListModel(this))
{
    m_lastSnapshot = snapshot();
}

ChatViewModel::~ChatViewModel()
{
    m_isDisposed = true;
    if (m_answerSession) {
        m_answerSession->disconnect(this);
        try {
            m_answerSession->stop();
        } catch (...) {
        }
    }
}

void ChatViewModel::dispose()
{
    if (m_isDisposed)
        return;
    m_isDisposed = true;
    cancelAnswerStream();
    m_calls.invalidate();
    m_conversationLoads.invalidate();
}

// ---------------------------------------------------------------- state

ChatViewModel::Snapshot ChatViewModel::snapshot() const
{
    return {m_isInitialized,
            isLoading(),
            m_isGenerating,
            m_isUploading,
            m_materialSelected,
            m_tid,
            m_chatMode,
            m_deepResearch,
            m_activeAgentName,
            m_selectedAgentKey,
            m_modelTypeOverride,
            m_pluginOverride,
            m_tvt,
            selectedChatAgentNeedsQuestion(),
            selectedChatAgentNeedsFile(),
            m_presetQuestion,
            m_presetQuestionRevision,
            m_isLoadingConversations,
            m_isLoadingMoreConversations,
            m_hasMoreConversations,
            m_conversationPage,
            m_conversationKeywords,
            m_errorMessage};
}

void ChatViewModel::notify()
{
    if (m_isDisposed)
        return;
    syncStagingModels();
    const Snapshot now = snapshot();
    const Snapshot was = *m_lastSnapshot;
    m_lastSnapshot = now;
    if (now.isInitialized != was.isInitialized || now.isLoading != was.isLoading
        || now.isGenerating != was.isGenerating || now.isUploading != was.isUploading
        || now.materialSelected != was.materialSelected)
        emit activityChanged();
    if (now.tid != was.tid || now.mode != was.mode || now.deepResearch != was.deepResearch)
        emit conversationChanged();
    if (now.agentName != was.agentName || now.agentKey != was.agentKey || now.modelType != was.modelType
        || now.plugin != was.plugin || now.tvt != was.tvt || now.needsQuestion != was.needsQuestion
        || now.needsFile != was.needsFile)
        emit agentChanged();
    if (now.presetQuestion != was.presetQuestion || now.presetRevision != was.presetRevision)
        emit presetQuestionChanged();
    if (now.loadingConversations != was.loadingConversations || now.loadingMore != was.loadingMore
        || now.hasMore != was.hasMore || now.page != was.page || now.keywords != was.keywords)
        emit historyStateChanged();
    if (now.error != was.error)
        emit errorMessageChanged();
    emit changed();
}

void ChatViewModel::syncStagingModels()
{
    m_pendingAttachmentModel->assign(m_pendingAttachments);
    m_referenceItemModel->assign(referenceItemList());
    m_pendingCitationModel->assign(pendingCitationItemList());
}

QString ChatViewModel::newLocalId(const QString &prefix)
{
    const qint64 micros = m_clock().toMSecsSinceEpoch() * 1000;
    return prefix + u'-' + QString::number(micros) + u'-' + QString::number(++m_localIdCounter);
}

QString ChatViewModel::referenceKey(const ChatReferenceItem &item)
{
    if (item.sourceKind == ChatReferenceSourceKind::homeFeed) {
        QString text = item.title.trimmed();
        if (text.isEmpty())
            text = item.label.trimmed();
        if (!text.isEmpty())
            return QStringLiteral("homeFeed:") + text;
    }
    return item.id;
}

QString ChatViewModel::sourceKey(const ChatAgentSource &source)
{
    if (source.type.is_string() && source.type.get<std::string>() == "feed_action" && !source.title.trimmed().isEmpty())
        return QStringLiteral("feed_action:") + source.title.trimmed();
    return jsonText(source.type) + u':' + jsonText(source.id);
}

bool ChatViewModel::sameSources(const QList<ChatAgentSource> &a, const QList<ChatAgentSource> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ChatAgentSource &x = a.at(i);
        const ChatAgentSource &y = b.at(i);
        if (x.id != y.id || x.type != y.type || x.title != y.title || x.sourceLabel != y.sourceLabel
            || x.isMaterial != y.isMaterial || !sameSourcePayload(x.payload, y.payload))
            return false;
    }
    return true;
}

bool ChatViewModel::sameReferenceItems(const QList<ChatReferenceItem> &a, const QList<ChatReferenceItem> &b)
{
    return a == b;
}

namespace {

// `first` then `second`, keeping the first element of each key.
template<typename T, typename KeyOf>
QList<T> firstOfEachKey(const QList<T> &first, const QList<T> &second, KeyOf keyOf)
{
    QList<T> result;
    QSet<QString> seen;
    for (const QList<T> *list : {&first, &second}) {
        for (const T &element : *list) {
            if (!seen.contains(keyOf(element))) {
                seen.insert(keyOf(element));
                result.append(element);
            }
        }
    }
    return result;
}

} // namespace

QString ChatViewModel::mergeText(const QString &current, const QString &incoming)
{
    if (incoming.isEmpty())
        return current;
    if (!current.isEmpty() && !incoming.startsWith(current))
        return current + incoming;
    return incoming;
}

QList<ChatReferenceItem> ChatViewModel::referenceItemList() const
{
    return firstOfEachKey(m_confirmedItems, m_contextItems, &ChatViewModel::referenceKey);
}

QList<PendingCitationItem> ChatViewModel::pendingCitationItemList() const
{
    return PendingCitationItem::fromSources(m_pendingAttachments, referenceItemList());
}

QList<ChatAgentSource> ChatViewModel::requestSources() const
{
    return firstOfEachKey(m_confirmedSources, m_contextSources, &ChatViewModel::sourceKey);
}

std::optional<ChatAgentOption> ChatViewModel::selectedChatAgentOption() const
{
    if (!m_selectedAgentKey)
        return std::nullopt;
    for (const ChatAgentOption &option : m_agentOptions->items()) {
        if (ChatAgentOptionListModel::keyOf(option) == *m_selectedAgentKey)
            return option;
    }
    return std::nullopt;
}

bool ChatViewModel::selectedChatAgentNeedsQuestion() const
{
    const auto option = selectedChatAgentOption();
    return !option || option->needQuestion;
}

bool ChatViewModel::selectedChatAgentNeedsFile() const
{
    const auto option = selectedChatAgentOption();
    return option && option->needFile;
}

bool ChatViewModel::isLiking(const QString &messageId) const
{
    return m_messages->isLiking(messageId);
}

QString ChatViewModel::lastShareMessage() const
{
    return m_repository->lastShareMessage().value_or(QString());
}

// ---------------------------------------------------------------- initialisation

QCoro::Task<void> ChatViewModel::initialize()
{
    if (m_isInitialized || m_initializing)
        co_return;
    m_isInitialized = true;
    m_initializing = true;
    notify();
    const auto ticket = m_calls.current();

    std::exception_ptr failure;
    try {
        const ChatConfiguration configuration = co_await m_repository->fetchConfiguration();
        if (!alive(ticket))
            co_return;
        m_configuration = configuration;
        m_deepResearch = configuration.deepResearch;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive(ticket))
        co_return;

    if (!failure) {
        QList<ChatAgentOption> options;
        try {
            options = co_await m_repository->fetchChatAgentOptions();
        } catch (...) {
            options.clear();
        }
        if (!alive(ticket))
            co_return;
        m_agentOptions->resetItems(options);
    }

    // An answer already streaming into the conversation is newer than any
    // stored history of it.
    if (!failure && m_tid >= 0 && !m_isGenerating) {
        const auto load = m_conversationLoads.current();
        const qint64 tid = m_tid;
        try {
            QList<ChatMessage> history = co_await m_repository->fetchHistory(tid);
            if (alive(load)) {
                m_messages->resetMessages(std::move(history));
                m_sentSources.clear();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive(ticket))
            co_return;
    }

    if (failure) {
        // Every failed start runs again on the next call.
        m_isInitialized = false;
        if (const auto message = requestErrorText(failure, kInitializeFailed))
            m_errorMessage = message;
    }
    m_initializing = false;
    notify();
}

// ---------------------------------------------------------------- sending

QCoro::Task<bool> ChatViewModel::send(QString question, QString stockCode)
{
    const QString trimmed = question.trimmed();
    co_return sendQuestion(trimmed, trimmed, stockCode);
}

bool ChatViewModel::sendQuestion(const QString &displayText, const QString &question, const QString &stockCode)
{
    if (m_isGenerating || m_isUploading)
        return false;
    if (selectedChatAgentNeedsQuestion() && question.isEmpty()) {
        m_errorMessage = kEmptyQuestion;
        notify();
        return false;
    }
    if (question.size() > kMaxQuestionLength) {
        m_errorMessage = kQuestionTooLong;
        notify();
        return false;
    }

    const QList<ChatAttachment> attachments = m_pendingAttachments;
    const QList<ChatReferenceItem> references = referenceItemList();
    const auto option = selectedChatAgentOption();
    const QStringList skillList = option ? QStringList{option->name} : QStringList{};

    ChatMessage questionMessage;
    questionMessage.id = newLocalId(QStringLiteral("question"));
    questionMessage.role = ChatMessageRole::user;
    questionMessage.content = displayText;
    questionMessage.conversationId = m_tid;
    questionMessage.time = m_clock();
    questionMessage.isLoading = false;
    questionMessage.isComplete = true;
    questionMessage.skillList = skillList;
    questionMessage.referenceItems = references;
    questionMessage.attachments = attachments;

    ChatMessage answerMessage;
    answerMessage.id = newLocalId(QStringLiteral("answer"));
    answerMessage.role = ChatMessageRole::assistant;
    answerMessage.conversationId = m_tid;
    answerMessage.isLoading = true;
    answerMessage.isComplete = false;
    answerMessage.question = question;
    answerMessage.skillList = skillList;

    const QString questionId = questionMessage.id;
    const QString answerId = answerMessage.id;
    m_messages->append(std::move(questionMessage));
    m_messages->append(std::move(answerMessage));
    m_pendingAttachments.clear();
    m_materialSelected = false;
    m_errorMessage.reset();
    notify();

    return startGeneration(answerId, attachments, question, questionId, skillList, stockCode, std::nullopt);
}

bool ChatViewModel::startGeneration(const QString &answerId, const QList<ChatAttachment> &attachments,
                                    const QString &question, const QString &questionId,
                                    const QStringList &skillList, const QString &stockCode,
                                    const std::optional<QList<ChatAgentSource>> &sources)
{
    m_isGenerating = true;
    m_activeQuestionId = questionId;
    m_activeAnswerId = answerId;
    notify();

    try {
        QList<ChatAgentSource> staged = sources ? *sources : requestSources();
        m_sentSources.insert(questionId, staged);
        QList<ChatAgentSource> requestSources = staged;
        const Json uploadType = 5;
        for (const ChatAttachment &attachment : attachments) {
            const Json fileId = toStdString(attachment.fileId);
            const auto sameUpload = [&](const ChatAgentSource &source) {
                return source.type == uploadType && jsonText(source.id) == attachment.fileId;
            };
            const bool present = std::any_of(requestSources.cbegin(), requestSources.cend(), sameUpload);
            if (present)
                continue;
            ChatAgentSource upload;
            upload.id = fileId;
            upload.type = uploadType;
            upload.title = attachment.title.trimmed();
            upload.isMaterial = true;
            requestSources.append(upload);
        }

        ChatAnswerRequest request;
        request.tid = m_tid;
        request.question = question;
        request.stockCode = stockCode;
        request.time = QString::number(m_clock().toSecsSinceEpoch());
        request.token = m_token();
        request.mode = m_chatMode;
        request.modelType = m_modelTypeOverride.isEmpty() ? m_configuration.defaultModel : m_modelTypeOverride;
        if (!m_pluginOverride.isEmpty())
            request.plugin = m_pluginOverride;
        else
            request.plugin = m_deepResearch ? kDeepResearchPlugin : m_configuration.defaultPlugin;
        request.tvt = m_tvt;
        request.skillList = skillList;
        request.agentSources = requestSources;

        std::unique_ptr<ChatAnswerSession> session = m_repository->startAnswer(request);
        if (!session)
            throw ChatRepositoryException(kAnswerFailed);
        const quint64 generation = ++m_generation;
        m_answerSession = std::move(session);
        connect(m_answerSession.get(), &ChatAnswerSession::eventReceived, this,
                [this, generation](const ChatStreamEvent &event) { applyEvent(generation, event); });
        connect(m_answerSession.get(), &ChatAnswerSession::failed, this,
                [this, generation](const ChatStreamError &error) {
                    if (generation != m_generation || m_isDisposed)
                        return;
                    std::optional<QString> message;
                    if (!error.authExpired)
                        message = error.message.trimmed().isEmpty() ? kAnswerFailed : error.message;
                    failStream(message);
                });
        connect(m_answerSession.get(), &ChatAnswerSession::finished, this,
                [this, generation] { streamEndedCleanly(generation); });
        return true;
    } catch (...) {
        failStream(requestErrorText(std::current_exception(), kAnswerFailed));
        return false;
    }
}

// ---------------------------------------------------------------- the stream

bool ChatViewModel::tidGuardDrops(const ChatStreamEvent &event) const
{
    return m_tid >= 0 && event.tid >= 0 && event.tid != m_tid;
}

void ChatViewModel::applyIdentity(const ChatStreamEvent &event)
{
    if (event.tid >= 0)
        m_tid = event.tid;
    if (!event.questionId)
        return;
    for (const std::optional<QString> &id : {m_activeQuestionId, m_activeAnswerId}) {
        if (!id)
            continue;
        m_messages->edit(m_messages->rowOf(*id), [&](ChatMessage &message) {
            QList<int> roles;
            if (message.questionId != event.questionId) {
                message.questionId = event.questionId;
                roles << Roles::QuestionIdRole;
            }
            if (message.conversationId != m_tid) {
                message.conversationId = m_tid;
                roles << Roles::ConversationIdRole;
            }
            return roles;
        });
    }
}

void ChatViewModel::applyEvent(quint64 generation, const ChatStreamEvent &event)
{
    if (generation != m_generation || m_isDisposed || !m_isGenerating)
        return;
    const int row = m_activeAnswerId ? m_messages->rowOf(*m_activeAnswerId) : -1;

    switch (event.type) {
    case ChatStreamEventType::conversationReady:
        applyIdentity(event);
        notify();
        return;

    case ChatStreamEventType::action:
        if (tidGuardDrops(event))
            return;
        applyIdentity(event);
        m_messages->edit(row, [&](ChatMessage &message) {
            QList<int> roles;
            const QString hint = mergeText(message.actionHint, event.action);
            if (hint != message.actionHint) {
                message.actionHint = hint;
                roles << Roles::ActionHintRole;
            }
            if (!message.isThinking) {
                message.isThinking = true;
                roles << Roles::IsThinkingRole;
            }
            if (appendSegment(message.responseSegments, ChatMessageSegmentType::thinking, event.action).changed)
                roles << Roles::SegmentsRole;
            if (message.conversationId != m_tid) {
                message.conversationId = m_tid;
                roles << Roles::ConversationIdRole;
            }
            if (event.questionId && message.questionId != event.questionId) {
                message.questionId = event.questionId;
                roles << Roles::QuestionIdRole;
            }
            return roles;
        });
        notify();
        return;

    case ChatStreamEventType::clear: {
        m_messages->edit(row, [&](ChatMessage &message) {
            QList<int> roles;
            if (!message.content.isEmpty()) {
                message.content.clear();
                roles << Roles::ContentRole;
            }
            if (!message.isLoading) {
                message.isLoading = true;
                roles << Roles::IsLoadingRole;
            }
            if (message.isComplete) {
                message.isComplete = false;
                roles << Roles::IsCompleteRole;
            }
            if (!message.actionHint.isEmpty()) {
                message.actionHint.clear();
                roles << Roles::ActionHintRole;
            }
            if (message.isThinking) {
                message.isThinking = false;
                roles << Roles::IsThinkingRole;
            }
            if (!message.responseSegments.isEmpty()) {
                message.responseSegments.clear();
                roles << Roles::SegmentsRole;
            }
            if (!message.citations.isEmpty()) {
                message.citations.clear();
                roles << Roles::CitationsRole;
            }
            if (!message.generatedAttachments.isEmpty()) {
                message.generatedAttachments.clear();
                roles << Roles::GeneratedAttachmentsRole;
            }
            return roles;
        });
        notify();
        return;
    }

    case ChatStreamEventType::answer: {
        if (tidGuardDrops(event))
            return;
        applyIdentity(event);
        applyAnswerEvent(row, event);
        if (!event.isEnd) {
            notify();
            return;
        }
        const QString answerId = m_activeAnswerId.value_or(QString());
        finishGeneration();
        notify();
        loadGeneratedAttachments(answerId);
        return;
    }

    case ChatStreamEventType::end: {
        const QString answerId = m_activeAnswerId.value_or(QString());
        completeActiveAnswer(false);
        finishGeneration();
        notify();
        loadGeneratedAttachments(answerId);
        return;
    }
    }
}

void ChatViewModel::applyAnswerEvent(int row, const ChatStreamEvent &event)
{
    if (row < 0)
        return;
    const QString &content = m_messages->at(row).content;
    const QString &incoming = event.answer;
    // merge(old, new) is always old followed by the chunk: the text is
    // appended in place, never copied per event.
    const QString chunk =
        (!content.isEmpty() && incoming.startsWith(content)) ? incoming.mid(content.size()) : incoming;
    m_messages->appendText(row, chunk, [&](ChatMessage &message) {
        QList<int> roles;
        if (appendSegment(message.responseSegments, ChatMessageSegmentType::answer, chunk).changed)
            roles << Roles::SegmentsRole;
        if (message.conversationId != m_tid) {
            message.conversationId = m_tid;
            roles << Roles::ConversationIdRole;
        }
        if (event.questionId && message.questionId != event.questionId) {
            message.questionId = event.questionId;
            roles << Roles::QuestionIdRole;
        }
        if (message.isLoading) {
            message.isLoading = false;
            roles << Roles::IsLoadingRole;
        }
        if (message.isComplete != event.isEnd) {
            message.isComplete = event.isEnd;
            roles << Roles::IsCompleteRole;
        }
        if (message.isThinking) {
            message.isThinking = false;
            roles << Roles::IsThinkingRole;
        }
        if (!event.citations.isEmpty() && message.citations != event.citations) {
            message.citations = event.citations;
            roles << Roles::CitationsRole;
        }
        return roles;
    });
}

void ChatViewModel::completeActiveAnswer(bool stopped)
{
    if (!m_activeAnswerId)
        return;
    m_messages->edit(m_messages->rowOf(*m_activeAnswerId), [&](ChatMessage &message) {
        QList<int> roles;
        if (message.isLoading) {
            message.isLoading = false;
            roles << Roles::IsLoadingRole;
        }
        if (!message.isComplete) {
            message.isComplete = true;
            roles << Roles::IsCompleteRole;
        }
        if (message.isThinking) {
            message.isThinking = false;
            roles << Roles::IsThinkingRole;
        }
        if (stopped && message.content.isEmpty()) {
            message.content = kStopped;
            roles << Roles::ContentRole;
        }
        return roles;
    });
}

void ChatViewModel::failStream(const std::optional<QString> &message)
{
    if (message)
        m_errorMessage = message;
    completeActiveAnswer(true);
    m_isGenerating = false;
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    notify();
    cancelAnswerStream();
}

void ChatViewModel::finishGeneration()
{
    m_isGenerating = false;
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    cancelAnswerStream();
}

void ChatViewModel::streamEndedCleanly(quint64 generation)
{
    if (generation != m_generation || m_isDisposed || !m_isGenerating)
        return;
    const QString answerId = m_activeAnswerId.value_or(QString());
    completeActiveAnswer(false);
    finishGeneration();
    notify();
    loadGeneratedAttachments(answerId);
}

void ChatViewModel::cancelAnswerStream()
{
    ++m_generation;
    if (!m_answerSession)
        return;
    // Possibly inside one of the session's own signals: it goes later.
    ChatAnswerSession *session = m_answerSession.release();
    session->disconnect(this);
    try {
        session->stop();
    } catch (...) {
    }
    session->deleteLater();
}

void ChatViewModel::stopAnswer()
{
    if (!m_isGenerating)
        return;
    m_isGenerating = false;
    completeActiveAnswer(true);
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    notify();
    cancelAnswerStream();
}

void ChatViewModel::loadGeneratedAttachments(const QString &answerId)
{
    const int row = m_messages->rowOf(answerId);
    if (row < 0)
        return;
    const std::optional<QString> &questionId = m_messages->at(row).questionId;
    if (!questionId || questionId->trimmed().isEmpty())
        return;
    launchTask(fetchGeneratedAttachments(answerId, *questionId), QStringLiteral("chat generated attachments"));
}

QCoro::Task<void> ChatViewModel::fetchGeneratedAttachments(QString answerId, QString questionId)
{
    const auto ticket = m_calls.current();
    QList<ChatGeneratedAttachment> fetched;
    try {
        fetched = co_await m_repository->fetchGeneratedAttachments(questionId);
    } catch (...) {
        co_return;
    }
    if (!alive(ticket) || fetched.isEmpty())
        co_return;
    int row = -1;
    for (int i = 0; i < m_messages->count(); ++i) {
        const ChatMessage &message = m_messages->at(i);
        if (message.id == answerId && message.questionId == questionId && message.role != ChatMessageRole::user) {
            row = i;
            break;
        }
    }
    if (row < 0)
        co_return;
    bool added = false;
    m_messages->edit(row, [&](ChatMessage &message) {
        for (const ChatGeneratedAttachment &attachment : fetched) {
            const bool present = std::any_of(message.generatedAttachments.cbegin(), message.generatedAttachments.cend(),
                                             [&](const ChatGeneratedAttachment &existing) {
                                                 return sameGeneratedAttachment(existing, attachment);
                                             });
            if (!present) {
                message.generatedAttachments.append(attachment);
                added = true;
            }
        }
        return added ? QList<int>{Roles::GeneratedAttachmentsRole} : QList<int>{};
    });
    if (added)
        notify();
}

// ---------------------------------------------------------------- answer actions

QCoro::Task<bool> ChatViewModel::regenerate(ChatMessage answer, QString stockCode)
{
    if (m_isGenerating || answer.role == ChatMessageRole::user)
        co_return false;
    const int row = m_messages->rowOf(answer.id);
    if (row < 1)
        co_return false;
    const ChatMessage previous = m_messages->at(row - 1);
    if (previous.role != ChatMessageRole::user)
        co_return false;
    const QString question = (answer.question.trimmed().isEmpty() ? previous.content : answer.question).trimmed();
    if (question.isEmpty())
        co_return false;
    const QStringList skillList = answer.skillList.isEmpty() ? previous.skillList : answer.skillList;

    m_messages->edit(row, [&](ChatMessage &message) {
        message.content.clear();
        message.isLoading = true;
        message.isComplete = false;
        message.question = question;
        message.skillList = skillList;
        message.actionHint.clear();
        message.isThinking = false;
        message.responseSegments.clear();
        message.generatedAttachments.clear();
        return QList<int>{Roles::ContentRole,    Roles::IsLoadingRole,  Roles::IsCompleteRole,
                          Roles::QuestionRole,   Roles::SkillListRole,  Roles::ActionHintRole,
                          Roles::IsThinkingRole, Roles::SegmentsRole,   Roles::GeneratedAttachmentsRole};
    });
    m_errorMessage.reset();
    notify();

    // The question goes with the material it was first asked with; the
    // screen cleared the staged sources after that send.
    std::optional<QList<ChatAgentSource>> sources;
    if (const auto it = m_sentSources.constFind(previous.id); it != m_sentSources.cend())
        sources = *it;
    co_return startGeneration(answer.id, previous.attachments, question, previous.id, skillList, stockCode, sources);
}

QCoro::Task<bool> ChatViewModel::likeAnswer(ChatMessage answer)
{
    if (answer.role == ChatMessageRole::user || answer.isLoading || !answer.isComplete || !answer.questionId
        || answer.questionId->trimmed().isEmpty() || m_messages->isLiking(answer.id)
        || m_messages->rowOf(answer.id) < 0)
        co_return false;
    const QString id = answer.id;
    const QString questionId = answer.questionId->trimmed();
    m_messages->setLiking(id, true);
    m_errorMessage.reset();
    notify();

    const auto ticket = m_calls.current();
    std::exception_ptr failure;
    try {
        co_await m_repository->likeAnswer(questionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive(ticket))
        co_return false;
    if (!failure) {
        m_messages->edit(m_messages->rowOf(id), [](ChatMessage &message) {
            message.isLiked = !message.isLiked;
            return QList<int>{Roles::IsLikedRole};
        });
    } else if (const auto message = requestErrorText(failure, kLikeFailed)) {
        m_errorMessage = message;
    }
    m_messages->setLiking(id, false);
    notify();
    co_return !failure;
}

// ---------------------------------------------------------------- conversations and modes

void ChatViewModel::resetConversation(bool clearConfirmedSources, std::optional<ChatMode> targetMode)
{
    const bool dropsSources = !m_contextSources.isEmpty() || !m_contextItems.isEmpty()
        || (clearConfirmedSources && (!m_confirmedSources.isEmpty() || !m_confirmedItems.isEmpty()));
    cancelAnswerStream();
    m_conversationLoads.invalidate();
    m_tid = -1;
    m_messages->resetMessages({});
    m_sentSources.clear();
    m_pendingAttachments.clear();
    m_errorMessage.reset();
    m_isGenerating = false;
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    m_presetQuestion.clear();
    m_selectedAgentKey.reset();
    m_materialSelected = false;
    m_modelTypeOverride.clear();
    m_pluginOverride.clear();
    m_tvt.clear();
    m_activeAgentName.reset();
    m_contextSources.clear();
    m_contextItems.clear();
    if (clearConfirmedSources) {
        m_confirmedSources.clear();
        m_confirmedItems.clear();
    }
    if (targetMode)
        m_chatMode = *targetMode;
    notify();
    if (dropsSources && !m_isDisposed)
        emit stagedSourcesDropped();
}

bool ChatViewModel::startNewConversation(bool clearAgentSources)
{
    resetConversation(clearAgentSources, std::nullopt);
    return true;
}

bool ChatViewModel::setChatMode(ChatMode mode)
{
    if (m_isGenerating || mode == m_chatMode)
        return false;
    m_selectedAgentKey.reset();
    m_materialSelected = false;
    resetConversation(true, mode);
    return true;
}

bool ChatViewModel::setChatMode(const QString &modeName)
{
    if (modeName == tvr::chatModeName(ChatMode::chat))
        return setChatMode(ChatMode::chat);
    if (modeName == tvr::chatModeName(ChatMode::agent))
        return setChatMode(ChatMode::agent);
    return false;
}

QCoro::Task<bool> ChatViewModel::startAgentConversation(QString displayText, QString modelType, QString question,
                                                        QString stockCode, QString tvtText)
{
    const QString trimmedQuestion = question.trimmed();
    const QString trimmedDisplay = displayText.trimmed();
    if (trimmedQuestion.isEmpty() || trimmedQuestion.size() > kMaxQuestionLength) {
        m_errorMessage = trimmedQuestion.isEmpty() ? kReplySuggestionEmpty : kQuestionTooLong;
        notify();
        co_return false;
    }
    const auto ticket = m_calls.current();
    co_await initialize();
    if (!alive(ticket))
        co_return false;
    resetConversation(false, ChatMode::chat);
    if (m_chatMode != ChatMode::chat) {
        m_errorMessage = kSwitchToChatFailed;
        notify();
        co_return false;
    }
    m_modelTypeOverride = modelType;
    m_pluginOverride = kReplyAgentPlugin;
    m_tvt = tvtText;
    m_activeAgentName = kReplyAgentName;
    co_return sendQuestion(trimmedDisplay.isEmpty() ? trimmedQuestion : trimmedDisplay, trimmedQuestion, stockCode);
}

QCoro::Task<void> ChatViewModel::prepareAgentConversation(QString agentName, QString modelType, QString plugin,
                                                          QString presetQuestion, QString tvtText)
{
    const QString question = presetQuestion.trimmed();
    if (question.isEmpty()) {
        m_errorMessage = kPresetQuestionEmpty;
        notify();
        co_return;
    }
    const auto ticket = m_calls.current();
    co_await initialize();
    if (!alive(ticket))
        co_return;
    startNewConversation(false);
    m_modelTypeOverride = modelType.trimmed();
    m_pluginOverride = plugin.trimmed();
    m_tvt = tvtText.trimmed();
    const QString name = agentName.trimmed();
    m_activeAgentName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    m_presetQuestion = question;
    ++m_presetQuestionRevision;
    notify();
}

void ChatViewModel::selectChatAgent(const QString &key)
{
    if (m_isGenerating)
        return;
    const QString trimmed = key.trimmed();
    std::optional<QString> selected;
    for (const ChatAgentOption &option : m_agentOptions->items()) {
        if (!trimmed.isEmpty() && ChatAgentOptionListModel::keyOf(option) == trimmed) {
            selected = trimmed;
            break;
        }
    }
    if (selected == m_selectedAgentKey)
        return;
    m_selectedAgentKey = selected;
    m_materialSelected = !m_pendingAttachments.isEmpty();
    notify();
}

void ChatViewModel::clearSelectedChatAgent()
{
    if (!m_selectedAgentKey && !m_materialSelected)
        return;
    m_selectedAgentKey.reset();
    m_materialSelected = false;
    notify();
}

void ChatViewModel::clearAgentContext()
{
    if (!m_activeAgentName && m_modelTypeOverride.isEmpty() && m_pluginOverride.isEmpty() && m_tvt.isEmpty())
        return;
    m_activeAgentName.reset();
    m_modelTypeOverride.clear();
    m_pluginOverride.clear();
    m_tvt.clear();
    notify();
}

void ChatViewModel::clearError()
{
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    notify();
}

// ---------------------------------------------------------------- staged sources

void ChatViewModel::setAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
{
    if (sameSources(sources, m_confirmedSources) && sameReferenceItems(items, m_confirmedItems))
        return;
    m_confirmedSources = std::move(sources);
    m_confirmedItems = std::move(items);
    notify();
}

void ChatViewModel::setContextAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
{
    if (sameSources(sources, m_contextSources) && sameReferenceItems(items, m_contextItems))
        return;
    // Chips staged elsewhere (a feed card) go when chosen materials replace them.
    bool dropsItems = false;
    for (const ChatReferenceItem &old : std::as_const(m_contextItems)) {
        const bool kept = std::any_of(items.cbegin(), items.cend(),
                                      [&old](const ChatReferenceItem &item) { return item.id == old.id; });
        dropsItems = dropsItems || !kept;
    }
    m_contextSources = std::move(sources);
    m_contextItems = std::move(items);
    notify();
    if (dropsItems && !m_isDisposed)
        emit stagedSourcesDropped();
}

void ChatViewModel::addContextAgentSources(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items)
{
    QList<ChatAgentSource> merged = m_contextSources;
    for (const ChatAgentSource &source : sources) {
        merged.removeIf([&](const ChatAgentSource &existing) { return sameIdAndType(existing, source); });
        merged.append(source);
    }
    if (sameSources(merged, m_contextSources) && sameReferenceItems(items, m_contextItems))
        return;
    m_contextSources = std::move(merged);
    m_contextItems = std::move(items);
    notify();
}

void ChatViewModel::clearAgentSources()
{
    if (m_confirmedSources.isEmpty() && m_contextSources.isEmpty() && m_confirmedItems.isEmpty()
        && m_contextItems.isEmpty() && !m_materialSelected)
        return;
    m_confirmedSources.clear();
    m_contextSources.clear();
    m_confirmedItems.clear();
    m_contextItems.clear();
    m_materialSelected = false;
    notify();
}

void ChatViewModel::clearContextAgentSources()
{
    if (m_contextSources.isEmpty() && m_contextItems.isEmpty())
        return;
    m_contextSources.clear();
    m_contextItems.clear();
    m_materialSelected = false;
    notify();
}

void ChatViewModel::clearMaterialWhenNothingLeft()
{
    if (m_confirmedSources.isEmpty() && m_contextSources.isEmpty() && m_pendingAttachments.isEmpty())
        m_materialSelected = false;
}

void ChatViewModel::removeAgentSource(const ChatAgentSource &source)
{
    const qsizetype sourcesBefore = m_confirmedSources.size() + m_contextSources.size();
    const qsizetype itemsBefore = m_confirmedItems.size() + m_contextItems.size();
    const auto matches = [&](const ChatAgentSource &existing) { return sameIdAndType(existing, source); };
    m_confirmedSources.removeIf(matches);
    m_contextSources.removeIf(matches);
    const QString id = jsonText(source.id);
    const auto itemMatches = [&](const ChatReferenceItem &item) { return item.id == id; };
    m_confirmedItems.removeIf(itemMatches);
    m_contextItems.removeIf(itemMatches);
    clearMaterialWhenNothingLeft();
    if (sourcesBefore != m_confirmedSources.size() + m_contextSources.size()
        || itemsBefore != m_confirmedItems.size() + m_contextItems.size())
        notify();
}

void ChatViewModel::removePendingCitation(const PendingCitationItem &item)
{
    if (m_isUploading || m_isGenerating || item.kind == PendingCitationKind::attachment)
        return;
    const auto itemMatches = [&](const ChatReferenceItem &reference) { return reference.id == item.id; };
    if (std::none_of(m_confirmedItems.cbegin(), m_confirmedItems.cend(), itemMatches)
        && std::none_of(m_contextItems.cbegin(), m_contextItems.cend(), itemMatches))
        return;
    m_confirmedItems.removeIf(itemMatches);
    m_contextItems.removeIf(itemMatches);
    const auto sourceMatches = [&](const ChatAgentSource &source) { return jsonText(source.id) == item.id; };
    m_confirmedSources.removeIf(sourceMatches);
    m_contextSources.removeIf(sourceMatches);
    clearMaterialWhenNothingLeft();
    notify();
}

void ChatViewModel::setChatAgentMaterialSelected(bool selected)
{
    if (selected == m_materialSelected)
        return;
    m_materialSelected = selected;
    notify();
}

// ---------------------------------------------------------------- uploads

QCoro::Task<int> ChatViewModel::uploadFiles(QList<ChatUploadInput> inputs)
{
    if (m_isUploading || m_isGenerating || inputs.isEmpty())
        co_return 0;
    m_isUploading = true;
    m_errorMessage.reset();
    notify();

    const auto ticket = m_calls.current();
    QStringList problems;
    int uploadedCount = 0;
    for (const ChatUploadInput &input : std::as_const(inputs)) {
        if (const auto refusal = ChatUploadPolicy::validate(input)) {
            problems << *refusal;
            continue;
        }
        std::optional<ChatAttachment> uploaded;
        std::exception_ptr failure;
        try {
            uploaded = co_await m_repository->uploadFile(input);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive(ticket))
            co_return uploadedCount;
        if (uploaded) {
            const QString fileId = uploaded->fileId;
            m_pendingAttachments.removeIf([&](const ChatAttachment &pending) { return pending.fileId == fileId; });
            m_pendingAttachments.append(*uploaded);
            m_materialSelected = true;
            ++uploadedCount;
        } else if (const auto message = requestErrorText(failure, kUploadFailed)) {
            problems << input.title + QStringLiteral("：") + *message;
        }
    }
    if (problems.size() == 1)
        m_errorMessage = problems.first();
    else if (problems.size() > 1)
        m_errorMessage = kSomeUploadsFailed;
    m_isUploading = false;
    notify();
    co_return uploadedCount;
}

void ChatViewModel::removePendingAttachment(const QString &fileId)
{
    if (m_isUploading || m_isGenerating)
        return;
    if (m_pendingAttachments.removeIf([&](const ChatAttachment &pending) { return pending.fileId == fileId; }) == 0)
        return;
    if (m_pendingAttachments.isEmpty())
        m_materialSelected = false;
    notify();
}

void ChatViewModel::clearPendingAttachments()
{
    if (m_isUploading || m_isGenerating || m_pendingAttachments.isEmpty())
        return;
    m_pendingAttachments.clear();
    m_materialSelected = false;
    notify();
}

// ---------------------------------------------------------------- history list

QCoro::Task<void> ChatViewModel::loadConversations(QString keywords)
{
    if (m_isLoadingConversations || m_isLoadingMoreConversations) {
        // Not lost: the latest search asked for during a load runs after it.
        m_queuedKeywords = keywords.trimmed();
        co_return;
    }
    QCoro::Task<void> loading = runConversationLoads(keywords.trimmed());
    co_await std::move(loading);
}

QCoro::Task<void> ChatViewModel::runConversationLoads(QString keywords)
{
    const auto ticket = m_calls.current();
    std::optional<QString> next = keywords;
    while (next) {
        const QString search = *next;
        m_queuedKeywords.reset();
        m_isLoadingConversations = true;
        m_errorMessage.reset();
        notify();

        const int page = 1;
        std::optional<QList<ChatConversationSummary>> result;
        std::exception_ptr failure;
        try {
            result = co_await m_repository->fetchConversations(search, page);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive(ticket))
            co_return;
        if (result) {
            m_hasMoreConversations = result->size() >= kConversationPageSize;
            m_conversations->resetItems(std::move(*result));
            m_conversationKeywords = search;
            m_conversationPage = 1;
        } else if (const auto message = requestErrorText(failure, kHistoryLoadFailed)) {
            m_errorMessage = message;
        }
        m_isLoadingConversations = false;
        notify();
        next = std::exchange(m_queuedKeywords, std::nullopt);
    }
}

QCoro::Task<void> ChatViewModel::loadMoreConversations()
{
    if (m_isLoadingConversations || m_isLoadingMoreConversations || !m_hasMoreConversations)
        co_return;
    m_isLoadingMoreConversations = true;
    m_errorMessage.reset();
    notify();

    const auto ticket = m_calls.current();
    const int page = m_conversationPage + 1;
    const QString keywords = m_conversationKeywords;
    std::optional<QList<ChatConversationSummary>> result;
    std::exception_ptr failure;
    try {
        result = co_await m_repository->fetchConversations(keywords, page);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive(ticket))
        co_return;
    if (result) {
        QSet<qint64> seen;
        for (const ChatConversationSummary &entry : m_conversations->items())
            seen.insert(entry.tid);
        QList<ChatConversationSummary> added;
        for (const ChatConversationSummary &entry : std::as_const(*result)) {
            if (seen.contains(entry.tid))
                continue;
            seen.insert(entry.tid);
            added.append(entry);
        }
        m_conversations->appendItems(std::move(added));
        m_conversationPage = page;
        m_hasMoreConversations = result->size() >= kConversationPageSize;
    } else if (const auto message = requestErrorText(failure, kHistoryLoadFailed)) {
        m_errorMessage = message;
    }
    m_isLoadingMoreConversations = false;
    notify();
    if (auto queued = std::exchange(m_queuedKeywords, std::nullopt))
        co_await runConversationLoads(*queued);
}

QCoro::Task<bool> ChatViewModel::openConversation(ChatConversationSummary summary)
{
    if (m_isGenerating || summary.tid < 0)
        co_return false;
    cancelAnswerStream();
    m_isGenerating = false;
    ++m_openingCount;
    m_errorMessage.reset();
    notify();

    const auto ticket = m_conversationLoads.start();
    const qint64 tid = summary.tid;
    std::optional<QList<ChatMessage>> history;
    std::exception_ptr failure;
    try {
        history = co_await m_repository->fetchHistory(tid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket.ownerAlive() || m_isDisposed)
        co_return false;
    --m_openingCount;
    if (!ticket) {
        // A reset or a later open took over.
        notify();
        co_return false;
    }
    if (!history) {
        if (const auto message = requestErrorText(failure, kOpenFailed))
            m_errorMessage = message;
        notify();
        co_return false;
    }
    const bool dropsSources = !m_contextSources.isEmpty() || !m_contextItems.isEmpty();
    m_tid = tid;
    m_chatMode = summary.mode;
    m_selectedAgentKey.reset();
    m_modelTypeOverride.clear();
    m_pluginOverride.clear();
    m_tvt.clear();
    m_activeAgentName.reset();
    m_contextSources.clear();
    m_contextItems.clear();
    m_materialSelected = false;
    m_messages->resetMessages(std::move(*history));
    m_sentSources.clear();
    m_pendingAttachments.clear();
    notify();
    if (dropsSources)
        emit stagedSourcesDropped();
    co_return true;
}

QCoro::Task<void> ChatViewModel::deleteConversation(qint64 conversationId)
{
    if (m_isLoadingConversations || m_isGenerating)
        co_return;
    const auto ticket = m_calls.current();
    std::exception_ptr failure;
    try {
        co_await m_repository->deleteConversation(conversationId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive(ticket))
        co_return;
    if (failure) {
        if (const auto message = requestErrorText(failure, kDeleteFailed)) {
            m_errorMessage = message;
            notify();
        }
        co_return;
    }
    for (int row = m_conversations->count() - 1; row >= 0; --row) {
        if (m_conversations->at(row).tid == conversationId)
            m_conversations->removeItem(row);
    }
    if (m_tid == conversationId) {
        m_tid = -1;
        m_messages->resetMessages({});
        m_sentSources.clear();
    }
    notify();
}

QCoro::Task<std::optional<QString>> ChatViewModel::createShareLink(QList<ChatShareTarget> targets)
{
    if (targets.isEmpty()) {
        m_errorMessage = kShareNoTargets;
        notify();
        co_return std::nullopt;
    }
    m_errorMessage.reset();
    notify();
    const auto ticket = m_calls.current();
    std::optional<QString> link;
    std::exception_ptr failure;
    try {
        link = co_await m_repository->createShareLink(targets);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive(ticket))
        co_return std::nullopt;
    if (failure) {
        if (const auto message = requestErrorText(failure, kShareFailed))
            m_errorMessage = message;
    }
    notify();
    co_return link;
}

// ---------------------------------------------------------------- QML entries

void ChatViewModel::requestInitialize()
{
    launchTask(initialize(), QStringLiteral("chat initialize"));
}

void ChatViewModel::submit(const QString &question, const QString &stockCode)
{
    launchTask(send(question, stockCode), QStringLiteral("chat send"));
}

void ChatViewModel::regenerateAnswer(const QString &answerId, const QString &stockCode)
{
    const int row = m_messages->rowOf(answerId);
    if (row >= 0)
        launchTask(regenerate(m_messages->at(row), stockCode), QStringLiteral("chat regenerate"));
}

void ChatViewModel::toggleLike(const QString &answerId)
{
    const int row = m_messages->rowOf(answerId);
    if (row >= 0)
        launchTask(likeAnswer(m_messages->at(row)), QStringLiteral("chat like"));
}

void ChatViewModel::uploadLocalFiles(const QStringList &files)
{
    QList<ChatUploadInput> inputs;
    for (const QString &file : files) {
        const QUrl url(file);
        const QString path = url.isLocalFile() ? url.toLocalFile() : file;
        const QFileInfo info(path);
        ChatUploadInput input;
        input.title = info.fileName();
        input.size = info.size();
        input.path = info.isFile() ? info.absoluteFilePath() : QString();
        inputs.append(input);
    }
    launchTask(uploadFiles(inputs), QStringLiteral("chat upload"));
}

void ChatViewModel::removeCitationChip(int row)
{
    if (row < 0 || row >= m_pendingCitationModel->count())
        return;
    const PendingCitationItem chip = m_pendingCitationModel->at(row);
    if (chip.kind == PendingCitationKind::attachment)
        removePendingAttachment(chip.id);
    else
        removePendingCitation(chip);
}

void ChatViewModel::searchConversations(const QString &keywords)
{
    launchTask(loadConversations(keywords), QStringLiteral("chat history"));
}

void ChatViewModel::requestMoreConversations()
{
    launchTask(loadMoreConversations(), QStringLiteral("chat history page"));
}

void ChatViewModel::openConversationAt(int row)
{
    if (row >= 0 && row < m_conversations->count())
        launchTask(openConversation(m_conversations->at(row)), QStringLiteral("chat open conversation"));
}

void ChatViewModel::deleteConversationById(qint64 conversationId)
{
    launchTask(deleteConversation(conversationId), QStringLiteral("chat delete conversation"));
}

} // namespace tvr
