#pragma once

#include "common/app_exception.h"

namespace tvr {

// A feed call that failed or whose reply had the wrong shape; message() is what the user sees.
class FeedException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
