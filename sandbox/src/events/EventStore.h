#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <optional>

class Database;

// An event's own columns: what create and update change.
struct EventFields {
    QString name;
    QString timezone;
    bool published = false;
    QString eventUrl;
    QString format = QStringLiteral("offline");
    std::optional<qint64> ageLimit;
    bool dogFriendly = false;
    bool international = false;
    QList<qint64> languages; // language ids
    std::optional<qint64> currencyId;
    std::optional<double> defaultPrice;
    QJsonValue venue; // object or null, likewise below
    QJsonValue contacts;
    QJsonValue checkoutContactFields;
    QString description; // empty is stored as null
};

struct EventQuery {
    QString status;    // "published", "drafts", "archive"; anything else: every event not archived
    QString search;    // part of the name, any case
    QString lifecycle; // "active": not archived and with a slot still ahead
    bool byStartDate = false;
    int limit = 20;
    qsizetype offset = 0;
};

// What searches compare with: the lower-cased name (SQLite's LIKE folds ASCII only).
QString foldedName(const QString &name);
// Times are kept as UTC "yyyy-MM-ddTHH:mm:ssZ": that text sorts like the time.
QString storedTime(const QDateTime &time);
// An ISO 8601 date-time, with or without milliseconds and offset; empty when it does not parse.
QString normalizedTime(const QString &text);

// An organizer's events, and the figures derived from their schedule, categories and participants.
class EventStore {
public:
    explicit EventStore(const Database &db);

    const Database &db() const { return m_db; }

    // Only an event of this organizer is found.
    std::optional<qint64> idOf(qint64 organizerId, const QString &uuid) const;
    std::optional<EventFields> fields(qint64 eventId) const;

    // A new uuid and public address; returns the id. A demo key makes the insert a no-op
    // (nullopt) when the organizer already has that demo event.
    std::optional<qint64> create(qint64 organizerId, const EventFields &fields,
                                 const QString &demoKey = {}) const;
    void save(qint64 eventId, const EventFields &fields) const;
    void archive(qint64 eventId) const;
    // A draft copy with schedule, categories (no sales), questions and covers.
    qint64 duplicate(qint64 eventId) const;
    // Adds the standard category every event has.
    void addSystemCategory(qint64 eventId, std::optional<double> price) const;

    // The full record; `origin` prefixes the addresses of uploaded files.
    QJsonObject json(qint64 eventId, const QString &origin) const;
    // One page and the number of all matches.
    std::pair<QJsonArray, qsizetype> list(qint64 organizerId, const EventQuery &query,
                                          const QString &origin) const;
    qint64 ticketsSold(qint64 organizerId) const;
    QJsonArray cardMedia(qint64 eventId, const QString &origin) const;

private:
    QJsonObject recordJson(const QSqlRecord &row, const QString &origin) const;

    const Database &m_db;
};
