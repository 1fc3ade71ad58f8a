/*
 * Checks that handing a table model a new set of rows changes only what differs, and does so
 * without a reset. Each case sets a first table, starts listening to the model's signals, sets a
 * second table and compares the rows reported as changed, inserted and removed with the expected
 * ones. The contents are then read back both as items and through the cells role, so correct
 * signals with wrong data would also fail.
 */
#include "views_models/documents/markdown_table_row_model.h"

#include <QSignalSpy>
#include <QTest>

#include "support/test_main.h"

using namespace tvr;

using MarkdownTableRows = QList<QStringList>;

class TstMarkdownTableRowModel : public QObject
{
    Q_OBJECT

private slots:
    // A streamed table changes at its end: only the rows that differ are
    // touched, so the rows before keep their items.
    void changesAreRowByRow_data()
    {
        QTest::addColumn<MarkdownTableRows>("before");
        // Held as a plain variant because a case may carry either a typed table or the nested
        // lists a script produces.
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<QList<int>>("changedRows");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("columns");

        // Every case starts from this table. Its heading line counts as row 0, so 营收 is row 1.
        const MarkdownTableRows two{{"指标", "本期"}, {"营收", "12.4"}};
        QTest::newRow("a row added") << two << QVariant::fromValue(MarkdownTableRows{{"指标", "本期"}, {"营收", "12.4"}, {"利润", ""}})
                                     << QList<int>{} << 1 << 0 << 2;
        QTest::newRow("the last cell grows") << two << QVariant::fromValue(MarkdownTableRows{{"指标", "本期"}, {"营收", "12.45"}})
                                             << QList<int>{1} << 0 << 0 << 2;
        // Both rows gain a cell, so both are reported as changed; the row count stays at two and
        // nothing is inserted.
        QTest::newRow("a column added") << two
                                        << QVariant::fromValue(MarkdownTableRows{{"指标", "本期", "上期"}, {"营收", "12.4", "11.0"}})
                                        << QList<int>{0, 1} << 0 << 0 << 3;
        QTest::newRow("the same rows") << two << QVariant::fromValue(two) << QList<int>{} << 0 << 0 << 2;
        QTest::newRow("fewer rows") << two << QVariant::fromValue(MarkdownTableRows{{"指标", "本期"}}) << QList<int>{} << 0 << 1 << 2;
        // Removing both rows also brings the column count down to 0.
        QTest::newRow("no rows") << two << QVariant::fromValue(MarkdownTableRows{}) << QList<int>{} << 0 << 2 << 0;
        // MarkdownTableRows written in script arrive as lists of lists.
        QTest::newRow("rows from script")
            << two << QVariant(QVariantList{QVariantList{"指标", "本期"}, QVariantList{"营收", "13.0"}}) << QList<int>{1}
            << 0 << 0 << 2;
    }
    void changesAreRowByRow()
    {
        QFETCH(MarkdownTableRows, before);
        QFETCH(QVariant, after);
        QFETCH(QList<int>, changedRows);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, columns);

        MarkdownTableRowModel model;
        model.setRows(QVariant::fromValue(before));
        // The spies are attached after the first table is set, so its insertions are not counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        model.setRows(after);

        // Each signal covers a range from first to last row. Spreading the ranges out makes one
        // signal for rows 0 to 1 equal to two signals for one row each.
        QList<int> rows;
        for (const QList<QVariant> &args : changed)
            for (int row = args.at(0).toModelIndex().row(); row <= args.at(1).toModelIndex().row(); ++row)
                rows << row;
        QCOMPARE(rows, changedRows);
        // The arguments are parent, first and last, with last included: rows 2 to 2 count as 2 - 2
        // + 1 = 1.
        int insertedRows = 0;
        for (const QList<QVariant> &args : insertedSpy)
            insertedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        int removedRows = 0;
        for (const QList<QVariant> &args : removedSpy)
            removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.columns(), columns);

        // The script case does not hold the typed table, so its expected rows are written out here
        // and must be kept equal to that data row.
        const MarkdownTableRows expected = after.metaType() == QMetaType::fromType<MarkdownTableRows>()
                                  ? after.value<MarkdownTableRows>()
                                  : MarkdownTableRows{{"指标", "本期"}, {"营收", "13.0"}};
        QCOMPARE(model.items(), expected);
        for (int row = 0; row < expected.size(); ++row)
            QCOMPARE(model.data(model.index(row), MarkdownTableRowModel::CellsRole).toStringList(), expected.at(row));
    }
};

TVR_TEST_MAIN(TstMarkdownTableRowModel)
#include "tst_markdown_table_row_model.moc"
