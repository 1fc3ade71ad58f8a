/*
 * Builds the deliverable types a user can pick from: one fixed entry for all types, and one entry
 * for each row passed to fromMap, which accepts several fields in snake_case or camelCase.
 */
#include "domain/models/workshop_preset_type.h"

#include "common/json_readers.h"
#include "domain/models/workbench_json_readers.h"

namespace tvr {

// Fields not set here keep their defaults, so the entry has report type and agent id 0 and asks
// for no file.
WorkshopPresetType WorkshopPresetType::allTypes()
{
    WorkshopPresetType all;
    all.id = QStringLiteral("0");
    all.name = QStringLiteral("全部");
    all.code = QStringLiteral("all");
    return all;
}

WorkshopPresetType WorkshopPresetType::fromMap(const Json &row)
{
    using workbench::asExpectedTimeText;
    using workbench::asInt;
    using workbench::asString;
    using json::firstPresent;
    using json::valueAt;
    WorkshopPresetType preset;
    preset.id = asString(valueAt(row, "id"));
    preset.name = asString(valueAt(row, "name"));
    preset.code = asString(valueAt(row, "code"));
    preset.subTitle = asString(firstPresent(row, {"sub_title", "subTitle"}));
    preset.iconName = asString(firstPresent(row, {"iconName", "icon_name"}));
    preset.reportType = asInt(firstPresent(row, {"report_type", "reportType"}));
    preset.agentId = asInt(firstPresent(row, {"agent_id", "agentId"}));
    // Read once and converted twice: "5 min" gives the number 0 but keeps its text.
    const Json &expected = firstPresent(row, {"expected_time", "expectedTime"});
    preset.expectedTime = asInt(expected);
    preset.expectedTimeText = asExpectedTimeText(expected);
    // Both flags need exactly 1 after conversion, so 1 and "1" set them while 2 does not.
    preset.needFile = asInt(firstPresent(row, {"need_file", "needFile"})) == 1;
    preset.showSubtype = asInt(firstPresent(row, {"show_subtype", "showSubtype"})) == 1;
    return preset;
}

} // namespace tvr
