#pragma once

#include "common/app_exception.h"

namespace tvr {

// Feedback the server did not accept; message() is its reason or the default text.
class FeedbackReportException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
