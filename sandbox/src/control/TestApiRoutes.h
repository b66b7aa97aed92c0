#pragma once

class Router;
class Tokens;

// Helpers inside the API base for client tests: /__echo mirrors the request back,
// /__download serves known bytes to a signed-in client.
void addTestApiRoutes(Router &router, const Tokens &tokens);
