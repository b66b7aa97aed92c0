#pragma once

#include "http/Router.h"

class Accounts;
class Tokens;

struct AuthContext {
    qint64 userId = 0;
    QString token;
};

using AuthedHandler = std::function<HttpResponse(const HttpRequest &, const AuthContext &)>;

// Empty when there is no `Authorization: Bearer` header.
QString bearerToken(const HttpRequest &request);
// Wraps a handler so it only runs with a valid token; otherwise the answer is 401.
Router::SimpleHandler requireAuth(const Tokens &tokens, AuthedHandler handler);

using OrganizerHandler = std::function<HttpResponse(const HttpRequest &, qint64 organizerId)>;

// As requireAuth, and the user must belong to an organizer; otherwise the answer is 403.
Router::SimpleHandler requireOrganizer(const Accounts &accounts, const Tokens &tokens,
                                       OrganizerHandler handler);
