#pragma once

class Router;
struct EventServices;

// /events: the list, totals, metadata, one event, create, update, archive, duplicate and the
// service's place search.
void addEventRoutes(Router &router, const EventServices &services);
