/*
 * Holds the language table and serves it as plain codes, as code/name pairs, or as records
 * numbered by id, where an id is a row's position plus one, so the table's order is part of the
 * data other code stores.
 */
#include "lookups/Languages.h"

#include <QJsonObject>
#include <iterator>

namespace {

struct Language {
    const char *code;
    const char *name; // UTF-8, in the language itself
};

// The client's built-in languages first; the others let tests pick a language without texts.
constexpr Language kLanguages[] = {
    {"ru", "Русский"},  {"en", "English"}, {"sr", "Srpski"},   {"de", "Deutsch"},
    {"fr", "Français"}, {"es", "Español"}, {"it", "Italiano"},
};

} // namespace

namespace Languages {

QStringList codes()
{
    QStringList result;
    for (const Language &language : kLanguages) {
        result.append(QString::fromLatin1(language.code));
    }
    return result;
}

QJsonArray json()
{
    QJsonArray result;
    for (const Language &language : kLanguages) {
        result.append(QJsonObject{{QStringLiteral("code"), QString::fromLatin1(language.code)},
                                  {QStringLiteral("name"), QString::fromUtf8(language.name)}});
    }
    return result;
}

bool containsId(qint64 id)
{
    // Ids run from 1 to the table length, 7 here; 0 and negatives are unknown.
    return id >= 1 && id <= qint64(std::size(kLanguages));
}

QJsonObject record(qint64 id)
{
    if (!containsId(id)) {
        return {};
    }
    // Id 2 reads kLanguages[1], English; the check above keeps the index in bounds.
    const Language &language = kLanguages[id - 1];
    return {{QStringLiteral("id"), id},
            {QStringLiteral("code"), QString::fromLatin1(language.code)},
            {QStringLiteral("name"), QString::fromUtf8(language.name)}};
}

QJsonArray records()
{
    QJsonArray result;
    for (qint64 id = 1; id <= qint64(std::size(kLanguages)); ++id) {
        result.append(record(id));
    }
    return result;
}

} // namespace Languages
