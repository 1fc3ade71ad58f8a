#pragma once

#include "common/http_utils.h"
#include "common/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tvr {

// Builds the account requests and hands them to the API client.
class AuthService
{
public:
    using RequestFunction = HttpRequestFunction;

    explicit AuthService(RequestFunction request = {});

    // Each yields the whole envelope as the API client handed it back.
    QCoro::Task<HttpResult> sendVerificationCode(QString phone);
    QCoro::Task<HttpResult> verifyLoginCode(QString phone, QString code);
    QCoro::Task<HttpResult> fetchUserProfile();
    QCoro::Task<HttpResult> fetchMyCommonAgents();
    QCoro::Task<HttpResult> logOff();

    // The API client's request.
    static RequestFunction defaultRequest();

private:
    QCoro::Task<HttpResult> performRequest(QString path, Json params);

    RequestFunction m_request;
};

} // namespace tvr
