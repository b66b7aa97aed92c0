/*
 * Implements the sandbox's provider sign-in. exchange accepts a made-up identity token for the
 * apple or google provider and finds the account bound to its subject. If there is none, it
 * creates one with its own organizer and binding, then answers with a session. appleSignInPage
 * stands in for the provider's web page, offering custom-scheme callback links that carry a token
 * exchange will accept.
 */
#include "auth/OAuthRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "auth/Accounts.h"
#include "auth/Credentials.h"
#include "auth/Session.h"
#include "http/Router.h"
#include "preferences/CabinetPreferences.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kApple = QStringLiteral("apple");
const QString kGoogle = QStringLiteral("google");
// Every desktop sign-in lands on the same account, as with a real Apple ID.
const QString kDemoAppleSubject = QStringLiteral("demo-apple-user");

// The subject of "sandbox-<provider>.<subject>", or empty when the token is not one for this provider.
QString tokenSubject(const QString &token, const QString &provider)
{
    static const QRegularExpression subjectPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    // The provider must match exactly, so a google token is refused on the apple route.
    const QString prefix = QStringLiteral("sandbox-") + provider + u'.';
    if (!token.startsWith(prefix)) {
        return {};
    }
    const QString subject = token.mid(prefix.size());
    // The anchored pattern rejects subjects with dots, spaces or other characters, and empty
    // subjects: sandbox-google.abc_1 gives abc_1, while sandbox-google.a.b gives empty.
    return subjectPattern.match(subject).hasMatch() ? subject : QString();
}

// E-mails compare without case while subjects do not, and the address may also have been
// registered by hand: never let two identities share an account through it.
QString freeEmail(const Accounts &accounts, const QString &provider, const QString &subject)
{
    const QString domain = u'@' + provider + QStringLiteral(".sandbox.invalid");
    QString email = subject + domain;
    for (int n = 2; accounts.findByEmail(email); ++n) {
        email = subject + u'+' + QString::number(n) + domain;
    }
    return email;
}

HttpResponse exchange(const HttpRequest &request, const Accounts &accounts, const Tokens &tokens,
                      const CabinetPreferences &preferences)
{
    const QString provider = request.param(QStringLiteral("provider"));
    // Unknown providers get 404 before the body is read.
    if (provider != kApple && provider != kGoogle) {
        return Envelope::fail(404, QStringLiteral("Unknown provider"));
    }
    Validator input(request);
    const QString idToken = input.text(QStringLiteral("id_token"));
    const QString name = input.optionalText(QStringLiteral("name"));
    // locale is required on every call, but only shapes preferences when a new account is made.
    const QString locale = input.text(QStringLiteral("locale"));
    // timezone and the Apple authorization code are only type-checked; their values are not used.
    input.optionalText(QStringLiteral("timezone"));
    if (provider == kApple) {
        input.optionalText(QStringLiteral("apple_authorization_code"));
    }
    if (!input.passes()) {
        return input.failure();
    }
    const QString subject = tokenSubject(idToken, provider);
    if (subject.isEmpty()) {
        return Envelope::fail(401, QStringLiteral("Invalid identity token"));
    }
    // A known subject signs straight into its bound account, and name and locale are then ignored.
    std::optional<User> user = accounts.findByIdentity(provider, subject);
    if (!user) {
        const QString userName = !name.isEmpty()      ? name
                                 : provider == kApple ? QStringLiteral("Apple user")
                                                      : QStringLiteral("Google user");
        const Preferences initial = Preferences::defaults(Preferences::builtInLocale(locale));
        // Nobody knows this password: the account signs in through its provider only.
        user = accounts.createWithOrganizer(userName, freeEmail(accounts, provider, subject), randomHex(40),
                                            [&](qint64 userId, qint64 organizerId) {
                                                preferences.save(organizerId, initial);
                                                // The identity is bound inside the account-creation
                                                // step, so the next exchange with this subject finds
                                                // this user.
                                                accounts.bindIdentity(provider, subject, userId);
                                            });
    }
    return Envelope::ok(sessionJson(*user, accounts, tokens));
}

QString appleCallback(const QList<std::pair<QString, QString>> &fields)
{
    QString url = QStringLiteral("tivora://auth/apple");
    QChar separator = u'?';
    for (const auto &[key, value] : fields) {
        // Values are percent-encoded but keys are not, so keys must already be URL-safe.
        url += separator + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = u'&';
    }
    return url;
}

HttpResponse appleSignInPage(const HttpRequest &request)
{
    HttpResponse response;
    response.contentType = "text/plain; charset=utf-8";
    const QString state = request.queryValue(u"state");
    // The state is required because it is echoed back in both links.
    if (state.isEmpty()) {
        response.status = 400;
        response.body = "The state parameter is required.\n";
        return response;
    }
    // Continue always signs in as the single demo subject, whatever the state, with a fresh random
    // code on each visit.
    const QString idToken = QStringLiteral("sandbox-apple.") + kDemoAppleSubject;
    const QString continueUrl = appleCallback({{QStringLiteral("state"), state},
                                               {QStringLiteral("id_token"), idToken},
                                               {QStringLiteral("code"), randomHex(32)},
                                               {QStringLiteral("name"), QStringLiteral("Apple Demo")}});
    const QString cancelUrl = appleCallback(
        {{QStringLiteral("state"), state}, {QStringLiteral("error"), QStringLiteral("cancelled")}});
    // Both links are HTML-escaped into the href attributes, so their & separators appear as &amp;
    // in the markup.
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n"
                       "<html lang=\"en\">\n"
                       "<head>\n"
                       "<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Sign in with Apple — sandbox</title>\n"
                       "<style>\n"
                       "body { font-family: system-ui, sans-serif; max-width: 24rem; margin: 4rem auto;"
                       " padding: 0 1rem; text-align: center; }\n"
                       "a { display: block; margin: 1rem 0; padding: 0.75rem; border-radius: 0.5rem;"
                       " text-decoration: none; }\n"
                       "#continue { background: #000; color: #fff; }\n"
                       "#cancel { color: #333; border: 1px solid #ccc; }\n"
                       "</style>\n"
                       "</head>\n"
                       "<body>\n"
                       "<h1>Sign in with Apple — sandbox</h1>\n"
                       "<p>The local sandbox signs you in as its demo Apple account.</p>\n"
                       "<a id=\"continue\" href=\"%1\">Continue as Apple Demo</a>\n"
                       "<a id=\"cancel\" href=\"%2\">Cancel</a>\n"
                       "</body>\n"
                       "</html>\n")
            .arg(continueUrl.toHtmlEscaped(), cancelUrl.toHtmlEscaped());
    // The content type switches to HTML only after the state check has passed; the 400 answer
    // stays plain text.
    response.contentType = "text/html; charset=utf-8";
    response.body = page.toUtf8();
    // Each visit carries a new code and the caller's state.
    response.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
    return response;
}

} // namespace

void addOAuthRoutes(Router &router, const Accounts &accounts, const Tokens &tokens,
                    const CabinetPreferences &preferences)
{
    // exchange reads {provider} back through request.param.
    router.add(QStringLiteral("POST"), QStringLiteral("/auth/oauth/{provider}"),
               [&](const HttpRequest &request) { return exchange(request, accounts, tokens, preferences); });
}

void addDesktopAuthRoutes(Router &router)
{
    // No token is needed to open this page.
    router.add(QStringLiteral("GET"), QStringLiteral("/desktop-auth/apple.html"), appleSignInPage);
}
