#include "KeyValueStore.h"

#include "util/Futures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcStore, "tivora.storage")

namespace tivora {

// Lives on the store's thread; every member runs there.
class KeyValueWorker : public QObject {
public:
    explicit KeyValueWorker(QString filePath)
        : m_filePath(std::move(filePath))
        , m_connection(QStringLiteral("tivora-kv-%1").arg(reinterpret_cast<quintptr>(this)))
    {}

    void open()
    {
        if (!privateFolder(QFileInfo(m_filePath).absolutePath()) || !privateFile(m_filePath, true)) {
            qCWarning(lcStore) << "cannot create the local store; running without local storage";
            return;
        }
        // Left by an earlier run: SQLite reuses them as they are.
        for (const QString &companion : companions())
            privateFile(companion, false);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_filePath);
        if (!db.open()) {
            qCWarning(lcStore) << "cannot open the local store:" << db.lastError().text();
            return;
        }
        QSqlQuery query(db);
        // WAL with full sync: a committed write survives a crash or power loss, and a write
        // cut short leaves the previous value.
        const bool ok = query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
                        query.exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
                        query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kv ("
                                                  "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"));
        if (!ok) {
            qCWarning(lcStore) << "local store unusable:" << query.lastError().text();
            db.close();
            return;
        }
        // SQLite gives the WAL and SHM files the database file's mode; check rather than trust it.
        for (const QString &companion : companions())
            privateFile(companion, false);
        m_available = true;
    }

    void close()
    {
        m_available = false;
        {
            QSqlDatabase::database(m_connection, false).close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }

    bool available() const { return m_available; }

    void failNext(int count, int passing, const QString &namePrefix)
    {
        m_failing = count;
        m_passing = passing;
        m_failPrefix = namePrefix;
    }

    void setBatchHook(KeyValueStore::BatchHook hook) { m_batchHook = std::move(hook); }

    KeyValueStore::Lookup lookup(const QString &name)
    {
        if (!m_available || failing(name))
            return {.failed = true};
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
        query.addBindValue(name);
        if (!query.exec()) {
            qCWarning(lcStore) << "read failed:" << query.lastError().text();
            return {.failed = true};
        }
        if (!query.next())
            return {};
        return {.value = query.value(0).toString()};
    }

    bool set(const QString &name, const QString &value)
    {
        if (!m_available || failing(name))
            return false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
        query.addBindValue(name);
        query.addBindValue(value);
        return exec(query);
    }

    bool remove(const QString &name)
    {
        if (!m_available || failing(name))
            return false;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?"));
        query.addBindValue(name);
        return exec(query);
    }

    std::optional<KeyValueStore::Entries> getPrefixed(const QString &prefix)
    {
        if (!m_available || failing(prefix))
            return std::nullopt;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT key, value FROM kv WHERE key >= ? AND key < ? ORDER BY key"));
        bindRange(query, prefix);
        if (!exec(query))
            return std::nullopt;
        KeyValueStore::Entries entries;
        while (query.next())
            entries.append({query.value(0).toString(), query.value(1).toString()});
        return entries;
    }

    std::optional<bool> anyValueStartsWith(const QString &namePrefix, const QString &valuePrefix)
    {
        if (!m_available || failing(namePrefix))
            return std::nullopt;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT 1 FROM kv WHERE key >= ? AND key < ? "
                                     "AND substr(value, 1, ?) = ? LIMIT 1"));
        bindRange(query, namePrefix);
        query.addBindValue(valuePrefix.size());
        query.addBindValue(valuePrefix);
        if (!exec(query))
            return std::nullopt;
        return query.next();
    }

    bool apply(const KeyValueStore::Changes &changes)
    {
        if (!m_available)
            return false;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction()) {
            qCWarning(lcStore) << "cannot start a transaction:" << db.lastError().text();
            return false;
        }
        // All or nothing: one failed change takes back the ones before it.
        const bool applied = std::all_of(changes.begin(), changes.end(), [this](const auto &change) {
            return change.second ? set(change.first, *change.second) : remove(change.first);
        });
        if (applied && m_batchHook)
            m_batchHook(changes, false);
        if (applied && db.commit()) {
            if (m_batchHook)
                m_batchHook(changes, true);
            return true;
        }
        qCWarning(lcStore) << "batch not written:" << db.lastError().text();
        db.rollback();
        return false;
    }

private:
    // Only this user may read the store: it holds ticket codes and buyers' names. Modes are
    // given at creation (so there is no moment with a wider one) and then set exactly, since
    // the umask can only narrow them and an older install made them 0755 and 0644. (On
    // Windows the per-user folder's access list does this.)
    static constexpr QFile::Permissions FolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    static constexpr QFile::Permissions FileMode = QFile::ReadOwner | QFile::WriteOwner;

    static bool privateFolder(const QString &path)
    {
        const QFileInfo folder(path);
        if (!folder.isDir()) {
            const QDir above = folder.absoluteDir();
            QDir().mkpath(above.absolutePath());
            above.mkdir(folder.fileName(), FolderMode);
            if (!QFileInfo(path).isDir())
                return false;
        }
        setMode(path, FolderMode);
        return true;
    }

    // `create`: made when missing (the database, before SQLite would make it 0644).
    static bool privateFile(const QString &path, bool create)
    {
        if (!QFileInfo::exists(path)) {
            if (!create)
                return true;
            QFile file(path);
            if (!file.open(QIODevice::ReadWrite, FileMode))
                return false;
        }
        setMode(path, FileMode);
        return true;
    }

    // A mode that cannot be set (a file of another user) is reported, not fatal: that user
    // can read it anyway.
    static void setMode(const QString &path, QFile::Permissions mode)
    {
#ifdef Q_OS_UNIX
        // Qt reports the user's bits twice, as owner and as user: compare owner, group and others.
        const QFile::Permissions bits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        if ((QFile::permissions(path) & bits) != mode && !QFile::setPermissions(path, mode))
            qCWarning(lcStore) << "cannot make the store private to this user";
#else
        Q_UNUSED(path);
        Q_UNUSED(mode);
#endif
    }

    QStringList companions() const
    {
        return {m_filePath + QStringLiteral("-wal"), m_filePath + QStringLiteral("-shm")};
    }

    // A range rather than LIKE: names may hold '%' and '_'.
    static void bindRange(QSqlQuery &query, const QString &prefix)
    {
        query.addBindValue(prefix);
        query.addBindValue(prefix + QChar(0xFFFF));
    }

    static bool exec(QSqlQuery &query)
    {
        if (query.exec())
            return true;
        qCWarning(lcStore) << "statement failed:" << query.lastError().text();
        return false;
    }

    bool failing(const QString &name)
    {
        if (!name.startsWith(m_failPrefix))
            return false;
        if (m_passing > 0) {
            --m_passing;
            return false;
        }
        if (m_failing <= 0)
            return false;
        --m_failing;
        return true;
    }

    QString m_filePath;
    QString m_connection;
    bool m_available = false;
    int m_failing = 0;
    int m_passing = 0;
    QString m_failPrefix;
    KeyValueStore::BatchHook m_batchHook;
};

namespace {

// Runs `work` on the store's thread and finishes the future back on the caller's thread,
// where the continuations expect to run. Once the store is closed the worker has no file,
// and `work` answers here at once as a store that cannot answer.
template<typename T, typename Work>
QFuture<T> runOn(QObject *caller, KeyValueWorker *worker, bool closed, Work work)
{
    if (closed)
        return QtFuture::makeReadyFuture<T>(work(worker));
    auto promise = startedPromise<T>();
    QFuture<T> future = promise->future();
    QMetaObject::invokeMethod(
        worker,
        [caller, worker, promise, work = std::move(work)]() mutable {
            QMetaObject::invokeMethod(
                caller, [promise, result = work(worker)] { settle(promise, result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return future;
}

} // namespace

KeyValueStore::KeyValueStore(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_worker(new KeyValueWorker(filePath))
{
    m_thread.setObjectName(QStringLiteral("tivora-store"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->open(); }, Qt::QueuedConnection);
}

KeyValueStore::~KeyValueStore()
{
    close();
    delete m_worker;
}

void KeyValueStore::close()
{
    if (m_closed)
        return;
    // Queued behind every pending operation, so nothing asked for is lost. The worker comes
    // back to this thread to answer, fileless, what is asked after.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, home = thread()] {
            worker->close();
            worker->moveToThread(home);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    m_closed = true;
    // The answers are on their way to this object: hand them over now, so every future
    // finishes with what was done, while the callers' parts are still there.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QFuture<std::optional<KeyValueStore::Entries>> KeyValueStore::getPrefixed(const QString &prefix)
{
    return runOn<std::optional<Entries>>(this, m_worker, m_closed,
                                         [prefix](KeyValueWorker *w) { return w->getPrefixed(prefix); });
}

QFuture<std::optional<bool>> KeyValueStore::anyValueStartsWith(const QString &namePrefix,
                                                               const QString &valuePrefix)
{
    return runOn<std::optional<bool>>(this, m_worker, m_closed, [namePrefix, valuePrefix](KeyValueWorker *w) {
        return w->anyValueStartsWith(namePrefix, valuePrefix);
    });
}

QFuture<bool> KeyValueStore::apply(const Changes &changes)
{
    return runOn<bool>(this, m_worker, m_closed, [changes](KeyValueWorker *w) { return w->apply(changes); });
}

QString KeyValueStore::defaultFilePath(const QString &dataDir)
{
    QString dir = dataDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(fileName());
}

QFuture<std::optional<QString>> KeyValueStore::get(const QString &name)
{
    return runOn<std::optional<QString>>(this, m_worker, m_closed,
                                         [name](KeyValueWorker *w) { return w->lookup(name).value; });
}

QFuture<KeyValueStore::Lookup> KeyValueStore::lookup(const QString &name)
{
    return runOn<Lookup>(this, m_worker, m_closed, [name](KeyValueWorker *w) { return w->lookup(name); });
}

QFuture<bool> KeyValueStore::set(const QString &name, const QString &value)
{
    return runOn<bool>(this, m_worker, m_closed,
                       [name, value](KeyValueWorker *w) { return w->set(name, value); });
}

QFuture<bool> KeyValueStore::remove(const QString &name)
{
    return runOn<bool>(this, m_worker, m_closed, [name](KeyValueWorker *w) { return w->remove(name); });
}

void KeyValueStore::failNextStatements(int count, int passing, const QString &namePrefix)
{
    if (m_closed)
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, count, passing, namePrefix] { worker->failNext(count, passing, namePrefix); },
        Qt::QueuedConnection);
}

void KeyValueStore::setBatchHook(BatchHook hook)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, hook = std::move(hook)] { worker->setBatchHook(hook); },
        Qt::QueuedConnection);
}

QFuture<bool> KeyValueStore::ready()
{
    return runOn<bool>(this, m_worker, m_closed, [](KeyValueWorker *w) { return w->available(); });
}

} // namespace tivora
