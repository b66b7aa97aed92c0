/*
 * Moves a venue between the event record's JSON and the editable VenueDraft, and holds the small
 * helpers the venue screen needs. fromEvent reads the stored fields. applySuggestion,
 * applyMapPoint and setAddress change those fields as the user picks a place, moves the point or
 * types. toJson writes all of them back, with nulls for absent ones. The free functions turn typed
 * text into optional values, clean coordinate input and build the web map link.
 */
#include "VenueDraft.h"

#include <QJsonValue>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>

namespace tivora {
namespace {

std::optional<QString> textField(const QJsonObject &venue, const char *key)
{
    const QJsonValue value = venue.value(QLatin1String(key));
    // Only non-empty strings count, and they are not trimmed, so " " is kept as a value.
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// Numbers, or numbers written as text: the service has sent both.
std::optional<double> numberField(const QJsonObject &venue, const char *key)
{
    const QJsonValue value = venue.value(QLatin1String(key));
    // NaN marks "no number": JSON null, booleans and objects leave it unchanged and end as none.
    double number = NAN;
    if (value.isDouble())
        number = value.toDouble();
    else if (value.isString()) {
        bool ok = false;
        // Text " 46.9 " reads as 46.9; text that fails to parse gives none.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QJsonValue json(const std::optional<QString> &text)
{
    // An absent field is written as JSON null, so every key is present in toJson.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue json(const std::optional<double> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

} // namespace

VenueDraft VenueDraft::fromEvent(const QJsonObject &event)
{
    VenueDraft draft;
    const QJsonValue stored = event.value(QStringLiteral("venue"));
    // A missing or non-object venue leaves every field null, map provider included.
    if (!stored.isObject())
        return draft;
    const QJsonObject venue = stored.toObject();
    draft.placeId = textField(venue, "place_id");
    draft.name = textField(venue, "name");
    draft.addressLine = textField(venue, "address_line");
    draft.formattedAddress = textField(venue, "formatted_address");
    // A record that carries only address_line still shows an address.
    if (!draft.formattedAddress)
        draft.formattedAddress = draft.addressLine;
    draft.city = textField(venue, "city");
    draft.region = textField(venue, "region");
    draft.postalCode = textField(venue, "postal_code");
    draft.country = textField(venue, "country");
    draft.countryCode = textField(venue, "country_code");
    draft.lat = numberField(venue, "lat");
    draft.lng = numberField(venue, "lng");
    // A stored venue without a provider counts as "google".
    draft.mapProvider = textField(venue, "map_provider").value_or(QStringLiteral("google"));
    draft.meetingPointNote = textField(venue, "meeting_point_note");
    return draft;
}

void VenueDraft::applySuggestion(const PlaceSuggestion &suggestion)
{
    const PlaceAddress &address = suggestion.address;
    placeId = suggestion.id;
    // A hit without a name takes its main text instead, which may be the street, the city or "—".
    name = address.name ? address.name : std::optional<QString>(suggestion.mainText);
    formattedAddress = suggestion.formattedAddress;
    addressLine = suggestion.formattedAddress;
    // A hit without a postcode keeps the one already typed, and so on.
    const auto take = [](std::optional<QString> &field, const std::optional<QString> &found) {
        if (found)
            field = found;
    };
    take(city, address.city);
    take(region, address.region);
    take(postalCode, address.postalCode);
    take(country, address.country);
    take(countryCode, address.countryCode);
    // The point and the "osm" provider are always taken from the hit, whatever the draft held
    // before.
    lat = suggestion.point.lat;
    lng = suggestion.point.lng;
    mapProvider = QStringLiteral("osm");
}

void VenueDraft::applyMapPoint(GeoPoint point)
{
    lat = point.lat;
    lng = point.lng;
    // The chosen place id no longer matches the point, so it is cleared. A provider already set,
    // such as "osm", is kept.
    placeId.reset();
    if (!mapProvider)
        mapProvider = QStringLiteral("google");
}

void VenueDraft::setAddress(const QString &text)
{
    // Empty text sets both fields to null; other text is stored untrimmed.
    formattedAddress = venueText(text);
    addressLine = formattedAddress;
}

std::optional<GeoPoint> VenueDraft::point() const
{
    // Presence, not value, is tested, so 0 is a valid coordinate. One coordinate alone gives none.
    if (!lat || !lng)
        return std::nullopt;
    return GeoPoint{*lat, *lng};
}

QString VenueDraft::label() const
{
    const QString trimmedName = name.value_or(QString()).trimmed();
    // A name of only spaces falls back to the trimmed address.
    return trimmedName.isEmpty() ? formattedAddress.value_or(QString()).trimmed() : trimmedName;
}

bool VenueDraft::isEmpty() const
{
    return name.value_or(QString()).trimmed().isEmpty() &&
           formattedAddress.value_or(QString()).trimmed().isEmpty();
}

QJsonObject VenueDraft::toJson() const
{
    // Keys are the same ones fromEvent reads.
    return {{QStringLiteral("place_id"), json(placeId)},
            {QStringLiteral("name"), json(name)},
            {QStringLiteral("formatted_address"), json(formattedAddress)},
            {QStringLiteral("address_line"), json(addressLine)},
            {QStringLiteral("city"), json(city)},
            {QStringLiteral("region"), json(region)},
            {QStringLiteral("postal_code"), json(postalCode)},
            {QStringLiteral("country"), json(country)},
            {QStringLiteral("country_code"), json(countryCode)},
            {QStringLiteral("lat"), json(lat)},
            {QStringLiteral("lng"), json(lng)},
            {QStringLiteral("map_provider"), json(mapProvider)},
            {QStringLiteral("meeting_point_note"), json(meetingPointNote)}};
}

std::optional<QString> venueText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

CoordinateInput readCoordinateInput(const QString &typed)
{
    CoordinateInput input;
    // Keeps only digits, "-" and ".": "-7.5 E" keeps "-7.5" with value -7.5, while "1-2" is kept
    // as text but gives no value.
    for (const QChar c : typed)
        if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.')
            input.text.append(c);
    bool ok = false;
    const double number = input.text.toDouble(&ok);
    if (ok && std::isfinite(number))
        input.value = number;
    return input;
}

QString coordinateText(const std::optional<double> &value)
{
    // Up to fifteen significant digits with no padding, so 46.948 shows as "46.948". None shows as
    // an empty field.
    return value ? QString::number(*value, 'g', 15) : QString();
}

QString webMapSearchUrl(const QString &webMapBaseUrl, GeoPoint point)
{
    QUrl url(webMapBaseUrl);
    QString path = url.path();
    // Trailing slashes are stripped so that a base path of "/" yields "/maps/search/" and not
    // "//maps/search/".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/maps/search/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    // The point goes into one query value as "lat,lng", each with up to fifteen significant
    // digits.
    query.addQueryItem(QStringLiteral("query"),
                       QString::number(point.lat, 'g', 15) + u',' + QString::number(point.lng, 'g', 15));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace tivora
