#pragma once

#include "common/app_exception.h"

namespace tvr {

// A market-data failure; message() is what the user sees.
class StockException : public AppException
{
public:
    using AppException::AppException;

    // The older name of message(), kept for callers not yet moved over.
    const QString &msg() const { return message(); }
};

} // namespace tvr
