#include "db/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

namespace {

// Add tables here; existing files gain new tables on the next start.
const QStringList &schema()
{
    static const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS organizers ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " name TEXT NOT NULL,"
                       " slug TEXT NOT NULL UNIQUE,"
                       " email TEXT,"
                       " phone TEXT,"
                       " description TEXT,"
                       " logo_url TEXT,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS users ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " name TEXT NOT NULL,"
                       " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                       " password_hash TEXT NOT NULL,"
                       " organizer_id INTEGER REFERENCES organizers(id),"
                       " deletion_requested_at TEXT,"
                       " deletion_scheduled_at TEXT,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tokens ("
                       " token TEXT PRIMARY KEY,"
                       " user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                       " expires_at INTEGER NOT NULL,"
                       " revoked INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabinet_preferences ("
                       " organizer_id INTEGER PRIMARY KEY REFERENCES organizers(id) ON DELETE CASCADE,"
                       " locale TEXT NOT NULL,"
                       " timezone TEXT NOT NULL,"
                       " currency_id INTEGER,"
                       " customer_locales TEXT NOT NULL)"), // JSON array of codes
        QStringLiteral("CREATE TABLE IF NOT EXISTS translations ("
                       " locale TEXT PRIMARY KEY,"
                       " version TEXT NOT NULL,"
                       " updated_at TEXT NOT NULL,"
                       " translations TEXT NOT NULL)"), // nested JSON object
        QStringLiteral("CREATE TABLE IF NOT EXISTS oauth_identities ("
                       " provider TEXT NOT NULL,"
                       " subject TEXT NOT NULL,"
                       " user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
                       " PRIMARY KEY (provider, subject))"),
    };
    return statements;
}

} // namespace

Database::Database()
    : m_connection(QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

Database::~Database()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool Database::open(const QString &path, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    try {
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
        for (const QString &statement : schema()) {
            run(statement);
        }
    } catch (const DbError &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QSqlQuery Database::run(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql)) {
        throw DbError(query.lastError().text().toStdString());
    }
    for (const QVariant &value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        throw DbError(query.lastError().text().toStdString());
    }
    return query;
}

std::optional<QSqlRecord> Database::one(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = run(sql, values);
    if (!query.next()) {
        return std::nullopt;
    }
    return query.record();
}

qint64 Database::insert(const QString &sql, const QVariantList &values) const
{
    return run(sql, values).lastInsertId().toLongLong();
}

int Database::update(const QString &sql, const QVariantList &values) const
{
    return run(sql, values).numRowsAffected();
}

QJsonValue Database::json(const QSqlRecord &record, const QString &field)
{
    return record.isNull(field) ? QJsonValue() : QJsonValue::fromVariant(record.value(field));
}

QVariant Database::nullable(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
