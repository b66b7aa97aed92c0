/*
 * Turns a PlaceQuery into one GET request to the geocoder and its reply into a PlaceSearchResult.
 * searchUrl builds the address from the trimmed text, the language, the fixed limit and the
 * optional bias. searchPlaces sends that request through the transport with a timeout and the
 * caller's cancel handle. When the reply arrives, it is sorted into canceled, unreached, refused
 * by status, unreadable, or a list of places.
 */
#include "PlaceSearch.h"

#include "api/HttpTransport.h"
#include "api/PublicServiceRequest.h"
#include "config/Env.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace tivora {
namespace {

// Sent as the limit parameter and also used to cap the parsed list, so a longer answer is still
// cut to ten.
constexpr int kLimit = 10;
constexpr int kTimeoutMs = 15'000;

QUrl searchUrl(const QString &geocoderBaseUrl, const PlaceQuery &query)
{
    QUrl url(stripTrailingSlashes(geocoderBaseUrl) + QStringLiteral("/api"));
    QUrlQuery params;
    params.addQueryItem(QStringLiteral("q"), query.text.trimmed());
    params.addQueryItem(QStringLiteral("lang"), query.language);
    params.addQueryItem(QStringLiteral("limit"), QString::number(kLimit));
    if (query.bias) {
        // Fixed six decimals, so a latitude of 46.5 is sent as 46.500000.
        params.addQueryItem(QStringLiteral("lat"), QString::number(query.bias->lat, 'f', 6));
        params.addQueryItem(QStringLiteral("lon"), QString::number(query.bias->lng, 'f', 6));
    }
    // Query text may hold "&", "+" or "="; encode every reserved character.
    url.setQuery(params.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%2B")), QUrl::StrictMode);
    return url;
}

} // namespace

QFuture<PlaceSearchResult> searchPlaces(HttpTransport *transport, const QString &geocoderBaseUrl,
                                        const QString &appVersion, const PlaceQuery &query,
                                        TransferProgress *cancel)
{
    HttpExchange exchange;
    exchange.request = publicServiceRequest(searchUrl(geocoderBaseUrl, query), appVersion);
    exchange.request.setRawHeader("Accept", "application/json");
    exchange.timeoutMs = kTimeoutMs;
    exchange.progress = cancel;
    // Cancellation is checked before reception, so a canceled request reports "canceled" and not
    // "network error". A status outside 200–299, such as 503, becomes "Photon 503".
    return transport->send(exchange).then([](const HttpResponse &response) {
        PlaceSearchResult result;
        if (response.canceled) {
            result.canceled = true;
            result.error = QStringLiteral("canceled");
        } else if (!response.received) {
            result.error = response.timedOut ? QStringLiteral("timed out") : QStringLiteral("network error");
        } else if (response.status < 200 || response.status > 299) {
            result.error = QStringLiteral("Photon %1").arg(response.status);
        } else {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
            // JSON that parses but is not an object gives an empty object, so the result has no
            // places and no error.
            if (parseError.error != QJsonParseError::NoError)
                result.error = QStringLiteral("unreadable answer");
            else
                result.places = placeSuggestionsFromAnswer(document.object(), kLimit);
        }
        return result;
    });
}

} // namespace tivora
