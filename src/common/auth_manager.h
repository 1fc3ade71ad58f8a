#pragma once

#include "common/json.h"
#include "domain/models/common_agent.h"
#include "domain/services/credential_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tvr {

// The login session of the process: token, secret, profile, common agents and
// the selected agent, persisted with a sliding 48-hour expiry. The token and
// secret live in the OS credential store; the preferences hold only a marker.
class AuthManager final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kSessionLifetimeMs = 172'800'000;

    static inline const QString kTokenKey = QStringLiteral("Tvr-Token");
    static inline const QString kTokenSecretKey = QStringLiteral("Tvr-Token-Secret");
    static inline const QString kExpireKey = QStringLiteral("Tvr-Token-Expire");
    static inline const QString kUserProfileKey = QStringLiteral("Tvr-User-Profile");
    static inline const QString kCommonAgentsKey = QStringLiteral("Tvr-Common-Agents");
    static inline const QString kAgentIdKey = QStringLiteral("Tvr-Agent-Id");
    static inline const QString kLegacyTokenKey = QStringLiteral("token");
    static inline const QString kLegacyTokenSecretKey = QStringLiteral("tokenSecret");

    // What the preferences hold in place of a secret kept in the credential store.
    static inline const QString kProtectedMarker = QStringLiteral("tvr-credential-store:v1");

    // The notifier of the session's changes (the signals below).
    static AuthManager *notifier();

    // Dependencies; the defaults are the system keychain and the wall clock.
    static void setCredentialStore(std::unique_ptr<CredentialStore> store);
    static void setClock(std::function<qint64()> nowMs);
    // Forgets everything in memory (tests).
    static void resetForTests();

    static QString token();
    static QString tokenSecret();
    static const Json &userProfile();
    static const QList<CommonAgent> &commonAgents();
    static QString agentId();
    static bool isLoggedIn();
    static const CommonAgent *selectedCommonAgent();
    static bool isInvestmentResearchAssistant();
    // Changes whenever the session's credentials change; requests stamp it to
    // tell whether an authentication error belongs to the current session.
    static quint64 sessionGeneration();
    // False once the credential store proved unusable this run.
    static bool credentialStoreAvailable();

    static QCoro::Task<void> restoreAuth();
    static QCoro::Task<void> persistAuth(QString token, QString tokenSecret, QList<CommonAgent> agents, Json profile);
    static void setAuth(const QString &token, const QString &tokenSecret, const Json &profile);
    static QCoro::Task<void> clearAuth();
    static QCoro::Task<void> updateAgentId(QString id);
    static QCoro::Task<void> updateUserProfile(Json profile);

    static QString aliasUserIdFromProfile(const Json &profile);
    static QString resolveSelectedAgentId(const QString &current, const QList<CommonAgent> &agents);
    static Json decodeUserProfile(const std::optional<QString> &text);
    static QList<CommonAgent> decodeCommonAgents(const std::optional<QString> &text);

signals:
    void agentIdChanged(const QString &agentId);
    void sessionChanged();
    // updateUserProfile() stored a rewritten profile.
    void userProfileChanged();

private:
    AuthManager() = default;
};

} // namespace tvr
