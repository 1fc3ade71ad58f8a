#pragma once

#include "common/app_exception.h"

namespace tvr {

// Every failure of the subscription repository; message() is its Chinese text.
class SubscriptionSettingsException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace tvr
