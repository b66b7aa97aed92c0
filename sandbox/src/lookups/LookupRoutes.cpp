/*
 * Registers the four reference lists as GET routes that require a signed-in caller; each answer
 * wraps the list in the standard envelope and builds it afresh on every request.
 */
#include "lookups/LookupRoutes.h"

#include "api/Envelope.h"
#include "auth/AuthGuard.h"
#include "http/Router.h"
#include "lookups/Countries.h"
#include "lookups/Currencies.h"
#include "lookups/Languages.h"
#include "lookups/TimeZones.h"

namespace {

// Takes a plain function pointer, so every list source needs this one signature; the lambda copies
// the pointer.
void addList(Router &router, const Tokens &tokens, const QString &path, QJsonArray (*list)())
{
    router.add(QStringLiteral("GET"), path,
               requireAuth(tokens, [list](const HttpRequest &, const AuthContext &) {
                   return Envelope::ok(list());
               }));
}

// Adapts the time-zone name list to the array signature addList expects.
QJsonArray timeZones()
{
    return QJsonArray::fromStringList(TimeZones::names());
}

} // namespace

void addLookupRoutes(Router &router, const Tokens &tokens)
{
    addList(router, tokens, QStringLiteral("/settings/languages"), Languages::json);
    addList(router, tokens, QStringLiteral("/settings/currencies"), Currencies::json);
    addList(router, tokens, QStringLiteral("/settings/timezones"), timeZones);
    addList(router, tokens, QStringLiteral("/settings/countries"), Countries::json);
}
