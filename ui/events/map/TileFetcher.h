#pragma once

#include "TileMath.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

namespace tivora {

struct TileFetcherSettings {
    QString tileTemplate;
    QString appVersion;
    QString diskCacheDir; // empty: no disk cache
    qint64 diskCacheBytes = 64LL * 1024 * 1024;
    int memoryCacheKilobytes = 48 * 1024;
    int requestsPerHost = 2;
    int deepestLevel = 19; // the server's deepest level; deeper tiles are drawn from it scaled
    int firstRetryMs = 2000;
    int longestRetryMs = 60000;
};

// Loads map tiles for the views: a bounded queue with a per-host limit, decoding off the UI
// thread, a memory cache of decoded tiles over the HTTP disk cache, and backoff for failures.
class TileFetcher : public QObject {
    Q_OBJECT
public:
    explicit TileFetcher(const TileFetcherSettings &settings, QObject *parent = nullptr);
    ~TileFetcher() override;

    const TileFetcherSettings &settings() const { return m_settings; }

    // The decoded tile when it is in memory, else a null image.
    QImage cached(const tilemath::TileId &tile) const;
    // True while the tile's last load failed and its retry is not yet due.
    bool hasFailed(const tilemath::TileId &tile) const;

    // The tiles a view shows now, most wanted first. Tiles neither here nor in memory are
    // fetched; requests for tiles no longer wanted are cancelled.
    void want(const QList<tilemath::TileId> &tiles);

    int inFlight() const { return int(m_inFlight.size()); }

signals:
    void tileReady(const tivora::tilemath::TileId &tile);
    void tileFailed(const tivora::tilemath::TileId &tile);
    // A failed tile may be asked for again.
    void retryDue();

private:
    struct Failure {
        int attempts = 0;
        QDateTime retryAt;
    };
    struct Memory {
        QImage image;
        QDateTime expiresAt;
    };

    void pump();
    void start(const tilemath::TileId &tile);
    void finished(QNetworkReply *reply, const tilemath::TileId &tile);
    void decoded(const tilemath::TileId &tile, const QImage &image, const QDateTime &expiresAt);
    void fail(const tilemath::TileId &tile);
    void scheduleRetry();
    bool isWaiting(const tilemath::TileId &tile) const;
    QString hostOf(const tilemath::TileId &tile) const;
    QDateTime freshUntil(QNetworkReply *reply) const;

    TileFetcherSettings m_settings;
    QNetworkAccessManager *m_network;
    QCache<tilemath::TileId, Memory> m_memory;
    QHash<tilemath::TileId, QNetworkReply *> m_inFlight;
    QHash<QString, int> m_perHost;
    QHash<tilemath::TileId, bool> m_decoding;
    QHash<tilemath::TileId, Failure> m_failures;
    QList<tilemath::TileId> m_queue;
    QTimer m_retryTimer;
};

} // namespace tivora
