#include "offline/OfflineStore.h"
#include "offline/SealKey.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

namespace {

QJsonObject manifest(int tickets)
{
    QJsonArray list;
    for (int i = 1; i <= tickets; ++i)
        list.append(QJsonObject{{"id", i},
                                {"code", QStringLiteral("CODE-%1").arg(i)},
                                {"order", QJsonObject{{"status_id", 2}, {"is_refunded", false}}}});
    return {{"event", QJsonObject{{"uuid", "ev-1"}, {"name", "Jazz Night"}}}, {"tickets", list}};
}

QJsonObject entry(const QString &nonce, int ticketId)
{
    return {{"client_nonce", nonce},
            {"event_uuid", "ev-1"},
            {"ticket_id", ticketId},
            {"ticket_code", QStringLiteral("CODE-%1").arg(ticketId)},
            {"scanned_at", "2026-12-15T18:00:00.000Z"},
            {"local_result", "success"}};
}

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
    std::unique_ptr<KeyValueStore> kv;
    std::unique_ptr<Mmkv> mmkv;
    std::unique_ptr<SecureStorage> secrets;
    std::unique_ptr<OfflineStore> store;
    // The credential store outlives restarts, as the system's does.
    MemoryCredentialBackend *keys = nullptr;

    // A fresh store over the same file, as a restart makes; `sealed` false: no credential
    // store. Waits for the key unless told not to.
    void reopen(bool sealed = true, bool waitForKey = true)
    {
        store.reset();
        mmkv.reset();
        kv.reset();
        kv = std::make_unique<KeyValueStore>(dir.filePath("store.sqlite"));
        mmkv = std::make_unique<Mmkv>(kv.get());
        store = std::make_unique<OfflineStore>(mmkv.get(), sealed ? secrets.get() : nullptr);
        store->setOwner("org-1");
        store->key()->setReadTimeoutMs(200);
        if (waitForKey)
            await(store->ready());
    }

    QString raw(const QString &key) { return await(mmkv->getString(key)).value_or(QString()); }
    // Every stored value under the scanner's keys, as a picture of what is on disk.
    Mmkv::Texts stored()
    {
        return await(mmkv->getStringsWithPrefix("scanner.offline.")).value_or(Mmkv::Texts());
    }
    QString result(const offline::Verdict &verdict) { return verdict.result.value("result").toString(); }

    // A sealed manifest of ev-1 with CODE-1 checked in offline and waiting for upload.
    void doorWithOneScan()
    {
        await(store->saveManifest("ev-1", manifest(3)));
        QCOMPARE(result(await(store->handleOfflineScan("ev-1", "CODE-1"))), QStringLiteral("success"));
        QVERIFY(store->sealing());
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        QFile::remove(dir.filePath("store.sqlite"));
        auto backend = std::make_unique<MemoryCredentialBackend>();
        keys = backend.get();
        secrets = std::make_unique<SecureStorage>(std::move(backend));
        reopen();
    }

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
        QCOMPARE(second.result["data"]["checkin"]["checked_in_at"],
                 first.result["data"]["checkin"]["checked_in_at"]);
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
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);
    }

    void sealedAtRest()
    {
        await(store->saveManifest("ev-1", manifest(2)));
        await(store->handleOfflineScan("ev-1", "CODE-1"));
        QVERIFY(store->sealing());
        QVERIFY(!raw(OfflineStore::manifestKey("ev-1")).contains("CODE-1"));
        QVERIFY(!raw(OfflineStore::pendingKey("ev-1")).contains("CODE-1"));
        const auto journal = *await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")));
        QCOMPARE(journal.size(), 1);
        QVERIFY(!journal.first().second.contains("CODE-1"));

        // Without a credential store values are written as they are and still read.
        reopen(false);
        QVERIFY(!store->sealing());
        await(store->saveManifest("ev-2", manifest(2)));
        QVERIFY(raw(OfflineStore::manifestKey("ev-2")).contains("CODE-1"));
        QCOMPARE(await(store->manifest("ev-2"))->ticketCount(), 2);
        // ... but what was sealed cannot be opened without the key, and counts as absent.
        QVERIFY(await(store->loadManifest("ev-1")).isNull());

        // With the installation's key back, the sealed queue reads again, and so does the
        // plain manifest.
        reopen();
        QCOMPARE(await(store->loadPending("ev-1")).size(), 1);
        QCOMPARE(await(store->manifest("ev-2"))->ticketCount(), 2);
    }

    void aLargeManifestReadsBackWhole()
    {
        await(store->saveManifest("ev-1", manifest(5000)));
        reopen();
        const ManifestPtr back = await(store->manifest("ev-1"));
        QCOMPARE(back->ticketCount(), 5000);
        QCOMPARE(back->ticketByCode("CODE-5000")->value("id").toInt(), 5000);
        const QJsonObject summary = await(store->loadManifest("ev-1")).toObject();
        QCOMPARE(summary.value("ticket_count").toInt(), 5000);
        QCOMPARE(summary["event"]["name"].toString(), QStringLiteral("Jazz Night"));
        // Compressed before sealing: far smaller than the JSON it holds.
        QVERIFY(raw(OfflineStore::manifestKey("ev-1")).size() * 4 <
                QJsonDocument(manifest(5000)).toJson(QJsonDocument::Compact).size());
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
        QCOMPARE(noncesOf(*await(duplicate)), QStringList({"c", "d"}));
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), QStringList({"c", "d"}));
        QCOMPARE(noncesOf(*await(store->removePendingByNonces("ev-1", {}))), QStringList({"c", "d"}));
        reopen();
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), QStringList({"c", "d"}));

        // A long run of appends is written whole from time to time; order and count survive.
        QStringList expected{"c", "d"};
        QFuture<std::optional<QJsonArray>> last;
        for (int n = 0; n < OfflineStore::CompactAfter + 40; ++n) {
            expected.append(QStringLiteral("n%1").arg(n));
            last = store->appendPending("ev-1", entry(expected.last(), 100 + n));
        }
        await(last);
        const qsizetype rows = await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")))->size();
        QVERIFY(rows > 0 && rows < OfflineStore::CompactAfter);
        reopen();
        QCOMPARE(noncesOf(await(store->loadPending("ev-1"))), expected);
        // A removal writes the queue whole and ends its journal.
        await(store->removePendingByNonces("ev-1", {"c"}));
        QVERIFY(await(mmkv->getStringsWithPrefix(OfflineStore::journalPrefix("ev-1")))->isEmpty());
        reopen();
        QCOMPARE(await(store->loadPending("ev-1")).size(), expected.size() - 1);
    }

    void unreadableTextIsAbsent()
    {
        await(mmkv->setString(OfflineStore::manifestKey("ev-9"), "{not json"));
        await(mmkv->setString(OfflineStore::pendingKey("ev-9"), "[1,"));
        reopen();
        QVERIFY(await(store->loadManifest("ev-9")).isNull());
        QVERIFY(await(store->loadPending("ev-9")).isEmpty());
        QVERIFY(await(store->loadManifest("")).isNull());
        QVERIFY(await(store->handleOfflineScan("ev-9", "CODE-1")).miss);
    }

    void uploadedTicketsAreRememberedUntilTheNextDownload()
    {
        await(store->saveManifest("ev-1", manifest(2)));
        await(store->rememberUploaded("ev-1", {{1, "2026-12-15T17:30:00.000Z"}}));
        reopen();
        const offline::Verdict verdict = await(store->handleOfflineScan("ev-1", "CODE-1"));
        QCOMPARE(verdict.result.value("result").toString(), QStringLiteral("already_checked_in"));
        QVERIFY(!verdict.pending);
        // A new download replaces that memory.
        await(store->saveManifest("ev-1", manifest(2)));
        QCOMPARE(await(store->handleOfflineScan("ev-1", "CODE-1")).result.value("result").toString(),
                 QStringLiteral("success"));
    }
};

QTEST_GUILESS_MAIN(TestOfflineStore)
#include "tst_offlinestore.moc"
