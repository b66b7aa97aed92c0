#pragma once

#include "config/Env.h"

#include <QFuture>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace tivora {

class HttpTransport;

// The service's two translation calls, made without the API client: no token, no
// language header, a shorter time limit. Anything but a successful envelope is no answer.
class TranslationApi {
public:
    static constexpr int TimeoutMs = 10000;

    TranslationApi(HttpTransport *transport, const Env &env);

    // The manifest's data: {"locales": {code: {"version", "updated_at"}}}.
    QFuture<std::optional<QJsonValue>> manifest() const;
    // One locale's data: {"translations", "version"}. A 304 for `cachedVersion` is no answer.
    QFuture<std::optional<QJsonValue>> locale(const QString &code, const QString &cachedVersion = {}) const;

private:
    QFuture<std::optional<QJsonValue>> get(const QString &path, const QString &cachedVersion) const;

    HttpTransport *m_transport;
    QString m_baseUrl;
    QByteArray m_platform;
    QByteArray m_version;
};

} // namespace tivora
