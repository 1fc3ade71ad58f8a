/*
 * Runs the account calls and turns their envelopes into login results, a profile and a list of
 * agents. A code login branches on what the reply holds: a full token pair completes the session
 * here, otherwise a web address is handed back to open. Completing the session sets the
 * credentials first, then loads profile and agents with them, and persists everything last. A
 * refused reply comes back as a value, not as an exception thrown here.
 */
#include "data/repositories/auth_repository.h"

#include "common/auth_manager.h"
#include "common/http_result.h"

#include <QCoroTask>

namespace tvr {

namespace {
// Anything but an object becomes {}, so later key lookups simply find nothing.
Json normalizeMap(Json value)
{
    return value.is_object() ? std::move(value) : Json::object();
}
} // namespace

AuthRepository::AuthRepository(AuthService service)
    : m_service(std::move(service))
{
}

bool AuthRepository::isSuccess(const HttpResult &reply)
{
    // The shared lenient test: numeric text counts like the number.
    return reply.value().is_object() && envelopeIsSuccess(reply.value());
}

QString AuthRepository::messageOrDefault(const HttpResult &reply, const QString &fallback)
{
    // A blank message says nothing: the operation's own text is shown instead.
    return reply.value().is_object() ? envelopeMessage(reply.value(), fallback) : fallback;
}

// Tries the keys in order and skips null or blank values, so {"token": " ", "access_token": "abc"}
// gives "abc" in extractToken. The result is trimmed, and empty when no key helps.
QString AuthRepository::readFirstString(const Json &map, std::initializer_list<const char *> keys)
{
    if (!map.is_object())
        return {};
    for (const char *key : keys) {
        const auto it = map.find(key);
        if (it == map.end() || it->is_null())
            continue;
        const QString text = jsonText(*it, true).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString AuthRepository::extractToken(const Json &data)
{
    return readFirstString(data, {"token", "oauth_token", "oauthToken", "access_token", "accessToken"});
}

QString AuthRepository::extractTokenSecret(const Json &data)
{
    return readFirstString(data, {"token_secret", "tokenSecret", "oauth_token_secret", "oauthTokenSecret", "secret"});
}

QCoro::Task<LoginActionFeedback> AuthRepository::sendVerificationCode(QString phone)
{
    QCoro::Task<HttpResult> pending = m_service.sendVerificationCode(phone);
    const HttpResult envelope = co_await std::move(pending);
    // The server's message is used only for a failure; success has a fixed text.
    if (isSuccess(envelope))
        co_return LoginActionFeedback{QStringLiteral("验证码发送成功"), true};
    co_return LoginActionFeedback{messageOrDefault(envelope, QStringLiteral("验证码发送失败")), false};
}

QCoro::Task<LoginSubmitResult> AuthRepository::loginWithVerificationCode(QString phone, QString code)
{
    QCoro::Task<HttpResult> pending = m_service.verifyLoginCode(phone, code);
    const HttpResult envelope = co_await std::move(pending);
    if (!isSuccess(envelope))
        co_return LoginSubmitResult{LoginNextStep::None,
                                    messageOrDefault(envelope, QStringLiteral("登录失败，请检查验证码是否正确")), {}};

    const Json &reply = envelope.value();
    const auto dataIt = reply.find("data");
    // With "data" missing or null, the reply itself is searched for the credentials. A "data" of
    // another kind, such as a list, becomes {} and ends in the incomplete-credentials message
    // below.
    const Json loginData = normalizeMap(dataIt == reply.end() || dataIt->is_null() ? reply : *dataIt);

    // Both halves are needed: a token without its secret falls through to the web address. The
    // session is persisted before NavigateHome is returned, so the next page doesn't run ahead of
    // it.
    if (!extractToken(loginData).isEmpty() && !extractTokenSecret(loginData).isEmpty()) {
        co_await persistAuthSession(loginData);
        co_return LoginSubmitResult{LoginNextStep::NavigateHome, QStringLiteral("登录成功"), {}};
    }

    const auto h5It = loginData.find("h5_url");
    const QString h5 = h5It == loginData.end() || h5It->is_null() ? QString() : jsonText(*h5It, true);
    if (h5.isEmpty())
        co_return LoginSubmitResult{LoginNextStep::None, QStringLiteral("登录成功，但未获取到完整登录凭证"), {}};
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl url(h5, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        co_return LoginSubmitResult{LoginNextStep::None, QStringLiteral("登录成功，但返回的跳转链接无效"), {}};
    co_return LoginSubmitResult{LoginNextStep::OpenH5, std::nullopt, url};
}

QCoro::Task<void> AuthRepository::persistAuthSession(Json loginData)
{
    // Copied out now, because loginData may be moved from further down.
    const QString token = extractToken(loginData);
    const QString secret = extractTokenSecret(loginData);
    // The two requests below already carry the new session.
    AuthManager::setAuth(token, secret, loginData);

    // A QCoro task starts when called, so both requests are under way before the first co_await.
    // Awaiting each call directly would run them one after the other.
    auto profileTask = fetchUserProfile();
    auto agentsTask = fetchMyCommonAgents();
    std::optional<Json> profile = co_await profileTask;
    QList<CommonAgent> agents = co_await agentsTask;

    // Without the profile the login reply stands in; AuthManager strips the
    // session from whatever it stores.
    Json stored = profile ? std::move(*profile) : std::move(loginData);
    co_await AuthManager::persistAuth(token, secret, std::move(agents), std::move(stored));
}

// No value means the call failed; an empty object means it succeeded without a usable "data". The
// login relies on the difference: only a missing value makes it store the login reply instead.
QCoro::Task<std::optional<Json>> AuthRepository::fetchUserProfile()
{
    QCoro::Task<HttpResult> pending = m_service.fetchUserProfile();
    HttpResult envelope = co_await std::move(pending);
    if (!isSuccess(envelope))
        co_return std::nullopt;
    // The success test must come before this, since takeValue moves the body out of the envelope.
    Json reply = std::move(envelope).takeValue();
    const auto it = reply.find("data");
    co_return it == reply.end() ? Json::object() : normalizeMap(std::move(*it));
}

// A failed call and a reply without a list both give an empty list, so a refusal here doesn't stop
// the login.
QCoro::Task<QList<CommonAgent>> AuthRepository::fetchMyCommonAgents()
{
    QCoro::Task<HttpResult> pending = m_service.fetchMyCommonAgents();
    const HttpResult envelope = co_await std::move(pending);
    QList<CommonAgent> agents;
    if (!isSuccess(envelope))
        co_return agents;
    const Json &reply = envelope.value();
    const auto it = reply.find("data");
    if (it == reply.end() || !it->is_array())
        co_return agents;
    for (const auto &element : *it) {
        if (!element.is_object())
            continue;
        CommonAgent agent = CommonAgent::fromJson(element);
        // Entries lacking an id or a name are dropped; the others keep the server's order.
        if (agent.id.isEmpty() || agent.name.isEmpty())
            continue;
        agents.append(std::move(agent));
    }
    co_return agents;
}

QCoro::Task<LoginActionFeedback> AuthRepository::logOff()
{
    QCoro::Task<HttpResult> pending = m_service.logOff();
    const HttpResult envelope = co_await std::move(pending);
    if (isSuccess(envelope)) {
        // Cleared only once the server has agreed; after a refusal the user stays logged in.
        co_await AuthManager::clearAuth();
        co_return LoginActionFeedback{messageOrDefault(envelope, QStringLiteral("账号注销成功")), true};
    }
    co_return LoginActionFeedback{messageOrDefault(envelope, QStringLiteral("注销账号失败，请稍后重试")), false};
}

} // namespace tvr
