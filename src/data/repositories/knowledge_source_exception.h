#pragma once

#include "common/app_exception.h"

namespace tvr {

// A knowledge API call that failed; message() is shown unchanged.
class KnowledgeSourceException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
