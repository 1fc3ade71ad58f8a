#pragma once

#include "common/app_exception.h"

namespace tvr {

// The version check failed; the message is never shown at start-up.
class AppUpdateException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
