#pragma once

#include "common/http_result.h"
#include "common/json.h"

#include <QCoroTask>

#include <chrono>

namespace tvr {

// The notification records. The platform has no endpoint for them yet: after
// a short wait the service hands out a fixed sample set; no request is sent
// and read marks are not stored.
class NotificationRecordsService
{
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{180};

    explicit NotificationRecordsService(std::chrono::milliseconds delay = kDefaultDelay);
    virtual ~NotificationRecordsService() = default;

    // Data: a JSON array of record maps, every one with all ten keys.
    virtual QCoro::Task<HttpResult> fetchRecords();

    // The built-in sample set.
    static Json builtInRecords();

private:
    std::chrono::milliseconds m_delay;
};

} // namespace tvr
