/*
 * Pure-function tests cover the Web Mercator tile math and the MapViewport built on it. They check
 * projecting a point to pixels and tiles and back, and picking a shallower source tile when a
 * level is deeper than the server serves. They also check filling tile URLs, rounding coordinates
 * to six decimals, and keeping a screen point fixed while zooming or panning. No network or event
 * loop is involved, and each test builds its own inputs and viewport.
 */
#include "map/MapViewport.h"
#include "map/TileMath.h"

#include <QtTest>

using namespace tivora;
using namespace tivora::tilemath;

// Registers TileId so QTest can store it in data columns; the slots compare its z, x and y one by
// one or with ==.
Q_DECLARE_METATYPE(tivora::tilemath::TileId)

// Web Mercator tiles, the view over them and the rounding of reported points.
class TestTileMath : public QObject {
    Q_OBJECT

private slots:
    // At zoom z the world is 2^z tiles wide. For Belgrade at z10, (20.4489 + 180) / 360 · 1024 ≈
    // 570.2, giving x 570. Longitude 180 wraps to x 0, latitudes beyond maxLatitude are held at
    // the first or last row (15 at z4), and zoom 30 is held at 22.
    void pointToTile_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<TileId>("tile");
        // Expected tiles from the usual slippy-map formula, worked out apart from this code.
        QTest::newRow("whole world") << 44.7866 << 20.4489 << 0 << TileId{0, 0, 0};
        QTest::newRow("belgrade z10") << 44.7866 << 20.4489 << 10 << TileId{10, 570, 369};
        QTest::newRow("belgrade z15") << 44.7866 << 20.4489 << 15 << TileId{15, 18245, 11814};
        QTest::newRow("london z19") << 51.5007 << -0.1246 << 19 << TileId{19, 261962, 174354};
        QTest::newRow("south west z2") << -33.86 << 151.21 << 2 << TileId{2, 3, 2};
        QTest::newRow("date line east edge") << 0.0 << 180.0 << 3 << TileId{3, 0, 4};
        QTest::newRow("pole held at edge") << 89.9 << 0.0 << 4 << TileId{4, 8, 0};
        QTest::newRow("south pole held") << -89.9 << 0.0 << 4 << TileId{4, 8, 15};
        QTest::newRow("zoom past 22 held") << 44.7866 << 20.4489 << 30 << TileId{22, 2335398, 1512305};
    }

    void pointToTile()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(int, zoom);
        QFETCH(TileId, tile);
        // project gives world pixels at the zoom and tileAt turns them into a tile; for the
        // zoom-30 row the pair must report level 22.
        const TileId found = tileAt(project({lat, lng}, zoom), zoom);
        QCOMPARE(found.z, tile.z);
        QCOMPARE(found.x, tile.x);
        QCOMPARE(found.y, tile.y);
    }

    void pixelRoundTrip_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<int>("zoom");
        QTest::newRow("belgrade z10") << 44.7866 << 20.4489 << 10;
        QTest::newRow("equator meridian z0") << 0.0 << 0.0 << 0;
        QTest::newRow("south west z22") << -41.2865 << 174.7762 << 22;
        QTest::newRow("west of greenwich z16") << 40.4168 << -3.7038 << 16;
    }

    // Going to pixels and back must land within 1e-9 degrees, even at z22, where pixel coordinates
    // pass a billion.
    void pixelRoundTrip()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(int, zoom);
        const GeoPoint back = unproject(project({lat, lng}, zoom), zoom);
        QVERIFY(qAbs(back.lat - lat) < 1e-9);
        QVERIFY(qAbs(back.lng - lng) < 1e-9);
    }

    // The world is 256 · 2^z pixels square. At z1 it is 512 pixels, so the equator on the prime
    // meridian sits at 256, 256; at z2 the west edge on the equator sits at 0, 512.
    void knownPixels()
    {
        // The world's middle and corners, where the formula has exact answers.
        QCOMPARE(project({0, 0}, 1), QPointF(256, 256));
        QCOMPARE(project({0, -180}, 2), QPointF(0, 512));
        QVERIFY(qAbs(project({maxLatitude, 0}, 0).y()) < 1e-6);
        QVERIFY(qAbs(unproject(QPointF(128, 0), 0).lat - maxLatitude) < 1e-9);
        // Past the east edge the longitude comes round from the west.
        QVERIFY(qAbs(unproject(QPointF(256 + 64, 128), 0).lng - (-90)) < 1e-9);
    }

    // When a tile is deeper than the server's deepest level, sourceFor takes its ancestor at that
    // level and the part of the ancestor's 256-pixel image to scale up. For z22 807, 1606 over
    // level 19: 807 = 100·8 + 7 and 1606 = 200·8 + 6, so the square is 32 pixels at 7·32 = 224,
    // 6·32 = 192.
    void sourceTiles_data()
    {
        QTest::addColumn<TileId>("tile");
        QTest::addColumn<int>("deepest");
        QTest::addColumn<TileId>("source");
        QTest::addColumn<QRectF>("area");
        QTest::newRow("served level")
            << TileId{19, 100, 200} << 19 << TileId{19, 100, 200} << QRectF(0, 0, 256, 256);
        QTest::newRow("one level deeper")
            << TileId{20, 201, 400} << 19 << TileId{19, 100, 200} << QRectF(128, 0, 128, 128);
        QTest::newRow("three levels deeper")
            << TileId{22, 807, 1606} << 19 << TileId{19, 100, 200} << QRectF(224, 192, 32, 32);
        QTest::newRow("shallow server") << TileId{5, 31, 0} << 3 << TileId{3, 7, 0} << QRectF(192, 0, 64, 64);
    }

    void sourceTiles()
    {
        QFETCH(TileId, tile);
        QFETCH(int, deepest);
        QFETCH(TileId, source);
        QFETCH(QRectF, area);
        const SourceArea found = sourceFor(tile, deepest);
        QVERIFY(found.tile == source);
        QCOMPARE(found.area, area);
    }

    // Placeholders are replaced wherever they appear, in the path or the query and in any order.
    void tileAddress()
    {
        QCOMPARE(tileUrl("https://tile.openstreetmap.org/{z}/{x}/{y}.png", {15, 18245, 11980}),
                 QUrl("https://tile.openstreetmap.org/15/18245/11980.png"));
        QCOMPARE(tileUrl("http://127.0.0.1:9/t?x={x}&y={y}&z={z}", {1, 0, 1}),
                 QUrl("http://127.0.0.1:9/t?x=0&y=1&z=1"));
    }

    // roundCoordinate keeps six decimals. In these rows halves go toward positive infinity:
    // 0.0000005 rounds up to 0.000001, -0.0000005 up to 0, and -20.4489995 up to -20.448999.
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("eight decimals") << 44.78661234 << 44.786612;
        QTest::newRow("eight decimals up") << 20.44895678 << 20.448957;
        QTest::newRow("half goes up") << 0.0000005 << 0.000001;
        QTest::newRow("negative half goes up") << -0.0000005 << 0.0;
        QTest::newRow("negative half towards zero") << -20.4489995 << -20.448999;
        QTest::newRow("positive half") << 20.4489995 << 20.449;
        QTest::newRow("negative") << -33.8688197 << -33.86882;
        QTest::newRow("already six") << 44.786600 << 44.7866;
        QTest::newRow("zero") << 0.0 << 0.0;
    }

    void rounding()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(roundCoordinate(value), rounded);
    }

    void viewZoomKeepsAnchor_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QPointF>("anchor");
        QTest::newRow("in at a corner") << 10 << 11 << QPointF(30, 20);
        QTest::newRow("out at the right") << 15 << 14 << QPointF(600, 200);
        QTest::newRow("three in") << 12 << 15 << QPointF(400, 100);
        QTest::newRow("in past the server") << 19 << 21 << QPointF(100, 230);
    }

    // The geographic point under the anchor is taken before zooming. Afterwards it must land back
    // on the same screen position, within 1e-6 pixels of Manhattan distance, across one or several
    // levels and past level 19.
    void viewZoomKeepsAnchor()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QPointF, anchor);
        MapViewport view;
        view.setSize({640, 240});
        view.centreOn({44.7866, 20.4489}, from);
        const GeoPoint before = view.pointAt(anchor);
        view.zoomAround(to, anchor);
        QCOMPARE(view.zoom(), to);
        const QPointF after = view.screenPositionOf(before);
        QVERIFY2((after - anchor).manhattanLength() < 1e-6,
                 qPrintable(QString("%1,%2").arg(after.x()).arg(after.y())));
    }

    void viewEdges()
    {
        MapViewport view;
        view.setSize({640, 300});
        // At level 0 the world is shorter than the view: it stands in the middle.
        view.centreOn({70, 0}, 0);
        QVERIFY(qAbs(view.centre().lat) < 1e-9);
        view.setSize({640, 240});
        // Panning north stops at the world's edge; panning round the date line wraps.
        view.centreOn({84, 179.99}, 5);
        // The offsets carry the view over the date line and far beyond the top edge; the top
        // middle of the view must then sit at maxLatitude, not past it.
        view.panBy({-400, 10000});
        QVERIFY(view.pointAt({320, 0}).lat <= maxLatitude);
        QVERIFY(qAbs(view.pointAt({320, 0}).lat - maxLatitude) < 1e-6);
        // The centre started at 179.99 east, so a negative longitude shows that it wrapped rather
        // than being clamped at 180.
        QVERIFY(view.centre().lng < 0);
        // Tiles of the view: the centre's first, all inside the world, x wrapped.
        const QList<MapViewport::VisibleTile> tiles = view.visibleTiles();
        QVERIFY(!tiles.isEmpty());
        QVERIFY(tiles.first().tile == tileAt(project(view.centre(), 5), 5));
        // At level 5 the world has 32 columns, so every wrapped x must lie between 0 and 31.
        for (const MapViewport::VisibleTile &visible : tiles)
            QVERIFY(isInsideWorld(visible.tile) && visible.tile.x >= 0 && visible.tile.x < 32);
    }
};

QTEST_GUILESS_MAIN(TestTileMath)
#include "tst_tilemath.moc"
