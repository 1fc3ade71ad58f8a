#pragma once

#include "common/app_exception.h"

namespace tvr {

// The generation types could not be loaded; message() is what the user sees.
class WorkshopPresetException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
