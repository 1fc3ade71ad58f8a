#pragma once

#include "common/latest_request.h"
#include "domain/models/chat_message.h"
#include "domain/models/chat_share_target.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class ChatMessageListModel;
class ChatRepository;

// What the reader does with answers: likes one (the list shows it liking,
// then liked) and shares picked questions and answers as a link. Failures go
// to the error sink (none clears the error at a start).
class ChatAnswerFeedback final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kLikeFailed = QStringLiteral("点赞失败");
    static inline const QString kShareNoTargets = QStringLiteral("请选择要分享的对话");
    static inline const QString kShareFailed = QStringLiteral("分享链接生成失败");

    using ErrorSink = std::function<void(const std::optional<QString> &)>;

    ChatAnswerFeedback(std::shared_ptr<ChatRepository> repository, ChatMessageListModel *messages,
                       ErrorSink reportError, QObject *parent = nullptr);

    // True when the like was sent.
    QCoro::Task<bool> like(ChatMessage answer);
    QCoro::Task<std::optional<QString>> createShareLink(QList<ChatShareTarget> targets);
    // The server's text for the last share link; empty without one.
    QString lastShareMessage() const;
    // Replies in flight change nothing any more.
    void cancelPending() { m_calls.invalidate(); }

private:
    std::shared_ptr<ChatRepository> m_repository;
    ChatMessageListModel *m_messages;
    ErrorSink m_reportError;
    LatestRequest m_calls{this};
};

} // namespace tvr
