#pragma once

#include "domain/models/chat_stream_event.h"

#include <QObject>
#include <QString>

namespace tvr {

// Why an answer stream ended early. `message` is the Chinese text for the
// user; an expired login has already been handled and is never shown.
struct ChatStreamError
{
    QString message;
    bool authExpired = false;
};

// One answer being streamed. Nothing is emitted before control returns to the
// event loop after it was started. Then: events in order, followed by exactly
// one of failed() or finished(). stop() closes the connection and silences the
// session for good; calling it again, or after the end, is harmless.
class ChatAnswerSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ChatAnswerSession() override = default;

    virtual void stop() = 0;

signals:
    void eventReceived(const tvr::ChatStreamEvent &event);
    void failed(const tvr::ChatStreamError &error);
    void finished();
};

} // namespace tvr
