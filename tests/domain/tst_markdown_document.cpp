/*
 * Checks how Markdown text is split into typed blocks and how inline marks become rich text. Each
 * case hands a string to MarkdownDocument::parse, or to parseWith when options are needed, and
 * compares fields of the returned blocks. Qt Test pairs lists with lists_data and cjkEmphasis with
 * cjkEmphasis_data: the data slot fills a table, then the test slot runs once per row and fetches
 * columns by name. Column names and types must therefore agree within a pair. The cases share no
 * state.
 */
#include "domain/models/markdown_document.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;
using BlockKind = MarkdownBlock::Kind;

class TstMarkdownDocument : public QObject
{
    Q_OBJECT

private slots:
    void inlineMarkup()
    {
        const auto blocks = MarkdownDocument::parse(
            QStringLiteral("# 三季度点评\n\n营收 **增长** *稳健*，`ROE` ~~下降~~ [公告](https://ir.example.test/a) &amp; 更多"));
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0).kind, BlockKind::Heading);
        QCOMPARE(blocks.at(0).headingLevel, 1);
        QCOMPARE(blocks.at(0).plainText, QStringLiteral("三季度点评"));
        QCOMPARE(blocks.at(1).kind, BlockKind::Paragraph);
        QCOMPARE(blocks.at(1).richText, QStringLiteral("营收 <b>增长</b> <i>稳健</i>，<code>ROE</code> <s>下降</s> "
                                                       "<u>公告</u> &amp; 更多"));
        // Links are inert: no address reaches the rich text.
        QVERIFY(!blocks.at(1).richText.contains(QStringLiteral("https")));
    }

    void lists_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("markers");
        QTest::addColumn<QList<int>>("depths");
        QTest::newRow("bullets") << "- 甲\n- 乙" << QStringList{"•", "•"} << QList<int>{1, 1};
        QTest::newRow("numbered from 3") << "3. 甲\n4. 乙" << QStringList{"3.", "4."} << QList<int>{1, 1};
        // Depth counts from 1, so the item indented by two spaces gets 2 and the next outer item
        // returns to 1.
        QTest::newRow("nested") << "- 甲\n  - 乙\n- 丙" << QStringList{"•", "•", "•"} << QList<int>{1, 2, 1};
        QTest::newRow("loose item, second paragraph unmarked") << "1. 甲\n\n   续\n2. 乙" << QStringList{"1.", "", "2."}
                                                                << QList<int>{1, 1, 1};
    }

    void lists()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, markers);
        QFETCH(QList<int>, depths);
        const auto blocks = MarkdownDocument::parse(markdown);
        QStringList gotMarkers;
        QList<int> gotDepths;
        for (const MarkdownBlock &block : blocks) {
            gotMarkers << block.listMarker;
            gotDepths << block.listDepth;
        }
        // Comparing whole lists also checks the block count: an extra or lost block changes the
        // length.
        QCOMPARE(gotMarkers, markers);
        QCOMPARE(gotDepths, depths);
    }

    void otherBlocks()
    {
        const auto blocks = MarkdownDocument::parse(QStringLiteral(
            "> 引用\n\n```cpp\nint x = 1;\n```\n\n---\n\n| 指标 | 同比 |\n|---|---|\n| 营收 | **+12%** |\n\n<script>alert(1)</script>\n"));
        QCOMPARE(blocks.size(), 5);
        QCOMPARE(blocks.at(0).quoteDepth, 1);
        QCOMPARE(blocks.at(0).plainText, QStringLiteral("引用"));
        QCOMPARE(blocks.at(1).kind, BlockKind::Code);
        QCOMPARE(blocks.at(1).codeLanguage, QStringLiteral("cpp"));
        // The line break before the closing fence is not part of the code text.
        QCOMPARE(blocks.at(1).plainText, QStringLiteral("int x = 1;"));
        QCOMPARE(blocks.at(2).kind, BlockKind::Rule);
        QCOMPARE(blocks.at(3).kind, BlockKind::Table);
        // Cells hold rich text, so the bold mark becomes a tag, and the |---|---| line yields no
        // row. The outer parentheses keep the macro from splitting its argument at the commas
        // inside the braces.
        QCOMPARE(blocks.at(3).tableRows,
                 (QList<QStringList>{{QStringLiteral("指标"), QStringLiteral("同比")},
                                     {QStringLiteral("营收"), QStringLiteral("<b>+12%</b>")}}));
        // Raw HTML is text, never markup.
        QCOMPARE(blocks.at(4).richText, QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"));
    }

    void cjkEmphasis_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("rich");
        // A run between CJK punctuation and a CJK character opens and closes.
        QTest::newRow("heading closed after full-width question mark")
            << "**为何不送转？**公司" << "<b>为何不送转？</b>公司";
        QTest::newRow("heading closed after full-width colon") << "**风险提示：**短期波动" << "<b>风险提示：</b>短期波动";
        QTest::newRow("opened before full-width bracket") << "公司**（注）**说明" << "公司<b>（注）</b>说明";
        QTest::newRow("single asterisk") << "*为何？*公司" << "<i>为何？</i>公司";
        QTest::newRow("ideographic full stop, two headings")
            << "**甲。**乙，**丙、**丁" << "<b>甲。</b>乙，<b>丙、</b>丁";
        // This character takes two UTF-16 units in a QString, so looking at a single QChar beside
        // the run would not recognise it.
        QTest::newRow("extension B ideograph after") << "**问：**\U00020000" << "<b>问：</b>\U00020000";
        // Everything else keeps CommonMark's rule.
        QTest::newRow("ASCII punctuation before CJK") << "**为何?**公司" << "**为何?**公司";
        QTest::newRow("CJK punctuation before Latin") << "**why？**now" << "**why？**now";
        // Curly quotes count as ordinary punctuation here, so the closing run before 目 stays
        // literal.
        QTest::newRow("curly quote is not CJK") << "**“双碳”**目标" << "**“双碳”**目标";
        QTest::newRow("spec: punctuation then letter") << "a**\"foo\"**" << "a**&quot;foo&quot;**";
        QTest::newRow("spec: closed before letter") << "*foo*bar" << "<i>foo</i>bar";
        QTest::newRow("spec: not closed after punctuation") << "**foo.**bar" << "**foo.**bar";
        QTest::newRow("spec: space after opener") << "a * foo bar*" << "a * foo bar*";
        QTest::newRow("spec: intraword") << "foo**bar**" << "foo<b>bar</b>";
        QTest::newRow("underscore keeps its rule") << "__为何？__公司" << "__为何？__公司";
        // C++ turns the two backslashes into one. Markdown then reads the first closing asterisk
        // as text, and the single one left does not close the opening pair.
        QTest::newRow("escaped run") << "**为何？\\**公司" << "**为何？**公司";
        // Marks never show: in code, in a link target, and the text's own noncharacter.
        QTest::newRow("code span") << "`为何？**公司`" << "<code>为何？**公司</code>";
        QTest::newRow("link target") << "[甲](https://a.test/？**公)"
                                     << "<a href=\"https://a.test/？**公\" style=\""
                                        "font-weight:600; text-decoration:underline\">甲</a>";
        QTest::newRow("the text's own U+FDD0") << "a\uFDD0b" << "a\uFFFDb";
    }

    void cjkEmphasis()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, rich);
        // Active links explain the anchor expected in the link row; plain parse gives underlined
        // text instead.
        const auto blocks = MarkdownDocument::parseWith(markdown, {.activeLinks = true, .taskLists = true});
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.at(0).richText, rich);
        // Runs for each row, so a mark left behind in plain text fails even where the rich text
        // matches.
        QVERIFY(!blocks.at(0).plainText.contains(QChar(0xFDD0)));
    }

    void emptyText()
    {
        // A null string and one of only blanks and line breaks both give no blocks, not one empty
        // paragraph.
        QVERIFY(MarkdownDocument::parse(QString()).isEmpty());
        QVERIFY(MarkdownDocument::parse(QStringLiteral("  \n\n ")).isEmpty());
    }
};

TVR_TEST_GUILESS_MAIN(TstMarkdownDocument)
#include "tst_markdown_document.moc"
