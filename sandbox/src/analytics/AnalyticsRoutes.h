#pragma once

class Router;
struct EventServices;

// /analytics/{sales,popular,utm,conversion} over a period of the organizer's calendar days.
void addAnalyticsRoutes(Router &router, const EventServices &services);
