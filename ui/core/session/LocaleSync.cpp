/*
 * Watches the account preferences read while a session exists and hands each new non-empty locale
 * to the apply function. A sign-out drops the watch, and a sign-in starts a new one.
 */
#include "LocaleSync.h"

#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "session/AuthStore.h"

#include <QJsonObject>

namespace tivora {

LocaleSync::LocaleSync(AuthStore *session, QueryClient *queries, CabinetPreferencesApi preferences,
                       ApplyLocale apply, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_queries(queries)
    , m_preferences(preferences)
    , m_apply(std::move(apply))
{
    connect(m_session, &AuthStore::statusChanged, this, &LocaleSync::followSession);
    followSession();
}

void LocaleSync::followSession()
{
    if (!m_session->isAuthenticated()) {
        // Deleting clears the guarded pointer, so later preference callbacks return early;
        // deleting when it is already null does nothing.
        delete m_observer;
        return;
    }
    // Repeated authenticated status signals keep the one observer.
    if (m_observer)
        return;
    m_observer = m_queries->watch(m_preferences.preferences(true), this);
    connect(m_observer, &QueryObserver::changed, this, &LocaleSync::preferencesChanged);
    // The cache may already hold an answer that raises no changed signal, so it is read once now.
    preferencesChanged();
}

void LocaleSync::preferencesChanged()
{
    if (!m_observer)
        return;
    const QString locale = m_observer->data().toObject().value(QLatin1String("locale")).toString();
    // A missing locale, or no data yet, leaves the language alone. An unchanged one is not applied
    // again on each refetch.
    if (locale.isEmpty() || locale == m_lastSeen)
        return;
    m_lastSeen = locale;
    m_apply(locale);
}

void LocaleSync::windowShown()
{
    if (m_session->isAuthenticated())
        m_queries->invalidate(CabinetPreferencesApi::prefsKey());
}

} // namespace tivora
