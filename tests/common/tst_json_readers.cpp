/*
 * Checks the lenient JSON readers, mostly through tables whose rows hold JSON text that
 * readerInput() parses before the call. The tables fix what happens on unsuitable input: a reader
 * answers with null, empty text, zero or the caller's fallback. They also pin down where the
 * readers differ, above all in trimming blanks and in what counts as present. The cases share no
 * state and can run in any order.
 */
#include "common/json_readers.h"
#include "support/test_main.h"

#include <QtTest>

#include <limits>

using namespace tvr;

namespace {

// Expected values of the lookup tests pass through here too, so they are compared as JSON values
// and keep their type: the number 2 differs from the text "2".
Json readerInput(const QString &text)
{
    return Json::parse(text.toStdString());
}

} // namespace

class TstJsonReaders : public QObject
{
    Q_OBJECT

private slots:
    void valueAt_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("expected");
        QTest::newRow("present") << R"({"a":1,"b":"x"})" << R"("x")";
        // A stored null and a missing key give the same answer, so a caller cannot tell them apart
        // by the result.
        QTest::newRow("present but null") << R"({"b":null})" << "null";
        QTest::newRow("present and false") << R"({"b":false})" << "false";
        QTest::newRow("missing") << R"({"a":1})" << "null";
        // The object inside the array is not searched; only a top-level object has keys to look
        // up.
        QTest::newRow("array") << R"([{"b":1}])" << "null";
        QTest::newRow("text") << R"("b")" << "null";
        QTest::newRow("null") << "null" << "null";
    }
    void valueAt()
    {
        QFETCH(QString, map);
        QFETCH(QString, expected);
        QCOMPARE(json::valueAt(readerInput(map), "b"), readerInput(expected));
    }

    void firstPresent_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first key") << R"({"a":1,"b":2})" << "1";
        QTest::newRow("null skipped") << R"({"a":null,"b":2})" << "2";
        QTest::newRow("missing skipped") << R"({"c":3,"b":2})" << "2";
        // Only null and missing values are passed over. Empty text, like the zero below, is a real
        // value and stops the search before "b".
        QTest::newRow("empty text counts") << R"({"a":"","b":2})" << R"("")";
        QTest::newRow("zero counts") << R"({"a":0,"b":2})" << "0";
        QTest::newRow("none") << R"({"a":null,"c":3})" << "null";
        QTest::newRow("not an object") << "[1,2]" << "null";
    }
    void firstPresent()
    {
        QFETCH(QString, map);
        QFETCH(QString, expected);
        QCOMPARE(json::firstPresent(readerInput(map), {"a", "b"}), readerInput(expected));
    }

    void asString_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text kept untrimmed") << R"(" a ")" << " a ";
        QTest::newRow("integer") << "-12" << "-12";
        QTest::newRow("real") << "1.5" << "1.5";
        QTest::newRow("bool") << "true" << "true";
        // Null and containers read as empty text; a container is not serialized.
        QTest::newRow("null") << "null" << "";
        QTest::newRow("object") << R"({"a":1})" << "";
        QTest::newRow("array") << "[1]" << "";
    }
    void asString()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const Json parsed = readerInput(value);
        QCOMPARE(json::asString(parsed), expected);
        // The keyed form must agree with the plain one for every row, and a missing key must read
        // as empty text.
        QCOMPARE(json::asString(Json{{"k", parsed}}, "k"), expected);
        QCOMPARE(json::asString(Json{{"other", parsed}}, "k"), QString());
    }

    void asBool_data()
    {
        QTest::addColumn<QString>("value");
        // Where a value is readable, the fallback is the opposite of the expected result, so a
        // reader that merely returned the fallback would fail the row.
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");
        QTest::newRow("null gives the fallback") << "null" << true << true;
        QTest::newRow("false") << "false" << true << false;
        QTest::newRow("zero") << "0" << true << false;
        QTest::newRow("two") << "2" << false << true;
        QTest::newRow("negative") << "-1" << false << true;
        QTest::newRow("zero real") << "0.0" << true << false;
        // Any nonzero number is true. Cutting 0.5 down to an integer first would wrongly give
        // false.
        QTest::newRow("half") << "0.5" << false << true;
        QTest::newRow("TRUE text") << R"("TRUE")" << false << true;
        QTest::newRow("1 text") << R"("1")" << false << true;
        QTest::newRow("False text") << R"("False")" << true << false;
        QTest::newRow("0 text") << R"("0")" << true << false;
        // Text is matched without regard to case but is not trimmed, unlike in asInt(), so the
        // leading blank leads to the fallback.
        QTest::newRow("padded text is not read") << R"(" true")" << false << false;
        QTest::newRow("yes is not read") << R"("yes")" << false << false;
        QTest::newRow("object gives the fallback") << R"({"a":true})" << true << true;
    }
    void asBool()
    {
        QFETCH(QString, value);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        QCOMPARE(json::asBool(readerInput(value), fallback), expected);
    }

    void asInt_data()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "42" << qint64(42);
        QTest::newRow("negative") << "-7" << qint64(-7);
        QTest::newRow("real truncated") << "3.9" << qint64(3);
        // The fraction is cut off towards zero, so -3.9 gives -3 and not the lower -4.
        QTest::newRow("negative real truncated") << "-3.9" << qint64(-3);
        // Values outside the 64-bit range stop at the nearest limit; in C++, converting such a
        // real directly is undefined behaviour.
        QTest::newRow("huge real") << "1e30" << max;
        QTest::newRow("huge negative real") << "-1e30" << min;
        // This is the largest unsigned 64-bit value. Reinterpreted as signed it would turn into
        // -1, so it has to be capped at the maximum instead.
        QTest::newRow("beyond 63 bits unsigned") << "18446744073709551615" << max;
        QTest::newRow("text") << R"("12")" << qint64(12);
        QTest::newRow("text with blanks") << R"("  12 ")" << qint64(12);
        QTest::newRow("signed text") << R"("+5")" << qint64(5);
        // The minimum's magnitude is one more than the maximum, so reading the digits as a
        // positive qint64 and negating afterwards would not work here.
        QTest::newRow("text at the minimum") << R"("-9223372036854775808")" << min;
        QTest::newRow("text beyond 64 bits") << R"("99999999999999999999")" << max;
        QTest::newRow("negative text beyond 64 bits") << R"("-99999999999999999999")" << min;
        // The text must be an integer as a whole; a leading run of digits such as 12 is not picked
        // out.
        QTest::newRow("text with letters") << R"("12abc")" << qint64(0);
        QTest::newRow("real text") << R"("1.5")" << qint64(0);
        QTest::newRow("sign only") << R"("-")" << qint64(0);
        QTest::newRow("empty text") << R"("")" << qint64(0);
        // A bool is not taken as a number, so true gives 0 and not 1.
        QTest::newRow("bool") << "true" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
    }
    void asInt()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        QCOMPARE(json::asInt(readerInput(value)), expected);
    }

    void isDecimalInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("negative") << "-12" << true;
        QTest::newRow("plus") << "+7" << true;
        // Only the form is judged, not the range: these thirty digits pass although they do not
        // fit in 64 bits.
        QTest::newRow("long") << "123456789012345678901234567890" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign only") << "+" << false;
        QTest::newRow("real") << "1.5" << false;
        // Blanks are refused here, while asInt() accepts them around its digits.
        QTest::newRow("leading blank") << " 7" << false;
        // In many regular expressions "$" also matches before a final line break, so this row
        // guards against a pattern anchored that way.
        QTest::newRow("trailing line break") << "7\n" << false;
        QTest::newRow("letters") << "12abc" << false;
        QTest::newRow("two signs") << "--1" << false;
        // These characters are digits in Unicode, but only the ASCII digits 0 to 9 are accepted.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false;
    }
    void isDecimalInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(json::isDecimalInteger(text), expected);
    }

    void firstNonEmptyText()
    {
        // The null and blank entries are skipped, " a " is trimmed to "a", and "b" is not chosen
        // because the first usable entry wins.
        QCOMPARE(json::firstNonEmptyText({QString(), QStringLiteral("  "), QStringLiteral(" a "), QStringLiteral("b")}),
                 QStringLiteral("a"));
        QCOMPARE(json::firstNonEmptyText({QStringLiteral(" "), QString()}), QString());
    }

    void firstText_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first key trimmed") << R"({"a":" x ","b":"y"})" << "" << "x";
        QTest::newRow("blank and null skipped") << R"({"a":"  ","b":null,"c":"z"})" << "" << "z";
        // Emptiness is judged after conversion to text, so the number 0 becomes "0" and counts as
        // found.
        QTest::newRow("number as text") << R"({"b":0})" << "" << "0";
        // A container reads as empty text, so the search goes on past "a" and the missing "b" to
        // "c".
        QTest::newRow("container skipped") << R"({"a":{"x":1},"c":"z"})" << "" << "z";
        // The fallback is trimmed in the same way as a found value.
        QTest::newRow("fallback trimmed") << R"({"a":""})" << " f " << "f";
        // The array's element "a" is not mistaken for a key; input that is not an object leads
        // straight to the fallback.
        QTest::newRow("not an object") << R"(["a"])" << "f" << "f";
    }
    void firstText()
    {
        QFETCH(QString, map);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(json::firstText(readerInput(map), {"a", "b", "c"}, fallback), expected);
    }
};

TVR_TEST_GUILESS_MAIN(TstJsonReaders)
#include "tst_json_readers.moc"
