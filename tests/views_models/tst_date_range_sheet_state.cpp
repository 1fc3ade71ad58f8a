#include "support/test_main.h"
#include "views_models/date_range_sheet_state.h"

#include <QtTest>

using namespace tvr;

// The month calendar both date sheets share.
class TstDateRangeSheetState : public QObject
{
    Q_OBJECT

private slots:
    void dateTexts()
    {
        QCOMPARE(calendar::displayDate(QDate(2024, 3, 7)), QStringLiteral("2024/03/07"));
        QCOMPARE(calendar::apiDate(QDate(2024, 3, 7)), QStringLiteral("2024-03-07"));
        QCOMPARE(calendar::accessibleDayName(QDate(2024, 3, 7)), QStringLiteral("2024年3月7日"));
    }

    // What a day cell tells QML and assistive technologies.
    void dayRoles()
    {
        DateRangeSheetState sheet;
        sheet.setToday([] { return QDate(2024, 3, 28); });
        sheet.openRange(QStringLiteral("2024-03-05"), QStringLiteral("2024-03-07"));
        CalendarDayListModel *days = sheet.days();
        const QHash<int, QByteArray> roles = days->roleNames();
        auto value = [&](int row, const QByteArray &name) { return days->data(days->index(row), roles.key(name)); };
        // March 2024 begins on a Friday: the grid opens on Monday 26 February.
        const int sixth = int(days->at(0).day.daysTo(QDate(2024, 3, 6)));
        QCOMPARE(value(sixth, "dayKey").toString(), QStringLiteral("2024-03-06"));
        QCOMPARE(value(sixth, "accessibleName").toString(), QStringLiteral("2024年3月6日"));
        QCOMPARE(value(sixth, "inRange").toBool(), true);
        QCOMPARE(value(sixth - 1, "isStart").toBool(), true);
        QCOMPARE(value(sixth - 1, "inRange").toBool(), false);
        QCOMPARE(value(0, "inDisplayedMonth").toBool(), false);
        QCOMPARE(value(0, "dayNumber").toInt(), 26);
        QCOMPARE(sheet.startKey(), QStringLiteral("2024-03-05"));
        QCOMPARE(sheet.endText(), QStringLiteral("2024/03/07"));
        // An empty range opens on today alone, editing the start.
        sheet.openRange(QString(), QString());
        QCOMPARE(sheet.startKey(), QStringLiteral("2024-03-28"));
        QCOMPARE(sheet.endKey(), QStringLiteral("2024-03-28"));
        QVERIFY(sheet.editingStart());
    }

    // The two-tap rule from a 3–10 range, start box active.
    void calendarTaps_data()
    {
        QTest::addColumn<int>("secondDay");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("15 then 20") << 20 << QDate(2026, 3, 15) << QDate(2026, 3, 20);
        QTest::newRow("15 then 12 swaps") << 12 << QDate(2026, 3, 12) << QDate(2026, 3, 15);
        QTest::newRow("same day twice") << 15 << QDate(2026, 3, 15) << QDate(2026, 3, 15);
    }
    void calendarTaps()
    {
        QFETCH(int, secondDay);
        DateRangeSheetState sheet;
        sheet.setToday([] { return QDate(2026, 3, 28); });
        sheet.open(QDate(2026, 3, 3), QDate(2026, 3, 10));
        QVERIFY(sheet.editingStart());
        sheet.selectDay(QDate(2026, 3, 15));
        QCOMPARE(sheet.start(), QDate(2026, 3, 15));
        QCOMPARE(sheet.end(), QDate(2026, 3, 15));
        QVERIFY(!sheet.editingStart());
        sheet.selectDay(QDate(2026, 3, secondDay));
        QTEST(sheet.start(), "start");
        QTEST(sheet.end(), "end");
        QVERIFY(!sheet.editingStart());
        QCOMPARE(sheet.displayedMonth(), QDate(2026, 3, 1));
    }

    void calendarGrid()
    {
        DateRangeSheetState sheet;
        sheet.setToday([] { return QDate(2026, 3, 5); });
        sheet.open();
        // Today in both boxes, this month, no later month, no later day.
        QCOMPARE(sheet.startText(), QStringLiteral("2026/03/05"));
        QCOMPARE(sheet.monthLabel(), QStringLiteral("2026年3月"));
        QVERIFY(!sheet.canShowNextMonth());
        QCOMPARE(sheet.days()->count(), 42);
        // March 2026 begins on a Sunday: the grid opens on Monday 23 February.
        QCOMPARE(sheet.days()->at(0).day, QDate(2026, 2, 23));
        const int sixth = int(sheet.days()->at(0).day.daysTo(QDate(2026, 3, 6)));
        QVERIFY(!sheet.days()->at(sixth).enabled);
        sheet.selectCell(sixth);
        QCOMPARE(sheet.start(), QDate(2026, 3, 5));

        // January 2020: no earlier month, and 31 December 2019 is shown but not tappable.
        sheet.open(QDate(2020, 1, 15), QDate(2020, 1, 20));
        QCOMPARE(sheet.monthLabel(), QStringLiteral("2020年1月"));
        QVERIFY(!sheet.canShowPreviousMonth());
        QVERIFY(sheet.canShowNextMonth());
        QCOMPARE(sheet.days()->at(0).day, QDate(2019, 12, 30));
        QCOMPARE(sheet.days()->at(1).day, QDate(2019, 12, 31));
        QVERIFY(!sheet.days()->at(1).enabled);
        QVERIFY(!sheet.days()->at(1).inDisplayedMonth);
        sheet.selectCell(1);
        QCOMPARE(sheet.start(), QDate(2020, 1, 15));
        QVERIFY(sheet.days()->at(2 + 16).inRange); // 17 January, between 15 and 20
        sheet.showPreviousMonth();
        QCOMPARE(sheet.displayedMonth(), QDate(2020, 1, 1));

        // A month starting on a Monday puts its first day in the first cell; December wraps into January.
        const QList<CalendarDay> june = DateRangeSheetState::monthCells(
            QDate(2026, 6, 1), QDate(2026, 6, 1), QDate(2026, 6, 1), QDate(2020, 1, 1), QDate(2026, 12, 31));
        QCOMPARE(june.first().day, QDate(2026, 6, 1));
        QCOMPARE(june.size(), 42);
        sheet.open(QDate(2025, 12, 30), QDate(2026, 1, 2));
        sheet.showNextMonth();
        QCOMPARE(sheet.monthLabel(), QStringLiteral("2026年1月"));
    }
};

TVR_TEST_GUILESS_MAIN(TstDateRangeSheetState)
#include "tst_date_range_sheet_state.moc"
