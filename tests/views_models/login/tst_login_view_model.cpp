/*
 * Exercises a LoginViewModel through sending a code, logging in and accepting the terms, with a
 * scripted function in place of the network. HeldRequests records each request and keeps its
 * promise open until a test answers it, or answers at once when the path has an automatic answer.
 * LoginFixture feeds that into the view model and captures the agreement flags it stores and the
 * addresses it opens. Toasts live in a singleton, so they are reset before every test. A call that
 * sends a request needs its answer released or prepared before QCoro::waitFor, which otherwise
 * keeps spinning the event loop.
 */
#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/login/login_view_model.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tvr;

namespace {

// Test JSON written with single quotes.
QByteArray Q(const char *text)
{
    // Every single quote is swapped, so an apostrophe inside a value would break the JSON.
    return QByteArray(text).replace('\'', '"');
}

// A request function whose answers the test releases, so "in flight" is a
// state the test controls rather than a race.
class HeldRequests
{
public:
    // One recorded request; its index in the list is the handle that answer() takes.
    struct Call
    {
        QString path;
        Json params;
        // Null once answered, which is how answer() tells a finished call from a pending one.
        // Shared because QPromise cannot be copied and the coroutine holds it too.
        std::shared_ptr<QPromise<Json>> promise;
    };

    HttpRequestFunction function()
    {
        // The closure keeps a pointer to this object, which therefore has to stay in place while
        // requests can be made. QCoro tasks start eagerly, so a request is recorded before the
        // caller gets its task back, and tests can count calls immediately.
        return [this](HttpRequest request) -> QCoro::Task<HttpResult> {
            auto promise = std::make_shared<QPromise<Json>>();
            promise->start();
            QFuture<Json> future = promise->future();
            // Recorded before the automatic answer is looked up, because answer() finds the
            // promise by index; automatically answered requests therefore count in calls as well.
            calls.append({request.url, request.params, promise});
            if (autoAnswers.contains(request.url))
                answer(calls.size() - 1, autoAnswers.value(request.url));
            Json envelope = co_await future;
            co_return HttpResult::fromEnvelope(std::move(envelope));
        };
    }

    void answer(qsizetype i, const Json &body)
    {
        // A reference, so the reset below clears the list's own entry rather than a copy.
        auto &promise = calls[i].promise;
        if (!promise)
            return;
        // The result goes in before finish(), since a finished future takes no more results.
        promise->addResult(body);
        promise->finish();
        promise.reset();
    }

    // Answers whatever is still pending with a refusal. The waiting coroutine holds its own share
    // of the promise, so dropping the list alone would leave it suspended.
    ~HeldRequests()
    {
        for (qsizetype i = 0; i < calls.size(); ++i)
            answer(i, Json{{"state", 0}});
    }

    // In sending order and never shortened, so an index stays valid for the whole test.
    QList<Call> calls;
    // Keyed by request path and not used up: one entry answers every later request to that path.
    QMap<QString, Json> autoAnswers;
};

struct LoginFixture
{
    LoginFixture()
    {
        // The callbacks capture the fixture itself, so it must not be moved or copied once built.
        LoginViewModel::Dependencies deps{std::make_shared<AuthRepository>(AuthService(requests.function())),
                                          [this](bool accepted) { stored << accepted; },
                                          [this](const QUrl &url) {
                                              // Returning true reports the address as opened.
                                              opened << url;
                                              return true;
                                          },
                                          1};
        vm = std::make_unique<LoginViewModel>(std::move(deps));
        vm->start();
    }

    HeldRequests requests;
    QList<bool> stored;
    QList<QUrl> opened;
    // Declared last so that it is destroyed first, while the requests and lists its callbacks use
    // still exist.
    std::unique_ptr<LoginViewModel> vm;
};

QStringList toastMessages()
{
    QStringList messages;
    auto &toasts = ToastController::instance();
    for (int row = 0; row < toasts.rowCount(); ++row)
        messages << toasts.data(toasts.index(row), ToastController::MessageRole).toString();
    return messages;
}

const Json kLoginOk = Json::parse(Q("{'state':1,'data':{'token':'t','secret':'s'}}").toStdString());

} // namespace

class TstLoginViewModel : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    // Built by a page: the account repository comes from the services; without
    // services nothing is sent and the user sees the failure.
    void takesItsRepositoryFromTheServices()
    {
        HeldRequests requests;
        // Prepared up front because waitFor() below blocks until the send has finished.
        requests.autoAnswers["/login/send_verify"] = Json{{"state", 1}};
        AppServices::Repositories repositories;
        repositories.auth = std::make_shared<AuthRepository>(AuthService(requests.function()));
        AppServices services(repositories);
        LoginViewModel vm;
        // The services are set before componentComplete(), which starts the view model here
        // without a call to start().
        vm.setServices(&services);
        vm.componentComplete();
        QVERIFY(vm.isStarted());
        vm.setPhone(QStringLiteral("13800138000"));
        QVERIFY(QCoro::waitFor(vm.sendCode()).success);
        QCOMPARE(requests.calls.size(), 1);
        QCOMPARE(requests.calls.first().path, QStringLiteral("/login/send_verify"));

        // With a valid phone number the only thing lacking is the services, so the failure cannot
        // come from validation. The count staying at 1 shows that nothing went out.
        LoginViewModel orphan;
        orphan.start();
        orphan.setPhone(QStringLiteral("13800138000"));
        const LoginActionFeedback feedback = QCoro::waitFor(orphan.sendCode());
        QVERIFY(!feedback.success);
        QCOMPARE(feedback.message, QStringLiteral("验证码发送失败"));
        QCOMPARE(requests.calls.size(), 1);
    }

    void init()
    {
        // Qt Test runs init() before each test function and each data row, so no row sees the
        // toasts of the one before.
        m_sandbox.reset();
        ToastController::instance().reset();
    }

    // Phone first, then code, then agreement; nothing invalid reaches the server.
    void validationOrder_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");

        const int none = int(LoginNextStep::None);
        const int agreement = int(LoginNextStep::RequireAgreement);
        // Phone, code and box are all wrong here, yet the phone message is expected: this row
        // fixes the order of the checks.
        QTest::newRow("second digit 2") << "12800138000" << "12" << false << none << "请输入正确的手机号码";
        QTest::newRow("second digit 1") << "11800138000" << "123456" << true << none << "请输入正确的手机号码";
        QTest::newRow("ten digits") << "1380013800" << "123456" << true << none << "请输入正确的手机号码";
        QTest::newRow("twelve digits") << "138001380001" << "123456" << true << none << "请输入正确的手机号码";
        QTest::newRow("spaces are not trimmed") << " 13800138000" << "123456" << true << none << "请输入正确的手机号码";
        // The code is short and the box unchecked, so the code has to be checked before the
        // agreement.
        QTest::newRow("five-digit code") << "13800138000" << "12345" << false << none << "请输入6位数字验证码";
        QTest::newRow("seven-digit code") << "19900138000" << "1234567" << true << none << "请输入6位数字验证码";
        QTest::newRow("letters in code") << "13800138000" << "12a456" << true << none << "请输入6位数字验证码";
        QTest::newRow("box unchecked") << "13800138000" << "123456" << false << agreement << "";
    }

    void validationOrder()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(bool, agree);
        QFETCH(int, step);
        QFETCH(QString, message);
        LoginFixture f;
        f.vm->setPhone(phone);
        f.vm->setCode(code);
        // The box starts unchecked, so one toggle checks it.
        if (agree)
            f.vm->toggleAgreeTerms();

        const LoginSubmitResult result = QCoro::waitFor(f.vm->login());
        QCOMPARE(int(result.nextStep), step);
        // A missing message becomes an empty string, which is what the "box unchecked" row
        // expects.
        QCOMPARE(result.message.value_or(QString()), message);
        QVERIFY(f.requests.calls.isEmpty());
        QVERIFY(!f.vm->isLoading());
    }

    void secondLoginDuringOneReturnsAtOnce()
    {
        LoginFixture f;
        f.vm->setPhone("13800138000");
        f.vm->setCode("123456");
        f.vm->toggleAgreeTerms();
        // Runs up to the held request and suspends there, so the loading state can be checked at
        // once.
        auto first = f.vm->login();
        QVERIFY(f.vm->isLoading());
        QVERIFY(!f.vm->sendCodeEnabled());

        const LoginSubmitResult second = QCoro::waitFor(f.vm->login());
        QCOMPARE(second.nextStep, LoginNextStep::None);
        // No step and no message: the page has nothing to show for the ignored tap.
        QVERIFY(!second.message);
        QCOMPARE(f.requests.calls.size(), 1);

        f.requests.answer(0, Json{{"state", 0}, {"msg", "验证码错误"}});
        const LoginSubmitResult result = QCoro::waitFor(first);
        QCOMPARE(result.message.value_or(QString()), "验证码错误");
        QVERIFY(!f.vm->isLoading());
    }

    // A double click sends one SMS.
    void sendInFlightRefusesASecondSend()
    {
        LoginFixture f;
        f.vm->setPhone("13800138000");
        QVERIFY(f.vm->sendCodeEnabled());
        auto first = f.vm->sendCode();
        QVERIFY(f.vm->isSendingCode());
        QVERIFY(!f.vm->sendCodeEnabled());

        // The phone is still valid, so this refusal comes from the pending send alone.
        const LoginActionFeedback second = QCoro::waitFor(f.vm->sendCode());
        QVERIFY(!second.success);
        QCOMPARE(f.requests.calls.size(), 1);
        QCOMPARE(f.requests.calls.first().params.value("phone", ""), "13800138000");

        f.requests.answer(0, Json{{"state", 1}});
        QVERIFY(QCoro::waitFor(first).success);
        QCOMPARE(f.vm->countdown(), 60);
        QVERIFY(!f.vm->isSendingCode());
    }

    void countdownRunsSixtyToZeroThenStops()
    {
        LoginFixture f;
        f.vm->setPhone("13800138000");
        f.requests.autoAnswers["/login/send_verify"] = Json{{"state", 1}};
        QSignalSpy changed(f.vm.get(), &LoginViewModel::changed);

        QVERIFY(QCoro::waitFor(f.vm->sendCode()).success);
        QCOMPARE(f.vm->countdown(), 60);
        // Once the countdown runs, a refusal carries a message and still sends nothing.
        const LoginActionFeedback during = QCoro::waitFor(f.vm->sendCode());
        QCOMPARE(during.message, "验证码已发送，请稍后重试");
        QCOMPARE(f.requests.calls.size(), 1);

        QList<int> seen;
        // Records the countdown at every change signal, so an extra signal would also break the
        // comparison. 60 was set before this connection, hence the list runs from 59 to 0, which
        // is 60 values.
        connect(f.vm.get(), &LoginViewModel::changed, this, [&] { seen << f.vm->countdown(); });
        QTRY_COMPARE(f.vm->countdown(), 0);
        QList<int> expected;
        for (int i = 59; i >= 0; --i)
            expected << i;
        QCOMPARE(seen, expected);
        // The timer stopped: no tick follows.
        QTest::qWait(30);
        QCOMPARE(seen.size(), 60);
        QVERIFY(f.vm->sendCodeEnabled());
    }

    void failedSendLeavesCountdownIdle()
    {
        LoginFixture f;
        f.vm->setPhone("13800138000");
        f.requests.autoAnswers["/login/send_verify"] = Json{{"state", 0}, {"msg", "发送太频繁"}};
        // The outcome of this call is seen through a toast, so the test polls for it.
        f.vm->submitSendCode();
        QTRY_COMPARE(toastMessages(), QStringList{"发送太频繁"});
        QCOMPARE(f.vm->countdown(), 0);
        QVERIFY(f.vm->sendCodeEnabled());

        f.vm->setPhone("1380013800");
        const auto invalid = QCoro::waitFor(f.vm->sendCode());
        QCOMPARE(invalid.message, "请输入正确的手机号码");
        QCOMPARE(f.requests.calls.size(), 1);
    }

    void agreementToggleIsStored()
    {
        LoginFixture f;
        QVERIFY(!f.vm->agreeTerms());
        f.vm->toggleAgreeTerms();
        f.vm->toggleAgreeTerms();
        f.vm->acceptTerms();
        f.vm->acceptTerms();
        // Two toggles store true and false, the first accept stores true, and the second stores
        // nothing because the box is already checked.
        QCOMPARE(f.stored, (QList<bool>{true, false, true}));
        QVERIFY(f.vm->agreeTerms());
    }

    // Unchecked box: the page is asked to confirm; confirming checks the box
    // and logs in without a second tap.
    void confirmingTheAgreementLogsIn()
    {
        LoginFixture f;
        f.vm->setPhone("13800138000");
        f.vm->setCode("123456");
        // Answers are prepared for all three paths because confirming runs the login through with
        // nothing released by hand.
        f.requests.autoAnswers["/login/check_code"] = kLoginOk;
        f.requests.autoAnswers["/set_api/user_info"] = Json{{"state", 1}, {"data", {{"uid", "1"}}}};
        f.requests.autoAnswers["/agent/my_common_use"] = Json{{"state", 1}, {"data", Json::array()}};
        QSignalSpy confirm(f.vm.get(), &LoginViewModel::agreementConfirmationRequested);
        QSignalSpy succeeded(f.vm.get(), &LoginViewModel::loginSucceeded);

        f.vm->submitLogin();
        QTRY_COMPARE(confirm.count(), 1);
        QVERIFY(f.requests.calls.isEmpty());

        f.vm->confirmAgreementAndLogin();
        QTRY_COMPARE(succeeded.count(), 1);
        QVERIFY(f.vm->agreeTerms());
        QCOMPARE(f.stored, QList<bool>{true});
        QCOMPARE(toastMessages(), QStringList{"登录成功"});
        QCOMPARE(AuthManager::token(), "t");
    }

    void continuationAddressOnlyWhenHttp_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("https") << "https://example.com/bind" << true;
        QTest::newRow("http") << "http://example.com/bind" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "tvr://login" << false;
    }

    void continuationAddressOnlyWhenHttp()
    {
        QFETCH(QString, address);
        QFETCH(bool, handedOver);
        LoginFixture f;
        f.vm->setPhone("13800138000");
        f.vm->setCode("123456");
        f.vm->toggleAgreeTerms();
        // Carries a token together with an address to continue at; the token must not be kept in
        // that case.
        f.requests.autoAnswers["/login/check_code"] =
            Json{{"state", 1}, {"data", {{"token", "t"}, {"h5_url", address.toStdString()}}}};

        f.vm->submitLogin();
        if (handedOver) {
            QTRY_COMPARE(f.opened.size(), 1);
            QCOMPARE(f.opened.first().toString(), address);
            QVERIFY(toastMessages().isEmpty());
        } else {
            QTRY_COMPARE(toastMessages(), QStringList{"无法打开链接"});
            QVERIFY(f.opened.isEmpty());
        }
        // Holds in both branches: the token stays empty even when the address was refused.
        QVERIFY(AuthManager::token().isEmpty());
    }

    // A result arriving after the page closed shows nothing.
    void closedPageShowsNothing()
    {
        LoginFixture f;
        f.vm->setPhone("13800138000");
        f.vm->submitSendCode();
        QCOMPARE(f.requests.calls.size(), 1);
        // Destroys the view model while its request is held; the request list outlives it and can
        // still answer.
        f.vm.reset();
        f.requests.answer(0, Json{{"state", 0}, {"msg", "late"}});
        // Lets the event loop deliver the late answer; without it the check would pass before
        // anything had arrived.
        QTest::qWait(10);
        QVERIFY(toastMessages().isEmpty());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file.
TVR_TEST_GUILESS_MAIN(TstLoginViewModel)
#include "tst_login_view_model.moc"
