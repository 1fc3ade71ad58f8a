#pragma once

#include "common/app_exception.h"

namespace tvr {

// A market-data failure; message() is what the user sees.
class StockException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
