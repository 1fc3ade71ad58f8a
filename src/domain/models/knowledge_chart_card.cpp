/*
 * Reads a chart dashboard item and decides whether it can be shown as a chart, a table or both.
 * Each part of the JSON is checked for its kind first, so a wrong one leaves that field at its
 * empty default. The mode methods then work only from which parts were filled and from the type
 * text.
 */
#include "domain/models/knowledge_chart_card.h"

#include "common/json_readers.h"


namespace tvr {

KnowledgeChartTableColumn KnowledgeChartTableColumn::fromMap(const Json &map)
{
    return {json::asString(map, "prop"), json::asString(map, "label")};
}

KnowledgeChartCard KnowledgeChartCard::fromMap(const Json &map)
{
    KnowledgeChartCard card;
    card.category = json::asString(map, "category");
    card.title = json::asString(map, "title");
    card.time = json::asString(map, "time");
    card.type = json::asString(map, "type");
    const Json &rows = json::valueAt(map, "tableData");
    if (rows.is_array()) {
        // A row that is no object becomes an empty one instead of being dropped, so the row count
        // and positions stay as sent.
        for (const Json &row : rows)
            card.tableData << (row.is_object() ? row : Json::object());
    }
    const Json &columns = json::valueAt(map, "tableColumns");
    if (columns.is_array()) {
        for (const Json &entry : columns) {
            KnowledgeChartTableColumn column = KnowledgeChartTableColumn::fromMap(entry);
            // Without a key a column has no value to show, so it is left out; an empty label is
            // kept.
            if (!column.prop.isEmpty())
                card.tableColumns << column;
        }
    }
    const Json &options = json::valueAt(map, "chartOptions");
    if (options.is_object())
        card.chartOptions = options;
    return card;
}

KnowledgeChartDisplayMode KnowledgeChartCard::preferredMode() const
{
    // A table needs both rows and columns. Given those, type "TABLE" picks it even when chart
    // options exist, and any type picks it when there are none.
    if (hasTable() && (type.toLower() == QLatin1String("table") || chartOptions.empty()))
        return KnowledgeChartDisplayMode::table;
    return KnowledgeChartDisplayMode::chart;
}

QList<KnowledgeChartDisplayMode> KnowledgeChartCard::availableModes() const
{
    QList<KnowledgeChartDisplayMode> modes;
    if (hasChart())
        modes << KnowledgeChartDisplayMode::chart;
    if (hasTable())
        modes << KnowledgeChartDisplayMode::table;
    // Keeps the list from being empty, so it always contains what preferredMode returns.
    if (modes.isEmpty())
        modes << KnowledgeChartDisplayMode::chart;
    return modes;
}

} // namespace tvr
