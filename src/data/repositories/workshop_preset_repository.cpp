#include "data/repositories/workshop_preset_repository.h"

#include "common/http_result.h"
#include "common/json_readers.h"
#include "data/repositories/workshop_preset_exception.h"
#include "data/services/workshop_preset_service.h"
#include "domain/models/workbench_json_readers.h"

namespace tvr {

WorkshopPresetRepository::WorkshopPresetRepository(std::shared_ptr<WorkshopPresetService> service)
    : m_service(std::move(service))
{
}

QList<WorkshopPresetType> WorkshopPresetRepository::presetsFrom(const HttpResult &result)
{
    // The shared success test (not a stricter one of its own): the server
    // spells success the same way here as everywhere else.
    if (!result.isSuccess())
        throw WorkshopPresetException(result, kDefaultFailure);
    QList<WorkshopPresetType> presets{WorkshopPresetType::allTypes()};
    const Json &rows = json::valueAt(result.value(), "data");
    if (!rows.is_array())
        return presets;
    for (const Json &row : rows) {
        const WorkshopPresetType preset = WorkshopPresetType::fromMap(workbench::asMap(row));
        // Agent id 0 is the synthetic entry's; a real row carrying it is dropped.
        if (!preset.displayName().isEmpty() && preset.agentId != 0)
            presets.append(preset);
    }
    return presets;
}

QCoro::Task<QList<WorkshopPresetType>> WorkshopPresetRepository::fetchPresetTypes(QString agentId, QString stockCode)
{
    const std::shared_ptr<WorkshopPresetService> service = m_service;
    const HttpResult result = co_await service->fetchPresetTypes(std::move(agentId), std::move(stockCode));
    co_return presetsFrom(result);
}

} // namespace tvr
