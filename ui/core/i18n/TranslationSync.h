#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tivora {

class TranslationApi;
class TranslationCache;

// Brings the cached tables up to the service's manifest: at most once per 30 minutes
// unless forced, one run at a time, every locale fetched at once and only when its version
// changed. A run that fails leaves the manifest copy and the last sync time as they were.
class TranslationSync : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch
    static constexpr qint64 MinIntervalMs = 30 * 60 * 1000;

    TranslationSync(const TranslationApi *api, const TranslationCache *cache, Clock clock,
                    QObject *parent = nullptr);

    // A call while a run is going joins it; every caller's future ends with that run.
    QFuture<void> run(bool forced = false);

    // Fetches one locale's table (sending the cached version), stores it with its version
    // and announces it; nothing happens without an answer.
    QFuture<void> download(const QString &code, const std::optional<QString> &cachedVersion);

signals:
    void localeSeen(const QString &code);
    void tableReceived(const QString &code, const QJsonObject &table);

private:
    QFuture<void> sync(bool forced);
    QFuture<void> fetchManifest();
    QFuture<void> follow(const QJsonObject &locales);
    QFuture<void> update(const QString &code, const QString &version);
    void settle();

    const TranslationApi *m_api;
    const TranslationCache *m_cache;
    Clock m_clock;
    std::vector<std::shared_ptr<QPromise<void>>> m_waiters; // empty while no run goes
};

} // namespace tivora
