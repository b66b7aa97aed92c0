#pragma once

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Responder.h"

#include <QStringList>
#include <functional>
#include <vector>

// Maps method + path to a handler. Patterns are slash-separated; a `{name}`
// segment matches any one segment and is available as request.param("name").
// The first registered match wins, so add literal paths before patterned ones.
class Router {
public:
    using Handler = std::function<void(const HttpRequest &, const Responder &)>;
    using SimpleHandler = std::function<HttpResponse(const HttpRequest &)>;

    struct Match {
        Handler handler; // empty when nothing matched
        QHash<QString, QString> params;
        QStringList allowedMethods; // methods the path supports, when only the method was wrong
    };

    // method "*" accepts any method.
    void add(const QString &method, const QString &pattern, SimpleHandler handler);
    void addDeferred(const QString &method, const QString &pattern, Handler handler);

    Match match(const QString &method, const QString &path) const;

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
    };

    std::vector<Route> m_routes;
};
