#include "domain/models/chat_citation_markdown.h"
#include "domain/models/chat_visible_answer.h"
#include "domain/models/streaming_markdown_document.h"
#include "support/test_main.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace tvr;

namespace {

const MarkdownParseOptions kAnswer{.activeLinks = true, .taskLists = true};

// Every kind of block an answer holds.
const QString kAllBlocks = QStringLiteral(
    "# 三季度点评\n"
    "营收 **增长** *稳健*，`ROE` ~~下降~~ [公告](https://ir.example.test/a \"标题\") &amp; 更多<br>文字\n"
    "\n"
    "## 要点\n"
    "- 第一点\n"
    "  - 嵌套甲\n"
    "  - 嵌套乙\n"
    "- 第二点，*强调*\n"
    "- 第三点\n"
    "\n"
    "1. 一\n"
    "1. 二\n"
    "\n"
    "1. 松散三\n"
    "\n"
    "   续段\n"
    "7) 另一列表\n"
    "\n"
    "- [ ] 待办\n"
    "- [x] 已办\n"
    "\n"
    "> 引用一行\n"
    "懒惰续行\n"
    "> > 二层\n"
    "\n"
    "```python\n"
    "def f():\n"
    "\n"
    "# 不是标题\n"
    "- 不是列表\n"
    "    return 1\n"
    "```\n"
    "\n"
    "| 指标 | 同比 |\n"
    "|:---|---:|\n"
    "| 营收 | **+12%** |\n"
    "| 利润 | -3% |\n"
    "\n"
    "---\n"
    "\n"
    "<script>alert(1)</script>\n"
    "\n"
    "结尾段落\n"
    "setext 标题\n"
    "===\n");

// Places where a naive cut would go wrong.
const QString kTricky = QStringLiteral(
    "段落\n"
    "- 打断段落的列表\n"
    "- 第二项\n"
    "  ```\n"
    "  项内代码\n"
    "\n"
    "- 仍在代码里？不，项结束了\n"
    "  ```\n"
    "- 末项\n"
    "# 标题紧跟\n"
    "~~~\n"
    "```\n"
    "\n"
    "## 仍是代码\n"
    "~~~\n"
    "<!-- 注释\n"
    "\n"
    "# 注释里\n"
    "-->\n"
    "<div>\n"
    "# 仍在 HTML 块里\n"
    "\n"
    "* 星号项\n"
    "* 星号项二\n"
    "+ 加号项\n"
    "\n"
    "``` a`b\n"
    "不是围栏\n"
    "\n"
    "2. 从二开始\n"
    "3. 三\n"
    "\n"
    "    缩进代码\n"
    "\n"
    "    仍是缩进代码\n"
    "| 甲 | 乙 |\n"
    "|---|---|\n"
    "| 1 | 2 |\n"
    "# 表后标题\n"
    "- 项\n"
    "  ```\n"
    "  项内代码，随项结束\n"
    "- 下一项\n"
    "```\n"
    "# 顶层代码里\n"
    "```\n"
    "尾\n");

// Chinese headings whose asterisks close after full-width punctuation, in every container.
const QString kCjkHeadings = QStringLiteral(
    "**为何不送转？**公司现金流充裕。\n"
    "\n"
    "- **风险提示：**短期波动\n"
    "  **（注）**说明\n"
    "- 甲\n"
    "\n"
    "  乙**：**丙\n"
    "> **结论：**谨慎乐观\n"
    "\n"
    "```\n"
    "**代码？**不变\n"
    "```\n"
    "| **指标：**营收 | 值 |\n"
    "|---|---|\n"
    "| **同比：**增长 | 1 |\n");

const QString kAnswerWithCitations = QStringLiteral(
    "根据公告[1](<https://a.example.test/x> \"公告一\")，营收增长。\n\n"
    "- 风险[2](<https://b.example.test/y>)\n"
    "- 机会 [citation:9]\n\n"
    "**结论**：谨慎乐观。");

// Ordered lists as answers write them: numbered, all "1.", loose, with nested bullets.
QString orderedLists()
{
    QString text = QStringLiteral("步骤：\n");
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("%1. 第%1步\n").arg(i);
    text += QStringLiteral("\n");
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("1. 同号项\n   - 子项\n\n");
    text += QStringLiteral("段落\n3. 不是列表\n\n5) 从五开始\n6) 六\n   ```\n   代码\n   ```\n7) 七\n");
    return text;
}

QString thinkPattern(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("<think>.*?</think>|<think>.*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString copy = text;
    return copy.remove(pattern);
}

QStringList pieces(const QString &text, int size)
{
    QStringList result;
    for (qsizetype i = 0; i < text.size(); i += size)
        result << text.mid(i, size);
    return result;
}

// Blocks as text, so a failed comparison shows where.
QStringList describeBlocks(const QList<MarkdownBlock> &blocks)
{
    QStringList lines;
    for (const MarkdownBlock &b : blocks) {
        QStringList rows;
        for (const QStringList &row : b.tableRows)
            rows << row.join(QLatin1Char('|'));
        lines << QStringLiteral("%1/h%2/l%3%4/q%5/%6/%7/%8")
                     .arg(int(b.kind))
                     .arg(b.headingLevel)
                     .arg(b.listDepth)
                     .arg(b.listMarker)
                     .arg(b.quoteDepth)
                     .arg(b.richText, b.codeLanguage, rows.join(QLatin1Char(';')));
    }
    return lines;
}

// Hostile answers (tests/fixtures/findings), read as the stream gives them.
const QStringList kMarkdownFindings{
    QStringLiteral("cost-control.md"),
    QStringLiteral("cost-unsure-after-table.md"),
    QStringLiteral("open-fence-nul.md"),
    QStringLiteral("open-fence-tab.md"),
    QStringLiteral("ordered-list-after-indented-code.md"),
    QStringLiteral("table-header-without-pipe.md"),
    QStringLiteral("whole-differs_code_cr.min.md"),
    QStringLiteral("whole-differs_code_tab.min.md"),
    QStringLiteral("whole-differs_count.min.md"),
    QStringLiteral("whole-differs_paragraph.min.md"),
    QStringLiteral("whole-differs_paragraph_code_cr.min.md"),
    QStringLiteral("whole-differs_table-attrs.min.md"),
    QStringLiteral("cost-one-paragraph-32k.md"),
    QStringLiteral("cost-blockquote-32k.md"),
    QStringLiteral("cost-one-list-item-nested-32k.md"),
    QStringLiteral("cost-html-block-32k.md"),
    QStringLiteral("cost-indented-code-32k.md"),
    QStringLiteral("cost-control-paragraphs-32k.md"),
    QStringLiteral("long-paragraph-small-pieces.bin")};

QString finding(const QString &name)
{
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/findings/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

QString visible(QString text)
{
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
        .replace(QChar(0), QStringLiteral("\\0"));
}

// Streams `text` cut at `cuts` (ascending, inside the text). Empty when the
// blocks equal one parse of the text so far after every `every`-th piece and
// at the end; else what differs.
QString streamedMismatch(const QString &text, const QList<qsizetype> &cuts, qsizetype every = 1,
                         qsizetype segmentLength = 64)
{
    StreamingMarkdownDocument document(kAnswer, segmentLength);
    qsizetype sent = 0;
    QList<qsizetype> ends = cuts;
    ends << text.size();
    for (qsizetype i = 0; i < ends.size(); ++i) {
        document.append(text.mid(sent, ends.at(i) - sent));
        sent = ends.at(i);
        if (i % every != 0 && sent != text.size())
            continue;
        const QString prefix = text.left(sent);
        const QList<MarkdownBlock> whole = MarkdownDocument::parseWith(prefix, kAnswer);
        if (document.blocks() != whole)
            return QStringLiteral("after %1 characters of\n%2\nstreamed:\n%3\nwhole:\n%4")
                .arg(sent)
                .arg(visible(prefix), visible(describeBlocks(document.blocks()).join(QLatin1Char('\n'))),
                     visible(describeBlocks(whole).join(QLatin1Char('\n'))));
    }
    return {};
}

QList<qsizetype> evenCuts(qsizetype length, int size)
{
    QList<qsizetype> cuts;
    for (qsizetype at = size; at < length; at += size)
        cuts << at;
    return cuts;
}

QList<qsizetype> randomCuts(qsizetype length, QRandomGenerator &random, int longest)
{
    QList<qsizetype> cuts;
    for (qsizetype at = 1 + random.bounded(longest); at < length; at += 1 + random.bounded(longest))
        cuts << at;
    return cuts;
}

// The lines of a text, line ends kept.
QStringList linesOf(const QString &text, int most)
{
    static const QRegularExpression line(QStringLiteral("[^\r\n]*(\r\n|\r|\n|$)"));
    QStringList lines;
    for (auto it = line.globalMatch(text); it.hasNext() && lines.size() < most;) {
        const QString found = it.next().captured();
        if (found.isEmpty())
            break;
        lines << found;
    }
    return lines;
}

QString paragraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("第%1段：营业收入同比增长 **12.4%**，毛利率保持稳定。\n\n").arg(i);
    return text;
}

} // namespace

class TstStreamingMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void streamedEqualsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceSize");
        const QList<std::pair<const char *, QString>> texts{
            {"all blocks", kAllBlocks},
            {"tricky cuts", kTricky},
            {"citation links", kAnswerWithCitations},
            {"CJK headings", kCjkHeadings},
            {"ordered lists", orderedLists()}};
        for (const auto &[name, text] : texts) {
            for (int size : {1, 7, 50})
                QTest::addRow("%s, pieces of %d", name, size) << text << size;
        }
    }

    // Streamed in pieces, the text ends with the blocks of one parse of the
    // whole; pieces of one character are checked after every piece.
    void streamedEqualsWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceSize);
        StreamingMarkdownDocument document(kAnswer);
        QString sent;
        for (const QString &piece : pieces(text, pieceSize)) {
            document.append(piece);
            sent += piece;
            if (pieceSize == 1)
                QCOMPARE(describeBlocks(document.blocks()), describeBlocks(MarkdownDocument::parseWith(sent, kAnswer)));
        }
        QCOMPARE(document.text(), text);
        QCOMPARE(describeBlocks(document.blocks()), describeBlocks(MarkdownDocument::parseWith(text, kAnswer)));
        QCOMPARE(document.blocks(), MarkdownDocument::parseWith(text, kAnswer));
        // It was cut at all: otherwise nothing above proves the cuts sound.
        QVERIFY2(document.partStarts().size() >= 3, qPrintable(QString::number(document.partStarts().size())));
    }

    void answerDialect()
    {
        // An empty task item is a block with its box in a tight list as in a
        // loose one, so a later item that makes the list loose moves no block.
        const auto tight = MarkdownDocument::parseWith(QStringLiteral("- [x]\n- 甲"), kAnswer);
        const auto loose = MarkdownDocument::parseWith(QStringLiteral("- [x]\n\n- 甲"), kAnswer);
        QCOMPARE(describeBlocks(tight), describeBlocks(loose));
        QCOMPARE(tight.size(), 2);
        QCOMPARE(tight.at(0).listMarker, QStringLiteral("☑"));
        QVERIFY(tight.at(0).plainText.isEmpty());
        // NUL reads as U+FFFD, in text and in code.
        const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QCOMPARE(MarkdownDocument::parse(nul).at(0).plainText, QStringLiteral("a\uFFFDb"));
        QCOMPARE(MarkdownDocument::parse(QStringLiteral("```\n") + nul).at(0).plainText, QStringLiteral("a\uFFFDb"));

        const auto blocks = MarkdownDocument::parseWith(
            QStringLiteral("- [ ] 待办\n- [x] 完成\n\n见[1](<https://a.example.test/?q=1&r=\"b\"> \"t\")"), kAnswer);
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks.at(0).listMarker, QStringLiteral("☐"));
        QCOMPARE(blocks.at(1).listMarker, QStringLiteral("☑"));
        QCOMPARE(blocks.at(2).richText,
                 QStringLiteral("见<a href=\"https://a.example.test/?q=1&amp;r=&quot;b&quot;\" "
                                "style=\"font-weight:600; text-decoration:underline\">1</a>"));
        // Documents keep links inert.
        QVERIFY(!MarkdownDocument::parse(QStringLiteral("[1](https://a.example.test)")).at(0).richText.contains(
            QStringLiteral("href")));
    }

    // An append parses only the open end; the finished blocks stay as they are.
    void finishedBlocksAreNotParsedAgain()
    {
        StreamingMarkdownDocument document(kAnswer);
        document.setText(paragraphs(40) + QStringLiteral("- 甲\n- 乙\n"));
        QCOMPARE(document.takeChange().inserted, 42);
        QCOMPARE(document.blocks().size(), 42);
        const int runs = document.parseRuns();
        const qsizetype parsed = document.parsedCharacters();

        document.append(QStringLiteral("- 丙"));
        const auto change = document.takeChange();
        QCOMPARE(change.firstRow, 41);
        QCOMPARE(change.removed, 1);
        QCOMPARE(change.inserted, 2);
        // One run over the last item and the new one.
        QCOMPARE(document.parseRuns(), runs + 1);
        QCOMPARE(document.parsedCharacters() - parsed, QStringLiteral("- 乙\n- 丙").size());

        // A whole stream costs about its length, not its length squared.
        StreamingMarkdownDocument streamed(kAnswer);
        const QString long_ = paragraphs(200);
        for (const QString &piece : pieces(long_, 7))
            streamed.append(piece);
        QCOMPARE(streamed.blocks().size(), 200);
        QVERIFY2(streamed.parsedCharacters() < 12 * long_.size(), qPrintable(QString::number(streamed.parsedCharacters())));
    }

    // Long lists and code fences parse a bounded tail: the last item, or only the fence line.
    void longBlocksParseABoundedTail()
    {
        StreamingMarkdownDocument list(kAnswer);
        QString items;
        for (int i = 1; i <= 200; ++i)
            items += QStringLiteral("1. 第%1项，营业收入同比增长\n").arg(i);
        for (const QString &piece : pieces(items, 7))
            list.append(piece);
        QCOMPARE(list.blocks(), MarkdownDocument::parseWith(items, kAnswer));
        QCOMPARE(list.blocks().last().listMarker, QStringLiteral("200."));
        QVERIFY2(list.parsedCharacters() < 12 * items.size(), qPrintable(QString::number(list.parsedCharacters())));

        StreamingMarkdownDocument code(kAnswer);
        QString fenced = QStringLiteral("说明\n\n```cpp\n");
        for (int i = 0; i < 300; ++i)
            fenced += QStringLiteral("int value%1 = compute(%1);\n").arg(i);
        for (const QString &piece : pieces(fenced, 7))
            code.append(piece);
        QCOMPARE(code.blocks(), MarkdownDocument::parseWith(fenced, kAnswer));
        QCOMPARE(code.blocks().last().codeLanguage, QStringLiteral("cpp"));
        QVERIFY2(code.parsedCharacters() < 2 * fenced.size(), qPrintable(QString::number(code.parsedCharacters())));
        StreamingMarkdownDocument table(kAnswer);
        QString rows = QStringLiteral("| 指标 | 数值 |\n|---|---:|\n");
        for (int i = 0; i < 200; ++i)
            rows += QStringLiteral("| 第%1行 **营收** | %1.5 |\n").arg(i);
        rows += QStringLiteral("| 末行 | 1");
        for (const QString &piece : pieces(rows, 7))
            table.append(piece);
        QCOMPARE(table.blocks(), MarkdownDocument::parseWith(rows, kAnswer));
        QCOMPARE(table.blocks().first().tableRows.size(), 202);
        QVERIFY2(table.parsedCharacters() < 12 * rows.size(), qPrintable(QString::number(table.parsedCharacters())));

        // Closed, it is parsed once more as a whole and stays the same.
        code.append(QStringLiteral("```\n后记"));
        QCOMPARE(code.blocks(), MarkdownDocument::parseWith(fenced + QStringLiteral("```\n后记"), kAnswer));
    }

    // A change that is not an append parses again from the first block it touches.
    void changeParsesFromTheFirstTouchedBlock()
    {
        StreamingMarkdownDocument document(kAnswer);
        const QString text = paragraphs(5);
        document.setText(text);
        QCOMPARE(document.takeChange().inserted, 5);
        const qsizetype parsed = document.parsedCharacters();
        QString edited = text;
        const qsizetype third = text.indexOf(QStringLiteral("第2段"));
        edited.replace(third + 5, 4, QStringLiteral("营业利润"));
        document.setText(edited);
        const auto change = document.takeChange();
        QCOMPARE(change.firstRow, 2);
        QCOMPARE(change.removed, 3);
        QCOMPARE(change.inserted, 3);
        QCOMPARE(document.parsedCharacters() - parsed, edited.size() - third);
        QCOMPARE(document.blocks(), MarkdownDocument::parseWith(edited, kAnswer));

        // A cut whose own line changed is not trusted: "# 标题" becoming "#标题" joins the paragraph above.
        StreamingMarkdownDocument joined(kAnswer);
        joined.setText(QStringLiteral("甲\n# 标题\n乙"));
        QCOMPARE(joined.blocks().size(), 3);
        QCOMPARE(joined.takeChange().inserted, 3);
        joined.setText(QStringLiteral("甲\n#标题\n乙"));
        const auto rejoin = joined.takeChange();
        QCOMPARE(rejoin.firstRow, 0);
        QCOMPARE(joined.blocks(), MarkdownDocument::parseWith(QStringLiteral("甲\n#标题\n乙"), kAnswer));
        QCOMPARE(joined.blocks().size(), 1);

        document.setText(edited);
        QVERIFY(document.takeChange().isEmpty());
        document.clear();
        QVERIFY(document.blocks().isEmpty());
    }

    // Appends and edits between two reads are parsed together, from the first
    // place any of them touched; a change names every row that differs from
    // those the last change left (reads of the blocks between take none).
    void changesBetweenReadsAccumulate()
    {
        QRandomGenerator random(20261217);
        const QStringList inserts{QStringLiteral("x\n"), QStringLiteral("\n\n"), QStringLiteral("- "),
                                  QStringLiteral("```\n"), QStringLiteral("| a |\n|---|\n"), QStringLiteral("> "),
                                  QStringLiteral("[甲"), QStringLiteral("]"), QStringLiteral("**"), QStringLiteral("\r")};
        for (const QString &text : {kAllBlocks, kTricky, orderedLists(), kCjkHeadings}) {
            StreamingMarkdownDocument document(kAnswer, 4);
            QList<MarkdownBlock> shown; // the rows as a view that applies each change holds them
            QString current;
            qsizetype sent = 0;
            for (int round = 0; sent < text.size(); ++round) {
                for (int n = 1 + random.bounded(4); n > 0; --n) {
                    if (random.bounded(3) != 0) {
                        const qsizetype size = 1 + random.bounded(12);
                        document.append(text.mid(sent, size));
                        current += text.mid(sent, size);
                        sent += size;
                    } else {
                        const qsizetype at = random.bounded(int(current.size()) + 1);
                        current.remove(at, random.bounded(4));
                        current.insert(at, inserts.at(random.bounded(int(inserts.size()))));
                        document.setText(current);
                    }
                    if (random.bounded(3) == 0)
                        QVERIFY(document.blocks() == MarkdownDocument::parseWith(current, kAnswer));
                }
                const auto change = document.takeChange();
                const QList<MarkdownBlock> whole = MarkdownDocument::parseWith(current, kAnswer);
                const QString where = QStringLiteral("round %1:\n%2").arg(round).arg(visible(current));
                QVERIFY2(document.blocks() == whole, qPrintable(where));
                QVERIFY2(change.firstRow + change.removed == shown.size(), qPrintable(where));
                QVERIFY2(change.firstRow + change.inserted == whole.size(), qPrintable(where));
                QVERIFY2(shown.first(change.firstRow) == whole.first(change.firstRow), qPrintable(where));
                shown = shown.first(change.firstRow) + whole.mid(change.firstRow);
            }
        }
    }

    // Edits anywhere (not appends) end with the blocks of a whole parse, and
    // back: a fixed series of insertions and deletions that break lists,
    // fences, tables and HTML blocks at many places.
    void editsAnywhereMatchAWholeParse()
    {
        for (const QString &text : {kAllBlocks, kTricky, orderedLists()}) {
            StreamingMarkdownDocument document(kAnswer);
            document.setText(text);
            const QStringList inserts{QStringLiteral("x\n"), QStringLiteral("\n\n"), QStringLiteral("- "),
                                      QStringLiteral("```\n"), QStringLiteral("| a |"), QStringLiteral("\n2. "),
                                      QStringLiteral("  "), QStringLiteral("> "), QStringLiteral("\n<!--"),
                                      QStringLiteral("\n1) ")};
            for (int k = 0; k < 600; ++k) {
                const qsizetype at = (k * 131) % text.size();
                const QString insert = inserts.at(k % inserts.size());
                const QString edited = text.left(at) + insert + text.mid(at + k % 4);
                document.setText(edited);
                if (document.blocks() != MarkdownDocument::parseWith(edited, kAnswer))
                    qWarning().noquote() << "edit" << k << "gives" << edited;
                QCOMPARE(describeBlocks(document.blocks()), describeBlocks(MarkdownDocument::parseWith(edited, kAnswer)));
                document.setText(text);
                QCOMPARE(describeBlocks(document.blocks()), describeBlocks(MarkdownDocument::parseWith(text, kAnswer)));
            }
        }
    }

    void findingsStreamEqualWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pieceSize"); // 0: random pieces
        for (const QString &name : kMarkdownFindings) {
            for (int size : {1, 7, 64, 0})
                QTest::addRow("%s, pieces of %d", qPrintable(name), size) << name << size;
        }
    }

    // Each hostile answer, streamed in pieces, has the blocks of one parse of
    // the text so far (large ones are compared at fewer points).
    void findingsStreamEqualWhole()
    {
        QFETCH(QString, name);
        QFETCH(int, pieceSize);
        const QString text = finding(name);
        QVERIFY(!text.isEmpty());
        QRandomGenerator random(quint32(qHash(name)));
        const QList<qsizetype> cuts = pieceSize > 0 ? evenCuts(text.size(), pieceSize) : randomCuts(text.size(), random, 40);
        const qsizetype every = std::max<qsizetype>(1, qsizetype(cuts.size()) * text.size() / 20'000'000);
        const QString mismatch = streamedMismatch(text, cuts, every);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        for (const MarkdownBlock &block : MarkdownDocument::parseWith(text, kAnswer))
            QVERIFY(!block.richText.contains(QChar(0)) && !block.plainText.contains(QChar(0)));
    }

    void lineEndsCutAnywhere_data()
    {
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char *, QString>> ends{
            {"CR", QStringLiteral("\r")}, {"LF", QStringLiteral("\n")}, {"CR LF", QStringLiteral("\r\n")}};
        for (const auto &[rowName, row] : ends) {
            for (const auto &[firstName, first] : ends) {
                for (const auto &[secondName, second] : ends) {
                    QTest::addRow("table rows end %s, then %s, %s", rowName, firstName, secondName)
                        << QStringLiteral("| 甲 | 乙 |%1|---|---|%1| 1 | 2 |%1| 3 | 4 |%2%3段落%1")
                               .arg(row, first, second);
                }
            }
        }
    }

    // Cut at any one or two places, a text streams to the blocks of one parse.
    void lineEndsCutAnywhere()
    {
        QFETCH(QString, text);
        for (qsizetype first = 1; first < text.size(); ++first) {
            for (qsizetype second = first; second < text.size(); ++second) {
                const QList<qsizetype> cuts = second == first ? QList<qsizetype>{first} : QList<qsizetype>{first, second};
                const QString mismatch = streamedMismatch(text, cuts);
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            }
        }
    }

    // md4c reads a blank line in a list item by the byte offset of the line
    // before: parts stand at their offsets whatever comes before them (the
    // marks that let CJK emphasis close move the lines after them too).
    void linesReadByTheirOffset()
    {
        for (const QString &first : {QString(), QStringLiteral("**甲：**乙")}) {
            for (const QString &list : {QStringLiteral("- # 标题\n\n  续\n"), QStringLiteral("1. 甲\n\n   乙\n\n\n   丙\n"),
                                        QStringLiteral("- 甲\n  - # 乙\n\n    续\n  - 丙\n  - # 丁\n\n    续\n")}) {
                for (int shift = 0; shift < 256; ++shift) {
                    const QString text = first + QString(shift, QLatin1Char('a')) + QStringLiteral("\n\n") + list;
                    const QString mismatch = streamedMismatch(text, evenCuts(text.size(), 7));
                    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
                }
            }
        }
    }

    void longBlockCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("setext underline") << "甲\n乙\n丙\n丁\n===\n戊\n";
        QTest::newRow("code span ends a line") << "vecode ` 18\n`\n 58\n\n甲\n";
        QTest::newRow("hard breaks") << "甲  \n乙\n丙\\\n丁\n戊\n";
        QTest::newRow("emphasis across lines") << "*甲\n乙\n丙*\n丁\n**戊\n己\n";
        QTest::newRow("link across lines") << "[甲\n乙\n丙](https://a.test)\n丁\n[戊\n己\n";
        QTest::newRow("table underline on the second line") << "甲 | 乙\n--- | ---\n丙 | 丁\n戊\n";
        QTest::newRow("quote with lazy lines") << "> 甲\n乙\n> 丙\n丁\n\n> 戊\n";
        QTest::newRow("ordered item goes on") << "1. 甲\n4. 乙\n续\n续\n3. 丙\n   续\n";
        QTest::newRow("task item") << "- [x] 甲\n  乙\n  丙\n- [ ] 丁\n";
        QTest::newRow("HTML comment, then a div") << "<!-- a\n\nb\n-->\n<div>\nc\n\n* d\n";
        QTest::newRow("indented code with blank lines") << "    a\n\n    b\n      \n    c\n\n甲\n";
        QTest::newRow("CJK headings") << "**为何？**公司\n营收\n**风险：**短期\n利润\n";
        QTest::newRow("nested bullets") << "- 甲\n  - 乙\n  - 丙\n\n  - 丁\n- 戊\n  * 己\n  * 庚\n  + 辛\n";
        QTest::newRow("nested bullets in an ordered list")
            << "1. 甲\n   - 乙\n   - 丙\n2. 丁\n   - 戊\n   - 己\n3. 庚\n";
        QTest::newRow("nested bullets, deeper and lazy") << "- 甲\n  - 乙\n    - 丙\n  - 丁\n续\n  - 戊\n";
    }

    // Cut at every line it may be, a long block streams to the blocks of one parse.
    void longBlockCuts()
    {
        QFETCH(QString, text);
        for (int size : {1, 3}) {
            const QString mismatch = streamedMismatch(text, evenCuts(text.size(), size), 1, 1);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }

    void parseWorkStaysLinear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceSize"); // 0: pieces of 1 to 5 characters
        QTest::newRow("paragraphs") << finding(QStringLiteral("cost-control.md")) << 64;
        QTest::newRow("short paragraphs, 32k") << finding(QStringLiteral("cost-control-paragraphs-32k.md")) << 64;
        // A table followed by a line without a blank line between.
        QTest::newRow("table then a line") << finding(QStringLiteral("cost-unsure-after-table.md")) << 64;
        // What md4c keeps of a closed fence or HTML block must not stop the cuts after it.
        QTest::newRow("after a fence and HTML")
            << QStringLiteral("~~~~\ncode\n~~~~\n\n<div>x</div>\n\n<!-- c -->\n") + paragraphs(300) << 64;
        QString loose;
        for (int i = 1; i <= 300; ++i)
            loose += QStringLiteral("%1. 第%1项\n\n   续段\n- [ ] 待办\n\n").arg(i);
        QTest::newRow("loose lists") << loose << 64;
        // One long open block of each kind.
        QTest::newRow("one paragraph") << finding(QStringLiteral("cost-one-paragraph-32k.md")) << 64;
        QTest::newRow("one quote") << finding(QStringLiteral("cost-blockquote-32k.md")) << 64;
        QTest::newRow("one list item, nested") << finding(QStringLiteral("cost-one-list-item-nested-32k.md")) << 64;
        QTest::newRow("one HTML block") << finding(QStringLiteral("cost-html-block-32k.md")) << 64;
        QTest::newRow("indented code") << finding(QStringLiteral("cost-indented-code-32k.md")) << 64;
        // Pieces of 1 to 5 characters, read as often: one open line that cannot be cut
        // (a '[' stays open), and a long paragraph (the cost must not grow with the length).
        QTest::newRow("one long line, small pieces") << finding(QStringLiteral("long-paragraph-small-pieces.bin")) << 0;
        QTest::newRow("one paragraph, small pieces") << finding(QStringLiteral("cost-one-paragraph-32k.md")) << 0;
    }

    // Streamed in pieces and read as a view reads it, once a frame (here
    // once every 64 characters), the characters handed to md4c stay a small
    // multiple of those streamed, whatever the size of the pieces.
    void parseWorkStaysLinear()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceSize);
        constexpr qsizetype frame = 64;
        StreamingMarkdownDocument document(kAnswer);
        for (qsizetype at = 0, n = 0; at < text.size(); ++n) {
            const qsizetype size = pieceSize > 0 ? pieceSize : 1 + n % 5;
            document.append(text.mid(at, size));
            at += size;
            if (at / frame != (at - size) / frame)
                QVERIFY(!document.blocks().isEmpty());
        }
        QCOMPARE(document.blocks(), MarkdownDocument::parseWith(text, kAnswer));
        QVERIFY2(document.parsedCharacters() <= 8 * text.size(),
                 qPrintable(QStringLiteral("%1 characters parsed for %2").arg(document.parsedCharacters()).arg(text.size())));
    }

    // Random texts made of the fixtures' lines and bits of them, streamed in
    // random pieces or edited anywhere, always have the blocks of one parse
    // of the whole (seeded: a failure names its round). Texts with "]:" are
    // left out: a link reference definition is the documented exception.
    void randomTextsStreamEqualWhole()
    {
        QStringList lines;
        for (const QString &name : kMarkdownFindings)
            lines << linesOf(finding(name), 60);
        for (const QString &text : {kAllBlocks, kTricky, orderedLists(), kCjkHeadings})
            lines << linesOf(text, 1000);
        lines.removeDuplicates();
        QRandomGenerator random(20261215);
        QStringList bits;
        for (int i = 0; i < 2000; ++i) {
            const QString &line = lines.at(random.bounded(int(lines.size())));
            bits << line.mid(random.bounded(int(line.size()) + 1), 1 + random.bounded(8));
        }
        for (const char *mark : {"\t", "\r", "\n", "\r\n", "\n\n", "    ", "> ", "- ", "* ", "1. ", "2) ", "[x] ", "[ ]",
                                 "|", "|---|", ":-", "---", "===", "# ", "```", "~~~", "<div>", "<pre>", "</pre>",
                                 "<!--", "-->", "<a href='x'>"}) {
            for (int k = 0; k < 20; ++k)
                bits << QString::fromUtf8(mark);
        }
        bits.removeAll(QString());

        for (int round = 0; round < 6000; ++round) {
            const QStringList &source = round % 2 == 0 ? lines : bits;
            QString text;
            for (int n = 1 + random.bounded(round % 2 == 0 ? 30 : 60); n > 0; --n)
                text += source.at(random.bounded(int(source.size())));
            if (text.contains(QStringLiteral("]:")))
                continue;
            // Long blocks are cut after a few characters here, so that short texts have such cuts too.
            const QString mismatch = streamedMismatch(text, randomCuts(text.size(), random, 12), 1, 4);
            QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("round %1, %2").arg(round).arg(mismatch)));

            if (round % 5 != 0)
                continue;
            StreamingMarkdownDocument document(kAnswer, 4);
            document.setText(text);
            for (int edit = 0; edit < 8; ++edit) {
                QString edited = text;
                const int at = random.bounded(int(text.size()) + 1);
                edited.remove(at, random.bounded(4));
                edited.insert(at, source.at(random.bounded(int(source.size()))));
                if (edited.contains(QStringLiteral("]:")))
                    continue;
                document.setText(edited);
                QVERIFY2(document.blocks() == MarkdownDocument::parseWith(edited, kAnswer),
                         qPrintable(QStringLiteral("round %1, edit %2:\n%3\nfrom\n%4").arg(round).arg(edit).arg(visible(edited), visible(text))));
                text = edited;
            }
        }
    }

    void thinkingBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("visible");
        QTest::newRow("closed") << "<think>想</think>答案" << "答案";
        QTest::newRow("alternating") << "甲<think>一</think>乙<think>二\n三</think>丙" << "甲乙丙";
        QTest::newRow("unclosed hides the rest") << "答案<think>还在想\n更多" << "答案";
        QTest::newRow("case matters") << "<THINK>x</THINK>" << "<THINK>x</THINK>";
        QTest::newRow("a tag that never completes is text") << "a <thin" << "a <thin";
        QTest::newRow("stray close") << "a</think>b" << "a</think>b";
        QTest::newRow("nested open") << "<think>a<think>b</think>c</think>" << "c</think>";
    }

    // Streamed in pieces of 1, 7 and 50 characters, the visible answer is the
    // one the pattern gives for every prefix.
    void thinkingBlocks()
    {
        QFETCH(QString, text);
        QFETCH(QString, visible);
        QCOMPARE(visibleChatAnswer(text), visible);
        QCOMPARE(thinkPattern(text), visible);
        for (int size : {1, 7, 50}) {
            IncrementalVisibleAnswer answer;
            QString sent;
            for (const QString &piece : pieces(text, size)) {
                answer.append(piece);
                sent += piece;
                QCOMPARE(answer.visible(), thinkPattern(sent));
            }
        }
        // A change that is not an append starts over.
        IncrementalVisibleAnswer answer;
        answer.setText(QStringLiteral("<think>x"));
        answer.setText(QStringLiteral("y") + text);
        QCOMPARE(answer.visible(), thinkPattern(QStringLiteral("y") + text));
    }

    void citations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<ChatCitation>>("citations");
        QTest::addColumn<QString>("expected");
        const QList<ChatCitation> two{{QStringLiteral("甲"), QStringLiteral("https://a.test/1")},
                                      {QStringLiteral("乙"), QStringLiteral(" https://b.test/2 ")}};
        QTest::newRow("second") << "见[citation:2]。" << two << "见[2](<https://b.test/2> \"乙\")。";
        QTest::newRow("capitals") << "[CITATION:1][Citation:2]" << two
                                  << "[1](<https://a.test/1> \"甲\")[2](<https://b.test/2> \"乙\")";
        QTest::newRow("0 and 5 stay") << "[citation:0] [citation:5]" << two << "[citation:0] [citation:5]";
        QTest::newRow("huge number stays") << "[citation:99999999999999999999]" << two
                                           << "[citation:99999999999999999999]";
        QTest::newRow("empty url stays") << "[citation:1]"
                                         << QList<ChatCitation>{{QStringLiteral("甲"), QStringLiteral("  ")}}
                                         << "[citation:1]";
        QTest::newRow("angle brackets escaped")
            << "[citation:1]" << QList<ChatCitation>{{QStringLiteral("t"), QStringLiteral("https://a.test/<x>")}}
            << "[1](<https://a.test/%3Cx%3E> \"t\")";
        QTest::newRow("quote, backslash and line breaks in title")
            << "[citation:1]"
            << QList<ChatCitation>{{QStringLiteral("say \"hi\"\\\r\nnext"), QStringLiteral("https://a.test")}}
            << "[1](<https://a.test> \"say \\\"hi\\\"\\\\  next\")";
        QTest::newRow("empty title") << "[citation:1]"
                                     << QList<ChatCitation>{{QString(), QStringLiteral("https://a.test")}}
                                     << "[1](<https://a.test>)";
        QTest::newRow("no citations") << "[citation:1] 文" << QList<ChatCitation>{} << "[citation:1] 文";
        QTest::newRow("not a marker") << "[citation:] [citation:x] citation:1" << two
                                      << "[citation:] [citation:x] citation:1";
    }

    void citations()
    {
        QFETCH(QString, text);
        QFETCH(QList<ChatCitation>, citations);
        QFETCH(QString, expected);
        QCOMPARE(renderChatCitationMarkdown(text, citations), expected);
    }

    // The rendered link is one link with the number as its text, whatever the title holds.
    void citationLinkParses()
    {
        const QList<ChatCitation> tricky{{QStringLiteral("a \"b\" \\ c\nd"), QStringLiteral("https://a.test/<x>?q=(1)")}};
        const auto blocks =
            MarkdownDocument::parseWith(renderChatCitationMarkdown(QStringLiteral("见[citation:1]。"), tricky), kAnswer);
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.at(0).plainText, QStringLiteral("见1。"));
        QVERIFY2(blocks.at(0).richText.contains(QStringLiteral("href=\"https://a.test/%3Cx%3E?q=(1)\"")),
                 qPrintable(blocks.at(0).richText));
    }
};

TVR_TEST_GUILESS_MAIN(TstStreamingMarkdown)
#include "tst_streaming_markdown.moc"
