/*
 * Rethrows a captured exception to sort it by type: an authentication failure gives no text,
 * anything else goes to userSafeErrorMessage().
 */
#include "state/chat/chat_error_text.h"

#include "common/user_safe_error_message.h"
#include "data/repositories/chat_authentication_exception.h"

namespace tvr {

std::optional<QString> chatRequestErrorText(const std::exception_ptr &error, const QString &fallback)
{
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const ChatAuthenticationException &) {
        return std::nullopt;
    } catch (...) {
    }
    return userSafeErrorMessage(error, fallback);
}

} // namespace tvr
