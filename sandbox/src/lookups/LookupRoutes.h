#pragma once

class Router;
class Tokens;

// /settings/languages, /currencies, /timezones, /countries: the reference lists pickers offer.
void addLookupRoutes(Router &router, const Tokens &tokens);
