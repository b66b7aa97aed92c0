#pragma once

class Accounts;
class CabinetPreferences;
class Router;
class Tokens;

// /auth/*: login, registration, token refresh, profile, password reset, logout.
void addAuthRoutes(Router &router, const Accounts &accounts, const Tokens &tokens,
                   const CabinetPreferences &preferences);
