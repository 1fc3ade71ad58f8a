/*
 * Turns a list of news items into display rows, with day dividers mixed in, and serves those rows
 * to QML by role. The static build makes the flat list from the items and a given "today";
 * itemData then answers for one entry, whose missing item marks it as a divider.
 */
#include "views_models/market/financial_telegraph_entry_list_model.h"

#include "views_models/market/financial_telegraph_text.h"

namespace tvr {

QList<FinancialTelegraphEntry> FinancialTelegraphEntry::build(const QList<FinancialTelegraphItem> &items,
                                                              const QDate &today)
{
    QList<FinancialTelegraphEntry> entries;
    // Room for one divider per four items; more dividers merely make the list grow.
    entries.reserve(items.size() + items.size() / 4);
    std::optional<QDate> previous;
    for (const FinancialTelegraphItem &item : items) {
        std::optional<QDate> day;
        if (item.time && item.time->isValid())
            day = item.time->date();
        // A list starting with today's items gets no divider on top. For today, undated,
        // yesterday, the only divider stands before the third item.
        const bool firstNotToday = !previous && day && *day != today;
        const bool changed = previous && day && *previous != *day;
        if (firstNotToday || changed)
            entries.append({telegraph::dayLabel(*day, today), std::nullopt, {}});
        // The size is read before the append, so it is this row's own index, dividers counted:
        // item "7" behind a leading divider becomes "7-1". Items with the same id therefore still
        // get distinct row ids.
        entries.append({{}, item, QStringLiteral("%1-%2").arg(item.id).arg(entries.size())});
        // Undated items leave the last known day in place, so the next dated one is compared
        // across them.
        if (day)
            previous = day;
    }
    return entries;
}

QHash<int, QByteArray> FinancialTelegraphEntryListModel::roleNames() const
{
    return {{IsDayRole, "isDay"},           {DayLabelRole, "dayLabel"},       {RowIdRole, "rowId"},
            {ItemRole, "item"},             {TimeTextRole, "timeText"},       {FullTimeTextRole, "fullTimeText"},
            {TitleRole, "title"},           {HoverTitleRole, "hoverTitle"},   {DescriptionRole, "description"},
            {AccentRole, "accent"}};
}

QVariant FinancialTelegraphEntryListModel::itemData(const FinancialTelegraphEntry &entry, int role) const
{
    if (role == IsDayRole)
        return entry.isDay();
    if (role == DayLabelRole)
        return entry.dayLabel;
    if (role == RowIdRole)
        return entry.rowId;
    // Dividers stop here, which makes the dereference below valid; they answer the item roles with
    // a default item or an empty string.
    if (!entry.item)
        return role == ItemRole ? QVariant::fromValue(FinancialTelegraphItem{}) : QVariant(QString());
    const FinancialTelegraphItem &item = *entry.item;
    switch (role) {
    case ItemRole:
        return QVariant::fromValue(item);
    case TimeTextRole:
        return telegraph::formatTime(item.time);
    case FullTimeTextRole:
        return item.time ? telegraph::formatFullTime(*item.time) : QString();
    case TitleRole:
        return item.displayTitle();
    case HoverTitleRole:
        return item.title.trimmed().isEmpty() ? QStringLiteral("财经电报详情") : item.title.trimmed();
    case DescriptionRole:
        return item.hoverDescription();
    case AccentRole:
        return item.fresh || item.important;
    default:
        return {};
    }
}

} // namespace tvr
