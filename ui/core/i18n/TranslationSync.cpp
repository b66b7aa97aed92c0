/*
 * Brings the cached translation tables up to date with the service. run() joins concurrent callers
 * into one sync; sync() checks the minimum interval unless forced; fetchManifest() reads the
 * locale list; follow() announces each locale and updates those whose cached version differs; and
 * the manifest copy and sync time are stored only when no update was cancelled. Each downloaded
 * table is stored with its version before tableReceived is emitted. download() is also called on
 * its own by the locale service for a single missing table.
 */
#include "TranslationSync.h"

#include "FutureSteps.h"
#include "TranslationApi.h"
#include "TranslationCache.h"
#include "util/Futures.h"

#include <QLocale>
#include <algorithm>

namespace tivora {

namespace {

// Versions are texts, but a number from the service must compare equal to its text.
QString versionText(const QJsonValue &value)
{
    // Example: a numeric 3 gives "3" and 1.5 gives "1.5", matching the cached texts "3" and "1.5".
    return value.isDouble() ? QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)
                            : value.toString();
}

} // namespace

TranslationSync::TranslationSync(const TranslationApi *api, const TranslationCache *cache, Clock clock,
                                 QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_cache(cache)
    , m_clock(std::move(clock))
{}

QFuture<void> TranslationSync::run(bool forced)
{
    // Every caller gets its own promise; only the first starts a sync, and later callers wait for
    // that one, so a forced flag passed while a sync runs has no effect.
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    QFuture<void> future = waiter->future();
    m_waiters.push_back(std::move(waiter));
    if (m_waiters.size() == 1)
        whenSettled(sync(forced), this, [this] { settle(); });
    return future;
}

void TranslationSync::settle()
{
    // Cleared before anyone hears of it, so a caller may start the next run at once.
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &waiter : waiters)
        waiter->finish();
}

QFuture<void> TranslationSync::sync(bool forced)
{
    const qint64 startedAt = m_clock();
    QFuture<bool> due = forced ? QtFuture::makeReadyFuture(true)
                               : m_cache->lastSyncAt().then([startedAt](const std::optional<qint64> &last) {
                                     // No recorded time means due; with one, a gap of exactly
                                     // MinIntervalMs already counts as due.
                                     return !last || startedAt - *last >= MinIntervalMs;
                                 });
    return thenAlive(due, this,
                     [this](bool isDue) { return isDue ? fetchManifest() : QtFuture::makeReadyFuture(); })
        .unwrap();
}

QFuture<void> TranslationSync::fetchManifest()
{
    return thenAlive(m_api->manifest(), this,
                     [this](const std::optional<QJsonValue> &manifest) {
                         // A missing answer or a manifest without a locales object updates nothing
                         // and records nothing, so the next run is due again.
                         const QJsonValue locales =
                             manifest ? manifest->toObject().value(QLatin1String("locales")) : QJsonValue();
                         return locales.isObject() ? follow(locales.toObject()) : QtFuture::makeReadyFuture();
                     })
        .unwrap();
}

QFuture<void> TranslationSync::follow(const QJsonObject &locales)
{
    QJsonObject copy;
    QList<QFuture<void>> updates;
    for (auto it = locales.begin(); it != locales.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // Entries with an empty key or an empty or non-object value are neither announced nor
        // copied nor updated.
        if (it.key().isEmpty() || entry.isEmpty())
            continue;
        emit localeSeen(it.key());
        const QString version = versionText(entry.value(QLatin1String("version")));
        copy.insert(it.key(),
                    QJsonObject{{QStringLiteral("version"), version},
                                {QStringLiteral("updated_at"), entry.value(QLatin1String("updated_at"))}});
        // All updates start at once; follow waits for all of them together.
        updates << update(it.key(), version);
    }
    return thenAlive(
               QtFuture::whenAll(updates.begin(), updates.end()), this,
               [this, copy](const QList<QFuture<void>> &done) {
                   // A cancelled update is a failed sync: nothing is recorded.
                   if (std::any_of(done.begin(), done.end(), [](const auto &f) { return f.isCanceled(); }))
                       return QtFuture::makeReadyFuture();
                   const qint64 now = m_clock();
                   // The time is read after the updates end. A download that got no answer still
                   // finishes normally, so only cancellation keeps the sync from being recorded.
                   return allDone({m_cache->setManifest(copy, now), m_cache->setLastSyncAt(now)});
               })
        .unwrap();
}

QFuture<void> TranslationSync::update(const QString &code, const QString &version)
{
    return thenAlive(m_cache->version(code), this,
                     [this, code, version](const std::optional<QString> &cached) {
                         // Same version as cached: no request is made.
                         if (cached && *cached == version)
                             return QtFuture::makeReadyFuture();
                         return download(code, cached);
                     })
        .unwrap();
}

QFuture<void> TranslationSync::download(const QString &code, const std::optional<QString> &cachedVersion)
{
    // The cached version goes out as If-None-Match, so a current table comes back as a 304, which
    // is no answer, and nothing is stored.
    return thenAlive(m_api->locale(code, cachedVersion.value_or(QString())), this,
                     [this, code](const std::optional<QJsonValue> &answer) {
                         const QJsonObject data = answer ? answer->toObject() : QJsonObject();
                         const QJsonValue table = data.value(QLatin1String("translations"));
                         if (!table.isObject())
                             return QtFuture::makeReadyFuture();
                         const QString version = versionText(data.value(QLatin1String("version")));
                         // The table is stored before the signal, so listeners never receive a
                         // table that the cache does not yet hold.
                         return thenAlive(
                             m_cache->setTable(code, table.toObject(), version), this,
                             [this, code, table] { emit tableReceived(code, table.toObject()); });
                     })
        .unwrap();
}

} // namespace tivora
