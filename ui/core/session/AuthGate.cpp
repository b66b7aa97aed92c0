/*
 * Ties the session store to the API client, request cache and router. A sessionChanging signal
 * wipes all three; each status change turns cache reads on or off. The useMe read writes its
 * answer back into the store only within the session that asked.
 */
#include "AuthGate.h"

#include "api/ApiClient.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "session/AuthStore.h"
#include "shell/Router.h"
#include "util/Futures.h"

#include <QJsonObject>

namespace tivora {

AuthGate::AuthGate(AuthStore *session, ApiClient *api, QueryClient *queries, Router *router, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_api(api)
    , m_queries(queries)
    , m_router(router)
    , m_authApi(api)
{
    // Wipe runs on sessionChanging, before the store announces the new status.
    connect(m_session, &AuthStore::sessionChanging, this, &AuthGate::wipe);
    connect(m_session, &AuthStore::statusChanged, this, &AuthGate::followStatus);
    // No signal has fired yet, so the current status is applied once by hand.
    followStatus();
}

void AuthGate::followStatus()
{
    // Without a session no read goes out: nothing of the last one is asked for again.
    m_queries->setReadsEnabled(m_session->isAuthenticated());
}

AuthGate::~AuthGate()
{
    // Removes the unauthorized handler that start installed.
    stop();
}

void AuthGate::start()
{
    // The handler holds only a guarded pointer, so a 401 after the store is destroyed does
    // nothing. Clearing a live session emits sessionChanging, which wipes.
    m_api->setUnauthorizedHandler([session = QPointer<AuthStore>(m_session)] {
        if (session)
            session->clear();
    });
    // Restores the session after the handler is in place, so a 401 during restore also signs out.
    m_session->hydrate();
}

void AuthGate::stop()
{
    m_api->setUnauthorizedHandler({});
}

void AuthGate::wipe()
{
    // Aborting requests can end more sessions on the way (their 401s); one wipe is enough.
    if (m_wiping)
        return;
    m_wiping = true;
    // Requests go first, then cached answers and navigation. Listeners of sessionReset only hear
    // of it once all three are cleared.
    m_api->abortAll();
    m_queries->clear();
    m_router->reset();
    emit sessionReset();
    m_wiping = false;
}

QueryOptions AuthGate::meQuery() const
{
    QueryOptions options;
    options.key = {QStringLiteral("auth"), QStringLiteral("me")};
    options.enabled = m_session->isAuthenticated();
    options.fetch = [api = m_authApi, session = QPointer<AuthStore>(m_session)] {
        const AuthStore *asking = session.data();
        // The generation is taken when the fetch starts; with no store it is 0.
        const quint64 asked = asking ? asking->generation() : 0;
        return thenAlive(api.me(), session, [session, asked](const ApiResult &result) {
            AuthStore *current = session.data();
            // Only an answer from the same generation updates the profile. If the request was
            // asked in generation 3 and a sign-out made it 4, the result still reaches the cache
            // but the profile stays as it is.
            if (result.ok() && current && current->generation() == asked) {
                const QJsonObject me = result.value.toObject();
                current->setProfile(me.value("user").toObject(), me.value("organizer").toObject());
            }
            return result;
        });
    };
    return options;
}

QueryObserver *AuthGate::watchMe(QObject *parent) const
{
    QueryObserver *me = m_queries->watch(meQuery(), parent);
    // The observer is the connection's context, so the link ends when the observer is destroyed.
    connect(m_session, &AuthStore::statusChanged, me,
            [me, session = m_session] { me->setEnabled(session->isAuthenticated()); });
    return me;
}

} // namespace tivora
