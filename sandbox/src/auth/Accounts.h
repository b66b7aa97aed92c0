#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class Database;

struct User {
    qint64 id = 0;
    QString name;
    QString email;
    QString passwordHash;
    std::optional<qint64> organizerId;
    QJsonObject json; // the record as the API returns it
};

struct NewOrganizer {
    QString name;
    QString email;
    QString phone;
    QString description;
};

// Users and the organizers they belong to.
class Accounts {
public:
    explicit Accounts(const Database &db);

    // E-mail comparison ignores case.
    std::optional<User> findByEmail(const QString &email) const;
    std::optional<User> findById(qint64 id) const;

    qint64 createOrganizer(const NewOrganizer &organizer) const;
    qint64 createUser(const QString &name, const QString &email, const QString &password,
                      std::optional<qint64> organizerId) const;

    // A new user with an organizer of their own, named after them. setUp runs in the same
    // transaction with the new user's and organizer's ids.
    User createWithOrganizer(const QString &name, const QString &email, const QString &password,
                             const std::function<void(qint64 userId, qint64 organizerId)> &setUp = {}) const;

    // The user signed in through an identity provider's subject, if one is bound.
    std::optional<User> findByIdentity(const QString &provider, const QString &subject) const;
    void bindIdentity(const QString &provider, const QString &subject, qint64 userId) const;

    // null when the user has no organizer.
    QJsonValue organizerJson(std::optional<qint64> organizerId) const;

private:
    std::optional<User> findUser(const QString &sql, const QVariant &value) const;
    QString uniqueSlug(const QString &name) const;

    const Database &m_db;
};
