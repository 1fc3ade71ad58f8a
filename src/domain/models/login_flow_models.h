#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tvr {

// What the login page does after a login attempt.
enum class LoginNextStep {
    None,             // nothing further; the message (if any) explains the outcome
    RequireAgreement, // the agreement has not been accepted yet
    NavigateHome,     // the session is stored
    OpenH5,           // the login continues on a web address
};

struct LoginSubmitResult
{
    LoginNextStep nextStep = LoginNextStep::None;
    std::optional<QString> message;
    std::optional<QUrl> h5Url; // only with OpenH5

    bool operator==(const LoginSubmitResult &) const = default;
};

// The outcome of sending an SMS code or of cancelling the account.
struct LoginActionFeedback
{
    QString message;
    bool success = false;

    bool operator==(const LoginActionFeedback &) const = default;
};

} // namespace tvr
