#pragma once

#include "common/json.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tvr {

enum class WorkbenchMaterialOrigin { announcement, upload };

QString workbenchMaterialOriginName(WorkbenchMaterialOrigin origin);

// One material chosen on the material selection page: an announcement of the
// bound company or an uploaded document.
struct WorkbenchMaterialItem
{
    static constexpr int kUploadType = 5;

    QString id;
    // An announcement: its category's request value (a number, or "value,child");
    // an upload: 5.
    Json type;
    QString title;
    WorkbenchMaterialOrigin origin = WorkbenchMaterialOrigin::announcement;
    QString typeLabel;

    // The type as text, "::" and the id.
    QString key() const;
    // The "agent_source" element {"id", "type"}.
    Json toAgentSource() const;

    // The form a page hands back through the navigator: "id", "type", "title",
    // "origin" ("announcement" or "upload"), "typeLabel".
    QVariantMap toVariantMap() const;
    // None without an id; an unknown origin is an announcement.
    static std::optional<WorkbenchMaterialItem> fromVariantMap(const QVariantMap &map);

    bool operator==(const WorkbenchMaterialItem &) const = default;
};

// What the material page popped: a list of materials, or none when the user
// left without confirming (no list at all). Entries without an id are skipped.
std::optional<QList<WorkbenchMaterialItem>> workbenchMaterialsFromPageResult(const QVariant &result);

} // namespace tvr

Q_DECLARE_METATYPE(tvr::WorkbenchMaterialItem)
