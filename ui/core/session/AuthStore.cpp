#include "AuthStore.h"

#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "util/Futures.h"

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

QFuture<void> AuthStore::setSession(const QJsonObject &session)
{
    emit sessionChanging();
    const qint64 expiresAt = QDateTime::currentMSecsSinceEpoch() +
                             static_cast<qint64>(session.value("expires_in").toDouble() * 1000);
    const QJsonObject user = session.value("user").toObject();
    const QJsonObject organizer = session.value("organizer").toObject();
    m_tokens->setAccessToken(session.value("access_token").toString(), expiresAt);
    m_mmkv->setJSON(userKey(), user);
    QFuture<void> stored = m_mmkv->setJSON(organizerKey(), organizer);
    // The token is usable at once (the credential store keeps it in memory).
    apply(Status::Authenticated, user, organizer);
    return stored;
}

QFuture<void> AuthStore::setProfile(const QJsonObject &user, const QJsonObject &organizer)
{
    m_mmkv->setJSON(userKey(), user);
    QFuture<void> stored = m_mmkv->setJSON(organizerKey(), organizer);
    apply(m_status, user, organizer);
    return stored;
}

QFuture<void> AuthStore::clear()
{
    // A guest signing out again (a refused sign-in runs the unauthorized handler) changes
    // no session; the sign-in form must keep what was typed.
    if (m_status != Status::Guest)
        emit sessionChanging();
    QFuture<void> tokens = m_tokens->clear();
    m_mmkv->remove(userKey());
    QFuture<void> removed = m_mmkv->remove(organizerKey());
    apply(Status::Guest, {}, {});
    return thenAlive(tokens, this, [removed] { return removed; }).unwrap();
}

} // namespace tivora
