#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One kind of deliverable an agent can generate.
struct WorkshopPresetType
{
    QString id;
    QString name;
    QString code;
    QString subTitle;
    QString iconName;
    int reportType = 0;
    int agentId = 0;
    int expectedTime = 0;
    QString expectedTimeText;
    // The user must choose or upload materials before generating.
    bool needFile = false;
    bool showSubtype = false;

    QString displayName() const { return name.isEmpty() ? subTitle : name; }

    // The synthetic first entry that stands for every type (agent id 0).
    static WorkshopPresetType allTypes();
    // The lenient reader of one listed row.
    static WorkshopPresetType fromMap(const Json &row);

    bool operator==(const WorkshopPresetType &) const = default;
};

} // namespace tvr
