#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class QJsonObject;

namespace tivora {

// A point on the map, degrees.
struct GeoPoint {
    double lat = 0;
    double lng = 0;
    bool operator==(const GeoPoint &) const = default;
};

// The parts of a found place's address that a venue takes over; each absent when the hit
// has none.
struct PlaceAddress {
    std::optional<QString> name;
    std::optional<QString> city;
    std::optional<QString> region;
    std::optional<QString> postalCode;
    std::optional<QString> country;
    std::optional<QString> countryCode;
};

// One geocoder hit as the venue screen lists it.
struct PlaceSuggestion {
    QString id;
    QString mainText;
    QString secondaryText;
    QString formattedAddress;
    GeoPoint point;
    PlaceAddress address;
};

// A GeoJSON feature in the open geocoder's format; none when it has no usable point.
std::optional<PlaceSuggestion> placeSuggestionFromHit(const QJsonObject &feature);

// The hits of a feature collection, at most `limit`; anything that is not a collection
// gives none.
QList<PlaceSuggestion> placeSuggestionsFromAnswer(const QJsonValue &answer, int limit = 10);

// The geocoder speaks a few languages; everyone else is answered in English.
QString geocoderLanguage(const QString &interfaceLanguage);

// Two decimals are enough to tell biases apart in the search cache; "no-bias" without one.
QString locationBiasKey(const std::optional<GeoPoint> &bias);

} // namespace tivora
