/*
 * Builds the version check request and sends it through the request function given at
 * construction.
 */
#include "data/services/app_update_service.h"

namespace tvr {

// An empty function is replaced by the API client's.
AppUpdateService::AppUpdateService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> AppUpdateService::fetchRemoteUpdateConfig(QString versionName)
{
    HttpRequest request;
    request.url = kVersionPath;
    request.params = Json::object();
    request.params["app_version"] = toStdString(versionName);
    request.returnWhole = true;
    return m_request(std::move(request));
}

} // namespace tvr
