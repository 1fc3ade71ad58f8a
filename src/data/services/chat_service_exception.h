#pragma once

#include "common/app_exception.h"

namespace tvr {

// A failed attachment upload, told by the chat service itself; message() is
// what the user sees.
class ChatServiceException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
