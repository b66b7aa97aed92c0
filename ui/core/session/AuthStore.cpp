#include "AuthStore.h"

#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"
#include "util/JsonText.h"

#include <QDateTime>
#include <memory>

namespace tivora {

AuthStore::AuthStore(SecureStorage *tokens, Mmkv *mmkv, QObject *parent)
    : QObject(parent)
    , m_tokens(tokens)
    , m_mmkv(mmkv)
{}

QString AuthStore::statusName() const
{
    switch (m_status) {
    case Status::Unknown:
        break;
    case Status::Guest:
        return QStringLiteral("guest");
    case Status::Authenticated:
        return QStringLiteral("authenticated");
    }
    return QStringLiteral("unknown");
}

void AuthStore::apply(Status status, const QJsonObject &user, const QJsonObject &organizer)
{
    const bool statusChange = status != m_status;
    const bool profileChange = user != m_user || organizer != m_organizer;
    m_status = status;
    m_user = user;
    m_organizer = organizer;
    if (profileChange)
        emit profileChanged();
    if (statusChange)
        emit statusChanged();
}

QFuture<void> AuthStore::hydrate()
{
    // The user and organizer records are read beside the token, which the credential store
    // may be slow to give. They are stored with every session and removed with it: with
    // neither, no session was stored, so the status is guest at once and the token read only
    // confirms it. The token still decides: found after all (the records were lost), it
    // makes the session.
    struct Records {
        QJsonValue user;
        QJsonValue organizer;
    };
    auto records = std::make_shared<Records>();
    const quint64 started = m_generation;
    QFuture<void> userRead = thenAlive(m_mmkv->getJSON(userKey()), this,
                                       [records](const QJsonValue &user) { records->user = user; });
    QFuture<void> recordsRead =
        thenAlive(m_mmkv->getJSON(organizerKey()), this,
                  [this, records, userRead, started](const QJsonValue &organizer) {
                      records->organizer = organizer;
                      return thenAlive(userRead, this, [this, records, started] {
                          if (m_generation == started && m_status == Status::Unknown &&
                              records->user.isNull() && records->organizer.isNull())
                              apply(Status::Guest, {}, {});
                      });
                  })
            .unwrap();
    return thenAlive(m_tokens->getAccessToken(), this,
                     [this, records, recordsRead, started](const std::optional<QString> &token) {
                         return thenAlive(recordsRead, this, [this, records, token, started] {
                             // A sign-in or sign-out made while the credential store was
                             // answering is newer.
                             if (m_generation != started)
                                 return;
                             if (token)
                                 apply(Status::Authenticated, records->user.toObject(),
                                       records->organizer.toObject());
                             else
                                 apply(Status::Guest, {}, {});
                         });
                     })
        .unwrap();
}

QFuture<bool> AuthStore::setSession(const QJsonObject &session)
{
    emit sessionChanging();
    ++m_generation;
    const qint64 expiresAt = QDateTime::currentMSecsSinceEpoch() +
                             static_cast<qint64>(session.value("expires_in").toDouble() * 1000);
    const QJsonObject user = session.value("user").toObject();
    const QJsonObject organizer = session.value("organizer").toObject();
    QFuture<bool> token = m_tokens->setAccessToken(session.value("access_token").toString(), expiresAt);
    QFuture<bool> records = storeProfile(user, organizer);
    // The token is usable at once (the credential store keeps it in memory).
    apply(Status::Authenticated, user, organizer);
    return bothDone(token, records);
}

QFuture<bool> AuthStore::setProfile(const QJsonObject &user, const QJsonObject &organizer)
{
    if (m_status != Status::Authenticated)
        return QtFuture::makeReadyFuture(false);
    QFuture<bool> stored = storeProfile(user, organizer);
    apply(m_status, user, organizer);
    return stored;
}

QFuture<bool> AuthStore::clear()
{
    // A guest signing out again (a refused sign-in runs the unauthorized handler) changes
    // no session; the sign-in form must keep what was typed.
    const bool signedIn = m_status != Status::Guest;
    ++m_generation;
    QFuture<bool> tokens = m_tokens->clear();
    apply(Status::Guest, {}, {});
    if (signedIn)
        emit sessionChanging();
    QFuture<bool> records = m_mmkv->change({{userKey(), std::nullopt}, {organizerKey(), std::nullopt}});
    return bothDone(tokens, records);
}

QFuture<bool> AuthStore::storeProfile(const QJsonObject &user, const QJsonObject &organizer)
{
    return m_mmkv->change({{userKey(), QString::fromUtf8(toJsonText(user))},
                           {organizerKey(), QString::fromUtf8(toJsonText(organizer))}});
}

QFuture<bool> AuthStore::bothDone(QFuture<bool> first, QFuture<bool> second)
{
    return thenAlive(first, this,
                     [second](bool firstDone) mutable {
                         return second.then([firstDone](bool secondDone) { return firstDone && secondDone; });
                     })
        .unwrap();
}

} // namespace tivora
