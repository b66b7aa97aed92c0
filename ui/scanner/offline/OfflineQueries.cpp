/*
 * Builds the query and mutation options that read and change what OfflineStore keeps for an event.
 * The two reads go to the store, not the network, under keys that begin scanner/offline. The
 * download fetches a manifest, checks that it names this event, and stores it. The flush sends the
 * queued scans in one batch and then shrinks the queue. Each mutation lists the keys it
 * invalidates, so the cached reads load again after it.
 */
#include "OfflineQueries.h"

#include "OfflineStore.h"
#include "api/ScannerQueries.h"
#include "data/ScanResult.h"

#include <QJsonObject>

namespace tivora {

namespace {

QueryKey offlineKey(const QString &kind, const QString &eventUuid)
{
    // Without an event the key ends in `none`: manifestKey("") is scanner/offline/manifest/none,
    // and such reads are disabled anyway.
    return {QStringLiteral("scanner"), QStringLiteral("offline"), kind,
            eventUuid.isEmpty() ? QStringLiteral("none") : eventUuid};
}

QueryOptions storedRead(QueryKey key, qint64 staleTimeMs, bool enabled,
                        std::function<QFuture<ApiResult>()> fetch)
{
    QueryOptions options;
    options.key = std::move(key);
    options.staleTimeMs = staleTimeMs;
    // Unused entries are kept for 30 × 60,000 ms, which is half an hour. A failed read of local
    // storage is not retried.
    options.gcTimeMs = 30 * 60'000;
    options.retry = 0;
    options.enabled = enabled;
    options.fetch = std::move(fetch);
    return options;
}

// Verdicts after which the ticket counts as checked in on the service.
bool checkedInBy(const QString &verdict)
{
    // Any other verdict counts as checked in, including one not listed here.
    return verdict != u"skipped" && verdict != u"not_found" && verdict != u"refunded" &&
           verdict != u"wrong_event";
}

} // namespace

QueryKey OfflineQueries::manifestKey(const QString &eventUuid)
{
    return offlineKey(QStringLiteral("manifest"), eventUuid);
}

QueryKey OfflineQueries::pendingKey(const QString &eventUuid)
{
    return offlineKey(QStringLiteral("pending"), eventUuid);
}

QueryOptions OfflineQueries::offlineManifest(const QString &eventUuid) const
{
    // The cached value is the stored manifest's summary, or null when none is stored. It stays
    // fresh for five minutes.
    return storedRead(manifestKey(eventUuid), 5 * 60'000, !eventUuid.isEmpty(), [store = m_store, eventUuid] {
        return store->loadManifest(eventUuid).then(
            [](const QJsonValue &manifest) { return ApiResult::success(manifest); });
    });
}

QueryOptions OfflineQueries::offlinePending(const QString &eventUuid) const
{
    // A stale time of zero makes each use read the queue from the store again.
    return storedRead(pendingKey(eventUuid), 0, !eventUuid.isEmpty(), [store = m_store, eventUuid] {
        return store->loadPending(eventUuid).then(
            [](const QJsonArray &queue) { return ApiResult::success(queue); });
    });
}

MutationOptions OfflineQueries::downloadManifest(const QString &eventUuid) const
{
    MutationOptions options;
    // The mutation's argument is not used; everything comes from the captured event.
    options.request = [api = m_api, store = m_store, eventUuid](const QJsonValue &) {
        return api.manifest(eventUuid)
            .then([store, eventUuid](const ApiResult &answer) {
                // A failed request is passed on as it is, and nothing is stored.
                if (!answer.ok())
                    return QtFuture::makeReadyFuture(answer);
                const QJsonObject manifest = answer.value.toObject();
                // Another event's tickets would admit the wrong guests at this door.
                const QJsonValue named =
                    manifest.value(QStringLiteral("event")).toObject().value(QStringLiteral("uuid"));
                // A manifest whose event carries no string uuid is not refused here.
                if (named.isString() && named.toString() != eventUuid)
                    return QtFuture::makeReadyFuture(ApiResult::failure(
                        ApiError::response(QStringLiteral("The tickets are of another event"))));
                return store->saveManifest(eventUuid, manifest).then([answer](bool stored) {
                    // On success the service's answer is passed on unchanged; only the storing can
                    // still turn it into a failure.
                    return stored ? answer
                                  : ApiResult::failure(
                                        ApiError::local(QStringLiteral("The tickets could not be stored")));
                });
            })
            .unwrap();
    };
    // A download changes only the stored manifest and its uploaded record, so only the manifest
    // read is refreshed.
    options.invalidates = MutationOptions::keys({manifestKey(eventUuid)});
    return options;
}

MutationOptions OfflineQueries::clearManifest(const QString &eventUuid) const
{
    MutationOptions options;
    options.request = [store = m_store, eventUuid](const QJsonValue &) {
        return store->deleteManifest(eventUuid).then([](bool removed) {
            return removed ? ApiResult::success(QJsonValue::Null)
                           : ApiResult::failure(
                                 ApiError::local(QStringLiteral("The tickets could not be removed")));
        });
    };
    options.invalidates = MutationOptions::keys({manifestKey(eventUuid)});
    return options;
}

MutationOptions OfflineQueries::flushQueue(const QString &eventUuid) const
{
    MutationOptions options;
    // The request holds a copy of these queries, so it uses the API and the store pointer as they
    // were when the options were made.
    options.request = [queries = *this, eventUuid](const QJsonValue &) { return queries.upload(eventUuid); };
    // An upload changes the queue and what the service has counted, so the stats and the scan
    // history are read again too.
    options.invalidates =
        MutationOptions::keys({pendingKey(eventUuid), manifestKey(eventUuid),
                               QueryKey{QStringLiteral("scanner"), QStringLiteral("stats"), eventUuid},
                               ScannerQueries::historyPrefix()});
    return options;
}

QFuture<ApiResult> OfflineQueries::upload(const QString &eventUuid) const
{
    // The queue is read as a step of the store, so writes queued before it are already in it.
    return m_store->loadPending(eventUuid)
        .then([api = m_api, store = m_store, eventUuid](const QJsonArray &queue) {
            // With nothing queued, no request is made. The answer keeps the same shape, filled
            // with zeros.
            if (queue.isEmpty()) {
                return QtFuture::makeReadyFuture(ApiResult::success(
                    QJsonObject{{QStringLiteral("summary"), scanresult::summaryWithConflicts({}, 0)},
                                {QStringLiteral("results"), QJsonArray()},
                                {QStringLiteral("sent"), 0}}));
            }
            return api.syncBatch(eventUuid, queue)
                .then([store, eventUuid, queue](const ApiResult &answer) {
                    if (!answer.ok())
                        return QtFuture::makeReadyFuture(answer);
                    QHash<QString, QJsonObject> sentByNonce;
                    // A nonce queued twice maps to its last entry.
                    for (const QJsonValue &entry : queue)
                        sentByNonce.insert(entry.toObject().value(QStringLiteral("client_nonce")).toString(),
                                           entry.toObject());
                    QStringList answered;
                    QHash<qint64, QString> checkedIn;
                    const QJsonArray results =
                        answer.value.toObject().value(QStringLiteral("results")).toArray();
                    for (const QJsonValue &result : results) {
                        const QString nonce =
                            result.toObject().value(QStringLiteral("client_nonce")).toString();
                        const QString verdict = result.toObject().value(QStringLiteral("result")).toString();
                        // Skipped results, and results for nonces that were not in this batch, are
                        // both ignored.
                        if (verdict == u"skipped" || !sentByNonce.contains(nonce))
                            continue;
                        answered.append(nonce);
                        // Times are keyed by ticket id, so when one ticket was scanned twice, the
                        // last checked-in result sets its time.
                        if (checkedInBy(verdict)) {
                            const QJsonObject sent = sentByNonce.value(nonce);
                            checkedIn.insert(sent.value(QStringLiteral("ticket_id")).toInteger(),
                                             sent.value(QStringLiteral("scanned_at")).toString());
                        }
                    }
                    QJsonObject summary = answer.value.toObject();
                    // For example, with 5 entries sent and 3 answered with verdicts other than
                    // skipped, 2 stay.
                    summary.insert(QStringLiteral("sent"), int(queue.size()));
                    // Answered `skipped`, or not answered at all: queued for the next upload.
                    summary.insert(QStringLiteral("stayed"), int(queue.size() - answered.size()));
                    // Only what is remembered as checked in may leave the queue: a ticket in
                    // neither would be admitted again offline. Entries that stay are sent
                    // again next time, and the service knows them by their nonce. The removal
                    // re-reads the queue, so entries queued while the request ran stay.
                    return store->rememberUploaded(eventUuid, checkedIn)
                        .then([store, eventUuid, answered](bool remembered) {
                            // If the checked-in tickets could not be remembered, the empty list
                            // removes nothing, and the whole queue waits for the next upload.
                            return store->removePendingByNonces(eventUuid,
                                                                remembered ? answered : QStringList());
                        })
                        .unwrap()
                        .then([summary](const std::optional<QJsonArray> &) {
                            // The removal's result is not looked at: the summary is the answer
                            // even when the queue could not be rewritten.
                            return ApiResult::success(summary);
                        });
                })
                .unwrap();
        })
        .unwrap();
}

} // namespace tivora
