/*
 * Tests the offline scanner store against a real key-value file. Each test builds the layers
 * through reopen(), drives them with awaited futures, then reopens over the same file to check
 * what a restart would read. The KeyValueStore, Mmkv and OfflineStore chain is rebuilt on every
 * reopen, while SecureStorage and its credential backend are kept, so a sealing key outlives
 * restarts. The cases cover deduplicated check-ins, sealing at rest and its one-time migration,
 * journaled appends with periodic whole-queue rewrites, injected statement failures, locked or
 * damaged keys and values, and futures still in flight when the store closes.
 */
#include "offline/OfflineStore.h"
#include "offline/SealKey.h"
#include "offline/SealingMigration.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tivora;
using tivora::test::await;

namespace {

// Tickets are numbered 1..tickets with codes CODE-n, so a test can scan CODE-k for any k up to
// `tickets`; with 0 the list is empty.
QJsonObject manifest(int tickets)
{
    QJsonArray list;
    for (int i = 1; i <= tickets; ++i)
        list.append(QJsonObject{{"id", i},
                                {"code", QStringLiteral("CODE-%1").arg(i)},
                                {"order", QJsonObject{{"status_id", 2}, {"is_refunded", false}}}});
    // The uuid is the same "ev-1" that entry() writes, so queue rows built by entry() belong to
    // this manifest's event.
    return {{"event", QJsonObject{{"uuid", "ev-1"}, {"name", "Jazz Night"}}}, {"tickets", list}};
}

// Builds one queue row as the store keeps it. The nonce is what the tests use to tell rows apart,
// and ticket_code follows the same CODE-n pattern as manifest(), so row n and ticket n match.
QJsonObject entry(const QString &nonce, int ticketId)
{
    return {{"client_nonce", nonce},
            {"event_uuid", "ev-1"},
            {"ticket_id", ticketId},
            {"ticket_code", QStringLiteral("CODE-%1").arg(ticketId)},
            {"scanned_at", "2026-12-15T18:00:00.000Z"},
            {"local_result", "success"}};
}

// Reduces a queue to its nonces in stored order, so order, duplicates and removals can be compared
// as one string list; a row without a nonce contributes an empty string.
QStringList noncesOf(const QJsonArray &queue)
{
    QStringList nonces;
    for (const QJsonValue &item : queue)
        nonces.append(item.toObject().value("client_nonce").toString());
    return nonces;
}

} // namespace

// The stored manifests and queues: one file, read back by a new store as a restart would.
class TestOfflineStore : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The layers are declared in dependency order and each is built from the raw pointer of the
    // one before, so they must be reset from the store downwards, as reopen() and cleanup() do.
    std::unique_ptr<KeyValueStore> kv;
    std::unique_ptr<Mmkv> mmkv;
    // Created once per test in init() and kept across reopen(); handing the store null instead
    // turns sealing off.
    std::unique_ptr<SecureStorage> secrets;
    std::unique_ptr<OfflineStore> store;
    // The credential store outlives restarts, as the system's does.
    MemoryCredentialBackend *keys = nullptr;

    // A fresh store over the same file, as a restart makes; `sealed` false: no credential
    // store. Waits for the key unless told not to.
    void reopen(bool sealed = true, bool waitForKey = true)
    {
        // The store goes first, then mmkv, then kv, because each holds a pointer into the layer
        // below it.
        store.reset();
        mmkv.reset();
        kv.reset();
        // Same file path every time, so the new store reads exactly what the previous one wrote.
        kv = std::make_unique<KeyValueStore>(dir.filePath("store.sqlite"));
        mmkv = std::make_unique<Mmkv>(kv.get());
        store = std::make_unique<OfflineStore>(mmkv.get(), sealed ? secrets.get() : nullptr);
        // storedEvents() is filtered by this owner (see storedEventsBelongToTheirOrganizer), so
        // every reopen lists org-1's events again.
        store->setOwner("org-1");
        // With a 200 ms read limit, a credential backend in Hold mode leaves the store Locked
        // almost at once. aDownloadWaitsForTheKey raises this limit when it needs the held read to
        // be answered instead.
        store->key()->setReadTimeoutMs(200);
        // Callers pass false when they must act before the key is settled: planting pre-sealing
        // values, or holding the key read open.
        if (waitForKey)
            await(store->ready());
    }

    // The text as stored, sealed or not; an absent key gives an empty string, so contains() checks
    // on it are simply false.
    QString raw(const QString &key) { return await(mmkv->getString(key)).value_or(QString()); }
    // Every stored value under the scanner's keys, as a picture of what is on disk.
    Mmkv::Texts stored()
    {
        // Entries under scanner.offline.events: are dropped, so before/after snapshots compare
        // only the manifests, queues, journal rows and upload memory.
        Mmkv::Texts texts = await(mmkv->getStringsWithPrefix("scanner.offline.")).value_or(Mmkv::Texts());
        texts.removeIf([](const auto &text) { return text.first.startsWith("scanner.offline.events:"); });
        return texts;
    }
    // Pulls the "result" string ("success", "already_checked_in", ...) out of a verdict.
    QString result(const offline::Verdict &verdict) { return verdict.result.value("result").toString(); }

    // A sealed manifest of ev-1 with CODE-1 checked in offline and waiting for upload.
    void doorWithOneScan()
    {
        await(store->saveManifest("ev-1", manifest(3)));
        // A success here means the check-in was written, so the queue holds one row and the
        // journal has its first entry.
        QCOMPARE(result(await(store->handleOfflineScan("ev-1", "CODE-1"))), QStringLiteral("success"));
        QVERIFY(store->sealing());
    }

private slots:
    // dir lives for the whole run, so the file is removed here to give every test an empty store.
    void init()
    {
        QVERIFY(dir.isValid());
        QFile::remove(dir.filePath("store.sqlite"));
        // keys is a raw pointer to the backend that SecureStorage now owns. It stays valid until
        // secrets is replaced in the next init(), and tests use it to change modes or delete the
        // key entry.
        auto backend = std::make_unique<MemoryCredentialBackend>();
        keys = backend.get();
        secrets = std::make_unique<SecureStorage>(std::move(backend));
        // A fresh backend has no key and the file is empty, so this first start creates a key and
        // sealing is on.
        reopen();
    }

    // Tears down in the same order as reopen(), so no layer outlives the one it points into.
    void cleanup()
    {
        store.reset();
        mmkv.reset();
        kv.reset();
    }

    void aTicketScannedTwiceIsQueuedOnce()
    {
        await(store->saveManifest("ev-1", manifest(3)));
        const offline::Verdict first = await(store->handleOfflineScan("ev-1", "CODE-2"));
        QCOMPARE(first.result.value("result").toString(), QStringLiteral("success"));
        const offline::Verdict second = await(store->handleOfflineScan("ev-1", "CODE-2"));
        QCOMPARE(second.result.value("result").toString(), QStringLiteral("already_checked_in"));
        // A second scan answers with the original check-in time instead of making a new one.
        QCOMPARE(second.result["data"]["checkin"]["checked_in_at"],
                 first.result["data"]["checkin"]["checked_in_at"]);
        // The duplicate scan adds no row, so the queue still holds one entry.
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);

        // After a restart the queue and the manifest are read from the file.
        reopen();
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);
        QCOMPARE(await(store->manifest("ev-1"))->ticketCount(), 3);
        QCOMPARE(await(store->handleOfflineScan("ev-1", "CODE-2")).result.value("result").toString(),
                 QStringLiteral("already_checked_in"));
        QCOMPARE(await(store->storedEvents()).first().toObject().value("name").toString(),
                 QStringLiteral("Jazz Night"));
        // scanOffline alone stores nothing.
        QCOMPARE(await(store->scanOffline("ev-1", "CODE-3")).result.value("result").toString(),
                 QStringLiteral("success"));
        // scanOffline gave a verdict for CODE-3 but queued nothing; only handleOfflineScan stores.
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);
    }

    void sealedAtRest()
    {
        await(store->saveManifest("ev-1", manifest(2)));
        await(store->handleOfflineScan("ev-1", "CODE-1"));
        QVERIFY(store->sealing());
        // With sealing on, neither the manifest nor the queue shows a ticket code in its stored
        // text.
        QVERIFY(!raw(OfflineStore::manifestKey("ev-1")).contains("CODE-1"));
        QVERIFY(!raw(OfflineStore::pendingKey("ev-1")).contains("CODE-1"));
        // The single check-in went to the journal as one row, also sealed.
        const auto journal = *await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")));
        QCOMPARE(journal.size(), 1);
        QVERIFY(!journal.first().second.contains("CODE-1"));

        // Without a credential store values are written as they are and still read.
        reopen(false);
        // Without secrets there is no key, so the store writes plainly, as the raw text of ev-2
        // shows.
        QVERIFY(!store->sealing());
        await(store->saveManifest("ev-2", manifest(2)));
        QVERIFY(raw(OfflineStore::manifestKey("ev-2")).contains("CODE-1"));
        QCOMPARE(await(store->manifest("ev-2"))->ticketCount(), 2);
        // ... but what was sealed cannot be opened without the key, and counts as absent.
        QVERIFY(await(store->loadManifest("ev-1")).isNull());

        // With the installation's key back, the sealed queue reads again; what was stored
        // unsealed meanwhile is not taken (with a key only sealed values count).
        reopen();
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);
        // ev-2 was written unsealed while no key was present. Once the key is back it is refused
        // and marked Unreadable, not read.
        QVERIFY(!await(store->manifest("ev-2")));
        QCOMPARE(store->availability("ev-2"), OfflineStore::Availability::Unreadable);
    }

    void aLargeManifestReadsBackWhole()
    {
        await(store->saveManifest("ev-1", manifest(5000)));
        reopen();
        const ManifestPtr back = await(store->manifest("ev-1"));
        QCOMPARE(back->ticketCount(), 5000);
        QCOMPARE(back->ticketByCode("CODE-5000")->value("id").toInt(), 5000);
        // loadManifest returns a summary with ticket_count and the event, not the ticket list
        // itself.
        const QJsonObject summary = await(store->loadManifest("ev-1")).toObject();
        QCOMPARE(summary.value("ticket_count").toInt(), 5000);
        QCOMPARE(summary["event"]["name"].toString(), QStringLiteral("Jazz Night"));
        // Compressed before sealing: far smaller than the JSON it holds.
        QVERIFY(raw(OfflineStore::manifestKey("ev-1")).size() * 4 <
                QJsonDocument(manifest(5000)).toJson(QJsonDocument::Compact).size());
    }

    void pendingCountCoversEveryQueue()
    {
        QCOMPARE(await(store->pendingCount()), 0);
        // The count is 2 + 1 + 1; ev-3's empty queue adds nothing.
        await(store->savePending("ev-1", {entry("a", 1), entry("b", 2)}));
        await(store->appendPending("ev-1", entry("c", 3)));
        await(store->appendPending("ev-2", entry("d", 4)));
        await(store->savePending("ev-3", {}));
        QCOMPARE(await(store->pendingCount()), 4);
        // Read back from disk, journal rows included.
        reopen();
        QCOMPARE(await(store->pendingCount()), 4);
        // Removing a, b and c empties ev-1, leaving only ev-2's d.
        await(store->removePendingByNonces("ev-1", {"a", "b", "c"}));
        QCOMPARE(await(store->pendingCount()), 1);
    }

    void queueChangesNeverInterleave()
    {
        await(store->savePending("ev-1", {entry("a", 1), entry("b", 2)}));
        // Fired together, as an upload's removal and new scans can be.
        auto appended = store->appendPending("ev-1", entry("c", 3));
        auto removed = store->removePendingByNonces("ev-1", {"a", "b"});
        auto again = store->appendPending("ev-1", entry("d", 4));
        auto duplicate = store->appendPending("ev-1", entry("c", 3));
        await(appended);
        await(removed);
        await(again);
        // The duplicate's future resolves with the queue as it stood after its turn, [c, d], which
        // shows it ran last and was ignored.
        QCOMPARE(noncesOf(*await(duplicate)), QStringList({"c", "d"}));
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), QStringList({"c", "d"}));
        // Removing an empty set of nonces changes nothing and still returns the current queue.
        QCOMPARE(noncesOf(*await(store->removePendingByNonces("ev-1", {}))), QStringList({"c", "d"}));
        reopen();
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), QStringList({"c", "d"}));

        // A long run of appends is written whole from time to time; order and count survive.
        QStringList expected{"c", "d"};
        QFuture<std::optional<QJsonArray>> last;
        // CompactAfter + 40 journaled appends on top of c and d pass the compaction threshold, so
        // at least one whole-queue rewrite happens during the run.
        for (int n = 0; n < OfflineStore::CompactAfter + 40; ++n) {
            expected.append(QStringLiteral("n%1").arg(n));
            last = store->appendPending("ev-1", entry(expected.last(), 100 + n));
        }
        await(last);
        const qsizetype rows = await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")))->size();
        // Some rows remain after the last rewrite, but fewer than CompactAfter. A journal that was
        // never folded would have grown past that.
        QVERIFY(rows > 0 && rows < OfflineStore::CompactAfter);
        reopen();
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), expected);
        // A removal writes the queue whole and ends its journal.
        await(store->removePendingByNonces("ev-1", {"c"}));
        // After a removal the queue is written whole and no journal rows are left.
        QVERIFY(await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")))->isEmpty());
        reopen();
        QCOMPARE(await(store->loadPending("ev-1")).size(), expected.size() - 1);
    }

    void closingTheStoreWithWorkInFlightFinishesEveryFuture()
    {
        doorWithOneScan();
        const QStringList queued = noncesOf(await(store->loadPending("ev-1")));
        // The new store has read nothing yet, so the loadPending below must go to the file while
        // the store is being closed.
        reopen(); // nothing read yet
        // Asked together, as a door does, and left in flight: the first read of an event, a
        // check-in, a download being sealed off this thread, a removal, the events list.
        const auto pending = store->loadPending("ev-1");
        const auto scanned = store->handleOfflineScan("ev-1", "CODE-2");
        const auto saved = store->saveManifest("ev-2", manifest(3000));
        const auto removed = store->removePendingByNonces("ev-1", queued);
        const auto events = store->storedEvents();
        // The application closes its key-value store first, its scanner after.
        kv->close();
        // Each future must finish within 10 s rather than hang on a closed store.
        QVERIFY(test::awaitDone(pending, 10'000));
        QVERIFY(test::awaitDone(scanned, 10'000));
        QVERIFY(test::awaitDone(saved, 10'000));
        QVERIFY(test::awaitDone(removed, 10'000));
        QVERIFY(test::awaitDone(events, 10'000));
        // What was read before the store closed is answered; nothing written after it is
        // reported as done.
        QCOMPARE(noncesOf(pending.result()), queued);
        // The check-in still gets a verdict, but notSaved says nothing was written, so it admits
        // no one.
        QCOMPARE(result(scanned.result()), QStringLiteral("success"));
        QVERIFY(scanned.result().notSaved);
        // The manifest save and the removal report failure, since neither could write once the
        // store was closed.
        QVERIFY(!saved.result());
        QVERIFY(!removed.result());

        // And a scanner that goes with steps waiting ends them too.
        reopen();
        const auto waiting = store->handleOfflineScan("ev-1", "CODE-3");
        const auto alsoWaiting = store->appendPending("ev-1", entry("w", 3));
        // Destroying the store with a scan and an append still queued must end both futures.
        store.reset();
        QVERIFY(test::awaitDone(waiting, 10'000));
        QVERIFY(test::awaitDone(alsoWaiting, 10'000));
        reopen();
        // The queue is as it was before: neither CODE-3's check-in nor row w reached the file.
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), queued);
    }

    void unsealedValuesAreRefusedOnceSealingIsOn_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a manifest of another event") << "manifest";
        QTest::newRow("the whole queue") << "queue";
        QTest::newRow("a queue row") << "journal";
        QTest::newRow("the upload memory") << "uploaded";
        QTest::newRow("a queue, the marker removed") << "queue without marker";
    }

    void unsealedValuesAreRefusedOnceSealingIsOn()
    {
        QFETCH(QString, planted);
        doorWithOneScan();
        const QString code = "CODE-2";
        const QJsonObject forged = entry("forged-nonce", 2);
        // Written straight into the store, as anything that can write the file could.
        if (planted == "manifest") {
            QJsonObject other = manifest(3);
            other["event"] = QJsonObject{{"uuid", "ev-3"}, {"name", "Forged"}};
            QVERIFY(await(mmkv->setJSON(OfflineStore::manifestKey("ev-3"), other)));
        } else if (planted == "journal") {
            // A row key under ev-1's journal prefix holding a plain, forged queue entry.
            QVERIFY(await(mmkv->setJSON(OfflineStore::journalPrefix("ev-1") + "9999999999", forged)));
        } else if (planted == "uploaded") {
            // Upload memory maps a ticket id, as a string, to a value; this forged entry claims
            // ticket 2 was uploaded.
            QVERIFY(await(mmkv->setJSON(OfflineStore::uploadedKey("ev-1"), QJsonObject{{"2", "x"}})));
        } else {
            QVERIFY(await(mmkv->setJSON(OfflineStore::pendingKey("ev-1"), QJsonArray{forged})));
            // Without the migration marker the store must still refuse the plain queue, and must
            // not treat it as pre-sealing data to seal and adopt.
            if (planted == "queue without marker")
                QVERIFY(await(mmkv->remove(SealingMigration::markerKey())));
        }
        const Mmkv::Texts before = stored();
        reopen();
        QVERIFY(store->sealing());
        const QString event = planted == "manifest" ? "ev-3" : "ev-1";
        // Nothing admitted by it, nothing to upload, and it stays as it is.
        QVERIFY(await(store->handleOfflineScan(event, code)).miss);
        QVERIFY(await(store->loadPending(event)).isEmpty());
        if (planted == "manifest") {
            QVERIFY(await(store->loadManifest("ev-3")).isNull());
        } else {
            QCOMPARE(store->availability("ev-1"), OfflineStore::Availability::Unreadable);
            // Appending onto an Unreadable queue is refused rather than overwriting what is there.
            QVERIFY(!await(store->appendPending("ev-1", entry("x", 3))));
        }
        // Nothing was rewritten, removed or sealed: the planted value stays exactly as it was.
        QCOMPARE(stored(), before);
        reopen(); // no later start takes it either
        QVERIFY(await(store->handleOfflineScan(event, code)).miss);
        QCOMPARE(stored(), before);
    }

    void valuesFromBeforeSealingAreSealedOnce()
    {
        // An older client's store: unsealed values, no key in the credential store.
        cleanup();
        QFile::remove(dir.filePath("store.sqlite"));
        // With the key entry gone and the file empty, the store starts like an older client that
        // never sealed anything.
        await(keys->remove(SecureStorage::entryName(SealKey::entryKey())));
        // The start is not awaited, so the unsealed values below are planted, and the failure is
        // set, before ready() is checked.
        reopen(true, false);
        const QJsonObject first = entry("n1", 1);
        QVERIFY(await(mmkv->setJSON(OfflineStore::manifestKey("ev-1"), manifest(3))));
        QVERIFY(await(mmkv->setJSON(OfflineStore::pendingKey("ev-1"), QJsonArray{first})));
        QVERIFY(await(mmkv->setJSON(OfflineStore::journalPrefix("ev-1") + "0000000001", entry("n2", 2))));
        QVERIFY(await(
            mmkv->setJSON(OfflineStore::uploadedKey("ev-1"), QJsonObject{{"3", "2026-12-15T17:30:00Z"}})));
        const Mmkv::Texts plain = stored();

        // The write that would seal them fails: they stay as they were, locked, not lost.
        kv->failNextStatements(1, 0, Mmkv::storedName(OfflineStore::manifestKey("")));
        await(store->ready());
        // The failed sealing leaves ev-1 Locked, and the plain values untouched, not
        // half-converted.
        QCOMPARE(store->availability("ev-1"), OfflineStore::Availability::Locked);
        QCOMPARE(stored(), plain);

        reopen();
        QVERIFY(store->sealing());
        const Mmkv::Texts sealed = stored();
        // The same set of keys, each now sealed: nothing was dropped or added by the migration.
        QCOMPARE(sealed.size(), plain.size());
        for (const auto &[key, text] : sealed)
            QVERIFY2(SealedText::isSealed(text), qPrintable(key));
        // The whole queue (n1) comes first, then the journal row (n2).
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), QStringList({"n1", "n2"}));
        // The upload memory {"3": ...} survived sealing, so ticket 3 reads as already checked in.
        QCOMPARE(result(await(store->scanOffline("ev-1", "CODE-3"))), QStringLiteral("already_checked_in"));
        QCOMPARE(result(await(store->handleOfflineScan("ev-1", "CODE-1"))),
                 QStringLiteral("already_checked_in"));

        // Once: a later start changes nothing, and a value planted unsealed now is refused.
        const Mmkv::Texts after = stored();
        // Planted after the migration finished, this plain manifest stays on disk, so the count
        // rises by one, but it is never adopted.
        QVERIFY(await(mmkv->setJSON(OfflineStore::manifestKey("ev-2"), manifest(3))));
        reopen();
        QCOMPARE(stored().size(), after.size() + 1);
        QVERIFY(await(store->handleOfflineScan("ev-2", "CODE-1")).miss);
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), QStringList({"n1", "n2"}));
    }

    void aPackedManifestCountsNoMoreTicketsThanItsBytesHold_data()
    {
        QTest::addColumn<int>("tickets");
        QTest::addColumn<quint32>("count");
        QTest::newRow("four thousand million, no tickets") << 0 << quint32(0xFFFFFFFF);
        QTest::newRow("one more than it holds") << 2 << quint32(3);
    }

    void aPackedManifestCountsNoMoreTicketsThanItsBytesHold()
    {
        QFETCH(int, tickets);
        QFETCH(quint32, count);
        // The count stands right after the header, which is the same whatever the tickets.
        const qsizetype countAt = OfflineManifest(manifest(0)).packed().size() - qsizetype(sizeof(quint32));
        QByteArray packed = OfflineManifest(manifest(tickets)).packed();
        QVERIFY(OfflineManifest::unpack(packed));
        // The count is stored little-endian, so the forged value is written in that byte order.
        const quint32 little = qToLittleEndian(count);
        packed.replace(countAt, sizeof little, reinterpret_cast<const char *>(&little), sizeof little);
        // The forged count claims more tickets than the remaining bytes hold, so unpack must fail:
        // 0xFFFFFFFF with none present, or 3 with only 2.
        QVERIFY(!OfflineManifest::unpack(packed));

        // Stored sealed as a download would be: unreadable, so absent; the service decides.
        QVERIFY(
            await(mmkv->setString(OfflineStore::manifestKey("ev-1"), store->key()->sealer().seal(packed))));
        reopen();
        QVERIFY(await(store->loadManifest("ev-1")).isNull());
        QVERIFY(await(store->handleOfflineScan("ev-1", "CODE-1")).miss);
    }

    void unreadableTextIsAbsent()
    {
        await(mmkv->setString(OfflineStore::manifestKey("ev-9"), "{not json"));
        await(mmkv->setString(OfflineStore::pendingKey("ev-9"), "[1,"));
        reopen();
        QVERIFY(await(store->loadManifest("ev-9")).isNull());
        QVERIFY(await(store->loadPending("ev-9")).isEmpty());
        // An empty event id also reads as no manifest.
        QVERIFY(await(store->loadManifest("")).isNull());
        QVERIFY(await(store->handleOfflineScan("ev-9", "CODE-1")).miss);
    }

    void aCheckInThatCannotBeStoredIsNoAdmission_data()
    {
        QTest::addColumn<int>("queued"); // entries queued before, so the append writes the queue whole
        QTest::newRow("journal row") << 0;
        // With CompactAfter - 1 rows already queued, the next append is the one that writes the
        // queue whole, so the failure hits the rewrite rather than a journal row.
        QTest::newRow("whole queue") << OfflineStore::CompactAfter - 1;
    }

    void aCheckInThatCannotBeStoredIsNoAdmission()
    {
        QFETCH(int, queued);
        // CompactAfter + 5 tickets so the manifest has codes beyond every count used here; the
        // queued rows use ids from 1000 and only need to exist as rows.
        await(store->saveManifest("ev-1", manifest(OfflineStore::CompactAfter + 5)));
        for (int n = 0; n < queued; ++n)
            QVERIFY(await(store->appendPending("ev-1", entry(QStringLiteral("q%1").arg(n), 1000 + n))));
        const Mmkv::Texts before = stored();
        // The next statement, the append for this check-in, fails.
        kv->failNextStatements(1);
        const offline::Verdict verdict = await(store->handleOfflineScan("ev-1", "CODE-1"));
        // The verdict is flagged unsaved and not pending: the check-in was not stored, so it is
        // not an admission.
        QVERIFY(verdict.notSaved);
        QVERIFY(!verdict.pending);
        // Not in memory either: the same ticket is new again, and nothing waits for upload.
        QCOMPARE(await(store->loadPending("ev-1")).size(), queued);
        QCOMPARE(stored(), before);
        // Because the failed write left nothing behind in memory, the same ticket is new and
        // admitted on the second try.
        const offline::Verdict again = await(store->handleOfflineScan("ev-1", "CODE-1"));
        QCOMPARE(result(again), QStringLiteral("success"));
        QVERIFY(!again.notSaved);
        reopen();
        QCOMPARE(await(store->loadPending("ev-1")).size(), queued + 1);
    }

    void failedChangesLeaveEverythingAsItWas()
    {
        doorWithOneScan();
        const Mmkv::Texts before = stored();
        const QJsonArray queue = await(store->loadPending("ev-1"));

        // Each change below gets exactly one failing statement; each must report failure and leave
        // the stored values untouched.
        kv->failNextStatements(1);
        QVERIFY(!await(store->removePendingByNonces("ev-1", noncesOf(queue))));
        kv->failNextStatements(1);
        QVERIFY(!await(store->savePending("ev-1", {})));
        kv->failNextStatements(1);
        QVERIFY(!await(store->rememberUploaded("ev-1", {{2, "2026-12-15T17:30:00.000Z"}})));
        // The first statement passes and the second fails: the manifest write lands, but the
        // upload memory written with it does not, and the whole save must still roll back.
        kv->failNextStatements(1, 1); // the manifest lands, the upload memory beside it does not
        QVERIFY(!await(store->saveManifest("ev-1", manifest(1))));
        kv->failNextStatements(1);
        QVERIFY(!await(store->deleteManifest("ev-1")));

        QCOMPARE(stored(), before);
        QCOMPARE(await(store->loadPending("ev-1")), queue);
        QCOMPARE(await(store->manifest("ev-1"))->ticketCount(), 3);
        // CODE-1 is still checked in, and CODE-2, untouched by any failed change, is still new.
        QCOMPARE(result(await(store->scanOffline("ev-1", "CODE-1"))), QStringLiteral("already_checked_in"));
        QCOMPARE(result(await(store->scanOffline("ev-1", "CODE-2"))), QStringLiteral("success"));
    }

    void aLockedKeyKeepsTheDataAndOpensWhenTheStoreAnswers_data()
    {
        QTest::addColumn<MemoryCredentialBackend::Mode>("mode");
        // Refuse and NoStore rows recover through retry(); the Hold row recovers when the held
        // read finally answers.
        QTest::addColumn<bool>("retry"); // else the held read's late answer opens it
        QTest::newRow("refused, then tried again") << MemoryCredentialBackend::Mode::Refuse << true;
        QTest::newRow("no credential store, then tried again")
            << MemoryCredentialBackend::Mode::NoStore << true;
        QTest::newRow("no answer in time, then a late one") << MemoryCredentialBackend::Mode::Hold << false;
    }

    void aLockedKeyKeepsTheDataAndOpensWhenTheStoreAnswers()
    {
        QFETCH(MemoryCredentialBackend::Mode, mode);
        QFETCH(bool, retry);
        doorWithOneScan();
        const Mmkv::Texts before = stored();
        const auto keysBefore = keys->entries();

        // Set before reopen so the new store's key read is refused, finds no credential store, or
        // is held past its 200 ms limit.
        keys->setMode(mode);
        reopen();
        QCOMPARE(store->availability("ev-1"), OfflineStore::Availability::Locked);
        // Checks go to the service; nothing is stored, nothing replaced.
        QVERIFY(await(store->handleOfflineScan("ev-1", "CODE-2")).miss);
        QVERIFY(await(store->handleOfflineScan("ev-1", "CODE-1")).miss);
        QVERIFY(!await(store->appendPending("ev-1", entry("x", 3))));
        QVERIFY(!await(store->savePending("ev-1", {})));
        QVERIFY(!await(store->saveManifest("ev-1", manifest(1))));
        QVERIFY(await(store->loadPending("ev-1")).isEmpty());
        QCOMPARE(stored(), before);
        // No new key was made while the old one could not be reached.
        QCOMPARE(keys->entries(), keysBefore);

        QSignalSpy opened(store.get(), &OfflineStore::availabilityChanged);
        keys->setMode(MemoryCredentialBackend::Mode::Answer);
        if (retry)
            store->retry();
        // QTRY polls while the event loop runs, giving the late or retried key read time to
        // arrive.
        QTRY_COMPARE(store->availability("ev-1"), OfflineStore::Availability::Open);
        QVERIFY(!opened.isEmpty());
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);
        // Nothing admitted twice.
        QCOMPARE(result(await(store->handleOfflineScan("ev-1", "CODE-1"))),
                 QStringLiteral("already_checked_in"));
        // The store opened with the existing key; no key was added or replaced.
        QCOMPARE(keys->entries(), keysBefore);
    }

    void aNewKeyOnlyWhenTheStoreHasNoneAndNothingIsSealed()
    {
        doorWithOneScan();
        const Mmkv::Texts before = stored();
        // The key entry is gone (a reset credential store): the sealed data stays locked.
        await(keys->remove(SecureStorage::entryName(SealKey::entryKey())));
        reopen();
        // Sealed data with no key stays Locked; no new key is made, since it could never open what
        // is already sealed.
        QCOMPARE(store->availability("ev-1"), OfflineStore::Availability::Locked);
        QVERIFY(keys->entries().isEmpty());
        QCOMPARE(stored(), before);

        // With nothing sealed, a first start makes one and reads it back.
        QFile::remove(dir.filePath("store.sqlite"));
        reopen();
        QVERIFY(store->sealing());
        QCOMPARE(keys->entries().size(), 1);
        // No credential store at all and nothing sealed: values are stored as they are.
        QFile::remove(dir.filePath("store.sqlite"));
        // With no credential store and nothing sealed, the store opens unsealed instead of
        // locking.
        keys->setMode(MemoryCredentialBackend::Mode::NoStore);
        reopen();
        QCOMPARE(store->availability("ev-1"), OfflineStore::Availability::Open);
        QVERIFY(!store->sealing());
        QVERIFY(await(store->saveManifest("ev-1", manifest(1))));
        QVERIFY(raw(OfflineStore::manifestKey("ev-1")).contains("CODE-1"));
    }

    void aDownloadWaitsForTheKey()
    {
        keys->setMode(MemoryCredentialBackend::Mode::Hold);
        QFile::remove(dir.filePath("store.sqlite"));
        reopen(true, false);
        // A long limit so the held key read is still open when the test answers it.
        store->key()->setReadTimeoutMs(60'000);
        auto saved = store->saveManifest("ev-1", manifest(2));
        // Waits until the key read is actually being held before letting the backend answer it.
        QTRY_COMPARE(keys->heldReads(), 1);
        keys->setMode(MemoryCredentialBackend::Mode::Answer);
        // The manifest save waited for the key and was written sealed, not plain.
        QVERIFY(await(saved));
        QVERIFY(store->sealing());
        QVERIFY(SealedText::isSealed(raw(OfflineStore::manifestKey("ev-1"))));
    }

    void sealedScansThatCannotBeOpenedAreNeverOverwritten_data()
    {
        QTest::addColumn<QString>("damaged"); // which stored value
        QTest::newRow("the queue") << "queue";
        QTest::newRow("a journal row") << "journal";
        QTest::newRow("the upload memory") << "uploaded";
        QTest::newRow("a store that cannot read") << "read";
    }

    void sealedScansThatCannotBeOpenedAreNeverOverwritten()
    {
        QFETCH(QString, damaged);
        doorWithOneScan();
        // After this, ev-1's queue is row a on ticket 2; the CODE-3 scan below adds a journal row,
        // and ticket 1 is remembered as uploaded.
        await(store->savePending("ev-1", {entry("a", 2)}));
        QVERIFY(await(store->handleOfflineScan("ev-1", "CODE-3")).pending);
        await(store->rememberUploaded("ev-1", {{1, "2026-12-15T17:30:00.000Z"}}));
        const auto breakValue = [this](const QString &key) {
            QString text = raw(key);
            // Changes the character three places from the end between A and B, so the sealed text
            // no longer opens.
            text[text.size() - 3] = text[text.size() - 3] == u'A' ? u'B' : u'A';
            QVERIFY(await(mmkv->setString(key, text)));
        };
        if (damaged == "queue")
            breakValue(OfflineStore::pendingKey("ev-1"));
        else if (damaged == "journal")
            breakValue(await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")))->first().first);
        else if (damaged == "uploaded")
            breakValue(OfflineStore::uploadedKey("ev-1"));
        const Mmkv::Texts before = stored();
        reopen();
        // The "read" case damages no value; one failing statement makes the first read fail
        // instead.
        if (damaged == "read")
            kv->failNextStatements(1);
        QVERIFY(await(store->handleOfflineScan("ev-1", "CODE-2")).miss);
        QCOMPARE(store->availability("ev-1"), OfflineStore::Availability::Unreadable);
        // Appends, removals and rewrites are all refused while the queue cannot be read, so sealed
        // scans are never overwritten.
        QVERIFY(!await(store->appendPending("ev-1", entry("b", 3))));
        QVERIFY(!await(store->removePendingByNonces("ev-1", {"a"})));
        QVERIFY(!await(store->savePending("ev-1", {})));
        QCOMPARE(stored(), before);
        // A passing failure reads again when asked.
        store->retry();
        await(store->loadPending("ev-1"));
        // After retry() only the passing read failure becomes Open; damaged values stay
        // Unreadable.
        QCOMPARE(store->availability("ev-1") == OfflineStore::Availability::Open, damaged == "read");
    }

    void storedEventsBelongToTheirOrganizer()
    {
        await(store->saveManifest("ev-1", manifest(1)));
        // Under a different owner, ev-1's stored event is not listed.
        store->setOwner("org-2");
        QVERIFY(await(store->storedEvents()).isEmpty());
        reopen(); // org-1 again
        QCOMPARE(await(store->storedEvents()).size(), 1);
        // An empty owner lists no events at all.
        store->setOwner("");
        QVERIFY(await(store->storedEvents()).isEmpty());
    }

    void uploadedTicketsAreRememberedUntilTheNextDownload()
    {
        await(store->saveManifest("ev-1", manifest(2)));
        await(store->rememberUploaded("ev-1", {{1, "2026-12-15T17:30:00.000Z"}}));
        reopen();
        const offline::Verdict verdict = await(store->handleOfflineScan("ev-1", "CODE-1"));
        QCOMPARE(verdict.result.value("result").toString(), QStringLiteral("already_checked_in"));
        // Ticket 1 is reported already checked in from upload memory, with nothing pending for it.
        QVERIFY(!verdict.pending);
        // A new download replaces that memory.
        await(store->saveManifest("ev-1", manifest(2)));
        QCOMPARE(await(store->handleOfflineScan("ev-1", "CODE-1")).result.value("result").toString(),
                 QStringLiteral("success"));
    }
};

// Runs the tests on a QCoreApplication; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestOfflineStore)
#include "tst_offlinestore.moc"
