#pragma once

#include "common/json.h"
#include "domain/models/knowledge_source.h"
#include "domain/models/push_target_content.h"
#include "domain/models/workshop_preset_type.h"

#include <QCoroTask>
#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

namespace tvr {

// Records that travel beside a location (as the route's QVariant "extra")
// when the location alone cannot carry what the page needs.

// "/workbench/materials/<type id>": the generation type, and whether the page
// returns the chosen materials instead of starting a report task.
struct WorkbenchMaterialSelectionRoutePayload
{
    WorkshopPresetType preset;
    bool returnSelection = false;
};

// The report-preview locations.
struct ReportPreviewRoutePayload
{
    Json extraParams = Json::object();
    std::optional<QString> title;
    std::function<void(const QString &title)> onAskAiWithTitle;
};

// "/documents/<document id>" opened from a push report list.
struct PushDocumentRoutePayload
{
    PushTargetContent content;
};

// "/knowledge/sources/<source id>": what the opener's list already knows, an
// optional loader of the full detail and the opener's two hand-overs. The
// opener's reference action closes the page before it references.
struct DatabaseSourceDetailRoutePayload
{
    KnowledgeSource source;
    KnowledgeSourceDetail initialDetail;
    KnowledgeSourceType type;
    std::function<QCoro::Task<KnowledgeSourceDetail>()> detailLoader;
    std::function<void(const HdyReplySuggestion &)> onOpenHdyReplySuggestion;
    std::function<void()> onReferenceInAi;
};

// Asks `go` to show the new page without a transition.
struct InstantNavigationRoutePayload
{
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::WorkbenchMaterialSelectionRoutePayload)
Q_DECLARE_METATYPE(tvr::ReportPreviewRoutePayload)
Q_DECLARE_METATYPE(tvr::PushDocumentRoutePayload)
Q_DECLARE_METATYPE(tvr::InstantNavigationRoutePayload)
Q_DECLARE_METATYPE(tvr::DatabaseSourceDetailRoutePayload)
