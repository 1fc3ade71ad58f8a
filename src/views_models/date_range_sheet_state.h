#pragma once

#include "common/item_list_model.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

namespace tvr {

// The two date texts of a picked range: 2026/07/05 for people, 2026-07-05 for
// requests (and the day cells' keys), and what a screen reader says for a day.
namespace calendar {
QString displayDate(const QDate &day);
QString apiDate(const QDate &day);
QString accessibleDayName(const QDate &day); // 2026年3月5日
} // namespace calendar

// One cell of the month grid.
struct CalendarDay
{
    QDate day;
    bool inDisplayedMonth = false;
    bool enabled = false;
    bool isStart = false;
    bool isEnd = false;
    bool inRange = false;

    bool operator==(const CalendarDay &) const = default;
};

class CalendarDayListModel : public ItemListModel<CalendarDay>
{
    Q_OBJECT

public:
    enum Role {
        DayNumberRole = Qt::UserRole + 1,
        KeyRole,
        AccessibleNameRole,
        InDisplayedMonthRole,
        EnabledRole,
        IsStartRole,
        IsEndRole,
        InRangeRole,
    };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const CalendarDay &item, int role) const override;
};

// The state of an open date-range sheet (the workbench's and the push log's):
// the two endpoints, which one the next tap sets, and the month shown as a
// fixed Monday-first grid of 42 days between 1 January 2020 and today.
class DateRangeSheetState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDate start READ start NOTIFY changed)
    Q_PROPERTY(QDate end READ end NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    // Request dates (2026-07-05): how the range travels to and from QML.
    Q_PROPERTY(QString startKey READ startKey NOTIFY changed)
    Q_PROPERTY(QString endKey READ endKey NOTIFY changed)
    Q_PROPERTY(bool editingStart READ editingStart NOTIFY changed)
    Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY changed)
    Q_PROPERTY(bool canShowPreviousMonth READ canShowPreviousMonth NOTIFY changed)
    Q_PROPERTY(bool canShowNextMonth READ canShowNextMonth NOTIFY changed)
    Q_PROPERTY(tvr::CalendarDayListModel *days READ days CONSTANT)

public:
    using Today = std::function<QDate()>;
    static inline const QDate kFirstDate{2020, 1, 1};

    explicit DateRangeSheetState(QObject *parent = nullptr);
    void setToday(Today today) { m_today = std::move(today); }

    // Opens on the given range (invalid dates: today).
    Q_INVOKABLE void open(QDate initialStart = {}, QDate initialEnd = {});
    // The same with request dates; empty or invalid texts mean today.
    Q_INVOKABLE void openRange(const QString &startKey, const QString &endKey);
    Q_INVOKABLE void editStart();
    Q_INVOKABLE void editEnd();
    Q_INVOKABLE void selectDay(QDate day);
    Q_INVOKABLE void selectCell(int index);
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    QString startText() const;
    QString endText() const;
    QString startKey() const;
    QString endKey() const;
    bool editingStart() const { return m_editingStart; }
    QDate displayedMonth() const { return m_month; }
    QString monthLabel() const;
    bool canShowPreviousMonth() const;
    bool canShowNextMonth() const;
    CalendarDayListModel *days() const { return m_days; }
    QDate today() const;

    // The Monday on or before the first of `month`, and the 42 cells from it.
    static QList<CalendarDay> monthCells(QDate month, QDate start, QDate end, QDate firstDate, QDate lastDate);

signals:
    void changed();

private:
    void rebuild();

    Today m_today;
    QDate m_start;
    QDate m_end;
    QDate m_month;
    bool m_editingStart = true;
    CalendarDayListModel *m_days;
};

} // namespace tvr
