#pragma once

#include "PlaceSuggestion.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tivora {

// The venue being edited: a copy of the event's, changed by search, map and fields, sent
// whole on save. Text fields hold null when emptied.
struct VenueDraft {
    std::optional<QString> placeId;
    std::optional<QString> name;
    std::optional<QString> formattedAddress;
    std::optional<QString> addressLine;
    std::optional<QString> city;
    std::optional<QString> region;
    std::optional<QString> postalCode;
    std::optional<QString> country;
    std::optional<QString> countryCode;
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<QString> mapProvider;
    std::optional<QString> meetingPointNote;

    bool operator==(const VenueDraft &) const = default;

    // From the event record; every field null when it has no venue.
    static VenueDraft fromEvent(const QJsonObject &event);

    // A place chosen from the search: its address where it has one, the point, "osm".
    void applySuggestion(const PlaceSuggestion &suggestion);
    // A point set on the map: not the chosen place any more.
    void applyMapPoint(GeoPoint point);
    // The one address field sets both address texts.
    void setAddress(const QString &text);

    std::optional<GeoPoint> point() const;
    // The card's line: the name, else the address.
    QString label() const;
    // Saving needs a name or an address.
    bool isEmpty() const;
    // All thirteen fields, nulls included.
    QJsonObject toJson() const;
};

// A text field's value: null when empty.
std::optional<QString> venueText(const QString &text);

// What a coordinate field keeps of typed text (digits, "-" and "."), and the number it
// stands for when it is one.
struct CoordinateInput {
    QString text;
    std::optional<double> value;
};
CoordinateInput readCoordinateInput(const QString &typed);

// A number as the coordinate field shows it when it was set elsewhere.
QString coordinateText(const std::optional<double> &value);

// The point in the web map's search, outside the client.
QString webMapSearchUrl(const QString &webMapBaseUrl, GeoPoint point);

} // namespace tivora
