#pragma once

class Router;
struct EventServices;

// /events/{uuid}/participants: ticket holders, paged or as a spreadsheet; and the control
// that paces the spreadsheet (POST /__sandbox/participants/export).
void addParticipantRoutes(Router &router, Router &control, const EventServices &services);
