#pragma once

#include "PlaceSuggestion.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <optional>

namespace tivora {

class HttpTransport;
class TransferProgress;

struct PlaceQuery {
    QString text;
    QString language;
    std::optional<GeoPoint> bias;
};

struct PlaceSearchResult {
    QList<PlaceSuggestion> places;
    // Set when the search failed ("Photon 503", a transport error); empty on success.
    QString error;
    bool canceled = false;
};

// Asks the open geocoder at `geocoderBaseUrl` + "/api" for at most ten places. The request
// names the client and carries nothing of the session. `cancel` abandons it.
QFuture<PlaceSearchResult> searchPlaces(HttpTransport *transport, const QString &geocoderBaseUrl,
                                        const QString &appVersion, const PlaceQuery &query,
                                        TransferProgress *cancel = nullptr);

} // namespace tivora
