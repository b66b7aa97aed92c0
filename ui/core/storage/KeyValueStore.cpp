#include "KeyValueStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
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
        if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
            qCWarning(lcStore) << "cannot create the data folder; running without local storage";
            return;
        }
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

    std::optional<QString> get(const QString &name)
    {
        if (!m_available)
            return std::nullopt;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
        query.addBindValue(name);
        if (!query.exec() || !query.next())
            return std::nullopt;
        return query.value(0).toString();
    }

    void set(const QString &name, const QString &value)
    {
        if (!m_available)
            return;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
        query.addBindValue(name);
        query.addBindValue(value);
        if (!query.exec())
            qCWarning(lcStore) << "write failed:" << query.lastError().text();
    }

    void remove(const QString &name)
    {
        if (!m_available)
            return;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?"));
        query.addBindValue(name);
        if (!query.exec())
            qCWarning(lcStore) << "delete failed:" << query.lastError().text();
    }

    KeyValueStore::Entries getPrefixed(const QString &prefix)
    {
        KeyValueStore::Entries entries;
        if (!m_available)
            return entries;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        // A range rather than LIKE: names may hold '%' and '_'.
        query.prepare(QStringLiteral("SELECT key, value FROM kv WHERE key >= ? AND key < ? ORDER BY key"));
        query.addBindValue(prefix);
        query.addBindValue(prefix + QChar(0xFFFF));
        if (!query.exec())
            return entries;
        while (query.next())
            entries.append({query.value(0).toString(), query.value(1).toString()});
        return entries;
    }

    void apply(const KeyValueStore::Changes &changes)
    {
        if (!m_available)
            return;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.transaction()) {
            qCWarning(lcStore) << "cannot start a transaction:" << db.lastError().text();
            return;
        }
        for (const auto &[name, value] : changes) {
            if (value)
                set(name, *value);
            else
                remove(name);
        }
        if (!db.commit()) {
            qCWarning(lcStore) << "commit failed:" << db.lastError().text();
            db.rollback();
        }
    }

private:
    QString m_filePath;
    QString m_connection;
    bool m_available = false;
};

namespace {

// Runs `work` on the store's thread and finishes the future back on the caller's thread,
// where the continuations expect to run.
template<typename T, typename Work> QFuture<T> runOn(QObject *caller, KeyValueWorker *worker, Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QMetaObject::invokeMethod(
        worker,
        [caller, worker, promise, work = std::move(work)]() mutable {
            if constexpr (std::is_void_v<T>) {
                work(worker);
                QMetaObject::invokeMethod(
                    caller, [promise] { promise->finish(); }, Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(
                    caller,
                    [promise, result = work(worker)] {
                        promise->addResult(result);
                        promise->finish();
                    },
                    Qt::QueuedConnection);
            }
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
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->open(); }, Qt::QueuedConnection);
}

KeyValueStore::~KeyValueStore()
{
    // Queued behind every pending operation, so nothing asked for is lost.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker] {
            worker->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

QFuture<KeyValueStore::Entries> KeyValueStore::getPrefixed(const QString &prefix)
{
    return runOn<Entries>(this, m_worker, [prefix](KeyValueWorker *w) { return w->getPrefixed(prefix); });
}

QFuture<void> KeyValueStore::apply(const Changes &changes)
{
    return runOn<void>(this, m_worker, [changes](KeyValueWorker *w) { w->apply(changes); });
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
    return runOn<std::optional<QString>>(this, m_worker, [name](KeyValueWorker *w) { return w->get(name); });
}

QFuture<void> KeyValueStore::set(const QString &name, const QString &value)
{
    return runOn<void>(this, m_worker, [name, value](KeyValueWorker *w) { w->set(name, value); });
}

QFuture<void> KeyValueStore::remove(const QString &name)
{
    return runOn<void>(this, m_worker, [name](KeyValueWorker *w) { w->remove(name); });
}

QFuture<bool> KeyValueStore::ready()
{
    return runOn<bool>(this, m_worker, [](KeyValueWorker *w) { return w->available(); });
}

} // namespace tivora
