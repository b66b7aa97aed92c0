/*
 * Turns bearer tokens into request guards. requireAuth resolves the token to a user id before
 * calling the wrapped handler. requireOrganizer builds on it by loading that user and passing on
 * their organizer id.
 */
#include "auth/AuthGuard.h"

#include "api/Envelope.h"
#include "auth/Accounts.h"
#include "auth/Tokens.h"

QString bearerToken(const HttpRequest &request)
{
    const QByteArray value = request.header("authorization");
    const qsizetype space = value.indexOf(' ');
    // The scheme word is matched without regard to case, and everything after the first space,
    // trimmed, is the token.
    if (space < 0 || value.left(space).toLower() != "bearer") {
        return {};
    }
    return QString::fromLatin1(value.mid(space + 1).trimmed());
}

Router::SimpleHandler requireAuth(const Tokens &tokens, AuthedHandler handler)
{
    // tokens is captured by reference, so it must outlive the router's handler.
    return [&tokens, handler = std::move(handler)](const HttpRequest &request) {
        const QString token = bearerToken(request);
        const std::optional<qint64> userId = token.isEmpty() ? std::nullopt : tokens.userOf(token);
        if (!userId) {
            return Envelope::unauthenticated();
        }
        return handler(request, AuthContext{*userId, token});
    };
}

Router::SimpleHandler requireOrganizer(const Accounts &accounts, const Tokens &tokens,
                                       OrganizerHandler handler)
{
    return requireAuth(tokens, [&accounts, handler = std::move(handler)](const HttpRequest &request,
                                                                         const AuthContext &auth) {
        const std::optional<User> user = accounts.findById(auth.userId);
        if (!user || !user->organizerId) {
            return Envelope::fail(403, QStringLiteral("This action is unauthorized."));
        }
        return handler(request, *user->organizerId);
    });
}
