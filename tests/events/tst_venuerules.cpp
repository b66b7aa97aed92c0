/*
 * Checks the venue rules: turning geocoder hits (GeoJSON Point features) into PlaceSuggestion
 * values, reading and editing a VenueDraft, picking the geocoder language and location bias key,
 * and reading and writing coordinate text. The helpers wrap a properties object and a coordinate
 * pair in a Feature, and the fixtures are raw strings at namespace level. Most cases compare the
 * three display texts of a suggestion and the fields a suggestion or map point writes into a
 * draft.
 */
#include "venue/PlaceSuggestion.h"
#include "venue/VenueDraft.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tivora;

namespace {

// The default coordinates are a valid longitude-latitude pair, so a hit lacks a usable point only
// when a test passes some other array.
QJsonObject hit(const QJsonObject &properties, const QJsonArray &coordinates = {20.46, 44.81})
{
    return {{"type", "Feature"},
            {"geometry", QJsonObject{{"type", "Point"}, {"coordinates", coordinates}}},
            {"properties", properties}};
}

// QJsonDocument gives an empty object for invalid or non-object JSON, so a broken fixture becomes
// a hit with no properties rather than a parse failure.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

PlaceSuggestion suggestionOf(const char *properties)
{
    // value() throws std::bad_optional_access if the hit is refused, so this helper is only given
    // hits that keep the default point.
    return placeSuggestionFromHit(hit(object(properties))).value();
}

} // namespace

namespace {

// Fixtures live outside the test class: moc does not read raw strings.
constexpr const char *kFullHit = R"({"name":"Dom omladine","street":"Makedonska","housenumber":"22",
            "postcode":"11000","city":"Belgrade","state":"Central Serbia","country":"Serbia","countrycode":"RS",
            "osm_type":"N","osm_id":2484316112})";
// The osm_id here is a string, yet it still builds the id "osm:W:55".
constexpr const char *kStreetHit =
    R"({"street":"Knez Mihailova","city":"Belgrade","country":"Serbia","osm_type":"W",
                "osm_id":"55"})";
constexpr const char *kCityHit = R"({"city":"Novi Sad","state":"Vojvodina","country":"Serbia"})";
constexpr const char *kDistrictHit = R"({"name":"Sava Centar","district":"New Belgrade"})";
constexpr const char *kCountryHit = R"({"country":"Serbia"})";
constexpr const char *kBlankHit = R"({"name":"  ","street":""})";
constexpr const char *kCountyHit = R"({"name":"Avala","county":"City of Belgrade",
            "state":"Central Serbia","postcode":"11000","country":"Serbia","countrycode":"RS"})";
constexpr const char *kNamedA = R"({"name":"A"})";
constexpr const char *kNamedB = R"({"name":"B"})";
constexpr const char *kNamedC = R"({"name":"C"})";
constexpr const char *kNamedD = R"({"name":"D"})";
constexpr const char *kNamedPlace = R"({"name":"Place"})";
constexpr const char *kNoVenue = R"({"venue":null})";
constexpr const char *kStoredVenue = R"({"venue":{"name":"Hall","address_line":"Main 1",
            "lat":"44.5","lng":20.25,"meeting_point_note":"Gate B"}})";
constexpr const char *kParkHit = R"({"name":"Kalemegdan Park","street":"Kalemegdan",
            "city":"Belgrade","country":"Serbia","countrycode":"RS","osm_type":"N","osm_id":7})";
constexpr const char *kUnnamedCityHit = R"({"city":"Novi Sad","country":"Serbia"})";

} // namespace

class VenueRulesTest : public QObject {
    Q_OBJECT

private slots:
    void hitToSuggestion_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("secondaryText");
        QTest::addColumn<QString>("formattedAddress");

        // The name leads. The second line keeps street, house number, city and country but drops
        // the postcode and state, which appear only in formattedAddress.
        QTest::newRow("full") << QByteArray(kFullHit) << "osm:N:2484316112"
                              << "Dom omladine"
                              << "Makedonska, 22, Belgrade, Serbia"
                              << "Makedonska, 22, 11000, Belgrade, Central Serbia, Serbia";
        // With no name the street becomes the main text and the city moves to the second line,
        // ahead of the country.
        QTest::newRow("no name: street leads, city follows only beside a street")
            << QByteArray(kStreetHit) << "osm:W:55"
            << "Knez Mihailova"
            << "Belgrade, Serbia"
            << "Knez Mihailova, Belgrade, Serbia";
        // Without osm_type and osm_id each missing part of the id is written as "?".
        QTest::newRow("city only: the country below it") << QByteArray(kCityHit) << "osm:?:?"
                                                         << "Novi Sad"
                                                         << "Serbia"
                                                         << "Novi Sad, Vojvodina, Serbia";
        // The district fills only the full address here: the second line stays empty because the
        // hit has neither street nor country.
        QTest::newRow("district in place of the city") << QByteArray(kDistrictHit) << "osm:?:?"
                                                       << "Sava Centar"
                                                       << ""
                                                       << "New Belgrade";
        // A lone country fills all three texts.
        QTest::newRow("country only") << QByteArray(kCountryHit) << "osm:?:?"
                                      << "Serbia"
                                      << "Serbia"
                                      << "Serbia";
        // A whitespace-only name and an empty street are both treated as missing, so the main text
        // falls back to an em dash and the other two are empty.
        QTest::newRow("nothing at all, blanks count as missing") << QByteArray(kBlankHit) << "osm:?:?"
                                                                 << "—"
                                                                 << ""
                                                                 << "";
    }

    void hitToSuggestion()
    {
        QFETCH(QByteArray, properties);
        const PlaceSuggestion s = suggestionOf(properties.constData());
        QTEST(s.id, "id");
        QTEST(s.mainText, "mainText");
        QTEST(s.secondaryText, "secondaryText");
        QTEST(s.formattedAddress, "formattedAddress");
    }

    void suggestionAddressAndPoint()
    {
        const auto s = placeSuggestionFromHit(hit(object(kCountyHit), {20.5152, 44.6955}));
        QVERIFY(s);
        // The coordinates array is read as longitude then latitude, so 20.5152 becomes the
        // longitude of the point.
        QCOMPARE(s->point, (GeoPoint{44.6955, 20.5152})); // GeoJSON writes longitude first
        QCOMPARE(s->address.name, QString("Avala"));
        // With no city, the county stands in as the city; the country code is lower-cased from
        // "RS".
        QCOMPARE(s->address.city, QString("City of Belgrade"));
        QCOMPARE(s->address.region, QString("Central Serbia"));
        QCOMPARE(s->address.postalCode, QString("11000"));
        QCOMPARE(s->address.countryCode, QString("rs"));
    }

    void hitsWithoutPointAreDropped()
    {
        // An empty array, a single number and two strings each lack a numeric pair, so only D,
        // with the default coordinates, survives.
        const QJsonArray features{hit(object(kNamedA), {}), hit(object(kNamedB), {20.0}),
                                  hit(object(kNamedC), {"20", "44"}), hit(object(kNamedD))};
        const QList<PlaceSuggestion> places =
            placeSuggestionsFromAnswer(QJsonObject{{"type", "FeatureCollection"}, {"features", features}});
        QCOMPARE(places.size(), 1);
        QCOMPARE(places.first().mainText, QString("D"));
        // A bare array, or "features" that is not an array, yields no suggestions instead of an
        // error.
        QVERIFY(placeSuggestionsFromAnswer(QJsonArray{}).isEmpty());
        QVERIFY(placeSuggestionsFromAnswer(QJsonObject{{"features", "none"}}).isEmpty());
    }

    void answersAreCappedAtTen()
    {
        QJsonArray features;
        // Fourteen identical hits go in and only ten come out, so the cap applies even to
        // duplicates.
        for (int i = 0; i < 14; ++i)
            features.append(hit(object(kNamedPlace)));
        QCOMPARE(placeSuggestionsFromAnswer(QJsonObject{{"features", features}}).size(), 10);
    }

    void geocoderLanguages_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("asked");
        // English and German are asked for as they are, with the region tag dropped from "de-AT";
        // every other language shown here, and an empty one, falls back to "en".
        QTest::newRow("en") << "en"
                            << "en";
        QTest::newRow("de") << "de-AT"
                            << "de";
        QTest::newRow("ru asks in English") << "ru"
                                            << "en";
        QTest::newRow("sr asks in English") << "sr"
                                            << "en";
        QTest::newRow("empty") << ""
                               << "en";
    }

    void geocoderLanguages()
    {
        QFETCH(QString, interface);
        QTEST(geocoderLanguage(interface), "asked");
    }

    void biasKey()
    {
        QCOMPARE(locationBiasKey(std::nullopt), QString("no-bias"));
        // The key rounds each coordinate to two decimals: 44.78661 becomes 44.79 and -20.4449
        // becomes -20.44. No point gives the fixed text "no-bias".
        QCOMPARE(locationBiasKey(GeoPoint{44.78661, -20.4449}), QString("44.79,-20.44"));
    }

    void draftFromEvent()
    {
        // A null venue gives an empty draft with no provider, yet toJson still writes all 13 keys,
        // with lat as JSON null.
        const VenueDraft none = VenueDraft::fromEvent(object(kNoVenue));
        QVERIFY(none.isEmpty());
        QVERIFY(!none.mapProvider);
        QCOMPARE(none.toJson().size(), 13);
        QVERIFY(none.toJson().value("lat").isNull());

        // Address falls back to the address line; the provider to "google"; numbers as text read.
        const VenueDraft stored = VenueDraft::fromEvent(object(kStoredVenue));
        QCOMPARE(stored.formattedAddress, QString("Main 1"));
        QCOMPARE(stored.mapProvider, QString("google"));
        // The latitude is stored as the text "44.5" and still reads as a number next to the
        // numeric lng.
        QCOMPARE(stored.point(), (GeoPoint{44.5, 20.25}));
        QCOMPARE(stored.label(), QString("Hall"));
    }

    void choosingAPlace()
    {
        VenueDraft draft;
        draft.postalCode = "11070";
        draft.meetingPointNote = "Gate B";
        draft.city = "Old city";
        const PlaceSuggestion park = suggestionOf(kParkHit);
        // The suggestion replaces the name, place id, address texts, city, country code and
        // provider. The postal code survives because the hit has none, and the meeting point note
        // is never touched.
        draft.applySuggestion(park);
        QCOMPARE(draft.placeId, QString("osm:N:7"));
        QCOMPARE(draft.name, QString("Kalemegdan Park"));
        // The formatted address is built from street, city and country only; the place name is not
        // part of it.
        QCOMPARE(draft.formattedAddress, QString("Kalemegdan, Belgrade, Serbia"));
        QCOMPARE(draft.addressLine, draft.formattedAddress);
        QCOMPARE(draft.city, QString("Belgrade"));
        QCOMPARE(draft.postalCode, QString("11070")); // the hit has none: the typed one stays
        QCOMPARE(draft.countryCode, QString("rs"));
        QCOMPARE(draft.mapProvider, QString("osm"));
        QCOMPARE(draft.meetingPointNote, QString("Gate B"));

        // A hit without a name is named by its first line.
        draft.applySuggestion(suggestionOf(kUnnamedCityHit));
        // With no name the draft takes the suggestion's main text, here the city.
        QCOMPARE(draft.name, QString("Novi Sad"));

        // Moving the marker afterwards: no longer the chosen place, still an "osm" point.
        draft.applyMapPoint({44.1, 20.2});
        // applyMapPoint clears the place id but keeps the provider the draft already had; a fresh
        // draft with no provider gets the same fallback as a stored venue.
        QVERIFY(!draft.placeId);
        QCOMPARE(draft.mapProvider, QString("osm"));
        VenueDraft fresh;
        fresh.applyMapPoint({44.1, 20.2});
        QCOMPARE(fresh.mapProvider, QString("google"));
    }

    void savingNeedsNameOrAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("empty");
        QTest::newRow("only a meeting point") << ""
                                              << "" << true;
        QTest::newRow("blank name and address") << "  "
                                                << " " << true;
        QTest::newRow("a name") << "Hall"
                                << "" << false;
        QTest::newRow("an address") << ""
                                    << "Main 1" << false;
    }

    void savingNeedsNameOrAddress()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        VenueDraft draft;
        draft.meetingPointNote = "Gate B";
        // Blank input counts as missing, so the "  " name and " " address leave the draft empty; a
        // meeting point note alone never makes a draft non-empty.
        draft.name = venueText(name);
        draft.setAddress(address);
        QTEST(draft.isEmpty(), "empty");
        // setAddress writes the same text to both addressLine and formattedAddress.
        QCOMPARE(draft.addressLine, draft.formattedAddress);
    }

    void coordinateInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QVariant>("value");
        // Only digits, one point and a leading minus are kept. A lone minus or empty text keeps
        // the text but has no value, "44." already reads as 44, and "4a4,7e1" keeps "4471".
        QTest::newRow("minus alone") << "-"
                                     << "-" << QVariant();
        QTest::newRow("empty") << ""
                               << "" << QVariant();
        QTest::newRow("digit by digit") << "44."
                                        << "44." << QVariant(44.0);
        QTest::newRow("negative") << "-20.4489"
                                  << "-20.4489" << QVariant(-20.4489);
        QTest::newRow("letters and commas dropped") << "4a4,7e1"
                                                    << "4471" << QVariant(4471.0);
        // Two points or a minus after the first character keep the typed text but give no value.
        QTest::newRow("two points") << "1.2.3"
                                    << "1.2.3" << QVariant();
        QTest::newRow("minus in the middle") << "4-4"
                                             << "4-4" << QVariant();
    }

    void coordinateInput()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        const CoordinateInput input = readCoordinateInput(typed);
        QTEST(input.text, "kept");
        // A null QVariant in the row stands for "no value".
        QCOMPARE(input.value.has_value(), value.isValid());
        if (value.isValid())
            QCOMPARE(*input.value, value.toDouble());
    }

    void coordinateText()
    {
        // Values come back without padding zeros (20.4489 stays four decimals), and no value gives
        // a null QString.
        QCOMPARE(tivora::coordinateText(44.786612), QString("44.786612"));
        QCOMPARE(tivora::coordinateText(20.4489), QString("20.4489"));
        QCOMPARE(tivora::coordinateText(std::nullopt), QString());
    }

    void webMapLink()
    {
        // The search path is appended to the base that ends in a slash, with the query written as
        // latitude,longitude.
        QCOMPARE(webMapSearchUrl("https://www.google.com/", {44.786612, -20.4489}),
                 QString("https://www.google.com/maps/search/?api=1&query=44.786612,-20.4489"));
    }
};

QTEST_GUILESS_MAIN(VenueRulesTest)
#include "tst_venuerules.moc"
