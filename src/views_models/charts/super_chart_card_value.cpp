/*
 * Puts a chart card's display modes and its meta line into strings for QML. A value without a card
 * answers as if it offered the chart mode alone.
 */
#include "views_models/charts/super_chart_card_value.h"

namespace tvr {

QString SuperChartCardValue::modeName(KnowledgeChartDisplayMode mode)
{
    return mode == KnowledgeChartDisplayMode::table ? QStringLiteral("table") : QStringLiteral("chart");
}

QString SuperChartCardValue::preferredMode() const
{
    return modeName(card ? card->preferredMode() : KnowledgeChartDisplayMode::chart);
}

QStringList SuperChartCardValue::availableModes() const
{
    if (!card)
        return {QStringLiteral("chart")};
    QStringList modes;
    for (const KnowledgeChartDisplayMode mode : card->availableModes())
        modes << modeName(mode);
    return modes;
}

// The source's time is used only if withSource is set and the card's own is blank. Time 2024 and
// category Sales give 2024 · Sales; with neither part, a fixed notice is returned.
QString SuperChartCardValue::metaLabel(const KnowledgeChartCard &card, const QString &sourceShowTime, bool withSource)
{
    QStringList parts;
    if (!card.time.trimmed().isEmpty())
        parts << card.time.trimmed();
    else if (withSource && !sourceShowTime.trimmed().isEmpty())
        parts << sourceShowTime.trimmed();
    if (!card.category.trimmed().isEmpty())
        parts << card.category.trimmed();
    return parts.isEmpty() ? QStringLiteral("暂无更新时间") : parts.join(QStringLiteral(" · "));
}

} // namespace tvr
