#pragma once

#include "OfflineManifest.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <optional>

namespace tivora::offline {

// The validator's answer: a miss (the service decides), or a result with the pending
// check-in made for it, if any.
struct Verdict {
    bool miss = true;
    QJsonObject result;
    std::optional<QJsonObject> pending;
    // Accepted, but its check-in could not be stored: not an admission.
    bool notSaved = false;

    static Verdict missed() { return {}; }
};

// What the event's queue and the answered uploads know, by ticket id: the time of the
// first queued check-in, and the check-in time of tickets an upload has checked in.
struct LocalCheckins {
    QHash<qint64, QString> queued;
    QHash<qint64, QString> uploaded;
};

// Judges one code against the manifest; stores nothing. `nonce` makes the pending entry's id.
Verdict judge(const OfflineManifest *manifest, const LocalCheckins &local, const QString &eventUuid,
              const QString &code, const QDateTime &now, const QString &nonce);

// A new client_nonce: a random version-4 UUID, lowercase, 36 characters.
QString newClientNonce();
// ISO 8601 in UTC with milliseconds and a trailing Z.
QString isoUtc(const QDateTime &when);

} // namespace tivora::offline
