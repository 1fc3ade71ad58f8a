#pragma once

#include "common/app_exception.h"

namespace tvr {

// A chat call that failed or whose reply had the wrong shape; message() is
// the Chinese text the user sees.
class ChatRepositoryException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
