/*
 * Keeps credentials in the system keychain under one service name. Read, write and remove each
 * create a job, hold it in their coroutine frame, wait for it in runJob() and translate its error
 * with statusOf(), so callers see store statuses instead of keychain errors.
 */
#include "platform/keychain_credential_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace tvr {

namespace {
CredentialStore::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return CredentialStore::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    // What the Linux backends report when no keyring service can be reached.
    case QKeychain::OtherError:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return CredentialStore::Status::Unavailable;
    // Errors not named above, such as CouldNotDeleteEntry, count as a failed operation rather than
    // an unavailable keychain.
    default:
        return CredentialStore::Status::Failed;
    }
}

template<typename Job>
QCoro::Task<QKeychain::Error> runJob(Job *job)
{
    // By default a job deletes itself once finished. Here the caller's unique_ptr owns it, and its
    // error and text are read after the wait.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const auto error = job->error();
    co_return error;
}
} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<CredentialStore::ReadResult> KeychainCredentialStore::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    auto *running = job.get();
    const auto error = co_await runJob(running);
    ReadResult result;
    result.status = statusOf(error);
    // On a status other than Ok the value stays as ReadResult initialises it.
    if (result.status == Status::Ok)
        result.value = job->textData();
    co_return result;
}

QCoro::Task<CredentialStore::Status> KeychainCredentialStore::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    // Awaited results are named before use (a g++ 12 coroutine fault).
    auto *running = job.get();
    const auto error = co_await runJob(running);
    co_return statusOf(error);
}

QCoro::Task<CredentialStore::Status> KeychainCredentialStore::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    auto *running = job.get();
    const auto error = co_await runJob(running);
    const auto status = statusOf(error);
    // The aim is that the entry is absent, so removing a key that was not there gives Ok.
    co_return status == Status::NotFound ? Status::Ok : status;
}

} // namespace tvr
