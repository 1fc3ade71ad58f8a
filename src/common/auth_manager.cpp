/*
 * Holds the login session in one process-wide object and mirrors it to the preferences and a
 * credential store. Login goes through persistAuth, start-up through restoreAuth and logout
 * through clearAuth; they set the credentials in memory by setAuth, which advances a generation
 * number when these change. Since store calls suspend, the writing coroutines remember that
 * generation and compare it after an await, so that a logout or newer login stops their later
 * writes. Tickets let a write that finishes too late be undone. Profiles and agent lists are
 * stripped of the token and secret before they are saved.
 */
#include "common/auth_manager.h"

#include "common/jpush_service.h"
#include "common/preferences.h"
#include "common/task_launcher.h"
#include "platform/keychain_credential_store.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace tvr {

namespace {

// Logged out means empty strings, not absent ones. The generation only grows, even in
// resetForTests, so a number remembered by a suspended coroutine does not come back for a later
// session.
struct Session
{
    QString token;
    QString tokenSecret;
    Json profile = Json::object();
    QList<CommonAgent> agents;
    QString agentId;
    quint64 generation = 0;
    // Per credential-store key: the latest write issued and the latest one that
    // finished under the session current at the time, so a stale write undoes
    // only what it wrote itself.
    struct KeyWrites
    {
        quint64 lastIssued = 0;
        quint64 lastFinished = 0;
        quint64 finishedGeneration = 0;
        QString finishedValue;
    };
    QHash<QString, KeyWrites> keyWrites;
    // One counter for the writes to all keys; of two tickets the larger was issued later,
    // whichever write finishes first.
    quint64 writeTickets = 0;
    bool storeUsable = true;
    bool storeWarned = false;
    std::unique_ptr<CredentialStore> store;
    std::function<qint64()> now;
};

// The object is created on first use and keeps its address, which is why coroutines may hold a
// reference to it across an await. No lock guards it, so callers have to stay on one thread.
Session &session()
{
    static Session s;
    return s;
}

// The keychain store is created only when a store is first needed and none was set, so a test that
// sets its own beforehand does not create it.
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

// From here on writeSecret just removes preference keys and readSecret finds nothing behind a
// marker, until setCredentialStore installs another store. The message is logged once per
// installed store.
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
    // Assigned before the signal, so that a slot reading agentId() already gets the new id.
    s.agentId = id;
    emit AuthManager::notifier()->agentIdChanged(id);
}

// Slides the expiry forward from the present: at a clock of 1,000,000 ms the stored value becomes
// 173,800,000.
void refreshExpireTime()
{
    Preferences::instance().setInteger(AuthManager::kExpireKey, nowMs() + AuthManager::kSessionLifetimeMs);
}

// Declared ahead because undoStaleWrite and writeSecret call each other.
QCoro::Task<void> writeSecret(QString key, QString value, quint64 generation);

// A write that finished after its session ended or changed. Without a newer
// write to the key it removes its own value; with one, that write owns the key,
// and when it finished first (so this late value may have replaced it) its
// value is put back.
QCoro::Task<void> undoStaleWrite(QString key, QString staleValue, quint64 ticket)
{
    // A copy of the entry as it is now; the store calls below suspend, and other writes may change
    // the original meanwhile.
    const Session::KeyWrites writes = session().keyWrites.value(key);
    if (writes.lastIssued == ticket) {
        CredentialStore &credentials = store();
        co_await credentials.remove(key);
        co_return;
    }
    // Example: write 3 belongs to an ended session and write 4 to the current one. If 4 has not
    // finished, lastFinished is below 3 and 4 will still store its own value, so nothing is done.
    // If 4 finished first, the store may now hold the value of 3 and the check below goes on.
    // Equal values need no repair, and a finished value from another generation must not be
    // brought back.
    if (writes.lastFinished < ticket || writes.finishedValue == staleValue
        || writes.finishedGeneration != session().generation)
        co_return;
    CredentialStore &credentials = store();
    const auto held = co_await credentials.read(key);
    // Looked up again after the read: the value is put back only if the store really holds the
    // stale one, the session is still the same and no further write was issued, since that one
    // would settle the key itself.
    const Session::KeyWrites now = session().keyWrites.value(key);
    if (held.status == CredentialStore::Status::Ok && held.value == staleValue
        && now.finishedGeneration == session().generation && now.lastIssued == writes.lastIssued)
        co_await writeSecret(key, now.finishedValue, now.finishedGeneration);
}

// Writes a secret: the value goes to the credential store and the preferences
// keep only the marker. Without a store the key is removed, never written in clear.
QCoro::Task<void> writeSecret(QString key, QString value, quint64 generation)
{
    auto &prefs = Preferences::instance();
    if (session().storeUsable) {
        // The ticket is taken before the first suspension, so tickets follow the order of the
        // calls and not the order in which the store finishes.
        const quint64 ticket = ++session().writeTickets;
        session().keyWrites[key].lastIssued = ticket;
        CredentialStore &credentials = store();
        const auto status = co_await credentials.write(key, value);
        if (session().generation != generation) {
            // The session ended or changed while the store was busy.
            if (status == CredentialStore::Status::Ok)
                co_await undoStaleWrite(key, value, ticket);
            co_return;
        }
        if (status == CredentialStore::Status::Ok) {
            // Looked up afresh, because a reference taken before the await could dangle once
            // another key was inserted into the hash.
            auto &writes = session().keyWrites[key];
            // Two writes of one session may finish out of order; the record keeps the value of the
            // later ticket, so 5 finishing after 6 leaves 6 in place.
            if (ticket > writes.lastFinished) {
                writes.lastFinished = ticket;
                writes.finishedGeneration = generation;
                writes.finishedValue = value;
            }
            // The marker is set only once the store has accepted the value, so it does not
            // announce a secret that was not written.
            prefs.setString(key, AuthManager::kProtectedMarker);
            co_return;
        }
        // Only an unavailable store is given up for the run; after another failure the next write
        // tries it again.
        if (status == CredentialStore::Status::Unavailable)
            noteStoreUnavailable();
        else
            qDebug().noquote() << "[Auth] credential store write failed:" << key;
    }
    // Reached when the store is unusable or the write failed. Removing the key also drops an older
    // marker or clear text, so the next start does not restore from it.
    prefs.remove(key);
}

struct SecretRead
{
    QString value;
    bool clearText = false;
};

// The preference decides the source: missing or empty gives an empty value, the marker leads to
// the credential store, and other text is itself the secret in clear. A failed store read also
// gives an empty value, which callers treat as no secret.
QCoro::Task<SecretRead> readSecret(QString key)
{
    const auto stored = Preferences::instance().string(key);
    if (!stored || stored->isEmpty())
        co_return SecretRead{};
    if (*stored != AuthManager::kProtectedMarker)
        co_return SecretRead{*stored, true};
    if (!session().storeUsable)
        co_return SecretRead{};
    CredentialStore &credentials = store();
    const auto result = co_await credentials.read(key);
    if (result.status == CredentialStore::Status::Unavailable)
        noteStoreUnavailable();
    co_return SecretRead{result.status == CredentialStore::Status::Ok ? result.value : QString(), false};
}

QCoro::Task<void> syncLegacyKeys(QString token, QString secret, quint64 generation)
{
    co_await writeSecret(AuthManager::kLegacyTokenKey, token, generation);
    // The session may have ended during the first write; the second would then store a secret of
    // the old one.
    if (session().generation != generation)
        co_return;
    co_await writeSecret(AuthManager::kLegacyTokenSecretKey, secret, generation);
}

void clearPushAliasInBackground()
{
    launchTask(
        []() -> QCoro::Task<void> {
            // The lambda captures nothing on purpose to be kept: it is a temporary that is gone
            // when the coroutine resumes, so captured variables would dangle.
            JPushService &push = JPushService::instance();
            co_await push.clearUserAlias();
        }(),
        QStringLiteral("clear push alias"));
}

// Every key under which a reply may carry the token or the secret (the names
// the login reply readers accept).
bool isSecretKey(const std::string &key)
{
    static const std::array<std::string_view, 10> keys{
        "token",        "oauth_token",        "oauthToken",       "access_token", "accessToken",
        "token_secret", "oauth_token_secret", "oauthTokenSecret", "tokenSecret",  "secret",
    };
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Removes, at any depth, the members named like a secret and every member or
// element whose text is the token or the secret itself. Iterative, so no
// document depth can exhaust the stack. True when anything was removed.
bool stripSecrets(Json &root, const QString &token, const QString &secret)
{
    const std::string tokenText = toStdString(token);
    const std::string secretText = toStdString(secret);
    const auto isSecretValue = [&](const Json &value) {
        if (!value.is_string())
            return false;
        const auto &text = value.get_ref<const std::string &>();
        // Empty text does not count as a secret; otherwise an empty token, as when logged out,
        // would strip every empty string from the document.
        return !text.empty() && (text == tokenText || text == secretText);
    };
    bool removed = false;
    std::vector<Json *> pending{&root};
    while (!pending.empty()) {
        Json *node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end();) {
                if (isSecretKey(it.key()) || isSecretValue(it.value())) {
                    it = node->erase(it);
                    removed = true;
                } else {
                    if (it.value().is_structured())
                        pending.push_back(&it.value());
                    ++it;
                }
            }
        } else if (node->is_array()) {
            for (auto it = node->begin(); it != node->end();) {
                if (isSecretValue(*it)) {
                    it = node->erase(it);
                    removed = true;
                } else {
                    // Queued pointers stay valid, because a later erase in this array only moves
                    // elements behind the ones already passed.
                    if (it->is_structured())
                        pending.push_back(&*it);
                    ++it;
                }
            }
        }
    }
    return removed;
}

// The profile as it may be kept in memory and in the preferences.
Json safeProfile(Json profile, const QString &token, const QString &secret)
{
    // Anything but an object becomes an empty object, so the session's profile can be searched by
    // key without a further check.
    if (!profile.is_object())
        return Json::object();
    stripSecrets(profile, token, secret);
    return profile;
}

QString firstNonEmptyProfileString(const Json &map)
{
    if (!map.is_object())
        return {};
    // The order is the priority: a blank "uid" is skipped and "user_id" tried next.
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
    // Never deleted, so connections to it and signals from it stay valid until the process ends.
    static AuthManager *instance = new AuthManager();
    return instance;
}

void AuthManager::setCredentialStore(std::unique_ptr<CredentialStore> store)
{
    auto &s = session();
    // The previous store is destroyed here, so call this with no store operation in flight. The
    // flags are reset to give the new store a fresh start; passing null brings back the keychain
    // at the next use.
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
    // Advanced rather than zeroed, so that writes still pending from an earlier test see a
    // different session. The store, the clock and the write records stay as they are, and no
    // signal is sent.
    ++s.generation;
}

QString AuthManager::token() { return session().token; }
QString AuthManager::tokenSecret() { return session().tokenSecret; }
// A reference to the live profile: a caller that suspends should copy it first, since a login,
// logout or profile update replaces the contents.
const Json &AuthManager::userProfile() { return session().profile; }
const QList<CommonAgent> &AuthManager::commonAgents() { return session().agents; }
QString AuthManager::agentId() { return session().agentId; }
quint64 AuthManager::sessionGeneration() { return session().generation; }
bool AuthManager::credentialStoreAvailable() { return session().storeUsable; }

bool AuthManager::isLoggedIn()
{
    return !session().token.isEmpty() && !session().tokenSecret.isEmpty();
}

// The pointer leads into the session's agent list and dangles once that list is replaced; use it
// at once and do not keep it across an await. Null means that no agent has the selected id.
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

// Changes memory only; persistAuth and clearAuth take care of storage. With the same token and
// secret the profile is still replaced, but the generation stays and no signal is sent, so
// requests under way remain part of the session.
void AuthManager::setAuth(const QString &token, const QString &tokenSecret, const Json &profile)
{
    auto &s = session();
    const bool changed = s.token != token || s.tokenSecret != tokenSecret;
    s.token = token;
    s.tokenSecret = tokenSecret;
    s.profile = safeProfile(profile, token, tokenSecret);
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

    // The token and the secret fall back to their legacy keys independently, so one may come from
    // the current key and the other from the legacy one.
    SecretRead token = co_await readSecret(kTokenKey);
    if (token.value.isEmpty())
        token = co_await readSecret(kLegacyTokenKey);
    SecretRead secret = co_await readSecret(kTokenSecretKey);
    if (secret.value.isEmpty())
        secret = co_await readSecret(kLegacyTokenSecretKey);

    Json profile = decodeUserProfile(prefs.string(kUserProfileKey));
    // A profile stored by an older version may still hold the session in clear.
    if (stripSecrets(profile, token.value, secret.value))
        prefs.setString(kUserProfileKey, toQString(profile.dump()));
    auto &s = session();
    s.agents = decodeCommonAgents(prefs.string(kCommonAgentsKey));
    const auto storedAgentId = prefs.string(kAgentIdKey);
    // A stored id is taken as it stands; without one the first agent is selected, or none if the
    // list is empty.
    setAgentId(storedAgentId && !storedAgentId->isEmpty() ? *storedAgentId
               : s.agents.isEmpty()                       ? QString()
                                                          : s.agents.first().id);

    // A missing expiry does not end the session, and one equal to the present moment still counts
    // as valid.
    if (expiry && *expiry < now) {
        co_await clearAuth();
        co_return;
    }
    // Nobody was logged in: the profile and agents read above stay in memory, and only the push
    // alias is cleared.
    if (token.value.isEmpty() && secret.value.isEmpty()) {
        setAuth({}, {}, profile);
        clearPushAliasInBackground();
        co_return;
    }
    // Half a pair cannot make a session, so the remaining half is removed from storage too.
    if (token.value.isEmpty() || secret.value.isEmpty()) {
        co_await clearAuth();
        co_return;
    }

    setAuth(token.value, secret.value, profile);
    // Taken after setAuth, which may have advanced it; a number read earlier would make the writes
    // below look stale at once.
    const quint64 generation = s.generation;
    refreshExpireTime();
    // A secret found in clear text is protected now rather than at the next write.
    for (const auto &key : {kTokenKey, kTokenSecretKey}) {
        const auto stored = prefs.string(key);
        if (stored && !stored->isEmpty() && *stored != kProtectedMarker) {
            const QString value = key == kTokenKey ? token.value : secret.value;
            co_await writeSecret(key, value, generation);
        }
        if (s.generation != generation)
            co_return;
    }
    co_await syncLegacyKeys(token.value, secret.value, generation);
    if (s.generation != generation)
        co_return;
    JPushService &push = JPushService::instance();
    co_await push.syncAliasFromUserProfile(profile);
}

// The parameters are taken by value because the coroutine still needs them after suspending, when
// a caller's temporaries may be gone.
QCoro::Task<void> AuthManager::persistAuth(QString token, QString tokenSecret, QList<CommonAgent> agents, Json profile)
{
    auto &s = session();
    const Json copy = safeProfile(std::move(profile), token, tokenSecret);
    setAuth(token, tokenSecret, copy);
    const quint64 generation = s.generation;
    s.agents = std::move(agents);
    // The previous selection survives a new login if the new list still has that agent.
    setAgentId(resolveSelectedAgentId(s.agentId, s.agents));

    auto &prefs = Preferences::instance();
    Json list = Json::array();
    for (const auto &agent : s.agents)
        list.push_back(agent.toJson());
    // Works on the JSON copy alone, so the agents in memory keep their fields.
    stripSecrets(list, token, tokenSecret);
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
    // The expiry is renewed only after all the secret writes have returned and the session is
    // still the same.
    refreshExpireTime();
    prefs.sync();
    JPushService &push = JPushService::instance();
    co_await push.syncAliasFromUserProfile(copy);
}

QCoro::Task<void> AuthManager::clearAuth()
{
    auto &s = session();
    setAuth({}, {}, Json::object());
    // setAuth advances the generation only if there were credentials to drop; this step makes
    // clearing an empty session stop pending writes as well.
    ++s.generation;
    s.agents = {};
    setAgentId({});
    auto &prefs = Preferences::instance();
    const QStringList secrets{kTokenKey, kTokenSecretKey, kLegacyTokenKey, kLegacyTokenSecretKey};
    for (const auto &key : {kTokenKey, kTokenSecretKey, kExpireKey, kUserProfileKey, kCommonAgentsKey, kAgentIdKey,
                            kLegacyTokenKey, kLegacyTokenSecretKey}) {
        // The preferences are emptied before the first await. With the markers gone, readSecret
        // finds no session even while the store removals are still running.
        prefs.remove(key);
    }
    prefs.sync();
    if (s.storeUsable) {
        for (const auto &key : secrets) {
            CredentialStore &credentials = store();
            co_await credentials.remove(key);
        }
    }
    clearPushAliasInBackground();
}

// Choosing the same agent again sends no signal, yet still saves the id and extends the expiry.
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
    const Json copy = safeProfile(std::move(profile), s.token, s.tokenSecret);
    // Compared before the profile is replaced, since afterwards both sides would be equal. The
    // alias is synchronised only if the user id differs.
    const bool aliasChanged = aliasUserIdFromProfile(s.profile) != aliasUserIdFromProfile(copy);
    s.profile = copy;
    Preferences::instance().setString(kUserProfileKey, toQString(copy.dump()));
    refreshExpireTime();
    emit notifier()->userProfileChanged();
    if (aliasChanged) {
        JPushService &push = JPushService::instance();
        co_await push.syncAliasFromUserProfile(copy);
    }
}

// Top-level ids come first, then those inside "user" and "profile". For {"uid":"
// ","user":{"id":"42"}} the blank uid trims to nothing and the result is "42".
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

// With agents a and b, a current "b" stays; with a and c it gives way to "a", the first; an empty
// list gives an empty id.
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
    // Missing, malformed and non-object text all end as an empty object, so a damaged preference
    // does not stop the restore.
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
        // Entries without an id or a name are dropped one by one; the rest of the list is kept.
        if (!agent.id.isEmpty() && !agent.name.isEmpty())
            agents.append(std::move(agent));
    }
    return agents;
}

} // namespace tvr
