/*
 * Integration tests run TileFetcher against the sandbox's local tile server over loopback and
 * inspect what that server logged. Each test builds its own fetcher with makeFetcher, usually with
 * a new disk-cache directory from freshCacheDir. init clears the server's behaviour and request
 * log before every test, so delays and failures set through setBehaviour do not leak into the next
 * test. The fetcher is observed through its cached, inFlight and hasFailed queries and its
 * tileReady, tileFailed and retryDue signals. QTRY macros do the waiting because tiles arrive
 * asynchronously while the event loop runs.
 */
#include "map/TileFetcher.h"
#include "support/Sandbox.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tivora;
using namespace tivora::tilemath;

// Map tiles from the sandbox's tile server over loopback: caches, the per-host limit,
// cancelling, failures and what the requests carry.
class TestTileFetcher : public QObject {
    Q_OBJECT

private:
    // A single server for the whole test case, started in initTestCase. Tests drive and inspect
    // tile responses through its /__sandbox endpoints.
    test::Sandbox m_sandbox;
    QTemporaryDir m_cacheRoot;
    // Counter behind freshCacheDir: each call names a new numbered subdirectory of the temporary
    // root. Tests therefore share a disk cache only when they reuse a path on purpose, as
    // secondViewFetchesNothing does.
    int m_cacheCount = 0;

    // The {z}/{x}/{y} template points at the sandbox. appVersion feeds the User-Agent checked in
    // secondViewFetchesNothing, and firstRetryMs of 300 sets the first back-off wait that
    // failuresBackOff times.
    std::unique_ptr<TileFetcher> makeFetcher(const QString &diskCache)
    {
        TileFetcherSettings settings;
        settings.tileTemplate = m_sandbox.rootUrl() + "/tiles/{z}/{x}/{y}.png";
        settings.appVersion = "1.0.0";
        settings.diskCacheDir = diskCache;
        settings.firstRetryMs = 300;
        return std::make_unique<TileFetcher>(settings);
    }

    QString freshCacheDir() { return m_cacheRoot.filePath(QString::number(++m_cacheCount)); }

    // Returns the data object of the sandbox's request log. The tests read from it the requests
    // list, with a path and headers per entry, and peak_open, the most requests open at once.
    QJsonObject tileLog()
    {
        return m_sandbox.request("GET", m_sandbox.rootUrl() + "/__sandbox/tiles/requests")
            .body.toObject()
            .value("data")
            .toObject();
    }

    QStringList requestedPaths()
    {
        QStringList paths;
        for (const QJsonValue &entry : tileLog().value("requests").toArray())
            paths.append(entry.toObject().value("path").toString());
        return paths;
    }

    // QCOMPARE inside a void helper only returns from the helper on a mismatch. The failure is
    // still recorded, but the calling test keeps running.
    void setBehaviour(const QJsonObject &behaviour)
    {
        QCOMPARE(
            m_sandbox.request("POST", m_sandbox.rootUrl() + "/__sandbox/tiles/behaviour", behaviour).status,
            200);
    }

    // Lists columns × rows tiles starting at x, y, row by row. For example, block(15, 18243,
    // 11813, 4, 2) gives 8 tiles with x from 18243 to 18246 and y from 11813 to 11814.
    static QList<TileId> block(int z, int x, int y, int columns, int rows)
    {
        QList<TileId> tiles;
        for (int dy = 0; dy < rows; ++dy)
            for (int dx = 0; dx < columns; ++dx)
                tiles.append({z, x + dx, y + dy});
        return tiles;
    }

    // A tile counts as cached when cached() returns a non-null image; tests use this as the QTRY
    // condition for whole areas.
    static bool allCached(const TileFetcher &fetcher, const QList<TileId> &tiles)
    {
        return std::all_of(tiles.cbegin(), tiles.cend(),
                           [&fetcher](const TileId &tile) { return !fetcher.cached(tile).isNull(); });
    }

    static QString pathOf(const TileId &tile)
    {
        return QString("/tiles/%1/%2/%3.png").arg(tile.z).arg(tile.x).arg(tile.y);
    }

private slots:
    void initTestCase() { QVERIFY(m_sandbox.start()); }

    // DELETE on behaviour resets delays and failures, and DELETE on requests empties the log, so
    // each test starts counting requests from zero.
    void init()
    {
        m_sandbox.request("DELETE", m_sandbox.rootUrl() + "/__sandbox/tiles/behaviour");
        m_sandbox.request("DELETE", m_sandbox.rootUrl() + "/__sandbox/tiles/requests");
    }

    // The inner scope destroys the first fetcher, so the second fetcher starts with an empty
    // memory cache and can be served only from disk.
    void secondViewFetchesNothing()
    {
        const QString disk = freshCacheDir();
        const QList<TileId> area = block(15, 18243, 11813, 4, 2);
        {
            auto fetcher = makeFetcher(disk);
            fetcher->want(area);
            QTRY_VERIFY_WITH_TIMEOUT(allCached(*fetcher, area), 15000);
            const QImage tile = fetcher->cached(area.first());
            QCOMPARE(tile.size(), QSize(256, 256));

            // What reached the tile server: each tile once, naming the client, nothing of a session.
            const QJsonArray requests = tileLog().value("requests").toArray();
            QCOMPARE(requests.size(), area.size());
            for (const QJsonValue &entry : requests) {
                const QJsonObject headers = entry.toObject().value("headers").toObject();
                QCOMPARE(headers.value("user-agent").toString(), QString("Tivora/1.0.0 (desktop)"));
                QVERIFY(!headers.contains("authorization"));
                for (const QString &name : headers.keys())
                    QVERIFY2(!name.startsWith("x-client-"), qPrintable(name));
                QVERIFY(!headers.contains("cookie"));
            }

            // The same view again: from memory.
            m_sandbox.request("DELETE", m_sandbox.rootUrl() + "/__sandbox/tiles/requests");
            QSignalSpy ready(fetcher.get(), &TileFetcher::tileReady);
            fetcher->want(area);
            // inFlight is 0 straight after want() and the spy stays empty, so memory hits are
            // neither queued nor announced through tileReady.
            QCOMPARE(fetcher->inFlight(), 0);
            QCOMPARE(requestedPaths(), QStringList());
            QVERIFY(ready.isEmpty());
        }
        // A new loader over the same disk cache (as after a restart): from disk, still no request.
        auto restarted = makeFetcher(disk);
        // Constructing a fetcher loads nothing into memory, which proves that the tiles found
        // later came from disk.
        QVERIFY(restarted->cached(area.first()).isNull());
        restarted->want(area);
        QTRY_VERIFY_WITH_TIMEOUT(allCached(*restarted, area), 15000);
        QCOMPARE(requestedPaths(), QStringList());
    }

    // With every response delayed 150 ms, the 12 tiles must queue. Both the fetcher's own count
    // and the server's peak_open must stay at 2 or below.
    void atMostTwoRequestsPerHost()
    {
        setBehaviour({{"delay_ms", 150}});
        auto fetcher = makeFetcher(freshCacheDir());
        const QList<TileId> area = block(12, 2280, 1470, 4, 3);
        fetcher->want(area);
        // Waits until requests have started, then samples inFlight once; peak_open in the log
        // covers the whole run.
        QTRY_VERIFY_WITH_TIMEOUT(fetcher->inFlight() > 0, 5000);
        QVERIFY(fetcher->inFlight() <= 2);
        QTRY_VERIFY_WITH_TIMEOUT(allCached(*fetcher, area), 20000);
        const QJsonObject log = tileLog();
        QCOMPARE(log.value("requests").toArray().size(), area.size());
        QVERIFY2(log.value("peak_open").toInt() <= 2,
                 qPrintable(QString::number(log.value("peak_open").toInt())));
    }

    // Answers take 1.5 s, so the first view is still loading when the view changes. Waiting for
    // exactly two requested paths shows that the per-host limit let only two of the six tiles
    // start.
    void tilesLeavingTheViewAreCancelled()
    {
        setBehaviour({{"delay_ms", 1500}});
        auto fetcher = makeFetcher(freshCacheDir());
        const QList<TileId> before = block(13, 4560, 2950, 3, 2);
        const QList<TileId> after = block(13, 4600, 2950, 2, 1);
        fetcher->want(before);
        QTRY_COMPARE_WITH_TIMEOUT(requestedPaths().size(), 2, 5000);
        const QStringList started = requestedPaths();

        // Asking for a disjoint area replaces the wanted set, so the outstanding tiles of the old
        // view are dropped.
        fetcher->want(after);
        QTRY_VERIFY_WITH_TIMEOUT(allCached(*fetcher, after), 15000);
        // Only the two that had started of the old view were ever asked for, and none arrived,
        // though their answers were due before those of the new view.
        const QStringList paths = requestedPaths();
        for (const TileId &tile : before) {
            QCOMPARE(paths.contains(pathOf(tile)), started.contains(pathOf(tile)));
            QVERIFY(fetcher->cached(tile).isNull());
        }
    }

    // The server fails the first two requests with 500, one for each tile of the two-tile area,
    // and then answers normally. Each tile therefore needs exactly one retry, which makes four
    // requests in all.
    void failedTileIsRetriedLater()
    {
        setBehaviour({{"fail_status", 500}, {"fail_count", 2}});
        auto fetcher = makeFetcher(freshCacheDir());
        QSignalSpy failed(fetcher.get(), &TileFetcher::tileFailed);
        QSignalSpy retry(fetcher.get(), &TileFetcher::retryDue);
        const QList<TileId> area = block(9, 280, 180, 2, 1);
        fetcher->want(area);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 5000);
        QVERIFY(fetcher->hasFailed(area.at(0)) && fetcher->hasFailed(area.at(1)));
        QVERIFY(!allCached(*fetcher, area));

        // Asked again before the retry is due (the view repaints often): nothing is sent.
        fetcher->want(area);
        QCOMPARE(fetcher->inFlight(), 0);
        QCOMPARE(requestedPaths().size(), 2);

        // Each time a retry is due the view asks again (as the map does), and the tiles arrive.
        connect(fetcher.get(), &TileFetcher::retryDue, this, [&fetcher, &area] { fetcher->want(area); });
        QTRY_VERIFY_WITH_TIMEOUT(!retry.isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(allCached(*fetcher, area), 10000);
        QVERIFY(!fetcher->hasFailed(area.at(0)) && !fetcher->hasFailed(area.at(1)));
        QCOMPARE(requestedPaths().size(), 4);
    }

    // fail_count -1 makes every request fail, and retryDue asks for the same tile again, so
    // failures repeat with growing waits.
    void failuresBackOff()
    {
        setBehaviour({{"fail_status", 503}, {"fail_count", -1}});
        auto fetcher = makeFetcher(freshCacheDir());
        QSignalSpy failed(fetcher.get(), &TileFetcher::tileFailed);
        connect(fetcher.get(), &TileFetcher::retryDue, fetcher.get(), [&fetcher] {
            fetcher->want({{4, 8, 5}});
        });
        QElapsedTimer clock;
        clock.start();
        fetcher->want({{4, 8, 5}});
        // Waits of 300 ms then 600 ms: the third failure comes no sooner than 900 ms in.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 3, 10000);
        // The 850 ms floor sits 50 ms below the 300 + 600 ms sum to allow for timer slack.
        QVERIFY2(clock.elapsed() >= 850, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(fetcher->cached({4, 8, 5}).isNull());
    }
};

QTEST_GUILESS_MAIN(TestTileFetcher)
#include "tst_tilefetcher.moc"
