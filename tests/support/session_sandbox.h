#pragma once

#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "platform/memory_credential_store.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace tvr::test {

// A throw-away preferences file and an in-memory credential store, so a test
// starts from an empty session and never touches the user's own.
class SessionSandbox
{
public:
    // The test object goes before the application, which never quits through
    // an event loop here: end the shared network client as aboutToQuit would.
    ~SessionSandbox() { HttpUtils::releaseSharedClient(); }

    // A fresh preferences file, an empty credential store, no session in memory.
    void reset()
    {
        m_preferencesPath = m_dir.filePath(QStringLiteral("preferences-%1.ini").arg(++m_resets));
        Preferences::useFile(m_preferencesPath);
        m_vault.clear();
        AuthManager::setCredentialStore(std::make_unique<MemoryCredentialStore>(&m_vault));
        AuthManager::resetForTests();
    }

    // What the credential store holds, by key.
    QMap<QString, QString> &vault() { return m_vault; }
    QString preferencesPath() const { return m_preferencesPath; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QMap<QString, QString> m_vault;
    QString m_preferencesPath;
    int m_resets = 0;
};

} // namespace tvr::test
