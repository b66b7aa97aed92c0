#include "AuthStore.h"

#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"
#include "util/JsonText.h"

#include <QDateTime>
#include <QPromise>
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
    return thenAlive(m_tokens->getAccessToken(), this,
                     [this](const std::optional<QString> &token) {
                         if (!token) {
                             apply(Status::Guest, {}, {});
                             return QtFuture::makeReadyFuture();
                         }
                         // Both records at once; either may be missing.
                         auto user = std::make_shared<QJsonObject>();
                         QFuture<void> userRead =
                             thenAlive(m_mmkv->getJSON(userKey()), this,
                                       [user](const QJsonValue &value) { *user = value.toObject(); });
                         return thenAlive(m_mmkv->getJSON(organizerKey()), this,
                                          [this, user, userRead](const QJsonValue &organizer) {
                                              return thenAlive(userRead, this, [this, user, organizer] {
                                                  apply(Status::Authenticated, *user, organizer.toObject());
                                              });
                                          })
                             .unwrap();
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
