#pragma once

class Router;
struct EventServices;

// /events/{uuid}/participants: ticket holders, paged or as a CSV file.
void addParticipantRoutes(Router &router, const EventServices &services);
