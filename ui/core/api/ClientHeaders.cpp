/*
 * Picks the request language from three supported codes: the interface language first, then the
 * system's first preferred language, then English.
 */
#include "ClientHeaders.h"

#include <QLocale>

namespace tivora {

namespace {

bool isSupported(const QString &code)
{
    return code == QLatin1String("ru") || code == QLatin1String("en") || code == QLatin1String("sr");
}

QString languageCode(const QString &localeName)
{
    // "sr-Latn-RS", "en_US" and "ru" all start with the language.
    return localeName.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

QString chooseRequestLanguage(const QString &interfaceLanguage, const QStringList &systemLanguages)
{
    // The interface language must be a bare code: "en-US" is not supported here and falls through
    // to the system language.
    const QString current = interfaceLanguage.toLower();
    if (isSupported(current))
        return current;
    // Only the first system language is tried; a supported second choice is ignored.
    if (!systemLanguages.isEmpty()) {
        const QString system = languageCode(systemLanguages.first());
        if (isSupported(system))
            return system;
    }
    return QStringLiteral("en");
}

QStringList systemUiLanguages()
{
    return QLocale::system().uiLanguages();
}

} // namespace tivora
