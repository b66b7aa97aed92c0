#include "OfflineStore.h"

#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"

#include <QJsonDocument>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace tivora {

namespace {

template<typename T> std::shared_ptr<QPromise<T>> started()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

template<typename T> void settle(const std::shared_ptr<QPromise<T>> &promise, T value)
{
    promise->addResult(std::move(value));
    promise->finish();
}

// Finishes `promise` when `write` does.
template<typename T> void settleAfter(QFuture<void> write, std::shared_ptr<QPromise<T>> promise, T value)
{
    write.then([promise, value = std::move(value)]() mutable { settle(promise, std::move(value)); });
}

std::optional<QJsonDocument> parsed(const std::optional<QByteArray> &text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(*text, &error);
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

} // namespace

struct OfflineStore::EventState {
    bool loading = false;
    bool loaded = false;
    std::vector<std::function<void(EventState &)>> waiting;

    ManifestPtr manifest;
    QJsonArray pending;
    QByteArray pendingText; // compact JSON of `pending`, so an append does not serialise it all again
    QSet<QString> nonces;
    offline::LocalCheckins local;
    // Appends since the queue was last written whole, one small row each.
    QStringList journal;
    qint64 nextJournal = 1;

    void indexPending()
    {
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
};

OfflineStore::OfflineStore(Mmkv *mmkv, SecureStorage *secrets, QObject *parent)
    : QObject(parent)
    , m_mmkv(mmkv)
    , m_secrets(secrets)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{}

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
    return pendingKey(eventUuid) + u'#';
}

QString OfflineStore::uploadedKey(const QString &eventUuid)
{
    return QStringLiteral("scanner.offline.uploaded:") + eventUuid;
}

QString OfflineStore::storedEventsKey()
{
    return QStringLiteral("scanner.offline.events");
}

QString OfflineStore::sealKeyName()
{
    return QStringLiteral("scanner.offline.key");
}

bool OfflineStore::sealing() const
{
    return m_sealer.sealing();
}

QFuture<void> OfflineStore::ready()
{
    if (m_readyStarted)
        return m_ready;
    m_readyStarted = true;
    if (!m_secrets) {
        m_ready = QtFuture::makeReadyFuture();
        return m_ready;
    }
    // A key that cannot be read back is no key: values sealed with it could never be opened.
    auto promise = started<bool>();
    const QString name = sealKeyName();
    thenAlive(m_secrets->getSecret(name), this, [this, promise, name](const std::optional<QString> &stored) {
        const QByteArray key = stored ? QByteArray::fromBase64(stored->toLatin1()) : QByteArray();
        if (key.size() == SealedText::KeyBytes) {
            m_sealer = SealedText(key);
            settle(promise, true);
            return;
        }
        const QByteArray made = SealedText::newKey();
        if (made.isEmpty()) {
            settle(promise, true);
            return;
        }
        const QString text = QString::fromLatin1(made.toBase64());
        thenAlive(m_secrets->setSecret(name, text), this, [this, promise, name, made, text] {
            thenAlive(m_secrets->getSecret(name), this,
                      [this, promise, made, text](const std::optional<QString> &back) {
                          if (back == text)
                              m_sealer = SealedText(made);
                          settle(promise, true);
                      });
        });
    });
    m_ready = promise->future().then([](bool) {});
    return m_ready;
}

OfflineStore::EventState &OfflineStore::state(const QString &eventUuid)
{
    std::shared_ptr<EventState> &slot = m_events[eventUuid];
    if (!slot)
        slot = std::make_shared<EventState>();
    return *slot;
}

void OfflineStore::whenLoaded(const QString &eventUuid, std::function<void(EventState &)> work)
{
    EventState &event = state(eventUuid);
    if (event.loaded) {
        work(event);
        return;
    }
    event.waiting.push_back(std::move(work));
    if (!event.loading) {
        event.loading = true;
        load(eventUuid);
    }
}

void OfflineStore::load(const QString &eventUuid)
{
    // The three values are read in order; the manifest is parsed and indexed off this thread.
    thenAlive(ready(), this, [this, eventUuid] {
        auto manifestText = m_mmkv->getString(manifestKey(eventUuid));
        auto pendingText = m_mmkv->getString(pendingKey(eventUuid));
        auto uploadedText = m_mmkv->getString(uploadedKey(eventUuid));
        auto journalTexts = m_mmkv->getStringsWithPrefix(journalPrefix(eventUuid));
        const SealedText sealer = m_sealer;
        auto manifest =
            manifestText.then(QtFuture::Launch::Async, [sealer](const std::optional<QString> &text) {
                const std::optional<QByteArray> opened = text ? sealer.open(*text) : std::nullopt;
                if (opened && OfflineManifest::isPacked(*opened))
                    return OfflineManifest::unpack(*opened);
                const std::optional<QJsonDocument> document = parsed(opened);
                if (!document || !document->isObject())
                    return ManifestPtr();
                return ManifestPtr(std::make_shared<OfflineManifest>(document->object()));
            });
        // The store answers in call order: once the last read is in, so are the others.
        journalTexts.then(this, [this, eventUuid, manifest, pendingText, uploadedText,
                                 sealer](const QList<std::pair<QString, QString>> &journal) mutable {
            manifest.then(this, [this, eventUuid, sealer, journal, pending = pendingText.result(),
                                 uploaded = uploadedText.result()](const ManifestPtr &parsedManifest) {
                EventState &event = state(eventUuid);
                event.manifest = parsedManifest;
                const std::optional<QJsonDocument> queue =
                    parsed(pending ? sealer.open(*pending) : std::nullopt);
                event.pending = queue && queue->isArray() ? queue->array() : QJsonArray();
                event.indexPending();
                for (const auto &[key, text] : journal) {
                    event.journal.append(key);
                    event.nextJournal = std::max(event.nextJournal, key.section(u'#', -1).toLongLong() + 1);
                    const std::optional<QJsonDocument> entry = parsed(sealer.open(text));
                    const QJsonObject appended = entry && entry->isObject() ? entry->object() : QJsonObject();
                    const QString nonce = appended.value(QStringLiteral("client_nonce")).toString();
                    if (!nonce.isEmpty() && !event.nonces.contains(nonce)) {
                        event.pending.append(appended);
                        event.noteEntry(appended);
                    }
                }
                event.pendingText = compact(event.pending);
                const std::optional<QJsonDocument> checked =
                    parsed(uploaded ? sealer.open(*uploaded) : std::nullopt);
                const QJsonObject byTicket =
                    checked && checked->isObject() ? checked->object() : QJsonObject();
                for (auto it = byTicket.begin(); it != byTicket.end(); ++it)
                    event.local.uploaded.insert(it.key().toLongLong(), it.value().toString());
                event.loaded = true;
                event.loading = false;
                auto waiting = std::move(event.waiting);
                event.waiting.clear();
                for (auto &work : waiting)
                    work(event);
            });
        });
    });
}

QFuture<QJsonValue> OfflineStore::loadManifest(const QString &eventUuid)
{
    return manifest(eventUuid).then([](const ManifestPtr &loaded) {
        return loaded ? QJsonValue(loaded->summary()) : QJsonValue(QJsonValue::Null);
    });
}

QFuture<ManifestPtr> OfflineStore::manifest(const QString &eventUuid)
{
    if (eventUuid.isEmpty())
        return QtFuture::makeReadyFuture(ManifestPtr());
    auto promise = started<ManifestPtr>();
    whenLoaded(eventUuid, [promise](EventState &event) { settle(promise, event.manifest); });
    return promise->future();
}

QFuture<void> OfflineStore::saveManifest(const QString &eventUuid, const QJsonObject &manifest)
{
    auto promise = started<bool>();
    const SealedText sealer = m_sealer;
    // Index and seal off this thread: a manifest can hold a hundred thousand tickets.
    // Sealed, the packed form is stored; without a key, the JSON text as it came.
    auto prepared = QtConcurrent::run([manifest, sealer] {
        auto indexed = std::make_shared<const OfflineManifest>(manifest);
        return std::make_pair(ManifestPtr(indexed), sealer.sealing() ? sealer.seal(indexed->packed())
                                                                     : sealer.seal(compact(manifest)));
    });
    whenLoaded(eventUuid, [this, eventUuid, promise, prepared](EventState &) mutable {
        prepared.then(this, [this, eventUuid, promise](const std::pair<ManifestPtr, QString> &ready) {
            EventState &event = state(eventUuid);
            event.manifest = ready.first;
            event.local.uploaded.clear();
            QFuture<void> written = m_mmkv->setString(manifestKey(eventUuid), ready.second);
            writeUploaded(eventUuid, event);
            updateStoredEvents(eventUuid, QJsonObject{{QStringLiteral("uuid"), eventUuid},
                                                      {QStringLiteral("name"), ready.first->eventName()}});
            settleAfter(written, promise, true);
        });
    });
    return promise->future().then([](bool) {});
}

QFuture<void> OfflineStore::deleteManifest(const QString &eventUuid)
{
    auto promise = started<bool>();
    whenLoaded(eventUuid, [this, eventUuid, promise](EventState &event) {
        event.manifest.reset();
        QFuture<void> removed = m_mmkv->remove(manifestKey(eventUuid));
        updateStoredEvents(eventUuid, {});
        settleAfter(removed, promise, true);
    });
    return promise->future().then([](bool) {});
}

QFuture<QJsonArray> OfflineStore::storedEvents()
{
    if (m_storedEvents)
        return QtFuture::makeReadyFuture(*m_storedEvents);
    return thenAlive(m_mmkv->getJSON(storedEventsKey()), this, [this](const QJsonValue &stored) {
        if (!m_storedEvents)
            m_storedEvents = stored.toArray();
        return *m_storedEvents;
    });
}

void OfflineStore::updateStoredEvents(const QString &eventUuid, const QJsonObject &entry)
{
    storedEvents().then(this, [this, eventUuid, entry](QJsonArray events) {
        for (qsizetype i = events.size() - 1; i >= 0; --i)
            if (events.at(i).toObject().value(QStringLiteral("uuid")).toString() == eventUuid)
                events.removeAt(i);
        if (!entry.isEmpty())
            events.prepend(entry);
        m_storedEvents = events;
        m_mmkv->setJSON(storedEventsKey(), events);
    });
}

QFuture<QJsonArray> OfflineStore::loadPending(const QString &eventUuid)
{
    if (eventUuid.isEmpty())
        return QtFuture::makeReadyFuture(QJsonArray());
    auto promise = started<QJsonArray>();
    whenLoaded(eventUuid, [promise](EventState &event) { settle(promise, event.pending); });
    return promise->future();
}

QFuture<void> OfflineStore::savePending(const QString &eventUuid, const QJsonArray &entries)
{
    auto promise = started<bool>();
    whenLoaded(eventUuid, [this, eventUuid, entries, promise](EventState &event) {
        event.pending = entries;
        event.pendingText = compact(entries);
        event.indexPending();
        settleAfter(writePending(eventUuid, event), promise, true);
    });
    return promise->future().then([](bool) {});
}

QFuture<QJsonArray> OfflineStore::appendPending(const QString &eventUuid, const QJsonObject &entry)
{
    auto promise = started<QJsonArray>();
    whenLoaded(eventUuid, [this, eventUuid, entry, promise](EventState &event) {
        if (event.nonces.contains(entry.value(QStringLiteral("client_nonce")).toString())) {
            settle(promise, event.pending);
            return;
        }
        const QByteArray text = compact(entry);
        event.pending.append(entry);
        event.noteEntry(entry);
        event.pendingText.chop(1);
        if (event.pending.size() > 1)
            event.pendingText.append(',');
        event.pendingText.append(text).append(']');
        // One small row now; the whole queue is written again only every so often.
        const QString row = journalPrefix(eventUuid) +
                            QStringLiteral("%1").arg(event.nextJournal++, 10, 10, QLatin1Char('0'));
        event.journal.append(row);
        QFuture<void> written = m_mmkv->setString(row, m_sealer.seal(text));
        if (event.journal.size() >= CompactAfter)
            writePending(eventUuid, event);
        settleAfter(written, promise, event.pending);
    });
    return promise->future();
}

QFuture<QJsonArray> OfflineStore::removePendingByNonces(const QString &eventUuid, const QStringList &nonces)
{
    auto promise = started<QJsonArray>();
    whenLoaded(eventUuid, [this, eventUuid, promise,
                           drop = QSet<QString>(nonces.begin(), nonces.end())](EventState &event) {
        if (drop.isEmpty()) {
            settle(promise, event.pending);
            return;
        }
        QJsonArray kept;
        for (const QJsonValue &entry : std::as_const(event.pending))
            if (!drop.contains(entry.toObject().value(QStringLiteral("client_nonce")).toString()))
                kept.append(entry);
        event.pending = kept;
        event.pendingText = compact(kept);
        event.indexPending();
        settleAfter(writePending(eventUuid, event), promise, event.pending);
    });
    return promise->future();
}

QFuture<void> OfflineStore::rememberUploaded(const QString &eventUuid,
                                             const QHash<qint64, QString> &checkedIn)
{
    auto promise = started<bool>();
    whenLoaded(eventUuid, [this, eventUuid, checkedIn, promise](EventState &event) {
        for (auto it = checkedIn.begin(); it != checkedIn.end(); ++it)
            if (!event.local.uploaded.contains(it.key()))
                event.local.uploaded.insert(it.key(), it.value());
        settleAfter(writeUploaded(eventUuid, event), promise, true);
    });
    return promise->future().then([](bool) {});
}

QFuture<void> OfflineStore::writePending(const QString &eventUuid, EventState &state)
{
    // The whole queue and the end of its journal in one transaction: never both, never neither.
    QList<std::pair<QString, std::optional<QString>>> changes{
        {pendingKey(eventUuid), m_sealer.seal(state.pendingText)}};
    for (const QString &row : std::as_const(state.journal))
        changes.append({row, std::nullopt});
    state.journal.clear();
    return m_mmkv->change(changes);
}

QFuture<void> OfflineStore::writeUploaded(const QString &eventUuid, const EventState &state)
{
    QJsonObject byTicket;
    for (auto it = state.local.uploaded.begin(); it != state.local.uploaded.end(); ++it)
        byTicket.insert(QString::number(it.key()), it.value());
    return m_mmkv->setString(uploadedKey(eventUuid), m_sealer.seal(compact(byTicket)));
}

QFuture<offline::Verdict> OfflineStore::scanOffline(const QString &eventUuid, const QString &code)
{
    return judge(eventUuid, code, false);
}

QFuture<offline::Verdict> OfflineStore::handleOfflineScan(const QString &eventUuid, const QString &code)
{
    return judge(eventUuid, code, true);
}

QFuture<offline::Verdict> OfflineStore::judge(const QString &eventUuid, const QString &code, bool queue)
{
    if (eventUuid.isEmpty())
        return QtFuture::makeReadyFuture(offline::Verdict::missed());
    auto promise = started<offline::Verdict>();
    whenLoaded(eventUuid, [this, eventUuid, code, queue, promise](EventState &event) {
        offline::Verdict verdict = offline::judge(event.manifest.get(), event.local, eventUuid, code,
                                                  m_clock(), offline::newClientNonce());
        if (!queue || !verdict.pending) {
            settle(promise, std::move(verdict));
            return;
        }
        // The answer waits for the queue to be on disk: an admission shown is never lost.
        appendPending(eventUuid, *verdict.pending).then([promise, verdict](const QJsonArray &) {
            settle(promise, verdict);
        });
    });
    return promise->future();
}

} // namespace tivora
