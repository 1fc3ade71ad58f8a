/*
 * Writes the conversation and question id as one JSON object.
 */
#include "domain/models/chat_share_target.h"

namespace tvr {

Json ChatShareTarget::toJson() const
{
    Json json = Json::object();
    json["tid"] = tid;
    json["id"] = toStdString(id);
    return json;
}

} // namespace tvr
