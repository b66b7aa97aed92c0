/*
 * Keeps the scanner's chosen event. The list comes from the scannerEvents query, or, when that
 * query failed and holds no data, from the events the offline store keeps; when the list has
 * exactly one event, that event is effective even if none is chosen. A choice is saved per offline
 * owner in mmkv and restored once when only stored events are available. An eventUuid parameter on
 * the /scanner route chooses its event once the list has loaded, and is then removed from the
 * route.
 */
#include "ScannerEventChoice.h"

#include "AppContext.h"
#include "ScannerServices.h"
#include "api/ScannerQueries.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "offline/OfflineStore.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Router.h"
#include "storage/Mmkv.h"
#include "util/Futures.h"

namespace tivora {

ScannerEventChoice::ScannerEventChoice(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
    , m_services(ScannerServices::of(m_context))
{
    // Without a context nothing is watched, so the list stays empty.
    if (!m_context)
        return;
    connect(m_context, &AppContext::languageChanged, this, &ScannerEventChoice::changed);
    const ScannerQueries queries(m_context->core()->api());
    m_events = m_context->core()->queries()->watch(queries.scannerEvents(), this);
    // Each change of the events query may restore a saved choice, apply a waiting route parameter,
    // and refresh the bindings.
    connect(m_events, &QueryObserver::changed, this, [this] {
        if (storedOnly())
            restoreLastChoice();
        applyRouteEvent();
        emit changed();
    });
    connect(m_context->router(), &Router::currentChanged, this, &ScannerEventChoice::followRoute);
    // The route is read once at start as well as on every later change.
    followRoute();
    // The stored events arrive later; if the service list has failed by then, the saved choice is
    // restored.
    thenAlive(m_services->offline()->storedEvents(), this, [this](const QJsonArray &stored) {
        m_stored = stored;
        if (storedOnly())
            restoreLastChoice();
        emit changed();
    });
}

ScannerEventChoice::~ScannerEventChoice()
{
    delete m_events;
}

bool ScannerEventChoice::storedOnly() const
{
    // The stored list is used only when the query failed and has no array; a failed refetch that
    // still holds data keeps the service list.
    return m_events && m_events->isError() && !m_events->data().isArray();
}

QJsonArray ScannerEventChoice::list() const
{
    if (storedOnly())
        return m_stored;
    return m_events ? m_events->data().toArray() : QJsonArray();
}

bool ScannerEventChoice::loading() const
{
    // Loading means nothing to show yet, a pending query and no error.
    return list().isEmpty() && m_events && m_events->isPending() && !m_events->isError();
}

bool ScannerEventChoice::empty() const
{
    return list().isEmpty() && !loading();
}

QString ScannerEventChoice::dateLine(const QJsonObject &event) const
{
    if (event.isEmpty())
        return {};
    const QString start = event.value(QStringLiteral("next_calendar"))
                              .toObject()
                              .value(QStringLiteral("date_start"))
                              .toString();
    // An event without a start date gets the translated "to be decided" text, or nothing without a
    // context.
    if (start.isEmpty())
        return m_context ? m_context->t(QStringLiteral("scanner.events.dateTbd")) : QString();
    return formatShortDateTime(start, m_context ? m_context->i18n()->language() : QStringLiteral("en"));
}

QJsonObject ScannerEventChoice::effective() const
{
    if (!m_chosen.isEmpty())
        return m_chosen;
    const QJsonArray events = list();
    // Exactly one event in the list is taken as effective; none or several give an empty object.
    return events.size() == 1 ? events.first().toObject() : QJsonObject();
}

QVariantList ScannerEventChoice::events() const
{
    const QString current = effectiveUuid();
    QVariantList rows;
    for (const QJsonValue &value : list()) {
        const QJsonObject event = value.toObject();
        const QString uuid = event.value(QStringLiteral("uuid")).toString();
        rows.append(QVariantMap{{QStringLiteral("uuid"), uuid},
                                {QStringLiteral("name"), event.value(QStringLiteral("name")).toString()},
                                {QStringLiteral("dateLine"), dateLine(event)},
                                {QStringLiteral("current"), uuid == current}});
    }
    return rows;
}

void ScannerEventChoice::choose(const QString &uuid)
{
    QJsonObject picked;
    // With duplicate uuids the last match wins.
    for (const QJsonValue &value : list())
        if (value.toObject().value(QStringLiteral("uuid")).toString() == uuid)
            picked = value.toObject();
    // An unknown uuid is ignored; an empty uuid clears the choice.
    if (!uuid.isEmpty() && picked.isEmpty())
        return;
    m_chosen = picked;
    const QString owner = m_services ? m_services->offline()->owner() : QString();
    // The choice is saved only when an owner is known; clearing saves null, so a later restore
    // finds no uuid.
    if (!owner.isEmpty()) {
        m_context->core()->mmkv()->setJSON(
            lastChoiceKey(owner),
            picked.isEmpty()
                ? QJsonValue(QJsonValue::Null)
                : QJsonValue(QJsonObject{{QStringLiteral("uuid"), uuid},
                                         {QStringLiteral("name"), picked.value(QStringLiteral("name"))}}));
    }
    emit changed();
}

void ScannerEventChoice::setRouteEventUuid(const QString &uuid)
{
    m_routeEventUuid = uuid;
    // A new parameter may be applied again even if an earlier one was used.
    m_routeUsed = false;
    applyRouteEvent();
    emit changed();
}

void ScannerEventChoice::followRoute()
{
    Router *router = m_context->router();
    const QString uuid = router->currentParams().value(QStringLiteral("eventUuid")).toString();
    // Only a /scanner route with a non-empty eventUuid sets it; other routes leave the stored
    // parameter as it was.
    if (router->currentPath() == u"/scanner" && !uuid.isEmpty())
        setRouteEventUuid(uuid);
}

void ScannerEventChoice::applyRouteEvent()
{
    // The parameter waits until the list has loaded and nothing is chosen yet.
    if (m_routeUsed || m_routeEventUuid.isEmpty() || !m_chosen.isEmpty() || list().isEmpty())
        return;
    // The parameter is marked used before choose(), so a uuid missing from the list is not tried
    // again.
    m_routeUsed = true;
    choose(m_routeEventUuid);
    // The parameter has done its work; a later visit to the tab must not choose it again.
    Router *router = m_context->router();
    // The route is replaced only while it is still /scanner with the parameter.
    if (router->currentPath() == u"/scanner" && router->currentParams().contains(QStringLiteral("eventUuid")))
        router->replace(QStringLiteral("/scanner"));
}

void ScannerEventChoice::restoreLastChoice()
{
    const QString owner = m_services ? m_services->offline()->owner() : QString();
    // A restore runs at most once per object, and needs stored events, no current choice and a
    // known owner.
    if (m_restored || !m_chosen.isEmpty() || m_stored.isEmpty() || owner.isEmpty())
        return;
    m_restored = true;
    thenAlive(m_context->core()->mmkv()->getJSON(lastChoiceKey(owner)), this, [this](const QJsonValue &last) {
        const QString uuid = last.toObject().value(QStringLiteral("uuid")).toString();
        // Conditions are checked again on the answer, since the user may have chosen an event or
        // the service list may have come back meanwhile.
        if (m_chosen.isEmpty() && !uuid.isEmpty() && storedOnly())
            choose(uuid);
    });
}

} // namespace tivora
