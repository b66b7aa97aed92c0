#pragma once

#include "CredentialBackend.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tivora {

// The session's bearer token and its expiry, kept only in the credential store.
// The token is remembered in memory after the first read so that each request does
// not go to the credential store.
class SecureStorage : public QObject {
    Q_OBJECT
public:
    explicit SecureStorage(std::unique_ptr<CredentialBackend> backend, QObject *parent = nullptr);
    ~SecureStorage() override;

    static QString entryName(const QString &key) { return QStringLiteral("tivora.secure.") + key; }
    static QString tokenKey() { return QStringLiteral("tivora.auth.access_token"); }
    static QString expiryKey() { return QStringLiteral("tivora.auth.expires_at"); }

    // A store that refuses or cannot answer counts as holding no token.
    QFuture<std::optional<QString>> getAccessToken();
    // Whether both entries were written.
    QFuture<bool> setAccessToken(const QString &token, qint64 expiresAtMs);
    QFuture<std::optional<qint64>> getExpiresAt();
    // Removes the session's entries only; other secrets outlive a sign-out. The token is
    // forgotten in memory at once, whatever the store answers.
    QFuture<bool> clear();

    // Other secrets of this installation, by key (stored under entryName(key)), with what
    // the store said: callers tell "no such entry" from a store that refuses.
    QFuture<CredentialRead> getSecret(const QString &key);
    QFuture<bool> setSecret(const QString &key, const QString &value);

    // Runs the event loop until every write and removal asked for has been answered, or
    // `timeoutMs` has passed; whether all were. The credential store answers over the event
    // loop, so a process that ends without this can leave a signed-out token behind.
    bool finishPending(int timeoutMs);

signals:
    void pendingFinished();

private:
    QFuture<bool> tracked(QFuture<bool> change);

    std::unique_ptr<CredentialBackend> m_backend;
    int m_pending = 0;
    // Outer optional: whether the token is known; inner: the token or none.
    std::optional<std::optional<QString>> m_token;
    quint64 m_generation = 0;
};

} // namespace tivora
