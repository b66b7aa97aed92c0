#pragma once

#include "http/Router.h"

class Accounts;
class Database;
class CabinetPreferences;
class EventStore;
class Tokens;

// What every events route needs.
struct EventServices {
    const Accounts &accounts;
    const Tokens &tokens;
    const CabinetPreferences &preferences;
    const EventStore &events;
};

struct EventRef {
    qint64 organizerId = 0;
    qint64 eventId = 0;
};

using EventHandler = std::function<HttpResponse(const HttpRequest &, const EventRef &)>;

// The path's {uuid} must name an event of the signed-in user's organizer; any other is a 404,
// so the existence of other organizers' events does not show.
Router::SimpleHandler forEvent(const EventServices &services, EventHandler handler);
using EventRowsHandler = HttpResponse (*)(const HttpRequest &, const EventRef &, const Database &);
// A route of an event's own rows: forEvent, with the events database handed to the handler.
void addEventRoute(Router &router, const EventServices &services, const QString &method, const QString &path,
                   EventRowsHandler handler);

// A positive integer path parameter, or nullopt.
std::optional<qint64> idParam(const HttpRequest &request, const QString &name);
