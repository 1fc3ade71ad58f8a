#pragma once

#include "common/json.h"
#include "domain/models/chat_agent_source.h"
#include "domain/models/chat_mode.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvr {

// What one question asks of the answer stream. The view model fills it; the
// repository writes it and the service signs it.
struct ChatAnswerRequest
{
    qint64 tid = -1; // -1: a new conversation
    QString question;
    QString stockCode;
    QString time; // whole seconds since the epoch, decimal
    QString token;
    ChatMode mode = ChatMode::chat;
    QString modelType;
    QString plugin;
    QString tvt; // a JSON text, or empty (then not sent)
    QStringList skillList;
    QList<ChatAgentSource> agentSources;

    // The body before signing, keys in the order the server expects.
    Json toJson() const;
};

} // namespace tvr
