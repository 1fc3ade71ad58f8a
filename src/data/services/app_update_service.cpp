#include "data/services/app_update_service.h"

#include "data/repositories/app_update_exception.h"

namespace tvr {

AppUpdateService::AppUpdateService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<Json> AppUpdateService::fetchRemoteUpdateConfig(QString versionName)
{
    HttpRequest request;
    request.url = kVersionPath;
    request.params = Json::object();
    request.params["app_version"] = toStdString(versionName);
    request.returnWhole = true;
    QCoro::Task<HttpResult> pending = m_request(std::move(request));
    const HttpResult result = co_await std::move(pending);
    const Json envelope = result.value().is_object() ? result.value() : Json::object();
    if (result.isEnvelope() && envelopeIsSuccess(envelope)) {
        const auto data = envelope.find("data");
        if (data == envelope.end() || !data->is_object() || data->empty())
            throw AppUpdateException(kEmptyDataMessage);
        co_return *data;
    }
    // Asked for the whole envelope, bare data never comes; treated as a refusal.
    const auto msg = envelope.find("msg");
    throw AppUpdateException(msg == envelope.end() || msg->is_null() ? kFailedMessage : jsonText(*msg));
}

} // namespace tvr
