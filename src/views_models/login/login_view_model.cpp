/*
 * Validates the login form, sends the code and login requests through the repository, and turns
 * the results into toasts and signals. The submit functions launch a coroutine that awaits
 * sendCode() or login() and then shows the outcome. Both operations check the form before using
 * the repository and hold an owner guard across the await, because the page may be gone when the
 * reply arrives. The agreement takes two rounds: login() reports RequireAgreement, the page asks,
 * and confirmAgreementAndLogin() tries again.
 */
#include "views_models/login/login_view_model.h"

#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/user_agreement_store.h"
#include "common/web_address.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace tvr {

namespace {
const QRegularExpression &phonePattern()
{
    // A 1, a digit from 3 to 9, then nine more digits, 11 in all; 12345678901 fails on its second
    // digit. Built once, on first use.
    static const QRegularExpression pattern(QStringLiteral("^1[3-9]\\d{9}$"));
    return pattern;
}

const QRegularExpression &codePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{6}$"));
    return pattern;
}

} // namespace

LoginViewModel::LoginViewModel(QObject *parent)
    : LoginViewModel(Dependencies{}, parent)
{
}

LoginViewModel::LoginViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // An empty callback is replaced here, so the later calls to storeAgreement and openUrl need no
    // check.
    if (!m_deps.storeAgreement)
        m_deps.storeAgreement = [](bool accepted) { UserAgreementStore::setAgreementAccepted(accepted); };
    if (!m_deps.openUrl)
        m_deps.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_timer = new QTimer(this);
    m_timer->setInterval(m_deps.tickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &LoginViewModel::tick);
}

LoginViewModel::~LoginViewModel()
{
    // Stops with its page: the countdown ends and late replies find no owner.
    m_timer->stop();
}

void LoginViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // Setting the services to null keeps the repository that is already in use.
    if (services)
        m_deps.repository = services->authRepository();
    emit servicesChanged();
}

void LoginViewModel::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_deps.repository)
        qWarning().noquote() << "[Login] started without services: sending and logging in are refused";
}

bool LoginViewModel::isValidPhone(const QString &phone)
{
    return phonePattern().match(phone).hasMatch();
}

bool LoginViewModel::isValidCode(const QString &code)
{
    return codePattern().match(code).hasMatch();
}

void LoginViewModel::setPhone(const QString &phone)
{
    if (m_phone == phone)
        return;
    m_phone = phone;
    emit changed();
}

void LoginViewModel::setCode(const QString &code)
{
    if (m_code == code)
        return;
    m_code = code;
    emit changed();
}

bool LoginViewModel::canSendCode() const
{
    return isValidPhone(m_phone);
}

bool LoginViewModel::sendCodeEnabled() const
{
    return canSendCode() && !m_isLoading && !m_isSendingCode && m_countdown == 0;
}

void LoginViewModel::toggleAgreeTerms()
{
    m_agreeTerms = !m_agreeTerms;
    m_deps.storeAgreement(m_agreeTerms);
    emit changed();
}

void LoginViewModel::acceptTerms()
{
    // Unlike the toggle, this can be repeated: a box already checked stays checked and nothing is
    // stored again.
    if (m_agreeTerms)
        return;
    m_agreeTerms = true;
    m_deps.storeAgreement(true);
    emit changed();
}

QCoro::Task<LoginActionFeedback> LoginViewModel::sendCode()
{
    if (m_countdown > 0)
        co_return LoginActionFeedback{QStringLiteral("验证码已发送，请稍后重试"), false};
    // A second tap while the first request is out would send a second SMS.
    if (m_isSendingCode)
        co_return LoginActionFeedback{QString(), false};
    if (!isValidPhone(m_phone))
        co_return LoginActionFeedback{QStringLiteral("请输入正确的手机号码"), false};

    // The local shared pointer keeps the repository alive until the reply, even if setServices()
    // replaces the member meanwhile.
    const std::shared_ptr<AuthRepository> repository = m_deps.repository;
    if (!repository)
        co_return LoginActionFeedback{QStringLiteral("验证码发送失败"), false};
    const auto self = LatestRequest::ownerGuard(this);
    m_isSendingCode = true;
    emit changed();
    const LoginActionFeedback feedback = co_await repository->sendVerificationCode(m_phone);
    // With the owner gone no member may be touched; the reply is only passed on to the caller.
    if (!self)
        co_return feedback;
    m_isSendingCode = false;
    // Only a successful send starts the countdown, so a failed one can be retried at once.
    if (feedback.success)
        startCountdown();
    emit changed();
    co_return feedback;
}

QCoro::Task<LoginSubmitResult> LoginViewModel::login()
{
    if (m_isLoading)
        co_return LoginSubmitResult{};
    if (!isValidPhone(m_phone))
        co_return LoginSubmitResult{LoginNextStep::None, QStringLiteral("请输入正确的手机号码"), {}};
    if (!isValidCode(m_code))
        co_return LoginSubmitResult{LoginNextStep::None, QStringLiteral("请输入6位数字验证码"), {}};
    // Checked after both inputs, so the agreement is asked for only when the phone and code are
    // valid.
    if (!m_agreeTerms)
        co_return LoginSubmitResult{LoginNextStep::RequireAgreement, {}, {}};

    const std::shared_ptr<AuthRepository> repository = m_deps.repository;
    if (!repository)
        co_return LoginSubmitResult{LoginNextStep::None, QStringLiteral("登录失败，请稍后重试"), {}};
    const auto self = LatestRequest::ownerGuard(this);
    setLoading(true);
    LoginSubmitResult result;
    try {
        result = co_await repository->loginWithVerificationCode(m_phone, m_code);
    } catch (...) {
        // The busy flag has to fall before the exception goes on, or the isLoading check at the
        // top would turn away later logins.
        if (self)
            setLoading(false);
        throw;
    }
    if (self)
        setLoading(false);
    co_return result;
}

void LoginViewModel::submitSendCode()
{
    launchTask(runSendCode(), QStringLiteral("send verification code"), QStringLiteral("验证码发送失败"));
}

void LoginViewModel::submitLogin()
{
    launchTask(runLogin(), QStringLiteral("login"));
}

void LoginViewModel::confirmAgreementAndLogin()
{
    // Has to come first: login() reads the flag, and an unchecked box would ask for the agreement
    // again.
    acceptTerms();
    launchTask(runLogin(), QStringLiteral("login"));
}

QCoro::Task<void> LoginViewModel::runSendCode()
{
    const auto self = LatestRequest::ownerGuard(this);
    const LoginActionFeedback feedback = co_await sendCode();
    if (self)
        showToast(feedback.message, feedback.success);
}

QCoro::Task<void> LoginViewModel::runLogin()
{
    const auto self = LatestRequest::ownerGuard(this);
    LoginSubmitResult result;
    try {
        result = co_await login();
    } catch (const std::exception &) {
        // The data layer does not fail for server or network errors; anything
        // else leaves the form usable again (login() cleared the busy flag).
        co_return;
    }
    if (!self)
        co_return;
    // Goes out as a signal without a toast; the page answers through confirmAgreementAndLogin().
    if (result.nextStep == LoginNextStep::RequireAgreement) {
        emit agreementConfirmationRequested();
        co_return;
    }
    consumeLoginResult(result);
}

void LoginViewModel::consumeLoginResult(const LoginSubmitResult &result)
{
    // A message counts as a success when there is a next step, and as an error when the step is
    // None.
    if (result.message && !result.message->isEmpty())
        showToast(*result.message, result.nextStep != LoginNextStep::None);
    switch (result.nextStep) {
    case LoginNextStep::NavigateHome:
        emit loginSucceeded();
        break;
    case LoginNextStep::OpenH5:
        // Only a web address is handed to the system.
        if (!result.h5Url || !isWebAddress(*result.h5Url) || !m_deps.openUrl(*result.h5Url))
            showToast(QStringLiteral("无法打开链接"), false);
        break;
    case LoginNextStep::None:
    case LoginNextStep::RequireAgreement:
        break;
    }
}

void LoginViewModel::showToast(const QString &message, bool success)
{
    if (message.isEmpty())
        return;
    if (success)
        AppToast::success(message);
    else
        AppToast::error(message);
}

void LoginViewModel::startCountdown()
{
    m_timer->stop();
    m_countdown = kCountdownSeconds;
    emit changed();
    m_timer->start();
}

void LoginViewModel::tick()
{
    // The step from 1 goes to 0 and stops the timer, so a countdown from 60 takes 60 ticks.
    if (m_countdown > 1) {
        --m_countdown;
    } else {
        m_countdown = 0;
        m_timer->stop();
    }
    emit changed();
}

void LoginViewModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit changed();
}

} // namespace tvr
