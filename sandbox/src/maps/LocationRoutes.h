#pragma once

class Router;
class Tokens;

// GET /mobile/location: where the service places the caller by its connection (here always
// central Belgrade). Signed-in callers only.
void addLocationRoutes(Router &api, const Tokens &tokens);
