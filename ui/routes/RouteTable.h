#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tivora {

// Where a screen lives: the start route, the sign-in area, the signed-in tabs, or the
// top-level stack (covering the tabs).
enum class RouteArea { Start, Auth, Tabs, Screen };

struct RouteDef {
    QString pattern; // "/events/{uuid}/edit"
    RouteArea area;
    QString screen; // QML component URL
};

struct RouteMatch {
    QString path;
    RouteDef route;
    QVariantMap params;
};

// Every path of the app and the screen it opens.
const QList<RouteDef> &routeTable();

// "/(tabs)/events/" -> "/events": group segments and a trailing slash are not part of the address.
QString normalizeRoutePath(const QString &path);

// Literal routes win over patterns ("/events/create" before "/events/{uuid}").
std::optional<RouteMatch> matchRoute(const QList<RouteDef> &table, const QString &path);

} // namespace tivora
