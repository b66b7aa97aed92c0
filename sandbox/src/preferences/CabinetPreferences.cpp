/*
 * Keeps one preferences row per organizer in cabinet_preferences, with customer locales stored as
 * compact JSON array text and a missing currency as SQL NULL. of() substitutes defaults when no
 * row exists, and save() inserts or overwrites the whole row, so callers pass a complete
 * Preferences.
 */
#include "preferences/CabinetPreferences.h"

#include "db/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Used for unknown languages and for organizers without a preferences row.
const QString kDefaultLocale = QStringLiteral("en");

QStringList fromJsonText(const QString &text)
{
    QStringList result;
    // Text that is not a JSON array parses to an empty array and so to an empty list; non-string
    // elements become empty strings.
    for (const QJsonValue &value : QJsonDocument::fromJson(text.toUtf8()).array()) {
        result.append(value.toString());
    }
    return result;
}

QString toJsonText(const QStringList &list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

} // namespace

Preferences Preferences::defaults(const QString &locale)
{
    // A new organizer gets UTC, no currency, and customer locales holding just its own locale.
    return {locale, QStringLiteral("UTC"), std::nullopt, {locale}};
}

QString Preferences::registrationLocale(const QByteArray &languageHeader)
{
    // The header bytes are read as Latin-1 before the built-in check.
    return builtInLocale(QString::fromLatin1(languageHeader));
}

QString Preferences::builtInLocale(const QString &language)
{
    static const QStringList builtIn{QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("sr")};
    // Matching happens after trimming and lower-casing: " RU " gives "ru", while "de" or an empty
    // header gives "en".
    const QString code = language.trimmed().toLower();
    return builtIn.contains(code) ? code : kDefaultLocale;
}

QJsonObject Preferences::json() const
{
    return {{QStringLiteral("locale"), locale},
            {QStringLiteral("timezone"), timezone},
            {QStringLiteral("currency_id"), currencyId ? QJsonValue(*currencyId) : QJsonValue()},
            {QStringLiteral("customer_locales"), QJsonArray::fromStringList(customerLocales)}};
}

CabinetPreferences::CabinetPreferences(const Database &db)
    : m_db(db)
{}

std::optional<Preferences> CabinetPreferences::find(qint64 organizerId) const
{
    const std::optional<QSqlRecord> row =
        m_db.one(QStringLiteral("SELECT locale, timezone, currency_id, customer_locales"
                                " FROM cabinet_preferences WHERE organizer_id = ?"),
                 {organizerId});
    if (!row) {
        return std::nullopt;
    }
    Preferences preferences;
    preferences.locale = row->value(QStringLiteral("locale")).toString();
    preferences.timezone = row->value(QStringLiteral("timezone")).toString();
    // The null check leaves currencyId empty instead of reading a NULL column as 0.
    if (!row->isNull(QStringLiteral("currency_id"))) {
        preferences.currencyId = row->value(QStringLiteral("currency_id")).toLongLong();
    }
    preferences.customerLocales = fromJsonText(row->value(QStringLiteral("customer_locales")).toString());
    return preferences;
}

Preferences CabinetPreferences::of(qint64 organizerId) const
{
    // The defaults argument is built on every call, even when a row is found.
    return find(organizerId).value_or(Preferences::defaults(kDefaultLocale));
}

void CabinetPreferences::save(qint64 organizerId, const Preferences &preferences) const
{
    // On a second save for the same organizer, the conflict clause replaces all four columns, so
    // any field the caller leaves empty overwrites the stored one.
    m_db.run(QStringLiteral("INSERT INTO cabinet_preferences"
                            " (organizer_id, locale, timezone, currency_id, customer_locales)"
                            " VALUES (?, ?, ?, ?, ?)"
                            " ON CONFLICT (organizer_id) DO UPDATE SET locale = excluded.locale,"
                            " timezone = excluded.timezone, currency_id = excluded.currency_id,"
                            " customer_locales = excluded.customer_locales"),
             {organizerId, preferences.locale, preferences.timezone,
              preferences.currencyId ? QVariant(*preferences.currencyId) : QVariant(),
              toJsonText(preferences.customerLocales)});
}
