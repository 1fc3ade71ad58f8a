#include "domain/models/chat_agent_option.h"

#include "domain/models/chat_json_readers.h"
#include "domain/models/feed_json_readers.h"

namespace tvr {

ChatAgentOption ChatAgentOption::fromJson(const Json &map)
{
    ChatAgentOption option;
    option.id = chat::asInt(feed::valueAt(map, "id"), 0);
    option.agentId = chat::asInt(chat::firstPresent(map, {"agent_id", "agentId"}), 0);
    option.name = feed::asString(map, "name");
    option.agentTitle = jsonText(chat::firstPresent(map, {"agent_title", "agentTitle"}));
    option.subTitle = jsonText(chat::firstPresent(map, {"sub_title", "subTitle"}));
    option.iconName = jsonText(chat::firstPresent(map, {"iconName", "icon_name"}));
    option.reportType = chat::asInt(chat::firstPresent(map, {"report_type", "reportType"}), 0);
    option.expectedTime = jsonText(chat::firstPresent(map, {"expected_time", "expectedTime"}));
    option.needFile = chat::asBool(chat::firstPresent(map, {"need_file", "needFile"}), false);
    option.needQuestion = chat::asBool(chat::firstPresent(map, {"need_question", "needQuestion"}), true);
    option.showSubtype = chat::asBool(chat::firstPresent(map, {"show_subtype", "showSubtype"}), false);
    option.isEnabled = chat::asBool(chat::firstPresent(map, {"is_enabled", "isEnabled"}), true);
    return option;
}

QString ChatAgentOption::label() const
{
    return feed::firstNonEmptyText({name, agentTitle, subTitle});
}

} // namespace tvr
