#pragma once

class Accounts;
class CabinetPreferences;
class Router;
class Tokens;

// /settings/cabinet-preferences: the signed-in organizer's language, time zone and currency.
void addPreferencesRoutes(Router &router, const Accounts &accounts, const Tokens &tokens,
                          const CabinetPreferences &preferences);
