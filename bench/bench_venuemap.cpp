// The venue map panned over tiles already in memory: the interface thread's time per frame
// (the drag's event, polish, sync and a software render of the window, read back) and the
// tile requests made meanwhile. Prints figures and fails when the median frame takes 4 ms
// or more, or a tile is asked for.
//
// Run it as the tests run (a D-Bus session with a keyring, offscreen, software Qt Quick).
#include "map/SharedTileFetcher.h"
#include "map/TileFetcher.h"
#include "map/TileMapView.h"
#include "support/ClientWindow.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QTest>
#include <algorithm>
#include <cstdio>

using namespace tivora;

namespace {

constexpr int framesEachWay = 120;
constexpr double step = 6;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

class VenueMapBench : public test::ClientWindowTest {
    Q_OBJECT

    TileMapView *m_view = nullptr;

    QPoint at(double x, double y) const { return m_view->mapToScene(QPointF(x, y)).toPoint(); }

    bool visibleTilesInMemory() const
    {
        const TileFetcher *fetcher = sharedTileFetcher();
        const auto tiles = m_view->viewport().visibleTiles();
        return std::all_of(tiles.cbegin(), tiles.cend(), [fetcher](const MapViewport::VisibleTile &visible) {
            return !fetcher->cached(visible.tile).isNull();
        });
    }

    int tileRequests()
    {
        return sandbox.request("GET", sandbox.rootUrl() + "/__sandbox/tiles/requests")
            .body.toObject()
            .value("data")
            .toObject()
            .value("requests")
            .toArray()
            .size();
    }

    // A drag right and back along the same line; `each` runs after every step.
    void panThereAndBack(const std::function<void()> &each)
    {
        const double y = 120;
        QTest::mousePress(window, Qt::LeftButton, {}, at(700, y));
        double x = 700;
        for (int frame = 0; frame < 2 * framesEachWay; ++frame) {
            x += frame < framesEachWay ? -step : step;
            QTest::mouseMove(window, at(x, y));
            each();
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(x, y));
    }

private slots:
    void initTestCase() { QVERIFY(startSandbox()); }

    void panOverCachedTiles()
    {
        launch();
        resize(900, 500);
        QQmlComponent component(engine.get());
        component.setData(
            "import QtQuick\nimport Tivora.Events\nVenueMap { width: 860; x: 20; y: 20; lat: 44.8125; "
            "lng: 20.4612 }\n",
            QUrl("qrc:/bench-venuemap.qml"));
        auto *host = qobject_cast<QQuickItem *>(component.create(engine->rootContext()));
        QVERIFY2(host, qPrintable(component.errorString()));
        host->setParentItem(window->contentItem());
        host->setZ(1000);
        m_view = qobject_cast<TileMapView *>(findAllIn(host, "venueMap").value(0));
        QVERIFY(m_view);

        // Once along the path, waiting for every tile on the way.
        QTRY_VERIFY_WITH_TIMEOUT(visibleTilesInMemory(), 20000);
        panThereAndBack([this] { QTRY_VERIFY_WITH_TIMEOUT(visibleTilesInMemory(), 20000); });
        sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/tiles/requests");

        std::vector<double> frames;
        window->grabWindow();
        QElapsedTimer timer;
        timer.start();
        panThereAndBack([this, &frames, &timer] {
            window->grabWindow();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
        });
        const double middle = median(frames);
        const int requests = tileRequests();
        std::printf("\nPanning the venue map over cached tiles, %d frames of %.0f px at %d x %d\n",
                    int(frames.size()), step, int(m_view->width()), int(m_view->height()));
        std::printf("  median frame %.3f ms, slowest %.3f ms; tile requests meanwhile: %d\n", middle,
                    *std::max_element(frames.begin(), frames.end()), requests);
        QVERIFY2(middle < 4.0, "the median frame takes 4 ms or more");
        QCOMPARE(requests, 0);
        delete host;
        quit();
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    VenueMapBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_venuemap.moc"
