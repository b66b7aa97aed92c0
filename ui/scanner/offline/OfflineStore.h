#pragma once

#include "OfflineManifest.h"
#include "OfflineValidator.h"
#include "SealedText.h"

#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

namespace tivora {

class Mmkv;
class SecureStorage;

// The offline manifests and pending check-ins of every event, under their storage keys,
// sealed with the installation's key when a credential store keeps one.
//
// Each event's stored values are read once and then kept in memory; every change is made
// there on the interface thread and written through in call order, so changes of one
// queue never interleave and none is lost. A future that finishes means the write is on disk.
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
    static QString storedEventsKey();
    static QString sealKeyName();

    // Finishes once the sealing key is known (or known to be unavailable).
    QFuture<void> ready();
    bool sealing() const;

    // The stored manifest without its tickets, their number as `ticket_count`; null without
    // an event or when none is stored.
    QFuture<QJsonValue> loadManifest(const QString &eventUuid);
    QFuture<ManifestPtr> manifest(const QString &eventUuid);
    // Replaces the manifest and forgets what earlier uploads checked in.
    QFuture<void> saveManifest(const QString &eventUuid, const QJsonObject &manifest);
    QFuture<void> deleteManifest(const QString &eventUuid);
    // {uuid, name} of every event with a stored manifest, newest download first.
    QFuture<QJsonArray> storedEvents();

    QFuture<QJsonArray> loadPending(const QString &eventUuid);
    QFuture<void> savePending(const QString &eventUuid, const QJsonArray &entries);
    // Appends unless an entry with the same client_nonce is queued; the queue after.
    QFuture<QJsonArray> appendPending(const QString &eventUuid, const QJsonObject &entry);
    QFuture<QJsonArray> removePendingByNonces(const QString &eventUuid, const QStringList &nonces);
    // Tickets an answered upload checked in: ticket id -> checked_in_at.
    QFuture<void> rememberUploaded(const QString &eventUuid, const QHash<qint64, QString> &checkedIn);

    // The validator alone (stores nothing), and with the accepted entry queued.
    QFuture<offline::Verdict> scanOffline(const QString &eventUuid, const QString &code);
    QFuture<offline::Verdict> handleOfflineScan(const QString &eventUuid, const QString &code);

    // Tests and benchmarks: the clock and nonce source of new entries.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    struct EventState;
    EventState &state(const QString &eventUuid);
    // Runs `work` on the interface thread once the event's values are in memory.
    void whenLoaded(const QString &eventUuid, std::function<void(EventState &)> work);
    void load(const QString &eventUuid);
    QFuture<void> writePending(const QString &eventUuid, EventState &state);
    QFuture<void> writeUploaded(const QString &eventUuid, const EventState &state);
    // Drops the event from the list of stored manifests, then puts `entry` first unless empty.
    void updateStoredEvents(const QString &eventUuid, const QJsonObject &entry);
    QFuture<offline::Verdict> judge(const QString &eventUuid, const QString &code, bool queue);

    Mmkv *m_mmkv;
    SecureStorage *m_secrets;
    SealedText m_sealer;
    QFuture<void> m_ready;
    bool m_readyStarted = false;
    std::function<QDateTime()> m_clock;
    QHash<QString, std::shared_ptr<EventState>> m_events;
    std::optional<QJsonArray> m_storedEvents;
};

} // namespace tivora
