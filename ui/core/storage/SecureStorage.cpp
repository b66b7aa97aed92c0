/*
 * Keeps the session token and its expiry in the credential backend under names built by entryName,
 * and caches the token in memory once it has been read or set. Writes and removals go through
 * tracked, which counts them until their futures finish, so that finishPending can run the event
 * loop until none are left. A generation counter, raised by every set and clear, stops a read that
 * began before them from overwriting the newer cached value. Continuations run through thenAlive,
 * so once this object is gone they yield default values.
 */
#include "SecureStorage.h"

#include "CredentialBackend.h"
#include "util/Futures.h"

#include <QEventLoop>
#include <QTimer>

namespace tivora {

SecureStorage::SecureStorage(std::unique_ptr<CredentialBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{}

SecureStorage::~SecureStorage() = default;

QFuture<std::optional<QString>> SecureStorage::getAccessToken()
{
    // A known token, or a known absence of one, is answered at once without asking the backend.
    if (m_token)
        return QtFuture::makeReadyFuture(*m_token);
    const quint64 generation = m_generation;
    return thenAlive(m_backend->read(entryName(tokenKey())), this,
                     [this, generation](const CredentialRead &read) {
                         std::optional<QString> token = read.valueIfFound();
                         // An empty stored token counts as no token.
                         if (token && token->isEmpty())
                             token.reset();
                         // A write or clear that happened meanwhile wins over this older read.
                         if (generation == m_generation)
                             m_token = token;
                         // If a set or clear ran during the read, its cached value is returned
                         // rather than the older value that was read.
                         return m_token.value_or(token);
                     });
}

QFuture<bool> SecureStorage::tracked(QFuture<bool> change)
{
    ++m_pending;
    return thenAlive(change, this, [this](bool done) {
        // The signal fires only when the last outstanding change finishes, which is what
        // finishPending waits for.
        if (--m_pending == 0)
            emit pendingFinished();
        return done;
    });
}

bool SecureStorage::finishPending(int timeoutMs)
{
    if (m_pending > 0) {
        QEventLoop loop;
        connect(this, &SecureStorage::pendingFinished, &loop, &QEventLoop::quit);
        // The timer ends the wait even if changes are still pending; the result is then false.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_pending == 0;
}

QFuture<bool> SecureStorage::setAccessToken(const QString &token, qint64 expiresAtMs)
{
    ++m_generation;
    m_token = std::optional<QString>(token);
    const QString expiry = QString::number(expiresAtMs);
    return tracked(
        thenAlive(m_backend->write(entryName(tokenKey()), token), this, [this, expiry](bool written) {
            // The expiry is written only after the token write has answered, even if that write
            // failed; unwrap() flattens the nested future, and the result is true only when both
            // writes succeeded.
            return thenAlive(m_backend->write(entryName(expiryKey()), expiry), this,
                             [written](bool alsoWritten) { return written && alsoWritten; });
        }).unwrap());
}

QFuture<std::optional<qint64>> SecureStorage::getExpiresAt()
{
    return m_backend->read(entryName(expiryKey())).then([](const CredentialRead &read) {
        bool ok = false;
        // An absent entry, a refusal and text that is not a whole number all give nullopt, because
        // ok stays false in each case.
        const qint64 value = read.isFound() ? read.value.toLongLong(&ok) : 0;
        return ok ? std::optional<qint64>(value) : std::nullopt;
    });
}

QFuture<bool> SecureStorage::clear()
{
    ++m_generation;
    // The token is cached as known to be absent, so getAccessToken answers nullopt straight away
    // while the removals are still pending.
    m_token = std::optional<QString>();
    return tracked(thenAlive(m_backend->remove(entryName(tokenKey())), this, [this](bool removed) {
                       return thenAlive(m_backend->remove(entryName(expiryKey())), this,
                                        [removed](bool alsoRemoved) { return removed && alsoRemoved; });
                   }).unwrap());
}

QFuture<CredentialRead> SecureStorage::getSecret(const QString &key)
{
    return m_backend->read(entryName(key));
}

QFuture<bool> SecureStorage::setSecret(const QString &key, const QString &value)
{
    return tracked(m_backend->write(entryName(key), value));
}

} // namespace tivora
