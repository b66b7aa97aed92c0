/*
 * Registers an authenticated GET that returns the same fixed latitude and longitude in the
 * standard envelope, whatever the request holds.
 */
#include "maps/LocationRoutes.h"

#include "api/Envelope.h"
#include "auth/AuthGuard.h"
#include "http/Router.h"

#include <QJsonObject>

void addLocationRoutes(Router &api, const Tokens &tokens)
{
    api.add(QStringLiteral("GET"), QStringLiteral("/mobile/location"),
            requireAuth(tokens, [](const HttpRequest &, const AuthContext &) {
                return Envelope::ok(
                    QJsonObject{{QStringLiteral("lat"), 44.8125}, {QStringLiteral("lng"), 20.4612}});
            }));
}
