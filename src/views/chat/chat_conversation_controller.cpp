/*
 * Ties the question input, the chips above it and the screen's buttons to the session behind the
 * current view model. Changes in the session's chips or the host's arrive as signals and rebuild
 * one merged list, which the display and the limit check both read. Sending, uploading, liking and
 * choosing material run as coroutines: they hold the session in a guarded pointer and, after a
 * wait, check the objects they go on using. Connections are kept in separate lists, so the view
 * model, its session and the host's chips can each be replaced alone.
 */
#include "chat_conversation_controller.h"

#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/system_actions.h"
#include "common/task_launcher.h"
#include "app/app_services.h"
#include "data/services/chat_upload_input.h"
#include "views/app/app_qml_types.h"
#include "state/chat/chat_kinds.h"
#include "views_models/chat/chat_material_selection.h"

#include <QSet>

#include <QFileInfo>
#include <QVariantMap>

namespace tvr {

ChatConversationController::ChatConversationController(QObject *parent)
    : QObject(parent)
    , m_textModel(new ChatQuestionTextModel(this))
    , m_chips(new PendingCitationListModel(this))
{
    connect(m_textModel, &ChatQuestionTextModel::valueChanged, this, &ChatConversationController::canSubmitChanged);
    // The agent is held both in the text and in the session, so removing it from the text has to
    // clear the session's side as well.
    connect(m_textModel, &ChatQuestionTextModel::leadingAgentRemoved, this,
            &ChatConversationController::clearAgentAndReferences);
}

ChatConversationController::~ChatConversationController() = default;

void ChatConversationController::setViewModel(ChatViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    // Cuts only the connections to the old view model. Those to its session are in a list of their
    // own, which followSession clears below.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_viewModel = viewModel;
    if (viewModel) {
        m_connections << connect(viewModel, &ChatViewModel::activityChanged, this,
                                 &ChatConversationController::canSubmitChanged);
        m_connections << connect(viewModel, &ChatViewModel::agentChanged, this, [this] {
            emit agentChanged();
            emit canSubmitChanged();
        });
        m_connections << connect(viewModel, &ChatViewModel::sessionChanged, this,
                                 &ChatConversationController::followSession);
    }
    // Runs for a null view model too: the old session's connections are then cut and the chips
    // shrink to the host's.
    followSession();
    emit viewModelChanged();
    emit agentChanged();
    emit canSubmitChanged();
    // A view model set before the component is complete is started by componentComplete; one set
    // later has to be started here.
    if (m_componentComplete)
        initializeViewModelSoon();
}

// The chips and the preset question come from the state the view shows.
void ChatConversationController::followSession()
{
    // The old connections go first. This method can run again for the same session, and each
    // change would then refresh the chips twice.
    for (const auto &connection : std::as_const(m_sessionConnections))
        disconnect(connection);
    m_sessionConnections.clear();
    if (ChatSession *chat = session()) {
        PendingCitationListModel *chips = chat->pendingCitationItems();
        // These two signals have the same signature, so one loop can take both. modelReset and
        // dataChanged differ and are connected separately.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_sessionConnections << connect(chips, signal, this, &ChatConversationController::refreshChips);
        m_sessionConnections << connect(chips, &QAbstractItemModel::modelReset, this,
                                        &ChatConversationController::refreshChips);
        m_sessionConnections << connect(chips, &QAbstractItemModel::dataChanged, this,
                                        &ChatConversationController::refreshChips);
        m_sessionConnections << connect(chat, &ChatSession::presetQuestionChanged, this,
                                        &ChatConversationController::applyPresetQuestion);
        // The question may have been set before the connection above existed, so no signal would
        // announce it.
        applyPresetQuestion();
    }
    // Needed without a session as well, because the chips of the previous one must disappear.
    refreshChips();
}

void ChatConversationController::componentComplete()
{
    m_componentComplete = true;
    initializeViewModelSoon();
}

void ChatConversationController::initializeViewModelSoon()
{
    // The call is queued with this object as its context, so it is dropped if the controller is
    // destroyed first. The session is looked up when the call runs, not when it is queued, so a
    // view model exchanged in between is the one that starts.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (ChatSession *chat = session())
                chat->requestInitialize();
        },
        Qt::QueuedConnection);
}

// A new preset question (a push, an agent conversation) replaces the input;
// one the screen already applied is not applied again.
void ChatConversationController::applyPresetQuestion()
{
    ChatSession *chat = session();
    // The revision decides, not the text: after revision 3 was applied, another signal with 3 does
    // nothing, while 4 replaces the input even if the question reads the same. The count starts at
    // 0, so a session still at 0 has nothing to apply.
    if (!chat || chat->presetQuestionRevision() == m_lastPresetRevision)
        return;
    // Noted before the text is looked at, so an empty preset question counts as handled and leaves
    // the input as it is.
    m_lastPresetRevision = chat->presetQuestionRevision();
    if (!chat->presetQuestion().isEmpty())
        m_textModel->setUserText(chat->presetQuestion());
}

void ChatConversationController::setStockCode(const QString &code)
{
    if (m_stockCode == code)
        return;
    m_stockCode = code;
    emit stockCodeChanged();
}

void ChatConversationController::setHomeCitationItems(PendingCitationListModel *chips)
{
    if (m_homeChips == chips)
        return;
    for (const auto &connection : std::as_const(m_homeConnections))
        disconnect(connection);
    m_homeConnections.clear();
    // The list belongs to the host. If the host destroys it, the guarded pointer becomes null and
    // the next refresh treats it as empty.
    m_homeChips = chips;
    if (chips) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_homeConnections << connect(chips, signal, this, &ChatConversationController::refreshChips);
        m_homeConnections << connect(chips, &QAbstractItemModel::modelReset, this,
                                     &ChatConversationController::refreshChips);
        m_homeConnections << connect(chips, &QAbstractItemModel::dataChanged, this,
                                     &ChatConversationController::refreshChips);
    }
    emit homeCitationItemsChanged();
    refreshChips();
}

QList<PendingCitationItem> ChatConversationController::mergePendingCitationItems(
    const QList<PendingCitationItem> &homeChips, const QList<PendingCitationItem> &viewModelChips)
{
    // When one side is empty, the other is returned unchanged, without the duplicate check below.
    if (homeChips.isEmpty())
        return viewModelChips;
    if (viewModelChips.isEmpty())
        return homeChips;
    QList<PendingCitationItem> merged;
    QSet<QString> keys;
    for (const QList<PendingCitationItem> *chips : {&homeChips, &viewModelChips}) {
        for (const PendingCitationItem &chip : *chips) {
            // The kind is part of the key because chips of different kinds may share an id. With
            // host chips a:1, a:2 and session chips a:2, b:1 the result is a:1, a:2, b:1: the
            // first one found stays, so the host's copy wins.
            const QString key = pendingCitationKindName(chip.kind) + u':' + chip.id;
            if (!keys.contains(key)) {
                keys.insert(key);
                merged << chip;
            }
        }
    }
    return merged;
}

int ChatConversationController::extraCitationCount() const
{
    // In the example of three merged chips and two in the session, this gives 1: a chip held by
    // both sides counts as the session's.
    const ChatSession *chat = session();
    return m_chips->count() - (chat ? chat->pendingCitationItems()->count() : 0);
}

int ChatConversationController::citationCount() const
{
    return m_chips->count();
}

AppNavigation *ChatConversationController::navigation() const
{
    // A navigation set on this controller wins, then the application's installed one, then the one
    // from its services. The result can be null.
    if (m_navigation)
        return m_navigation;
    const AppQmlInstances &app = AppQmlInstances::installed();
    if (app.navigation)
        return app.navigation.data();
    return app.services ? app.services->navigation() : nullptr;
}

bool ChatConversationController::hasAttachmentChips() const
{
    const ChatSession *chat = session();
    return chat && !chat->pendingAttachmentList().isEmpty();
}

bool ChatConversationController::canSubmit() const
{
    const ChatSession *chat = session();
    if (!chat)
        return false;
    if (chat->isGenerating())
        return true; // the button stops the answer
    // Spaces alone count as an empty question, which can be sent only when the selected agent does
    // not need one.
    if (!m_textModel->userText().trimmed().isEmpty())
        return true;
    return !chat->selectedChatAgentNeedsQuestion();
}

QString ChatConversationController::selectedAgentLabel() const
{
    const ChatSession *chat = session();
    return chat ? chat->selectedChatAgentLabel() : QString();
}

void ChatConversationController::refreshChips()
{
    // Both lists are read afresh on every call, so it does not matter which of them changed.
    const QList<PendingCitationItem> home = m_homeChips ? m_homeChips->items() : QList<PendingCitationItem>();
    const ChatSession *chat = session();
    const QList<PendingCitationItem> own = chat ? chat->pendingCitationItems()->items()
                                                : QList<PendingCitationItem>();
    m_chips->assign(mergePendingCitationItems(home, own));
    // The screen's chip-limit message goes once the limit is kept again.
    if (!m_localError.isEmpty() && citationCount() <= kMaxCitations)
        setLocalError({});
    // Both chip counts and hasAttachmentChips notify through this signal, so it goes out after the
    // merged list has been assigned.
    emit chipsChanged();
}

void ChatConversationController::setLocalError(const QString &message)
{
    if (m_localError == message)
        return;
    m_localError = message;
    emit localErrorMessageChanged();
}

void ChatConversationController::clearLocalError()
{
    setLocalError({});
}

void ChatConversationController::submit()
{
    launchTask(submitAsync(), QStringLiteral("chat submit"));
}

QCoro::Task<bool> ChatConversationController::submitAsync()
{
    // The session may be destroyed while this coroutine waits; the guarded pointer then reads as
    // null.
    QPointer<ChatSession> chat = session();
    if (!chat)
        co_return false;
    // Checked before the other rules, so that an answer can be stopped even when there are too
    // many chips or material is missing.
    if (chat->isGenerating()) {
        chat->stopAnswer();
        co_return false;
    }
    // The merged list counts, host chips included: three from the host and three others from the
    // session make 6, over the limit of 5, and nothing is sent.
    if (citationCount() > kMaxCitations) {
        setLocalError(kTooManyCitations);
        co_return false;
    }
    if (chat->selectedChatAgentNeedsFile() && !chat->chatAgentMaterialSelected()) {
        AppToast::warning(kMaterialRequired);
        emit materialSelectionRequested(chat->selectedChatAgentKeyOrEmpty());
        // Choosing material does not send the question. The result is false either way, and the
        // user sends again once the chips are there.
        QCoro::Task<bool> selecting = openSelectedAgentMaterialSelection();
        co_await std::move(selecting);
        co_return false;
    }
    clearLocalError();
    const auto guard = LatestRequest::ownerGuard(this);
    // The question and the stock code are copied before the wait, so a change on the screen
    // meanwhile does not affect what is being sent.
    const QString question = m_textModel->userText();
    const QString stockCode = m_stockCode;
    const bool ok = co_await chat->send(question, stockCode);
    // After a failure the text, the agent and the references stay for another try. If the screen
    // or the session is gone, the result is still reported but the clean-up is skipped.
    if (!ok || !guard || !chat)
        co_return ok;
    chat->clearSelectedChatAgent();
    chat->clearAgentSources();
    emit referencesCleared();
    m_textModel->setText(QString());
    emit submitted();
    co_return true;
}

void ChatConversationController::uploadFiles(const QList<QUrl> &files)
{
    launchTask(uploadFilesAsync(files), QStringLiteral("chat upload"));
}

QCoro::Task<int> ChatConversationController::uploadFilesAsync(QList<QUrl> files)
{
    QPointer<ChatSession> chat = session();
    // An upload does not start during an answer or another upload. The caller gets 0, the same as
    // when no file was taken.
    if (!chat || chat->isGenerating() || chat->isUploading() || files.isEmpty())
        co_return 0;
    QList<ChatUploadInput> inputs;
    for (const QUrl &url : std::as_const(files)) {
        // A plain path such as /tmp/a.pdf has no file scheme, so isLocalFile is false and the
        // URL's text is used as the path.
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const QFileInfo info(path);
        ChatUploadInput input;
        input.title = info.fileName();
        input.size = info.size();
        // Only an existing regular file gets a path. A missing one is still passed on, with its
        // name, size 0 and an empty path.
        input.path = info.isFile() ? info.absoluteFilePath() : QString();
        inputs.append(input);
    }
    const auto guard = LatestRequest::ownerGuard(this);
    const int count = co_await chat->uploadFiles(inputs);
    if (!guard || !chat)
        co_return count;
    // A default question only for an empty input: what the user typed stays.
    if (count > 0 && !chat->pendingAttachmentList().isEmpty() && m_textModel->userText().trimmed().isEmpty())
        m_textModel->setUserText(kUploadedQuestion);
    co_return count;
}

void ChatConversationController::removeCitationChip(int row)
{
    if (row < 0 || row >= m_chips->count())
        return;
    // A copy, because removing the chip from the session can rebuild m_chips and with it the row
    // being read.
    const PendingCitationItem chip = m_chips->at(row);
    ChatSession *chat = session();
    // Attachments are removed from the session only, and the host gets no citationRemoved for
    // them.
    if (chip.kind == PendingCitationKind::attachment) {
        if (chat)
            chat->removePendingAttachment(chip.id);
        return;
    }
    if (chat)
        chat->removePendingCitation(chip);
    // Sent even without a session. A chip from the host's list stays visible until the host drops
    // it there, since only that change rebuilds the merged list without it.
    emit citationRemoved(chip.id, chip.sourceKind ? chatReferenceSourceKindName(*chip.sourceKind) : QString());
}

void ChatConversationController::openMaterialSelection()
{
    launchTask(openSelectedAgentMaterialSelection(), QStringLiteral("chat material selection"));
}

QCoro::Task<bool> ChatConversationController::openSelectedAgentMaterialSelection()
{
    QPointer<ChatSession> chat = session();
    if (!chat)
        co_return false;
    // A copy of the option taken before the wait, so the materials are applied for the agent whose
    // page was opened, even if the selection changes meanwhile.
    const std::optional<ChatAgentOption> option = chat->selectedChatAgentOption();
    if (!option || !option->needFile)
        co_return false;
    const auto guard = LatestRequest::ownerGuard(this);
    QCoro::Task<std::optional<QList<WorkbenchMaterialItem>>> showing =
        ChatMaterialSelection::showMaterialSelectionForAgent(navigation(), *option);
    const std::optional<QList<WorkbenchMaterialItem>> materials = co_await std::move(showing);
    // A page that returns nothing and one that returns an empty choice are treated alike: what was
    // staged before stays.
    if (!guard || !chat || !materials || materials->isEmpty())
        co_return false;
    ChatMaterialSelection::applyChatAgentMaterials(*chat, *option, *materials);
    co_return true;
}

void ChatConversationController::clearAgentAndReferences()
{
    // The text is cleared before the session is looked up, so this part works without one. The
    // whole input goes, including what the user typed.
    m_textModel->clearLeadingAgent();
    m_textModel->setText(QString());
    ChatSession *chat = session();
    if (!chat)
        return;
    chat->clearSelectedChatAgent();
    chat->clearAgentSources();
    // Unlike the clean-up in submitAsync, this one also asks the session to drop the pending
    // uploads.
    chat->clearPendingAttachments();
    emit referencesCleared();
}

void ChatConversationController::copyText(const QString &text)
{
    copyTextToClipboard(text);
    AppToast::success(kCopied);
}

void ChatConversationController::likeAnswer(const QString &answerId)
{
    launchTask(likeAnswerAsync(answerId), QStringLiteral("chat like"));
}

QCoro::Task<bool> ChatConversationController::likeAnswerAsync(QString answerId)
{
    QPointer<ChatSession> chat = session();
    if (!chat)
        co_return false;
    const int row = chat->messages()->rowOf(answerId);
    if (row < 0)
        co_return false;
    // Copied before the wait, because the message list may change while the request runs.
    const ChatMessage answer = chat->messages()->at(row);
    // The state before the request picks the wording: an answer that was liked gets the message
    // that the like was withdrawn. A failure shows no toast here.
    const bool wasLiked = answer.isLiked;
    const auto guard = LatestRequest::ownerGuard(this);
    const bool ok = co_await chat->likeAnswer(answer);
    if (ok && guard)
        AppToast::success(wasLiked ? QStringLiteral("已取消点赞") : QStringLiteral("已点赞"));
    co_return ok;
}

QVariantList ChatConversationController::messageChips(const QString &messageId) const
{
    QVariantList chips;
    const ChatSession *chat = session();
    if (!chat)
        return chips;
    // An unknown message gives an empty list, just as a missing session does.
    const int row = chat->messages()->rowOf(messageId);
    if (row < 0)
        return chips;
    const ChatMessage &message = chat->messages()->at(row);
    // The maps are a snapshot, so later changes to the message do not reach them. Kinds go out as
    // integers for comparison with the ChatKinds values in QML.
    for (const PendingCitationItem &chip : PendingCitationItem::fromSources(message.attachments, message.referenceItems))
        chips.append(QVariantMap{
            {QStringLiteral("id"), chip.id},
            {QStringLiteral("kind"), int(ChatKinds::citationOf(chip.kind))},
            {QStringLiteral("title"), chip.title},
            {QStringLiteral("secondaryText"), chip.secondaryText},
            {QStringLiteral("sourceKind"), int(ChatKinds::referenceSourceOf(chip.sourceKind))},
            {QStringLiteral("fileType"), chip.fileType},
            {QStringLiteral("size"), chip.size}});
    return chips;
}

void ChatConversationController::regenerateAnswer(const QString &answerId)
{
    // Uses the stock code the screen has now, which may differ from the one the question was first
    // sent with.
    if (ChatSession *chat = session())
        chat->regenerateAnswer(answerId, m_stockCode);
}

} // namespace tvr
