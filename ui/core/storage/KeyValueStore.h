#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThread>
#include <optional>

namespace tivora {

class KeyValueWorker;

// The persistent text key-value store: one SQLite file, used from one worker thread so
// that the UI thread never waits on the disk. Operations run in the order they were
// called; a write whose future has finished is committed to disk. When the file cannot
// be opened, reads give nullopt and writes do nothing.
class KeyValueStore : public QObject {
    Q_OBJECT
public:
    explicit KeyValueStore(const QString &filePath, QObject *parent = nullptr);
    ~KeyValueStore() override;

    QFuture<std::optional<QString>> get(const QString &name);
    QFuture<void> set(const QString &name, const QString &value);
    QFuture<void> remove(const QString &name);
    // Every entry whose name begins with `prefix`, by name.
    using Entries = QList<std::pair<QString, QString>>;
    QFuture<Entries> getPrefixed(const QString &prefix);
    // Writes (a value) and removals (nullopt) applied together: all of them or none.
    using Changes = QList<std::pair<QString, std::optional<QString>>>;
    QFuture<void> apply(const Changes &changes);
    // Finishes once the file is open (true) or found unusable (false).
    QFuture<bool> ready();

    QString filePath() const { return m_filePath; }

    static QString fileName() { return QStringLiteral("tivora-store.sqlite"); }
    // The store's file inside `dataDir`, or inside the per-user application data folder.
    static QString defaultFilePath(const QString &dataDir);

private:
    QString m_filePath;
    QThread m_thread;
    KeyValueWorker *m_worker = nullptr;
};

} // namespace tivora
