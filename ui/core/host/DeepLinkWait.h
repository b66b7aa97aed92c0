#pragma once

#include <QFuture>
#include <QString>
#include <functional>

namespace tivora {

class HostBridge;

struct DeepLinkOutcome {
    QString url;
    // `deep_link_timeout`, or why listening could not start. Empty on success.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

inline constexpr int DefaultDeepLinkTimeoutMs = 300000;

// The first tivora: address that passes `test`, delivered by the host after this call.
// Listening ends with that address, on the time-out, when the future is cancelled or
// when the host goes away.
QFuture<DeepLinkOutcome> awaitDeepLink(HostBridge *host, std::function<bool(const QString &)> test,
                                       int timeoutMs = DefaultDeepLinkTimeoutMs);

} // namespace tivora
