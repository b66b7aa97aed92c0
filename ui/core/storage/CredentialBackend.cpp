#include "CredentialBackend.h"

#include <QLoggingCategory>
#include <QPromise>
#include <memory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcCredentials, "tivora.credentials")

namespace tivora {

KeychainBackend::KeychainBackend(QString service)
    : m_service(std::move(service))
{}

QFuture<std::optional<QString>> KeychainBackend::read(const QString &name)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(name);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        if (job->error() == QKeychain::NoError) {
            promise->addResult(job->textData());
        } else {
            if (job->error() != QKeychain::EntryNotFound)
                qCWarning(lcCredentials) << "credential store read refused:" << job->errorString();
            promise->addResult(std::nullopt);
        }
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<void> KeychainBackend::write(const QString &name, const QString &value)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(name);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        if (job->error() != QKeychain::NoError)
            qCWarning(lcCredentials) << "credential store write refused:" << job->errorString();
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<void> KeychainBackend::remove(const QString &name)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(name);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            qCWarning(lcCredentials) << "credential store delete refused:" << job->errorString();
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<std::optional<QString>> MemoryCredentialBackend::read(const QString &name)
{
    if (m_refusing || !m_entries.contains(name))
        return QtFuture::makeReadyFuture(std::optional<QString>());
    return QtFuture::makeReadyFuture(std::optional<QString>(m_entries.value(name)));
}

QFuture<void> MemoryCredentialBackend::write(const QString &name, const QString &value)
{
    if (!m_refusing)
        m_entries.insert(name, value);
    return QtFuture::makeReadyFuture();
}

QFuture<void> MemoryCredentialBackend::remove(const QString &name)
{
    if (!m_refusing)
        m_entries.remove(name);
    return QtFuture::makeReadyFuture();
}

} // namespace tivora
