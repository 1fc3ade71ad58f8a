#pragma once

#include <QString>

namespace tvr {

// One deliverable of the workbench, as far as the shell reads it.
struct WorkbenchOutputItem
{
    static inline const QString kUntitled = QStringLiteral("未命名产出");

    QString id;
    QString title;
    QString agentId;
    int reportType = 0;
    QString generatedReportId;
    QString stockCode;

    QString displayTitle() const { return title.isEmpty() ? kUntitled : title; }
};

// The key under which an output is ticked: its trimmed id, else the agent id,
// ":" and the trimmed title (or the untitled label).
QString workbenchSelectionKey(const WorkbenchOutputItem &output);

} // namespace tvr
