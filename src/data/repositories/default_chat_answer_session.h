#pragma once

#include "data/repositories/chat_answer_session.h"
#include "data/services/chat_raw_stream_session.h"

#include <memory>

namespace tvr {

// The typed events of one raw answer stream. Names the chat does not use are
// skipped; a payload that does not decode fails the session once and closes
// the connection. The "end" event is the last one: the session finishes after
// it and drops whatever the server still sends. A body that ends without
// "end", with or without events before, was cut (Qt may report a chunked body
// cut between two events, or before the first, as complete) and fails with
// the network text.
class DefaultChatAnswerSession final : public ChatAnswerSession
{
    Q_OBJECT

public:
    explicit DefaultChatAnswerSession(std::unique_ptr<ChatRawStreamSession> raw, QObject *parent = nullptr);
    ~DefaultChatAnswerSession() override;

    void stop() override;

private:
    void onRawEvent(const QString &name, const QString &data);
    void onRawFailed(const SseConnectionError &error);
    void onRawFinished();
    // Closes the connection and silences the session; true the first time.
    bool close();

    std::unique_ptr<ChatRawStreamSession> m_raw;
    bool m_closed = false;
};

} // namespace tvr
