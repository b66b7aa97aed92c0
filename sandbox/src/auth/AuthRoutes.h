#pragma once

class Accounts;
class Router;
class Tokens;

// /auth/*: login, registration, token refresh, profile, password reset, logout.
void addAuthRoutes(Router &router, const Accounts &accounts, const Tokens &tokens);
