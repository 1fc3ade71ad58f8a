#pragma once

#include "common/app_exception.h"

namespace tvr {

// A report detail that could not be loaded; message() is what the user sees.
class ReportException : public AppException
{
public:
    using AppException::AppException;
};

// A report download link that could not be had; message() is what the user sees.
class ReportDownloadException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
