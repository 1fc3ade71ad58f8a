#pragma once

#include "domain/models/chat_citation.h"
#include "domain/models/chat_visible_answer.h"
#include "domain/models/streaming_markdown_document.h"
#include "views_models/chat/answer_link.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/documents/markdown_view_model.h"

#include <QObject>
#include <QPointer>

class QTimer;

namespace tvr {

// The state behind a streamed AI answer: the raw answer text goes in (with
// its thinking blocks and citation markers), the blocks to draw come out, one
// row each. Pieces that arrive within one frame are applied together; only
// the open end of the answer is parsed again. While the answer streams with
// the cursor on, a timer flips the cursor's blink phase; that changes the
// cursor's opacity only, never the blocks. The text is either set, or follows
// a message of a message list (`messages` and `messageId`): a streamed
// answer's growing text then never passes through script strings, whose
// every copy would count towards a collection of the whole script heap. A
// followed message's text is read once; then only the appended pieces come in.
class StreamingAnswerMarkdownState : public QObject
{
    Q_OBJECT
    // Ignored while the text comes from a message.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(tvr::ChatMessageListModel *messages READ messages WRITE setMessages NOTIFY messagesChanged)
    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY messageIdChanged)
    // Sources the answer cites.
    Q_PROPERTY(QList<tvr::ChatCitation> citations READ citations WRITE setCitations NOTIFY citationsChanged)
    Q_PROPERTY(bool streaming READ isStreaming WRITE setStreaming NOTIFY streamingChanged)
    Q_PROPERTY(bool showCursor READ showsCursor WRITE setShowCursor NOTIFY showCursorChanged)
    Q_PROPERTY(bool cursorOn READ isCursorOn NOTIFY cursorOnChanged)
    Q_PROPERTY(bool cursorVisible READ isCursorVisible NOTIFY cursorVisibleChanged)
    Q_PROPERTY(QString visibleText READ visibleText NOTIFY visibleTextChanged)
    // Whether the reader sees anything yet (more than blanks).
    Q_PROPERTY(bool hasVisibleText READ hasVisibleText NOTIFY hasVisibleTextChanged)
    Q_PROPERTY(tvr::MarkdownBlockListModel *blocks READ blocks CONSTANT)

public:
    static constexpr int kBlinkIntervalMs = 520;
    static constexpr int kFrameIntervalMs = 16;

    explicit StreamingAnswerMarkdownState(QObject *parent = nullptr);
    ~StreamingAnswerMarkdownState() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    ChatMessageListModel *messages() const { return m_messages; }
    void setMessages(ChatMessageListModel *messages);
    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &id);
    QList<ChatCitation> citations() const { return m_citations; }
    void setCitations(const QList<ChatCitation> &citations);
    bool isStreaming() const { return m_streaming; }
    void setStreaming(bool streaming);
    bool showsCursor() const { return m_showCursor; }
    void setShowCursor(bool show);
    bool isCursorOn() const { return m_streaming && m_showCursor; }
    bool isCursorVisible() const { return m_cursorVisible; }
    // The answer as the user reads it, as of the last frame: no thinking
    // blocks, citation markers as written.
    QString visibleText() const { return m_appliedVisible; }
    bool hasVisibleText() const { return m_hasVisibleText; }
    MarkdownBlockListModel *blocks() const { return m_blocks; }
    const StreamingMarkdownDocument &document() const { return m_document; }

    // Tests shorten or stop the timers.
    void setFrameInterval(int ms);
    void setBlinkInterval(int ms);
    void setUrlOpener(AnswerLink::UrlOpener opener) { m_urlOpener = std::move(opener); }
    void setRequestFunction(HttpRequestFunction request) { m_request = std::move(request); }

    // Applies a text still waiting for its frame.
    Q_INVOKABLE void flush();
    // Copies the whole answer, whatever part of it is selected.
    Q_INVOKABLE void copyAll() const;
    // A tapped link: opened outside, or an error toast.
    Q_INVOKABLE void openLink(const QString &href);

signals:
    void textChanged();
    void messagesChanged();
    void messageIdChanged();
    void citationsChanged();
    void streamingChanged();
    void showCursorChanged();
    void cursorOnChanged();
    void cursorVisibleChanged();
    void visibleTextChanged();
    void hasVisibleTextChanged();
    // Blocks were applied (at most once per frame).
    void blocksUpdated();

private:
    void applyText(const QString &text);
    bool followsMessage() const { return m_messages && !m_messageId.isEmpty(); }
    // Reads the followed message's content (rows moved or it was replaced).
    void pullMessageText();
    // The followed message's row, found again when rows moved; -1 without it.
    int followedRow();
    void takeTextChange(int row, const QString &appended, bool replaced);
    void scheduleUpdate();
    void syncBlinkTimer();
    void setCursorVisible(bool visible);
    QCoro::Task<void> openLinkTask(QString href);

    QString m_text;
    QPointer<ChatMessageListModel> m_messages;
    QString m_messageId;
    int m_messageRow = -1;
    QList<QMetaObject::Connection> m_messageConnections;
    QList<ChatCitation> m_citations;
    bool m_streaming = false;
    bool m_showCursor = false;
    bool m_cursorVisible = true;
    IncrementalVisibleAnswer m_visible; // follows m_text
    QString m_appliedVisible;           // as of the last frame
    StreamingMarkdownDocument m_document;
    MarkdownBlockListModel *m_blocks;
    QTimer *m_frameTimer;
    QTimer *m_blinkTimer;
    bool m_dirty = false;
    bool m_hasVisibleText = false;
    AnswerLink::UrlOpener m_urlOpener;
    HttpRequestFunction m_request;
};

} // namespace tvr
