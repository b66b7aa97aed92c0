/*
 * Tests for the key-value store and its Mmkv layer, for thenOnUiThread, and for SecureStorage over
 * an in-memory credential backend, with results taken through await(). The same executable also
 * serves as a writer child: main() runs runWriter() when given --writer and a file. That lets
 * crashMidWriteKeepsAWholeValue kill a process during large writes and then check that the file
 * holds one whole value. Other cases make statements fail with failNextStatements(). They check
 * that a failed write leaves nothing behind and that a failed read can be told from an absent key.
 */
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "util/Futures.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace tivora;
using tivora::test::await;

namespace {

QString valueFor(int n)
{
    // Large enough that a write spans many pages of the file.
    return QStringLiteral("%1:").arg(n) + QString(200'000, QLatin1Char('a' + n % 26));
}

// Child process: writes ever newer values and reports each one that returned.
int runWriter(const QString &file)
{
    KeyValueStore store(file);
    // Prints n only after write n has returned and flushes at once; the loop ends only when the
    // process is killed.
    for (int n = 0;; ++n) {
        await(store.set(QStringLiteral("k"), valueFor(n)));
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}

// Reads a value straight from the SQLite file through a separate connection, past KeyValueStore
// and its key prefix. It returns an empty string when the file cannot be opened or the key is
// absent.
QString rawStoredValue(const QString &file, const QString &name)
{
    QString value;
    {
        // The inner scope destroys this handle before removeDatabase runs on the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            // Reads the table kv with its columns key and value.
            query.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
            query.addBindValue(name);
            if (query.exec() && query.next())
                value = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return value;
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void prefixRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // "tivora.app." is put in front of every key, even one that already starts with it, as the
        // locale row shows.
        QTest::newRow("plain key") << "i18n.manifest"
                                   << "tivora.app.i18n.manifest";
        QTest::newRow("key with the product word") << "tivora.auth.user"
                                                   << "tivora.app.tivora.auth.user";
        QTest::newRow("locale holds the prefix twice") << "tivora.app.locale"
                                                       << "tivora.app.tivora.app.locale";
        QTest::newRow("per-event scanner key") << "scanner.offline.pending:e1"
                                               << "tivora.app.scanner.offline.pending:e1";
    }

    void prefixRule()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString file = dir.filePath("kv.sqlite");
        {
            KeyValueStore store(file);
            Mmkv mmkv(&store);
            await(mmkv.setString(key, "v"));
            // The raw store holds only the prefixed key; the bare key is absent.
            QCOMPARE(await(store.get(stored)), std::optional<QString>("v"));
            QCOMPARE(await(store.get(key)), std::optional<QString>());
        }
        // Survives a restart.
        KeyValueStore reopened(file);
        QCOMPARE(await(Mmkv(&reopened).getString(key)), std::optional<QString>("v"));
    }

    void getJSON_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QJsonValue>("expected");
        // Absent, empty or unparsable text all read as JSON null, while a quoted string or a bare
        // number parse as scalars.
        QTest::newRow("absent") << std::optional<QString>() << QJsonValue(QJsonValue::Null);
        QTest::newRow("empty text") << std::optional<QString>("") << QJsonValue(QJsonValue::Null);
        QTest::newRow("not json") << std::optional<QString>("{oops") << QJsonValue(QJsonValue::Null);
        QTest::newRow("object") << std::optional<QString>(R"({"a":1})") << QJsonValue(QJsonObject{{"a", 1}});
        QTest::newRow("scalar text") << std::optional<QString>(R"("ru")") << QJsonValue("ru");
        QTest::newRow("number") << std::optional<QString>("12") << QJsonValue(12);
    }

    void getJSON()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(QJsonValue, expected);
        QTemporaryDir dir;
        KeyValueStore store(dir.filePath("kv.sqlite"));
        Mmkv mmkv(&store);
        if (text)
            await(mmkv.setString("k", *text));
        QCOMPARE(await(mmkv.getJSON("k")), expected);
        // Invalid JSON is left in place.
        if (text)
            QCOMPARE(await(mmkv.getString("k")), text);
    }

    void jsonRoundTripAndDelete()
    {
        QTemporaryDir dir;
        KeyValueStore store(dir.filePath("kv.sqlite"));
        Mmkv mmkv(&store);
        // Non-ASCII text in the object checks that the round trip keeps Unicode.
        const QJsonObject user{{"id", 1}, {"name", "Ана"}};
        await(mmkv.setJSON("tivora.auth.user", user));
        QCOMPARE(await(mmkv.getJSON("tivora.auth.user")), QJsonValue(user));
        await(mmkv.remove("tivora.auth.user"));
        await(mmkv.remove("tivora.auth.user")); // absent: no error
        QCOMPARE(await(mmkv.getString("tivora.auth.user")), std::optional<QString>());
    }

    void writeThatReturnedIsOnDisk()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("kv.sqlite");
        KeyValueStore store(file);
        // Mmkv stores "a" as "tivora.app.a", the name the raw read below looks for.
        await(Mmkv(&store).setString("a", "1"));
        // Another connection sees it without the store being closed.
        QCOMPARE(rawStoredValue(file, "tivora.app.a"), QStringLiteral("1"));
    }

    void crashMidWriteKeepsAWholeValue()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("kv.sqlite");
        QProcess writer;
        // Starts this same test binary in writer mode on the file.
        writer.start(QCoreApplication::applicationFilePath(), {"--writer", file});
        QVERIFY(writer.waitForStarted());
        int confirmed = -1;
        QByteArray output;
        // Reads until write 3 or a later one is confirmed, giving up when 20 s pass without
        // output.
        while (confirmed < 3 && writer.waitForReadyRead(20000)) {
            output += writer.readAllStandardOutput();
            // trimmed() drops the trailing newline, so the last entry holds the newest number.
            const QList<QByteArray> lines = output.trimmed().split('\n');
            confirmed = lines.last().toInt();
        }
        QVERIFY(confirmed >= 3);
        // From here the child can be in the middle of any write.
        writer.kill(); // SIGKILL: no chance to finish what it was writing
        writer.waitForFinished();

        KeyValueStore store(file);
        const std::optional<QString> value = await(store.get("k"));
        QVERIFY(value.has_value());
        // The number before the colon says which write survived. It must be at least the last
        // confirmed one, and the whole value must equal valueFor of that number.
        const int stored = value->section(':', 0, 0).toInt();
        QVERIFY2(stored >= confirmed, "a write that returned was lost");
        QCOMPARE(*value, valueFor(stored));
    }

#ifdef Q_OS_UNIX
    void onlyThisUserCanReadTheStore_data()
    {
        QTest::addColumn<bool>("earlierInstall"); // folder 0755, database and its companions 0644
        QTest::addColumn<int>("umask");
        // umask 0 would leave new files open to everyone unless the store sets the modes itself.
        QTest::newRow("fresh folder") << false << 022;
        QTest::newRow("fresh folder, permissive umask") << false << 0;
        QTest::newRow("an earlier install's modes") << true << 022;
    }

    void onlyThisUserCanReadTheStore()
    {
        QFETCH(bool, earlierInstall);
        QFETCH(int, umask);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data/tivora");
        const QString file = folder + "/kv.sqlite";
        // Follows links with stat and gives octal permission text such as "600", or "missing".
        const auto modeOf = [](const QString &path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0
                       ? QString::number(info.st_mode & 07777, 8)
                       : QStringLiteral("missing");
        };
        // Makes a store once, then opens the folder to 0755 and the database, -wal and -shm files
        // to 0644. ReadWrite creates any of those files that does not exist.
        if (earlierInstall) {
            {
                KeyValueStore store(file);
                QVERIFY(await(Mmkv(&store).setString("a", "1")));
            }
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            for (const QString &path : {file, file + "-wal", file + "-shm"}) {
                QFile companion(path);
                QVERIFY(companion.open(QIODevice::ReadWrite));
                QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
            }
        }
        // The umask is process-wide, so it is changed only while the store is made and becomes
        // ready, then put back.
        const mode_t before = ::umask(mode_t(umask));
        KeyValueStore store(file);
        Mmkv mmkv(&store);
        const bool ready = await(store.ready());
        ::umask(before);
        QVERIFY(ready);
        // A write, so that SQLite has its WAL and SHM files open.
        QVERIFY(await(mmkv.setString("b", "2")));
        const QStringList modes{modeOf(folder), modeOf(file), modeOf(file + "-wal"), modeOf(file + "-shm")};
        // Folder 0700 and each file 0600, whatever the umask or the earlier modes were.
        QCOMPARE(modes, QStringList({"700", "600", "600", "600"}));
        // The earlier value survives the change of modes.
        if (earlierInstall)
            QCOMPARE(await(mmkv.getString("a")), std::optional<QString>("1"));
    }
#endif

    void closingWithWorkQueuedAnswersEverything()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("kv.sqlite");
        auto store = std::make_unique<KeyValueStore>(file);
        Mmkv mmkv(store.get());
        QList<QFuture<bool>> writes;
        QList<QFuture<std::optional<QString>>> reads;
        // Queues 40 writes and 40 reads of k0 to k39, each read right after its own write.
        for (int n = 0; n < 40; ++n) {
            writes.append(mmkv.change({{QStringLiteral("k%1").arg(n), QStringLiteral("v%1").arg(n)}}));
            reads.append(mmkv.getString(QStringLiteral("k%1").arg(n)));
        }
        const QFuture<QJsonValue> json = mmkv.getJSON("k0");
        const QFuture<std::optional<Mmkv::Texts>> listed = mmkv.getStringsWithPrefix("k");
        // A continuation that asks again while the store goes: it is answered at once, as a
        // store that cannot answer.
        QFuture<bool> askedWhileClosing;
        // Runs when the last write finishes, which happens during the store's destruction below.
        writes.last().then(
            [&mmkv, &askedWhileClosing](bool) { askedWhileClosing = mmkv.setString("late", "x"); });

        store.reset(); // no event loop runs from here on
        // After the store is gone every queued future must already be finished with a result,
        // since no event loop runs to finish it later.
        for (int n = 0; n < writes.size(); ++n) {
            QVERIFY(writes[n].isFinished() && !writes[n].isCanceled());
            QVERIFY(writes[n].result());
            QVERIFY(reads[n].isFinished() && !reads[n].isCanceled());
            QCOMPARE(reads[n].result(), std::optional<QString>(QStringLiteral("v%1").arg(n)));
        }
        QVERIFY(json.isFinished() && !json.isCanceled());
        QCOMPARE(json.result(), QJsonValue(QJsonValue::Null)); // "v0" is not JSON
        QVERIFY(listed.isFinished() && !listed.isCanceled());
        // The prefix listing saw all 40 keys.
        QCOMPARE(listed.result()->size(), 40);
        QVERIFY(askedWhileClosing.isFinished() && !askedWhileClosing.isCanceled());
        // The request made while closing fails at once.
        QVERIFY(!askedWhileClosing.result());

        KeyValueStore reopened(file);
        QCOMPARE(await(Mmkv(&reopened).getString("k39")), std::optional<QString>("v39"));
        // The late write never reached the file.
        QCOMPARE(await(Mmkv(&reopened).getString("late")), std::optional<QString>());
    }

    void workFromAnotherThreadComesBackOnTheUiThread_data()
    {
        QTest::addColumn<bool>("guardStays");
        QTest::newRow("guard alive") << true;
        QTest::newRow("guard gone before the answer arrives") << false;
    }

    void workFromAnotherThreadComesBackOnTheUiThread()
    {
        QFETCH(bool, guardStays);
        // Whether the guard is still alive decides if the UI-thread step runs.
        auto guard = std::make_unique<QObject>();
        QPromise<int> work;
        work.start();
        QThread *ranOn = nullptr;
        // The lambda must run on this thread, not on the thread that finishes the promise.
        const QFuture<int> back = thenOnUiThread(work.future(), guard.get(), [&ranOn](int value) {
            ranOn = QThread::currentThread();
            return value + 1;
        });
        bool followed = false;
        // A plain continuation on back shows whether back ended with a value or was canceled.
        const QFuture<void> next = QFuture<int>(back).then([&followed](int) { followed = true; });
        // The value is added and the promise finished on a separate std::thread.
        std::thread other([&work] {
            work.addResult(41);
            work.finish();
        });
        other.join();
        // Destroys the guard after the work is done but before this thread has handled the answer.
        if (!guardStays)
            guard.reset();
        QVERIFY(test::awaitDone(next, 5000));
        if (guardStays) {
            // 41 from the worker plus one from the lambda.
            QCOMPARE(back.result(), 42);
            QCOMPARE(ranOn, QThread::currentThread());
            QVERIFY(followed);
        } else {
            // Canceled, not finished without a value that a continuation would then read.
            QVERIFY(back.isCanceled());
            QVERIFY(!ranOn);
            QVERIFY(!followed);
        }
    }

    void unavailableStoreReadsNothingAndFailsEveryWrite()
    {
        QTemporaryDir dir;
        // A plain file stands where the store's folder would have to be, so that folder can never
        // be made.
        QFile blocker(dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        KeyValueStore store(dir.filePath("not-a-folder/kv.sqlite"));
        Mmkv mmkv(&store);
        // ready() reports false, and every write below returns false.
        QVERIFY(!await(store.ready()));
        QVERIFY(!await(mmkv.setString("a", "1")));
        QVERIFY(!await(mmkv.remove("a")));
        QVERIFY(!await(mmkv.change({{"a", "1"}})));
        // The plain reads answer as they would for an absent key.
        QCOMPARE(await(mmkv.getString("a")), std::optional<QString>());
        QCOMPARE(await(mmkv.getJSON("a")), QJsonValue(QJsonValue::Null));
        // Only the careful reads can tell a store that cannot answer from an absent key.
        QVERIFY(await(mmkv.lookupString("a")).failed);
        // The prefix listing gives nullopt, not an empty list, when the store cannot answer.
        QCOMPARE(await(mmkv.getStringsWithPrefix("")), std::optional<Mmkv::Texts>());
    }

    void failedStatementsFailTheirWrite_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("passing"); // statements that go through before one fails
        QTest::newRow("set") << "set" << 0;
        QTest::newRow("remove") << "remove" << 0;
        QTest::newRow("batch, first change fails") << "batch" << 0;
        // With two passing, the batch's first two statements go through and the third fails, so
        // those two must be undone.
        QTest::newRow("batch, last change fails") << "batch" << 2;
    }

    void failedStatementsFailTheirWrite()
    {
        QFETCH(QString, operation);
        QFETCH(int, passing);
        QTemporaryDir dir;
        KeyValueStore store(dir.filePath("kv.sqlite"));
        Mmkv mmkv(&store);
        QVERIFY(await(mmkv.change({{"a", "old a"}, {"b", "old b"}})));
        // After the given number of passing statements, the next one fails.
        store.failNextStatements(1, passing);
        bool written = true;
        // The batch sets a and c and removes b, a nullopt value meaning removal.
        if (operation == "set")
            written = await(mmkv.setString("a", "new a"));
        else if (operation == "remove")
            written = await(mmkv.remove("a"));
        else
            written = await(mmkv.change({{"a", "new a"}, {"c", "new c"}, {"b", std::nullopt}}));
        QVERIFY(!written);
        // Nothing of it landed (a batch is taken back whole), and the store works on.
        QCOMPARE(await(mmkv.getString("a")), std::optional<QString>("old a"));
        QCOMPARE(await(mmkv.getString("b")), std::optional<QString>("old b"));
        QCOMPARE(await(mmkv.getString("c")), std::optional<QString>());
        // After the failure the store accepts writes again.
        QVERIFY(await(mmkv.setString("a", "newer")));
        QCOMPARE(await(mmkv.getString("a")), std::optional<QString>("newer"));
    }

    void readsThatFailAreNotAbsence()
    {
        QTemporaryDir dir;
        KeyValueStore store(dir.filePath("kv.sqlite"));
        Mmkv mmkv(&store);
        QVERIFY(await(mmkv.setString("a", "1")));
        // The next two statements fail: the lookup's and the prefix listing's.
        store.failNextStatements(2);
        QVERIFY(await(mmkv.lookupString("a")).failed);
        QCOMPARE(await(mmkv.getStringsWithPrefix("a")), std::optional<Mmkv::Texts>());
        // The third read goes through again and finds the value.
        const KeyValueStore::Lookup back = await(mmkv.lookupString("a"));
        QVERIFY(!back.failed);
        QCOMPARE(back.value, std::optional<QString>("1"));
        // A key that is truly absent is not a failure.
        QVERIFY(!await(mmkv.lookupString("absent")).failed);
    }

    void secureStorage()
    {
        // Keeps a raw pointer to inspect the entries after ownership moves into SecureStorage.
        auto backend = std::make_unique<MemoryCredentialBackend>();
        MemoryCredentialBackend *entries = backend.get();
        SecureStorage storage(std::move(backend));
        QCOMPARE(await(storage.getAccessToken()), std::optional<QString>());
        QCOMPARE(await(storage.getExpiresAt()), std::optional<qint64>());

        // The token and an expiry in milliseconds are stored under "tivora.secure."-prefixed
        // names, the expiry as decimal text.
        await(storage.setAccessToken("tok", 1700000000123));
        QCOMPARE(entries->entries().value("tivora.secure.tivora.auth.access_token"), QStringLiteral("tok"));
        QCOMPARE(entries->entries().value("tivora.secure.tivora.auth.expires_at"),
                 QStringLiteral("1700000000123"));
        QCOMPARE(await(storage.getAccessToken()), std::optional<QString>("tok"));
        QCOMPARE(await(storage.getExpiresAt()), std::optional<qint64>(1700000000123));

        // clear() removes every entry.
        await(storage.clear());
        QVERIFY(entries->entries().isEmpty());
        QCOMPARE(await(storage.getAccessToken()), std::optional<QString>());
    }

    void refusingCredentialStoreMeansNoToken()
    {
        auto backend = std::make_unique<MemoryCredentialBackend>();
        // A token is present, but a refusing backend makes both reads come back empty.
        backend->write("tivora.secure.tivora.auth.access_token", "tok");
        backend->setRefusing(true);
        SecureStorage storage(std::move(backend));
        QCOMPARE(await(storage.getAccessToken()), std::optional<QString>());
        QCOMPARE(await(storage.getExpiresAt()), std::optional<qint64>());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Program name plus the --writer flag and a file select the child role; any other command line
    // runs the tests.
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]));
    TestStorage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage.moc"
