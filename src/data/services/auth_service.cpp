/*
 * Sends the login and account requests. Each public request method picks a path and its
 * parameters, and performRequest turns them into a request for the whole envelope. Replies are not
 * judged here, so callers have to test them for success.
 */
#include "data/services/auth_service.h"

namespace tvr {

// An empty function is replaced by the default one.
AuthService::AuthService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

QCoro::Task<HttpResult> AuthService::sendVerificationCode(QString phone)
{
    // The double braces make an object with one key, not an array of two texts.
    return performRequest(QStringLiteral("/login/send_verify"), Json{{"phone", toStdString(phone)}});
}

QCoro::Task<HttpResult> AuthService::verifyLoginCode(QString phone, QString code)
{
    return performRequest(QStringLiteral("/login/check_code"),
                          Json{{"phone", toStdString(phone)}, {"phoneVerifyCode", toStdString(code)}});
}

QCoro::Task<HttpResult> AuthService::fetchUserProfile()
{
    return performRequest(QStringLiteral("/set_api/user_info"), Json::object());
}

QCoro::Task<HttpResult> AuthService::fetchMyCommonAgents()
{
    return performRequest(QStringLiteral("/agent/my_common_use"), Json::object());
}

QCoro::Task<HttpResult> AuthService::logOff()
{
    return performRequest(QStringLiteral("/login/log_off"), Json::object());
}

AuthService::RequestFunction AuthService::defaultRequest()
{
    return apiRequestFunction();
}

QCoro::Task<HttpResult> AuthService::performRequest(QString path, Json params)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = true;
    // Hands on the task without awaiting it, so the result reaches the caller unchanged.
    return m_request(std::move(request));
}

} // namespace tvr
