/*
 * Declares a credential store whose read, write and remove are coroutines, so callers await each
 * result; an instance holds just the service name it was constructed with.
 */
#pragma once

#include "domain/services/credential_store.h"

namespace tvr {

// CredentialStore over the system keychain (QtKeychain).
class KeychainCredentialStore final : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service);

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

private:
    QString m_service;
};

} // namespace tvr
