#pragma once

#include "api/ScannerApi.h"
#include "query/QueryOptions.h"

namespace tivora {

class OfflineStore;

// The cached reads of the stored manifests and queues, and the download and upload that
// change them.
class OfflineQueries {
public:
    OfflineQueries(ApiClient *client, OfflineStore *store)
        : m_api(client)
        , m_store(store)
    {}

    // Every stored read below.
    static QueryKey storedPrefix() { return {QStringLiteral("scanner"), QStringLiteral("offline")}; }
    static QueryKey manifestKey(const QString &eventUuid);
    static QueryKey pendingKey(const QString &eventUuid);

    // useOfflineManifest, useOfflinePending: disabled without an event.
    QueryOptions offlineManifest(const QString &eventUuid) const;
    QueryOptions offlinePending(const QString &eventUuid) const;

    // useDownloadOfflineManifest: the manifest, stored; a broken answer stores nothing.
    MutationOptions downloadManifest(const QString &eventUuid) const;
    MutationOptions clearManifest(const QString &eventUuid) const;
    // useFlushOfflineQueue: {summary, results, sent}.
    MutationOptions flushQueue(const QString &eventUuid) const;

    // The upload itself, for the mutation and for tests.
    QFuture<ApiResult> upload(const QString &eventUuid) const;

private:
    ScannerApi m_api;
    OfflineStore *m_store;
};

} // namespace tivora
