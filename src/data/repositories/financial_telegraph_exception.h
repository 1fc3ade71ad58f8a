#pragma once

#include "common/app_exception.h"

namespace tvr {

// A news flash load that failed; message() is the text the panel shows.
class FinancialTelegraphException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
