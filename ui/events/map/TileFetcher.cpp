/*
 * Fetches map tiles over HTTP and keeps them decoded in memory. want() replaces the queue with the
 * tiles a view needs and cancels requests that are no longer needed. pump() starts queued tiles
 * while their host is under requestsPerHost, and finished() hands good bytes to a worker thread.
 * decoded() then caches and announces the image, or fail() records a backoff. Each start() counts
 * one request for its host, and each removal from m_inFlight gives it back.
 */
#include "TileFetcher.h"

#include "api/PublicServiceRequest.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace tivora {

using tilemath::TileId;

namespace {

// Without any cache header a tile is kept this long before it is asked for again.
constexpr qint64 unstatedFreshnessSeconds = 600;

// Runs on a worker thread. A failed decode gives a null image, which decoded() treats as a failed
// load.
QImage decodeTile(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TileFetcher::TileFetcher(const TileFetcherSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
    , m_memory(std::max(1, settings.memoryCacheKilobytes))
{
    // The disk cache belongs to the network manager; with an empty folder only the memory cache is
    // used. The memory cache's capacity is in kilobytes and is at least 1.
    if (!m_settings.diskCacheDir.isEmpty()) {
        auto *disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(m_settings.diskCacheDir);
        disk->setMaximumCacheSize(m_settings.diskCacheBytes);
        m_network->setCache(disk);
    }
    m_retryTimer.setSingleShot(true);
    // When it fires, the timer is set again for the next retry still ahead, and then views are
    // told to ask again.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        scheduleRetry();
        emit retryDue();
    });
}

TileFetcher::~TileFetcher()
{
    // Replies are disconnected first, so aborting them does not run finished() on an object being
    // destroyed.
    for (QNetworkReply *reply : std::as_const(m_inFlight)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QImage TileFetcher::cached(const TileId &tile) const
{
    if (const Memory *entry = m_memory.object(tile))
        return entry->image;
    return {};
}

bool TileFetcher::hasFailed(const TileId &tile) const
{
    return m_failures.contains(tile);
}

bool TileFetcher::isWaiting(const TileId &tile) const
{
    const auto failure = m_failures.constFind(tile);
    // A failed tile whose retry time has passed is no longer waiting and may be queued again.
    return failure != m_failures.constEnd() && failure->retryAt > QDateTime::currentDateTimeUtc();
}

void TileFetcher::want(const QList<TileId> &tiles)
{
    const QSet<TileId> wanted(tiles.cbegin(), tiles.cend());
    const QList<TileId> running = m_inFlight.keys();
    for (const TileId &tile : running) {
        if (wanted.contains(tile))
            continue;
        QNetworkReply *reply = m_inFlight.take(tile);
        --m_perHost[hostOf(tile)];
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_queue.clear();
    // The queue keeps the caller's order, so pump() starts the most wanted tile first. Tiles
    // already loading, decoding, waiting for a retry, queued or still fresh in memory are skipped.
    // A stale tile in memory is fetched again but stays drawable meanwhile.
    for (const TileId &tile : tiles) {
        if (m_inFlight.contains(tile) || m_decoding.contains(tile) || isWaiting(tile) ||
            m_queue.contains(tile))
            continue;
        const Memory *entry = m_memory.object(tile);
        if (entry && entry->expiresAt > now)
            continue;
        m_queue.append(tile);
    }
    pump();
}

QString TileFetcher::hostOf(const TileId &tile) const
{
    const QUrl url = tilemath::tileUrl(m_settings.tileTemplate, tile);
    // Host and port together key the per-host count; a URL without a port gives -1.
    return url.host() + QLatin1Char(':') + QString::number(url.port(-1));
}

void TileFetcher::pump()
{
    // A tile whose host is at its limit stays queued while later tiles on other hosts still start.
    // i advances only on a skip, because removeAt shifts the rest down.
    for (qsizetype i = 0; i < m_queue.size();) {
        const TileId tile = m_queue.at(i);
        if (m_perHost.value(hostOf(tile)) >= m_settings.requestsPerHost) {
            ++i;
            continue;
        }
        m_queue.removeAt(i);
        start(tile);
    }
}

void TileFetcher::start(const TileId &tile)
{
    const QUrl url = tilemath::tileUrl(m_settings.tileTemplate, tile);
    QNetworkReply *reply = m_network->get(publicServiceRequest(url, m_settings.appVersion));
    m_inFlight.insert(tile, reply);
    ++m_perHost[hostOf(tile)];
    connect(reply, &QNetworkReply::finished, this, [this, reply, tile] { finished(reply, tile); });
}

QDateTime TileFetcher::freshUntil(QNetworkReply *reply) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (QAbstractNetworkCache *cache = m_network->cache()) {
        const QDateTime stated = cache->metaData(reply->url()).expirationDate();
        if (stated.isValid())
            return stated.toUTC();
    }
    const QString control = QString::fromLatin1(reply->rawHeader("Cache-Control")).toLower();
    // no-store or no-cache make the tile stale at once, so the next want() asks for it again.
    if (control.contains(QLatin1String("no-store")) || control.contains(QLatin1String("no-cache")))
        return now;
    static const QRegularExpression maxAge(QStringLiteral("max-age\\s*=\\s*(\\d+)"));
    if (const QRegularExpressionMatch match = maxAge.match(control); match.hasMatch())
        return now.addSecs(match.captured(1).toLongLong());
    return now.addSecs(unstatedFreshnessSeconds);
}

void TileFetcher::finished(QNetworkReply *reply, const TileId &tile)
{
    // Only the reply still recorded for the tile counts; any other reply is just released.
    reply->deleteLater();
    if (m_inFlight.value(tile) != reply)
        return;
    m_inFlight.remove(tile);
    --m_perHost[hostOf(tile)];

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A revalidated tile (304) comes with the disk cache's bytes.
    if (reply->error() != QNetworkReply::NoError || (status != 200 && status != 304)) {
        fail(tile);
        pump();
        return;
    }
    const QDateTime expiresAt = freshUntil(reply);
    const QByteArray bytes = reply->readAll();
    m_decoding.insert(tile, true);
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, tile, expiresAt] {
        watcher->deleteLater();
        decoded(tile, watcher->result(), expiresAt);
    });
    watcher->setFuture(QtConcurrent::run(decodeTile, bytes));
    // The host slot was freed above, so the next queued tile can start while this one decodes.
    pump();
}

void TileFetcher::decoded(const TileId &tile, const QImage &image, const QDateTime &expiresAt)
{
    m_decoding.remove(tile);
    if (image.isNull()) {
        fail(tile);
        return;
    }
    m_failures.remove(tile);
    // The cost is in kilobytes and at least 1: a 256 by 256 image at 4 bytes a pixel costs 256.
    // QCache owns the Memory and may drop other entries to make room.
    const int kilobytes = int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    m_memory.insert(tile, new Memory{image, expiresAt}, kilobytes);
    emit tileReady(tile);
}

void TileFetcher::fail(const TileId &tile)
{
    Failure &failure = m_failures[tile];
    ++failure.attempts;
    // The delay doubles with each attempt and stops at longestRetryMs. With the defaults it runs
    // 2, 4, 8, 16 and 32 seconds, then 60 from the sixth failure on.
    const qint64 delay = std::min<qint64>(
        qint64(m_settings.firstRetryMs) << std::min(failure.attempts - 1, 16), m_settings.longestRetryMs);
    failure.retryAt = QDateTime::currentDateTimeUtc().addMSecs(delay);
    scheduleRetry();
    emit tileFailed(tile);
}

void TileFetcher::scheduleRetry()
{
    // One timer for the earliest retry still ahead; a due one is announced right away.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime earliest;
    for (const Failure &failure : std::as_const(m_failures)) {
        if (failure.retryAt > now && (!earliest.isValid() || failure.retryAt < earliest))
            earliest = failure.retryAt;
    }
    if (!earliest.isValid()) {
        m_retryTimer.stop();
        return;
    }
    // Retries already due are left out above, and the timer waits at least 1 ms.
    m_retryTimer.start(int(std::max<qint64>(1, now.msecsTo(earliest))));
}

} // namespace tivora
