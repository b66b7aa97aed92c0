/*
 * Runs one provider sign-in per press. signIn picks the Apple desktop flow or the Google one, and
 * finishFlow turns its outcome into either a toast or an exchange body. exchange then trades that
 * body for a session. pending stays true from the press until a toast is shown, the flow returns
 * nothing, or the session has started.
 */
#include "OAuthSignIn.h"

#include "AppContext.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "session/AuthApi.h"
#include "session/AuthStore.h"
#include "shell/Toasts.h"
#include "signin/AppleDesktopSignIn.h"
#include "util/Futures.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcSignIn, "tivora.signin")

namespace tivora {

OAuthSignIn::OAuthSignIn(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{}

void OAuthSignIn::setProvider(const QString &provider)
{
    if (provider == m_provider)
        return;
    m_provider = provider;
    emit providerChanged();
}

void OAuthSignIn::setPending(bool pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}

void OAuthSignIn::signIn()
{
    // A press while a flow is pending is ignored.
    if (m_pending || !m_context)
        return;
    setPending(true);
    const Env &env = m_context->core()->env();
    // Any provider other than "apple" runs the Google flow.
    QFuture<ProviderOutcome> flow =
        m_provider == QLatin1String("apple")
            ? AppleDesktopSignIn(env, m_context->host(), m_appleTimeoutMs).signIn()
            : signInWithGoogle(env);
    thenAlive(flow, this, [this](const ProviderOutcome &outcome) { finishFlow(outcome); });
}

void OAuthSignIn::finishFlow(const ProviderOutcome &outcome)
{
    if (outcome.error) {
        const ProviderError &error = *outcome.error;
        const bool unavailable = error.reason == ProviderError::Reason::Unavailable;
        // Details only in the log; people get one of two plain texts.
        qCWarning(lcSignIn).noquote()
            << m_provider << "sign-in failed:" << (unavailable ? "unavailable" : "failed") << error.code
            << error.message;
        m_context->toasts()->error(m_context->t(unavailable ? QStringLiteral("auth.errors.oauthUnavailable")
                                                            : QStringLiteral("auth.errors.oauthFailed")));
        setPending(false);
        return;
    }
    // An outcome with neither an error nor a result ends the flow without a toast.
    if (!outcome.result) {
        setPending(false);
        return;
    }
    // The body carries the UI language and the system time zone id along with the provider's
    // result.
    exchange(oauthExchangeBody(m_provider, *outcome.result, m_context->i18n()->language(),
                               QString::fromUtf8(QTimeZone::systemTimeZoneId())));
}

void OAuthSignIn::exchange(const QJsonObject &body)
{
    MutationOptions oauth;
    // The request captures its own provider and body, so a later setProvider does not change a
    // call already made.
    oauth.request = [api = AuthApi(m_context->core()->api()), provider = m_provider,
                     body](const QJsonValue &) { return api.oauth(provider, body); };
    thenAlive(m_context->core()->queries()->mutate(oauth), this, [this](const ApiResult &result) {
        if (result.ok()) {
            // pending stays true until the session start finishes, whatever it answers.
            thenAlive(m_context->startSession(result.value.toObject()), this,
                      [this](bool) { setPending(false); });
            return;
        }
        const QString message = apiErrorMessage(result.error, QStringLiteral("OAuth failed"));
        m_context->toasts()->error(message);
        setPending(false);
        // failed is emitted only here; provider errors only show a toast.
        emit failed(message);
    });
}

} // namespace tivora
