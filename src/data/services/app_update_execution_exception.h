#pragma once

#include "common/app_exception.h"

namespace tvr {

// An update attempt failed; the message is what the update dialog shows.
class AppUpdateExecutionException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
