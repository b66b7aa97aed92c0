#pragma once

#include "QueryEntry.h"
#include "QueryOptions.h"

#include <QHash>
#include <QObject>
#include <memory>

namespace tivora {

class QueryObserver;
class MutationObserver;

// The one in-memory request cache. Reads are watched through QueryObserver, changes run
// through MutationObserver (or mutate()); entries are keyed by JSON arrays and invalidated
// by key prefix.
class QueryClient : public QObject {
    Q_OBJECT
public:
    // Without a scheduler the client uses the system clock and timers.
    explicit QueryClient(QueryScheduler *scheduler = nullptr, QObject *parent = nullptr);
    ~QueryClient() override;

    // A live view of a read; fetches it when it is missing or stale and enabled.
    QueryObserver *watch(const QueryOptions &options, QObject *parent);
    MutationObserver *mutation(const MutationOptions &options, QObject *parent);

    // Runs a change once: on success writes and invalidates what the options name.
    QFuture<ApiResult> mutate(const MutationOptions &options, const QJsonValue &variables = {});

    // Marks every entry under `prefix` stale and refetches those on screen.
    void invalidate(const QueryKey &prefix);
    void setQueryData(const QueryKey &key, const QJsonValue &value);
    std::optional<QJsonValue> queryData(const QueryKey &key) const;
    void remove(const QueryKey &prefix);
    // Forgets every entry and abandons what is in flight (a session change).
    void clear();

    // When the network comes back, stale entries on screen are refetched.
    void setOnline(bool online);
    bool isOnline() const { return m_online; }
    // Reads go to the service only while this is on (a session exists): a screen of the
    // last session that is still being taken down fetches nothing. Turned on again, stale
    // entries on screen are refetched.
    void setReadsEnabled(bool enabled);
    bool readsEnabled() const { return m_readsEnabled; }

    int entryCount() const { return static_cast<int>(m_entries.size()); }
    QueryScheduler *scheduler() const { return m_scheduler; }

    // For observers.
    bool isLive(const QueryEntry *entry) const;
    QueryEntry *acquire(const QueryOptions &options, bool enabled);
    void release(QueryEntry *entry, bool enabled);
    void setObserverEnabled(QueryEntry *entry, bool enabled);
    void fetch(QueryEntry *entry, bool restart = false);
    void fetchNextPage(QueryEntry *entry);

signals:
    // Entries were dropped while observers may still look at them.
    void entriesDropped();

private:
    using Operation = std::function<QFuture<ApiResult>()>;
    // Takes the entry's data: a merge that owns it alone can add to it without copying it.
    using Merge = std::function<QJsonValue(QJsonValue current, const QJsonValue &received)>;

    QueryEntry *entryFor(const QueryOptions &options);
    void run(QueryEntry *entry, quint64 fetchId, const Operation &operation, const Merge &merge);
    void settle(QueryEntry *entry, quint64 fetchId, const ApiResult &result, const Operation &operation,
                const Merge &merge);
    void scheduleGc(QueryEntry *entry);
    void cancelTimers(QueryEntry *entry);
    void drop(const QList<QueryEntry *> &entries);

    void refetchStaleOnScreen();

    std::unique_ptr<QueryScheduler> m_ownScheduler;
    QueryScheduler *m_scheduler;
    QHash<QString, QueryEntry *> m_entries;
    bool m_online = true;
    bool m_readsEnabled = true;
    // Fetch ids are unique across entries, so the answer of a dropped entry can never be
    // taken for one of the entry made again under the same key.
    quint64 m_lastFetchId = 0;
    quint64 m_lastDataVersion = 0;
    // Changes with clear(): a change that started before does not write or invalidate after.
    quint64 m_generation = 0;
};

// Fetches pages `first`, then the following ones, `count` pages at most; yields
// {pages: [...], pageParams: [...]}.
QFuture<ApiResult> fetchPages(QObject *context, const std::function<QFuture<ApiResult>(int)> &fetchPage,
                              int first, int count);

} // namespace tivora
