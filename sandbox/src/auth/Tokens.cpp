/*
 * Keeps bearer tokens as rows of the tokens table. issue writes a random token that expires at now
 * plus the ttl. userOf accepts only rows that are neither revoked nor expired, while rotate
 * ignores expiry and swaps any unrevoked token for a new one. expire and expireAll set expires_at
 * to now, so a token stops passing userOf but can still be rotated. Times are milliseconds since
 * the epoch, while the ttl is held in seconds.
 */
#include "auth/Tokens.h"

#include "auth/Credentials.h"
#include "db/Database.h"

#include <QDateTime>

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

Tokens::Tokens(const Database &db, int ttlSeconds)
    : m_db(db)
    , m_ttl(ttlSeconds)
{}

QString Tokens::issue(qint64 userId) const
{
    const QString token = randomHex(40);
    // With a ttl of 3600 the row expires 3,600,000 ms after issue; the qint64 cast keeps the
    // product out of int range before the multiplication.
    m_db.insert(QStringLiteral("INSERT INTO tokens (token, user_id, expires_at) VALUES (?, ?, ?)"),
                {token, userId, nowMs() + qint64(m_ttl) * 1000});
    return token;
}

std::optional<qint64> Tokens::userOf(const QString &token) const
{
    const auto row = m_db.one(
        QStringLiteral("SELECT user_id FROM tokens WHERE token = ? AND revoked = 0 AND expires_at > ?"),
        {token, nowMs()});
    return row ? std::optional(row->value(0).toLongLong()) : std::nullopt;
}

std::optional<QString> Tokens::rotate(const QString &token) const
{
    std::optional<QString> successor;
    // Revoking the old token and issuing its successor run inside one database transaction; an
    // unknown or revoked token leaves successor empty.
    m_db.transaction([&] {
        const auto row =
            m_db.one(QStringLiteral("SELECT user_id FROM tokens WHERE token = ? AND revoked = 0"), {token});
        if (row) {
            revoke(token);
            successor = issue(row->value(0).toLongLong());
        }
    });
    return successor;
}

void Tokens::revoke(const QString &token) const
{
    m_db.update(QStringLiteral("UPDATE tokens SET revoked = 1 WHERE token = ?"), {token});
}

int Tokens::expire(const QString &token) const
{
    return m_db.update(QStringLiteral("UPDATE tokens SET expires_at = ? WHERE token = ?"), {nowMs(), token});
}

int Tokens::expireAll() const
{
    // The expires_at > now filter skips tokens that have already expired, so the count covers only
    // tokens that were still live.
    return m_db.update(QStringLiteral("UPDATE tokens SET expires_at = ? WHERE expires_at > ?"),
                       {nowMs(), nowMs()});
}
