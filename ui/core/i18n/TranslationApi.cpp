/*
 * Builds the two translation GET requests on the shared transport and reduces each response to the
 * envelope's data field or to no answer. Every request carries the JSON Accept header and the
 * client's platform and version; a cached version adds If-None-Match.
 */
#include "TranslationApi.h"

#include "api/HttpTransport.h"
#include "util/JsonText.h"

#include <QJsonObject>
#include <QUrl>

namespace tivora {

namespace {

// Example: a 200 with {"success": true, "data": {...}} gives that data, while {"success": "true"}
// or a body that does not parse gives nothing, because success must be exactly the boolean true.
std::optional<QJsonValue> answerOf(const HttpResponse &response)
{
    // A 304 (the cached version is current) falls outside 2xx too: nothing new to take.
    if (!response.received || response.status < 200 || response.status > 299)
        return std::nullopt;
    const QJsonObject body = parseJsonText(response.body).value_or(QJsonValue()).toObject();
    if (body.value(QLatin1String("success")) != QJsonValue(true))
        return std::nullopt;
    return body.value(QLatin1String("data"));
}

} // namespace

TranslationApi::TranslationApi(HttpTransport *transport, const Env &env)
    : m_transport(transport)
    , m_baseUrl(env.apiBaseUrl)
    , m_platform(env.platform.toUtf8())
    , m_version(env.appVersion.toUtf8())
{}

QFuture<std::optional<QJsonValue>> TranslationApi::manifest() const
{
    return get(QStringLiteral("/mobile/translations"), {});
}

QFuture<std::optional<QJsonValue>> TranslationApi::locale(const QString &code,
                                                          const QString &cachedVersion) const
{
    // The code comes from the service; encoded, it stays one path segment.
    return get(QStringLiteral("/mobile/translations/") + QString::fromLatin1(QUrl::toPercentEncoding(code)),
               cachedVersion);
}

QFuture<std::optional<QJsonValue>> TranslationApi::get(const QString &path,
                                                       const QString &cachedVersion) const
{
    HttpExchange exchange;
    // Base URL and path are joined as text and read as already encoded, so the code
    // percent-encoded by locale() is not encoded a second time.
    exchange.request = QNetworkRequest(QUrl::fromEncoded((m_baseUrl + path).toUtf8()));
    exchange.request.setRawHeader("Accept", "application/json");
    exchange.request.setRawHeader("X-Client-Platform", m_platform);
    exchange.request.setRawHeader("X-Client-Version", m_version);
    if (!cachedVersion.isEmpty())
        exchange.request.setRawHeader("If-None-Match", cachedVersion.toUtf8());
    exchange.timeoutMs = TimeoutMs;
    // An exchange that was not received, a non-2xx status and a bad envelope all resolve to
    // nullopt rather than a failed future.
    return m_transport->send(exchange).then(answerOf);
}

} // namespace tivora
