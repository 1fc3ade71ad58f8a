#pragma once

#include "data/repositories/chat_repository_exception.h"

namespace tvr {

// The server refused the login (state or code 403). The API client has
// already ended the session, so the chat never shows this one to the user.
class ChatAuthenticationException : public ChatRepositoryException
{
public:
    using ChatRepositoryException::ChatRepositoryException;
};

} // namespace tvr
