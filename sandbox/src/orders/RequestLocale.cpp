/*
 * Chooses a request's locale: the X-Language header, trimmed and lower-cased, when it names a
 * built-in locale, else the organizer's stored or default locale.
 */
#include "orders/RequestLocale.h"

#include "http/HttpRequest.h"
#include "preferences/CabinetPreferences.h"

QString requestLocale(const HttpRequest &request, const CabinetPreferences &preferences, qint64 organizerId)
{
    const QString asked = QString::fromLatin1(request.header("x-language")).trimmed().toLower();
    // builtInLocale maps unknown codes to the default, so only equality accepts the header: "de"
    // maps to "en" and falls through.
    if (!asked.isEmpty() && Preferences::builtInLocale(asked) == asked) {
        return asked;
    }
    return preferences.of(organizerId).locale;
}
