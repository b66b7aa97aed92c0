#include "lookups/Languages.h"

#include <QJsonObject>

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

} // namespace Languages
