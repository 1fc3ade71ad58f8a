/*
 * Turns taps on a month calendar into a start and an end date and into the cells that show them.
 * Every action that changes the endpoints, the edited side or the month ends in rebuild(), which
 * works out the 42 cells from the whole state, passes them to the day model and emits changed.
 * m_month holds the first day of the shown month, and the month steps and comparisons rely on
 * that. Date texts come from the calendar helpers, whose request form openRange() can read back.
 */
#include "views_models/date_range_sheet_state.h"

namespace tvr {

namespace {

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace calendar {

QString displayDate(const QDate &day)
{
    return QStringLiteral("%1/%2/%3").arg(day.year()).arg(twoDigits(day.month()), twoDigits(day.day()));
}

QString apiDate(const QDate &day)
{
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(twoDigits(day.month()), twoDigits(day.day()));
}

QString accessibleDayName(const QDate &day)
{
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

} // namespace calendar

QHash<int, QByteArray> CalendarDayListModel::roleNames() const
{
    return {{DayNumberRole, "dayNumber"},       {KeyRole, "dayKey"},       {AccessibleNameRole, "accessibleName"},
            {InDisplayedMonthRole, "inDisplayedMonth"}, {EnabledRole, "dayEnabled"}, {IsStartRole, "isStart"},
            {IsEndRole, "isEnd"},               {InRangeRole, "inRange"}};
}

QVariant CalendarDayListModel::itemData(const CalendarDay &item, int role) const
{
    switch (role) {
    case DayNumberRole:
        return item.day.day();
    case KeyRole:
        return calendar::apiDate(item.day);
    case AccessibleNameRole:
        return calendar::accessibleDayName(item.day);
    case InDisplayedMonthRole:
        return item.inDisplayedMonth;
    case EnabledRole:
        return item.enabled;
    case IsStartRole:
        return item.isStart;
    case IsEndRole:
        return item.isEnd;
    case InRangeRole:
        return item.inRange;
    default:
        return {};
    }
}

DateRangeSheetState::DateRangeSheetState(QObject *parent)
    : QObject(parent)
    , m_today([] { return QDate::currentDate(); })
    , m_days(new CalendarDayListModel(this))
{
    open();
}

QDate DateRangeSheetState::today() const
{
    return m_today();
}

void DateRangeSheetState::open(QDate initialStart, QDate initialEnd)
{
    const QDate now = today();
    // Each missing end is filled in by itself: with just a start of 5 March and today 20 March,
    // the range is 5 to 20 March.
    m_start = initialStart.isValid() ? initialStart : now;
    m_end = initialEnd.isValid() ? initialEnd : now;
    m_month = firstOfMonth(m_start);
    m_editingStart = true;
    rebuild();
}

void DateRangeSheetState::openRange(const QString &startKey, const QString &endKey)
{
    open(QDate::fromString(startKey, Qt::ISODate), QDate::fromString(endKey, Qt::ISODate));
}

QString DateRangeSheetState::startKey() const
{
    return calendar::apiDate(m_start);
}

QString DateRangeSheetState::endKey() const
{
    return calendar::apiDate(m_end);
}

void DateRangeSheetState::editStart()
{
    m_editingStart = true;
    m_month = firstOfMonth(m_start);
    rebuild();
}

void DateRangeSheetState::editEnd()
{
    m_editingStart = false;
    m_month = firstOfMonth(m_end);
    rebuild();
}

void DateRangeSheetState::selectDay(QDate day)
{
    if (!day.isValid() || day < kFirstDate || day > today())
        return;
    // Two taps make a range: the first sets the start, the next the end (an
    // earlier day swaps in as the start). The shown month stays.
    if (m_editingStart) {
        m_start = day;
        // Keeps the start from passing the end: with 10 to 20, a tap on 25 gives 25 to 25.
        if (m_end < day)
            m_end = day;
        // Stays off until editStart() or open() sets it, so after a tap on 12 and one on 15, a
        // third on 18 gives 12 to 18.
        m_editingStart = false;
    } else if (day < m_start) {
        m_end = m_start;
        m_start = day;
    } else {
        m_end = day;
    }
    rebuild();
}

void DateRangeSheetState::selectCell(int index)
{
    // Days of the neighbouring months can be picked too if enabled; the bounds check has to come
    // before at().
    if (index >= 0 && index < m_days->count() && m_days->at(index).enabled)
        selectDay(m_days->at(index).day);
}

void DateRangeSheetState::showPreviousMonth()
{
    if (!canShowPreviousMonth())
        return;
    m_month = m_month.addMonths(-1);
    rebuild();
}

void DateRangeSheetState::showNextMonth()
{
    if (!canShowNextMonth())
        return;
    m_month = m_month.addMonths(1);
    rebuild();
}

QString DateRangeSheetState::startText() const
{
    return calendar::displayDate(m_start);
}

QString DateRangeSheetState::endText() const
{
    return calendar::displayDate(m_end);
}

QString DateRangeSheetState::monthLabel() const
{
    return QStringLiteral("%1年%2月").arg(m_month.year()).arg(m_month.month());
}

bool DateRangeSheetState::canShowPreviousMonth() const
{
    // Both sides are firsts of a month, so February 2020 can still step back and January 2020
    // cannot.
    return m_month > firstOfMonth(kFirstDate);
}

bool DateRangeSheetState::canShowNextMonth() const
{
    return m_month < firstOfMonth(today());
}

QList<CalendarDay> DateRangeSheetState::monthCells(QDate month, QDate start, QDate end, QDate firstDate,
                                                                QDate lastDate)
{
    const QDate first = firstOfMonth(month);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. 1 March 2026 is a Sunday, so the grid
    // starts 6 days earlier, on Monday 23 February, and ends on 5 April.
    const QDate gridStart = first.addDays(-(first.dayOfWeek() - 1));
    QList<CalendarDay> cells;
    cells.reserve(42);
    // At most 6 leading days and 31 of the month make 37, so 42 cells hold any month.
    for (int i = 0; i < 42; ++i) {
        const QDate day = gridStart.addDays(i);
        CalendarDay cell;
        cell.day = day;
        cell.inDisplayedMonth = day.month() == first.month();
        cell.enabled = day >= firstDate && day <= lastDate;
        cell.isStart = day == start;
        cell.isEnd = day == end;
        // Strictly between, so the endpoints are left out and a one-day range marks nothing.
        cell.inRange = day > start && day < end;
        cells.append(cell);
    }
    return cells;
}

void DateRangeSheetState::rebuild()
{
    const QList<CalendarDay> cells = monthCells(m_month, m_start, m_end, kFirstDate, today());
    // Only the first call finds an empty model and resets it; later ones replace cells in place.
    if (m_days->count() != cells.size()) {
        m_days->resetItems(cells);
    } else {
        for (int i = 0; i < cells.size(); ++i)
            m_days->updateItem(i, cells.at(i));
    }
    emit changed();
}

} // namespace tvr
