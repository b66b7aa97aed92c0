#pragma once

class Router;
struct EventServices;

// /events/{uuid}/schedule: the slots (calendars) an event runs in.
void addScheduleRoutes(Router &router, const EventServices &services);
