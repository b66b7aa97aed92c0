#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>

namespace tivora {

class Mmkv;
class SecureStorage;

// Whether an organizer is signed in, and who. The token lives in the credential store,
// the user and organizer records in the key-value store; the status is derived at start.
class AuthStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY statusChanged)
    Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY statusChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY profileChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY profileChanged)

public:
    enum class Status { Unknown, Guest, Authenticated };
    Q_ENUM(Status)

    static QString userKey() { return QStringLiteral("tivora.auth.user"); }
    static QString organizerKey() { return QStringLiteral("tivora.auth.organizer"); }

    AuthStore(SecureStorage *tokens, Mmkv *mmkv, QObject *parent = nullptr);

    Status status() const { return m_status; }
    QString statusName() const;
    bool isAuthenticated() const { return m_status == Status::Authenticated; }
    QJsonObject user() const { return m_user; }
    QString userName() const { return m_user.value(QLatin1String("name")).toString(); }
    QString userEmail() const { return m_user.value(QLatin1String("email")).toString(); }
    QJsonObject organizer() const { return m_organizer; }

    QFuture<void> hydrate();
    // From a session record: access_token, expires_in, user, organizer. Whether the token
    // and both records were stored.
    QFuture<bool> setSession(const QJsonObject &session);
    // Only while signed in: whether both records were stored.
    QFuture<bool> setProfile(const QJsonObject &user, const QJsonObject &organizer);
    // Signs out: the token is gone and the status is guest before anyone hears of it, then
    // what belonged to the session is wiped and the records are removed from the store.
    // Whether the token and both records were removed.
    QFuture<bool> clear();
    // Changes with every sign-in and sign-out: an answer asked for in an earlier session
    // must not change this one.
    quint64 generation() const { return m_generation; }

signals:
    void statusChanged();
    void profileChanged();
    // Someone signs in or out: whatever belonged to the previous session must go first.
    void sessionChanging();

private:
    void apply(Status status, const QJsonObject &user, const QJsonObject &organizer);
    QFuture<bool> storeProfile(const QJsonObject &user, const QJsonObject &organizer);
    QFuture<bool> bothDone(QFuture<bool> first, QFuture<bool> second);

    SecureStorage *m_tokens;
    Mmkv *m_mmkv;
    Status m_status = Status::Unknown;
    quint64 m_generation = 0;
    QJsonObject m_user;
    QJsonObject m_organizer;
};

} // namespace tivora
