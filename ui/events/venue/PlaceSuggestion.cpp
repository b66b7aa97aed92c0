/*
 * Reads the geocoder's GeoJSON features into PlaceSuggestion values and supplies the search's
 * language and cache-key helpers. placeSuggestionsFromAnswer walks the feature array. For each
 * feature, placeSuggestionFromHit drops it when it has no usable point, and otherwise builds the
 * listed texts and address parts from its properties using textOf, firstOf and joined.
 */
#include "PlaceSuggestion.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace tivora {
namespace {

// A property as text: a non-blank string, or a whole number (ids come as numbers).
std::optional<QString> textOf(const QJsonObject &properties, const char *key)
{
    const QJsonValue value = properties.value(QLatin1String(key));
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    // Numbers print with no decimals, so 123.0 becomes "123". Booleans, objects and null give
    // none.
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return QString::number(value.toDouble(), 'f', 0);
    return std::nullopt;
}

// The first present value in argument order; none when all are absent.
std::optional<QString> firstOf(std::initializer_list<std::optional<QString>> values)
{
    for (const std::optional<QString> &value : values)
        if (value)
            return value;
    return std::nullopt;
}

// Absent parts are skipped rather than left as empty slots; when nothing is present the result is
// an empty string.
QString joined(std::initializer_list<std::optional<QString>> parts)
{
    QStringList present;
    for (const std::optional<QString> &part : parts)
        if (part)
            present << *part;
    return present.join(QStringLiteral(", "));
}

std::optional<GeoPoint> pointOf(const QJsonObject &feature)
{
    const QJsonArray coordinates =
        feature.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("coordinates")).toArray();
    // Fewer than two entries, or an entry that is not a number, means no point, and the whole hit
    // is dropped.
    if (coordinates.size() < 2 || !coordinates.at(0).isDouble() || !coordinates.at(1).isDouble())
        return std::nullopt;
    // Longitude first, as GeoJSON writes it.
    const double lng = coordinates.at(0).toDouble();
    const double lat = coordinates.at(1).toDouble();
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return std::nullopt;
    return GeoPoint{lat, lng};
}

} // namespace

std::optional<PlaceSuggestion> placeSuggestionFromHit(const QJsonObject &feature)
{
    const std::optional<GeoPoint> point = pointOf(feature);
    if (!point)
        return std::nullopt;
    const QJsonObject p = feature.value(QStringLiteral("properties")).toObject();
    const auto name = textOf(p, "name");
    const auto house = textOf(p, "housenumber");
    auto street = textOf(p, "street");
    // A street "Main St" with house number "5" becomes "Main St, 5" in every text built from the
    // street below.
    if (street && house)
        street = *street + QStringLiteral(", ") + *house;
    const auto postcode = textOf(p, "postcode");
    const auto city = textOf(p, "city");
    const auto district = textOf(p, "district");
    const auto county = textOf(p, "county");
    const auto state = textOf(p, "state");
    const auto country = textOf(p, "country");
    const auto countryCode = textOf(p, "countrycode");

    PlaceSuggestion s;
    const auto idPart = [&p](const char *key) { return textOf(p, key).value_or(QStringLiteral("?")); };
    // Each missing id part reads "?", so a hit with type "N" but no id gets "osm:N:?".
    s.id = QStringLiteral("osm:") + idPart("osm_type") + u':' + idPart("osm_id");
    s.mainText = firstOf({name, street, city, country}).value_or(QStringLiteral("—"));
    // Without a name, the main text is the street, city or country. So the second line leaves the
    // street out, and it shows the city only when the street took the main line.
    if (name)
        s.secondaryText = joined({street, city, country});
    else
        s.secondaryText = joined({street && city ? city : std::nullopt, country});
    // District stands in for a missing city in the full address. The address's own city falls back
    // further, to county.
    s.formattedAddress = joined({street, postcode, city ? city : district, state, country});
    s.point = *point;
    s.address.name = name;
    s.address.city = firstOf({city, district, county});
    s.address.region = state;
    s.address.postalCode = postcode;
    s.address.country = country;
    if (countryCode)
        s.address.countryCode = countryCode->toLower();
    return s;
}

QList<PlaceSuggestion> placeSuggestionsFromAnswer(const QJsonValue &answer, int limit)
{
    QList<PlaceSuggestion> suggestions;
    const QJsonArray features = answer.toObject().value(QStringLiteral("features")).toArray();
    for (const QJsonValue &feature : features) {
        // The cap is checked before each feature, so skipped hits don't count, and a limit of zero
        // gives none.
        if (suggestions.size() >= limit)
            break;
        if (std::optional<PlaceSuggestion> s = placeSuggestionFromHit(feature.toObject()))
            suggestions.append(std::move(*s));
    }
    return suggestions;
}

QString geocoderLanguage(const QString &interfaceLanguage)
{
    static const QStringList spoken{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                    QStringLiteral("it")};
    // "de-CH" and "de_ch" both give "de". "pt_BR" gives "pt", which is not in the list, so the
    // answer is English.
    const QString base = interfaceLanguage.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    return spoken.contains(base) ? base : QStringLiteral("en");
}

QString locationBiasKey(const std::optional<GeoPoint> &bias)
{
    if (!bias)
        return QStringLiteral("no-bias");
    // Two fixed decimals: 46.948, 7.447 gives "46.95,7.45", so nearby positions share one cached
    // answer.
    return QString::number(bias->lat, 'f', 2) + u',' + QString::number(bias->lng, 'f', 2);
}

} // namespace tivora
