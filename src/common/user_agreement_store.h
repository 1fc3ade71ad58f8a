#pragma once

#include <QString>

namespace tvr {

// Whether the user accepted the service agreement and the privacy policy.
// Read leniently: earlier builds stored 1 or 0, this one stores the same.
class UserAgreementStore
{
public:
    static inline const QString kKey = QStringLiteral("tvr_user_agreement_accepted");

    // The stored flag; without one, true only when `fallbackToLoggedIn` is
    // set and a whole session (token and secret) is present.
    static bool isAgreementAccepted(bool fallbackToLoggedIn = false);
    static void setAgreementAccepted(bool accepted);
};

} // namespace tvr
