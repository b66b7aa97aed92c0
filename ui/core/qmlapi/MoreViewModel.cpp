/*
 * Shows the signed-in user's name and email from the session store and the pending deletion from
 * the watched me query. Both sources feed the one changed signal.
 */
#include "MoreViewModel.h"

#include "AppBridge.h"
#include "AppContext.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "session/AuthGate.h"
#include "session/AuthStore.h"

#include <QJsonObject>

namespace tivora {

MoreViewModel::MoreViewModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Without a context nothing is watched, and every getter returns its empty value.
    if (!m_context)
        return;
    m_me = m_context->gate()->watchMe(this);
    connect(m_me, &QueryObserver::changed, this, &MoreViewModel::changed);
    connect(m_context->session(), &AuthStore::profileChanged, this, &MoreViewModel::changed);
}

QString MoreViewModel::name() const
{
    return m_context ? m_context->session()->user().value("name").toString() : QString();
}

QString MoreViewModel::email() const
{
    return m_context ? m_context->session()->user().value("email").toString() : QString();
}

bool MoreViewModel::deletionScheduled() const
{
    if (!m_me)
        return false;
    const QJsonValue requested =
        m_me->data().toObject().value("user").toObject().value("deletion_requested_at");
    // A missing, null or empty deletion_requested_at means no deletion is scheduled.
    return requested.isString() && !requested.toString().isEmpty();
}

QString MoreViewModel::reviewsBadge() const
{
    // Both badges always pass a count of 0.
    return AppBridge::badgeText(0);
}

QString MoreViewModel::supportBadge() const
{
    return AppBridge::badgeText(0);
}

void MoreViewModel::signOut()
{
    if (m_context)
        m_context->session()->clear();
}

} // namespace tivora
