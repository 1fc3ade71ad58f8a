#include "data/services/chat_raw_stream_session.h"

#include <utility>

namespace tvr {

ChatRawStreamSession::ChatRawStreamSession(std::unique_ptr<SsePostClient> client, const QString &path,
                                           const Json &body, QObject *parent)
    : QObject(parent)
    , m_client(client ? std::move(client) : std::make_unique<SsePostClient>())
{
    // The client reports every outcome, a refused address included, only from
    // the event loop, never inside start().
    SsePostClient::Callbacks callbacks;
    callbacks.onEvent = [this](const SseEvent &event) {
        if (!m_stopped)
            emit rawEventReceived(event.event, event.data);
    };
    callbacks.onError = [this](const SseConnectionError &error) {
        if (m_stopped)
            return;
        close();
        emit failed(error);
    };
    callbacks.onDone = [this] {
        if (m_stopped)
            return;
        close();
        emit finished();
    };
    m_client->start(path, body, std::move(callbacks));
}

ChatRawStreamSession::~ChatRawStreamSession()
{
    close();
    // The network objects may still be inside their own signal (a listener
    // that drops the session from its slot) or have posted events: they go
    // from the event loop.
    m_client.release()->deleteLater();
}

void ChatRawStreamSession::stop()
{
    close();
}

void ChatRawStreamSession::close()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_client->stop();
}

} // namespace tvr
