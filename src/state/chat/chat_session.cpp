/*
 * Runs a chat by dividing the work among child objects for the conversation, staged sources, agent
 * context, history and feedback, and relays their signals as its own. A question passes from
 * sendQuestion() or regenerate() to startGeneration(), which builds the request and hands the
 * repository's stream to m_session, where the answer grows. Coroutines that change state here
 * after waiting hold a ticket and give up once it has lapsed: dispose() lapses those of m_calls,
 * and a reset or a later open also lapses those of m_conversationLoads.
 */
#include "state/chat/chat_session.h"

#include "common/task_launcher.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/chat_repository_exception.h"
#include "state/chat/chat_error_text.h"

#include <algorithm>
#include <utility>

namespace tvr {

ChatSession::ChatSession(std::shared_ptr<ChatRepository> repository, QObject *parent)
    : ChatSession(std::move(repository), Options{}, parent)
{
}

// Without a clock the system time is used, and without a token source the token is empty. The
// children take m_repository, and m_feedback takes the message list of m_session. Members are
// initialised in the order the class declares them, not the order written here, so the
// declarations must keep m_repository first and m_session before m_feedback.
ChatSession::ChatSession(std::shared_ptr<ChatRepository> repository, Options options, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTime(); })
    , m_token(options.token ? std::move(options.token) : [] { return QString(); })
    , m_session(new ChatConversationSession(m_repository, this))
    , m_staging(new ChatStagedSources(m_repository, this))
    , m_agent(new ChatAgentContext(this))
    , m_history(new ChatConversationHistory(
          m_repository, [this](const std::optional<QString> &message) { setError(message); }, this))
    , m_feedback(new ChatAnswerFeedback(
          m_repository, m_session->messages(), [this](const std::optional<QString> &message) { setError(message); },
          this))
{
    connect(m_session, &ChatConversationSession::generatingChanged, this, [this] { announce(ActivityChange); });
    connect(m_session, &ChatConversationSession::tidChanged, this, [this] { announce(ConversationChange); });
    // A failure without a message leaves the current error text as it is.
    connect(m_session, &ChatConversationSession::failed, this, [this](const std::optional<QString> &message) {
        if (message)
            setError(message);
    });
    connect(m_session, &ChatConversationSession::attachmentsAdded, this, [this] { announce(0); });
    // Relayed directly and not through announce(), so activity in the staging area does not raise
    // changed() by itself.
    connect(m_staging, &ChatStagedSources::activityChanged, this, [this] {
        if (!m_isDisposed)
            emit activityChanged();
    });
    connect(m_staging, &ChatStagedSources::changed, this, [this] { announce(0); });
    connect(m_staging, &ChatStagedSources::dropped, this, [this] {
        if (!m_isDisposed)
            emit stagedSourcesDropped();
    });
    connect(m_agent, &ChatAgentContext::modeChanged, this, [this] { announce(ConversationChange); });
    connect(m_agent, &ChatAgentContext::agentChanged, this, [this] { announce(AgentChange); });
    connect(m_agent, &ChatAgentContext::presetQuestionChanged, this, [this] { announce(PresetChange); });
    connect(m_history, &ChatConversationHistory::stateChanged, this, [this] { announce(HistoryChange); });
}

ChatSession::~ChatSession()
{
    m_isDisposed = true;
}

void ChatSession::dispose()
{
    if (m_isDisposed)
        return;
    // Set before the cancels, so that signals they cause are dropped by the relays.
    m_isDisposed = true;
    m_session->cancelPending();
    m_staging->cancelPending();
    m_history->cancelPending();
    m_feedback->cancelPending();
    // Lets a call that resumes later see a lapsed ticket and return before it changes any state.
    m_calls.invalidate();
    m_conversationLoads.invalidate();
}

// ---------------------------------------------------------------- state

void ChatSession::announce(int changes)
{
    if (m_isDisposed)
        return;
    // `changes` is a set of flags: ConversationChange alone emits conversationChanged() and then
    // changed(), while 0 emits changed() only. The general signal comes last, after the specific
    // ones.
    if (changes & ActivityChange)
        emit activityChanged();
    if (changes & ConversationChange)
        emit conversationChanged();
    if (changes & AgentChange)
        emit agentChanged();
    if (changes & PresetChange)
        emit presetQuestionChanged();
    if (changes & HistoryChange)
        emit historyStateChanged();
    if (changes & ErrorChange)
        emit errorMessageChanged();
    emit changed();
}

void ChatSession::setError(const std::optional<QString> &message)
{
    // The same text twice in a row raises one signal. Actions that first clear the error with
    // std::nullopt make an identical later failure signal again.
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    announce(ErrorChange);
}

void ChatSession::setInitializing(bool initialized, bool initializing)
{
    if (m_isInitialized == initialized && m_initializing == initializing)
        return;
    m_isInitialized = initialized;
    m_initializing = initializing;
    announce(ActivityChange);
}

QString ChatSession::newLocalId(const QString &prefix)
{
    // The clock gives milliseconds, scaled to microseconds, so ids made within one millisecond
    // differ only by the counter. At 1700000000123 ms the third id with prefix "question" is
    // "question-1700000000123000-3".
    const qint64 micros = m_clock().toMSecsSinceEpoch() * 1000;
    return prefix + u'-' + QString::number(micros) + u'-' + QString::number(++m_localIdCounter);
}

bool ChatSession::isLiking(const QString &messageId) const
{
    return m_session->messages()->isLiking(messageId);
}

QString ChatSession::lastShareMessage() const
{
    return m_feedback->lastShareMessage();
}

// ---------------------------------------------------------------- initialisation

QCoro::Task<void> ChatSession::initialize()
{
    if (m_isInitialized || m_initializing || m_isDisposed)
        co_return;
    // Marked as initialized before the first wait, so a second call made meanwhile returns at
    // once, without waiting for the result. The last line of the method withdraws the mark if the
    // start failed.
    setInitializing(true, true);
    const auto ticket = m_calls.current();

    // Kept beyond the handlers, so that the later steps can be skipped and the error is reported
    // in one place, after the ticket check.
    std::exception_ptr failure;
    try {
        const ChatConfiguration configuration = co_await m_repository->fetchConfiguration();
        if (!ticket)
            co_return;
        m_configuration = configuration;
        m_agent->setDeepResearch(configuration.deepResearch);
    } catch (...) {
        failure = std::current_exception();
    }
    // A fetch that throws skips the check inside the try block, so the ticket is tested again for
    // that path.
    if (!ticket)
        co_return;

    if (!failure) {
        QList<ChatAgentOption> options;
        try {
            options = co_await m_repository->fetchChatAgentOptions();
        } catch (...) {
            // Failing to load the agent options leaves an empty list and does not set `failure`,
            // so the start still counts as successful.
            options.clear();
        }
        if (!ticket)
            co_return;
        m_agent->setOptions(std::move(options));
    }

    // An answer already streaming into the conversation is newer than any
    // stored history of it.
    if (!failure && m_session->tid() >= 0 && !m_session->isGenerating()) {
        // current() joins the present generation of loads, where start() would replace an open
        // already under way. If a reset or an open happens during the fetch, this ticket lapses
        // and the old history is not put into the new conversation.
        const auto load = m_conversationLoads.current();
        const qint64 tid = m_session->tid();
        try {
            QList<ChatMessage> history = co_await m_repository->fetchHistory(tid);
            if (load)
                m_session->replaceMessages(std::move(history));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!ticket)
            co_return;
    }

    // Every failed start runs again on the next call.
    if (failure) {
        // An expired login gives no message, yet the start still counts as failed and can run
        // again.
        if (const auto message = chatRequestErrorText(failure, kInitializeFailed))
            setError(message);
    }
    setInitializing(!failure, false);
}

// ---------------------------------------------------------------- sending

QCoro::Task<bool> ChatSession::send(QString question, QString stockCode)
{
    const QString trimmed = question.trimmed();
    co_return sendQuestion(trimmed, trimmed, stockCode);
}

// Checks everything before it changes anything, then adds the question with an empty answer and
// starts the stream. False means either that the question was refused, with the list untouched, or
// that the stream could not start, in which case the exchange stays in the list.
bool ChatSession::sendQuestion(const QString &displayText, const QString &question, const QString &stockCode)
{
    if (isGenerating() || isUploading())
        return false;
    // An empty question is refused only when the selected agent needs one.
    if (selectedChatAgentNeedsQuestion() && question.isEmpty()) {
        setError(kEmptyQuestion);
        return false;
    }
    // QString::size() counts UTF-16 units, so an emoji outside the basic plane counts as two. A
    // text of exactly kMaxQuestionLength units passes.
    if (question.size() > kMaxQuestionLength) {
        setError(kQuestionTooLong);
        return false;
    }

    // Read before takeAttachments() below, because both the question message and the request need
    // the list.
    const QList<ChatAttachment> attachments = m_staging->attachments();
    const QList<ChatReferenceItem> references = m_staging->referenceItems();
    const auto option = selectedChatAgentOption();
    const QStringList skillList = option ? QStringList{option->name} : QStringList{};
    const qint64 tid = m_session->tid();

    ChatMessage questionMessage;
    questionMessage.id = newLocalId(QStringLiteral("question"));
    questionMessage.role = ChatMessageRole::user;
    questionMessage.content = displayText;
    questionMessage.conversationId = tid;
    questionMessage.time = m_clock();
    questionMessage.isLoading = false;
    questionMessage.isComplete = true;
    questionMessage.skillList = skillList;
    questionMessage.referenceItems = references;
    questionMessage.attachments = attachments;

    ChatMessage answerMessage;
    answerMessage.id = newLocalId(QStringLiteral("answer"));
    answerMessage.role = ChatMessageRole::assistant;
    answerMessage.conversationId = tid;
    answerMessage.isLoading = true;
    answerMessage.isComplete = false;
    // Kept apart from the displayed text, which may differ, so that regenerate() can ask the same
    // thing again.
    answerMessage.question = question;
    answerMessage.skillList = skillList;

    // The ids are copied first, because the moves below leave both messages in an unspecified
    // state.
    const QString questionId = questionMessage.id;
    const QString answerId = answerMessage.id;
    m_session->appendExchange(std::move(questionMessage), std::move(answerMessage));
    m_staging->takeAttachments();
    setError(std::nullopt);

    // Passing no sources makes startGeneration() take the staged ones; regenerate() passes those
    // remembered for the question.
    return startGeneration(answerId, attachments, question, questionId, skillList, stockCode, std::nullopt);
}

// Builds the request and starts the stream for an answer that is already in the list. From
// beginAnswer() on the answer counts as generating, so the rest runs inside the try block: each
// exception must reach fail(), or the answer would wait for a stream that never comes.
bool ChatSession::startGeneration(const QString &answerId, const QList<ChatAttachment> &attachments,
                                    const QString &question, const QString &questionId,
                                    const QStringList &skillList, const QString &stockCode,
                                    const std::optional<QList<ChatAgentSource>> &sources)
{
    m_session->beginAnswer(answerId, questionId);

    try {
        // A list that is given but empty still counts, so a question first asked without sources
        // does not pick up what is staged now.
        QList<ChatAgentSource> staged = sources ? *sources : m_staging->requestSources();
        // Remembered before the uploads are added. A regeneration passes the question's
        // attachments again, and the loop below rebuilds their sources from them.
        m_session->rememberSources(questionId, staged);
        QList<ChatAgentSource> requestSources = staged;
        const Json uploadType = 5;
        for (const ChatAttachment &attachment : attachments) {
            const Json fileId = toStdString(attachment.fileId);
            // Type and id must both match, so an equal id of another type does not hide an upload.
            // The search covers the growing request list: two attachments with the same file id
            // "a" add one source, not two.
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
        request.tid = m_session->tid();
        request.question = question;
        request.stockCode = stockCode;
        request.time = QString::number(m_clock().toSecsSinceEpoch());
        request.token = m_token();
        request.mode = m_agent->mode();
        const QString &modelType = m_agent->modelTypeOverride();
        // An agent's own model type goes before the configured default.
        request.modelType = modelType.isEmpty() ? m_configuration.defaultModel : modelType;
        // The plugin is chosen in order: the agent's override, then the deep research plugin if
        // that is switched on, then the configured default. With deep research on and no override,
        // the configured default is not used.
        if (!m_agent->pluginOverride().isEmpty())
            request.plugin = m_agent->pluginOverride();
        else
            request.plugin = m_agent->deepResearch() ? kDeepResearchPlugin : m_configuration.defaultPlugin;
        request.tvt = m_agent->tvt();
        request.skillList = skillList;
        request.agentSources = requestSources;

        std::unique_ptr<ChatAnswerSession> stream = m_repository->startAnswer(request);
        // Thrown so that a missing stream ends in the same handler as any other failure.
        if (!stream)
            throw ChatRepositoryException(kAnswerFailed);
        m_session->follow(std::move(stream));
        return true;
    } catch (...) {
        // Completes the answer as stopped. The text comes back through the failed() signal
        // connected in the constructor, which passes it to setError().
        m_session->fail(chatRequestErrorText(std::current_exception(), kAnswerFailed));
        return false;
    }
}

void ChatSession::stopAnswer()
{
    m_session->stop();
}

// ---------------------------------------------------------------- answer actions

QCoro::Task<bool> ChatSession::regenerate(ChatMessage answer, QString stockCode)
{
    ChatMessageListModel *messages = m_session->messages();
    if (isGenerating() || answer.role == ChatMessageRole::user)
        co_return false;
    const int row = messages->rowOf(answer.id);
    // Refuses both -1, when the answer is no longer listed, and 0, when no question can stand
    // above it.
    if (row < 1)
        co_return false;
    // A copy, not a reference: restartAnswer() edits the list, and the question's fields are still
    // needed after that.
    const ChatMessage previous = messages->at(row - 1);
    if (previous.role != ChatMessageRole::user)
        co_return false;
    // The question stored with the answer goes first, as the displayed text may differ from it. If
    // it is blank and the message above reads " hi ", "hi" is asked.
    const QString question = (answer.question.trimmed().isEmpty() ? previous.content : answer.question).trimmed();
    if (question.isEmpty())
        co_return false;
    const QStringList skillList = answer.skillList.isEmpty() ? previous.skillList : answer.skillList;

    m_session->restartAnswer(row, question, skillList);
    setError(std::nullopt);

    // The question goes with the material it was first asked with; the
    // screen cleared the staged sources after that send.
    const std::optional<QList<ChatAgentSource>> sources = m_session->sourcesOf(previous.id);
    co_return startGeneration(answer.id, previous.attachments, question, previous.id, skillList, stockCode, sources);
}

// Not a coroutine itself: it returns the task of the feedback object for the caller to await, as
// the history and sharing calls below do with theirs.
QCoro::Task<bool> ChatSession::likeAnswer(ChatMessage answer)
{
    return m_feedback->like(std::move(answer));
}

// ---------------------------------------------------------------- conversations and modes

void ChatSession::resetConversation(bool clearConfirmedSources, std::optional<ChatMode> targetMode)
{
    // Asked before the reset, which may remove the very sources it looks for. The signal itself
    // waits until the end, so listeners find the new conversation in place.
    const bool dropsSources = m_staging->holdsDroppable(clearConfirmedSources);
    // A history still being fetched must not open over the empty conversation, and the old stream
    // must be gone before the messages are replaced.
    m_conversationLoads.invalidate();
    m_session->cancel();
    m_session->open(-1, {});
    m_staging->resetForConversation(clearConfirmedSources);
    setError(std::nullopt);
    m_agent->reset();
    // Applied after the agent context is reset, so the requested mode is the one that stays.
    if (targetMode)
        m_agent->setMode(*targetMode);
    if (dropsSources && !m_isDisposed)
        emit stagedSourcesDropped();
}

bool ChatSession::startNewConversation(bool clearAgentSources)
{
    resetConversation(clearAgentSources, std::nullopt);
    return true;
}

bool ChatSession::setChatMode(ChatMode mode)
{
    // Choosing the mode already in use is refused, since going on would discard the open
    // conversation for nothing.
    if (isGenerating() || mode == chatMode())
        return false;
    resetConversation(true, mode);
    return true;
}

QCoro::Task<bool> ChatSession::startAgentConversation(QString displayText, QString modelType, QString question,
                                                        QString stockCode, QString tvtText)
{
    const QString trimmedQuestion = question.trimmed();
    const QString trimmedDisplay = displayText.trimmed();
    // Checked before the reset below, so that a question that cannot be sent does not cost the
    // user the open conversation.
    if (trimmedQuestion.isEmpty() || trimmedQuestion.size() > kMaxQuestionLength) {
        setError(trimmedQuestion.isEmpty() ? kReplySuggestionEmpty : kQuestionTooLong);
        co_return false;
    }
    if (m_isDisposed)
        co_return false;
    // Taken before the wait, so a dispose during initialisation ends the call here. A start that
    // merely failed does not: the question is still sent.
    const auto ticket = m_calls.current();
    co_await initialize();
    if (!ticket)
        co_return false;
    resetConversation(false, ChatMode::chat);
    if (chatMode() != ChatMode::chat) {
        setError(kSwitchToChatFailed);
        co_return false;
    }
    // Must follow the reset, which also resets the agent context. The question is sent after it,
    // because the request reads its model type, plugin and tvt from there.
    m_agent->setAgent(kReplyAgentName, modelType, kReplyAgentPlugin, tvtText);
    co_return sendQuestion(trimmedDisplay.isEmpty() ? trimmedQuestion : trimmedDisplay, trimmedQuestion, stockCode);
}

// Sets up an agent in a fresh conversation as startAgentConversation() does, but only offers the
// question and sends nothing. The question must not be blank, whereas a blank agent name is passed
// on as none.
QCoro::Task<void> ChatSession::prepareAgentConversation(QString agentName, QString modelType, QString plugin,
                                                          QString presetQuestion, QString tvtText)
{
    const QString question = presetQuestion.trimmed();
    if (question.isEmpty()) {
        setError(kPresetQuestionEmpty);
        co_return;
    }
    if (m_isDisposed)
        co_return;
    const auto ticket = m_calls.current();
    co_await initialize();
    if (!ticket)
        co_return;
    startNewConversation(false);
    const QString name = agentName.trimmed();
    m_agent->setAgent(name.isEmpty() ? std::nullopt : std::optional<QString>(name), modelType.trimmed(),
                      plugin.trimmed(), tvtText.trimmed());
    m_agent->offerPresetQuestion(question);
}

void ChatSession::selectChatAgent(const QString &key)
{
    if (isGenerating())
        return;
    // Only a successful selection touches the material flag, which then starts on exactly when
    // attachments are already staged.
    if (m_agent->select(key))
        m_staging->setMaterialSelected(!m_staging->attachments().isEmpty());
}

void ChatSession::clearSelectedChatAgent()
{
    m_agent->clearSelection();
    m_staging->setMaterialSelected(false);
}

void ChatSession::clearAgentContext()
{
    m_agent->clearAgent();
}

void ChatSession::clearError()
{
    setError(std::nullopt);
}

// ---------------------------------------------------------------- staged sources and uploads

void ChatSession::setAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
{
    m_staging->setConfirmed(std::move(sources), std::move(items));
}

void ChatSession::setContextAgentSources(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
{
    m_staging->setContext(std::move(sources), std::move(items));
}

void ChatSession::addContextAgentSources(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items)
{
    m_staging->addContext(sources, std::move(items));
}

void ChatSession::clearAgentSources()
{
    m_staging->clearAll();
}

void ChatSession::clearContextAgentSources()
{
    m_staging->clearContext();
}

void ChatSession::removeAgentSource(const ChatAgentSource &source)
{
    m_staging->removeSource(source);
}

// Does nothing while an answer is being generated; the two calls that remove attachments follow
// the same rule.
void ChatSession::removePendingCitation(const PendingCitationItem &item)
{
    if (!isGenerating())
        m_staging->removeCitation(item);
}

void ChatSession::setChatAgentMaterialSelected(bool selected)
{
    m_staging->setMaterialSelected(selected);
}

QCoro::Task<int> ChatSession::uploadFiles(QList<ChatUploadInput> inputs)
{
    if (isUploading() || isGenerating() || inputs.isEmpty() || m_isDisposed)
        co_return 0;
    setError(std::nullopt);
    const auto ticket = m_calls.current();
    QCoro::Task<ChatStagedSources::UploadResult> uploading = m_staging->upload(std::move(inputs));
    const ChatStagedSources::UploadResult result = co_await std::move(uploading);
    // The session may be gone after the wait, so without a valid ticket only the local result is
    // read. The count is returned in either case.
    if (ticket && result.error)
        setError(result.error);
    co_return result.uploaded;
}

void ChatSession::removePendingAttachment(const QString &fileId)
{
    if (!isGenerating())
        m_staging->removeAttachment(fileId);
}

void ChatSession::clearPendingAttachments()
{
    if (!isGenerating())
        m_staging->clearAttachments();
}

// ---------------------------------------------------------------- history list and sharing

QCoro::Task<void> ChatSession::loadConversations(QString keywords)
{
    return m_history->load(std::move(keywords));
}

QCoro::Task<void> ChatSession::loadMoreConversations()
{
    return m_history->loadMore();
}

// Loads a stored conversation and switches to it only once its history has arrived, so a failed
// load leaves the current messages in place. Any stream is cancelled before the fetch.
QCoro::Task<bool> ChatSession::openConversation(ChatConversationSummary summary)
{
    if (isGenerating() || summary.tid < 0 || m_isDisposed)
        co_return false;
    m_session->cancel();
    // A count and not a flag, because opens can overlap: with a second open started during the
    // first, it goes 1, 2, 1, 0, and the earlier one finishing does not end the activity of the
    // later one.
    ++m_openingCount;
    setError(std::nullopt);
    announce(ActivityChange);

    // start() lapses the ticket of an earlier open, so the conversation chosen last wins whichever
    // history arrives first.
    const auto ticket = m_conversationLoads.start();
    const qint64 tid = summary.tid;
    std::optional<QList<ChatMessage>> history;
    std::exception_ptr failure;
    try {
        history = co_await m_repository->fetchHistory(tid);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before any member is touched, as the session may have been destroyed during the fetch.
    // A lapsed ticket alone must not return yet, or the count above would never go down again.
    if (!ticket.ownerAlive())
        co_return false;
    --m_openingCount;
    announce(ActivityChange);
    // A reset or a later open took over.
    if (!ticket)
        co_return false;
    // Without a history the fetch threw, so `failure` holds its exception here.
    if (!history) {
        if (const auto message = chatRequestErrorText(failure, kOpenFailed))
            setError(message);
        co_return false;
    }
    // Staged sources are examined before they are reset, as in resetConversation(); confirmed ones
    // are not asked to be cleared.
    const bool dropsSources = m_staging->holdsDroppable(false);
    m_session->open(tid, std::move(*history));
    m_agent->setMode(summary.mode);
    m_agent->clearSelection();
    m_agent->clearAgent();
    m_staging->resetForConversation(false);
    if (dropsSources)
        emit stagedSourcesDropped();
    co_return true;
}

QCoro::Task<void> ChatSession::deleteConversation(qint64 conversationId)
{
    if (isLoadingConversations() || isGenerating() || m_isDisposed)
        co_return;
    const auto ticket = m_calls.current();
    QCoro::Task<bool> removing = m_history->remove(conversationId);
    const bool removed = co_await std::move(removing);
    if (!ticket || !removed)
        co_return;
    // The open id is compared after the wait, since another conversation may have been opened
    // meanwhile. Only deleting the one on screen empties it.
    if (m_session->tid() == conversationId)
        m_session->open(-1, {});
}

QCoro::Task<std::optional<QString>> ChatSession::createShareLink(QList<ChatShareTarget> targets)
{
    return m_feedback->createShareLink(std::move(targets));
}

// ---------------------------------------------------------------- starts without a caller waiting

void ChatSession::requestInitialize()
{
    launchTask(initialize(), QStringLiteral("chat initialize"));
}

// send() takes its strings by value, so the coroutine holds its own copies when it outlives this
// call and the references passed in.
void ChatSession::submit(const QString &question, const QString &stockCode)
{
    launchTask(send(question, stockCode), QStringLiteral("chat send"));
}

void ChatSession::regenerateAnswer(const QString &answerId, const QString &stockCode)
{
    ChatMessageListModel *messages = m_session->messages();
    // Looks up the current message by id, and an unknown id is ignored. regenerate() receives a
    // copy of it, which stays intact while the row in the list is restarted.
    const int row = messages->rowOf(answerId);
    if (row >= 0)
        launchTask(regenerate(messages->at(row), stockCode), QStringLiteral("chat regenerate"));
}

} // namespace tvr
