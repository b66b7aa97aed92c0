/*
 * Keeps, for each event, the downloaded manifest, the queue of scans made offline and the record
 * of tickets the service has checked in. These live in the key-value store, sealed with SealKey's
 * key when it has one. Every public call on an event becomes a Step of that event's EventState.
 * The first step starts load(); after that, steps run one at a time, each after the last has
 * finished, so reads and writes of one event never overlap. A change edits memory first, then
 * writes, and restores the old Queue if the store refuses. An appended scan costs one journal row;
 * every CompactAfter rows, the whole queue is rewritten and the rows are deleted with it.
 */
#include "OfflineStore.h"

#include "SealKey.h"
#include "storage/Mmkv.h"
#include "util/Futures.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcOffline, "tivora.scanner.offline")

namespace tivora {

namespace {

using Changes = QList<std::pair<QString, std::optional<QString>>>;

// A step's end, for a step that answers at once.
QFuture<void> done()
{
    // A ready future lets runNext go straight on to the next step without waiting.
    return QtFuture::makeReadyFuture();
}

// Finishes `promise` with what `written` says, and the step with it.
template<typename T, typename F>
QFuture<void> settleWith(QFuture<bool> written, std::shared_ptr<QPromise<T>> promise, F value)
{
    // The step ends only after the promise is settled, so the next step sees whatever state the
    // write left.
    return written.then([promise, value = std::move(value)](bool ok) mutable { settle(promise, value(ok)); });
}

std::optional<QJsonDocument> parsed(const std::optional<QByteArray> &text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(*text, &error);
    // Valid JSON of any shape passes; callers check for an array or an object themselves.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A stored value as read: absent, its text, or unreadable (the store could not answer, or
// it is sealed and cannot be opened with the key at hand).
struct Opened {
    bool unreadable = false;
    std::optional<QByteArray> text;
};

Opened openStored(const KeyValueStore::Lookup &lookup, const SealedText &sealer)
{
    // There are three outcomes. If the store failed or the seal will not open, the value is
    // unreadable. If nothing is stored, both fields are empty. Otherwise the opened text is
    // returned.
    if (lookup.failed)
        return {.unreadable = true};
    if (!lookup.value)
        return {};
    std::optional<QByteArray> text = sealer.open(*lookup.value);
    return {.unreadable = !text, .text = std::move(text)};
}

ManifestPtr readManifest(const std::optional<QByteArray> &text)
{
    // Packed bytes are tried first. Damaged packed bytes give null, with no second try as JSON.
    if (text && OfflineManifest::isPacked(*text))
        return OfflineManifest::unpack(*text);
    const std::optional<QJsonDocument> document = parsed(text);
    if (!document || !document->isObject())
        return {};
    // Text that is not packed is manifest JSON, indexed here.
    return std::make_shared<const OfflineManifest>(document->object());
}

} // namespace

struct OfflineStore::Queue {
    QJsonArray pending;
    QByteArray pendingText; // compact JSON of `pending`, so an append does not serialise it all again
    // Nonces of every queued entry, so that a scan already queued is not queued twice.
    QSet<QString> nonces;
    // `queued` holds each queued ticket's first scan time; `uploaded` holds the tickets the
    // service checked in, with their times.
    offline::LocalCheckins local;
    // Appends since the queue was last written whole, one small row each.
    QStringList journal;
    // Number of the next journal row. load() raises it past the highest row it finds.
    qint64 nextJournal = 1;

    void indexPending()
    {
        // Only the nonces and the queued times are rebuilt; the uploaded record is left as it is.
        nonces.clear();
        local.queued.clear();
        for (const QJsonValue &entry : std::as_const(pending))
            noteEntry(entry.toObject());
    }
    void noteEntry(const QJsonObject &entry)
    {
        nonces.insert(entry.value(QStringLiteral("client_nonce")).toString());
        const qint64 ticketId = entry.value(QStringLiteral("ticket_id")).toInteger();
        if (!local.queued.contains(ticketId)) // the first queued scan's time is the one shown
            local.queued.insert(ticketId, entry.value(QStringLiteral("scanned_at")).toString());
    }
    void replace(const QJsonArray &entries)
    {
        // All three fields are replaced together, so pendingText and the indexes always match
        // pending.
        pending = entries;
        pendingText = compact(entries);
        indexPending();
    }
};

struct OfflineStore::EventState {
    // `loading` means a load() is under way; `loaded` means its results are in and steps may run.
    bool loading = false;
    bool loaded = false;
    Availability availability = Availability::Open;
    // Read again once idle: the key has come back since this was read.
    bool reload = false;
    ManifestPtr manifest;
    Queue queue;
    // `busy` means a step is running and has not finished yet.
    bool busy = false;
    // Steps waiting for this event, run in the order they arrived.
    std::deque<Step> steps;

    bool open() const { return availability == Availability::Open; }
    // Idle means nothing is running and nothing is waiting. Only then is a state dropped.
    bool idle() const { return !busy && steps.empty(); }
};

// The clock defaults to the current UTC time, and judge() stamps verdicts with it.
OfflineStore::OfflineStore(Mmkv *mmkv, SecureStorage *secrets, QObject *parent)
    : QObject(parent)
    , m_mmkv(mmkv)
    , m_key(new SealKey(secrets, mmkv, this))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    connect(m_key, &SealKey::stateChanged, this, &OfflineStore::keyStateChanged);
}

OfflineStore::~OfflineStore() = default;

QString OfflineStore::manifestKey(const QString &eventUuid)
{
    return QStringLiteral("scanner.offline.manifest:") + eventUuid;
}

QString OfflineStore::pendingKey(const QString &eventUuid)
{
    return QStringLiteral("scanner.offline.pending:") + eventUuid;
}

QString OfflineStore::journalPrefix(const QString &eventUuid)
{
    // A journal row's key is the queue's key, then `#`, then a number: for event E,
    // scanner.offline.pending:E#0000000007.
    return pendingKey(eventUuid) + u'#';
}

QString OfflineStore::uploadedKey(const QString &eventUuid)
{
    return QStringLiteral("scanner.offline.uploaded:") + eventUuid;
}

QString OfflineStore::storedEventsKey(const QString &owner)
{
    return QStringLiteral("scanner.offline.events:") + owner;
}

QFuture<void> OfflineStore::ready()
{
    return m_key->ready();
}

bool OfflineStore::sealing() const
{
    return m_key->sealer().sealing();
}

bool OfflineStore::storesPlain() const
{
    return m_key->state() == SealKey::State::Plain;
}

OfflineStore::Availability OfflineStore::availability(const QString &eventUuid) const
{
    // A locked key overrides what each event was read as.
    if (m_key->locked())
        return Availability::Locked;
    const StatePtr event = m_events.value(eventUuid);
    // An event not yet read counts as open.
    return event && event->loaded ? event->availability : Availability::Open;
}

void OfflineStore::retry()
{
    m_key->retry();
    bool forgot = false;
    for (auto it = m_events.begin(); it != m_events.end();) {
        const StatePtr &event = it.value();
        // Only idle events are dropped, so the next step reads them again. A busy event keeps its
        // state until a later retry.
        if (event->loaded && event->availability == Availability::Unreadable && event->idle()) {
            it = m_events.erase(it);
            forgot = true;
        } else {
            ++it;
        }
    }
    // Listeners hear of it only when an event was dropped.
    if (forgot)
        emit availabilityChanged();
}

void OfflineStore::keyStateChanged()
{
    // While the key is still being read, there is nothing to act on.
    if (m_key->state() == SealKey::State::Reading)
        return;
    if (!m_key->locked()) {
        // What was read while locked was not read at all: read it again.
        for (auto it = m_events.begin(); it != m_events.end();) {
            const StatePtr &event = it.value();
            // Events read while locked are dropped if idle. Busy ones are marked, and runNext
            // drops them once their steps end.
            if (!event->loaded || event->availability != Availability::Locked) {
                ++it;
            } else if (event->idle()) {
                it = m_events.erase(it);
            } else {
                event->reload = true;
                ++it;
            }
        }
    }
    emit availabilityChanged();
}

void OfflineStore::setOwner(const QString &owner)
{
    m_owner = owner;
}

OfflineStore::StatePtr OfflineStore::state(const QString &eventUuid)
{
    // The state is created on first use; later calls share it.
    StatePtr &slot = m_events[eventUuid];
    if (!slot)
        slot = std::make_shared<EventState>();
    return slot;
}

void OfflineStore::enqueue(const QString &eventUuid, Step step)
{
    const StatePtr event = state(eventUuid);
    event->steps.push_back(std::move(step));
    // Steps wait until the first load ends, and only one load is started, however many steps
    // arrive.
    if (!event->loaded) {
        if (!event->loading) {
            event->loading = true;
            load(eventUuid);
        }
        return;
    }
    runNext(eventUuid, event);
}

void OfflineStore::runNext(const QString &eventUuid, const StatePtr &event)
{
    // A step that returns a finished future lets the loop take the next step at once. An
    // unfinished one ends the loop, and its continuation starts it again.
    while (!event->busy && !event->steps.empty()) {
        Step step = std::move(event->steps.front());
        event->steps.pop_front();
        event->busy = true;
        QFuture<void> finished = step(event);
        if (finished.isFinished()) {
            event->busy = false;
            continue;
        }
        thenAlive(finished, this, [this, eventUuid, event] {
            event->busy = false;
            runNext(eventUuid, event);
        });
        return;
    }
    // An event marked for reload is dropped only once it is idle. The map must still hold this
    // same state, not one made since.
    if (event->reload && event->idle() && m_events.value(eventUuid) == event) {
        m_events.remove(eventUuid);
        emit availabilityChanged();
    }
}

void OfflineStore::load(const QString &eventUuid)
{
    // The values are read in order; the manifest is opened and indexed off this thread.
    thenAlive(ready(), this, [this, eventUuid] {
        const StatePtr event = state(eventUuid);
        if (m_key->state() == SealKey::State::Reading) {
            // Being read again: try once it has an answer (or counts as locked).
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(m_key, &SealKey::stateChanged, this, [this, eventUuid, once] {
                // Each change of key state is checked. The connection is removed once the load has
                // been retried.
                if (m_key->state() == SealKey::State::Reading)
                    return;
                disconnect(*once);
                load(eventUuid);
            });
            return;
        }
        // Nothing is read while locked. The event is marked Locked, and its steps answer empty or
        // refuse.
        if (m_key->locked()) {
            event->availability = Availability::Locked;
            loaded(eventUuid, event);
            return;
        }
        const SealedText sealer = m_key->sealer();
        // The four reads are issued in this order. Only the manifest's opening and indexing moves
        // to a worker thread.
        auto pendingText = m_mmkv->lookupString(pendingKey(eventUuid));
        auto uploadedText = m_mmkv->lookupString(uploadedKey(eventUuid));
        auto journalTexts = m_mmkv->getStringsWithPrefix(journalPrefix(eventUuid));
        auto manifest = m_mmkv->lookupString(manifestKey(eventUuid))
                            .then(QtFuture::Launch::Async, [sealer](const KeyValueStore::Lookup &stored) {
                                const Opened opened = openStored(stored, sealer);
                                return std::make_pair(readManifest(opened.text), stored.failed);
                            });
        // The store answers in call order: once the journal is in, so are the others.
        thenAlive(journalTexts, this,
                  [this, eventUuid, event, manifest, pendingText, uploadedText,
                   sealer](const std::optional<Mmkv::Texts> &journal) mutable {
                      thenOnUiThread(
                          manifest, this,
                          [this, eventUuid, event, sealer, journal, pending = pendingText.result(),
                           uploaded = uploadedText.result()](const std::pair<ManifestPtr, bool> &read) {
                              // A sealed manifest that cannot be opened only means "download
                              // again"; the scans are what must never be overwritten.
                              event->manifest = read.first;
                              // Only the store's failure to read the manifest is counted here; a
                              // manifest that will not open just leaves event->manifest null.
                              bool unreadable = read.second || !journal;
                              Queue &queue = event->queue;
                              const Opened queued = openStored(pending, sealer);
                              unreadable = unreadable || queued.unreadable;
                              const std::optional<QJsonDocument> list = parsed(queued.text);
                              // A queue that is missing or not an array starts empty.
                              queue.pending = list && list->isArray() ? list->array() : QJsonArray();
                              queue.indexPending();
                              // Journal rows are merged after the whole queue. A row with no
                              // nonce, or with one already queued, adds nothing, but its key is
                              // still listed so the next whole write deletes it. A row that cannot
                              // be opened stays on disk and marks the event unreadable.
                              for (const auto &[key, text] : journal.value_or(Mmkv::Texts())) {
                                  const std::optional<QByteArray> row = sealer.open(text);
                                  if (!row) {
                                      unreadable = true;
                                      continue;
                                  }
                                  queue.journal.append(key);
                                  // For example, a row ending in #0000000007 makes the next row
                                  // number at least 8.
                                  queue.nextJournal =
                                      std::max(queue.nextJournal, key.section(u'#', -1).toLongLong() + 1);
                                  const std::optional<QJsonDocument> entry = parsed(row);
                                  const QJsonObject appended =
                                      entry && entry->isObject() ? entry->object() : QJsonObject();
                                  const QString nonce =
                                      appended.value(QStringLiteral("client_nonce")).toString();
                                  if (!nonce.isEmpty() && !queue.nonces.contains(nonce)) {
                                      queue.pending.append(appended);
                                      queue.noteEntry(appended);
                                  }
                              }
                              // pendingText is rebuilt once, after every row has been merged.
                              queue.pendingText = compact(queue.pending);
                              const Opened checked = openStored(uploaded, sealer);
                              unreadable = unreadable || checked.unreadable;
                              const std::optional<QJsonDocument> memory = parsed(checked.text);
                              const QJsonObject byTicket =
                                  memory && memory->isObject() ? memory->object() : QJsonObject();
                              // The keys are ticket ids, written as decimal text by
                              // uploadedChange().
                              for (auto it = byTicket.begin(); it != byTicket.end(); ++it)
                                  queue.local.uploaded.insert(it.key().toLongLong(), it.value().toString());
                              // An unreadable event keeps in memory what was read, but it is no
                              // longer open, so no step writes over the stored data.
                              if (unreadable) {
                                  qCWarning(lcOffline)
                                      << "stored scans of an event cannot be read; kept as they are";
                                  event->availability = Availability::Unreadable;
                              }
                              loaded(eventUuid, event);
                          });
                  });
    });
}

void OfflineStore::loaded(const QString &eventUuid, const StatePtr &event)
{
    event->loaded = true;
    event->loading = false;
    // Only events that are not open are announced: before loading, availability() had already
    // answered Open for them.
    if (!event->open())
        emit availabilityChanged();
    runNext(eventUuid, event);
}

QFuture<bool> OfflineStore::write(const StatePtr &event, const Changes &changes, const Queue &before)
{
    // On refusal the queue goes back to `before`. Fields set only after success, such as the
    // manifest, need no undoing.
    return thenAlive(m_mmkv->change(changes), this, [event, before](bool written) {
        if (!written) {
            qCWarning(lcOffline) << "offline data not written; nothing was changed";
            event->queue = before;
        }
        return written;
    });
}

Changes OfflineStore::wholeQueue(const QString &eventUuid, EventState &event)
{
    // The whole queue and the end of its journal in one transaction: never both, never neither.
    Changes changes{{pendingKey(eventUuid), m_key->sealer().seal(event.queue.pendingText)}};
    // Every known journal row is deleted in the same change, since the whole queue now holds their
    // entries.
    for (const QString &row : std::as_const(event.queue.journal))
        changes.append({row, std::nullopt});
    // The list is cleared at once; a failed write restores it through `before`.
    event.queue.journal.clear();
    return changes;
}

std::pair<QString, std::optional<QString>> OfflineStore::uploadedChange(const QString &eventUuid,
                                                                        const EventState &event)
{
    // Ticket ids become JSON keys as decimal text, and the whole record is written every time.
    QJsonObject byTicket;
    for (auto it = event.queue.local.uploaded.begin(); it != event.queue.local.uploaded.end(); ++it)
        byTicket.insert(QString::number(it.key()), it.value());
    return {uploadedKey(eventUuid), m_key->sealer().seal(compact(byTicket))};
}

QFuture<QJsonValue> OfflineStore::loadManifest(const QString &eventUuid)
{
    return manifest(eventUuid).then([](const ManifestPtr &loaded) {
        // Callers get only the summary, never the tickets.
        return loaded ? QJsonValue(loaded->summary()) : QJsonValue(QJsonValue::Null);
    });
}

QFuture<ManifestPtr> OfflineStore::manifest(const QString &eventUuid)
{
    // An empty event gets no state of its own.
    if (eventUuid.isEmpty())
        return QtFuture::makeReadyFuture(ManifestPtr());
    auto promise = startedPromise<ManifestPtr>();
    enqueue(eventUuid, [promise](const StatePtr &event) {
        // An event that is not open answers with no manifest.
        settle(promise, event->open() ? event->manifest : ManifestPtr());
        return done();
    });
    return promise->future();
}

QFuture<bool> OfflineStore::saveManifest(const QString &eventUuid, const QJsonObject &manifest)
{
    auto promise = startedPromise<bool>();
    // Sealed with the key, never before it is known. Indexed and sealed off this thread: a
    // manifest can hold a hundred thousand tickets. Sealed, the packed form is stored;
    // without a key, the JSON text as it came.
    thenAlive(ready(), this, [this, eventUuid, manifest, promise] {
        // Any key state other than Sealing or Plain refuses the save.
        if (m_key->state() != SealKey::State::Sealing && m_key->state() != SealKey::State::Plain) {
            settle(promise, false);
            return;
        }
        const SealedText sealer = m_key->sealer();
        // Indexing and sealing run on a worker thread; the step itself only writes.
        auto prepared = QtConcurrent::run([manifest, sealer] {
            auto indexed = std::make_shared<const OfflineManifest>(manifest);
            // With sealing, the packed form is stored; without it, the compact JSON passes through
            // the sealer.
            return std::make_pair(ManifestPtr(indexed), sealer.sealing() ? sealer.seal(indexed->packed())
                                                                         : sealer.seal(compact(manifest)));
        });
        thenOnUiThread(
            prepared, this, [this, eventUuid, promise, sealer](const std::pair<ManifestPtr, QString> &ready) {
                // Queued as a step, so this write cannot interleave with queue changes for the
                // same event.
                enqueue(eventUuid, [this, eventUuid, promise, sealer, ready](const StatePtr &event) {
                    // The key may have changed while the manifest was being sealed.
                    if (!event->open() || m_key->sealer().sealing() != sealer.sealing()) {
                        settle(promise, false);
                        return done();
                    }
                    const Queue before = event->queue;
                    // A new manifest starts with an empty uploaded record, written in the same
                    // change as the manifest. `before` restores the old record if the write fails.
                    event->queue.local.uploaded.clear();
                    const Changes changes{{manifestKey(eventUuid), ready.second},
                                          uploadedChange(eventUuid, *event)};
                    return settleWith(
                        write(event, changes, before), promise, [this, eventUuid, event, ready](bool ok) {
                            if (ok) {
                                event->manifest = ready.first;
                                // The event's entry in the owner's list moves to the front, with
                                // its name.
                                updateStoredEvents(eventUuid, QJsonObject{{QStringLiteral("uuid"), eventUuid},
                                                                          {QStringLiteral("name"),
                                                                           ready.first->eventName()}});
                            }
                            return ok;
                        });
                });
            });
    });
    return promise->future();
}

QFuture<bool> OfflineStore::deleteManifest(const QString &eventUuid)
{
    auto promise = startedPromise<bool>();
    enqueue(eventUuid, [this, eventUuid, promise](const StatePtr &event) {
        if (!event->open()) {
            settle(promise, false);
            return done();
        }
        // Only the manifest is removed; the queue and the uploaded record stay stored.
        return settleWith(write(event, {{manifestKey(eventUuid), std::nullopt}}, event->queue), promise,
                          [this, eventUuid, event](bool ok) {
                              if (ok) {
                                  event->manifest.reset();
                                  updateStoredEvents(eventUuid, {});
                              }
                              return ok;
                          });
    });
    return promise->future();
}

QFuture<QJsonArray> OfflineStore::storedEvents()
{
    const QString owner = m_owner;
    if (owner.isEmpty())
        return QtFuture::makeReadyFuture(QJsonArray());
    // Each owner's list is read from the store once, then kept in memory.
    if (m_storedEvents.contains(owner))
        return QtFuture::makeReadyFuture(m_storedEvents.value(owner));
    return thenAlive(m_mmkv->getJSON(storedEventsKey(owner)), this, [this, owner](const QJsonValue &stored) {
        // An update that landed while this read ran takes precedence over the stored list.
        if (!m_storedEvents.contains(owner))
            m_storedEvents.insert(owner, stored.toArray());
        return m_storedEvents.value(owner);
    });
}

void OfflineStore::updateStoredEvents(const QString &eventUuid, const QJsonObject &entry)
{
    const QString owner = m_owner;
    if (owner.isEmpty())
        return;
    thenAlive(storedEvents(), this, [this, owner, eventUuid, entry](QJsonArray events) {
        // Every entry for this event is removed, back to front so the indexes stay valid, and then
        // the new entry goes first. An empty entry only removes.
        for (qsizetype i = events.size() - 1; i >= 0; --i)
            if (events.at(i).toObject().value(QStringLiteral("uuid")).toString() == eventUuid)
                events.removeAt(i);
        if (!entry.isEmpty())
            events.prepend(entry);
        m_storedEvents.insert(owner, events);
        // Only a shortcut for starting without a network: a failed write costs nothing stored.
        m_mmkv->setJSON(storedEventsKey(owner), events);
    });
}

QFuture<QJsonArray> OfflineStore::loadPending(const QString &eventUuid)
{
    if (eventUuid.isEmpty())
        return QtFuture::makeReadyFuture(QJsonArray());
    auto promise = startedPromise<QJsonArray>();
    enqueue(eventUuid, [promise](const StatePtr &event) {
        // An event that is not open gives an empty queue, not an error.
        settle(promise, event->open() ? event->queue.pending : QJsonArray());
        return done();
    });
    return promise->future();
}

QFuture<int> OfflineStore::pendingCount()
{
    auto promise = startedPromise<int>();
    // With an empty event, this is the prefix shared by every queue key and journal row key.
    const QString prefix = pendingKey(QString());
    thenAlive(m_mmkv->getStringsWithPrefix(prefix), this,
              [this, prefix, promise](const std::optional<Mmkv::Texts> &rows) {
                  QSet<QString> events;
                  // For example, scanner.offline.pending:E#0000000003 gives E, so an event's queue
                  // and its journal rows count once.
                  for (const auto &row : rows.value_or(Mmkv::Texts()))
                      events.insert(row.first.mid(prefix.size()).section(u'#', 0, 0));
                  // A key with nothing after the prefix names no event and is not counted.
                  events.remove(QString());
                  if (events.isEmpty()) {
                      settle(promise, 0);
                      return;
                  }
                  // `first` is the number of events still to answer, and `second` is the entries
                  // counted so far. The promise settles when the last event answers.
                  auto counted = std::make_shared<std::pair<qsizetype, int>>(events.size(), 0);
                  for (const QString &eventUuid : std::as_const(events)) {
                      // Each event is loaded if it was not already. An event that is not open adds
                      // 0.
                      thenAlive(loadPending(eventUuid), this, [promise, counted](const QJsonArray &pending) {
                          counted->second += int(pending.size());
                          if (--counted->first == 0)
                              settle(promise, counted->second);
                      });
                  }
              });
    return promise->future();
}

QFuture<bool> OfflineStore::savePending(const QString &eventUuid, const QJsonArray &entries)
{
    auto promise = startedPromise<bool>();
    enqueue(eventUuid, [this, eventUuid, entries, promise](const StatePtr &event) {
        if (!event->open()) {
            settle(promise, false);
            return done();
        }
        const Queue before = event->queue;
        // The same write deletes the journal rows, since the new queue replaces them.
        event->queue.replace(entries);
        return settleWith(write(event, wholeQueue(eventUuid, *event), before), promise,
                          [](bool ok) { return ok; });
    });
    return promise->future();
}

QFuture<std::optional<QJsonArray>> OfflineStore::appendPending(const QString &eventUuid,
                                                               const QJsonObject &entry)
{
    auto promise = startedPromise<std::optional<QJsonArray>>();
    enqueue(eventUuid, [this, eventUuid, entry, promise](const StatePtr &event) -> QFuture<void> {
        if (!event->open()) {
            settle(promise, std::optional<QJsonArray>());
            return done();
        }
        return settleWith(append(eventUuid, event, entry), promise, [event](bool ok) {
            // The answer is the queue after the append, or none if the event was not open or the
            // write failed.
            return ok ? std::optional<QJsonArray>(event->queue.pending) : std::nullopt;
        });
    });
    return promise->future();
}

QFuture<bool> OfflineStore::append(const QString &eventUuid, const StatePtr &event, const QJsonObject &entry)
{
    Queue &queue = event->queue;
    // A nonce already queued is a success without a write, so a repeated call queues the scan
    // once.
    if (queue.nonces.contains(entry.value(QStringLiteral("client_nonce")).toString()))
        return QtFuture::makeReadyFuture(true);
    const Queue before = queue;
    const QByteArray text = compact(entry);
    queue.pending.append(entry);
    queue.noteEntry(entry);
    // pendingText is patched, not rebuilt. "[]" loses its "]" and becomes "[" + entry + "]".
    // "[{a}]" becomes "[{a}" + "," + "{b}" + "]".
    queue.pendingText.chop(1);
    if (queue.pending.size() > 1)
        queue.pendingText.append(',');
    queue.pendingText.append(text).append(']');
    // When this row would bring the journal to CompactAfter rows, the whole queue is written
    // instead, and the rows go with it.
    if (queue.journal.size() + 1 >= CompactAfter)
        return write(event, wholeQueue(eventUuid, *event), before);
    // One small row now; the whole queue is written again only every so often.
    const QString row =
        journalPrefix(eventUuid) + QStringLiteral("%1").arg(queue.nextJournal++, 10, 10, QLatin1Char('0'));
    // Row numbers are zero-padded to ten digits, so row 7 is #0000000007.
    queue.journal.append(row);
    // `before` was copied before nextJournal was raised, so a refused write also takes the number
    // back.
    return write(event, {{row, m_key->sealer().seal(text)}}, before);
}

QFuture<std::optional<QJsonArray>> OfflineStore::removePendingByNonces(const QString &eventUuid,
                                                                       const QStringList &nonces)
{
    auto promise = startedPromise<std::optional<QJsonArray>>();
    enqueue(eventUuid,
            [this, eventUuid, promise,
             drop = QSet<QString>(nonces.begin(), nonces.end())](const StatePtr &event) -> QFuture<void> {
                if (!event->open()) {
                    settle(promise, std::optional<QJsonArray>());
                    return done();
                }
                // An empty list writes nothing and answers with the queue as it is.
                if (drop.isEmpty()) {
                    settle(promise, std::optional<QJsonArray>(event->queue.pending));
                    return done();
                }
                const Queue before = event->queue;
                QJsonArray kept;
                // Only entries whose nonce is listed leave; entries appended since the upload
                // began stay.
                for (const QJsonValue &entry : std::as_const(event->queue.pending))
                    if (!drop.contains(entry.toObject().value(QStringLiteral("client_nonce")).toString()))
                        kept.append(entry);
                event->queue.replace(kept);
                event->queue.local.uploaded = before.local.uploaded;
                return settleWith(
                    write(event, wholeQueue(eventUuid, *event), before), promise, [event](bool ok) {
                        return ok ? std::optional<QJsonArray>(event->queue.pending) : std::nullopt;
                    });
            });
    return promise->future();
}

QFuture<bool> OfflineStore::rememberUploaded(const QString &eventUuid,
                                             const QHash<qint64, QString> &checkedIn)
{
    auto promise = startedPromise<bool>();
    enqueue(eventUuid, [this, eventUuid, checkedIn, promise](const StatePtr &event) {
        if (!event->open()) {
            settle(promise, false);
            return done();
        }
        const Queue before = event->queue;
        // A ticket already recorded keeps its first time.
        for (auto it = checkedIn.begin(); it != checkedIn.end(); ++it)
            if (!event->queue.local.uploaded.contains(it.key()))
                event->queue.local.uploaded.insert(it.key(), it.value());
        // The whole record is written, not just the tickets added now.
        return settleWith(write(event, {uploadedChange(eventUuid, *event)}, before), promise,
                          [](bool ok) { return ok; });
    });
    return promise->future();
}

QFuture<bool> OfflineStore::wasUploaded(const QString &eventUuid, qint64 ticketId)
{
    auto promise = startedPromise<bool>();
    enqueue(eventUuid, [promise, ticketId](const StatePtr &event) {
        // This is answered from memory even when the event is not open. An event read while locked
        // has an empty record, so it answers false.
        settle(promise, event->queue.local.uploaded.contains(ticketId));
        return done();
    });
    return promise->future();
}

QFuture<offline::Verdict> OfflineStore::scanOffline(const QString &eventUuid, const QString &code)
{
    // Judges the scan without queueing anything.
    return judge(eventUuid, code, false);
}

QFuture<offline::Verdict> OfflineStore::handleOfflineScan(const QString &eventUuid, const QString &code)
{
    // Judges the scan and, for an admission, queues it before answering.
    return judge(eventUuid, code, true);
}

QFuture<offline::Verdict> OfflineStore::judge(const QString &eventUuid, const QString &code, bool queue)
{
    if (eventUuid.isEmpty())
        return QtFuture::makeReadyFuture(offline::Verdict::missed());
    auto promise = startedPromise<offline::Verdict>();
    enqueue(eventUuid, [this, eventUuid, code, queue, promise](const StatePtr &event) -> QFuture<void> {
        // What cannot be read cannot be judged: the service decides meanwhile.
        if (!event->open()) {
            settle(promise, offline::Verdict::missed());
            return done();
        }
        // The manifest may be null. The verdict draws on it, on the queued and uploaded tickets,
        // on the current time and on a fresh nonce.
        offline::Verdict verdict = offline::judge(event->manifest.get(), event->queue.local, eventUuid, code,
                                                  m_clock(), offline::newClientNonce());
        // Only a verdict that carries a pending entry is queued; any other answers at once.
        if (!queue || !verdict.pending) {
            settle(promise, std::move(verdict));
            return done();
        }
        // The answer waits for the queue to be on disk: an admission shown is never lost,
        // and one that could not be stored is not an admission.
        const QJsonObject entry = *verdict.pending;
        return settleWith(append(eventUuid, event, entry), promise, [verdict](bool ok) mutable {
            if (!ok) {
                // A failed write takes back the admission: the entry is dropped and the verdict is
                // marked not saved.
                verdict.pending.reset();
                verdict.notSaved = true;
            }
            return verdict;
        });
    });
    return promise->future();
}

} // namespace tivora
