// AppServices holds the application's one chat view model but does not know
// the chat feature: the feature makes it here, on first use.

#include "app/app_services.h"
#include "state/session_profile.h"
#include "views_models/chat/chat_view_model.h"

#include <QPointer>
#include <QQmlEngine>

namespace tvr {

ChatViewModel *AppServices::chatViewModel()
{
    if (!m_chatViewModel) {
        ChatViewModel::Options options;
        options.token = [profile = QPointer<SessionProfile>(m_sessionProfile)] {
            return profile ? profile->token() : QString();
        };
        ChatViewModel *chat = new ChatViewModel(m_repositories.chat, std::move(options), this);
        // Handed to QML through a method call: it must never become the engine's.
        QQmlEngine::setObjectOwnership(chat, QQmlEngine::CppOwnership);
        // Stopped as the services end, before it is deleted with them.
        connect(this, &QObject::destroyed, chat, [chat] { chat->dispose(); });
        m_chatViewModel = chat;
    }
    return m_chatViewModel;
}

} // namespace tvr
