/*
 * Keeps routes in registration order and matches a method and path by comparing segments. Simple
 * handlers are wrapped so that every route is stored as a deferred one that answers through a
 * Responder.
 */
#include "http/Router.h"

namespace {

QStringList splitPath(const QString &path)
{
    // Empty segments are dropped, so "/a//b/" and "a/b" both give ["a", "b"].
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Segment counts must be equal. A braced segment captures the path's value, e.g. "/items/{id}"
// against "/items/7" gives id = 7. A failed match may leave params partly filled, so the caller
// uses a fresh hash per route.
bool matchSegments(const QStringList &pattern, const QStringList &path, QHash<QString, QString> &params)
{
    if (pattern.size() != path.size()) {
        return false;
    }
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &segment = pattern[i];
        if (segment.startsWith(u'{') && segment.endsWith(u'}')) {
            params.insert(segment.mid(1, segment.size() - 2), path[i]);
        } else if (segment != path[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

void Router::add(const QString &method, const QString &pattern, SimpleHandler handler)
{
    addDeferred(method, pattern,
                [handler = std::move(handler)](const HttpRequest &request, const Responder &responder) {
                    // The simple handler runs at once, and its result is sent synchronously.
                    responder.send(handler(request));
                });
}

void Router::addDeferred(const QString &method, const QString &pattern, Handler handler)
{
    m_routes.push_back({method, splitPath(pattern), std::move(handler)});
}

Router::Match Router::match(const QString &method, const QString &path) const
{
    const QStringList segments = splitPath(path);
    Match result;
    for (const Route &route : m_routes) {
        QHash<QString, QString> params;
        if (!matchSegments(route.segments, segments, params)) {
            continue;
        }
        // A path that matches under another method only records that method and the scan goes on.
        // An empty handler with a non-empty allowedMethods lets the caller tell a wrong method
        // from an unknown path; the list may repeat a method.
        if (route.method == u"*" || route.method == method) {
            result.handler = route.handler;
            result.params = params;
            return result;
        }
        result.allowedMethods.append(route.method);
    }
    return result;
}
