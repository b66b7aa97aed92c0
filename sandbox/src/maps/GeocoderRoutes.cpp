/*
 * Answers geocoder-style place searches from a fixed list of places held in memory. The query is
 * matched as a folded substring against a few address fields. The hits can be ordered by distance
 * from a given point, then they are cut to the limit and turned into GeoJSON point features that
 * carry their OSM type and id. Bad or missing parameters get a 400 with a message. No state is
 * kept between requests.
 */
#include "maps/GeocoderRoutes.h"

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Router.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <algorithm>
#include <cmath>

namespace {

// One gazetteer entry: an OSM type letter and id, address properties under the geocoder's key
// names, and coordinates as [lon, lat].
struct Place {
    const char *osmType;
    qint64 osmId;
    QJsonObject properties;
    // Some hits come without a usable point; the client drops them.
    QJsonArray coordinates;
};

// Builds a JSON object from key/value pairs; a later duplicate key replaces an earlier one.
QJsonObject props(std::initializer_list<std::pair<const char *, QJsonValue>> values)
{
    QJsonObject object;
    for (const auto &[key, value] : values)
        object.insert(QLatin1String(key), value);
    return object;
}

// Built once on first use. The entries cover the fallback cases a client must handle, such as a
// missing name, street, postcode or point.
const QList<Place> &gazetteer()
{
    static const QList<Place> places = {
        {"N",
         2'484'316'112,
         props({{"name", "Dom omladine Beograda"},
                {"street", "Makedonska"},
                {"housenumber", "22"},
                {"postcode", "11000"},
                {"city", "Belgrade"},
                {"state", "Central Serbia"},
                {"country", "Serbia"},
                {"countrycode", "RS"}}),
         {20.4643, 44.8157}},
        {"W",
         30'123'456,
         props({{"name", "Sava Centar"},
                {"street", "Milentija Popovića"},
                {"housenumber", "9"},
                {"postcode", "11070"},
                {"district", "New Belgrade"},
                {"state", "Central Serbia"},
                {"country", "Serbia"},
                {"countrycode", "RS"}}),
         {20.4297, 44.8078}},
        // No name: the street leads.
        {"N",
         5'550'001,
         props({{"street", "Knez Mihailova"},
                {"housenumber", "5"},
                {"postcode", "11000"},
                {"city", "Belgrade"},
                {"country", "Serbia"},
                {"countrycode", "RS"}}),
         {20.4568, 44.8176}},
        // Neither name nor street: the city leads, the country follows.
        {"R",
         1'677'007,
         props({{"city", "Novi Sad"}, {"state", "Vojvodina"}, {"country", "Serbia"}, {"countrycode", "RS"}}),
         {19.8335, 45.2671}},
        // No postcode: a typed one stays.
        {"N",
         7'700'002,
         props({{"name", "Kalemegdan Park"},
                {"street", "Kalemegdan"},
                {"city", "Belgrade"},
                {"country", "Serbia"},
                {"countrycode", "RS"}}),
         {20.4510, 44.8231}},
        {"W",
         4'256'123,
         props({{"name", "Royal Albert Hall"},
                {"street", "Kensington Gore"},
                {"postcode", "SW7 2AP"},
                {"city", "London"},
                {"state", "England"},
                {"country", "United Kingdom"},
                {"countrycode", "GB"}}),
         {-0.1774, 51.5009}},
        {"N",
         3'600'123,
         props({{"name", "Carnegie Hall"},
                {"street", "7th Avenue"},
                {"housenumber", "881"},
                {"postcode", "10019"},
                {"city", "New York"},
                {"state", "New York"},
                {"country", "United States"},
                {"countrycode", "US"}}),
         {-73.9799, 40.7651}},
        // Only a county: it stands for the city.
        {"N",
         9'900'001,
         props({{"name", "Avala Tower"},
                {"county", "City of Belgrade"},
                {"country", "Serbia"},
                {"countrycode", "RS"}}),
         {20.5152, 44.6955}},
        // Without a point: never shown.
        {"N", 9'900'002, props({{"name", "Belgrade Nowhere"}, {"city", "Belgrade"}}), {}},
        {"N", 9'900'003, props({{"name", "Belgrade Half Point"}, {"city", "Belgrade"}}), {20.0}},
    };
    return places;
}

QString folded(const QString &text)
{
    // Compatibility decomposition splits an accented letter into its base letter and a mark, and
    // case folding then lowers it. So the query "popovic" matches "Popovića" as a substring, but a
    // query with the accent does not match text without it.
    return text.normalized(QString::NormalizationForm_KD).toCaseFolded();
}

bool matches(const Place &place, const QString &query)
{
    const QString needle = folded(query);
    // Only these six fields are searched; state and postcode are not.
    for (const char *key : {"name", "street", "city", "district", "county", "country"}) {
        if (folded(place.properties.value(QLatin1String(key)).toString()).contains(needle))
            return true;
    }
    return false;
}

double distance(const Place &place, double lat, double lon)
{
    // A place with fewer than two coordinates sorts behind every place that has a point.
    if (place.coordinates.size() < 2)
        return 1e9;
    const double dLat = place.coordinates.at(1).toDouble() - lat;
    const double dLon = place.coordinates.at(0).toDouble() - lon;
    // Flat distance in degrees rather than along the globe, used only for ordering.
    return std::sqrt(dLat * dLat + dLon * dLon);
}

QJsonObject feature(const Place &place)
{
    QJsonObject properties = place.properties;
    properties.insert(QStringLiteral("osm_type"), QLatin1String(place.osmType));
    // The ids here are far below 2^53, so the double holds them exactly.
    properties.insert(QStringLiteral("osm_id"), double(place.osmId));
    return {{QStringLiteral("type"), QStringLiteral("Feature")},
            {QStringLiteral("geometry"), QJsonObject{{QStringLiteral("type"), QStringLiteral("Point")},
                                                     {QStringLiteral("coordinates"), place.coordinates}}},
            {QStringLiteral("properties"), properties}};
}

HttpResponse badRequest(const QString &message)
{
    return HttpResponse::json(400, QJsonObject{{QStringLiteral("message"), message}});
}

// Checks q, lang and limit in that order, so the first bad one decides which 400 is sent.
HttpResponse search(const HttpRequest &request)
{
    const QString query = request.queryValue(u"q").trimmed();
    if (query.isEmpty())
        return badRequest(QStringLiteral("missing q"));
    // The language is only checked against this list; the results are the same for each.
    const QString lang = request.queryValue(u"lang", QStringLiteral("en"));
    if (!QStringList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"),
                     QStringLiteral("default")}
             .contains(lang))
        return badRequest(QStringLiteral("language not supported"));
    bool limitOk = false;
    // Defaults to 15 and has no upper bound; mid() below copes with a limit larger than the hit
    // count.
    const int limit = request.queryValue(u"limit", QStringLiteral("15")).toInt(&limitOk);
    if (!limitOk || limit < 1)
        return badRequest(QStringLiteral("bad limit"));

    QList<Place> hits;
    for (const Place &place : gazetteer())
        if (matches(place, query))
            hits.append(place);
    bool latOk = false;
    bool lonOk = false;
    const double lat = request.queryValue(u"lat").toDouble(&latOk);
    const double lon = request.queryValue(u"lon").toDouble(&lonOk);
    // Sorting happens only when both lat and lon parse; otherwise hits keep gazetteer order.
    // stable_sort also keeps that order among equal distances, such as the places without a point,
    // which all sit at 1e9.
    if (latOk && lonOk)
        std::stable_sort(hits.begin(), hits.end(), [lat, lon](const Place &a, const Place &b) {
            return distance(a, lat, lon) < distance(b, lat, lon);
        });
    QJsonArray features;
    for (const Place &place : hits.mid(0, limit))
        features.append(feature(place));
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                               {QStringLiteral("features"), features}});
}

} // namespace

// Registered on the pages router without an auth wrapper, so it answers any caller.
void addGeocoderRoutes(Router &pages)
{
    pages.add(QStringLiteral("GET"), QStringLiteral("/api"), search);
}
