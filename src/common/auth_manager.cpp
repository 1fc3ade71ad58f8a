#include "common/auth_manager.h"

#include "common/jpush_service.h"
#include "common/preferences.h"
#include "platform/keychain_credential_store.h"

#include <QDateTime>
#include <QDebug>

namespace tvr {

namespace {

struct Session
{
    QString token;
    QString tokenSecret;
    Json profile = Json::object();
    QList<CommonAgent> agents;
    QString agentId;
    quint64 generation = 0;
    bool storeUsable = true;
    bool storeWarned = false;
    std::unique_ptr<CredentialStore> store;
    std::function<qint64()> now;
};

Session &session()
{
    static Session s;
    return s;
}

CredentialStore &store()
{
    auto &s = session();
    if (!s.store)
        s.store = std::make_unique<KeychainCredentialStore>(QStringLiteral("tvr-terminal"));
    return *s.store;
}

qint64 nowMs()
{
    auto &s = session();
    return s.now ? s.now() : QDateTime::currentMSecsSinceEpoch();
}

void noteStoreUnavailable()
{
    auto &s = session();
    s.storeUsable = false;
    if (!s.storeWarned) {
        s.storeWarned = true;
        qDebug().noquote() << "[Auth] no credential store available: the session is kept in memory for this run only";
    }
}

void setAgentId(const QString &id)
{
    auto &s = session();
    if (s.agentId == id)
        return;
    s.agentId = id;
    emit AuthManager::notifier()->agentIdChanged(id);
}

void refreshExpireTime()
{
    Preferences::instance().setInteger(AuthManager::kExpireKey, nowMs() + AuthManager::kSessionLifetimeMs);
}

// Writes a secret: the value goes to the credential store and the preferences
// keep only the marker. Without a store the key is removed, never written in clear.
QCoro::Task<void> writeSecret(QString key, QString value, quint64 generation)
{
    auto &prefs = Preferences::instance();
    if (session().storeUsable) {
        const auto status = co_await store().write(key, value);
        if (session().generation != generation) {
            // The session ended or changed while the store was busy: leave nothing behind.
            if (status == CredentialStore::Status::Ok)
                co_await store().remove(key);
            co_return;
        }
        if (status == CredentialStore::Status::Ok) {
            prefs.setString(key, AuthManager::kProtectedMarker);
            co_return;
        }
        if (status == CredentialStore::Status::Unavailable)
            noteStoreUnavailable();
        else
            qDebug().noquote() << "[Auth] credential store write failed:" << key;
    }
    prefs.remove(key);
}

struct SecretRead
{
    QString value;
    bool clearText = false;
};

QCoro::Task<SecretRead> readSecret(QString key)
{
    const auto stored = Preferences::instance().string(key);
    if (!stored || stored->isEmpty())
        co_return SecretRead{};
    if (*stored != AuthManager::kProtectedMarker)
        co_return SecretRead{*stored, true};
    if (!session().storeUsable)
        co_return SecretRead{};
    const auto result = co_await store().read(key);
    if (result.status == CredentialStore::Status::Unavailable)
        noteStoreUnavailable();
    co_return SecretRead{result.status == CredentialStore::Status::Ok ? result.value : QString(), false};
}

QCoro::Task<void> syncLegacyKeys(QString token, QString secret, quint64 generation)
{
    co_await writeSecret(AuthManager::kLegacyTokenKey, token, generation);
    if (session().generation != generation)
        co_return;
    co_await writeSecret(AuthManager::kLegacyTokenSecretKey, secret, generation);
}

void clearPushAliasInBackground()
{
    []() -> QCoro::Task<void> { co_await JPushService::instance().clearUserAlias(); }();
}

QString firstNonEmptyProfileString(const Json &map)
{
    if (!map.is_object())
        return {};
    for (const char *key : {"uid", "user_id", "userId", "userID", "id"}) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        const QString text = jsonText(*it).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

AuthManager *AuthManager::notifier()
{
    static AuthManager *instance = new AuthManager();
    return instance;
}

void AuthManager::setCredentialStore(std::unique_ptr<CredentialStore> store)
{
    auto &s = session();
    s.store = std::move(store);
    s.storeUsable = true;
    s.storeWarned = false;
}

void AuthManager::setClock(std::function<qint64()> now)
{
    session().now = std::move(now);
}

void AuthManager::resetForTests()
{
    auto &s = session();
    s.token.clear();
    s.tokenSecret.clear();
    s.profile = Json::object();
    s.agents.clear();
    s.agentId.clear();
    ++s.generation;
}

QString AuthManager::token() { return session().token; }
QString AuthManager::tokenSecret() { return session().tokenSecret; }
const Json &AuthManager::userProfile() { return session().profile; }
const QList<CommonAgent> &AuthManager::commonAgents() { return session().agents; }
QString AuthManager::agentId() { return session().agentId; }
quint64 AuthManager::sessionGeneration() { return session().generation; }
bool AuthManager::credentialStoreAvailable() { return session().storeUsable; }

bool AuthManager::isLoggedIn()
{
    return !session().token.isEmpty() && !session().tokenSecret.isEmpty();
}

const CommonAgent *AuthManager::selectedCommonAgent()
{
    const auto &s = session();
    for (const auto &agent : s.agents) {
        if (agent.id == s.agentId)
            return &agent;
    }
    return nullptr;
}

bool AuthManager::isInvestmentResearchAssistant()
{
    const auto *agent = selectedCommonAgent();
    return agent && agent->name.trimmed() == QStringLiteral("投研助手");
}

void AuthManager::setAuth(const QString &token, const QString &tokenSecret, const Json &profile)
{
    auto &s = session();
    const bool changed = s.token != token || s.tokenSecret != tokenSecret;
    s.token = token;
    s.tokenSecret = tokenSecret;
    s.profile = profile.is_object() ? profile : Json::object();
    if (changed) {
        ++s.generation;
        emit notifier()->sessionChanged();
    }
}

QCoro::Task<void> AuthManager::restoreAuth()
{
    auto &prefs = Preferences::instance();
    const qint64 now = nowMs();
    const auto expiry = prefs.integer(kExpireKey);

    SecretRead token = co_await readSecret(kTokenKey);
    if (token.value.isEmpty())
        token = co_await readSecret(kLegacyTokenKey);
    SecretRead secret = co_await readSecret(kTokenSecretKey);
    if (secret.value.isEmpty())
        secret = co_await readSecret(kLegacyTokenSecretKey);

    const Json profile = decodeUserProfile(prefs.string(kUserProfileKey));
    auto &s = session();
    s.agents = decodeCommonAgents(prefs.string(kCommonAgentsKey));
    const auto storedAgentId = prefs.string(kAgentIdKey);
    setAgentId(storedAgentId && !storedAgentId->isEmpty() ? *storedAgentId
               : s.agents.isEmpty()                       ? QString()
                                                          : s.agents.first().id);

    if (expiry && *expiry < now) {
        co_await clearAuth();
        co_return;
    }
    if (token.value.isEmpty() && secret.value.isEmpty()) {
        setAuth({}, {}, profile);
        clearPushAliasInBackground();
        co_return;
    }
    if (token.value.isEmpty() || secret.value.isEmpty()) {
        co_await clearAuth();
        co_return;
    }

    setAuth(token.value, secret.value, profile);
    const quint64 generation = s.generation;
    refreshExpireTime();
    // A secret found in clear text is protected now rather than at the next write.
    for (const auto &key : {kTokenKey, kTokenSecretKey}) {
        const auto stored = prefs.string(key);
        if (stored && !stored->isEmpty() && *stored != kProtectedMarker)
            co_await writeSecret(key, key == kTokenKey ? token.value : secret.value, generation);
        if (s.generation != generation)
            co_return;
    }
    co_await syncLegacyKeys(token.value, secret.value, generation);
    if (s.generation != generation)
        co_return;
    co_await JPushService::instance().syncAliasFromUserProfile(profile);
}

QCoro::Task<void> AuthManager::persistAuth(QString token, QString tokenSecret, QList<CommonAgent> agents, Json profile)
{
    auto &s = session();
    const Json copy = profile.is_object() ? profile : Json::object();
    setAuth(token, tokenSecret, copy);
    const quint64 generation = s.generation;
    s.agents = agents;
    setAgentId(resolveSelectedAgentId(s.agentId, s.agents));

    auto &prefs = Preferences::instance();
    Json list = Json::array();
    for (const auto &agent : s.agents)
        list.push_back(agent.toJson());
    prefs.setString(kCommonAgentsKey, toQString(list.dump()));
    prefs.setString(kAgentIdKey, s.agentId);
    co_await writeSecret(kTokenKey, token, generation);
    // A clear or a newer login while the store was busy wins; stop writing.
    if (s.generation != generation)
        co_return;
    co_await writeSecret(kTokenSecretKey, tokenSecret, generation);
    if (s.generation != generation)
        co_return;
    prefs.setString(kUserProfileKey, toQString(copy.dump()));
    co_await syncLegacyKeys(token, tokenSecret, generation);
    if (s.generation != generation)
        co_return;
    refreshExpireTime();
    prefs.sync();
    co_await JPushService::instance().syncAliasFromUserProfile(copy);
}

QCoro::Task<void> AuthManager::clearAuth()
{
    auto &s = session();
    setAuth({}, {}, Json::object());
    ++s.generation;
    s.agents = {};
    setAgentId({});
    auto &prefs = Preferences::instance();
    const QStringList secrets{kTokenKey, kTokenSecretKey, kLegacyTokenKey, kLegacyTokenSecretKey};
    for (const auto &key : {kTokenKey, kTokenSecretKey, kExpireKey, kUserProfileKey, kCommonAgentsKey, kAgentIdKey,
                            kLegacyTokenKey, kLegacyTokenSecretKey}) {
        prefs.remove(key);
    }
    prefs.sync();
    if (s.storeUsable) {
        for (const auto &key : secrets)
            co_await store().remove(key);
    }
    clearPushAliasInBackground();
}

QCoro::Task<void> AuthManager::updateAgentId(QString id)
{
    setAgentId(id);
    Preferences::instance().setString(kAgentIdKey, id);
    refreshExpireTime();
    co_return;
}

QCoro::Task<void> AuthManager::updateUserProfile(Json profile)
{
    auto &s = session();
    const Json copy = profile.is_object() ? profile : Json::object();
    const bool aliasChanged = aliasUserIdFromProfile(s.profile) != aliasUserIdFromProfile(copy);
    s.profile = copy;
    Preferences::instance().setString(kUserProfileKey, toQString(copy.dump()));
    refreshExpireTime();
    if (aliasChanged)
        co_await JPushService::instance().syncAliasFromUserProfile(copy);
}

QString AuthManager::aliasUserIdFromProfile(const Json &profile)
{
    if (const QString id = firstNonEmptyProfileString(profile); !id.isEmpty())
        return id;
    if (profile.is_object()) {
        for (const char *nested : {"user", "profile"}) {
            const auto it = profile.find(nested);
            if (it == profile.end() || !it->is_object())
                continue;
            if (const QString id = firstNonEmptyProfileString(*it); !id.isEmpty())
                return id;
        }
    }
    return {};
}

QString AuthManager::resolveSelectedAgentId(const QString &current, const QList<CommonAgent> &agents)
{
    for (const auto &agent : agents) {
        if (agent.id == current)
            return current;
    }
    return agents.isEmpty() ? QString() : agents.first().id;
}

Json AuthManager::decodeUserProfile(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return Json::object();
    auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_object())
        return Json::object();
    return std::move(*parsed);
}

QList<CommonAgent> AuthManager::decodeCommonAgents(const std::optional<QString> &text)
{
    QList<CommonAgent> agents;
    if (!text || text->isEmpty())
        return agents;
    const auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_array())
        return agents;
    for (const auto &element : *parsed) {
        if (!element.is_object())
            continue;
        auto agent = CommonAgent::fromJson(element);
        if (!agent.id.isEmpty() && !agent.name.isEmpty())
            agents.append(std::move(agent));
    }
    return agents;
}

} // namespace tvr
