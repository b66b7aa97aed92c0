#pragma once

#include "QueryKey.h"
#include "api/ApiError.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <limits>

namespace tivora {

// A cached read: its key, how to fetch it, and how long its answer stays fresh.
struct QueryOptions {
    static constexpr qint64 Forever = std::numeric_limits<qint64>::max();

    QueryKey key;
    std::function<QFuture<ApiResult>()> fetch;
    // Set instead of `fetch` for an endless list: fetches one page by its number.
    std::function<QFuture<ApiResult>(int page)> fetchPage;
    qint64 staleTimeMs = 30'000;
    qint64 gcTimeMs = 300'000;
    int retry = 1;
    int retryDelayMs = 1'000;
    // A read whose input is missing (an empty id, no session) sends nothing.
    bool enabled = true;

    bool isPaged() const { return static_cast<bool>(fetchPage); }

    // The common read: one fetch, fresh for `staleTimeMs`.
    static QueryOptions read(QueryKey cacheKey, qint64 staleTimeMs, std::function<QFuture<ApiResult>()> fetch,
                             bool enabled = true)
    {
        QueryOptions options;
        options.key = std::move(cacheKey);
        options.staleTimeMs = staleTimeMs;
        options.fetch = std::move(fetch);
        options.enabled = enabled;
        return options;
    }
};

struct QueryWrite {
    QueryKey key;
    QJsonValue value;
};

// A change on the service: the request, then the entries it writes directly and the key
// prefixes it makes stale. Never retried.
struct MutationOptions {
    std::function<QFuture<ApiResult>(const QJsonValue &variables)> request;
    std::function<QList<QueryWrite>(const QJsonValue &result, const QJsonValue &variables)> writes;
    std::function<QList<QueryKey>(const QJsonValue &result, const QJsonValue &variables)> invalidates;

    // For the common case of a fixed list of prefixes.
    static auto keys(QList<QueryKey> prefixes)
    {
        return [prefixes = std::move(prefixes)](const QJsonValue &, const QJsonValue &) { return prefixes; };
    }
};

} // namespace tivora
