#pragma once

#include "common/http_utils.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// Builds the request that lists an assistant agent's generation types.
class WorkshopPresetService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kPresetListPath = QStringLiteral("/home/agent_category_list");

    explicit WorkshopPresetService(RequestFunction request = {});

    // The whole envelope, an object; any other reply becomes the format failure.
    QCoro::Task<HttpResult> fetchPresetTypes(QString agentId, QString stockCode);

private:
    RequestFunction m_request;
};

} // namespace tvr
