/*
 * Sends the preset list request with the given agent and stock plus the agent id held by
 * AuthManager, through an injected request function or, when that is empty, the API client's.
 */
#include "data/services/workshop_preset_service.h"

#include "common/auth_manager.h"
#include "data/services/envelope_request.h"

namespace tvr {

WorkshopPresetService::WorkshopPresetService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> WorkshopPresetService::fetchPresetTypes(QString agentId, QString stockCode)
{
    // Empty arguments are sent as empty strings, not left out.
    Json params = Json::object();
    params["agent_id"] = toStdString(agentId);
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    params["stock_code"] = toStdString(stockCode);
    params["version"] = "v4";
    return requestEnvelope(m_request, kPresetListPath, std::move(params));
}

} // namespace tvr
