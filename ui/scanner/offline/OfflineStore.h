#pragma once

#include "OfflineManifest.h"
#include "OfflineValidator.h"

#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tivora {

class Mmkv;
class SealKey;
class SecureStorage;

// The offline manifests and pending check-ins of every event, under their storage keys,
// sealed with the installation's key when a credential store keeps one.
//
// Each event's stored values are read once and then kept in memory. The operations on one
// event run one after another; a change is made in memory, written, and taken back when
// the write fails, so memory never holds what the disk does not, and changes of one queue
// never interleave. A change answers only once its write has landed (or failed).
//
// Data that cannot be opened now is kept, never replaced: while the key is locked, or when
// an event's stored scans cannot be opened or read, that event takes no offline changes and
// its checks go to the service.
class OfflineStore : public QObject {
    Q_OBJECT
public:
    // Without `secrets` values are stored as they are.
    OfflineStore(Mmkv *mmkv, SecureStorage *secrets, QObject *parent = nullptr);
    ~OfflineStore() override;

    static QString manifestKey(const QString &eventUuid);
    static QString pendingKey(const QString &eventUuid);
    // Appends to a queue go to rows of their own under this prefix until the queue is
    // written whole again, so a check-in costs one small write whatever the queue's length.
    static QString journalPrefix(const QString &eventUuid);
    static constexpr int CompactAfter = 256;
    static QString uploadedKey(const QString &eventUuid);
    // The events with a stored manifest, per organizer: another account never sees them.
    static QString storedEventsKey(const QString &owner);

    // Finishes once the sealing key is known, or known to be locked or unavailable.
    QFuture<void> ready();
    bool sealing() const;
    // No credential store on this machine: what is stored is stored unencrypted.
    bool storesPlain() const;
    SealKey *key() const { return m_key; }

    enum class Availability {
        Open,
        Locked,     // the key cannot be read now
        Unreadable, // this event's stored scans cannot be opened or read now
    };
    Availability availability(const QString &eventUuid) const;
    // Reads the key again when it is locked, and the events that could not be read.
    void retry();

    // Whose events storedEvents() lists: the signed-in organizer; empty lists none.
    void setOwner(const QString &owner);
    QString owner() const { return m_owner; }

    // The stored manifest without its tickets, their number as `ticket_count`; null without
    // an event or when none is stored.
    QFuture<QJsonValue> loadManifest(const QString &eventUuid);
    QFuture<ManifestPtr> manifest(const QString &eventUuid);
    // Replaces the manifest and forgets what earlier uploads checked in; false when it
    // could not be stored (the earlier one stays).
    QFuture<bool> saveManifest(const QString &eventUuid, const QJsonObject &manifest);
    // As above, with the manifest already read (off the interface thread).
    QFuture<bool> saveManifest(const QString &eventUuid, ManifestPtr manifest);
    QFuture<bool> deleteManifest(const QString &eventUuid);
    // {uuid, name} of the owner's events with a stored manifest, newest download first.
    QFuture<QJsonArray> storedEvents();

    QFuture<QJsonArray> loadPending(const QString &eventUuid);
    // Check-ins of every event and account still waiting for upload. Queues that cannot be
    // read now are not counted: they stay on disk whatever runs next.
    QFuture<int> pendingCount();
    QFuture<bool> savePending(const QString &eventUuid, const QJsonArray &entries);
    // Appends unless an entry with the same client_nonce is queued; the queue after, or
    // nullopt when the entry could not be stored (it is not queued then).
    QFuture<std::optional<QJsonArray>> appendPending(const QString &eventUuid, const QJsonObject &entry);
    // The queue after, or nullopt when the change could not be stored (the queue is unchanged).
    QFuture<std::optional<QJsonArray>> removePendingByNonces(const QString &eventUuid,
                                                             const QStringList &nonces);
    // Tickets an answered upload checked in: ticket id -> checked_in_at.
    QFuture<bool> rememberUploaded(const QString &eventUuid, const QHash<qint64, QString> &checkedIn);
    // Whether an answered upload checked the ticket in.
    QFuture<bool> wasUploaded(const QString &eventUuid, qint64 ticketId);

    // The validator alone (stores nothing), and with the accepted entry queued.
    QFuture<offline::Verdict> scanOffline(const QString &eventUuid, const QString &code);
    QFuture<offline::Verdict> handleOfflineScan(const QString &eventUuid, const QString &code);

    // Tests and benchmarks: the clock of new entries.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // The key was locked or unlocked, or an event's data became readable or not.
    void availabilityChanged();

private:
    struct Queue;
    struct EventState;
    using StatePtr = std::shared_ptr<EventState>;
    using Step = std::function<QFuture<void>(const StatePtr &)>;

    StatePtr state(const QString &eventUuid);
    // Runs `step` once the event's values are in memory and every earlier step of the
    // event has ended; the next one starts when the future it returns finishes.
    void enqueue(const QString &eventUuid, Step step);
    void runNext(const QString &eventUuid, const StatePtr &event);
    void load(const QString &eventUuid);
    void loaded(const QString &eventUuid, const StatePtr &event);
    void keyStateChanged();
    // Writes `changes`; on failure puts `before` back. Finishes with whether it landed.
    QFuture<bool> write(const StatePtr &event,
                        const QList<std::pair<QString, std::optional<QString>>> &changes,
                        const Queue &before);
    // Queues `entry` unless its nonce is queued; finishes with whether that is on disk.
    QFuture<bool> append(const QString &eventUuid, const StatePtr &event, const QJsonObject &entry);
    QList<std::pair<QString, std::optional<QString>>> wholeQueue(const QString &eventUuid, EventState &event);
    std::pair<QString, std::optional<QString>> uploadedChange(const QString &eventUuid,
                                                              const EventState &event);
    // Drops the event from the owner's list of stored manifests, then puts `entry` first unless empty.
    void updateStoredEvents(const QString &eventUuid, const QJsonObject &entry);
    QFuture<offline::Verdict> judge(const QString &eventUuid, const QString &code, bool queue);

    Mmkv *m_mmkv;
    SealKey *m_key;
    std::function<QDateTime()> m_clock;
    QHash<QString, StatePtr> m_events;
    QString m_owner;
    QHash<QString, QJsonArray> m_storedEvents; // by owner
};

} // namespace tivora
