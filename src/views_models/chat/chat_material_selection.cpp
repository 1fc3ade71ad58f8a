/*
 * Carries a chat skill through the material page and back. The skill's option becomes a workshop
 * preset, the preset travels in the route payload, and the coroutine waits for the page's result.
 * The caller then hands the chosen materials to applyChatAgentMaterials, which stores them in the
 * chat session.
 */
#include "views_models/chat/chat_material_selection.h"

#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "state/chat/chat_session.h"

namespace tvr::ChatMaterialSelection {

WorkshopPresetType workshopPresetFromChatAgent(const ChatAgentOption &option)
{
    WorkshopPresetType preset;
    preset.id = QString::number(option.id);
    preset.name = option.label();
    preset.code = QString::number(option.id);
    preset.subTitle = option.subTitle;
    preset.iconName = option.iconName;
    preset.reportType = int(option.reportType);
    preset.agentId = int(option.agentId);
    bool numeric = false;
    // "15" or " 15 " gives 15; a text such as "3-5" is no number and gives 0, while
    // expectedTimeText keeps it as written.
    const int expected = option.expectedTime.trimmed().toInt(&numeric);
    preset.expectedTime = numeric ? expected : 0;
    preset.expectedTimeText = option.expectedTime;
    preset.needFile = option.needFile;
    preset.showSubtype = option.showSubtype;
    return preset;
}

// `option` is taken by value, so it lives in the coroutine's frame and not in the caller's.
QCoro::Task<std::optional<QList<WorkbenchMaterialItem>>> showMaterialSelectionForAgent(AppNavigation *navigation,
                                                                                         ChatAgentOption option)
{
    if (!navigation)
        co_return std::nullopt;
    WorkbenchMaterialSelectionRoutePayload payload;
    payload.preset = workshopPresetFromChatAgent(option);
    payload.returnSelection = true;
    const QString location = AppRouteLocations::workbenchMaterialSelection(int(option.agentId));
    const QVariant extra = QVariant::fromValue(payload);
    QCoro::Task<QVariant> pushed = navigation->push(location, extra);
    const QVariant result = co_await std::move(pushed);
    co_return workbenchMaterialsFromPageResult(result);
}

void applyChatAgentMaterials(ChatSession &chat, const ChatAgentOption &option,
                             const QList<WorkbenchMaterialItem> &materials)
{
    QList<ChatAgentSource> sources;
    QList<ChatReferenceItem> references;
    for (const WorkbenchMaterialItem &material : materials) {
        // Whatever is not an upload gets the announcement label.
        const QString sourceLabel = material.origin == WorkbenchMaterialOrigin::upload ? kUploadSourceLabel
                                                                                        : kAnnouncementSourceLabel;
        ChatAgentSource source;
        source.id = Json(toStdString(material.id));
        source.type = material.type;
        source.title = material.title;
        source.sourceLabel = sourceLabel;
        source.isMaterial = true;
        sources << source;
        // An untitled material shows the skill's label on its chip, while the last field keeps the
        // material's own title, even empty.
        references << ChatReferenceItem{material.id, material.title.isEmpty() ? option.label() : material.title,
                                        ChatReferenceSourceKind::workbench, sourceLabel, material.title};
    }
    chat.setContextAgentSources(std::move(sources), std::move(references));
    // An empty selection still passes empty lists on above, but leaves this flag as it was.
    if (!materials.isEmpty())
        chat.setChatAgentMaterialSelected(true);
}

} // namespace tvr::ChatMaterialSelection
