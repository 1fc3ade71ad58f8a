#pragma once

#include "common/app_exception.h"

namespace tvr {

// A push landing load that failed; message() is what the page shows.
class PushTargetServiceException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
