#include "domain/models/knowledge_chart_card.h"

namespace tvr {

namespace {

QString textAt(const Json &map, const char *key)
{
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

const Json &valueAt(const Json &map, const char *key)
{
    static const Json null;
    if (!map.is_object())
        return null;
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

} // namespace

KnowledgeChartTableColumn KnowledgeChartTableColumn::fromMap(const Json &map)
{
    return {textAt(map, "prop"), textAt(map, "label")};
}

KnowledgeChartCard KnowledgeChartCard::fromMap(const Json &map)
{
    KnowledgeChartCard card;
    card.category = textAt(map, "category");
    card.title = textAt(map, "title");
    card.time = textAt(map, "time");
    card.type = textAt(map, "type");
    const Json &rows = valueAt(map, "tableData");
    if (rows.is_array()) {
        for (const Json &row : rows)
            card.tableData << (row.is_object() ? row : Json::object());
    }
    const Json &columns = valueAt(map, "tableColumns");
    if (columns.is_array()) {
        for (const Json &entry : columns) {
            KnowledgeChartTableColumn column = KnowledgeChartTableColumn::fromMap(entry);
            if (!column.prop.isEmpty())
                card.tableColumns << column;
        }
    }
    const Json &options = valueAt(map, "chartOptions");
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
