#include "support/test_main.h"
#include "views_models/documents/markdown_code_chunk_list_model.h"
#include "views_models/documents/markdown_table_row_list_model.h"
#include "views_models/documents/markdown_view_model.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

QStringList chunkTexts(const MarkdownCodeChunkListModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.count(); ++row)
        texts << model.data(model.index(row), MarkdownCodeChunkListModel::ChunkTextRole).toString();
    return texts;
}

QString codeLines(int lines)
{
    QString text;
    for (int n = 1; n <= lines; ++n)
        text += QStringLiteral("line_%1 = %1\n").arg(n);
    return text;
}

QList<QStringList> tableRows(int bodyRows)
{
    QList<QStringList> rows{{QStringLiteral("日期"), QStringLiteral("收盘价")}};
    for (int n = 1; n <= bodyRows; ++n)
        rows.append({QStringLiteral("第 %1 日").arg(n), QStringLiteral("%1.5").arg(1500 + n)});
    return rows;
}

QList<QStringList> modelRows(const MarkdownTableRowListModel &model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model.count(); ++row)
        rows << model.data(model.index(row), MarkdownTableRowListModel::CellsRole).toStringList();
    return rows;
}

QList<int> lastFlags(const MarkdownTableRowListModel &model)
{
    QList<int> last;
    for (int row = 0; row < model.count(); ++row) {
        if (model.data(model.index(row), MarkdownTableRowListModel::IsLastRole).toBool())
            last << row;
    }
    return last;
}

} // namespace

class TstMarkdownBlockPartModels : public QObject
{
    Q_OBJECT

private slots:
    // However a text arrives, its chunks joined with line ends are the text.
    // A text given whole is one chunk (a selection spans it); one streamed in
    // is cut so that no chunk after the first holds more than a chunk's share.
    void chunksJoinToTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("expectedChunks");
        QTest::newRow("empty") << QString() << 0 << 1;
        QTest::newRow("one line, no line end") << QStringLiteral("x = 1") << 0 << 1;
        QTest::newRow("exactly one chunk of lines") << codeLines(3).chopped(1) << 0 << 1;
        QTest::newRow("whole, ends with a line end") << codeLines(3) << 0 << 1;
        QTest::newRow("whole, many lines") << codeLines(20) << 0 << 1;
        // The third line end separates the chunks: an empty last line follows.
        QTest::newRow("streamed, ends with a line end") << codeLines(3) << 1 << 2;
        QTest::newRow("streamed by characters") << codeLines(20) << 1 << 7;
        QTest::newRow("streamed in pieces across chunk ends") << codeLines(20) << 7 << 7;
        QTest::newRow("blank lines and CJK") << QStringLiteral("\n\n\n# 第一期\n\n\n\npayout = 1\n") << 5 << 3;
    }
    void chunksJoinToTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, piece);
        QFETCH(int, expectedChunks);
        MarkdownCodeChunkListModel model(nullptr, 3);
        if (piece == 0) {
            model.setText(text);
        } else {
            for (qsizetype at = piece; at < text.size() + piece; at += piece)
                model.setText(text.left(at));
        }
        const QStringList chunks = chunkTexts(model);
        QCOMPARE(chunks.join(QLatin1Char('\n')), text);
        QCOMPARE(model.text(), text);
        QCOMPARE(chunks.size(), expectedChunks);
        for (const QString &chunk : chunks.mid(1))
            QVERIFY2(chunk.count(QLatin1Char('\n')) < 3, qPrintable(chunk));
    }

    // An appended text changes the last chunk and adds chunks after it: the
    // chunks before keep their rows untouched.
    void appendingTouchesOnlyTheEnd()
    {
        MarkdownCodeChunkListModel model(nullptr, 3);
        const QString text = codeLines(30);
        for (qsizetype at = 10; at <= 100; at += 10)
            model.setText(text.left(at));
        const int before = model.count();
        QVERIFY(before > 2);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setText(text);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        for (const QList<QVariant> &args : changed)
            QCOMPARE(args.at(0).toModelIndex().row(), before - 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), before);
        QCOMPARE(chunkTexts(model).join(QLatin1Char('\n')), text);
    }

    // A text that is not an append of the one shown replaces the chunks:
    // shorter, different, or emptied.
    void anotherTextReplacesTheChunks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("shorter") << codeLines(20) << codeLines(4);
        QTest::newRow("different start") << codeLines(20) << QStringLiteral("y = 0\n") + codeLines(20);
        QTest::newRow("emptied") << codeLines(20) << QString();
        QTest::newRow("longer after a change") << QStringLiteral("a\nb\nc\nd") << QStringLiteral("a\nb\nX\nd\ne\nf\ng");
    }
    void anotherTextReplacesTheChunks()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        MarkdownCodeChunkListModel model(nullptr, 3);
        model.setText(first);
        model.setText(second);
        QCOMPARE(chunkTexts(model).join(QLatin1Char('\n')), second);
        MarkdownCodeChunkListModel fresh(nullptr, 3);
        fresh.setText(second);
        QCOMPARE(chunkTexts(model), chunkTexts(fresh));
    }

    // A streamed table: every row, in order, whatever the steps; an appended
    // row inserts one row and the rows before are not touched.
    void tableRowsAnswerNoIndexQuietly_data()
    {
        QTest::addColumn<bool>("past"); // past the last row, else before the first
        QTest::addColumn<int>("role");
        for (const bool past : {false, true}) {
            const char *where = past ? "past the last row" : "before the first row";
            QTest::addRow("%s, last", where) << past << int(MarkdownTableRowListModel::IsLastRole);
            QTest::addRow("%s, cells", where) << past << int(MarkdownTableRowListModel::CellsRole);
        }
    }
    // No index (a row before the first or past the last) is answered with
    // nothing and no warning, whether the last row is asked or its cells.
    void tableRowsAnswerNoIndexQuietly()
    {
        QFETCH(bool, past);
        QFETCH(int, role);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        MarkdownTableRowListModel model;
        model.setRows(QVariant::fromValue(tableRows(3)));
        QVERIFY(model.rowCount() > 0);
        QVERIFY(!model.data(model.index(past ? model.rowCount() : -1), role).isValid());
    }

    void tableRowsFollowTheBlock()
    {
        MarkdownTableRowListModel model;
        QCOMPARE(model.columns(), 1);
        QList<QStringList> rows = tableRows(40);
        model.setRows(QVariant::fromValue(rows.mid(0, 10)));
        QCOMPARE(modelRows(model), rows.mid(0, 10));
        QCOMPARE(model.columns(), 2);
        QCOMPARE(lastFlags(model), QList<int>{9});

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        for (int n = 11; n <= rows.size(); ++n) {
            // The open row first grows in its last cell, then the row is whole.
            QList<QStringList> partial = rows.mid(0, n);
            partial.last().last().chop(1);
            model.setRows(QVariant::fromValue(partial));
            model.setRows(QVariant::fromValue(rows.mid(0, n)));
        }
        QCOMPARE(modelRows(model), rows);
        QCOMPARE(lastFlags(model), QList<int>{int(rows.size()) - 1});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), int(rows.size()) - 10);
        // Each step touches the new row, and the row before as last no more.
        for (const QList<QVariant> &args : changed) {
            const int row = args.at(0).toModelIndex().row();
            QVERIFY2(row >= 9, qPrintable(QString::number(row)));
        }

        // Fewer rows: the new last row says so.
        model.setRows(QVariant::fromValue(rows.mid(0, 5)));
        QCOMPARE(modelRows(model), rows.mid(0, 5));
        QCOMPARE(lastFlags(model), QList<int>{4});
        model.setRows(QVariant::fromValue(QList<QStringList>()));
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.columns(), 1);
    }

    // A block's table passes through a script as one value, not copied into
    // arrays row by row, and the table's row model reads it back whole.
    void aBlocksTablePassesThroughAScriptWhole()
    {
        const QList<QStringList> rows = tableRows(3);
        MarkdownBlock block;
        block.kind = MarkdownBlock::Kind::Table;
        block.tableRows = rows;
        MarkdownBlockListModel blocks;
        blocks.assign({block});
        QJSEngine engine;
        const QJSValue value = engine.toScriptValue(blocks.data(blocks.index(0), MarkdownBlockListModel::TableRowsRole));
        QVERIFY(!value.isArray());
        const QJSValue handedOn = engine.evaluate(QStringLiteral("(function (rows) { return rows; })")).call({value});
        QCOMPARE(MarkdownTableRowListModel::rowsFrom(QVariant::fromValue(handedOn)), rows);
    }

    // The rows as a script hands them (lists of lists of strings) read the same.
    void tableRowsFromAScriptList()
    {
        const QList<QStringList> rows = tableRows(3);
        QVariantList list;
        for (const QStringList &row : rows)
            list.append(QVariant(row));
        QCOMPARE(MarkdownTableRowListModel::rowsFrom(list), rows);
        QVariantList nested;
        for (const QStringList &row : rows) {
            QVariantList cells;
            for (const QString &cell : row)
                cells.append(cell);
            nested.append(QVariant(cells));
        }
        QCOMPARE(MarkdownTableRowListModel::rowsFrom(nested), rows);
        QCOMPARE(MarkdownTableRowListModel::rowsFrom(QVariant::fromValue(rows)), rows);
    }
};

TVR_TEST_MAIN(TstMarkdownBlockPartModels)
#include "tst_markdown_block_part_models.moc"
