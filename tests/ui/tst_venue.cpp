/*
 * Drives the event venue screen end to end against the sandbox server. Each test signs in, creates
 * an event, opens its venue route, then types, clicks or presses keys in the window and checks
 * both what the screen shows and what reached the sandbox. openScreen comes first in most tests:
 * it fills uuid, which path() and updates() read, and it empties the sandbox's request log so
 * later counts start at zero. Searches are judged by the log of "/api" requests, saves and clears
 * by the PUT bodies sent to the event's own path, and faults added to the sandbox produce each
 * failure a test needs.
 */
#include "api/ApiClient.h"
#include "api/HttpTransport.h"
#include "app/CoreServices.h"
#include "i18n/LocaleService.h"
#include "qmlapi/UserLocation.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QQuickStyle>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;

// An event's venue through the screen: the place search against the sandbox's geocoder,
// biased by the service's guess of where the user is; the map, the fields, save and clear.
class TestVenue : public test::ClientWindowTest {
    Q_OBJECT

    QString uuid;

    QString path() const { return "/events/" + uuid; }

    // Each geocoder call lands in the log under "/api", so the size of this array is the number of
    // searches that actually went out rather than the number typed.
    QJsonArray geocoderRequests() { return sandbox.requests("/api"); }

    QJsonArray updates()
    {
        // Only PUTs are kept, so reads of the record do not count; each kept body is what one save
        // or clear sent.
        QJsonArray bodies;
        for (const QJsonValue &entry : sandbox.requests(path()))
            if (entry["method"].toString() == "PUT")
                bodies.append(entry["body"]);
        return bodies;
    }

    QVariantMap venue()
    {
        // Reads the form's own venue map from the object tree rather than the visible fields, so a
        // test can see a model value such as a null lat that the text does not show.
        QQuickItem *screen = find("venueScreen");
        QObject *form = screen ? screen->findChild<QObject *>("venueForm") : nullptr;
        // With the screen or form gone this returns an empty map, so value() on it yields an
        // invalid QVariant instead of dereferencing a null object.
        return form ? form->property("venue").toMap() : QVariantMap();
    }

    QString textOf(const QString &input)
    {
        QQuickItem *field = find(input);
        return field ? field->property("text").toString() : QStringLiteral("<none>");
    }

    int suggestions() { return findAll("venueSuggestion").size(); }

    void openScreen(const QString &language = "en")
    {
        signInAs("demo@tivora.app");
        // The event is created through the API, not the UI, so every test that calls this starts
        // on a fresh record with its own uuid.
        const ApiResult event = test::await(context->core()->api()->post(
            "/events", QJsonObject{{"name", "Venue test"}, {"format", "offline"}}));
        QVERIFY(event.ok());
        uuid = event.value["uuid"].toString();
        context->router()->push(path() + "/venue");
        QTRY_VERIFY(find("venueScreen"));
        QTRY_VERIFY(find("venueName"));
        // The service's guess of the user's position arrives first; searches are biased by it.
        QTRY_VERIFY(!sandbox.requests("/mobile/location").isEmpty());
        // Once the account's own preferences have arrived, so they do not switch it back.
        if (language != "en") {
            test::await(context->i18n()->changeLocale(language));
            // Waiting for the label's Russian text shows that the screen has actually re-rendered
            // in the new locale before the test goes on.
            QTRY_COMPARE(find("venueName")->property("label").toString(), QString("Название площадки"));
        }
        // Startup traffic such as the location guess and the record load must land before the log
        // is cleared; otherwise a late entry could inflate geocoderRequests() or updates().
        waitForRequestsToLand();
        sandbox.clearRequests();
    }

    void search(const QString &text)
    {
        // Ctrl+F is pressed before typing, so every search reaches the field through the screen's
        // own shortcut.
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        type("venueSearch", text);
    }

    // Keeps an item inside the page's visible part, as scrolling to it would.
    void reveal(QQuickItem *item)
    {
        QQuickItem *page = find("venuePage");
        // The item's top is mapped into the page's content coordinates, which is the space
        // contentY is measured in.
        const QPointF top =
            item->mapToItem(page->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
        // The item's top ends up 20 px below the page's top edge, clamped at zero: top 600 gives
        // contentY 580, top 10 gives 0 rather than a negative scroll.
        page->setProperty("contentY", std::max(0.0, top.y() - 20));
        // The short wait lets the scene settle, so scene positions taken for clicks afterwards
        // reflect the new scroll.
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        // A fixed style keeps layout, and so click positions and snapshots, independent of the
        // machine's platform style.
        QQuickStyle::setStyle("Basic");
        // No position service on a test machine: the service's guess stands in.
        UserLocation::setSourceFactory({});
        QVERIFY(startSandbox());
    }

    // Each test starts from a fresh client and ends signed out with the client quit, so no state
    // carries over between tests.
    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void oneBiasedRequestAfterTheLastKey_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru asks in English") << "ru";
    }

    void oneBiasedRequestAfterTheLastKey()
    {
        QFETCH(QString, language);
        openScreen(language);
        // One character: nothing asked, nothing shown.
        search("K");
        // 700 ms is well past the 340 ms delay measured below, so if one character could start a
        // search it would already show in the log.
        QTest::qWait(700);
        QCOMPARE(geocoderRequests().size(), 0);
        QVERIFY(!find("venueNoResults"));
        QCOMPARE(suggestions(), 0);

        QElapsedTimer sinceLastKey;
        search("Kalemegdan");
        // The timer starts only after the last key, so the elapsed check shows that the request
        // waits for a pause in typing rather than going out per key.
        sinceLastKey.start();
        QTRY_COMPARE(suggestions(), 1);
        QVERIFY(sinceLastKey.elapsed() >= 340);
        const QJsonArray sent = geocoderRequests();
        // Ten keystrokes, one request: only the settled text was sent.
        QCOMPARE(sent.size(), 1);
        const QUrlQuery query(sent[0]["query"].toString());
        QCOMPARE(query.queryItemValue("q"), QString("Kalemegdan"));
        // Both rows expect "en", so the Russian interface still queries the geocoder in English.
        QCOMPARE(query.queryItemValue("lang"), QString("en"));
        // These are the sandbox's location guess, sent with six decimals.
        QCOMPARE(query.queryItemValue("lat"), QString("44.812500"));
        QCOMPARE(query.queryItemValue("lon"), QString("20.461200"));
        const QJsonObject headers = sent[0]["headers"].toObject();
        // Neither the account's authorization nor any x-client header is sent with the geocoder
        // request.
        QVERIFY(!headers.contains("authorization"));
        for (const QString &name : headers.keys())
            QVERIFY2(!name.startsWith("x-client"), qPrintable(name));

        // The same text again within the minute is answered from memory.
        search("Kalemegda");
        // Dropping the last letter is a different text and costs a second request.
        QTRY_VERIFY(geocoderRequests().size() == 2);
        search("Kalemegdan");
        QTRY_COMPARE(suggestions(), 1);
        QTest::qWait(500);
        // Back at the full word the suggestion appears, yet after half a second the count is still
        // two, so the answer came from the remembered result.
        QCOMPARE(geocoderRequests().size(), 2);
    }

    void withoutAPositionTheSearchIsUnbiased()
    {
        // The location endpoint answers 500; count -1 is how these tests ask for a fault on every
        // matching call.
        sandbox.addFault({{"path", "/mobile/location"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        openScreen();
        search("Kalemegdan");
        QTRY_COMPARE(suggestions(), 1);
        const QUrlQuery query(geocoderRequests().first()["query"].toString());
        QVERIFY(!query.hasQueryItem("lat") && !query.hasQueryItem("lon"));
    }

    void aNewerSearchAbandonsTheSlowOne()
    {
        openScreen();
        // Every geocoder answer is held back 4 s, long enough that the second search is sure to
        // start while the first is pending.
        sandbox.addFault({{"path", "/api"}, {"kind", "delay"}, {"delay_ms", 4000}});
        search("Belgrade");
        QTRY_COMPARE(geocoderRequests().size(), 1);
        // The placeholder confirms the first search is still waiting when the second is typed.
        QTRY_VERIFY(find("venueSearchPlaceholder"));
        search("Sava");
        QTRY_COMPARE(suggestions(), 1);
        // Long before the slow answer would come, nothing is in flight: it was abandoned.
        QTRY_COMPARE_WITH_TIMEOUT(context->core()->api()->transport()->inFlight(), 0, 1500);
        QCOMPARE(
            findAll("venueSuggestion").first()->property("modelData").toMap().value("mainText").toString(),
            QString("Sava Centar"));
    }

    void aFailedOrEmptySearchFindsNothing()
    {
        openScreen();
        // A bad-gateway answer is shown as the no-results state, not as an error screen.
        sandbox.addFault({{"path", "/api"}, {"kind", "status"}, {"status", 502}});
        search("Belgrade");
        QTRY_VERIFY(find("venueNoResults"));
        search("zzzz");
        QTRY_VERIFY(find("venueNoResults"));
        QCOMPARE(suggestions(), 0);
        // Nothing was chosen, so the venue name is still missing or null.
        QVERIFY(!venue().value("name").isValid() || venue().value("name").isNull());
    }

    void choosingWithTheKeyboardThenSaving()
    {
        openScreen();
        // The postal code is typed before choosing, to show that picking a place without one does
        // not wipe it.
        type("venuePostalCode", "11070");
        search("Kalemegdan");
        QTRY_COMPARE(suggestions(), 1);
        // Down then Return selects the first suggestion from the keyboard alone.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(toastTitles().contains("Venue selected"));
        QCOMPARE(textOf("venueName"), QString("Kalemegdan Park"));
        QCOMPARE(textOf("venueAddress"), QString("Kalemegdan, Belgrade, Serbia"));
        QCOMPARE(textOf("venuePostalCode"), QString("11070")); // the place has none
        QCOMPARE(textOf("venueLat"), QString("44.8231"));
        QCOMPARE(textOf("venueSearch"), QString());
        QVERIFY(find("venuePointCard"));
        QCOMPARE(suggestions(), 0);

        press("venueSave");
        QTRY_VERIFY(toastTitles().contains("Venue saved"));
        // A successful save leaves the screen, and exactly one PUT went out.
        QTRY_VERIFY(!find("venueScreen"));
        const QJsonArray sent = updates();
        QCOMPARE(sent.size(), 1);
        const QJsonObject saved = sent[0]["venue"].toObject();
        // All 13 venue keys are sent, the note among them as null because it was never filled.
        QCOMPARE(saved.size(), 13);
        QCOMPARE(saved["place_id"].toString(), QString("osm:N:7700002"));
        QCOMPARE(saved["map_provider"].toString(), QString("osm"));
        QCOMPARE(saved["address_line"].toString(), QString("Kalemegdan, Belgrade, Serbia"));
        QCOMPARE(saved["postal_code"].toString(), QString("11070"));
        QCOMPARE(saved["lng"].toDouble(), 20.451);
        QVERIFY(saved["meeting_point_note"].isNull());
    }

    void aClickOnTheMapSetsThePoint()
    {
        openScreen();
        QQuickItem *map = find("venueMap");
        QVERIFY(map);
        reveal(map);
        // No point yet: the map opens on its default centre; a click there reports it.
        const QPointF centre = map->mapToScene(QPointF(map->width() / 2, map->height() / 2));
        // With no point set, the map's default centre is near 44.7866, 20.4489, which the click
        // should report within 0.01.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_VERIFY(!textOf("venueLat").isEmpty());
        const double lat = textOf("venueLat").toDouble();
        const double lng = textOf("venueLng").toDouble();
        QVERIFY2(qAbs(lat - 44.7866) < 0.01 && qAbs(lng - 20.4489) < 0.01,
                 qPrintable(textOf("venueLat") + "," + textOf("venueLng")));
        // Six decimals at most.
        QVERIFY(textOf("venueLat").section('.', 1).size() <= 6);
        // A point set by hand on the map carries the "google" provider and no place_id, unlike one
        // taken from a search result.
        QCOMPARE(venue().value("map_provider").toString(), QString("google"));
        QVERIFY(venue().value("place_id").isNull());
    }

    void typingCoordinates()
    {
        openScreen();
        // A lone minus sign is not yet a number, so the model's lat stays null.
        type("venueLat", "-");
        QVERIFY(venue().value("lat").isNull());
        // The stray x is dropped from the field; the model holds 44.5 as a number.
        type("venueLat", "44.5x");
        QCOMPARE(textOf("venueLat"), QString("44.5"));
        QCOMPARE(venue().value("lat").toDouble(), 44.5);
        // The point card appears only once lat and lng are both set.
        QVERIFY(!find("venuePointCard"));
        type("venueLng", "20.25");
        QTRY_VERIFY(find("venuePointCard"));
    }

    void savingNeedsANameOrAddress()
    {
        openScreen();
        QQuickItem *note = find("venueMeetingPoint");
        QVERIFY(note);
        // Setting the text directly fills the note alone, leaving name and address empty, which is
        // the case save must refuse.
        note->setProperty("text", "At the park gate");
        press("venueSave");
        QTRY_VERIFY(toastTitles().contains("Fill in at least a name or address"));
        waitForRequestsToLand();
        // The refusal is local: no PUT reaches the server and the screen stays open.
        QCOMPARE(updates().size(), 0);
        QVERIFY(find("venueScreen"));
    }

    void aFailedSaveKeepsTheVenue_data()
    {
        QTest::addColumn<bool>("clearing");
        QTest::newRow("save") << false;
        QTest::newRow("clear") << true;
    }

    void aFailedSaveKeepsTheVenue()
    {
        QFETCH(bool, clearing);
        openScreen();
        type("venueName", "Old mill");
        // Only the event's PUT fails, so the screen itself still loads; both the save and the
        // confirmed clear go through that request.
        sandbox.addFault({{"path", path()}, {"method", "PUT"}, {"kind", "status"}, {"status", 500}});
        if (clearing) {
            press("venueClear");
            QTRY_VERIFY(find("confirmAction"));
            press("confirmAction");
        } else {
            press("venueSave");
        }
        QTRY_VERIFY(toastTitles().contains("Failed to save venue"));
        QVERIFY(!toastTitles().contains("Venue saved") && !toastTitles().contains("Venue cleared"));
        QVERIFY(find("venueScreen"));
        // After the failure the typed name is kept both in the field and in the model.
        QCOMPARE(textOf("venueName"), QString("Old mill"));
        QCOMPARE(venue().value("name").toString(), QString("Old mill"));
    }

    void clearingAsksFirst()
    {
        openScreen();
        type("venueName", "Old mill");
        press("venueClear");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Venue cleared"));
        const QJsonArray sent = updates();
        QCOMPARE(sent.size(), 1);
        // The venue key must be present and null; contains() separates a clear from a body that
        // left the key out.
        QVERIFY(sent[0].toObject().contains("venue"));
        QVERIFY(sent[0]["venue"].isNull());
    }

    void lookedAtInEnglishAndRussian_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }

    void lookedAtInEnglishAndRussian()
    {
        QFETCH(QString, language);
        openScreen(language);
        search("Belgrade");
        QTRY_VERIFY(suggestions() > 1);
        snapshot("venue-search-" + language);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(find("venuePointCard"));
        QQuickItem *map = find("venueMap");
        reveal(map);
        // A point 70% across and 30% down the map, away from the centre where the chosen place was
        // put.
        const QPointF spot = map->mapToScene(QPointF(map->width() * 0.7, map->height() * 0.3));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, spot.toPoint());
        // Moving the point by hand drops the search result's place_id.
        QTRY_VERIFY(venue().value("place_id").isNull());
        QQuickItem *pin = find("venueMapMarker");
        QVERIFY(pin);
        // The pin's tip is its bottom middle; it should sit within 2 px of the click.
        const QPointF tip = pin->mapToScene(QPointF(pin->width() / 2, pin->height()));
        QVERIFY2((tip - spot).manhattanLength() < 2,
                 qPrintable(QString("%1,%2 vs %3,%4").arg(tip.x()).arg(tip.y()).arg(spot.x()).arg(spot.y())));
        snapshot("venue-marker-" + language);
    }

    // No openScreen here: the event's GET fails on every call, so the venue route opens in its
    // load-error state.
    void aRecordThatCannotLoadOffersRetry()
    {
        signInAs("demo@tivora.app");
        const ApiResult event =
            test::await(context->core()->api()->post("/events", QJsonObject{{"name", "Venue test"}}));
        uuid = event.value["uuid"].toString();
        sandbox.addFault(
            {{"path", path()}, {"method", "GET"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        context->router()->push(path() + "/venue");
        QQuickItem *state = nullptr;
        QTRY_VERIFY((state = find("venueLoadError")));
        QCOMPARE(state->property("description").toString(), QString("Failed to fetch details"));
        // No save button is offered while the record could not be loaded.
        QVERIFY(!find("venueSave"));
        sandbox.clearFaults();
        // With the faults cleared, the state's action retries the load and the form appears.
        press("sectionStateAction");
        QTRY_VERIFY(find("venueName"));
    }
};

QTEST_MAIN(TestVenue)
#include "tst_venue.moc"
