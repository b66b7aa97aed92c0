/*
 * Holds the app's route table and matches paths against it. Each RouteDef pairs a pattern with an
 * area and a QML screen. normalizeRoutePath reduces a path to its address segments. matchRoute
 * then compares segment counts, and each segment either literally or as a {name} parameter,
 * collecting the parameters and the path's query items into the match. A fully literal route is
 * returned at once; otherwise the first pattern match in table order wins.
 */
#include "RouteTable.h"

#include <QStringList>
#include <QUrlQuery>

namespace tivora {

namespace {

const QString kCore = QStringLiteral("qrc:/qt/qml/Tivora/Core/");
const QString kEvents = QStringLiteral("qrc:/qt/qml/Tivora/Events/");
const QString kSales = QStringLiteral("qrc:/qt/qml/Tivora/Sales/");

// Routes not yet built open the placeholder screen in the screen area.
RouteDef later(const QString &pattern)
{
    return {pattern, RouteArea::Screen, kCore + QStringLiteral("ComingSoonScreen.qml")};
}

bool isParameter(const QString &segment)
{
    // At least one character must sit between the braces, so "{}" is compared literally.
    return segment.size() > 2 && segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}

} // namespace

const QList<RouteDef> &routeTable()
{
    // Built once, on first call. Among patterns, table order decides: "/events/created/edit"
    // matches both "/events/created/{uuid}" and "/events/{uuid}/edit", and the earlier one wins
    // with uuid "edit". The four tab routes share one TabsScreen.
    static const QList<RouteDef> table = {
        {"/", RouteArea::Start, kCore + "StartScreen.qml"},
        {"/login", RouteArea::Auth, kCore + "LoginScreen.qml"},
        {"/register", RouteArea::Auth, kCore + "RegisterScreen.qml"},
        {"/forgot-password", RouteArea::Auth, kCore + "ForgotPasswordScreen.qml"},
        {"/events", RouteArea::Tabs, kCore + "TabsScreen.qml"},
        {"/scanner", RouteArea::Tabs, kCore + "TabsScreen.qml"},
        {"/analytics", RouteArea::Tabs, kCore + "TabsScreen.qml"},
        {"/more", RouteArea::Tabs, kCore + "TabsScreen.qml"},
        {"/events/create", RouteArea::Screen, kEvents + "EventCreateScreen.qml"},
        {"/events/created/{uuid}", RouteArea::Screen, kEvents + "EventCreatedScreen.qml"},
        // The service answered without an id: the result alone, its id-bound actions inert.
        {"/events/created", RouteArea::Screen, kEvents + "EventCreatedScreen.qml"},
        {"/events/{uuid}", RouteArea::Screen, kEvents + "EventDetailScreen.qml"},
        {"/events/{uuid}/edit", RouteArea::Screen, kEvents + "EventEditScreen.qml"},
        {"/events/{uuid}/cover", RouteArea::Screen, kEvents + "EventCoverScreen.qml"},
        {"/events/{uuid}/description", RouteArea::Screen, kEvents + "EventDescriptionScreen.qml"},
        {"/events/{uuid}/venue", RouteArea::Screen, kEvents + "VenueScreen.qml"},
        {"/events/{uuid}/schedule", RouteArea::Screen, kEvents + "ScheduleScreen.qml"},
        {"/events/{uuid}/tickets", RouteArea::Screen, kEvents + "TicketsScreen.qml"},
        {"/events/{uuid}/custom-fields", RouteArea::Screen, kEvents + "CustomFieldsScreen.qml"},
        {"/events/{uuid}/participants", RouteArea::Screen, kEvents + "ParticipantsScreen.qml"},
        {"/orders", RouteArea::Screen, kSales + "OrdersScreen.qml"},
        {"/orders/{signature}", RouteArea::Screen, kSales + "OrderDetailScreen.qml"},
        later("/buyers"),
        later("/buyers/{participantKey}"),
        later("/payments"),
        later("/payments/profiles/new"),
        later("/payments/profiles/{id}"),
        later("/payments/profiles/{id}/documents/{type}"),
        later("/payments/profiles/{id}/methods/{methodId}"),
        later("/payments/custom-methods/new"),
        later("/payments/custom-methods/{id}"),
        later("/profile"),
        later("/team"),
        later("/team/invite"),
        later("/settings"),
        later("/settings/locale"),
        later("/settings/domain"),
        later("/settings/analytics"),
        later("/settings/delete-account"),
        later("/notifications"),
        later("/reviews"),
        later("/reviews/{id}"),
        later("/support"),
        later("/support/new"),
        later("/support/{uuid}"),
    };
    return table;
}

QString normalizeRoutePath(const QString &path)
{
    // Query and fragment are cut first, then empty and "(group)" segments are dropped:
    // "/(tabs)/events/?x=1" gives "/events", and an empty path gives "/".
    const QString withoutQuery = path.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    QStringList kept;
    for (const QString &segment : withoutQuery.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const bool group = segment.startsWith(QLatin1Char('(')) && segment.endsWith(QLatin1Char(')'));
        if (!group)
            kept << segment;
    }
    return QLatin1Char('/') + kept.join(QLatin1Char('/'));
}

std::optional<RouteMatch> matchRoute(const QList<RouteDef> &table, const QString &path)
{
    const QString normalized = normalizeRoutePath(path);
    const QStringList segments = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::optional<RouteMatch> patternMatch;
    for (const RouteDef &route : table) {
        const QStringList parts = route.pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // The segment count must match exactly, so "/", which has no segments, matches only the
        // "/" route.
        if (parts.size() != segments.size())
            continue;
        QVariantMap params;
        bool literal = true;
        bool matches = true;
        for (qsizetype i = 0; i < parts.size() && matches; ++i) {
            if (isParameter(parts.at(i))) {
                literal = false;
                // The name is the pattern segment without braces: "/events/abc/edit" gives uuid
                // "abc", taken from the path undecoded.
                params.insert(parts.at(i).mid(1, parts.at(i).size() - 2), segments.at(i));
            } else {
                matches = parts.at(i) == segments.at(i);
            }
        }
        if (!matches)
            continue;
        // Screen arguments that are not part of the address ride in the query.
        const QUrlQuery query(path.section(QLatin1Char('?'), 1).section(QLatin1Char('#'), 0, 0));
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
            // Path parameters win over query items of the same name. Of repeated query names, the
            // first is kept.
            if (!params.contains(name))
                params.insert(name, value);
        }
        if (literal)
            return RouteMatch{normalized, route, params};
        if (!patternMatch)
            patternMatch = RouteMatch{normalized, route, params};
    }
    return patternMatch;
}

} // namespace tivora
