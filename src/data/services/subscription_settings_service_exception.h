#pragma once

#include "common/app_exception.h"

namespace tvr {

// The API client handed back something that is not an object.
class SubscriptionSettingsServiceException : public AppException
{
public:
    static inline const QString kMessage = QStringLiteral("接口返回格式异常");
    SubscriptionSettingsServiceException()
        : AppException(kMessage)
    {
    }
};

} // namespace tvr
