#pragma once

#include <QString>
#include <optional>

class Database;

// Bearer access tokens. Expired tokens stay refreshable until revoked.
class Tokens {
public:
    Tokens(const Database &db, int ttlSeconds);

    int ttl() const { return m_ttl; }
    void setTtl(int seconds) { m_ttl = seconds; }

    QString issue(qint64 userId) const;
    // The user of a known, unrevoked, unexpired token.
    std::optional<qint64> userOf(const QString &token) const;
    // Revokes a known, unrevoked token (expired or not) and issues its successor.
    std::optional<QString> rotate(const QString &token) const;
    void revoke(const QString &token) const;

    // Number of tokens affected.
    int expire(const QString &token) const;
    int expireAll() const;

private:
    const Database &m_db;
    int m_ttl;
};
