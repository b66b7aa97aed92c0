#pragma once

#include "query/QueryOptions.h"
#include "session/AuthApi.h"

#include <QObject>

namespace tivora {

class ApiClient;
class AuthStore;
class QueryClient;
class QueryObserver;
class Router;

// Restores the session at start and ends it when the API client can no longer use it.
// Every session change starts from a clean slate: requests in flight are abandoned, the
// request cache is emptied and navigation starts over, before anyone sees the new state.
class AuthGate : public QObject {
    Q_OBJECT
public:
    AuthGate(AuthStore *session, ApiClient *api, QueryClient *queries, Router *router,
             QObject *parent = nullptr);
    ~AuthGate() override;

    void start();
    void stop();

    // useMe: the signed-in user, whose answer also refreshes the stored profile. Enabled
    // only while signed in; an answer that arrives in a later session changes nothing.
    QueryOptions meQuery() const;
    // A live useMe that follows the session: off while there is none.
    QueryObserver *watchMe(QObject *parent) const;

signals:
    // After the slate was wiped; holders of per-session state forget it here.
    void sessionReset();

private:
    void wipe();
    void followStatus();

    AuthStore *m_session;
    ApiClient *m_api;
    QueryClient *m_queries;
    Router *m_router;
    AuthApi m_authApi;
    bool m_wiping = false;
};

} // namespace tivora
