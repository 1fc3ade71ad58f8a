#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tvr {

// Builds the account requests and hands them to the API client.
class AuthService
{
public:
    using RequestFunction = HttpRequestFunction;

    explicit AuthService(RequestFunction request = {});

    // Each yields the answer when it is a JSON object, else nothing.
    QCoro::Task<std::optional<Json>> sendVerificationCode(QString phone);
    QCoro::Task<std::optional<Json>> verifyLoginCode(QString phone, QString code);
    QCoro::Task<std::optional<Json>> fetchUserProfile();
    QCoro::Task<std::optional<Json>> fetchMyCommonAgents();
    QCoro::Task<std::optional<Json>> logOff();

    // The API client's request.
    static RequestFunction defaultRequest();

private:
    QCoro::Task<std::optional<Json>> performRequest(QString path, Json params);

    RequestFunction m_request;
};

} // namespace tvr
