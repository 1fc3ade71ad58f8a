/*
 * Checks which addresses count as lying on the bucket's hosts, and how a signing reply becomes
 * either a loadable address or an error text. One fake platform serves the whole run as the API
 * host, and before each test the session, the host list and the recorded requests are put back to
 * a known state. The host rules are asked directly through requiresOssUrlSigning, while the reply
 * tests go through resolve, which runs the coroutine to its end. The host list is static state
 * shared by the tests, so one that changes it relies on init for the next.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

namespace {

// The outcome of one resolution: the address, or the signing error's message.
struct SigningOutcome
{
    QString address;
    QString error;
};

// Folds both endings into one value: on success only address is filled, on an
// OssUrlSigningException only error. Other exception types are not caught here.
SigningOutcome resolve(const QString &address)
{
    // Captureless, with the address as a by-value parameter: parameters are kept in the coroutine
    // frame, whereas captures would die with this temporary lambda while the task may still be
    // suspended.
    auto task = [](QString a) -> QCoro::Task<SigningOutcome> {
        // Each value named before use: g++ 12 mishandles temporaries around co_await.
        SigningOutcome outcome;
        // Caught inside the coroutine, so that waitFor only has to hand over an ordinary return
        // value.
        try {
            QCoro::Task<QString> pending = resolveUrlForLoading(std::move(a));
            outcome.address = co_await std::move(pending);
        } catch (const OssUrlSigningException &error) {
            outcome.error = error.message();
        }
        co_return outcome;
    }(address);
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TstOssUrlSigning : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;

private slots:
    void initTestCase()
    {
        // The platform is started first, as the next line takes the base URL from it.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    void init()
    {
        m_sandbox.reset();
        // Signed in after the reset; signingReplies expects this token in the request body.
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        // An empty list brings the default hosts back. It is repeated here because a failing check
        // in hostsCanBeOverridden returns before that test restores them itself.
        OssUrlSigning::setHosts({});
        m_platform.clearRequests();
    }

    void requiresSigning_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("needsSigning");
        QTest::newRow("public host, any case, spaces") << "  HTTPS://DureVarir.OSS-Public.durevarir.com/r/a.pdf " << true;
        QTest::newRow("internal host with port and query") << "http://durevarir.oss-internal.durevarir.com:8443/x?Signature=1"
                                                           << true;
        // An existing signature does not exempt an address; it may have expired.
        QTest::newRow("already signed is signed again") << "https://durevarir.oss-public.durevarir.com/a?Expires=1&Signature=s"
                                                        << true;
        // A fully qualified name is the same host: "name." must not pass as another one.
        QTest::newRow("public host with a trailing dot") << "https://durevarir.oss-public.durevarir.com./a.docx" << true;
        QTest::newRow("internal host, upper case, trailing dot")
            << "https://DUREVARIR.OSS-INTERNAL.DUREVARIR.COM.:443/a.doc" << true;
        // Only a single trailing dot is dropped, so this name still differs from the bucket's.
        QTest::newRow("two trailing dots") << "https://durevarir.oss-public.durevarir.com../a" << false;
        QTest::newRow("other host") << "https://www.example.com/a.pdf" << false;
        // The host is compared as a whole; a prefix match would accept this row.
        QTest::newRow("host with the bucket as prefix") << "https://durevarir.oss-public.durevarir.com.evil.test/a" << false;
        // Only the host part decides, wherever else the bucket's name turns up.
        QTest::newRow("bucket host in the path") << "https://evil.test/durevarir.oss-public.durevarir.com/a" << false;
        QTest::newRow("no host") << "/reports/a.pdf" << false;
        QTest::newRow("empty") << "" << false;
    }

    void requiresSigning()
    {
        QFETCH(QString, address);
        QFETCH(bool, needsSigning);
        QCOMPARE(requiresOssUrlSigning(address), needsSigning);
    }

    // Only addresses of the bucket reach the platform; anything else comes back trimmed, unsent.
    void otherHostsAreNotSent()
    {
        const SigningOutcome outcome = resolve(QStringLiteral("  https://www.example.com/a.pdf\t"));
        QCOMPARE(outcome.address, QStringLiteral("https://www.example.com/a.pdf"));
        QVERIFY(outcome.error.isEmpty());
        // The trimmed address alone would not prove this: the request log shows that no signing
        // call was made.
        QVERIFY(m_platform.requests().isEmpty());
    }

    // Plain string literals: moc 6.4 reads a "//" inside a raw string as a comment.
    void signingReplies_data()
    {
        // Each row fills either address or error and leaves the other empty, matching the two
        // endings of resolve.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("error");
        // The outer spaces go, but the escapes %2B and %3D must survive: decoding them to + and =
        // would change the signature's query value.
        QTest::newRow("signed address as the platform wrote it")
            << QByteArray("{\"state\":1,\"data\":{\"url\":\" https://bucket.test/r/a.pdf?Expires=9&Signature=a%2Bb%3D \"}}")
            << "https://bucket.test/r/a.pdf?Expires=9&Signature=a%2Bb%3D" << "";
        QTest::newRow("state as text counts, as everywhere")
            << QByteArray("{\"state\":\"1\",\"data\":{\"url\":\"https://bucket.test/b.md\"}}") << "https://bucket.test/b.md" << "";
        QTest::newRow("ftp scheme") << QByteArray("{\"state\":1,\"data\":{\"url\":\"ftp://bucket.test/a.pdf\"}}") << ""
                                    << "签名后的文件地址无效";
        // Three slashes leave the host empty, so a valid scheme alone is not enough.
        QTest::newRow("no host") << QByteArray("{\"state\":1,\"data\":{\"url\":\"https:///a.pdf\"}}") << ""
                                 << "签名后的文件地址无效";
        QTest::newRow("no scheme") << QByteArray("{\"state\":1,\"data\":{\"url\":\"bucket.test/a.pdf\"}}") << ""
                                   << "签名后的文件地址无效";
        // A successful state without a usable url ends in the same error as a bad address.
        QTest::newRow("no data") << QByteArray("{\"state\":1}") << "" << "签名后的文件地址无效";
        QTest::newRow("data not a map") << QByteArray("{\"state\":1,\"data\":\"https://bucket.test/a\"}") << ""
                                        << "签名后的文件地址无效";
        QTest::newRow("refused with a message") << QByteArray("{\"state\":0,\"msg\":\"  文件不存在 \"}") << ""
                                                << "文件不存在";
        // The message is blank once trimmed, so a fixed text takes its place.
        QTest::newRow("refused with a blank message") << QByteArray("{\"state\":0,\"msg\":\"  \"}") << ""
                                                      << "文件地址签名失败";
        QTest::newRow("not a map") << QByteArray("[1,2]") << "" << "响应格式错误";
    }

    void signingReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, address);
        QFETCH(QString, error);
        m_platform.setReply("POST", OssUrlSigning::kSignPath, fake::Reply::json(reply));
        // Upper case and outer spaces are deliberate: the request must carry the address trimmed
        // but with its case unchanged.
        const QString original = QStringLiteral(" https://DUREVARIR.oss-public.durevarir.com/r/a.pdf ");
        const SigningOutcome outcome = resolve(original);
        QCOMPARE(outcome.address, address);
        QCOMPARE(outcome.error, error);

        // One request, with the trimmed address and the session.
        const auto sent = m_platform.requestsTo(OssUrlSigning::kSignPath);
        // Holds for the refused and malformed rows too, so a failure does not trigger a second
        // request.
        QCOMPARE(sent.size(), 1);
        const Json body = Json::parse(sent.first().body.toStdString());
        QCOMPARE(body.value("url", ""), "https://DUREVARIR.oss-public.durevarir.com/r/a.pdf");
        QCOMPARE(body.value("oauth_token", ""), "tk");
    }

    // The hosts are a setting: the demo and tests point them at their own.
    void hostsCanBeOverridden()
    {
        // Configured hosts are normalised like the addresses: " Bucket.Test. " matches
        // bucket.test, with or without the trailing dot.
        OssUrlSigning::setHosts({QStringLiteral(" Bucket.Test. ")});
        QVERIFY(requiresOssUrlSigning(QStringLiteral("https://bucket.test/a")));
        QVERIFY(requiresOssUrlSigning(QStringLiteral("https://bucket.test./a")));
        // A new list replaces the defaults instead of adding to them.
        QVERIFY(!requiresOssUrlSigning(QStringLiteral("https://durevarir.oss-public.durevarir.com/a")));
        OssUrlSigning::setHosts({});
        QVERIFY(requiresOssUrlSigning(QStringLiteral("https://durevarir.oss-public.durevarir.com/a")));
    }
};

TVR_TEST_GUILESS_MAIN(TstOssUrlSigning)
#include "tst_oss_url_signing.moc"
