#pragma once

#include "ProviderResult.h"
#include "config/Env.h"
#include "host/DeepLinkWait.h"

#include <QFuture>
#include <QPointer>

namespace tivora {

class HostBridge;

// Apple sign-in through the service's desktop page in the system browser, which answers
// by opening tivora://auth/apple with the outcome in its query.
class AppleDesktopSignIn {
public:
    AppleDesktopSignIn(const Env &env, HostBridge *host, int timeoutMs = DefaultDeepLinkTimeoutMs);

    static bool isConfigured(const Env &env);

    QFuture<ProviderOutcome> signIn() const;

    // 16 bytes of the system's secure random source as 32 lower-case hex digits.
    static QString makeState();
    // The outcome a returned link carries, checked against the state that was sent.
    static ProviderOutcome readCallback(const QString &link, const QString &expectedState);

private:
    std::optional<QString> m_desktopAuthUrl;
    QPointer<HostBridge> m_host;
    int m_timeoutMs;
};

// Google's own flow needs a redirect this build does not have; unconfigured it is
// "unavailable", which is what the buttons show.
QFuture<ProviderOutcome> signInWithGoogle(const Env &env);

} // namespace tivora
