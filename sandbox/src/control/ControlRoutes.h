#pragma once

class FaultInjector;
class RequestLog;
class Router;
class Tokens;

struct ControlTargets {
    FaultInjector &faults;
    RequestLog &requests;
    Tokens &tokens;
};

// /__sandbox/*: lets tests script faults, read the request log, expire tokens and
// change settings while the sandbox runs.
void addControlRoutes(Router &router, const ControlTargets &targets);
