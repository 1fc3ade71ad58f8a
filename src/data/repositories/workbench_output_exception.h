#pragma once

#include "common/app_exception.h"

namespace tvr {

// A workbench failure; message() is what the user sees.
class WorkbenchOutputException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
