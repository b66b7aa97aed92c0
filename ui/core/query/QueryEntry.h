#pragma once

#include "QueryOptions.h"
#include "QueryScheduler.h"

#include <QJsonValue>
#include <QObject>
#include <optional>

namespace tivora {

// One cached read. Owned by the QueryClient; observers look at it and the client changes it.
class QueryEntry : public QObject {
    Q_OBJECT
public:
    enum class Status { Pending, Error, Success };

    QueryEntry(const QueryOptions &initial, QObject *parent)
        : QObject(parent)
        , key(initial.key)
        , hash(queryKeyHash(initial.key))
        , options(initial)
    {}

    bool isStale(qint64 now, qint64 staleTimeMs) const
    {
        if (!hasData || invalidated)
            return true;
        if (staleTimeMs == QueryOptions::Forever)
            return false;
        return now - dataUpdatedAt >= staleTimeMs;
    }

    const QueryKey key;
    const QString hash;
    QueryOptions options;

    QJsonValue data;
    bool hasData = false;
    qint64 dataUpdatedAt = 0;
    std::optional<ApiError> error;
    Status status = Status::Pending;
    bool fetching = false;
    bool fetchingNextPage = false;
    bool invalidated = false;
    int failureCount = 0;
    int observers = 0;
    int enabledObservers = 0;
    QueryScheduler::TimerId gcTimer = 0;
    QueryScheduler::TimerId retryTimer = 0;
    // Bumped by every new fetch; answers of older fetches are dropped.
    quint64 fetchId = 0;
    // New with every change of `data`, unique across entries.
    quint64 dataVersion = 0;
    // Pages of `data` left as they were by its last change: all but the new one after a next
    // page, none after a refetch. Lets a list take only what is new.
    qsizetype keptPages = 0;

signals:
    void changed();
};

} // namespace tivora
