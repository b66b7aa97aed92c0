/*
 * Registers the /auth endpoints and implements them on Accounts, Tokens and CabinetPreferences.
 * Login and registration validate input first, then answer with the session built by sessionJson.
 * Refresh swaps the bearer token through Tokens, and me and logout go through requireAuth so they
 * only run with a valid token. The lambdas capture the services by reference, so those must live
 * as long as the router.
 */
#include "auth/AuthRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "auth/Accounts.h"
#include "auth/AuthGuard.h"
#include "auth/Credentials.h"
#include "auth/Session.h"
#include "auth/Tokens.h"
#include "http/Router.h"
#include "preferences/CabinetPreferences.h"

namespace {

constexpr int kMinPasswordLength = 8;

HttpResponse login(const HttpRequest &request, const Accounts &accounts, const Tokens &tokens)
{
    Validator input(request);
    const QString email = input.email(QStringLiteral("email"));
    // A minimum length of 0 makes this only a presence check; the length rule applies at
    // registration.
    const QString password = input.password(QStringLiteral("password"), 0);
    if (!input.passes()) {
        return input.failure();
    }
    const std::optional<User> user = accounts.findByEmail(email);
    // An unknown email and a wrong password get the same 401 wording.
    if (!user || !verifyPassword(password, user->passwordHash)) {
        return Envelope::fail(401, QStringLiteral("Invalid email or password"));
    }
    return Envelope::ok(sessionJson(*user, accounts, tokens));
}

HttpResponse registerAccount(const HttpRequest &request, const Accounts &accounts, const Tokens &tokens,
                             const CabinetPreferences &preferences)
{
    Validator input(request);
    const QString name = input.text(QStringLiteral("name"));
    const QString email = input.email(QStringLiteral("email"));
    const QString password = input.password(QStringLiteral("password"), kMinPasswordLength);
    // The taken check runs only for a well-formed address. It joins the same error list, so the
    // client gets it together with any other field errors.
    if (!input.hasError(QStringLiteral("email")) && accounts.findByEmail(email)) {
        input.fail(QStringLiteral("email"), QStringLiteral("The email has already been taken."));
    }
    if (!input.passes()) {
        return input.failure();
    }
    // The starting preferences follow the X-Language header through registrationLocale.
    const Preferences initial =
        Preferences::defaults(Preferences::registrationLocale(request.header("x-language")));
    // Preferences are saved inside the account transaction, keyed by the new organizer.
    const User user = accounts.createWithOrganizer(
        name, email, password, [&](qint64, qint64 organizerId) { preferences.save(organizerId, initial); });
    return Envelope::ok(sessionJson(user, accounts, tokens), 201);
}

HttpResponse refresh(const HttpRequest &request, const Tokens &tokens)
{
    const QString current = bearerToken(request);
    // A missing header, or a token that rotate rejects, both give 401.
    const std::optional<QString> next = current.isEmpty() ? std::nullopt : tokens.rotate(current);
    return next ? Envelope::ok(tokenJson(*next, tokens)) : Envelope::unauthenticated();
}

HttpResponse forgotPassword(const HttpRequest &request)
{
    Validator input(request);
    // Only the address format is checked; nothing is looked up or sent.
    input.email(QStringLiteral("email"));
    if (!input.passes()) {
        return input.failure();
    }
    // Same answer whether or not the address is known.
    return Envelope::ok(QJsonValue(), 200, QStringLiteral("Password reset link sent"));
}

} // namespace

void addAuthRoutes(Router &router, const Accounts &accounts, const Tokens &tokens,
                   const CabinetPreferences &preferences)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/auth/login"),
               [&](const HttpRequest &request) { return login(request, accounts, tokens); });
    router.add(QStringLiteral("POST"), QStringLiteral("/auth/register"), [&](const HttpRequest &request) {
        return registerAccount(request, accounts, tokens, preferences);
    });
    router.add(QStringLiteral("POST"), QStringLiteral("/auth/refresh"),
               [&](const HttpRequest &request) { return refresh(request, tokens); });
    router.add(QStringLiteral("POST"), QStringLiteral("/auth/forgot-password"), forgotPassword);
    router.add(QStringLiteral("GET"), QStringLiteral("/auth/me"),
               requireAuth(tokens, [&](const HttpRequest &, const AuthContext &auth) {
                   const std::optional<User> user = accounts.findById(auth.userId);
                   if (!user) {
                       // A token whose user no longer exists is treated as unauthenticated.
                       return Envelope::unauthenticated();
                   }
                   return Envelope::ok(
                       QJsonObject{{QStringLiteral("user"), user->json},
                                   {QStringLiteral("organizer"), accounts.organizerJson(user->organizerId)}});
               }));
    router.add(QStringLiteral("POST"), QStringLiteral("/auth/logout"),
               requireAuth(tokens, [&](const HttpRequest &, const AuthContext &auth) {
                   // Only the token used for this request is revoked.
                   tokens.revoke(auth.token);
                   return Envelope::ok(QJsonValue(), 200, QStringLiteral("Logged out"));
               }));
}
