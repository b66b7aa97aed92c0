#pragma once

class Accounts;
class CabinetPreferences;
class Router;
class Tokens;

// /auth/oauth/{provider}: trades an identity provider's token for a session, creating the
// account on first use. Tokens read "sandbox-<provider>.<subject>".
void addOAuthRoutes(Router &router, const Accounts &accounts, const Tokens &tokens,
                    const CabinetPreferences &preferences);
// /desktop-auth/apple.html: the page the desktop client opens in the browser; its links
// hand the outcome back through the client's tivora:// scheme.
void addDesktopAuthRoutes(Router &router);
