#pragma once

#include "common/json.h"
#include "domain/models/workbench_output_tag.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

// One deliverable output as the workbench lists it.
struct WorkbenchOutputItem
{
    static inline const QString kUntitled = QStringLiteral("未命名产出");

    QString id;
    QString title;
    QString createdAt;
    QString description;
    QList<WorkbenchOutputTag> tags;
    QString statusText;
    QString logo;
    QString iconName;
    int reportType = 0;
    int agentId = 0;
    bool isGenerating = false;
    int expectedTime = 0;
    QString expectedTimeText;
    // Id of the generated report: the task id that is polled, and the key of publishing.
    QString ytddHtmlId;
    // Action keys the server offers, in order.
    QStringList btns;
    QString stockCode;
    // 0: not published.
    int pubStatus = 0;

    QString displayTitle() const { return title.isEmpty() ? kUntitled : title; }

    // The item as a finished report task leaves it: no longer generating, and
    // titled `title` when one is given.
    WorkbenchOutputItem copyWith(const std::optional<QString> &title = std::nullopt) const;

    // The lenient reader of one listed row.
    static WorkbenchOutputItem fromMap(const Json &row);

    bool operator==(const WorkbenchOutputItem &) const = default;
};

// The key under which an output is ticked: its trimmed id, else the agent id,
// ":" and the trimmed title (or the untitled label).
QString workbenchSelectionKey(const WorkbenchOutputItem &output);

} // namespace tvr
