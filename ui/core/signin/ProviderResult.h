#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tivora {

// What a provider's flow hands back when the person completed it.
struct ProviderResult {
    QString idToken;
    std::optional<QString> name;
    std::optional<QString> authorizationCode; // Apple only
};

struct ProviderError {
    enum class Reason { Unavailable, Failed };
    Reason reason = Reason::Failed;
    QString message;
    QString code;
};

// Neither a result nor an error: the person cancelled, which is not a failure.
struct ProviderOutcome {
    std::optional<ProviderResult> result;
    std::optional<ProviderError> error;

    bool cancelled() const { return !result && !error; }
    static ProviderOutcome failed(const QString &message,
                                  ProviderError::Reason reason = ProviderError::Reason::Failed)
    {
        return {std::nullopt, ProviderError{reason, message, {}}};
    }
};

// The body of POST /auth/oauth/{provider}: `name` only when known, `timezone` only when
// the system names one, the authorization code only for Apple.
QJsonObject oauthExchangeBody(const QString &provider, const ProviderResult &result, const QString &locale,
                              const QString &timeZone);

} // namespace tivora
