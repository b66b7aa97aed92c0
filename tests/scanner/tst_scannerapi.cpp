/*
 * Integration tests of the check-in endpoints and offline check-in against a sandbox service.
 * `initTestCase` starts the sandbox, signs in, builds a SQLite-backed `KeyValueStore` wrapped by
 * `Mmkv` and then by `OfflineStore`, waits for the store to be ready, and looks up the uuid of the
 * demo event. Before every test, `init` clears the sandbox's faults and its request log, so
 * request counts cover only that test. The sandbox's ticket state and the local store are kept
 * from one test to the next: a ticket checked in by one test stays checked in for the later ones.
 * Faults are added with `addFault` so that chosen paths fail or drop requests.
 */
#include "api/ScannerQueries.h"
#include "offline/OfflineQueries.h"
#include "offline/OfflineStore.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "support/SignedInApi.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;
using tivora::test::await;

// The check-in endpoints and offline check-in against the sandbox's demo organizer.
class TestScannerApi : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // Signed in once in `initTestCase`. Its API client, query cache and token store are shared by
    // all tests.
    test::SignedInApi client;
    // Holds the `store.sqlite` file behind `kv`, and is removed when the test object goes away.
    QTemporaryDir dir;
    // `kv`, `mmkv` and `store` are declared in the order they depend on each other. Members are
    // destroyed in reverse order, so `store` is released before the `Mmkv` it uses, and that
    // before the `KeyValueStore` it wraps.
    std::unique_ptr<KeyValueStore> kv;
    std::unique_ptr<Mmkv> mmkv;
    std::unique_ptr<OfflineStore> store;
    QString jazz;  // "Jazz Night 2026": the demo tickets' first event
    QString other; // the event of TV-OTHR-0001

    // A new `ScannerApi` is built over the signed-in client on each call.
    ScannerApi api() const { return ScannerApi(client.api.get()); }
    OfflineQueries offline() const { return OfflineQueries(client.api.get(), store.get()); }

    // An error is turned into an object with only an "error" member holding its message. Callers
    // can then test results and errors on the same object, and a `result` lookup on an error comes
    // out empty.
    QJsonObject scan(const QString &code, const QString &event = {})
    {
        const ApiResult answer = await(api().scan(code, event));
        return answer.ok() ? answer.value.toObject() : QJsonObject{{"error", answer.error->message}};
    }

    // Keeps the sandbox's logged requests to `path` that used `method`. The log only covers the
    // current test because `init` clears it.
    QJsonArray checkinRequests(const QString &method, const QString &path)
    {
        QJsonArray sent;
        for (const QJsonValue &entry : sandbox.requests(path))
            if (entry.toObject().value("method").toString() == method)
                sent.append(entry);
        return sent;
    }

    // Entries counted by the service for the event, with no calendar filter. A failed call reads
    // as 0, because `toInt` of a missing member is 0.
    int entered(const QString &event)
    {
        return await(api().stats(event, std::nullopt)).value.toObject().value("entered_count").toInt();
    }

private slots:
    // The order matters: the store needs `mmkv` and the client's tokens, and `ready()` is awaited
    // before any test uses it.
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
        QVERIFY(dir.isValid());
        kv = std::make_unique<KeyValueStore>(dir.filePath("store.sqlite"));
        mmkv = std::make_unique<Mmkv>(kv.get());
        store = std::make_unique<OfflineStore>(mmkv.get(), client.tokens.get());
        await(store->ready());
        const ApiResult events = await(api().events());
        QVERIFY(events.ok());
        for (const QJsonValue &event : events.value.toArray())
            if (event.toObject().value("name").toString() == u"Jazz Night 2026")
                jazz = event.toObject().value("uuid").toString();
        QVERIFY(!jazz.isEmpty());
    }

    void init()
    {
        sandbox.clearFaults();
        sandbox.clearRequests();
    }

    // The first scan of TV-DEMO-0001 admits it and the second finds it used. This relies on no
    // earlier run having checked it in on this sandbox.
    void scansAreOutcomes()
    {
        QCOMPARE(scan("TV-DEMO-0001", jazz).value("result").toString(), QStringLiteral("success"));
        QCOMPARE(scan("TV-DEMO-0001", jazz).value("result").toString(), QStringLiteral("already_checked_in"));
        // 404 and 422 answers are outcomes, not errors.
        const QJsonObject wrong = scan("TV-OTHR-0001", jazz);
        QCOMPARE(wrong.value("result").toString(), QStringLiteral("wrong_event"));
        // Each `[]` on a missing level gives an undefined value, so a missing uuid becomes an
        // empty string and the next check fails instead of crashing.
        other = wrong["data"]["event"]["uuid"].toString();
        QVERIFY(!other.isEmpty() && other != jazz);
        QCOMPARE(scan("TV-RFND-0007", jazz).value("result").toString(), QStringLiteral("refunded"));
        QCOMPARE(scan("NO-SUCH-CODE").value("result").toString(), QStringLiteral("not_found"));

        // Without an event the body holds the code alone.
        const QJsonArray sent = checkinRequests("POST", "/tickets/scan");
        QCOMPARE(sent.last().toObject().value("body").toObject(), QJsonObject({{"qrcode", "NO-SUCH-CODE"}}));

        // A 500 is an error: no outcome is shown.
        sandbox.addFault({{"path", "/tickets/scan"}, {"kind", "status"}, {"status", 500}});
        QVERIFY(scan("TV-DEMO-0002", jazz).contains("error"));
    }

    // The query strings show that the limit is 50, and that `event_uuid` is sent only when an
    // event is given, placed before the limit.
    void historyQueries()
    {
        await(api().history({}, ScannerQueries::HistoryLimit));
        await(api().history(jazz, ScannerQueries::HistoryLimit));
        const QJsonArray sent = checkinRequests("GET", "/tickets/scan/history");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].toObject().value("query").toString(), QStringLiteral("limit=50"));
        QCOMPARE(sent[1].toObject().value("query").toString(),
                 QStringLiteral("event_uuid=%1&limit=50").arg(jazz));
    }

    // Watches history and stats for the event, scans through the cache, then undoes the scan.
    // `QTRY_*` waits for each refetch that the mutation triggers.
    void scanningInvalidatesHistoryAndStats()
    {
        QueryClient *cache = client.cache.get();
        const ScannerQueries queries(client.api.get());
        std::unique_ptr<QueryObserver> history(cache->watch(queries.scanHistory(jazz), nullptr));
        std::unique_ptr<QueryObserver> stats(cache->watch(queries.checkinStats(jazz), nullptr));
        QTRY_VERIFY(history->isSuccess() && stats->isSuccess());
        const int before = stats->data().toObject().value("entered_count").toInt();
        const ApiResult answer = await(cache->mutate(
            queries.scanTicket(), QJsonObject{{"qrcode", "TV-DEMO-0003"}, {"eventUuid", jazz}}));
        QCOMPARE(answer.value.toObject().value("result").toString(), QStringLiteral("success"));
        QTRY_COMPARE(stats->data().toObject().value("entered_count").toInt(), before + 1);
        QTRY_COMPARE(history->data().toArray().first().toObject().value("code").toString(),
                     QStringLiteral("TV-DEMO-0003"));
        // Undo takes it back.
        const qint64 id = answer.value["data"]["checkin"]["id"].toInteger();
        QVERIFY(await(cache->mutate(queries.revertCheckin(),
                                    QJsonObject{{"checkedInId", id}, {"eventUuid", jazz}}))
                    .ok());
        QTRY_COMPARE(stats->data().toObject().value("entered_count").toInt(), before);
        // A second revert of the same id, sent without an event, is refused.
        QVERIFY(!await(cache->mutate(queries.revertCheckin(), QJsonObject{{"checkedInId", id}})).ok());
    }

    // The manifest is downloaded through the cache and stored. Scans are then judged locally, and
    // only the two accepted ones are queued. The service's count moves only when the queue is
    // uploaded.
    void offlineScansUploadOnce()
    {
        QueryClient *cache = client.cache.get();
        QVERIFY(await(cache->mutate(offline().downloadManifest(jazz))).ok());
        const ManifestPtr manifest = await(store->manifest(jazz));
        QVERIFY(manifest && manifest->ticketCount() > 50);
        const int before = entered(jazz);

        // Judged locally, also for codes the service would refuse.
        QCOMPARE(await(store->handleOfflineScan(jazz, "TV-GUES-0001")).result.value("result").toString(),
                 QStringLiteral("success"));
        QCOMPARE(await(store->handleOfflineScan(jazz, "TV-SLOT-0002")).result.value("result").toString(),
                 QStringLiteral("success"));
        QCOMPARE(await(store->handleOfflineScan(jazz, "TV-RFND-0001")).result.value("result").toString(),
                 QStringLiteral("refunded"));
        QVERIFY(await(store->handleOfflineScan(jazz, "TV-UNPD-0001")).miss);
        const QJsonArray queued = await(store->loadPending(jazz));
        QCOMPARE(queued.size(), 2);
        QCOMPARE(entered(jazz), before);

        // A dropped request removes nothing.
        sandbox.addFault(
            {{"path", QStringLiteral("/events/%1/checkin/sync").arg(jazz)}, {"kind", "drop"}, {"count", -1}});
        QVERIFY(!await(offline().upload(jazz)).ok());
        QCOMPARE(await(store->loadPending(jazz)).size(), 2);
        sandbox.clearFaults();

        // `flushQueue` reports how many entries were sent and the service's summary. On success it
        // empties the queue.
        const ApiResult uploaded = await(cache->mutate(offline().flushQueue(jazz)));
        QVERIFY(uploaded.ok());
        QCOMPARE(uploaded.value["sent"].toInt(), 2);
        QCOMPARE(uploaded.value["summary"]["applied"].toInt(), 2);
        QCOMPARE(uploaded.value["summary"]["conflicts"].toInt(), 0);
        QVERIFY(await(store->loadPending(jazz)).isEmpty());
        QCOMPARE(entered(jazz), before + 2);

        // The same batch again is applied once only.
        QVERIFY(await(api().syncBatch(jazz, queued)).ok());
        QCOMPARE(entered(jazz), before + 2);
        // And the uploaded tickets are not admitted twice offline.
        QCOMPARE(await(store->handleOfflineScan(jazz, "TV-GUES-0001")).result.value("result").toString(),
                 QStringLiteral("already_checked_in"));
        // An empty queue sends nothing.
        sandbox.clearRequests();
        QCOMPARE(await(offline().upload(jazz)).value["sent"].toInt(), 0);
        QCOMPARE(checkinRequests("POST", QStringLiteral("/events/%1/checkin/sync").arg(jazz)).size(), 0);
    }

    // After an upload, only the entry the service skipped stays queued. The accepted entry and the
    // conflicting one are both removed, and `stayed` reports 1.
    void skippedAndConflictsStay()
    {
        await(cache()->mutate(offline().downloadManifest(jazz)));
        // One accepted, one skipped (scanned in the future), one already used by the service.
        const QJsonObject accepted = *await(store->handleOfflineScan(jazz, "TV-DEMO-0002")).pending;
        QJsonObject future = accepted;
        future["client_nonce"] = "future-entry";
        future["ticket_code"] = "TV-DEMO-0002";
        // A scan time one day in the future is what makes the service skip this entry.
        future["scanned_at"] = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs);
        QJsonObject used = accepted;
        used["client_nonce"] = "used-entry";
        used["ticket_code"] = "TV-USED-0001";
        await(store->appendPending(jazz, future));
        await(store->appendPending(jazz, used));

        const ApiResult uploaded = await(offline().upload(jazz));
        QVERIFY(uploaded.ok());
        QCOMPARE(uploaded.value["summary"]["skipped"].toInt(), 1);
        QCOMPARE(uploaded.value["summary"]["conflicts"].toInt(), 1);
        QCOMPARE(uploaded.value["stayed"].toInt(), 1);
        const QJsonArray left = await(store->loadPending(jazz));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0]["client_nonce"].toString(), QStringLiteral("future-entry"));
        // The queue is emptied so the skipped entry cannot reach later tests.
        await(store->savePending(jazz, {}));
    }

    // Creates a separate event with 3000 tickets through a sandbox-only endpoint. Each manifest is
    // stored per event, so this does not touch the demo event.
    void aLargeManifestIsReadWhole()
    {
        // Well above the size read off the interface thread.
        const QString uuid = sandbox
                                 .request("POST", sandbox.rootUrl() + "/__sandbox/scanner/large-event",
                                          QJsonObject{{"tickets", 3000}})
                                 .body["data"]["uuid"]
                                 .toString();
        const ApiResult downloaded = await(cache()->mutate(offline().downloadManifest(uuid)));
        QVERIFY(downloaded.ok());
        QCOMPARE(downloaded.value["tickets"].toArray().size(), 3000);
        QCOMPARE(await(store->manifest(uuid))->ticketCount(), 3000);
        // A refused answer of that size is still a refusal.
        const QByteArray padding(ApiClient::LargeAnswerBytes, 'x');
        sandbox.addFault(
            {{"path", QStringLiteral("/events/%1/checkin/manifest").arg(uuid)},
             {"kind", "status"},
             {"status", 200},
             {"body", QJsonObject{{"success", false}, {"message", "No"}, {"padding", QString(padding)}}}});
        const ApiResult refused = await(cache()->mutate(offline().downloadManifest(uuid)));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error->message, QStringLiteral("No"));
    }

    // If the uploaded record cannot be written after a successful upload, the entry stays queued.
    // Until the next upload it keeps the ticket marked as used locally, and it is sent again next
    // time.
    void anUploadThatCannotBeRememberedKeepsItsEntries()
    {
        const QString event = sandbox
                                  .request("POST", sandbox.rootUrl() + "/__sandbox/scanner/large-event",
                                           QJsonObject{{"tickets", 2}})
                                  .body["data"]["uuid"]
                                  .toString();
        const ApiResult downloaded = await(cache()->mutate(offline().downloadManifest(event)));
        const QString code = downloaded.value["tickets"][0]["code"].toString();
        QVERIFY(await(store->handleOfflineScan(event, code)).pending);
        // Makes the key-value store fail a statement on the stored name of this event's uploaded
        // record.
        kv->failNextStatements(1, 0, Mmkv::storedName(OfflineStore::uploadedKey(event)));
        QVERIFY(await(offline().upload(event)).ok());
        // Still queued, so the ticket is not admitted again here, and sent again next time.
        QCOMPARE(await(store->loadPending(event)).size(), 1);
        QCOMPARE(await(store->scanOffline(event, code)).result.value("result").toString(),
                 QStringLiteral("already_checked_in"));
        QVERIFY(await(offline().upload(event)).ok());
        QVERIFY(await(store->loadPending(event)).isEmpty());
        QCOMPARE(await(store->scanOffline(event, code)).result.value("result").toString(),
                 QStringLiteral("already_checked_in"));
    }

    // Two ways a download can fail: a server error with no body, and an answer that reports
    // success but holds another event's tickets.
    void brokenDownloadsKeepTheManifest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("server error") << 500 << QJsonValue();
        const QJsonObject another{{"event", QJsonObject{{"uuid", "another-event"}, {"name", "Another"}}},
                                  {"tickets", QJsonArray{QJsonObject{{"id", 1}, {"code", "OTHER-1"}}}}};
        QTest::newRow("the tickets of another event")
            << 200 << QJsonValue(QJsonObject{{"success", true}, {"data", another}});
    }

    // A failed download must leave the stored manifest as it was: same ticket count, and none of
    // the tickets from the refused answer.
    void brokenDownloadsKeepTheManifest()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        await(cache()->mutate(offline().downloadManifest(jazz)));
        const int tickets = await(store->manifest(jazz))->ticketCount();
        sandbox.addFault({{"path", QStringLiteral("/events/%1/checkin/manifest").arg(jazz)},
                          {"kind", "status"},
                          {"status", status},
                          {"body", body}});
        QVERIFY(!await(cache()->mutate(offline().downloadManifest(jazz))).ok());
        QCOMPARE(await(store->manifest(jazz))->ticketCount(), tickets);
        QVERIFY(!await(store->manifest(jazz))->ticketByCode("OTHER-1"));
    }

private:
    // The shared query cache of the signed-in client.
    QueryClient *cache() const { return client.cache.get(); }
};

QTEST_GUILESS_MAIN(TestScannerApi)
#include "tst_scannerapi.moc"
