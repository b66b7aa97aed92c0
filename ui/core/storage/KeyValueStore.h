#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <optional>

namespace tivora {

class KeyValueWorker;

// The persistent text key-value store: one SQLite file, used from one worker thread so
// that the UI thread never waits on the disk. Operations run in the order they were
// called. Every write answers whether it is committed to disk; a failed statement fails
// its write, and a store whose file cannot be opened fails every write. Plain reads give
// nullopt both for an absent name and for a store that cannot answer; `lookup` tells the two apart.
class KeyValueStore : public QObject {
    Q_OBJECT
public:
    explicit KeyValueStore(const QString &filePath, QObject *parent = nullptr);
    ~KeyValueStore() override;

    QFuture<std::optional<QString>> get(const QString &name);
    // A read that says whether the store answered: `failed`, or the value (nullopt: absent).
    struct Lookup {
        bool failed = false;
        std::optional<QString> value;
    };
    QFuture<Lookup> lookup(const QString &name);
    QFuture<bool> set(const QString &name, const QString &value);
    QFuture<bool> remove(const QString &name);
    // Every entry whose name begins with `prefix`, by name; nullopt when the store cannot answer.
    using Entries = QList<std::pair<QString, QString>>;
    QFuture<std::optional<Entries>> getPrefixed(const QString &prefix);
    // Whether some entry under `namePrefix` holds a value that begins with `valuePrefix`;
    // nullopt when the store cannot answer.
    QFuture<std::optional<bool>> anyValueStartsWith(const QString &namePrefix, const QString &valuePrefix);
    // Writes (a value) and removals (nullopt) applied together: all of them or none.
    using Changes = QList<std::pair<QString, std::optional<QString>>>;
    QFuture<bool> apply(const Changes &changes);
    // Finishes once the file is open (true) or found unusable (false).
    QFuture<bool> ready();
    // Does what was asked so far and answers it, here and now; whatever is asked after fails
    // at once. The destructor closes too; an owner whose other parts wait for answers closes
    // the store first, while those parts are still there.
    void close();

    // Tests: after `passing` more statements, the next `count` fail as on a broken disk
    // (counted in call order from here). With `namePrefix`, only statements on names that
    // begin with it count.
    void failNextStatements(int count, int passing = 0, const QString &namePrefix = {});
    // Tests: called on the store's thread in every batch, once all its changes are made but
    // before the commit (`committed` false) and again after it (true). A hook may block, so
    // that a test can stop the process at that very point.
    using BatchHook = std::function<void(const Changes &changes, bool committed)>;
    void setBatchHook(BatchHook hook);

    QString filePath() const { return m_filePath; }

    static QString fileName() { return QStringLiteral("tivora-store.sqlite"); }
    // The store's file inside `dataDir`, or inside the per-user application data folder.
    static QString defaultFilePath(const QString &dataDir);

private:
    QString m_filePath;
    QThread m_thread;
    KeyValueWorker *m_worker = nullptr;
    bool m_closed = false;
};

} // namespace tivora
