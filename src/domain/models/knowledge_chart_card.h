#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

namespace tvr {

struct KnowledgeChartTableColumn
{
    QString prop;  // the row key whose value the column shows
    QString label; // the heading

    static KnowledgeChartTableColumn fromMap(const Json &map);
};

enum class KnowledgeChartDisplayMode { chart, table };

// The configuration of one chart-dashboard item: texts, table rows and
// columns, and the chart option map.
struct KnowledgeChartCard
{
    QString category;
    QString title;
    QString time; // shown as sent
    QString type;
    QList<Json> tableData; // objects
    QList<KnowledgeChartTableColumn> tableColumns;
    Json chartOptions = Json::object();

    // Never fails: wrong kinds read as empty.
    static KnowledgeChartCard fromMap(const Json &map);

    bool hasChart() const { return !chartOptions.empty(); }
    bool hasTable() const { return !tableData.isEmpty() && !tableColumns.isEmpty(); }
    KnowledgeChartDisplayMode preferredMode() const;
    QList<KnowledgeChartDisplayMode> availableModes() const;
};

} // namespace tvr
