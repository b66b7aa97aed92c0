/*
 * Tests the query cache: how QueryClient shares entries among QueryObservers, when it fetches,
 * retries, invalidates and drops them, and how mutations write results back. A ManualScheduler
 * drives time, so advance moves the clock by exact milliseconds. FakeEndpoint holds each request
 * open as a promise until the test answers it, oldest first, then drains events so observer state
 * can be checked right away. init builds a new clock, client and endpoint for every test and
 * cleanup deletes them, so no entry or timer carries over from one test to the next.
 */
#include "query/MutationObserver.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "support/Await.h"
#include "support/ManualScheduler.h"

#include <QJsonObject>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tivora;
using tivora::test::drainEvents;
using tivora::test::ManualScheduler;

namespace {

// An endpoint whose answers the test gives by hand, in order.
class FakeEndpoint {
public:
    // The plain fetcher records page 0, and both fetchers capture this, so the endpoint must
    // outlive whatever calls them.
    std::function<QFuture<ApiResult>()> fetcher()
    {
        return [this] { return call(0); };
    }
    std::function<QFuture<ApiResult>(int)> pageFetcher()
    {
        return [this](int page) { return call(page); };
    }

    // succeed and fail settle the oldest open request. fail gives an HTTP 500 error, whose message
    // the retry test checks.
    void succeed(const QJsonValue &value) { answer(ApiResult::success(value)); }
    void fail() { answer(ApiResult::failure(ApiError::httpStatus(500, {}))); }

    // calls counts every request, answered or not, while waiting counts only those still open.
    int calls = 0;
    QList<int> pagesAsked;
    int waiting() const { return static_cast<int>(m_pending.size()); }

private:
    // Starts a promise and returns its unfinished future. The request stays open until answer
    // takes it from the front of the queue.
    QFuture<ApiResult> call(int page)
    {
        ++calls;
        pagesAsked << page;
        auto promise = std::make_shared<QPromise<ApiResult>>();
        promise->start();
        m_pending << promise;
        return promise->future();
    }

    void answer(const ApiResult &result)
    {
        // Answering while no request is open fails the test instead of calling takeFirst on an
        // empty list.
        QVERIFY(!m_pending.isEmpty());
        auto promise = m_pending.takeFirst();
        promise->addResult(result);
        promise->finish();
        // Draining events lets the client handle the finished future before the test checks any
        // observer.
        drainEvents();
    }

    QList<std::shared_ptr<QPromise<ApiResult>>> m_pending;
};

// Builds a page body with current_page and last_page in meta and a total of 99, the shape that
// paged reads expect.
QJsonObject page(int current, int last, const QJsonArray &rows)
{
    return {{"data", rows},
            {"meta", QJsonObject{{"current_page", current}, {"last_page", last}, {"total", 99}}}};
}

} // namespace

class TestQueryClient : public QObject {
    Q_OBJECT

    ManualScheduler *clock = nullptr;
    QueryClient *client = nullptr;
    FakeEndpoint *endpoint = nullptr;

    // Plain read options for a key, fetched through the shared endpoint.
    QueryOptions read(const QueryKey &key)
    {
        QueryOptions options;
        options.key = key;
        options.fetch = endpoint->fetcher();
        return options;
    }

private slots:
    void init()
    {
        clock = new ManualScheduler;
        client = new QueryClient(clock);
        endpoint = new FakeEndpoint;
    }

    // The client is deleted before the clock it was given, and the endpoint last, because the
    // client's options hold fetchers that point at the endpoint.
    void cleanup()
    {
        delete client;
        delete clock;
        delete endpoint;
    }

    // Data stays fresh for 30 seconds. At 29,999 ms a new observer is served from the cache with
    // no request. At 30,000 ms it gets the cached value while a background refetch runs, so it
    // reports refetching rather than loading.
    void freshFor30Seconds()
    {
        std::unique_ptr<QueryObserver> first(client->watch(read({"a"}), nullptr));
        QCOMPARE(endpoint->calls, 1);
        QVERIFY(first->isLoading());
        endpoint->succeed(QJsonObject{{"v", 1}});
        QVERIFY(first->isSuccess());
        QCOMPARE(first->data().toObject().value("v").toInt(), 1);

        clock->advance(29'999);
        std::unique_ptr<QueryObserver> second(client->watch(read({"a"}), nullptr));
        QCOMPARE(endpoint->calls, 1);
        QCOMPARE(second->data().toObject().value("v").toInt(), 1);

        clock->advance(1);
        std::unique_ptr<QueryObserver> third(client->watch(read({"a"}), nullptr));
        QCOMPARE(endpoint->calls, 2);
        QVERIFY(third->isRefetching());
        QVERIFY(!third->isLoading());
    }

    void ownFreshness()
    {
        QueryOptions options = read({"lookups"});
        // Forever turns staleness off, so even a day later the entry is not fetched again.
        options.staleTimeMs = QueryOptions::Forever;
        std::unique_ptr<QueryObserver> first(client->watch(options, nullptr));
        endpoint->succeed(1);
        clock->advance(24 * 3600 * 1000);
        std::unique_ptr<QueryObserver> second(client->watch(options, nullptr));
        QCOMPARE(endpoint->calls, 1);
    }

    void retriesOnceAfterOneSecond_data()
    {
        QTest::addColumn<bool>("retrySucceeds");
        QTest::newRow("retry succeeds") << true;
        QTest::newRow("retry fails too") << false;
    }

    // A failed fetch is retried once, 1,000 ms later. Until then the observer keeps fetching and
    // shows no error. After a second failure no further retry comes, even a minute later.
    void retriesOnceAfterOneSecond()
    {
        QFETCH(bool, retrySucceeds);
        std::unique_ptr<QueryObserver> observer(client->watch(read({"a"}), nullptr));
        endpoint->fail();
        QCOMPARE(endpoint->calls, 1);
        QVERIFY(observer->isFetching());
        QVERIFY(!observer->isError());
        clock->advance(999);
        QCOMPARE(endpoint->calls, 1);
        clock->advance(1);
        QCOMPARE(endpoint->calls, 2);
        if (retrySucceeds) {
            endpoint->succeed(2);
            QVERIFY(observer->isSuccess());
        } else {
            endpoint->fail();
            QVERIFY(observer->isError());
            QCOMPARE(observer->errorMessage(), QStringLiteral("Request failed with status code 500"));
            clock->advance(60'000);
            QCOMPARE(endpoint->calls, 2);
        }
        QVERIFY(!observer->isFetching());
    }

    // Invalidation matches keys by prefix. {"events"} covers both the list entry and the detail
    // entry written by setQueryData, but only the list is being watched, so a single request goes
    // out.
    void prefixInvalidation()
    {
        std::unique_ptr<QueryObserver> list(
            client->watch(read({"events", "infinite", QJsonObject{{"status", "all"}}}), nullptr));
        std::unique_ptr<QueryObserver> orders(client->watch(read({"orders", "list"}), nullptr));
        endpoint->succeed(1);
        endpoint->succeed(2);
        client->setQueryData({"events", "detail", "e1"}, QJsonObject{{"uuid", "e1"}});
        QCOMPARE(endpoint->calls, 2);

        client->invalidate({"events"});
        // Only the entry on screen is fetched; the other is only marked stale.
        QCOMPARE(endpoint->calls, 3);
        endpoint->succeed(3);
        QCOMPARE(list->data().toInt(), 3);
        QCOMPARE(orders->data().toInt(), 2);

        // The detail entry, now stale, shows its written value at once and is fetched when first
        // watched.
        std::unique_ptr<QueryObserver> detail(client->watch(read({"events", "detail", "e1"}), nullptr));
        QCOMPARE(endpoint->calls, 4);
        QCOMPARE(detail->data().toObject().value("uuid").toString(), QStringLiteral("e1"));

        // A key that matches no existing entry causes no request.
        client->invalidate({"events", "detail", "other"});
        QCOMPARE(endpoint->calls, 4);
    }

    // Invalidating a read in flight starts a new request. The answer to the abandoned request
    // arrives first but is ignored, so the observer keeps fetching until the new answer comes.
    void invalidationDuringFetchRestartsIt()
    {
        std::unique_ptr<QueryObserver> observer(client->watch(read({"a"}), nullptr));
        client->invalidate({"a"});
        QCOMPARE(endpoint->calls, 2);
        endpoint->succeed("old"); // answer of the abandoned fetch
        QVERIFY(observer->isFetching());
        endpoint->succeed("new");
        QCOMPARE(observer->data().toString(), QStringLiteral("new"));
    }

    // An entry with no observers is removed 300,000 ms after its last release. Watching it again
    // cancels the wait, and the next release restarts the full count, so the entry goes only at 10
    // + 299,999 + 1 ms after re-use.
    void unusedEntriesDroppedAfterFiveMinutes()
    {
        auto observer = std::make_unique<QueryObserver>(client, read({"a"}));
        endpoint->succeed(1);
        observer.reset();
        QCOMPARE(client->entryCount(), 1);
        clock->advance(299'999);
        QCOMPARE(client->entryCount(), 1);
        // Used again in time: kept, and the next release starts the wait anew.
        observer = std::make_unique<QueryObserver>(client, read({"a"}));
        clock->advance(10);
        observer.reset();
        clock->advance(299'999);
        QCOMPARE(client->entryCount(), 1);
        clock->advance(1);
        QCOMPARE(client->entryCount(), 0);
        QCOMPARE(client->queryData({"a"}), std::optional<QJsonValue>());
    }

    // A disabled read sends nothing, even on refetch, and is pending but not loading. Enabling it
    // starts the fetch.
    void disabledReadSendsNothing()
    {
        QueryOptions options = read({"events", "detail", ""});
        options.enabled = false;
        std::unique_ptr<QueryObserver> observer(client->watch(options, nullptr));
        observer->refetch();
        QCOMPARE(endpoint->calls, 0);
        QVERIFY(observer->isPending());
        QVERIFY(!observer->isLoading());
        observer->setEnabled(true);
        QCOMPARE(endpoint->calls, 1);
    }

    // setQueryData leaves the entry fresh, so watching it sends no request.
    void directWriteIsServedWithoutFetch()
    {
        client->setQueryData({"auth", "me"}, QJsonObject{{"name", "Ana"}});
        std::unique_ptr<QueryObserver> observer(client->watch(read({"auth", "me"}), nullptr));
        QCOMPARE(endpoint->calls, 0);
        QCOMPARE(observer->data().toObject().value("name").toString(), QStringLiteral("Ana"));
    }

    // Pages are requested by number, starting at 1, and hasNextPage follows the meta of the last
    // page received.
    void pagedReadKeepsItsPages()
    {
        QueryOptions options;
        options.key = {"events", "infinite"};
        options.fetchPage = endpoint->pageFetcher();
        std::unique_ptr<QueryObserver> observer(client->watch(options, nullptr));
        QCOMPARE(endpoint->pagesAsked, QList<int>{1});
        endpoint->succeed(page(1, 3, {1, 2}));
        QVERIFY(observer->hasNextPage());
        QCOMPARE(observer->total(), 99);

        observer->fetchNextPage();
        // A second call while a next page is in flight is ignored.
        observer->fetchNextPage(); // one next-page request at a time
        QCOMPARE(endpoint->pagesAsked, (QList<int>{1, 2}));
        QVERIFY(observer->isFetchingNextPage());
        QVERIFY(!observer->isRefetching());
        const quint64 firstVersion = observer->dataVersion();
        endpoint->succeed(page(2, 3, {3}));
        QCOMPARE(observer->items(), (QJsonArray{1, 2, 3}));
        // A list takes only what is new: one page more, the first kept as it was.
        QCOMPARE(observer->keptPages(), 1);
        QVERIFY(observer->dataVersion() != firstVersion);

        // Pull to refresh: the loaded pages again, in order, then swapped in at once.
        observer->refetch();
        QVERIFY(observer->isRefetching());
        QCOMPARE(endpoint->pagesAsked, (QList<int>{1, 2, 1}));
        endpoint->succeed(page(1, 3, {10, 20}));
        QCOMPARE(endpoint->pagesAsked, (QList<int>{1, 2, 1, 2}));
        QCOMPARE(observer->items(), (QJsonArray{1, 2, 3}));
        endpoint->succeed(page(2, 3, {30}));
        QCOMPARE(observer->items(), (QJsonArray{10, 20, 30}));
        QVERIFY(!observer->isRefetching());
        QCOMPARE(observer->keptPages(), 0);

        observer->fetchNextPage();
        endpoint->succeed(page(3, 3, {40}));
        QCOMPARE(observer->keptPages(), 2);
        QCOMPARE(observer->items(), (QJsonArray{10, 20, 30, 40}));
        QVERIFY(!observer->hasNextPage());
        // Without a next page, fetchNextPage sends nothing, so calls stay at 5: pages 1, 2, 1, 2
        // and 3.
        observer->fetchNextPage();
        QCOMPARE(endpoint->calls, 5);
    }

    // A failed mutation is not retried, even after 10 seconds. It emits failed once and touches no
    // query. A successful one writes its result under the key built by writes and invalidates the
    // watched list, which is refetched.
    void mutationNeverRetriedThenWritesAndInvalidates()
    {
        std::unique_ptr<QueryObserver> list(client->watch(read({"events", "list"}), nullptr));
        endpoint->succeed(1);
        FakeEndpoint change;
        MutationOptions options;
        options.request = [&change](const QJsonValue &) { return change.fetcher()(); };
        options.writes = [](const QJsonValue &result, const QJsonValue &) {
            // The write key is built from the response's uuid, so e9 lands under events, detail,
            // e9.
            return QList<QueryWrite>{{{"events", "detail", result.toObject().value("uuid")}, result}};
        };
        options.invalidates = MutationOptions::keys({{"events", "list"}});
        std::unique_ptr<MutationObserver> mutation(client->mutation(options, nullptr));

        QSignalSpy failed(mutation.get(), &MutationObserver::failed);
        mutation->mutate(QJsonObject{{"title", "x"}});
        QVERIFY(mutation->isPending());
        change.fail();
        clock->advance(10'000);
        QCOMPARE(change.calls, 1);
        QCOMPARE(failed.count(), 1);
        QVERIFY(mutation->isError());
        QCOMPARE(endpoint->calls, 1);

        QSignalSpy succeeded(mutation.get(), &MutationObserver::succeeded);
        mutation->mutate(QJsonObject{{"title", "x"}});
        change.succeed(QJsonObject{{"uuid", "e9"}});
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(client->queryData({"events", "detail", "e9"})->toObject().value("uuid").toString(),
                 QStringLiteral("e9"));
        QCOMPARE(endpoint->calls, 2);
    }

    // Coming back online refetches only entries that are both stale and watched. "a" is 62 seconds
    // old, "b" has a 60-second stale time and is 31 seconds old, and "unused" has no observer. A
    // repeated setOnline(true) sends nothing.
    void networkReturnRefetchesStaleEntriesInUse()
    {
        std::unique_ptr<QueryObserver> stale(client->watch(read({"a"}), nullptr));
        endpoint->succeed(1);
        client->setOnline(false);
        clock->advance(31'000);
        QueryOptions fresh = read({"b"});
        fresh.staleTimeMs = 60'000;
        std::unique_ptr<QueryObserver> freshObserver(client->watch(fresh, nullptr));
        endpoint->succeed(2);
        client->setQueryData({"unused"}, 3);
        clock->advance(31'000);
        QCOMPARE(endpoint->calls, 2);

        client->setOnline(true);
        QCOMPARE(endpoint->calls, 3); // only "a": "b" is fresh, "unused" has no screen
        client->setOnline(true);
        QCOMPARE(endpoint->calls, 3);
    }

    // clear empties every entry, resets watching observers to no data and fetches again for them,
    // so the second answer replaces the first.
    void clearForgetsEverythingAndObserversStartOver()
    {
        std::unique_ptr<QueryObserver> observer(client->watch(read({"auth", "me"}), nullptr));
        endpoint->succeed(QJsonObject{{"name", "First user"}});
        client->setQueryData({"orders"}, 1);
        client->clear();
        QCOMPARE(client->queryData({"orders"}), std::optional<QJsonValue>());
        QVERIFY(observer->data().isUndefined());
        QCOMPARE(endpoint->calls, 2);
        endpoint->succeed(QJsonObject{{"name", "Second user"}});
        QCOMPARE(observer->data().toObject().value("name").toString(), QStringLiteral("Second user"));
    }

    // Answers to requests started before clear are dropped, whether they are reads or mutation
    // writes. Only the request made after clear can fill the observer.
    void noAnswerOfAnEarlierSessionLands()
    {
        // A read in flight when the cache is emptied...
        std::unique_ptr<QueryObserver> observer(client->watch(read({"auth", "me"}), nullptr));
        QCOMPARE(endpoint->waiting(), 1);
        FakeEndpoint change;
        MutationOptions options;
        options.request = [&change](const QJsonValue &) { return change.fetcher()(); };
        options.writes = [](const QJsonValue &result, const QJsonValue &) {
            return QList<QueryWrite>{{{"orders"}, result}};
        };
        client->mutate(options);
        client->clear();
        // ... and its new entry asks again.
        QCOMPARE(endpoint->waiting(), 2);
        endpoint->succeed(QJsonObject{{"name", "Old session"}});
        change.succeed(QJsonObject{{"old", true}});
        QVERIFY(observer->data().isUndefined());
        QVERIFY(observer->isFetching());
        QCOMPARE(client->queryData({"orders"}), std::optional<QJsonValue>());
        endpoint->succeed(QJsonObject{{"name", "New session"}});
        QCOMPARE(observer->data().toObject().value("name").toString(), QStringLiteral("New session"));
    }

    // With reads disabled, watch, invalidate and refetch send nothing, but a mutation still goes
    // out. Enabling reads then fetches the watched entry once.
    void readsWaitForASession()
    {
        client->setReadsEnabled(false);
        std::unique_ptr<QueryObserver> observer(client->watch(read({"auth", "me"}), nullptr));
        client->invalidate({"auth"});
        observer->refetch();
        QCOMPARE(endpoint->calls, 0);
        // Mutations are not reads: signing in must work without a session.
        FakeEndpoint signIn;
        MutationOptions options;
        options.request = [&signIn](const QJsonValue &) { return signIn.fetcher()(); };
        client->mutate(options);
        QCOMPARE(signIn.calls, 1);
        client->setReadsEnabled(true);
        QCOMPARE(endpoint->calls, 1);
    }

    // Changing an observer's key moves it to the new entry. That entry is fetched and reports
    // loading, because it has no data yet.
    void keyChangeFollowsTheNewEntry()
    {
        std::unique_ptr<QueryObserver> observer(client->watch(read({"events", "detail", "a"}), nullptr));
        endpoint->succeed("A");
        observer->setOptions(read({"events", "detail", "b"}));
        QCOMPARE(endpoint->calls, 2);
        QVERIFY(observer->isLoading());
        endpoint->succeed("B");
        QCOMPARE(observer->data().toString(), QStringLiteral("B"));
    }
};

QTEST_GUILESS_MAIN(TestQueryClient)
#include "tst_queryclient.moc"
