/*
 * Tests the place search against the sandbox's geocoder endpoint at /api, through a plain
 * HttpTransport on its own network manager, with no signed-in session. search awaits searchPlaces
 * with the sandbox root as base URL and a fixed client version. onlyRequest returns the one
 * request the sandbox recorded at /api. init clears faults and recorded requests, so each test
 * sees only its own traffic and faults.
 */
#include "api/HttpTransport.h"
#include "api/TransferProgress.h"
#include "support/Await.h"
#include "support/Sandbox.h"
#include "venue/PlaceSearch.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;
using tivora::test::await;

// The place search against the sandbox's stand-in of the open geocoder.
class PlaceSearchTest : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    QNetworkAccessManager network;
    HttpTransport transport{&network};

    // Without a progress object the search cannot be cancelled.
    PlaceSearchResult search(const PlaceQuery &query, TransferProgress *cancel = nullptr)
    {
        return await(searchPlaces(&transport, sandbox.rootUrl() + "/", "2.3.4", query, cancel));
    }

    QJsonObject onlyRequest()
    {
        const QJsonArray sent = sandbox.requests("/api");
        // No request or more than one gives an empty object, so the checks that follow fail.
        return sent.size() == 1 ? sent.first().toObject() : QJsonObject();
    }

private slots:
    void initTestCase() { QVERIFY(sandbox.start()); }

    void init()
    {
        sandbox.clearFaults();
        sandbox.clearRequests();
    }

    void asksWithTheQueryAndBias()
    {
        const PlaceSearchResult result = search({"  kalemegdan & co+  ", "de", GeoPoint{44.8125, 20.4612}});
        QVERIFY(result.error.isEmpty());
        const QUrlQuery query(onlyRequest().value("query").toString());
        // Spaces around the text are trimmed; &, + and inner spaces travel encoded and decode back
        // to the same query.
        QCOMPARE(query.queryItemValue("q", QUrl::FullyDecoded), QString("kalemegdan & co+"));
        QCOMPARE(query.queryItemValue("lang"), QString("de"));
        // The result limit is 10, and the bias point is sent with six decimals: 44.8125 goes out
        // as 44.812500.
        QCOMPARE(query.queryItemValue("limit"), QString("10"));
        QCOMPARE(query.queryItemValue("lat"), QString("44.812500"));
        QCOMPARE(query.queryItemValue("lon"), QString("20.461200"));
    }

    void carriesNothingOfTheSessionAndNamesTheClient()
    {
        // No bias point, so no lat or lon may be sent either.
        search({"Belgrade", "en", std::nullopt});
        const QJsonObject headers = onlyRequest().value("headers").toObject();
        QVERIFY(!headers.isEmpty());
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            QVERIFY2(!it.key().startsWith("x-client", Qt::CaseInsensitive), qPrintable(it.key()));
            QVERIFY2(it.key().compare("authorization", Qt::CaseInsensitive) != 0, "no token");
            QVERIFY2(it.key().compare("cookie", Qt::CaseInsensitive) != 0, "no cookie");
        }
        // The user agent carries the version passed to searchPlaces, here "2.3.4".
        QCOMPARE(headers.value("user-agent").toString(), QString("Tivora/2.3.4 (desktop)"));
        const QUrlQuery query(onlyRequest().value("query").toString());
        QVERIFY(!query.hasQueryItem("lat"));
        QVERIFY(!query.hasQueryItem("lon"));
    }

    void readsTheAnswer()
    {
        // The gazetteer's Belgrade entries include hits without a point; they never show.
        const PlaceSearchResult result = search({"belgrade", "en", GeoPoint{44.81, 20.46}});
        QVERIFY(result.error.isEmpty());
        QVERIFY(!result.places.isEmpty());
        for (const PlaceSuggestion &place : result.places)
            QVERIFY2(!place.mainText.contains("Nowhere") && !place.mainText.contains("Half"),
                     qPrintable(place.mainText));
        // A query with no hits gives an empty list.
        QCOMPARE(search({"zzzz-nothing", "en", std::nullopt}).places.size(), 0);
    }

    void failuresSayWhy_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error")
            << QJsonObject{{"path", "/api"}, {"kind", "status"}, {"status", 503}} << "Photon 503";
        QTest::newRow("no JSON") << QJsonObject{{"path", "/api"},
                                                {"kind", "status"},
                                                {"status", 200},
                                                {"body", "<html>"}}
                                 << "unreadable answer";
        QTest::newRow("connection dropped")
            << QJsonObject{{"path", "/api"}, {"kind", "drop"}, {"count", -1}} << "network error";
    }

    void failuresSayWhy()
    {
        QFETCH(QJsonObject, fault);
        sandbox.addFault(fault);
        const PlaceSearchResult result = search({"Belgrade", "en", std::nullopt});
        // QTEST compares the error against the row's "error" column: status, unreadable body or
        // network failure each have their own text.
        QTEST(result.error, "error");
        QVERIFY(result.places.isEmpty());
    }

    void aReplacedSearchIsAbandoned()
    {
        // The sandbox holds the answer back for 5 seconds, so the search is still open when it is
        // cancelled.
        sandbox.addFault({{"path", "/api"}, {"kind", "delay"}, {"delay_ms", 5000}});
        TransferProgress cancel;
        const QFuture<PlaceSearchResult> slow =
            searchPlaces(&transport, sandbox.rootUrl(), "1.0.0", {"Belgrade", "en", std::nullopt}, &cancel);
        // Waits until the request has reached the sandbox, so the cancel hits a request in flight
        // rather than one not yet sent.
        QTRY_COMPARE(sandbox.requests("/api").size(), 1);
        QElapsedTimer clock;
        clock.start();
        cancel.cancel();
        const PlaceSearchResult result = await(slow);
        QVERIFY(result.canceled);
        // Ending well before the 5-second delay shows the cancel ended the wait, rather than the
        // answer arriving.
        QVERIFY(clock.elapsed() < 2000);
        // The cancelled request must also be gone from the transport.
        QCOMPARE(transport.inFlight(), 0);
    }
};

QTEST_GUILESS_MAIN(PlaceSearchTest)
#include "tst_placesearch.moc"
