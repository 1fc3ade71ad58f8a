/*
 * Drives a calendar sheet for choosing a date range: it holds the two dates, the month on show and
 * whether the next tap sets the start. Opening, tapping a day and paging change that state and
 * then call rebuild(), which has monthCells() work out the day cells, writes them to the list
 * model and emits changed(). today() is asked again on each pass and caps both the days that can
 * be picked and the months that can be shown.
 */
#include "views_models/workbench/workbench_date_range_sheet.h"

#include "views_models/workbench/workbench_card_text.h"

namespace tvr {

namespace {

// m_month is kept in this form, so months compare with plain < and >, and addMonths() has no day
// such as the 31st to shorten.
QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

QHash<int, QByteArray> WorkbenchCalendarDayListModel::roleNames() const
{
    return {{DayNumberRole, "dayNumber"},       {KeyRole, "dayKey"},       {AccessibleNameRole, "accessibleName"},
            {InDisplayedMonthRole, "inDisplayedMonth"}, {EnabledRole, "dayEnabled"}, {IsStartRole, "isStart"},
            {IsEndRole, "isEnd"},               {InRangeRole, "inRange"}};
}

QVariant WorkbenchCalendarDayListModel::itemData(const WorkbenchCalendarDay &item, int role) const
{
    switch (role) {
    case DayNumberRole:
        return item.day.day();
    case KeyRole:
        return workbench::apiDate(item.day);
    case AccessibleNameRole:
        return workbench::accessibleDayName(item.day);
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

WorkbenchDateRangeSheet::WorkbenchDateRangeSheet(QObject *parent)
    : QObject(parent)
    , m_today([] { return QDate::currentDate(); })
    , m_days(new WorkbenchCalendarDayListModel(this))
{
    open();
}

QDate WorkbenchDateRangeSheet::today() const
{
    return m_today();
}

void WorkbenchDateRangeSheet::open(QDate initialStart, QDate initialEnd)
{
    const QDate now = today();
    m_start = initialStart.isValid() ? initialStart : now;
    m_end = initialEnd.isValid() ? initialEnd : now;
    m_month = firstOfMonth(m_start);
    m_editingStart = true;
    rebuild();
}

// Text that is not an ISO date parses to an invalid QDate, which open() replaces with today.
void WorkbenchDateRangeSheet::openRange(const QString &startKey, const QString &endKey)
{
    open(QDate::fromString(startKey, Qt::ISODate), QDate::fromString(endKey, Qt::ISODate));
}

QString WorkbenchDateRangeSheet::startKey() const
{
    return workbench::apiDate(m_start);
}

QString WorkbenchDateRangeSheet::endKey() const
{
    return workbench::apiDate(m_end);
}

void WorkbenchDateRangeSheet::editStart()
{
    m_editingStart = true;
    m_month = firstOfMonth(m_start);
    rebuild();
}

void WorkbenchDateRangeSheet::editEnd()
{
    m_editingStart = false;
    m_month = firstOfMonth(m_end);
    rebuild();
}

// With 10 to 20 chosen and the start being edited, a tap on 25 gives 25 to 25; a tap on 22 then
// gives 22 to 25. Taps after that still count as the end until editStart() or open() is called.
void WorkbenchDateRangeSheet::selectDay(QDate day)
{
    if (!day.isValid() || day < kFirstDate || day > today())
        return;
    // Two taps make a range: the first sets the start, the next the end (an
    // earlier day swaps in as the start). The shown month stays.
    if (m_editingStart) {
        m_start = day;
        if (m_end < day)
            m_end = day;
        m_editingStart = false;
    } else if (day < m_start) {
        m_end = m_start;
        m_start = day;
    } else {
        m_end = day;
    }
    rebuild();
}

// The enabled flag dates from the last rebuild(), so selectDay() tests the limits again.
void WorkbenchDateRangeSheet::selectCell(int index)
{
    if (index >= 0 && index < m_days->count() && m_days->at(index).enabled)
        selectDay(m_days->at(index).day);
}

void WorkbenchDateRangeSheet::showPreviousMonth()
{
    if (!canShowPreviousMonth())
        return;
    m_month = m_month.addMonths(-1);
    rebuild();
}

void WorkbenchDateRangeSheet::showNextMonth()
{
    if (!canShowNextMonth())
        return;
    m_month = m_month.addMonths(1);
    rebuild();
}

QString WorkbenchDateRangeSheet::startText() const
{
    return workbench::displayDate(m_start);
}

QString WorkbenchDateRangeSheet::endText() const
{
    return workbench::displayDate(m_end);
}

QString WorkbenchDateRangeSheet::monthLabel() const
{
    return QStringLiteral("%1年%2月").arg(m_month.year()).arg(m_month.month());
}

bool WorkbenchDateRangeSheet::canShowPreviousMonth() const
{
    return m_month > firstOfMonth(kFirstDate);
}

bool WorkbenchDateRangeSheet::canShowNextMonth() const
{
    return m_month < firstOfMonth(today());
}

QList<WorkbenchCalendarDay> WorkbenchDateRangeSheet::monthCells(QDate month, QDate start, QDate end, QDate firstDate,
                                                                QDate lastDate)
{
    const QDate first = firstOfMonth(month);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so rows start on Monday: 1 July 2026 is
    // a Wednesday (3), which puts the first cell two days back, on 29 June.
    const QDate gridStart = first.addDays(-(first.dayOfWeek() - 1));
    QList<WorkbenchCalendarDay> cells;
    // Up to 6 leading days plus 31 make 37, more than five weeks hold, so six weeks are built for
    // any month.
    cells.reserve(42);
    for (int i = 0; i < 42; ++i) {
        const QDate day = gridStart.addDays(i);
        WorkbenchCalendarDay cell;
        cell.day = day;
        // The month number is enough without the year, as 42 days cannot reach the same month of
        // another year.
        cell.inDisplayedMonth = day.month() == first.month();
        cell.enabled = day >= firstDate && day <= lastDate;
        cell.isStart = day == start;
        cell.isEnd = day == end;
        // Both ends are left out, so a one-day range has no cell in range.
        cell.inRange = day > start && day < end;
        cells.append(cell);
    }
    return cells;
}

void WorkbenchDateRangeSheet::rebuild()
{
    const QList<WorkbenchCalendarDay> cells = monthCells(m_month, m_start, m_end, kFirstDate, today());
    // The grid size is fixed, so after the first fill the rows are updated in place rather than
    // reset.
    if (m_days->count() != cells.size()) {
        m_days->resetItems(cells);
    } else {
        for (int i = 0; i < cells.size(); ++i)
            m_days->updateItem(i, cells.at(i));
    }
    emit changed();
}

} // namespace tvr
