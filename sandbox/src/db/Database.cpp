/*
 * Wraps one named Qt SQLite connection. The constructor picks a unique connection name, and open
 * creates the file's tables and indexes from schema(). The query helpers prepare SQL, bind
 * positional ? values and execute it, throwing DbError on any failure. one returns the first row,
 * insert returns the new rowid, and update returns the changed-row count. open must succeed before
 * the helpers are used, and the destructor closes and unregisters the connection.
 */
#include "db/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

namespace {

// Add tables here; existing files gain new tables on the next start.
const QStringList &schema()
{
    // Every statement uses IF NOT EXISTS, so running the whole list on each open leaves existing
    // data alone and creates only the tables and indexes a file lacks. Because an existing table
    // is skipped, editing its CREATE TABLE here does not change files that already have it. Each
    // index follows the table it covers, which CREATE INDEX requires. The partial unique index
    // checkins_active makes a second unreverted check-in for one ticket fail with a constraint
    // error, which run reports as DbError. users.email uses COLLATE NOCASE, so uniqueness ignores
    // ASCII case.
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
        // Dates are stored as UTC "yyyy-MM-ddTHH:mm:ssZ" so text order is time order.
        QStringLiteral("CREATE TABLE IF NOT EXISTS events ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " uuid TEXT NOT NULL UNIQUE,"
                       " organizer_id INTEGER NOT NULL REFERENCES organizers(id) ON DELETE CASCADE,"
                       " demo_key TEXT," // set on seeded rows, so a restart adds only missing ones
                       " name TEXT,"
                       " name_folded TEXT NOT NULL DEFAULT ''," // lower-cased name: LIKE folds ASCII only
                       " timezone TEXT,"
                       " is_published INTEGER NOT NULL DEFAULT 0,"
                       " is_archived INTEGER NOT NULL DEFAULT 0,"
                       " event_url TEXT,"
                       " event_format TEXT NOT NULL DEFAULT 'offline',"
                       " age_limit INTEGER,"
                       " dog_friendly INTEGER NOT NULL DEFAULT 0,"
                       " is_international INTEGER NOT NULL DEFAULT 0,"
                       " languages TEXT NOT NULL DEFAULT '[]'," // JSON array of language ids
                       " currency_id INTEGER,"
                       " default_price REAL,"
                       " venue TEXT,"                   // JSON object
                       " contacts TEXT,"                // JSON object
                       " checkout_contact_fields TEXT," // JSON object
                       " description TEXT,"
                       " orders_paid INTEGER NOT NULL DEFAULT 0,"
                       " orders_unpaid INTEGER NOT NULL DEFAULT 0,"
                       " created_at TEXT NOT NULL,"
                       " updated_at TEXT NOT NULL,"
                       " UNIQUE (organizer_id, demo_key))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS event_schedule ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " name TEXT,"
                       " date_start TEXT NOT NULL,"
                       " date_end TEXT,"
                       " capacity INTEGER,"
                       " visible INTEGER NOT NULL DEFAULT 1,"
                       " has_paid_orders INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS event_schedule_event ON event_schedule (event_id, date_start)"),
        // Slots from before visibility could be set: answered without `visible` until a change sets it.
        QStringLiteral("CREATE TABLE IF NOT EXISTS event_schedule_visibility_unset ("
                       " slot_id INTEGER PRIMARY KEY REFERENCES event_schedule(id) ON DELETE CASCADE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_categories ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " key TEXT NOT NULL,"
                       " name TEXT NOT NULL,"
                       " name_i18n TEXT," // JSON object of language code to text, wins over name
                       " price REAL,"
                       " quantity INTEGER,"
                       " sold INTEGER NOT NULL DEFAULT 0,"
                       " revenue REAL NOT NULL DEFAULT 0,"
                       " color TEXT,"
                       " is_system INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ticket_categories_event ON ticket_categories (event_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS custom_fields ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " label TEXT NOT NULL,"
                       " type TEXT NOT NULL,"
                       " required INTEGER NOT NULL DEFAULT 0,"
                       " options TEXT," // JSON array, null for text types
                       " is_active INTEGER NOT NULL DEFAULT 1,"
                       " sort_order INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS custom_fields_event ON custom_fields (event_id, sort_order)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS participants ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " participant_key TEXT NOT NULL,"
                       " name TEXT,"
                       " email TEXT,"
                       " phone TEXT,"
                       " search_folded TEXT NOT NULL DEFAULT ''," // name, e-mail and phone, lower-cased
                       " contact_fields TEXT NOT NULL DEFAULT '[]',"
                       " custom_answers TEXT NOT NULL DEFAULT '[]',"
                       " last_order_at TEXT,"
                       " orders_count INTEGER NOT NULL DEFAULT 1,"
                       " tickets_count INTEGER NOT NULL DEFAULT 1,"
                       " tickets_total INTEGER NOT NULL DEFAULT 1,"
                       " tickets_checked_in INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS participants_event ON participants (event_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS media_files ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " organizer_id INTEGER NOT NULL REFERENCES organizers(id) ON DELETE CASCADE,"
                       " filename TEXT NOT NULL,"
                       " mime_type TEXT NOT NULL,"
                       " size INTEGER NOT NULL,"
                       " data BLOB NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS event_card_media ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " media_id INTEGER NOT NULL REFERENCES media_files(id),"
                       " sort_order INTEGER NOT NULL DEFAULT 0)"),
        // Status ids: 1 pending, 2 paid, 4 refunded, 7 cancelled by the service.
        QStringLiteral("CREATE TABLE IF NOT EXISTS orders ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " signature TEXT NOT NULL UNIQUE,"
                       " number INTEGER NOT NULL,"
                       " status_id INTEGER NOT NULL,"
                       " is_refunded INTEGER NOT NULL DEFAULT 0,"
                       " buyer_name TEXT,"
                       " buyer_email TEXT,"
                       " buyer_phone TEXT,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS orders_event ON orders (event_id)"),
        // A ticket without an order is an invitation.
        QStringLiteral("CREATE TABLE IF NOT EXISTS tickets ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " calendar_id INTEGER REFERENCES event_schedule(id) ON DELETE SET NULL,"
                       " order_id INTEGER REFERENCES orders(id) ON DELETE SET NULL,"
                       " category_name TEXT,"
                       " price REAL,"
                       " currency_code TEXT,"
                       " code TEXT NOT NULL,"
                       " UNIQUE (event_id, code))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tickets_code ON tickets (code)"),
        // Covers the check-in figures, so counting a big event reads no ticket rows.
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS tickets_event ON tickets (event_id, order_id, calendar_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tickets_order ON tickets (order_id)"),
        // A revert keeps the row, so the ticket's earlier check-ins stay visible.
        QStringLiteral("CREATE TABLE IF NOT EXISTS checkins ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " ticket_id INTEGER NOT NULL REFERENCES tickets(id) ON DELETE CASCADE,"
                       " checked_in_at TEXT NOT NULL,"
                       " source TEXT NOT NULL," // scan, sync or demo
                       " reverted_at TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS checkins_ticket ON checkins (ticket_id)"),
        // At most one check-in in force per ticket, whatever the requests race to do.
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS checkins_active ON checkins (ticket_id)"
                       " WHERE reverted_at IS NULL"),
        // Every scan attempt, failures included, for the scan history.
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_scans ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " organizer_id INTEGER NOT NULL REFERENCES organizers(id) ON DELETE CASCADE,"
                       " event_id INTEGER REFERENCES events(id) ON DELETE SET NULL," // the ticket's event
                       " selected_event_id INTEGER REFERENCES events(id) ON DELETE SET NULL,"
                       " ticket_id INTEGER REFERENCES tickets(id) ON DELETE SET NULL,"
                       " code TEXT NOT NULL,"
                       " result TEXT NOT NULL,"
                       " source TEXT NOT NULL," // scan or sync
                       " scanned_at TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS ticket_scans_organizer ON ticket_scans (organizer_id, scanned_at)"),
        // Verdicts of uploaded offline check-ins, so a resent entry is answered, not applied again.
        QStringLiteral("CREATE TABLE IF NOT EXISTS checkin_sync_nonces ("
                       " event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,"
                       " client_nonce TEXT NOT NULL,"
                       " ticket_code TEXT NOT NULL,"
                       " result TEXT NOT NULL,"
                       " created_at TEXT NOT NULL,"
                       " PRIMARY KEY (event_id, client_nonce))"),
        // Sales figures of an order; orders written before these existed are adopted on first read.
        QStringLiteral("CREATE TABLE IF NOT EXISTS order_sales ("
                       " order_id INTEGER PRIMARY KEY REFERENCES orders(id) ON DELETE CASCADE,"
                       " amount_total REAL NOT NULL,"
                       " currency_code TEXT NOT NULL,"
                       " payment_method TEXT,"
                       " search_folded TEXT NOT NULL DEFAULT ''," // number, name, e-mail, lower-cased
                       " demo INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS orders_created ON orders (created_at, id)"),
        // Tickets belong to the item of their order with the same name as their category.
        QStringLiteral("CREATE TABLE IF NOT EXISTS order_items ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,"
                       " name TEXT,"
                       " price REAL NOT NULL DEFAULT 0,"
                       " quantity INTEGER NOT NULL DEFAULT 1,"
                       " type TEXT NOT NULL DEFAULT 'EventCalendar',"
                       " codes_only INTEGER NOT NULL DEFAULT 0)"), // listed by codes, without ticket details
        QStringLiteral("CREATE INDEX IF NOT EXISTS order_items_order ON order_items (order_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_emails ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,"
                       " order_item_id INTEGER NOT NULL,"
                       " email TEXT,"
                       " payload TEXT NOT NULL,"
                       " sent_at TEXT NOT NULL)"),
        // Event page visits: how far each got towards buying, and where it came from.
        QStringLiteral("CREATE TABLE IF NOT EXISTS site_visits ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " organizer_id INTEGER NOT NULL REFERENCES organizers(id) ON DELETE CASCADE,"
                       " event_id INTEGER REFERENCES events(id) ON DELETE CASCADE,"
                       " visited_at TEXT NOT NULL,"
                       " device TEXT NOT NULL,"
                       " channel TEXT NOT NULL,"
                       " referrer TEXT NOT NULL," // direct, internal or external
                       " utm_source TEXT, utm_medium TEXT, utm_campaign TEXT, utm_content TEXT,"
                       " reached INTEGER NOT NULL," // 1 page, 2 buy click, 3 session, 4 ticket
                       " checkout INTEGER NOT NULL DEFAULT 0,"
                       " order_id INTEGER REFERENCES orders(id) ON DELETE SET NULL)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS site_visits_organizer ON site_visits (organizer_id, visited_at)"),
    };
    // The list is a function-local static, built once on first use and returned by reference.
    return statements;
}

} // namespace

// A UUID name keeps this instance's connection apart in Qt's process-wide connection registry, so
// several Database objects can exist at once without replacing one another's connection.
Database::Database()
    : m_connection(QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

Database::~Database()
{
    // A Database that was never opened never registered its name, so there is nothing to remove.
    if (QSqlDatabase::contains(m_connection)) {
        // The QSqlDatabase handle fetched here is a temporary that dies at the end of this
        // statement, so removeDatabase on the next line finds no handle of this scope still in
        // use.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// Registers and opens the connection, then turns on foreign keys and applies the schema. Any
// failure returns false with a message in error.
bool Database::open(const QString &path, QString *error)
{
    // Registers the SQLite driver connection under m_connection; every later query looks it up by
    // this name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // A file that cannot be opened reports the driver's message.
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    try {
        // SQLite keeps foreign-key enforcement off on each new connection and does not store the
        // setting in the file, so it is set on every open. Until it runs, ON DELETE CASCADE and
        // SET NULL in the schema have no effect.
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
        // The statements run in list order, and the first one that fails stops the loop.
        for (const QString &statement : schema()) {
            run(statement);
        }
    } catch (const DbError &e) {
        *error = QString::fromUtf8(e.what());
        // Returns after a failed statement, leaving any statements before it applied; the
        // connection stays registered until the destructor.
        return false;
    }
    return true;
}

// Prepares the statement, binds the values in order and executes it. The returned query is
// positioned before its first row, so callers must call next() before reading.
QSqlQuery Database::run(const QString &sql, const QVariantList &values) const
{
    // Passing false fetches the registered connection without trying to open it again.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql)) {
        // Syntax errors and unknown tables or columns fail at prepare time, before any value is
        // bound.
        throw DbError(query.lastError().text().toStdString());
    }
    // addBindValue binds by position, so the values list must follow the order and count of the ?
    // placeholders.
    for (const QVariant &value : values) {
        query.addBindValue(value);
    }
    // Constraint violations, such as a duplicate UNIQUE key or a broken foreign key, surface here
    // as DbError.
    if (!query.exec()) {
        throw DbError(query.lastError().text().toStdString());
    }
    return query;
}

// Meant for statements run many times: prepare once here, then call execute with new values for
// each run.
QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql)) {
        throw DbError(query.lastError().text().toStdString());
    }
    return query;
}

void Database::execute(QSqlQuery &query, const QVariantList &values)
{
    // Binds by index 0..n-1 and overwrites the values of the previous run. A placeholder beyond
    // the values given keeps its earlier binding, so each call should pass every value.
    for (qsizetype i = 0; i < values.size(); ++i) {
        query.bindValue(int(i), values[i]);
    }
    if (!query.exec()) {
        throw DbError(query.lastError().text().toStdString());
    }
}

// Reads only the first row and ignores any others. No row gives nullopt; for example,
// Tokens::userOf gets nullopt for an unknown, revoked or expired token.
std::optional<QSqlRecord> Database::one(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = run(sql, values);
    if (!query.next()) {
        return std::nullopt;
    }
    // record() copies the current row's field values, so the returned record stays usable after
    // the query is destroyed.
    return query.record();
}

qint64 Database::insert(const QString &sql, const QVariantList &values) const
{
    // Returns the rowid SQLite assigned. For a table with a TEXT primary key such as tokens, this
    // is the hidden rowid, not the key.
    return run(sql, values).lastInsertId().toLongLong();
}

int Database::update(const QString &sql, const QVariantList &values) const
{
    // Counts the rows the statement changed; Tokens::expire reads 0 as an unknown token.
    return run(sql, values).numRowsAffected();
}

QJsonValue Database::json(const QSqlRecord &record, const QString &field)
{
    // A NULL column becomes JSON null instead of an empty string or zero. Other values go through
    // fromVariant, so INTEGER becomes a number and TEXT becomes a string, even when the text holds
    // JSON.
    return record.isNull(field) ? QJsonValue() : QJsonValue::fromVariant(record.value(field));
}

QVariant Database::nullable(const QString &text)
{
    // Turns empty text into NULL, so an optional text column given "" stores NULL, which json()
    // later reports as null.
    return text.isEmpty() ? QVariant() : QVariant(text);
}
