/*
 * Pins down the exact text that is hashed into a request signature, and the answers of the helpers
 * around it for URLs, hosts, the User-Agent and the decode threshold. The clock, version, host and
 * session are process-wide state, so init() puts known values back before each test row and a test
 * may change them freely. Most checks are tables: a slot ending in _data() fills rows, and the
 * slot of the same name runs once per row. The signature tests join the expected values by hand
 * and hash them here, so a change in key order, separators or number format shows as another
 * digest.
 */
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/build_config.h"
#include "common/http_utils.h"
#include "support/test_main.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace tvr;

namespace {
// A fixed time keeps the signed text, and so the expected digests, the same on every run.
constexpr qint64 kSigningNow = 1'700'000'000;

// Hashes the UTF-8 bytes and gives lower-case hex digits. It is computed apart from HttpUtils, so
// the expected signature does not come from the code under test.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString device()
{
    return QString::fromUtf8(build::deviceId);
}
} // namespace

// Request signing, the common parameters, the User-Agent token and the
// endpoint and host rules, without a network.
class TstHttpSigning : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, not just once per slot, so a row that changes the
    // host or the User-Agent version does not affect the next one.
    void init()
    {
        HttpUtils::setClock([] { return kSigningNow; });
        HttpUtils::setAppVersion(QStringLiteral("8"));
        HttpUtils::setApiHost(QStringLiteral("https://api.example.test"));
        // With no session the token and the secret are empty. They still take part in the
        // signature, which is why the expected strings have "|||" between the device id and the
        // time.
        AuthManager::resetForTests();
        AppUserAgent::setVersion(QStringLiteral("2.0.0"));
    }

    void cleanupTestCase() { HttpUtils::setClock({}); }

    void signsValuesInKeyOrderWithoutNulls()
    {
        // "b" stands before "a" on purpose: the signature must sort the keys while the result
        // keeps the order they were given in.
        const Json params = Json::parse(R"({"b":2,"a":[1,"x"],"c":null})");
        const Json out = HttpUtils::transformParams(QStringLiteral("https://api.example.test/x"), params);

        // Sorted, the keys are a, app_type, app_version, b, device_id, oauth_token,
        // oauth_token_secret, pptime. The null "c" drops out together with its separator, and the
        // array is signed as compact JSON.
        const QString joined = QStringLiteral("[1,\"x\"]|windows|8|2|%1|||%2").arg(device()).arg(kSigningNow);
        QCOMPARE(out["sign"].get<std::string>(), md5(joined).toStdString());
        // The caller's keys keep their order, the common ones follow.
        QStringList keys;
        for (auto it = out.begin(); it != out.end(); ++it)
            keys << toQString(it.key());
        QCOMPARE(keys, QStringList({"b", "a", "c", "oauth_token", "oauth_token_secret", "app_type", "app_version",
                                    "device_id", "pptime", "sign"}));
        // The time is sent as text, not as a JSON number.
        QCOMPARE(out["pptime"].get<std::string>(), std::to_string(kSigningNow));
        QVERIFY(params.find("sign") == params.end()); // the caller's map is untouched
    }

    void signsNumbersAndTextAsWritten_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QString>("firstValue");
        QTest::newRow("real 1.0") << QByteArray(R"({"a":1.0})") << QStringLiteral("1.0");
        QTest::newRow("real 0.5") << QByteArray(R"({"a":0.5})") << QStringLiteral("0.5");
        QTest::newRow("bool") << QByteArray(R"({"a":false})") << QStringLiteral("false");
        QTest::newRow("chinese text") << QByteArray(R"({"a":"公司公告"})") << QStringLiteral("公司公告");
        QTest::newRow("chinese in a map")
            << QByteArray(R"({"a":{"名称":"平安","v":1.0}})") << QStringLiteral("{\"名称\":\"平安\",\"v\":1.0}");
        // Unlike a null, an empty text is signed: the string then starts with "|windows".
        QTest::newRow("empty text keeps its place") << QByteArray(R"({"a":""})") << QString();
    }

    void signsNumbersAndTextAsWritten()
    {
        QFETCH(QByteArray, params);
        QFETCH(QString, firstValue);
        const Json out = HttpUtils::transformParams(QStringLiteral("https://api.example.test/x"),
                                                    Json::parse(params.toStdString()));
        // The two-argument arg() fills %1 and %2 in one pass, so the device id cannot land in a
        // place marker contained in the first value.
        const QString joined = QStringLiteral("%1|windows|8|%2|||%3").arg(firstValue, device()).arg(kSigningNow);
        QCOMPARE(toQString(out["sign"].get<std::string>()), md5(joined));
    }

    void sessionParameters_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("appVersion");

        const QString base = QStringLiteral("https://api.example.test");
        QTest::newRow("session") << base + "/set_api/user_info" << QByteArray("{}") << "tok" << "sec" << "8";
        // The two login paths send an empty token and secret even though the test has logged in;
        // the fields stay present.
        QTest::newRow("check_code while logged in")
            << base + "/login/check_code" << QByteArray("{}") << QString() << QString() << "8";
        QTest::newRow("send_verify while logged in")
            << base + "/login/send_verify" << QByteArray("{}") << QString() << QString() << "8";
        // Only the field the caller supplies is replaced: its own token goes out next to the
        // session's secret.
        QTest::newRow("caller's token wins")
            << base + "/x" << QByteArray(R"({"oauth_token":"mine"})") << "mine" << "sec" << "8";
        QTest::newRow("caller's app_version kept")
            << base + "/set_api/version" << QByteArray(R"({"app_version":"1.0.7"})") << "tok" << "sec" << "1.0.7";
        // A null counts as not given, so the common version fills it in.
        QTest::newRow("null app_version replaced")
            << base + "/x" << QByteArray(R"({"app_version":null})") << "tok" << "sec" << "8";
    }

    void sessionParameters()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, params);
        QFETCH(QString, token);
        QFETCH(QString, secret);
        QFETCH(QString, appVersion);
        // All rows are logged in, so an empty token in a result comes from the rule for its path
        // and not from a lacking session.
        AuthManager::setAuth(QStringLiteral("tok"), QStringLiteral("sec"), Json::object());

        const Json out = HttpUtils::transformParams(url, Json::parse(params.toStdString()));
        QCOMPARE(toQString(out["oauth_token"].get<std::string>()), token);
        QCOMPARE(toQString(out["oauth_token_secret"].get<std::string>()), secret);
        QCOMPARE(toQString(out["app_version"].get<std::string>()), appVersion);
        QCOMPARE(out["app_type"].get<std::string>(), std::string("windows"));
        QCOMPARE(toQString(out["device_id"].get<std::string>()), device());
        QCOMPARE(toQString(out["device_id"].get<std::string>()).size(), 30);
        // Signing the result again without "sign" must give the same digest, which shows that the
        // signature covers the fields as they are sent.
        Json unsignedCopy = out;
        unsignedCopy.erase("sign");
        QCOMPARE(toQString(out["sign"].get<std::string>()), HttpUtils::getSign(unsignedCopy));
    }

    // The digest covers a value that the result no longer holds, so signing the result again
    // without "sign", as sessionParameters() does, would give another digest here.
    void callerSignTakesPartThenIsReplaced()
    {
        const Json out = HttpUtils::transformParams(QStringLiteral("https://api.example.test/x"),
                                                    Json::parse(R"({"sign":"forged"})"));
        // "sign" sorts after "pptime": the caller's value is the last one signed.
        const QString joined = QStringLiteral("windows|8|%1|||%2|forged").arg(device()).arg(kSigningNow);
        QCOMPARE(toQString(out["sign"].get<std::string>()), md5(joined));
    }

    void buildNumberBecomesAppVersion()
    {
        HttpUtils::setAppVersion(QStringLiteral("8"));
        QCoro::waitFor(HttpUtils::initializeAppVersion());
        // The build number depends on the build, so both cases are accepted: a blank one leaves
        // the "8" set above, any other replaces it, trimmed.
        const QString expected = QString::fromUtf8(build::buildNumber).trimmed();
        QCOMPARE(HttpUtils::appVersion(), expected.isEmpty() ? QStringLiteral("8") : expected);
    }

    void userAgentValue_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Only the version within the token changes; the text on both sides keeps its place, and
        // no second token is added.
        QTest::newRow("replaces an older token in place")
            << "2.0.0" << QVariant("Mozilla/5.0 tvrbot_app/1.0.0 Chrome/1") << "Mozilla/5.0 tvrbot_app/2.0.0 Chrome/1";
        QTest::newRow("token at the start") << "2.0.0" << QVariant("tvrbot_app/1.0.0 X") << "tvrbot_app/2.0.0 X";
        QTest::newRow("no value") << "2.0.0" << QVariant() << "tvrbot_app/2.0.0";
        QTest::newRow("trimmed then appended") << "2.0.0" << QVariant("  Agent/1  ") << "Agent/1 tvrbot_app/2.0.0";
        // The token counts only where a word starts. Here it is the tail of a longer word, so that
        // word stays and a new token is appended.
        QTest::newRow("glued token is not ours") << "2.0.0" << QVariant("xtvrbot_app/1") << "xtvrbot_app/1 tvrbot_app/2.0.0";
        // Without a version no token is added, but the value is still trimmed.
        QTest::newRow("no version known") << "" << QVariant(" Agent/1 ") << "Agent/1";
    }

    void userAgentValue()
    {
        QFETCH(QString, version);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        AppUserAgent::setVersion(version);
        // An invalid QVariant stands for a header that is not there, which the helper receives as
        // nullopt rather than as an empty text.
        const std::optional<QString> input = value.isValid() ? std::optional(value.toString()) : std::nullopt;
        QCOMPARE(AppUserAgent::appendTo(input), expected);
    }

    void userAgentHeaders()
    {
        // The header name is matched without regard to case and keeps the caller's spelling, so no
        // second User-Agent entry appears beside it.
        const auto lower = AppUserAgent::appendToHeaders({{"user-agent", "Qt"}, {"Accept", "*/*"}});
        QCOMPARE(lower, (QMap<QString, QString>{{"user-agent", "Qt tvrbot_app/2.0.0"}, {"Accept", "*/*"}}));
        const auto none = AppUserAgent::appendToHeaders({{"Content-Type", "application/json"}});
        QCOMPARE(none.value("User-Agent"), QStringLiteral("tvrbot_app/2.0.0"));
        // With no version and no agent header given, the map comes back unchanged instead of
        // gaining an empty header.
        AppUserAgent::setVersion(QString());
        QCOMPARE(AppUserAgent::appendToHeaders({{"A", "b"}}), (QMap<QString, QString>{{"A", "b"}}));
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("path") << "/x" << "https://api.example.test/x";
        QTest::newRow("path with query") << "/a/b?c=1" << "https://api.example.test/a/b?c=1";
        QTest::newRow("absolute on the host") << "https://api.example.test/y" << "https://api.example.test/y";
        QTest::newRow("other host") << "https://elsewhere/x" << QString();
        // The scheme counts as well as the host name, so a plain http URL to the same host is
        // refused.
        QTest::newRow("other scheme of the host") << "http://api.example.test/x" << QString();
        QTest::newRow("protocol-relative") << "//elsewhere/x" << QString();
        QTest::newRow("no leading slash") << "x/y" << QString();
        QTest::newRow("dot-dot") << "/a/../b" << QString();
        QTest::newRow("encoded dot-dot") << "/a/%2e%2e/b" << QString();
        QTest::newRow("encoded slash") << "/a%2Fb" << QString();
        QTest::newRow("backslash") << "/\\elsewhere" << QString();
        QTest::newRow("control character") << "/a\nb" << QString();
        // The path is joined after the host and its slash, so "@" stays an ordinary path character
        // and cannot turn the host into user info.
        QTest::newRow("user info smuggling") << "/@elsewhere" << "https://api.example.test/@elsewhere";
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("trailing slash") << "/a/" << "https://api.example.test/a/";
        // "%7E" comes back as "~", which needs no encoding in a URL, while "%20" has to stay
        // encoded.
        QTest::newRow("encoded printable kept") << "/a%20b%7E" << "https://api.example.test/a%20b~";
        QTest::newRow("empty segment") << "/a//b" << QString();
        QTest::newRow("encoded control") << "/a%0Ab" << QString();
    }

    void endpoints()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const auto resolved = HttpUtils::resolveEndpoint(url);
        // A refused URL gives no value and is mapped to an empty string, the mark for refusal in
        // the table.
        QCOMPARE(resolved ? resolved->toString(QUrl::FullyEncoded) : QString(), expected);
        if (resolved)
            QCOMPARE(resolved->host(), QStringLiteral("api.example.test"));
    }

    void apiHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("stored"); // empty: refused, the host stays
        QTest::newRow("https") << "https://api.example.test" << "https://api.example.test";
        // The port is kept and the closing slash dropped, as paths bring their own leading slash.
        QTest::newRow("https with port and slash") << "https://other.test:8443/" << "https://other.test:8443";
        QTest::newRow("loopback v4") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
        QTest::newRow("loopback v6") << "http://[::1]:8080" << "http://[::1]:8080";
        QTest::newRow("localhost") << "http://localhost:1" << "http://localhost:1";
        QTest::newRow("plain http") << "http://other.test" << QString();
        // This name merely begins like the loopback address, so comparing prefixes would wrongly
        // let plain http through.
        QTest::newRow("loopback-looking name") << "http://127.0.0.1.other.test" << QString();
        QTest::newRow("with path") << "https://other.test/v1" << QString();
        QTest::newRow("no scheme") << "other.test" << QString();
        QTest::newRow("user info") << "https://u:p@other.test" << QString();
    }

    void apiHosts()
    {
        QFETCH(QString, host);
        QFETCH(QString, stored);
        QCOMPARE(HttpUtils::setApiHost(host), !stored.isEmpty());
        // After a refusal the host must still be the one init() set.
        QCOMPARE(HttpUtils::apiHost(), stored.isEmpty() ? QStringLiteral("https://api.example.test") : stored);
    }

    // Parameters win over the query already in the URL: page=9 becomes page=1, while keep=1 stays.
    // An array is written as compact JSON, and a null becomes a key with an empty value.
    void getQuery()
    {
        const Json params = Json::parse(R"({"page":1,"ids":[1,2],"q":null,"s":"a b+&=中"})");
        const QUrl url = HttpUtils::withQueryParameters(QUrl("https://api.example.test/p?page=9&keep=1"), params);
        const QUrlQuery query(url);
        // Asking for all values shows that the old page was replaced and not joined by a second
        // one.
        QCOMPARE(query.allQueryItemValues("page"), QStringList{"1"});
        QCOMPARE(query.queryItemValue("keep"), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue("ids", QUrl::FullyDecoded), QStringLiteral("[1,2]"));
        QCOMPARE(query.queryItemValue("q"), QString());
        // queryItemValue() is also empty for a key that is absent, so presence needs its own
        // check.
        QVERIFY(query.hasQueryItem("q"));
        QCOMPARE(query.queryItemValue("s", QUrl::FullyDecoded), QStringLiteral("a b+&=中"));
    }

    // The limit counts UTF-16 units, not bytes: "汉" takes three bytes but one unit, the emoji four
    // bytes and two units. So 32,768 emoji reach 65,536, while 32,767 and one "a" make 65,535 and
    // stay below.
    void backgroundThreshold_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("background");
        const QByteArray han = QStringLiteral("汉").toUtf8();
        const QByteArray emoji = QString::fromUcs4(U"\U0001F600").toUtf8();
        QTest::newRow("65,535 ascii") << QByteArray(65'535, 'a') << false;
        QTest::newRow("65,536 ascii") << QByteArray(65'536, 'a') << true;
        QTest::newRow("65,535 han") << han.repeated(65'535) << false;
        QTest::newRow("65,536 han") << han.repeated(65'536) << true;
        QTest::newRow("32,768 emoji are 65,536 units") << emoji.repeated(32'768) << true;
        QTest::newRow("32,767 emoji and one a") << emoji.repeated(32'767) + "a" << false;
    }

    void backgroundThreshold()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, background);
        QCOMPARE(HttpUtils::decodesInBackground(body), background);
    }
};

TVR_TEST_GUILESS_MAIN(TstHttpSigning)
#include "tst_http_signing.moc"
