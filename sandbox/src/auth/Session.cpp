/*
 * Builds the JSON bodies of sign-in answers: tokenJson wraps an existing token with its type and
 * lifetime, and sessionJson issues a new token and adds the user and their organizer to it.
 */
#include "auth/Session.h"

#include "auth/Accounts.h"
#include "auth/Tokens.h"

QJsonObject tokenJson(const QString &token, const Tokens &tokens)
{
    return {{QStringLiteral("access_token"), token},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("expires_in"), tokens.ttl()}};
}

QJsonObject sessionJson(const User &user, const Accounts &accounts, const Tokens &tokens)
{
    // Each call stores a new token row, so every sign-in answer carries a token of its own.
    QJsonObject session = tokenJson(tokens.issue(user.id), tokens);
    session.insert(QStringLiteral("user"), user.json);
    session.insert(QStringLiteral("organizer"), accounts.organizerJson(user.organizerId));
    return session;
}
