/*
 * Turns a caught exception into the text a chat shows. Both functions rethrow the pointer to sort
 * it by type: an authentication failure gives no text, a repository failure its own message, and
 * the rest goes through userSafeErrorMessage.
 */
#include "views_models/chat/chat_error_text.h"

#include "common/user_safe_error_message.h"
#include "data/repositories/chat_authentication_exception.h"
#include "data/repositories/chat_repository_exception.h"

namespace tvr {

QString chatErrorText(const std::exception_ptr &error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChatRepositoryException &exception) {
        return exception.message();
    } catch (...) {
    }
    const QString text = userSafeErrorMessage(error, fallback).trimmed();
    // A text of nothing but spaces counts as empty.
    return text.isEmpty() ? fallback : text;
}

std::optional<QString> chatRequestErrorText(const std::exception_ptr &error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChatAuthenticationException &) {
        return std::nullopt;
    } catch (...) {
    }
    return chatErrorText(error, fallback);
}

} // namespace tvr
