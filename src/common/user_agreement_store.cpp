/*
 * Keeps one preference that reads as true, false or not stored; only the last lets the login
 * session stand in for an answer.
 */
#include "common/user_agreement_store.h"

#include "common/auth_manager.h"
#include "common/preferences.h"

#include <optional>

namespace tvr {

namespace {

std::optional<bool> storedFlag()
{
    const std::optional<QString> text = Preferences::instance().string(UserAgreementStore::kKey);
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed().toLower();
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    // Unreadable counts as not stored.
    return std::nullopt;
}

} // namespace

bool UserAgreementStore::isAgreementAccepted(bool fallbackToLoggedIn)
{
    // Tests whether a flag exists, not its value: a stored false is final even for a logged-in
    // user.
    if (const std::optional<bool> stored = storedFlag())
        return *stored;
    return fallbackToLoggedIn && !AuthManager::token().isEmpty() && !AuthManager::tokenSecret().isEmpty();
}

void UserAgreementStore::setAgreementAccepted(bool accepted)
{
    Preferences::instance().setInteger(kKey, accepted ? 1 : 0);
    // Synced at once, so the choice does not wait for the sync at exit.
    Preferences::instance().sync();
}

} // namespace tvr
