/*
 * Checks two helpers for showing a document's HTML: one puts a layout block into the page text,
 * the other turns a reported height into a usable whole number or nothing. Insertion is tested by
 * position and by cutting the block out again, heights by feeding in valid and unusable values.
 */
#include "domain/models/document_html.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

class TstDocumentHtml : public QObject
{
    Q_OBJECT

private slots:
    void layoutBlockGoesIntoTheHead_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<int>("blockAt");     // where the block starts
        // The block goes right before the closing head tag: the html and head tags take 12
        // characters and the title element 16, which makes 28.
        QTest::newRow("before the head end") << "<html><head><title>t</title></head><body>x</body></html>" << true
                                             << 28;
        QTest::newRow("head end in capitals with space") << "<HEAD></HEAD ><p>x</p>" << false << 6;
        QTest::newRow("no head: in front") << "<p>报告</p>" << false << 0;
    }

    void layoutBlockGoesIntoTheHead()
    {
        QFETCH(QString, html);
        QFETCH(bool, scrollable);
        QFETCH(int, blockAt);
        const QString prepared = prepareDocumentHtml(html, scrollable);
        QCOMPARE(prepared.indexOf(QStringLiteral("<meta name=\"viewport\"")), blockAt);
        QVERIFY(prepared.contains(QStringLiteral("<style id=\"tvr-document-layout\">body{margin:0;}")));
        // The growing view keeps its content within the width; the scrolling one adds nothing else.
        QCOMPARE(prepared.contains(QStringLiteral("max-width:100%!important")), !scrollable);
        QCOMPARE(prepared.contains(QStringLiteral("pre{white-space:pre-wrap!important")), !scrollable);
        // Nothing of the original is lost.
        QString without = prepared;
        // The block's length is the growth of the text, so cutting that much out at blockAt must
        // give back the input.
        without.remove(blockAt, prepared.size() - html.size());
        QCOMPARE(without, html);
    }

    void reportedHeights_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<int>("height"); // -1: ignored
        QTest::newRow("fraction rounds up") << QVariant(QStringLiteral("640.2")) << 641;
        QTest::newRow("whole") << QVariant(QStringLiteral("825")) << 825;
        QTest::newRow("number") << QVariant(812.0) << 812;
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << -1;
        QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << -1;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << -1;
        QTest::newRow("NaN") << QVariant(QStringLiteral("NaN")) << -1;
        // Qt converts "inf" to a double without an error, so a check for a positive number alone
        // would let it through.
        QTest::newRow("infinite") << QVariant(QStringLiteral("inf")) << -1;
        QTest::newRow("missing") << QVariant() << -1;
    }

    void reportedHeights()
    {
        QFETCH(QVariant, argument);
        QFETCH(int, height);
        // Accepted heights are above zero, so -1 can stand for an empty result without clashing
        // with a real one.
        QCOMPARE(reportedDocumentHeight(argument).value_or(-1), height);
    }
};

TVR_TEST_GUILESS_MAIN(TstDocumentHtml)
#include "tst_document_html.moc"
