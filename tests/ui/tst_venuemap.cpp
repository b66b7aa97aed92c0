/*
 * Tests the tile map item on its own, outside the venue screen. Each test builds a small scrolling
 * QML page around a VenueMap in the client window, drives it with mouse, wheel and keys, and
 * checks zoom, viewport geometry, the marker and the lat/lng pairs the map reports to the page.
 * expectedAt recomputes an expected coordinate from the tile projection alone, independent of the
 * view's own conversion. init opens the host and cleanup destroys it and quits, so every test
 * begins at the map's default view with no point and no reports.
 */
#include "i18n/LocaleService.h"
#include "map/TileFetcher.h"
#include "map/TileMapView.h"
#include "map/TileMath.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QQmlComponent>
#include <QtTest>

using namespace tivora;
using namespace tivora::tilemath;

namespace {

// A page holding just the map, wired as the venue screen wires it: a reported point comes
// back in as lat/lng. The page scrolls, so a wheel that leaked would move it.
const char *const hostQml = "import QtQuick\n"
                            "import Tivora.Events\n"
                            "Flickable {\n"
                            "    id: page\n"
                            "    objectName: \"page\"\n"
                            "    anchors.fill: parent\n"
                            "    contentHeight: 2000\n"
                            "    property var lat: null\n"
                            "    property var lng: null\n"
                            "    property var reports: []\n"
                            "    VenueMap {\n"
                            "        x: 20; y: 30; width: page.width - 40\n"
                            "        lat: page.lat\n"
                            "        lng: page.lng\n"
                            "        onLocationChange: (lat, lng) => {\n"
                            "            page.reports = page.reports.concat([[lat, lng]]);\n"
                            "            page.lat = lat;\n"
                            "            page.lng = lng;\n"
                            "        }\n"
                            "    }\n"
                            "}\n";

// Projects the centre to world pixels at the zoom and steps back half the view to reach its top
// left, then adds the position and unprojects. With the window 900 wide the view measures 858, so
// a click at x 131 lies 298 world pixels left of the centre; the result is rounded as reported
// points are.
GeoPoint expectedAt(const TileMapView *view, const QPointF &position, int zoom, const GeoPoint &centre)
{
    // Worked out from the tile math alone: the view's top left in world pixels plus the position.
    const QPointF topLeft = project(centre, zoom) - QPointF(view->width() / 2, view->height() / 2);
    const GeoPoint point = unproject(topLeft + position, zoom);
    return {roundCoordinate(point.lat), roundCoordinate(point.lng)};
}

} // namespace

class TestVenueMap : public test::ClientWindowTest {
    Q_OBJECT

private:
    QQuickItem *m_page = nullptr;
    TileMapView *m_view = nullptr;

    void openHost(const QVariantMap &initial = {})
    {
        // The client starts first, because the host is parented into its window and uses its QML
        // engine.
        launch();
        resize(900, 500);
        QQmlComponent component(engine.get());
        component.setData(hostQml, QUrl("qrc:/venuemap-host.qml"));
        // The initial properties let a test open the page already holding a lat/lng; a QML error
        // fails the test with the compiler's message.
        QObject *created = component.createWithInitialProperties(initial, engine->rootContext());
        QVERIFY2(created, qPrintable(component.errorString()));
        m_page = qobject_cast<QQuickItem *>(created);
        m_page->setParentItem(window->contentItem());
        // Without the raised z the client's own screens would cover the map and take the clicks.
        m_page->setZ(1000); // over the client's own screens
        m_view = qobject_cast<TileMapView *>(find("venueMap"));
        QVERIFY(m_view);
        // The page follows the window's new size a moment later; measure only once it has.
        QTRY_COMPARE(m_view->width(), window->width() - 42.0);
    }

    // The page is deleted before quitting and both pointers are nulled, so no later lookup can
    // reach a deleted item.
    void closeHost()
    {
        delete m_page;
        m_page = nullptr;
        m_view = nullptr;
        quit();
    }

    // Positions in view coordinates become window coordinates, which is what QTest's mouse
    // functions and wheel() expect.
    QPointF inWindow(const QPointF &position) const { return m_view->mapToScene(position); }

    // Each entry is one [lat, lng] pair appended by the page's handler, in report order.
    QVariantList reports() const { return m_page->property("reports").toList(); }

    GeoPoint lastReport() const
    {
        // Call only after reports() has been checked to be non-empty.
        const QVariantList last = reports().constLast().toList();
        return {last.at(0).toDouble(), last.at(1).toDouble()};
    }

    void setPoint(const QVariant &lat, const QVariant &lng)
    {
        // Setting lat and then lng passes through a moment with the new lat and the old lng, as
        // the bound map sees it.
        m_page->setProperty("lat", lat);
        m_page->setProperty("lng", lng);
    }

    // value(0) yields nullptr when no marker exists, so !marker() checks that the pin is absent.
    QQuickItem *marker() const { return findAllIn(m_page, "venueMapMarker").value(0); }

    QPointF markerTip() const
    {
        QQuickItem *pin = marker();
        // The bottom middle of the pin is its point, given in view coordinates; a marker must
        // exist.
        return pin->mapToItem(m_view, QPointF(pin->width() / 2, pin->height()));
    }

    void wheel(const QPointF &position, int angle)
    {
        const QPointF scene = inWindow(position);
        // A vertical angle delta of 120 is one wheel notch. The event is sent straight to the
        // window, so its effect can be checked on the next line without waiting.
        QWheelEvent event(scene, window->mapToGlobal(scene), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

private slots:
    void initTestCase() { QVERIFY(startSandbox()); }

    void init() { openHost(); }
    void cleanup() { closeHost(); }

    void clickDropsTheMarkerAtTheComputedPoint()
    {
        QVERIFY(!marker());
        QCOMPARE(m_view->zoom(), 10);
        const QPointF click(131, 77);
        // Zoom 10 and this centre are the map's view with no point set.
        const GeoPoint expected = expectedAt(m_view, click, 10, {44.7866, 20.4489});
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(click).toPoint());
        QTRY_COMPARE(reports().size(), 1);
        QCOMPARE(lastReport(), expected);
        // The report comes back as lat/lng: the marker stays, the view does not jump.
        QTRY_VERIFY(marker());
        // The marker's tip lands within 1.5 px of the click even after the report returned as a
        // new lat/lng.
        QVERIFY((markerTip() - click).manhattanLength() < 1.5);
        QCOMPARE(m_view->zoom(), 10);
        // Still a single report: taking the reported point back in does not report it again.
        QCOMPARE(reports().size(), 1);
    }

    void draggedMarkerReportsOnDropOnly()
    {
        setPoint(44.81, 20.46);
        QTRY_VERIFY(marker());
        QCOMPARE(m_view->zoom(), 14); // a jump is at least level 14
        const QPointF tip = markerTip();
        QVERIFY((tip - QPointF(m_view->width() / 2, m_view->height() / 2)).manhattanLength() < 1.5);

        // Grabbing 20 px above the tip takes the pin's body, not the empty map, so this is a
        // marker drag.
        const QPointF grab = tip - QPointF(0, 20);
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(grab).toPoint());
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(window, inWindow(grab + QPointF(10 * step, 5 * step)).toPoint());
        // While dragging: the pin follows, nothing is reported, the map stays put.
        QVERIFY((markerTip() - (tip + QPointF(60, 30))).manhattanLength() < 1.5);
        QCOMPARE(reports().size(), 0);
        const GeoPoint centre = m_view->viewport().centre();
        // The centre is read before release, so expectedAt uses the view that was on screen during
        // the drag.
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(grab + QPointF(60, 30)).toPoint());
        QTRY_COMPARE(reports().size(), 1);
        QCOMPARE(lastReport(), expectedAt(m_view, tip + QPointF(60, 30), 14, centre));
        // Dropping the pin reported a point but did not recentre the map.
        QCOMPARE(m_view->viewport().centre(), centre);
    }

    void dragPansWithoutReporting()
    {
        const GeoPoint before = m_view->viewport().pointAt({300, 100});
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow({300, 100}).toPoint());
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(window, inWindow(QPointF(300 - 20 * step, 100 + 8 * step)).toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow({200, 140}).toPoint());
        // The point that was under the pointer went along with it.
        const QPointF now = m_view->viewport().screenPositionOf(before);
        // The geographic point that started under the pointer now lies exactly under the release
        // point.
        QVERIFY((now - QPointF(200, 140)).manhattanLength() < 1e-6);
        QCOMPARE(reports().size(), 0);
        QVERIFY(!marker());
    }

    void wheelZoomsAroundThePointer_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("zoom");
        // One notch of 120 changes zoom by one level, two notches by two, and a negative angle
        // zooms out.
        QTest::newRow("in") << 120 << 11;
        QTest::newRow("two in") << 240 << 12;
        QTest::newRow("out") << -120 << 9;
    }

    void wheelZoomsAroundThePointer()
    {
        QFETCH(int, angle);
        QFETCH(int, zoom);
        const QPointF pointer(90, 180);
        const GeoPoint under = m_view->viewport().pointAt(pointer);
        wheel(pointer, angle);
        QCOMPARE(m_view->zoom(), zoom);
        // The point under the pointer keeps its screen position while the zoom changes.
        QVERIFY((m_view->viewport().screenPositionOf(under) - pointer).manhattanLength() < 1e-6);
        // The page around did not scroll.
        QCOMPARE(m_page->property("contentY").toDouble(), 0.0);
    }

    void doubleClickAndButtonsZoom()
    {
        const QPointF pointer(400, 60);
        const GeoPoint under = m_view->viewport().pointAt(pointer);
        // A double click zooms in one level around the pointer, as the wheel does.
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow(pointer).toPoint());
        QTRY_COMPARE(m_view->zoom(), 11);
        QVERIFY((m_view->viewport().screenPositionOf(under) - pointer).manhattanLength() < 1e-6);

        QQuickItem *zoomIn = findAllIn(m_page, "venueMapZoomIn").value(0);
        QQuickItem *zoomOut = findAllIn(m_page, "venueMapZoomOut").value(0);
        QVERIFY(zoomIn && zoomOut);
        // Top right, over the map.
        QVERIFY(zoomIn->mapToItem(m_view, QPointF()).x() > m_view->width() - 60);
        QVERIFY(zoomIn->mapToItem(m_view, QPointF()).y() < 20);
        const int before = m_view->zoom();
        // 16, 16 falls inside the button.
        QTest::mouseClick(window, Qt::LeftButton, {}, zoomIn->mapToScene({16, 16}).toPoint());
        QTRY_COMPARE(m_view->zoom(), before + 1);
        QTest::mouseClick(window, Qt::LeftButton, {}, zoomOut->mapToScene({16, 16}).toPoint());
        // One press in and two out leave the zoom one level below its value before the buttons.
        QTest::mouseClick(window, Qt::LeftButton, {}, zoomOut->mapToScene({16, 16}).toPoint());
        QTRY_COMPARE(m_view->zoom(), before - 1);
    }

    void keyboard()
    {
        // The map must hold active focus, or the keys would go elsewhere.
        m_view->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(m_view->hasActiveFocus());
        const GeoPoint start = m_view->viewport().centre();
        QTest::keyClick(window, Qt::Key_Right);
        QVERIFY(m_view->viewport().centre().lng > start.lng);
        QTest::keyClick(window, Qt::Key_Up);
        QVERIFY(m_view->viewport().centre().lat > start.lat);
        QTest::keyClick(window, Qt::Key_Plus);
        QCOMPARE(m_view->zoom(), 11);
        QTest::keyClick(window, Qt::Key_Minus);
        QTest::keyClick(window, Qt::Key_Minus);
        QCOMPARE(m_view->zoom(), 9);
        const GeoPoint centre = m_view->viewport().centre();
        // Return reports the current centre, rounded, and drops the marker there.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(reports().size(), 1);
        QCOMPARE(lastReport(), GeoPoint({roundCoordinate(centre.lat), roundCoordinate(centre.lng)}));
        QTRY_VERIFY(marker());
    }

    void pointFromOutside()
    {
        // Opening on a point: centred there at level 15.
        closeHost();
        // Reopened with a point already set, the map starts centred on it at level 15.
        openHost({{"lat", 45.25}, {"lng", 19.84}});
        QTRY_VERIFY(marker());
        QCOMPARE(m_view->zoom(), 15);
        QVERIFY(qAbs(m_view->viewport().centre().lat - 45.25) < 1e-9);
        // A new point keeps a level deeper than 14.
        setPoint(43.32, 21.9);
        QTRY_VERIFY(qAbs(m_view->viewport().centre().lat - 43.32) < 1e-9);
        // A new point keeps the current zoom when that is already deeper than 14.
        QCOMPARE(m_view->zoom(), 15);
        wheel({100, 100}, 240);
        // Two notches from 15 give 17, and the next point leaves 17 as it is.
        QCOMPARE(m_view->zoom(), 17);
        setPoint(44.01, 20.91);
        QTRY_VERIFY(qAbs(m_view->viewport().centre().lat - 44.01) < 1e-9);
        QCOMPARE(m_view->zoom(), 17);
        QVERIFY((markerTip() - QPointF(m_view->width() / 2, m_view->height() / 2)).manhattanLength() < 1.5);
        // Either value missing removes the marker; a text that is no number counts as missing.
        setPoint(QVariant(), 21.9);
        QTRY_VERIFY(!marker());
        setPoint(43.32, 21.9);
        QTRY_VERIFY(marker());
        setPoint(43.32, QVariant::fromValue(QString("east")));
        QTRY_VERIFY(!marker());
        // None of these points from outside came back as reports.
        QCOMPARE(reports().size(), 0);
    }

    void failedTilesShowGreyAndComeBack()
    {
        // The sandbox's tile server is told to fail every tile with 500 until the behaviour is
        // deleted.
        sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/tiles/behaviour",
                        QJsonObject{{"fail_status", 500}, {"fail_count", -1}});
        // An area not seen before in this run: far south.
        setPoint(-45.0, 170.0);
        // A pixel 40 px right of and below the centre, off the marker, so it shows the tile or its
        // placeholder.
        const QPointF middle(m_view->width() / 2 + 40, m_view->height() / 2 + 40);
        auto colourAt = [this, &middle] {
            return window->grabWindow().pixelColor(inWindow(middle).toPoint());
        };
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(), QColor(0xC8, 0xC8, 0xC8), 10000);
        // Once tiles succeed again, the map retries by itself and the grey is replaced within 15
        // s.
        sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/tiles/behaviour");
        // Retried later by itself: the tile's own tint replaces the grey.
        QTRY_VERIFY_WITH_TIMEOUT(colourAt() != QColor(0xC8, 0xC8, 0xC8), 15000);
    }

    void looks()
    {
        setPoint(44.8125, 20.4612);
        QTRY_VERIFY(marker());
        // The corners' tiles have arrived when the plain land colour is gone from them.
        const QColor land(0xF2, 0xEF, 0xE9);
        auto drawn = [this, &land] {
            const QImage shot = window->grabWindow();
            for (const QPointF &corner :
                 {QPointF(8, 8), QPointF(m_view->width() - 8, m_view->height() - 30)}) {
                if (shot.pixelColor(inWindow(corner).toPoint()) == land)
                    return false;
            }
            return true;
        };
        QDir().mkpath("/work/shots");
        for (const QString &language : {QString("en"), QString("ru")}) {
            test::await(context->i18n()->changeLocale(language));
            // Each language is shot only after both corners show drawn tiles.
            QTRY_VERIFY_WITH_TIMEOUT(drawn(), 10000);
            window->grabWindow()
                .copy(QRect(0, 0, 900, 330))
                .save("/work/shots/venuemap-" + language + ".png");
        }
        // Clearing both values removes the marker, and the empty map is shot as well.
        setPoint(QVariant(), QVariant());
        QTRY_VERIFY(!marker());
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), 10000);
        window->grabWindow().copy(QRect(0, 0, 900, 330)).save("/work/shots/venuemap-empty-ru.png");
        // The locale is set back to English at the end.
        test::await(context->i18n()->changeLocale("en"));
    }
};

QTEST_MAIN(TestVenueMap)
#include "tst_venuemap.moc"
