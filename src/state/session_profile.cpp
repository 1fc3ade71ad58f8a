/*
 * Puts a QObject face on the static session state of AuthManager, so that QML and view models can
 * bind to it. Nothing is cached: each getter asks AuthManager again, and the constructor relays
 * its three signals, so a listener reads the current value.
 */
#include "state/session_profile.h"

#include "common/auth_manager.h"

namespace tvr {

SessionProfile::SessionProfile(QObject *parent)
    : QObject(parent)
{
    AuthManager *session = AuthManager::notifier();
    // Signals are connected to signals, so no slot is needed, and Qt drops the connections when
    // either object is destroyed.
    connect(session, &AuthManager::sessionChanged, this, &SessionProfile::sessionChanged);
    connect(session, &AuthManager::agentIdChanged, this, &SessionProfile::agentIdChanged);
    connect(session, &AuthManager::userProfileChanged, this, &SessionProfile::userProfileChanged);
}

bool SessionProfile::isLoggedIn() const
{
    return AuthManager::isLoggedIn();
}

QString SessionProfile::token() const
{
    return AuthManager::token();
}

const Json &SessionProfile::userProfile() const
{
    return AuthManager::userProfile();
}

const QList<CommonAgent> &SessionProfile::commonAgents() const
{
    return AuthManager::commonAgents();
}

QString SessionProfile::agentId() const
{
    return AuthManager::agentId();
}

const CommonAgent *SessionProfile::selectedCommonAgent() const
{
    return AuthManager::selectedCommonAgent();
}

bool SessionProfile::isInvestmentResearchAssistant() const
{
    return AuthManager::isInvestmentResearchAssistant();
}

quint64 SessionProfile::sessionGeneration() const
{
    return AuthManager::sessionGeneration();
}

QString SessionProfile::aliasUserId(const Json &profile)
{
    return AuthManager::aliasUserIdFromProfile(profile);
}

QCoro::Task<void> SessionProfile::updateAgentId(QString id)
{
    // Not a coroutine itself: AuthManager's task is handed on, and a failure reaches whoever
    // awaits it.
    return AuthManager::updateAgentId(std::move(id));
}

QCoro::Task<void> SessionProfile::updateUserProfile(Json profile)
{
    return AuthManager::updateUserProfile(std::move(profile));
}

} // namespace tvr
