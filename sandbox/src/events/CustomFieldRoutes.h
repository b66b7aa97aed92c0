#pragma once

class Router;
struct EventServices;

// /events/{uuid}/custom-fields: checkout questions in their checkout order.
void addCustomFieldRoutes(Router &router, const EventServices &services);
