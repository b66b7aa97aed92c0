#pragma once

class Router;
struct EventServices;

// /events/{uuid}/ticket-categories: prices and stock; the standard category is read-only.
void addTicketCategoryRoutes(Router &router, const EventServices &services);
