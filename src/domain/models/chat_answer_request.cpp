/*
 * Builds the unsigned body of a question; the assignments run in the order in which the keys are
 * to be sent, so a new key must be put in its proper place.
 */
#include "domain/models/chat_answer_request.h"

namespace tvr {

Json ChatAnswerRequest::toJson() const
{
    Json body = Json::object();
    body["askType"] = "ask";
    body["file_id"] = "";
    body["parse_type"] = "";
    body["tid"] = tid;
    body["question"] = tvr::toStdString(question);
    body["stock_code"] = tvr::toStdString(stockCode);
    body["time"] = tvr::toStdString(time);
    body["token"] = tvr::toStdString(token);
    body["message_check"] = 0;
    body["mode"] = tvr::toStdString(chatModeName(mode));
    // In other modes the key is absent, not empty.
    if (mode == ChatMode::agent)
        body["version"] = "v4";
    body["model_type"] = tvr::toStdString(modelType);
    body["plugin"] = tvr::toStdString(plugin);
    // An empty list is still sent, as [].
    Json skills = Json::array();
    for (const QString &skill : skillList)
        skills.push_back(tvr::toStdString(skill));
    body["skill_list"] = std::move(skills);
    Json sources = Json::array();
    // Goes through the narrowed form, so sourceLabel, isMaterial and extra payload keys stay out
    // of the body.
    for (const ChatAgentSource &source : agentSources)
        sources.push_back(agentSourceRequestJson(source));
    body["agent_source"] = std::move(sources);
    if (!tvt.isEmpty())
        body["tvt"] = tvr::toStdString(tvt);
    return body;
}

} // namespace tvr
