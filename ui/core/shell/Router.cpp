/*
 * Keeps the navigation stack as a list model whose rows are resolved entries, and applies the
 * session guards each time a path is resolved. Every navigation call goes through resolve, which
 * matches the path in the route table and redirects by the AuthStore status. The call then edits
 * m_stack between the matching begin/end notifications and emits currentChanged. setTop swaps the
 * top entry in place when the screen stays the same, so a tab switch keeps that screen alive. The
 * constructor seeds one entry and no call removes the last one, so the stack is never empty;
 * followSession re-resolves the top entry when the status changes.
 */
#include "Router.h"

#include "session/AuthStore.h"

namespace tivora {

namespace {

const QString kRoot = QStringLiteral("/");
const QString kLogin = QStringLiteral("/login");

// The text AreaRole gives the views; Screen breaks out to the shared return at the end.
QString areaName(RouteArea area)
{
    switch (area) {
    case RouteArea::Start:
        return QStringLiteral("start");
    case RouteArea::Auth:
        return QStringLiteral("auth");
    case RouteArea::Tabs:
        return QStringLiteral("tabs");
    case RouteArea::Screen:
        break;
    }
    return QStringLiteral("screen");
}

} // namespace

Router::Router(AuthStore *session, QObject *parent)
    : QAbstractListModel(parent)
    , m_session(session)
{
    // currentPath, currentArea and setTop read the last entry, so the stack needs this bottom
    // entry from the start.
    m_stack.append(resolve(kRoot));
    connect(m_session, &AuthStore::statusChanged, this, &Router::followSession);
}

Router::Entry Router::resolve(const QString &path) const
{
    std::optional<RouteMatch> match = matchRoute(routeTable(), path);
    // An unknown path shows the root's route, while the entry still records the path it was asked
    // for.
    if (!match)
        match = matchRoute(routeTable(), kRoot);
    const AuthStore::Status status = m_session->status();
    switch (match->route.area) {
    case RouteArea::Start:
        // A guest at the start route goes to sign-in; while the status is Unknown the start route
        // itself stays on screen.
        if (status == AuthStore::Status::Guest)
            return resolve(kLogin);
        if (status == AuthStore::Status::Authenticated) {
            // Home is the first tab; it shares the tabs screen with the other four.
            RouteMatch home = *matchRoute(routeTable(), QStringLiteral("/events"));
            // Reporting "/" keeps isActivePath marking the root entry rather than "/events", and
            // setTop sees the same screen with another path.
            home.path = kRoot;
            return {path, home};
        }
        break;
    case RouteArea::Auth:
        if (status == AuthStore::Status::Authenticated)
            return resolve(kRoot);
        break;
    case RouteArea::Tabs:
        if (status != AuthStore::Status::Authenticated)
            return resolve(status == AuthStore::Status::Unknown ? kRoot : kLogin);
        break;
    case RouteArea::Screen:
        break;
    }
    // requested is this call's own path; a redirect returns the inner call's entry, so its
    // requested is the redirect target, e.g. "/login".
    return {path, *match};
}

int Router::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : depth();
}

QVariant Router::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, out-of-range rows and indexes with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RouteMatch &match = m_stack.at(index.row()).match;
    switch (role) {
    case PathRole:
        return match.path;
    case ScreenRole:
        return match.route.screen;
    case ParamsRole:
        return match.params;
    case AreaRole:
        return areaName(match.route.area);
    default:
        return {};
    }
}

QHash<int, QByteArray> Router::roleNames() const
{
    return {{PathRole, "path"}, {ScreenRole, "screen"}, {ParamsRole, "params"}, {AreaRole, "area"}};
}

QString Router::currentPath() const
{
    return m_stack.constLast().match.path;
}

QVariantMap Router::currentParams() const
{
    return m_stack.constLast().match.params;
}

RouteArea Router::currentArea() const
{
    return m_stack.constLast().match.route.area;
}

void Router::setTop(const Entry &entry)
{
    Entry &top = m_stack.last();
    const bool sameScreen = top.match.route.screen == entry.match.route.screen;
    // Nothing changed: no row update and no currentChanged.
    if (sameScreen && top.match.path == entry.match.path && top.match.params == entry.match.params)
        return;
    if (sameScreen) {
        // The same screen with another path (a tab switch): keep it, and its state, alive.
        top = entry;
        const QModelIndex row = index(depth() - 1);
        // Delegates refresh their roles without being recreated.
        emit dataChanged(row, row);
    } else {
        // A different screen is removed and inserted rather than changed, so the view builds the
        // new screen afresh.
        beginRemoveRows({}, depth() - 1, depth() - 1);
        m_stack.removeLast();
        endRemoveRows();
        beginInsertRows({}, depth(), depth());
        m_stack.append(entry);
        endInsertRows();
    }
    emit currentChanged();
}

void Router::push(const QString &path)
{
    const Entry entry = resolve(path);
    if (entry.match.route.area == RouteArea::Tabs) {
        // A tab is never stacked: go back to the tabs and show it there.
        for (qsizetype row = m_stack.size() - 1; row >= 0; --row) {
            if (m_stack.at(row).match.route.area != RouteArea::Tabs)
                continue;
            // Only the rows above the tabs are dropped; if the tabs are already on top, nothing is
            // removed.
            if (row < m_stack.size() - 1) {
                beginRemoveRows({}, static_cast<int>(row + 1), depth() - 1);
                m_stack.resize(row + 1);
                endRemoveRows();
            }
            setTop(entry);
            return;
        }
    }
    // No tabs row in the stack, or not a tab: the entry is stacked as a new top row.
    beginInsertRows({}, depth(), depth());
    m_stack.append(entry);
    endInsertRows();
    emit currentChanged();
}

void Router::replace(const QString &path)
{
    // Goes through setTop, so replacing with a path on the same screen keeps that screen alive.
    setTop(resolve(path));
}

void Router::back()
{
    // The bottom entry is never popped.
    if (depth() <= 1)
        return;
    beginRemoveRows({}, depth() - 1, depth() - 1);
    m_stack.removeLast();
    endRemoveRows();
    emit currentChanged();
}

void Router::reset(const QString &path)
{
    // The whole list is swapped, so a model reset rather than row-by-row notices.
    beginResetModel();
    m_stack = {resolve(path)};
    endResetModel();
    emit currentChanged();
}

void Router::followSession()
{
    // The guards: the top screen is resolved again under the new status.
    setTop(resolve(m_stack.constLast().requested));
}

bool Router::isActivePath(const QString &entryPath, const QString &currentPath)
{
    if (entryPath == kRoot)
        return currentPath == kRoot;
    // The added "/" keeps "/events" active for "/events/7" but not for "/eventsx".
    return currentPath == entryPath || currentPath.startsWith(entryPath + QLatin1Char('/'));
}

} // namespace tivora
