#pragma once

#include "common/json.h"
#include "common/sse_post_client.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tvr {

// One answer's connection, as raw server-sent events. Nothing is emitted
// before control returns to the event loop after construction. Then: raw
// events in order, followed by exactly one of failed() or finished(). stop()
// closes the connection and silences the session for good; calling it again,
// or after the end, is harmless.
class ChatRawStreamSession final : public QObject
{
    Q_OBJECT

public:
    // Posts `body` (signed by the client) to `path` over `client`, which the
    // session owns from now on.
    ChatRawStreamSession(std::unique_ptr<SsePostClient> client, const QString &path, const Json &body,
                         QObject *parent = nullptr);
    ~ChatRawStreamSession() override;

    void stop();

signals:
    void rawEventReceived(const QString &event, const QString &data);
    void failed(const tvr::SseConnectionError &error);
    void finished();

private:
    void close();

    std::unique_ptr<SsePostClient> m_client;
    bool m_stopped = false;
};

} // namespace tvr
