#pragma once

#include "domain/models/chat_agent_option.h"
#include "domain/models/workbench_material_item.h"
#include "domain/models/workshop_preset_type.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace tvr {

class AppNavigation;
class ChatSession;

// The round trip of a skill that cannot answer without material: the
// workbench's material page opened for the skill, and the materials it
// returns staged in the chat as context sources with reference chips.
namespace ChatMaterialSelection {

inline const QString kUploadSourceLabel = QStringLiteral("上传素材");
inline const QString kAnnouncementSourceLabel = QStringLiteral("公告");

// The generation type the material page is opened for.
WorkshopPresetType workshopPresetFromChatAgent(const ChatAgentOption &option);

// Opens "/workbench/materials/<agent id>" in return-selection mode; completes
// with the chosen materials, or none without navigation or when the user left
// without confirming.
QCoro::Task<std::optional<QList<WorkbenchMaterialItem>>> showMaterialSelectionForAgent(AppNavigation *navigation,
                                                                                         ChatAgentOption option);

// Replaces the chat's context sources with the materials and marks the skill's
// material as present when there is any.
void applyChatAgentMaterials(ChatSession &chat, const ChatAgentOption &option,
                             const QList<WorkbenchMaterialItem> &materials);

} // namespace ChatMaterialSelection

} // namespace tvr
