/*
 * Checks the strings that the route helpers build and accept, with no page or window involved.
 * Slots whose name ends in _data fill a table, and Qt Test runs the slot of the same name once for
 * each row, reading the columns back by name. The first two pairs go from builder to string and
 * back again through the decoding a page does. The next ones feed raw text to the validators, to
 * the normaliser and to the stricter redirect filter, where a refusal shows as false, "/not-found"
 * or an empty optional. The last slot ties section names to home tabs. No state is kept between
 * rows, so a new case is just a new row.
 */
#include "navigation/app_route_locations.h"
#include "support/test_main.h"

#include <QUrlQuery>
#include <QtTest>

using namespace tvr;

// Builders, validators and normalisation of internal route locations.
class TstAppRouteLocations : public QObject
{
    Q_OBJECT

private slots:
    void builders_data()
    {
        // The builder is called while the row is being made, so builders() compares two finished
        // strings and a failure is reported under the row's name.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        using L = AppRouteLocations;
        // The slash has to become %2F: left as it is, "60 00/1" would add a path segment and the
        // route would no longer have the form /stocks/<code>/reports.
        QTest::newRow("report list escapes space and slash") << L::reportList("60 00/1") << "/stocks/60%2000%2F1/reports";
        // These marks are legal in a path segment and stay as they are, so escaping more than
        // needed fails here too.
        QTest::newRow("report list keeps marks") << L::reportList("a-_.!~*'()") << "/stocks/a-_.!~*'()/reports";
        // Escaping works on UTF-8 bytes: each of the two characters takes three bytes, which gives
        // six escapes.
        QTest::newRow("report list utf-8") << L::reportList("平安") << "/stocks/%E5%B9%B3%E5%AE%89/reports";
        QTest::newRow("report detail") << L::reportDetail("r?1#2") << "/reports/r%3F1%232";
        QTest::newRow("report preview") << L::reportPreview("5", "a/b", "600000") << "/report-previews/5/a%2Fb/600000";
        QTest::newRow("push document") << L::pushDocument("d 1") << "/documents/d%201";
        // A name that is blank after trimming leaves out the whole query, not just the value, so
        // there is no trailing "?name=".
        QTest::newRow("interaction list, blank name") << L::interactionList("600000", "  ") << "/stocks/600000/interactions";
        // The outer space is trimmed and the inner one is written as %20. A "+" would not do,
        // because QUrlQuery does not read it back as a space.
        QTest::newRow("interaction list, trimmed name")
            << L::interactionList("600000", "平安 银行 ") << "/stocks/600000/interactions?name=%E5%B9%B3%E5%AE%89%20%E9%93%B6%E8%A1%8C";
        // Unescaped, the "&" would end the value at "a" and start a second parameter.
        QTest::newRow("interaction list, reserved characters")
            << L::interactionList("1", "a&b=c+d") << "/stocks/1/interactions?name=a%26b%3Dc%2Bd";
        QTest::newRow("interaction detail") << L::interactionDetail("hdy_12") << "/interactions/hdy_12";
        QTest::newRow("sentiment monitor") << L::sentimentMonitor("600000", "negative") << "/stocks/600000/sentiment?tab=negative";
        // An empty tab is left out just like a blank name.
        QTest::newRow("sentiment monitor, empty tab") << L::sentimentMonitor("600000", "") << "/stocks/600000/sentiment";
        // Both parts are treated at once: the slash in the id is escaped for the path, and the tab
        // is trimmed before it goes into the query.
        QTest::newRow("sentiment detail") << L::sentimentDetail("s/1", " all ") << "/sentiment/s%2F1?tab=all";
        QTest::newRow("comparables") << L::comparableCompanies("600000", "平安") << "/stocks/600000/comparables?name=%E5%B9%B3%E5%AE%89";
        QTest::newRow("comparables, space in name") << L::comparableCompanies("1", "平安 银行")
                                                    << "/stocks/1/comparables?name=%E5%B9%B3%E5%AE%89%20%E9%93%B6%E8%A1%8C";
        QTest::newRow("sentiment tab with space") << L::sentimentMonitor("1", "a b") << "/stocks/1/sentiment?tab=a%20b";
        QTest::newRow("sentiment detail tab with space") << L::sentimentDetail("s", "a b") << "/sentiment/s?tab=a%20b";
        QTest::newRow("comparables, no name") << L::comparableCompanies("600000", " ") << "/stocks/600000/comparables";
        QTest::newRow("current stock") << L::currentStock("00 1") << "/stocks/current/00%201";
        QTest::newRow("materials") << L::workbenchMaterialSelection(42) << "/workbench/materials/42";
        // The enum value factorDashboard is written with a hyphen in the path; sections() checks
        // the way back.
        QTest::newRow("section") << appSectionLocation(AppSection::factorDashboard) << "/app/factor-dashboard";
    }

    void builders()
    {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QCOMPARE(location, expected);
    }

    // What a builder writes, a page reads back unchanged: query values through
    // QUrlQuery, path components through decodeRouteComponent.
    void builtValuesReadBack_data()
    {
        QTest::addColumn<QString>("value");
        // No value here has outer spaces, because interactionList trims the name and such a value
        // could not come back unchanged.
        QTest::newRow("inner space") << "平安 银行";
        QTest::newRow("plus and ampersand") << "a+b&c=d";
        // The percent sign itself must be escaped to %25, or the text after it could be taken for
        // an escape on reading.
        QTest::newRow("percent") << "100%";
        // A UTF-8 decoder may take a leading U+FEFF for an encoding mark and drop it. Here it is
        // part of the value and has to survive.
        QTest::newRow("leading byte-order mark") << QString(QChar(0xFEFF)) + "id-1";
        // This must not count as blank, or the parameter would be left out and the read would give
        // an empty string.
        QTest::newRow("only a byte-order mark") << QString(QChar(0xFEFF));
        QTest::newRow("slash and question mark") << "a/b?c";
    }

    void builtValuesReadBack()
    {
        QFETCH(QString, value);
        const QUrl list(AppRouteLocations::interactionList(QStringLiteral("600000"), value));
        QCOMPARE(QUrlQuery(list).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), value);
        const QUrl comparables(AppRouteLocations::comparableCompanies(QStringLiteral("600000"), value));
        QCOMPARE(QUrlQuery(comparables).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), value);
        const QUrl sentiment(AppRouteLocations::sentimentMonitor(QStringLiteral("600000"), value));
        QCOMPARE(QUrlQuery(sentiment).queryItemValue(QStringLiteral("tab"), QUrl::FullyDecoded), value);

        // The path is taken still encoded so that the split sees real separators only: "a/b?c"
        // gives "reports" and "a%2Fb%3Fc". A decoded path would give three segments.
        const QString path = QUrl(AppRouteLocations::reportDetail(value)).path(QUrl::FullyEncoded);
        const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QCOMPARE(segments.size(), 2);
        // Decoding comes after the split, one segment at a time, for the same reason.
        QCOMPARE(decodeRouteComponent(segments.at(1)), value);
    }

    void validators_data()
    {
        // The kind selects the validator to call in validators().
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("numeric") << "numeric" << "123" << true;
        QTest::newRow("numeric 12a") << "numeric" << "12a" << false;
        QTest::newRow("numeric leading space") << "numeric" << " 12" << false;
        // A regular expression that ends in "$" would accept this, since "$" also matches just
        // before a final newline.
        QTest::newRow("numeric trailing newline") << "numeric" << "12\n" << false;
        QTest::newRow("numeric empty") << "numeric" << "" << false;
        // This is a digit to Unicode, and so to QChar::isDigit, but a numeric id takes ASCII
        // digits.
        QTest::newRow("numeric full-width digit") << "numeric" << "１" << false;
        // The limit is 128 characters inclusive; this row and the next stand on either side of it.
        QTest::newRow("opaque 128") << "opaque" << QString(128, 'a') << true;
        QTest::newRow("opaque 129") << "opaque" << QString(129, 'a') << false;
        QTest::newRow("opaque trimmed") << "opaque" << "  id-1  " << true;
        // The text is 130 characters long, yet valid: the length is measured after trimming.
        QTest::newRow("opaque 128 with spaces") << "opaque" << " " + QString(128, 'a') + " " << true;
        QTest::newRow("opaque empty") << "opaque" << "" << false;
        QTest::newRow("opaque blank") << "opaque" << "   " << false;
        QTest::newRow("opaque slash") << "opaque" << "a/b" << false;
        QTest::newRow("stock one") << "stock" << "6" << true;
        QTest::newRow("stock 32") << "stock" << QString(32, 'x') << true;
        QTest::newRow("stock 33") << "stock" << QString(33, 'x') << false;
        QTest::newRow("stock empty") << "stock" << "" << false;
        // A code that is nothing but dots is refused. As path segments, "." and ".." mean the
        // current and the parent level, so the built route would point elsewhere.
        QTest::newRow("stock dot") << "stock" << "." << false;
        QTest::newRow("stock dot-dot") << "stock" << ".." << false;
        QTest::newRow("stock three dots") << "stock" << "..." << false;
        // Dots and hyphens are fine between other characters; the leading separator further down
        // is not.
        QTest::newRow("stock with exchange") << "stock" << "600519.SH" << true;
        QTest::newRow("stock class share") << "stock" << "BF-B" << true;
        QTest::newRow("stock slash") << "stock" << "a/b" << false;
        QTest::newRow("stock query") << "stock" << "600519?tab=x#f" << false;
        // U+202E reverses the display order of the text after it, and the zero-width space in the
        // next row is invisible. With either, two codes could look alike and still differ.
        QTest::newRow("stock bidi") << "stock" << QStringLiteral("600519\u202E") << false;
        QTest::newRow("stock zero-width") << "stock" << QStringLiteral("600\u200B519") << false;
        QTest::newRow("stock space") << "stock" << "600 519" << false;
        QTest::newRow("stock leading separator") << "stock" << ".SH" << false;
        // The NUL is added as a QChar because converting a plain char literal to QString stops at
        // the first NUL, and the row would then test "600519".
        QTest::newRow("stock NUL") << "stock" << QStringLiteral("600519") + QChar(0) << false;
        QTest::newRow("stock line feed") << "stock" << "600\n519" << false;
        QTest::newRow("stock DEL") << "stock" << "600519\x7f" << false;
        QTest::newRow("stock C1 control") << "stock" << QStringLiteral("600\u0085519") << false;
        QTest::newRow("interaction") << "interaction" << "hdy_123" << true;
        // The prefix has to be followed by at least one digit, in lower case and with nothing
        // after the digits, as the next rows show.
        QTest::newRow("interaction bare prefix") << "interaction" << "hdy_" << false;
        QTest::newRow("interaction upper case") << "interaction" << "HDY_1" << false;
        QTest::newRow("interaction suffix") << "interaction" << "hdy_1x" << false;
        QTest::newRow("public service") << "public" << "/legal/service-agreement" << true;
        QTest::newRow("public privacy") << "public" << "/legal/privacy-policy" << true;
        QTest::newRow("public other") << "public" << "/legal/other" << false;
    }

    void validators()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        bool result = false;
        // A kind not listed here ends in isPublicAppRoute, so a misspelt kind in the table would
        // quietly test the wrong function.
        if (kind == "numeric")
            result = isValidNumericRouteId(value);
        else if (kind == "opaque")
            result = isValidOpaqueRouteId(value);
        else if (kind == "stock")
            result = isValidStockCode(value);
        else if (kind == "interaction")
            result = isValidInteractionId(value);
        else
            result = isPublicAppRoute(value);
        QCOMPARE(result, valid);
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        // A missing leading slash is added, while query and fragment are carried over untouched.
        QTest::newRow("relative with query and fragment") << "app/feed?x=1#y" << "/app/feed?x=1#y";
        // Scheme, host and port are dropped and just the location inside the app remains.
        QTest::newRow("absolute address") << "https://example.test:8080/app/ai" << "/app/ai";
        QTest::newRow("protocol-relative") << "//evil.test/app/ai?x=1" << "/app/ai?x=1";
        QTest::newRow("empty") << "" << "/";
        QTest::newRow("host only") << "https://example.test" << "/";
        // The escapes must not be decoded on the way: %2F turned into a slash would split the
        // stock code over two segments.
        QTest::newRow("encoded slash kept") << "/stocks/60%2000%2F1/reports" << "/stocks/60%2000%2F1/reports";
        // "zz" is not a pair of hex digits, so the location cannot be parsed and gives the
        // not-found route.
        QTest::newRow("bad escape") << "/a%zz" << "/not-found";
        // Without its host the rest is "//evil.com/p", which would itself read as an address with
        // a host, so it is refused and not returned.
        QTest::newRow("double slash after the host") << "http://x//evil.com/p" << "/not-found";
        QTest::newRow("double slash inside") << "/app//feed" << "/not-found";
        // An empty last segment is allowed, unlike an empty one in the middle.
        QTest::newRow("trailing slash") << "/app/feed/" << "/app/feed/";
        QTest::newRow("dot-dot") << "/a/../x" << "/not-found";
        QTest::newRow("dot") << "/./x" << "/not-found";
        // %2e is a dot, so the segments have to be judged in decoded form; the half-encoded row
        // below needs the same.
        QTest::newRow("encoded dot-dot") << "/%2e%2e/x" << "/not-found";
        QTest::newRow("encoded dot-dot, upper case") << "/a/%2E%2E" << "/not-found";
        QTest::newRow("half-encoded dot-dot") << "/.%2e/x" << "/not-found";
        QTest::newRow("encoded dot") << "/%2e/x" << "/not-found";
        // Dots matter only when they make up the whole segment.
        QTest::newRow("dots inside a name kept") << "/reports/a..b" << "/reports/a..b";
        QTest::newRow("backslash") << "/a\\b" << "/not-found";
        QTest::newRow("encoded backslash") << "/a%5Cb" << "/not-found";
        // Decoded, this path starts with two backslashes, which some URL parsers treat like
        // slashes. The hex digits may be in either case.
        QTest::newRow("encoded backslash, lower case") << "/%5c%5cevil.com" << "/not-found";
        QTest::newRow("encoded control character") << "/a%0Ab" << "/not-found";
    }

    void normalize()
    {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QCOMPARE(normalizeInternalRoute(location), expected);
    }

    void redirects_data()
    {
        // An invalid QVariant stands for "no value" on both sides, since a row needs one fixed
        // type per column.
        QTest::addColumn<QVariant>("redirect");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("none") << QVariant() << QVariant();
        // QVariant("") is valid, so this row passes an empty string, not a missing one. Both give
        // no target.
        QTest::newRow("empty") << QVariant("") << QVariant();
        // Login is not a useful target after login: it would send the user straight back to the
        // same page.
        QTest::newRow("login with redirect") << QVariant("/login?redirect=/x") << QVariant();
        QTest::newRow("section") << QVariant("/app/ai") << QVariant("/app/ai");
        QTest::newRow("absolute") << QVariant("https://evil.test/reports/5") << QVariant("/reports/5");
        QTest::newRow("protocol-relative") << QVariant("//evil.test/reports/5?a=1#b") << QVariant("/reports/5?a=1#b");
        // Stricter than normalizeInternalRoute, which accepts a relative location and puts a slash
        // in front.
        QTest::newRow("relative") << QVariant("app/feed") << QVariant();
        // What the normaliser turns into "/not-found" comes back here as no target at all.
        QTest::newRow("unparseable") << QVariant("/a%zz") << QVariant();
        QTest::newRow("double slash after the host") << QVariant("http://x//evil.com/p") << QVariant();
        QTest::newRow("double slash inside") << QVariant("/a//evil.com") << QVariant();
        QTest::newRow("encoded dot-dot") << QVariant("/%2e%2e/x") << QVariant();
        // Resolved, this would be "/login", which the filter refuses when it is written plainly.
        QTest::newRow("dot-dot") << QVariant("/reports/../login") << QVariant();
        QTest::newRow("encoded backslash") << QVariant("/%5Cevil.com") << QVariant();
        QTest::newRow("backslash") << QVariant("/\\evil.com") << QVariant();
        QTest::newRow("query kept") << QVariant("/stocks/1/comparables?name=a%20b") << QVariant("/stocks/1/comparables?name=a%20b");
    }

    void redirects()
    {
        QFETCH(QVariant, redirect);
        QFETCH(QVariant, expected);
        const std::optional<QString> input = redirect.isValid() ? std::optional(redirect.toString()) : std::nullopt;
        const std::optional<QString> result = safeAppRedirectTarget(input);
        // Presence is compared first; the value is read only if there is one.
        QCOMPARE(result.has_value(), expected.isValid());
        if (result)
            QCOMPARE(*result, expected.toString());
    }

    void sections()
    {
        QCOMPARE(appSectionFromPathSegment("factor-dashboard"), std::optional(AppSection::factorDashboard));
        // The lookup wants the path spelling exactly: neither the enum's own name nor a different
        // case is accepted.
        QCOMPARE(appSectionFromPathSegment("factorDashboard"), std::nullopt);
        QCOMPARE(appSectionFromPathSegment("Feed"), std::nullopt);
        // The order matters: the index in this list is the expected home tab, from 0 for "feed" to
        // 5 for "factor-dashboard".
        const QStringList segments{"feed", "ai", "database", "workbench", "strategy", "factor-dashboard"};
        for (int tab = 0; tab < segments.size(); ++tab) {
            const auto section = appSectionFromPathSegment(segments.at(tab));
            // This returns from the slot on failure, so the dereferences below are not reached
            // with an empty optional.
            QVERIFY(section);
            QCOMPARE(appSectionHomeTab(*section), tab);
            QCOMPARE(appSectionPathSegment(*section), segments.at(tab));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the .moc include below has to bring in its
// generated meta-object code; the slots could not be found or linked without it.
TVR_TEST_GUILESS_MAIN(TstAppRouteLocations)
#include "tst_app_route_locations.moc"
