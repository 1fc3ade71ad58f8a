#include "domain/models/knowledge_chart_card.h"

#include "domain/models/feed_json_readers.h"

namespace tvr {

KnowledgeChartTableColumn KnowledgeChartTableColumn::fromMap(const Json &map)
{
    return {feed::asString(map, "prop"), feed::asString(map, "label")};
}

KnowledgeChartCard KnowledgeChartCard::fromMap(const Json &map)
{
    KnowledgeChartCard card;
    card.category = feed::asString(map, "category");
    card.title = feed::asString(map, "title");
    card.time = feed::asString(map, "time");
    card.type = feed::asString(map, "type");
    const Json &rows = feed::valueAt(map, "tableData");
    if (rows.is_array()) {
        for (const Json &row : rows)
            card.tableData << (row.is_object() ? row : Json::object());
    }
    const Json &columns = feed::valueAt(map, "tableColumns");
    if (columns.is_array()) {
        for (const Json &entry : columns) {
            KnowledgeChartTableColumn column = KnowledgeChartTableColumn::fromMap(entry);
            if (!column.prop.isEmpty())
                card.tableColumns << column;
        }
    }
    const Json &options = feed::valueAt(map, "chartOptions");
    if (options.is_object())
        card.chartOptions = options;
    return card;
}

KnowledgeChartDisplayMode KnowledgeChartCard::preferredMode() const
{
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
    if (modes.isEmpty())
        modes << KnowledgeChartDisplayMode::chart;
    return modes;
}

} // namespace tvr
