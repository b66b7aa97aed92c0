#pragma once

class Accounts;
class EventStore;
class Router;
struct EventServices;

// The door scanner: /tickets/scan (scan, undo, history), /scanner/events and the per-event
// /events/{uuid}/checkin/{stats,manifest,sync}.
void addScannerRoutes(Router &router, const EventServices &services);
// /__sandbox/scanner/large-event: one big event for timing the manifest and the scanner.
void addScannerControlRoutes(Router &router, const Accounts &accounts, const EventStore &events);
