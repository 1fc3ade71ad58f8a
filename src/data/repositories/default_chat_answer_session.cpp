#include "data/repositories/default_chat_answer_session.h"

#include "common/http_utils.h"
#include "common/latest_request.h"

#include <QDebug>
#include <QPointer>

#include <utility>

namespace tvr {

DefaultChatAnswerSession::DefaultChatAnswerSession(std::unique_ptr<ChatRawStreamSession> raw, QObject *parent)
    : ChatAnswerSession(parent)
    , m_raw(std::move(raw))
{
    connect(m_raw.get(), &ChatRawStreamSession::rawEventReceived, this, &DefaultChatAnswerSession::onRawEvent);
    connect(m_raw.get(), &ChatRawStreamSession::failed, this, &DefaultChatAnswerSession::onRawFailed);
    connect(m_raw.get(), &ChatRawStreamSession::finished, this, &DefaultChatAnswerSession::onRawFinished);
}

DefaultChatAnswerSession::~DefaultChatAnswerSession()
{
    close();
}

void DefaultChatAnswerSession::stop()
{
    close();
}

bool DefaultChatAnswerSession::close()
{
    if (m_closed)
        return false;
    m_closed = true;
    m_raw->disconnect(this);
    m_raw->stop();
    return true;
}

void DefaultChatAnswerSession::onRawEvent(const QString &name, const QString &data)
{
    if (m_closed)
        return;
    const ChatStreamDecoding decoded = decodeChatStreamEvent(name, data);
    if (decoded.error) {
        close();
        emit failed({*decoded.error, false});
        return;
    }
    if (!decoded.event)
        return;
    const bool last = decoded.event->type == ChatStreamEventType::end;
    // The listener may stop or delete the session from its slot.
    const auto self = LatestRequest::ownerGuard(this);
    emit eventReceived(*decoded.event);
    if (!last || !self || m_closed)
        return;
    close();
    emit finished();
}

void DefaultChatAnswerSession::onRawFailed(const SseConnectionError &error)
{
    if (!close())
        return;
    emit failed({error.message, error.isAuthExpired()});
}

void DefaultChatAnswerSession::onRawFinished()
{
    // The "end" event finishes the session itself: a body that ends before it
    // was cut, even one without any event (a connection cut before its first
    // chunk can look like an empty body to Qt).
    if (!close())
        return;
    qDebug().noquote() << "[DefaultChatAnswerSession] the stream ended without its end event";
    emit failed({HttpUtils::kNetworkErrorMessage, false});
}

} // namespace tvr
