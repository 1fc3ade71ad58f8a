#pragma once

#include "common/json.h"
#include "data/services/auth_service.h"
#include "domain/models/common_agent.h"
#include "domain/models/login_flow_models.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace tvr {

// Turns the account answers into the results the login page and the account
// cancellation act on; after a good code it completes the login session.
class AuthRepository
{
public:
    explicit AuthRepository(AuthService service);

    QCoro::Task<LoginActionFeedback> sendVerificationCode(QString phone);
    QCoro::Task<LoginSubmitResult> loginWithVerificationCode(QString phone, QString code);
    QCoro::Task<std::optional<Json>> fetchUserProfile();
    QCoro::Task<QList<CommonAgent>> fetchMyCommonAgents();
    QCoro::Task<LoginActionFeedback> logOff();

    // An object envelope that passes the shared success test.
    static bool isSuccess(const HttpResult &reply);
    static QString messageOrDefault(const HttpResult &reply, const QString &fallback);
    static QString readFirstString(const Json &map, std::initializer_list<const char *> keys);
    static QString extractToken(const Json &data);
    static QString extractTokenSecret(const Json &data);

private:
    QCoro::Task<void> persistAuthSession(Json loginData);

    AuthService m_service;
};

} // namespace tvr
