#pragma once

#include <QString>

namespace tvr {

// How a conversation runs: plain chat or work mode with agents.
enum class ChatMode { chat, agent };

inline QString chatModeName(ChatMode mode)
{
    return mode == ChatMode::agent ? QStringLiteral("agent") : QStringLiteral("chat");
}

} // namespace tvr
