#include "data/services/auth_service.h"

namespace tvr {

AuthService::AuthService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

QCoro::Task<std::optional<Json>> AuthService::sendVerificationCode(QString phone)
{
    return performRequest(QStringLiteral("/login/send_verify"), Json{{"phone", toStdString(phone)}});
}

QCoro::Task<std::optional<Json>> AuthService::verifyLoginCode(QString phone, QString code)
{
    return performRequest(QStringLiteral("/login/check_code"),
                          Json{{"phone", toStdString(phone)}, {"phoneVerifyCode", toStdString(code)}});
}

QCoro::Task<std::optional<Json>> AuthService::fetchUserProfile()
{
    return performRequest(QStringLiteral("/set_api/user_info"), Json::object());
}

QCoro::Task<std::optional<Json>> AuthService::fetchMyCommonAgents()
{
    return performRequest(QStringLiteral("/agent/my_common_use"), Json::object());
}

QCoro::Task<std::optional<Json>> AuthService::logOff()
{
    return performRequest(QStringLiteral("/login/log_off"), Json::object());
}

AuthService::RequestFunction AuthService::defaultRequest()
{
    return apiRequestFunction();
}

QCoro::Task<std::optional<Json>> AuthService::performRequest(QString path, Json params)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = true;
    HttpResult result = co_await m_request(std::move(request));
    if (!result.value().is_object())
        co_return std::nullopt;
    co_return std::move(result).takeValue();
}

} // namespace tvr
