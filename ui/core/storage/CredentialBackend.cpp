/*
 * Implements the credential backends. KeychainBackend runs one QtKeychain job per call and settles
 * a started promise from the job's finished signal, mapping QtKeychain errors onto CredentialRead
 * statuses. MemoryCredentialBackend answers from a hash according to its Mode and parks reads
 * while in Hold, until setMode or its destructor settles them. Promises come from startedPromise
 * and finish through settle.
 */
#include "CredentialBackend.h"

#include "util/Futures.h"

#include <QLoggingCategory>
#include <QPromise>
#include <memory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcCredentials, "tivora.credentials")

namespace tivora {

namespace {

// These two errors mean the machine has no store at all; every other error reads as Failed.
bool noStore(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented;
}

} // namespace

KeychainBackend::KeychainBackend(QString service)
    : m_service(std::move(service))
{}

QFuture<CredentialRead> KeychainBackend::read(const QString &name)
{
    auto promise = startedPromise<CredentialRead>();
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    // The job deletes itself after finishing; as the connection's context, it also takes the
    // connection with it.
    job->setAutoDelete(true);
    job->setKey(name);
    // The lambda holds a shared copy of the promise, keeping it alive until the job answers.
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        const QKeychain::Error error = job->error();
        if (error == QKeychain::NoError) {
            settle(promise, CredentialRead::found(job->textData()));
        } else if (error == QKeychain::EntryNotFound) {
            settle(promise, CredentialRead::absent());
        } else {
            qCWarning(lcCredentials) << "credential store read refused:" << job->errorString();
            // A refusal is logged and kept apart from an empty entry, so callers do not take a
            // locked store for no credential.
            settle(promise, noStore(error) ? CredentialRead::noStore() : CredentialRead::failed());
        }
    });
    job->start();
    return promise->future();
}

QFuture<bool> KeychainBackend::write(const QString &name, const QString &value)
{
    auto promise = startedPromise<bool>();
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(name);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        if (job->error() != QKeychain::NoError)
            qCWarning(lcCredentials) << "credential store write refused:" << job->errorString();
        settle(promise, job->error() == QKeychain::NoError);
    });
    job->start();
    return promise->future();
}

QFuture<bool> KeychainBackend::remove(const QString &name)
{
    auto promise = startedPromise<bool>();
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(name);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
        // Deleting an absent entry counts as done, as the interface promises.
        const bool done = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        if (!done)
            qCWarning(lcCredentials) << "credential store delete refused:" << job->errorString();
        settle(promise, done);
    });
    job->start();
    return promise->future();
}

MemoryCredentialBackend::MemoryCredentialBackend() = default;

MemoryCredentialBackend::~MemoryCredentialBackend()
{
    // Reads still held at destruction finish as failed, so no future is left waiting.
    for (auto &[name, promise] : m_held)
        settle(promise, CredentialRead::failed());
}

CredentialRead MemoryCredentialBackend::answer(const QString &name) const
{
    switch (m_mode) {
    case Mode::Answer:
        break;
    case Mode::NoStore:
        return CredentialRead::noStore();
    case Mode::Refuse:
    case Mode::Hold:
        return CredentialRead::failed();
    }
    // Answer mode: a stored entry is found; any other name is absent, including one holding an
    // empty value.
    return m_entries.contains(name) ? CredentialRead::found(m_entries.value(name)) : CredentialRead::absent();
}

QFuture<CredentialRead> MemoryCredentialBackend::read(const QString &name)
{
    // Counted before the mode check, so held reads count too.
    ++m_reads;
    if (m_mode != Mode::Hold)
        return QtFuture::makeReadyFuture(answer(name));
    auto promise = startedPromise<CredentialRead>();
    m_held.emplace_back(name, promise);
    return promise->future();
}

QFuture<bool> MemoryCredentialBackend::write(const QString &name, const QString &value)
{
    // Writes and removals succeed in Hold; only reads wait.
    const bool done = m_mode == Mode::Answer || m_mode == Mode::Hold;
    if (done)
        m_entries.insert(name, value);
    return QtFuture::makeReadyFuture(done);
}

QFuture<bool> MemoryCredentialBackend::remove(const QString &name)
{
    const bool done = m_mode == Mode::Answer || m_mode == Mode::Hold;
    if (done)
        m_entries.remove(name);
    return QtFuture::makeReadyFuture(done);
}

void MemoryCredentialBackend::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Hold)
        return;
    // The held list is emptied first, so heldReads is zero afterwards and each held read is
    // answered once by the new mode.
    for (auto &[name, promise] : std::exchange(m_held, {}))
        settle(promise, answer(name));
}

} // namespace tivora
