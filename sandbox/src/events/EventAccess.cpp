/*
 * Wraps event routes in the organizer sign-in check plus an ownership lookup. forEvent resolves
 * the path's {uuid} against the signed-in organizer's events before any handler runs, and
 * addEventRoute additionally hands the handler the events database. idParam parses numeric ids
 * from the path for the handlers.
 */
#include "events/EventAccess.h"

#include "api/Envelope.h"
#include "auth/AuthGuard.h"
#include "events/EventStore.h"

Router::SimpleHandler forEvent(const EventServices &services, EventHandler handler)
{
    // The lambda keeps a reference to the EventStore, so that store must outlive the router.
    return requireOrganizer(services.accounts, services.tokens,
                            [&events = services.events,
                             handler = std::move(handler)](const HttpRequest &request, qint64 organizerId) {
                                const std::optional<qint64> eventId =
                                    events.idOf(organizerId, request.param(QStringLiteral("uuid")));
                                if (!eventId) {
                                    return Envelope::notFound();
                                }
                                return handler(request, EventRef{organizerId, *eventId});
                            });
}

void addEventRoute(Router &router, const EventServices &services, const QString &method, const QString &path,
                   EventRowsHandler handler)
{
    // The database reference is taken once, when the route is registered, and serves every request
    // on it.
    router.add(method, path,
               forEvent(services, [&db = services.events.db(), handler](const HttpRequest &request,
                                                                        const EventRef &event) {
                   return handler(request, event, db);
               }));
}

std::optional<qint64> idParam(const HttpRequest &request, const QString &name)
{
    bool ok = false;
    const qint64 id = request.param(name).toLongLong(&ok);
    // "abc", "0" and "-5" all give nullopt; "12" gives 12.
    return ok && id > 0 ? std::optional(id) : std::nullopt;
}
