/*
 * Reads one agent or skill entry from JSON, accepting snake_case and camelCase spellings for the
 * compound keys and a fixed default for an absent value, and picks the text that names it.
 */
#include "domain/models/chat_agent_option.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

ChatAgentOption ChatAgentOption::fromJson(const Json &map)
{
    ChatAgentOption option;
    option.id = chat::asInt(json::valueAt(map, "id"), 0);
    option.agentId = chat::asInt(json::firstPresent(map, {"agent_id", "agentId"}), 0);
    option.name = json::asString(map, "name");
    option.agentTitle = jsonText(json::firstPresent(map, {"agent_title", "agentTitle"}));
    option.subTitle = jsonText(json::firstPresent(map, {"sub_title", "subTitle"}));
    // The camelCase key is listed first here, unlike in the other pairs.
    option.iconName = jsonText(json::firstPresent(map, {"iconName", "icon_name"}));
    option.reportType = chat::asInt(json::firstPresent(map, {"report_type", "reportType"}), 0);
    option.expectedTime = jsonText(json::firstPresent(map, {"expected_time", "expectedTime"}));
    option.needFile = chat::asBool(json::firstPresent(map, {"need_file", "needFile"}), false);
    // An absent flag must not block an option: needQuestion and isEnabled fall back to true,
    // needFile and showSubtype to false, the same values as the defaults in the struct.
    option.needQuestion = chat::asBool(json::firstPresent(map, {"need_question", "needQuestion"}), true);
    option.showSubtype = chat::asBool(json::firstPresent(map, {"show_subtype", "showSubtype"}), false);
    option.isEnabled = chat::asBool(json::firstPresent(map, {"is_enabled", "isEnabled"}), true);
    return option;
}

QString ChatAgentOption::label() const
{
    return json::firstNonEmptyText({name, agentTitle, subTitle});
}

} // namespace tvr
