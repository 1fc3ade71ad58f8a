#pragma once

#include "common/preferences.h"
#include "common/user_agreement_store.h"
#include "data/repositories/auth_repository.h"
#include "views_models/startup/startup_subscription_prompt_controller.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

namespace tvr::test {

// The demo user signed in with the demo's SMS code on the fake platform, past
// the agreement and asked for subscriptions just now: the whole client then
// starts on its home screen, as the demo does after its first run.
inline LoginSubmitResult signInAsDemoUser()
{
    UserAgreementStore::setAgreementAccepted(true);
    const QString owner = StartupSubscriptionPromptController::ownerDigest(Json{{"uid", "10001"}}, {});
    Preferences::instance().setInteger(StartupSubscriptionPromptController::promptKey(owner),
                                       QDateTime::currentMSecsSinceEpoch());
    AuthRepository auth{AuthService()};
    return QCoro::waitFor(auth.loginWithVerificationCode(QStringLiteral("13800138000"), QStringLiteral("123456")));
}

} // namespace tvr::test
