/*
 * Reads and writes users, organizers and provider identities through the shared Database. Rows
 * become User values that carry both typed fields and the JSON the API shows. createWithOrganizer
 * creates the organizer, the user and the caller's setUp step in one transaction, then reads the
 * user back so callers get the stored record. Organizer slugs come from the name and are made
 * unique by probing the table.
 */
#include "auth/Accounts.h"

#include "auth/Credentials.h"
#include "db/Database.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

QString now()
{
    // Timestamps are stored as ISO 8601 UTC text.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

const QString kSelectUser = QStringLiteral("SELECT id, name, email, password_hash, organizer_id,"
                                           " deletion_requested_at, deletion_scheduled_at FROM users");

QString slugify(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    // Lowercasing first keeps capitals as letters, while spaces, punctuation and non-ASCII
    // characters collapse into single hyphens: "Café Nights!" becomes "caf-nights" once the ends
    // are trimmed.
    QString slug = name.toLower().replace(separators, QStringLiteral("-"));
    while (slug.startsWith(u'-')) {
        slug.remove(0, 1);
    }
    while (slug.endsWith(u'-')) {
        slug.chop(1);
    }
    // A name with no ASCII letters or digits still gets a slug.
    return slug.isEmpty() ? QStringLiteral("organizer") : slug;
}

} // namespace

Accounts::Accounts(const Database &db)
    : m_db(db)
{}

std::optional<User> Accounts::findByEmail(const QString &email) const
{
    return findUser(kSelectUser + QStringLiteral(" WHERE email = ?"), email);
}

std::optional<User> Accounts::findById(qint64 id) const
{
    return findUser(kSelectUser + QStringLiteral(" WHERE id = ?"), id);
}

std::optional<User> Accounts::findUser(const QString &sql, const QVariant &value) const
{
    const std::optional<QSqlRecord> row = m_db.one(sql, {value});
    if (!row) {
        return std::nullopt;
    }
    User user;
    user.id = row->value(QStringLiteral("id")).toLongLong();
    user.name = row->value(QStringLiteral("name")).toString();
    user.email = row->value(QStringLiteral("email")).toString();
    user.passwordHash = row->value(QStringLiteral("password_hash")).toString();
    // A NULL organizer_id leaves organizerId empty rather than 0.
    if (!row->isNull(QStringLiteral("organizer_id"))) {
        user.organizerId = row->value(QStringLiteral("organizer_id")).toLongLong();
    }
    // The JSON leaves out the password hash and organizer_id.
    user.json = QJsonObject{
        {QStringLiteral("id"), user.id},
        {QStringLiteral("name"), user.name},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("deletion_requested_at"),
         Database::json(*row, QStringLiteral("deletion_requested_at"))},
        {QStringLiteral("deletion_scheduled_at"),
         Database::json(*row, QStringLiteral("deletion_scheduled_at"))},
    };
    return user;
}

qint64 Accounts::createOrganizer(const NewOrganizer &organizer) const
{
    // The slug is chosen by a query run before this insert.
    return m_db.insert(
        QStringLiteral("INSERT INTO organizers (name, slug, email, phone, description, created_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)"),
        {organizer.name, uniqueSlug(organizer.name), Database::nullable(organizer.email),
         Database::nullable(organizer.phone), Database::nullable(organizer.description), now()});
}

qint64 Accounts::createUser(const QString &name, const QString &email, const QString &password,
                            std::optional<qint64> organizerId) const
{
    // The password is stored only as a salted hash; a missing organizer binds as SQL NULL.
    return m_db.insert(
        QStringLiteral("INSERT INTO users (name, email, password_hash, organizer_id, created_at)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {name, email, hashPassword(password), organizerId ? QVariant(*organizerId) : QVariant(), now()});
}

User Accounts::createWithOrganizer(const QString &name, const QString &email, const QString &password,
                                   const std::function<void(qint64, qint64)> &setUp) const
{
    qint64 userId = 0;
    m_db.transaction([&] {
        // The organizer takes the user's name and email, with no phone or description.
        const qint64 organizerId = createOrganizer({name, email, {}, {}});
        userId = createUser(name, email, password, organizerId);
        if (setUp) {
            setUp(userId, organizerId);
        }
    });
    // value() throws std::bad_optional_access if the new user cannot be read back.
    return findById(userId).value();
}

std::optional<User> Accounts::findByIdentity(const QString &provider, const QString &subject) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(QStringLiteral("SELECT user_id FROM oauth_identities WHERE provider = ? AND subject = ?"),
                 {provider, subject});
    // A binding whose user row is gone yields nullopt, just as a missing binding does.
    return row ? findById(row->value(0).toLongLong()) : std::nullopt;
}

void Accounts::bindIdentity(const QString &provider, const QString &subject, qint64 userId) const
{
    m_db.insert(QStringLiteral("INSERT INTO oauth_identities (provider, subject, user_id) VALUES (?, ?, ?)"),
                {provider, subject, userId});
}

QJsonValue Accounts::organizerJson(std::optional<qint64> organizerId) const
{
    // A user without an organizer skips the query and yields JSON null.
    const std::optional<QSqlRecord> row =
        organizerId ? m_db.one(QStringLiteral("SELECT id, name, slug, email, phone, description, logo_url"
                                              " FROM organizers WHERE id = ?"),
                               {*organizerId})
                    : std::nullopt;
    if (!row) {
        return QJsonValue();
    }
    QJsonObject organizer;
    for (int i = 0; i < row->count(); ++i) {
        // Every selected column becomes a key under its own column name, so changing the SELECT
        // changes the API shape.
        organizer.insert(row->fieldName(i), Database::json(*row, row->fieldName(i)));
    }
    return organizer;
}

QString Accounts::uniqueSlug(const QString &name) const
{
    const QString base = slugify(name);
    QString slug = base;
    // Tries the base, then base-2, base-3 and so on until no organizer has it: a second "Acme"
    // gets acme-2.
    for (int n = 2; m_db.one(QStringLiteral("SELECT 1 FROM organizers WHERE slug = ?"), {slug}); ++n) {
        slug = base + u'-' + QString::number(n);
    }
    return slug;
}
