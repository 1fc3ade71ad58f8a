/*
 * Turns a growing answer text into Markdown blocks for a view. Text comes from setText() or from a
 * followed message; either way m_text and m_visible are changed together and scheduleUpdate() is
 * called. During streaming the update waits for the frame timer, otherwise flush() runs at once;
 * it renders the visible text with its citations and passes the changed tail of blocks to the
 * block model. The cursor runs separately on the blink timer, which is active only while streaming
 * and showCursor both hold.
 */
#include "views_models/chat/streaming_answer_markdown_state.h"

#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/system_actions.h"
#include "common/task_launcher.h"
#include "domain/models/chat_citation_markdown.h"

#include <QDesktopServices>
#include <QTimer>

#include <algorithm>

namespace tvr {

StreamingAnswerMarkdownState::StreamingAnswerMarkdownState(QObject *parent)
    : QObject(parent)
    , m_document(MarkdownParseOptions{.activeLinks = true, .taskLists = true})
    , m_blocks(new MarkdownBlockListModel(this))
    , m_frameTimer(new QTimer(this))
    , m_blinkTimer(new QTimer(this))
    , m_urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // Single shot, because each frame is requested by a change: a stream that pauses causes no
    // further ticks.
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setInterval(kFrameIntervalMs);
    connect(m_frameTimer, &QTimer::timeout, this, &StreamingAnswerMarkdownState::flush);
    m_blinkTimer->setInterval(kBlinkIntervalMs);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] { setCursorVisible(!m_cursorVisible); });
}

StreamingAnswerMarkdownState::~StreamingAnswerMarkdownState()
{
    m_blinkTimer->stop();
    m_frameTimer->stop();
}

void StreamingAnswerMarkdownState::setText(const QString &text)
{
    if (!followsMessage())
        applyText(text);
}

void StreamingAnswerMarkdownState::applyText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_visible.setText(text);
    emit textChanged();
    scheduleUpdate();
}

void StreamingAnswerMarkdownState::setMessages(ChatMessageListModel *messages)
{
    if (m_messages == messages)
        return;
    // Without this the previous list would go on feeding its changes into this answer. The cached
    // row is dropped as well, since it was a position in that list.
    for (const auto &connection : std::as_const(m_messageConnections))
        disconnect(connection);
    m_messageConnections.clear();
    m_messages = messages;
    m_messageRow = -1;
    if (messages) {
        m_messageConnections
            << connect(messages, &ChatMessageListModel::answerTextChanged, this,
                       &StreamingAnswerMarkdownState::takeTextChange)
            << connect(messages, &QAbstractItemModel::modelReset, this, [this] { pullMessageText(); })
            << connect(messages, &QAbstractItemModel::rowsInserted, this, [this] { pullMessageText(); })
            << connect(messages, &QAbstractItemModel::rowsRemoved, this, [this] { pullMessageText(); });
    }
    emit messagesChanged();
    // Content that was in the list before the connections were made announces no change, so it has
    // to be fetched here.
    pullMessageText();
}

void StreamingAnswerMarkdownState::setMessageId(const QString &id)
{
    if (m_messageId == id)
        return;
    m_messageId = id;
    m_messageRow = -1;
    emit messageIdChanged();
    pullMessageText();
}

int StreamingAnswerMarkdownState::followedRow()
{
    // The cached row spares a search for each appended piece. If it is 4 and a row is inserted
    // above, the message moves to 5, the id at row 4 no longer matches, and rowOf() searches
    // again. The caller must have checked followsMessage(), as the list is dereferenced here.
    const ChatMessageListModel &messages = *m_messages;
    // The row found last time, unless rows moved.
    if (m_messageRow < 0 || m_messageRow >= messages.count() || messages.at(m_messageRow).id != m_messageId)
        m_messageRow = messages.rowOf(m_messageId);
    return m_messageRow;
}

void StreamingAnswerMarkdownState::pullMessageText()
{
    if (!followsMessage())
        return;
    const int row = followedRow();
    // A message that is not in the list, or has left it, empties the answer instead of leaving the
    // old text.
    applyText(row >= 0 ? m_messages->at(row).content : QString());
}

void StreamingAnswerMarkdownState::takeTextChange(int row, const QString &appended, bool replaced)
{
    if (!followsMessage() || row != followedRow())
        return;
    if (replaced) {
        applyText(m_messages->at(row).content);
        return;
    }
    if (appended.isEmpty())
        return;
    // The piece goes to both texts without the full comparison that applyText() makes, so the cost
    // does not grow with the answer through that check.
    m_text.append(appended);
    m_visible.append(appended);
    emit textChanged();
    scheduleUpdate();
}

void StreamingAnswerMarkdownState::setCitations(const QList<ChatCitation> &citations)
{
    if (m_citations == citations)
        return;
    m_citations = citations;
    emit citationsChanged();
    scheduleUpdate();
}

void StreamingAnswerMarkdownState::setStreaming(bool streaming)
{
    if (m_streaming == streaming)
        return;
    // isCursorOn() is computed from two flags, so its old value must be taken before either
    // changes; cursorOnChanged() is then emitted only if the combination really flipped.
    const bool wasOn = isCursorOn();
    m_streaming = streaming;
    // The end of the stream finalises the last block in place, at once.
    if (!streaming)
        flush();
    // Emitted after the flush, so a listener that reacts to the end of the stream already finds
    // the final blocks.
    emit streamingChanged();
    if (wasOn != isCursorOn()) {
        emit cursorOnChanged();
        syncBlinkTimer();
    }
}

void StreamingAnswerMarkdownState::setShowCursor(bool show)
{
    if (m_showCursor == show)
        return;
    const bool wasOn = isCursorOn();
    m_showCursor = show;
    emit showCursorChanged();
    if (wasOn != isCursorOn()) {
        emit cursorOnChanged();
        syncBlinkTimer();
    }
}

void StreamingAnswerMarkdownState::setFrameInterval(int ms)
{
    m_frameTimer->setInterval(std::max(0, ms));
}

void StreamingAnswerMarkdownState::setBlinkInterval(int ms)
{
    // At least 1, because a repeating timer with interval 0 would fire on each pass of the event
    // loop. The single-shot frame timer above may take 0.
    m_blinkTimer->setInterval(std::max(1, ms));
}

void StreamingAnswerMarkdownState::scheduleUpdate()
{
    m_dirty = true;
    // A finished answer (a history entry) shows at once.
    if (!m_streaming) {
        flush();
        return;
    }
    // A running timer is not restarted. Pieces at 0, 5 and 12 ms all appear with the tick due at
    // 16 ms; restarting would postpone the frame for as long as pieces keep arriving faster than
    // the interval.
    if (!m_frameTimer->isActive())
        m_frameTimer->start();
}

void StreamingAnswerMarkdownState::flush()
{
    m_frameTimer->stop();
    if (!m_dirty)
        return;
    // Cleared before any signal goes out, so a change made by a listener marks the state dirty
    // again and gets its own update.
    m_dirty = false;
    // The visible text followed every change as it came, a piece scanned on
    // its own: a frame copies and compares no more of the answer than it must.
    const QString visible = m_visible.visible();
    const QString markdown = renderChatCitationMarkdown(visible, m_citations);
    m_document.setText(markdown);
    // With nine blocks and firstRow 7, rows 0 to 6 stay untouched and only blocks 7 and 8 are
    // handed to the model.
    const StreamingMarkdownDocument::Change change = m_document.takeChange();
    if (!change.isEmpty())
        m_blocks->replaceFrom(change.firstRow, m_document.blocks().mid(change.firstRow));
    // Grown, as it mostly is: told apart by its length alone.
    if (visible != m_appliedVisible) {
        // Stored before the signal because visibleText() returns this member. New citations alone
        // can alter the blocks without coming through here, as the visible text stays equal.
        m_appliedVisible = visible;
        emit visibleTextChanged();
        // Blanks lead only briefly: the scan stops at the first other character.
        const bool hasText = std::any_of(visible.cbegin(), visible.cend(),
                                         [](QChar c) { return !c.isSpace(); });
        if (hasText != m_hasVisibleText) {
            m_hasVisibleText = hasText;
            emit hasVisibleTextChanged();
        }
    }
    emit blocksUpdated();
}

void StreamingAnswerMarkdownState::syncBlinkTimer()
{
    // Stopping first restarts the phase, so a cursor that comes on is shown for a full interval
    // before its first blink.
    m_blinkTimer->stop();
    if (isCursorOn()) {
        setCursorVisible(true);
        m_blinkTimer->start();
    } else {
        setCursorVisible(false);
    }
}

void StreamingAnswerMarkdownState::setCursorVisible(bool visible)
{
    if (m_cursorVisible == visible)
        return;
    m_cursorVisible = visible;
    emit cursorVisibleChanged();
}

void StreamingAnswerMarkdownState::copyAll() const
{
    // The latest text, even before its frame.
    copyTextToClipboard(visibleChatAnswer(m_text));
}

void StreamingAnswerMarkdownState::openLink(const QString &href)
{
    launchTask(openLinkTask(href), QStringLiteral("answer link"), AnswerLink::kOpenFailedMessage);
}

QCoro::Task<void> StreamingAnswerMarkdownState::openLinkTask(QString href)
{
    const auto guard = LatestRequest::ownerGuard(this);
    QCoro::Task<QString> opening = AnswerLink::open(std::move(href), m_urlOpener, m_request);
    const QString error = co_await std::move(opening);
    // The answer left the screen: nobody to tell.
    if (!guard || error.isEmpty())
        co_return;
    // Reached only with a message to show: an empty result from AnswerLink::open() ends the task
    // quietly.
    AppToast::error(error);
}

} // namespace tvr
