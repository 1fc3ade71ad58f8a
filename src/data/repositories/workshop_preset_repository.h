#pragma once

#include "domain/models/workshop_preset_type.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace tvr {

class HttpResult;
class WorkshopPresetService;

// The generation types of an assistant agent, "全部" first. Failures throw
// WorkshopPresetException. Virtual so view-model tests can stand in for it.
class WorkshopPresetRepository
{
public:
    static inline const QString kDefaultFailure = QStringLiteral("工坊预设类型加载失败");

    explicit WorkshopPresetRepository(std::shared_ptr<WorkshopPresetService> service);
    virtual ~WorkshopPresetRepository() = default;

    virtual QCoro::Task<QList<WorkshopPresetType>> fetchPresetTypes(QString agentId, QString stockCode);

    // A reply as the list: throws unless it passed the shared success test.
    static QList<WorkshopPresetType> presetsFrom(const HttpResult &result);

private:
    std::shared_ptr<WorkshopPresetService> m_service;
};

} // namespace tvr
