#pragma once

#include "common/latest_request.h"
#include "data/repositories/chat_answer_session.h"
#include "domain/models/chat_agent_source.h"
#include "domain/models/chat_message.h"
#include "domain/models/chat_stream_event.h"
#include "state/chat/chat_message_list_model.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

class ChatRepository;

// The open conversation: its id, its messages and the answer streaming into
// the last of them. Stream events edit the answer in place; the end of an
// answer fetches the files it generated. A failed stream completes the
// answer as stopped and reports its text through failed().
class ChatConversationSession final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kAnswerFailed = QStringLiteral("回答生成失败，请稍后重试");

    ChatConversationSession(std::shared_ptr<ChatRepository> repository, QObject *parent = nullptr);
    ~ChatConversationSession() override;

    ChatMessageListModel *messages() const { return m_messages; }
    qint64 tid() const { return m_tid; }
    bool isGenerating() const { return m_isGenerating; }

    // Another conversation (or none, -1) with these messages.
    void open(qint64 tid, QList<ChatMessage> messages);
    // The stored history of the open conversation replaces its messages.
    void replaceMessages(QList<ChatMessage> messages);
    void appendExchange(ChatMessage question, ChatMessage answer);
    // The answer at `row` starts over for `question`.
    void restartAnswer(int row, const QString &question, const QStringList &skillList);

    // The answer with that id streams from now on; isGenerating() turns true.
    void beginAnswer(const QString &answerId, const QString &questionId);
    // The sources a question went with, so that a regenerated answer asks with them.
    void rememberSources(const QString &questionId, const QList<ChatAgentSource> &sources);
    std::optional<QList<ChatAgentSource>> sourcesOf(const QString &questionId) const;
    // The begun answer follows this stream.
    void follow(std::unique_ptr<ChatAnswerSession> stream);
    // The begun answer failed before or while streaming: it completes as stopped.
    void fail(const std::optional<QString> &message);
    // The reader stopped the answer.
    void stop();
    // Drops the stream without touching the answer (a reset, another conversation).
    void cancel();
    // As cancel(), and generated files still loading are not added (a dispose).
    void cancelPending();

    // merge(current, incoming) of the answer stream.
    static QString mergeText(const QString &current, const QString &incoming);

signals:
    void generatingChanged();
    void tidChanged();
    // The stream failed; `message` is what to show, none for an expired login.
    void failed(const std::optional<QString> &message);
    // Generated files were added to an answer.
    void attachmentsAdded();

private:
    void setTid(qint64 tid);
    void setGenerating(bool generating);
    void applyEvent(const ChatStreamEvent &event);
    void applyAnswerEvent(int row, const ChatStreamEvent &event);
    void applyIdentity(const ChatStreamEvent &event);
    bool tidGuardDrops(const ChatStreamEvent &event) const;
    void completeActiveAnswer(bool stopped);
    // The answer ended: not generating, the stream goes, its files load.
    void finishAnswer();
    void dropStream();
    void loadGeneratedAttachments(const QString &answerId);
    QCoro::Task<void> fetchGeneratedAttachments(QString answerId, QString questionId);

    std::shared_ptr<ChatRepository> m_repository;
    ChatMessageListModel *m_messages;
    std::unique_ptr<ChatAnswerSession> m_stream;
    qint64 m_tid = -1;
    bool m_isGenerating = false;
    std::optional<QString> m_activeAnswerId;
    std::optional<QString> m_activeQuestionId;
    // The staged sources each question went with, by question message id.
    QHash<QString, QList<ChatAgentSource>> m_sentSources;
    // A new stream or a cancel silences the events of the one before.
    LatestRequest m_streams{this};
    // Another conversation drops the generated files still loading.
    LatestRequest m_attachmentLoads{this};
};

} // namespace tvr
