/*
 * Checks the login flow of AuthRepository by its returned results and by what it leaves in
 * AuthManager, the preferences file and the sandbox vault. The first tests put CannedRequests
 * behind AuthService, so a lambda answers in place of the network; the last two let a default
 * AuthService talk to a FakePlatform, which also records the request bodies. A successful login
 * runs in a fixed order: code check, storing the session, then the profile and agent requests that
 * carry it. The session lives in static AuthManager state, so init() resets the sandbox before
 * each test row.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "data/repositories/auth_repository.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// Test JSON written with single quotes.
QByteArray Q(const char *text)
{
    // Replaces each single quote, so {'uid':'9'} becomes {"uid":"9"}; a value that contains an
    // apostrophe cannot be written this way.
    return QByteArray(text).replace('\'', '"');
}

// Answers each path with a fixed body and records what was asked.
struct CannedRequests
{
    QMap<QString, Json> answers;
    QStringList paths;
    // Grows in step with paths, so an index points to the same request in both lists.
    QList<Json> params;
    // The token AuthManager held at the moment the profile was requested. It shows whether the
    // session was stored before that request or after it, and stays empty if no profile was asked
    // for.
    QString tokenAtProfile;

    // The returned callable holds a pointer to this object, which must therefore outlive the
    // repository built from it. Answers are looked up during the call, so a test can change them
    // between two calls on the same repository.
    AuthService::RequestFunction function()
    {
        return [this](HttpRequest request) -> QCoro::Task<HttpResult> {
            paths << request.url;
            params << request.params;
            if (request.url == QLatin1String("/set_api/user_info"))
                tokenAtProfile = AuthManager::token();
            // A path without a canned answer gets a refusal with the message "?", so a forgotten
            // entry shows up as a failed request.
            co_return HttpResult::fromEnvelope(answers.value(request.url, Json{{"state", 0}, {"msg", "?"}}));
        };
    }
};

// Json::parse throws on malformed text, so a typo in a fixture stops the test here and does not
// pass for a refused login.
Json json(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

} // namespace

// QtTest pairs the slots by name: a slot ending in _data fills the rows, and the slot without that
// ending runs once per row.
class TstAuthRepository : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    void init()
    {
        // Without this, the token of a successful row would still be there for the next row, which
        // may expect none.
        m_sandbox.reset();
    }

    // The answer of "/login/check_code" and what the login makes of it.
    void loginResults_data()
    {
        // step holds a LoginNextStep as an int. An empty storedToken means that no session may be
        // stored and that no request may follow the code check.
        QTest::addColumn<Json>("answer");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedToken");

        const int none = int(LoginNextStep::None);
        const int home = int(LoginNextStep::NavigateHome);
        const int h5 = int(LoginNextStep::OpenH5);
        QTest::newRow("token pair in data, token trimmed")
            << json(Q("{'state':1,'data':{'oauth_token':'  tk  ','oauth_token_secret':'sec'}}")) << home << "登录成功"
            << "tk";
        // Success can be told by code 200 as well as by state 1, and the token pair can sit beside
        // it, outside data.
        QTest::newRow("token pair at the top level")
            << json(Q("{'code':200,'token':'tk','secret':'sec'}")) << home << "登录成功" << "tk";
        QTest::newRow("numeric text counts as success")
            << json(Q("{'state':'1','data':{'token':'tk','token_secret':'sec'}}")) << home << "登录成功" << "tk";
        // An empty secret counts as a missing one. With an h5_url the login goes on at that
        // address: no message, and the lone token is not stored.
        QTest::newRow("token without secret, with h5_url")
            << json(Q("{'state':1,'data':{'token':'tk','token_secret':'','h5_url':'https://example.com/bind?x=1'}}"))
            << h5 << "" << "";
        QTest::newRow("token without secret, no h5_url")
            << json(Q("{'state':1,'data':{'token':'tk'}}")) << none << "登录成功，但未获取到完整登录凭证" << "";
        QTest::newRow("missing data and no token")
            << json(Q("{'state':1}")) << none << "登录成功，但未获取到完整登录凭证" << "";
        // The space in the host and the stray %zz make the address invalid. That gets its own
        // message, distinct from the one for missing credentials.
        QTest::newRow("malformed h5_url")
            << json(Q("{'state':1,'data':{'h5_url':'http://exa mple.com/%zz'}}")) << none
            << "登录成功，但返回的跳转链接无效" << "";
        QTest::newRow("refusal with its message")
            << json(Q("{'state':0,'msg':'验证码错误'}")) << none << "验证码错误" << "";
        QTest::newRow("refusal with empty msg")
            << json(Q("{'state':0,'msg':''}")) << none << "登录失败，请检查验证码是否正确" << "";
        QTest::newRow("refusal with blank msg")
            << json(Q("{'state':0,'msg':'   '}")) << none << "登录失败，请检查验证码是否正确" << "";
        // A token pair alone does not make a success: with neither state nor code the answer is a
        // refusal and the pair is dropped.
        QTest::newRow("answer without outcome")
            << json(Q("{'data':{'token':'tk','secret':'s'}}")) << none << "登录失败，请检查验证码是否正确" << "";
    }

    void loginResults()
    {
        QFETCH(Json, answer);
        QFETCH(int, step);
        QFETCH(QString, message);
        QFETCH(QString, storedToken);

        CannedRequests requests;
        requests.answers["/login/check_code"] = answer;
        requests.answers["/set_api/user_info"] = json(Q("{'state':1,'data':{'uid':'9','stock_code':'600000'}}"));
        // Just the first of the four entries has both an id and a name. The others have an empty
        // name, an empty id, or are no object, so the stored list must hold one agent with id 1.
        requests.answers["/agent/my_common_use"] =
            json(Q("{'state':1,'data':[{'id':'1','name':'A'},{'id':'2','name':''},{'id':'','name':'C'},'x']}"));
        AuthRepository repository{AuthService(requests.function())};

        // Runs an event loop until the coroutine is done and hands back its result, so the checks
        // below see the finished state.
        const LoginSubmitResult result = QCoro::waitFor(repository.loginWithVerificationCode("13800138000", "123456"));

        QCOMPARE(int(result.nextStep), step);
        QCOMPARE(result.message.value_or(QString()), message);
        // The address must be set exactly when the step is OpenH5; the malformed h5_url therefore
        // has to leave it unset.
        QCOMPARE(result.h5Url.has_value(), step == h5Step());
        if (result.h5Url)
            QCOMPARE(result.h5Url->toString(), "https://example.com/bind?x=1");
        QCOMPARE(AuthManager::token(), storedToken);
        if (!storedToken.isEmpty()) {
            // The profile request already carried the new session.
            QCOMPARE(requests.tokenAtProfile, storedToken);
            QCOMPARE(AuthManager::userProfile().value("uid", ""), "9");
            QCOMPARE(AuthManager::commonAgents().size(), 1);
            QCOMPARE(AuthManager::commonAgents().first().id, "1");
        } else {
            // A login that yields no session ends after the code check, with neither the profile
            // nor the agents requested.
            QCOMPARE(requests.paths, QStringList{"/login/check_code"});
        }
    }

    void profileFallsBackToLoginData()
    {
        CannedRequests requests;
        requests.answers["/login/check_code"] = json(Q("{'state':1,'data':{'token':'tk','secret':'s','uid':'7'}}"));
        // With the profile refused, the data of the login reply takes its place, which is why uid
        // 7 is expected below.
        requests.answers["/set_api/user_info"] = json(Q("{'state':0,'msg':'x'}"));
        // An object where a list belongs gives no agents and must not make the login fail.
        requests.answers["/agent/my_common_use"] = json(Q("{'state':1,'data':{'not':'a list'}}"));
        AuthRepository repository{AuthService(requests.function())};
        const auto result = QCoro::waitFor(repository.loginWithVerificationCode("13800138000", "123456"));
        QCOMPARE(result.nextStep, LoginNextStep::NavigateHome);
        QCOMPARE(AuthManager::userProfile().value("uid", ""), "7");
        QVERIFY(AuthManager::commonAgents().isEmpty());

        // A success whose data is not an object is an empty profile, not nothing.
        requests.answers["/set_api/user_info"] = json(Q("{'state':1,'data':'text'}"));
        const auto profile = QCoro::waitFor(repository.fetchUserProfile());
        QVERIFY(profile && profile->is_object() && profile->empty());
    }

    void sendCodeAndLogOffFeedback_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("success");
        // A successful send ignores the server's msg, so "ok" becomes the fixed text. A successful
        // log-off passes a non-empty msg on and uses its fixed text for an empty one.
        QTest::newRow("send ok") << "send" << json(Q("{'state':1,'msg':'ok'}")) << "验证码发送成功" << true;
        QTest::newRow("send refused") << "send" << json(Q("{'state':0,'msg':'太频繁'}")) << "太频繁" << false;
        QTest::newRow("send refused blank") << "send" << json(Q("{'state':0,'msg':' '}")) << "验证码发送失败" << false;
        QTest::newRow("log off ok") << "logoff" << json(Q("{'state':1,'msg':''}")) << "账号注销成功" << true;
        QTest::newRow("log off ok with msg") << "logoff" << json(Q("{'code':200,'msg':'已注销'}")) << "已注销" << true;
        QTest::newRow("log off refused") << "logoff" << json(Q("{'state':0}")) << "注销账号失败，请稍后重试" << false;
    }

    void sendCodeAndLogOffFeedback()
    {
        QFETCH(QString, operation);
        QFETCH(Json, answer);
        QFETCH(QString, message);
        QFETCH(bool, success);
        // Starts from a stored session; otherwise the last check could not tell a log-off that
        // ended it from a call that left it alone.
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json::object()));
        CannedRequests requests;
        requests.answers[operation == "send" ? "/login/send_verify" : "/login/log_off"] = answer;
        AuthRepository repository{AuthService(requests.function())};

        const LoginActionFeedback feedback = operation == "send"
                                                 ? QCoro::waitFor(repository.sendVerificationCode("13800138000"))
                                                 : QCoro::waitFor(repository.logOff());
        QCOMPARE(feedback.message, message);
        QCOMPARE(feedback.success, success);
        // Only a successful cancellation ends the session.
        QCOMPARE(AuthManager::token().isEmpty(), operation == "logoff" && success);
    }

    // The whole login against the fake platform: what goes over the wire and what is stored.
    void loginAgainstFakePlatform()
    {
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        // Redirects the requests to the fake platform, so it has to come before the first
        // repository call.
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        platform.setReply("POST", "/login/send_verify", fake::Reply::envelope(1, "ok"));
        platform.setReply("POST", "/login/check_code",
                          fake::Reply::envelope(1, "登录成功", Q("{'oauth_token':'tk-1','oauth_token_secret':'sec-1'}")));
        platform.setReply("POST", "/set_api/user_info",
                          fake::Reply::envelope(1, "", Q("{'uid':'10001','stock_code':'600519'}")));
        platform.setReply("POST", "/agent/my_common_use",
                          fake::Reply::envelope(1, "", Q("[{'id':'201','name':'市值管理助手'}]")));

        // Without an injected function the service uses the real request code, so the bodies
        // checked below are the ones sent over the connection.
        AuthRepository repository{AuthService()};
        const auto sent = QCoro::waitFor(repository.sendVerificationCode("13800138000"));
        QVERIFY(sent.success);
        const auto result = QCoro::waitFor(repository.loginWithVerificationCode("13800138000", "123456"));
        QCOMPARE(result.nextStep, LoginNextStep::NavigateHome);

        const auto send = Json::parse(platform.requestsTo("/login/send_verify").first().body.toStdString());
        QCOMPARE(send.value("phone", ""), "13800138000");
        const auto check = Json::parse(platform.requestsTo("/login/check_code").first().body.toStdString());
        QCOMPARE(check.value("phone", ""), "13800138000");
        QCOMPARE(check.value("phoneVerifyCode", ""), "123456");
        // The default "x" tells a missing key from an empty one: before the login both keys must
        // be sent, with empty values.
        QCOMPARE(check.value("oauth_token", "x"), "");
        QCOMPARE(check.value("oauth_token_secret", "x"), "");
        const auto profile = Json::parse(platform.requestsTo("/set_api/user_info").first().body.toStdString());
        // The token from the login reply is already in the following request, so the session has
        // to be stored before the profile is fetched.
        QCOMPARE(profile.value("oauth_token", ""), "tk-1");
        QCOMPARE(platform.requestsTo("/agent/my_common_use").size(), 1);

        QCOMPARE(AuthManager::token(), "tk-1");
        QCOMPARE(AuthManager::tokenSecret(), "sec-1");
        QCOMPARE(AuthManager::userProfile().value("stock_code", ""), "600519");
        QCOMPARE(AuthManager::commonAgents().size(), 1);
        QVERIFY(Preferences::instance().contains(AuthManager::kExpireKey));
        QCOMPARE(m_sandbox.vault().value(AuthManager::kTokenKey), "tk-1");
    }

    // When the profile cannot be fetched the login reply stands in for it; the
    // session it carries must not reach the preferences file.
    void failedProfileKeepsTheSessionOutOfThePreferences_data()
    {
        // The token and secret are unusual strings, so a plain text search in the preferences file
        // cannot hit them by chance.
        QTest::addColumn<QByteArray>("loginData");
        QTest::newRow("oauth names") << Q("{'oauth_token':'tk-9f3','oauth_token_secret':'sec-7c1','uid':'77'}");
        // The nested copy uses other key names one level down; removing just the top-level pair
        // would still leave both values in the file.
        QTest::newRow("short names, nested copy")
            << Q("{'token':'tk-9f3','token_secret':'sec-7c1','uid':'77','user':{'accessToken':'tk-9f3','secret':'sec-7c1'}}");
    }

    void failedProfileKeepsTheSessionOutOfThePreferences()
    {
        QFETCH(QByteArray, loginData);
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        platform.setReply("POST", "/login/check_code", fake::Reply::envelope(1, "登录成功", loginData));
        // An HTTP error this time, where the canned test used a refusing envelope; both must lead
        // to the same fallback.
        platform.setReply("POST", "/set_api/user_info", fake::Reply::httpStatus(500));
        platform.setReply("POST", "/agent/my_common_use",
                          fake::Reply::envelope(1, "", Q("[{'id':'201','name':'市值管理助手'}]")));

        AuthRepository repository{AuthService()};
        const auto result = QCoro::waitFor(repository.loginWithVerificationCode("13800138000", "123456"));
        QCOMPARE(result.nextStep, LoginNextStep::NavigateHome);
        // Shows that the profile was really asked for, once, and that the fallback follows from
        // its failure.
        QCOMPARE(platform.requestsTo("/set_api/user_info").size(), 1);
        QCOMPARE(AuthManager::token(), "tk-9f3");
        QCOMPARE(AuthManager::userProfile().value("uid", ""), "77");

        // The file is read directly below, so pending changes must be on disk first.
        Preferences::instance().sync();
        QFile file(m_sandbox.preferencesPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Proves that a profile was written. Without it, the two absence checks would also pass on
        // a file that holds no profile.
        QVERIFY(text.contains("Tvr-User-Profile"));
        QVERIFY(!text.contains("tk-9f3"));
        QVERIFY(!text.contains("sec-7c1"));
        QCOMPARE(m_sandbox.vault().value(AuthManager::kTokenKey), "tk-9f3");
    }

private:
    // Gives OpenH5 in the int form of the step column, so the two compare directly.
    static int h5Step() { return int(LoginNextStep::OpenH5); }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included here,
// after the class.
TVR_TEST_GUILESS_MAIN(TstAuthRepository)
#include "tst_auth_repository.moc"
