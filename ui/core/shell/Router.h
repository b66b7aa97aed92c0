#pragma once

#include "RouteTable.h"

#include <QAbstractListModel>

namespace tivora {

class AuthStore;

// The navigation stack. Paths map to screens through the route table; the session's
// status decides where the start route, the sign-in area and the tabs lead. The model's
// rows are the stack, bottom first; the last row is on screen.
class Router : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentChanged)
    Q_PROPERTY(int depth READ depth NOTIFY currentChanged)
    // The current route's parameters: path segments and query values.
    Q_PROPERTY(QVariantMap currentParams READ currentParams NOTIFY currentChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, ScreenRole, ParamsRole, AreaRole };

    explicit Router(AuthStore *session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString currentPath() const;
    QVariantMap currentParams() const;
    int depth() const { return static_cast<int>(m_stack.size()); }
    RouteArea currentArea() const;

    Q_INVOKABLE void push(const QString &path);
    Q_INVOKABLE void replace(const QString &path);
    Q_INVOKABLE void back();
    // Back to a single screen (a session change starts over at the start route).
    Q_INVOKABLE void reset(const QString &path = QStringLiteral("/"));

    // The sidebar's rule: the exact path, or a path below it; "/" only for itself.
    Q_INVOKABLE static bool isActivePath(const QString &entryPath, const QString &currentPath);

signals:
    void currentChanged();

private:
    struct Entry {
        QString requested;
        RouteMatch match;
    };

    Entry resolve(const QString &path) const;
    void setTop(const Entry &entry);
    void followSession();

    AuthStore *m_session;
    QList<Entry> m_stack;
};

} // namespace tivora
