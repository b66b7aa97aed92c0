/*
 * Runs Apple sign-in on the desktop by opening the configured auth page in the system browser and
 * waiting for the deep link it opens back into the app. signIn makes a random state and starts
 * awaitDeepLink for links under the callback prefix. It then opens the page with the state in its
 * query and turns the arriving link into a ProviderOutcome through readCallback, which checks the
 * state. Also builds the JSON body for the OAuth exchange, and answers Google sign-in with a ready
 * failure.
 */
#include "AppleDesktopSignIn.h"

#include "config/Env.h"
#include "host/HostBridge.h"

#include <QFuture>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace tivora {

namespace {

const QString CallbackPrefix = QStringLiteral("tivora://auth/apple");

// A whitespace-only value counts as absent; a kept value is returned untrimmed.
std::optional<QString> nonBlank(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QJsonObject oauthExchangeBody(const QString &provider, const ProviderResult &result, const QString &locale,
                              const QString &timeZone)
{
    QJsonObject body{{QStringLiteral("id_token"), result.idToken}, {QStringLiteral("locale"), locale}};
    if (result.name)
        body.insert(QStringLiteral("name"), *result.name);
    if (!timeZone.isEmpty())
        body.insert(QStringLiteral("timezone"), timeZone);
    // The code goes only to the apple provider, even when another result carries one.
    if (provider == QLatin1String("apple") && result.authorizationCode)
        body.insert(QStringLiteral("apple_authorization_code"), *result.authorizationCode);
    return body;
}

AppleDesktopSignIn::AppleDesktopSignIn(const Env &env, HostBridge *host, int timeoutMs)
    : m_desktopAuthUrl(env.desktopAuthUrl)
    , m_host(host)
    , m_timeoutMs(timeoutMs)
{}

bool AppleDesktopSignIn::isConfigured(const Env &env)
{
    return env.desktopAuthUrl && !env.desktopAuthUrl->isEmpty();
}

QString AppleDesktopSignIn::makeState()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // 4 words of 4 bytes each give 16 bytes, printed as 32 hex digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

ProviderOutcome AppleDesktopSignIn::readCallback(const QString &link, const QString &expectedState)
{
    // The page writes its answer as an HTML form does: a space is "+", a plus sign "%2B".
    QString encoded = QUrl(link).query(QUrl::FullyEncoded);
    // Rewriting each "+" as %20 before decoding makes it a space, while a real plus, sent as %2B,
    // decodes back to "+".
    encoded.replace(QLatin1Char('+'), QStringLiteral("%20"));
    const QUrlQuery query(encoded);
    const auto value = [&query](const char *key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    if (query.hasQueryItem(QStringLiteral("error"))) {
        const QString error = value("error");
        // A closed popup or cancel gives an outcome with neither result nor error, which
        // cancelled() reports.
        if (error == QLatin1String("cancelled") || error == QLatin1String("popup_closed_by_user"))
            return {};
        return ProviderOutcome::failed(error);
    }
    // A missing state fails just like a different one, so a link from another attempt is refused.
    if (!query.hasQueryItem(QStringLiteral("state")) || value("state") != expectedState)
        return ProviderOutcome::failed(QStringLiteral("State mismatch in Apple callback"));
    const QString idToken = value("id_token");
    if (idToken.isEmpty())
        return ProviderOutcome::failed(QStringLiteral("Apple did not return an identityToken"));
    const QString code = value("code");
    // An empty code becomes nullopt, so oauthExchangeBody leaves the Apple code out.
    return {ProviderResult{idToken, nonBlank(value("name")),
                           code.isEmpty() ? std::nullopt : std::optional<QString>(code)},
            std::nullopt};
}

QFuture<ProviderOutcome> AppleDesktopSignIn::signIn() const
{
    // Unconfigured fails as Unavailable before any listening starts or page opens.
    if (!m_desktopAuthUrl || m_desktopAuthUrl->isEmpty())
        return QtFuture::makeReadyFuture(ProviderOutcome::failed(
            QStringLiteral("Apple Sign-In is not configured"), ProviderError::Reason::Unavailable));
    const QString state = makeState();
    // Listening starts before the browser opens, so a quick answer is not missed.
    QFuture<DeepLinkOutcome> wait = awaitDeepLink(
        m_host, [](const QString &link) { return link.startsWith(CallbackPrefix); }, m_timeoutMs);
    // Without a host no page is opened, and the outcome is whatever the wait yields.
    if (m_host) {
        const QString page = *m_desktopAuthUrl + QStringLiteral("/apple.html?state=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(state));
        if (const QString problem = m_host->openExternalUrl(page); !problem.isEmpty()) {
            // Nothing will come back: stop listening at once rather than after the time-out.
            wait.cancel();
            return QtFuture::makeReadyFuture(ProviderOutcome::failed(problem));
        }
    }
    // The state is captured by value and compared when the link arrives.
    return wait.then([state](const DeepLinkOutcome &outcome) {
        // A time-out gets its own message; any other wait error passes through as it is.
        if (outcome.error == QLatin1String("deep_link_timeout"))
            return ProviderOutcome::failed(QStringLiteral("Apple sign-in timed out"));
        if (!outcome.ok())
            return ProviderOutcome::failed(outcome.error);
        return readCallback(outcome.url, state);
    });
}

QFuture<ProviderOutcome> signInWithGoogle(const Env &env)
{
    if (!env.googleWebClientId || env.googleWebClientId->isEmpty())
        return QtFuture::makeReadyFuture(ProviderOutcome::failed(
            QStringLiteral("Google sign-in is not configured"), ProviderError::Reason::Unavailable));
    // Even when configured it fails, but with the default Failed reason rather than Unavailable.
    return QtFuture::makeReadyFuture(
        ProviderOutcome::failed(QStringLiteral("Google sign-in is not supported by the desktop client")));
}

} // namespace tivora
