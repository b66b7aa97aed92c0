/*
 * Keeps translation tables in the translations table, one row per locale, with the texts stored as
 * compact JSON text and the version and update time as strings. put writes with an upsert, so a
 * later put for a locale replaces the earlier row; find parses the stored JSON back into an
 * object. manifest reads only locale, version and time, without parsing any texts.
 */
#include "translations/TranslationStore.h"

#include "db/Database.h"

#include <QDateTime>
#include <QJsonDocument>

TranslationStore::TranslationStore(const Database &db)
    : m_db(db)
{}

bool TranslationStore::isEmpty() const
{
    return !m_db.one(QStringLiteral("SELECT 1 FROM translations LIMIT 1"));
}

QJsonObject TranslationStore::manifest() const
{
    QJsonObject locales;
    // No ORDER BY is needed for a stable answer: QJsonObject keeps its keys sorted, so locales
    // come out in key order.
    QSqlQuery query = m_db.run(QStringLiteral("SELECT locale, version, updated_at FROM translations"));
    while (query.next()) {
        locales.insert(query.value(0).toString(),
                       QJsonObject{{QStringLiteral("version"), query.value(1).toString()},
                                   {QStringLiteral("updated_at"), query.value(2).toString()}});
    }
    return locales;
}

std::optional<TranslationTable> TranslationStore::find(const QString &locale) const
{
    const std::optional<QSqlRecord> row = m_db.one(
        QStringLiteral("SELECT version, updated_at, translations FROM translations WHERE locale = ?"),
        {locale});
    if (!row) {
        return std::nullopt;
    }
    // Stored text that is not a JSON object comes back as an empty object rather than a failure.
    return TranslationTable{locale, row->value(0).toString(), row->value(1).toString(),
                            QJsonDocument::fromJson(row->value(2).toString().toUtf8()).object()};
}

TranslationTable TranslationStore::put(const QString &locale, const QString &version,
                                       const QJsonObject &translations) const
{
    // The time is UTC in ISO 8601 form, ending in Z.
    const TranslationTable table{locale, version, QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                                 translations};
    // ON CONFLICT (locale) needs locale to be unique in the schema; it turns a second put into an
    // update of the same row.
    m_db.run(QStringLiteral("INSERT INTO translations (locale, version, updated_at, translations)"
                            " VALUES (?, ?, ?, ?) ON CONFLICT (locale) DO UPDATE SET"
                            " version = excluded.version, updated_at = excluded.updated_at,"
                            " translations = excluded.translations"),
             {table.locale, table.version, table.updatedAt,
              QString::fromUtf8(QJsonDocument(translations).toJson(QJsonDocument::Compact))});
    return table;
}

bool TranslationStore::remove(const QString &locale) const
{
    // True only when a row was deleted, so removing an unknown locale reports false.
    return m_db.update(QStringLiteral("DELETE FROM translations WHERE locale = ?"), {locale}) > 0;
}
