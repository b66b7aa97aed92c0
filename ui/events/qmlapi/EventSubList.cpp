/*
 * Holds what every list under one event shares. setUuid starts following the queries through
 * follow(), each change of the cache or of the language runs read() to rebuild the records and
 * rows, and remove() sends a subclass's delete request and shows its toast. Subclasses supply the
 * query, the order, the rows and the delete request.
 */
#include "EventSubList.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

namespace {

// Nothing to show from `query` and no read under way: a retry shows the placeholders again.
bool readFailed(const QueryObserver *query, bool hasData)
{
    // Without an observer this is false, so an unset list counts as neither failed nor loading.
    return query && !hasData && query->isError() && !query->isFetching();
}

} // namespace

EventSubList::EventSubList(Settings settings, QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
    , m_settings(settings)
{
    // Rows may carry translated text, so a language change rebuilds them from the cached records.
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &EventSubList::read);
}

// The observers leave the shared cache before anything else of the list goes.
EventSubList::~EventSubList()
{
    delete m_detail;
    delete m_list;
}

void EventSubList::setUuid(const QString &uuid)
{
    // Setting the same uuid again returns before the queries are followed again.
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

void EventSubList::follow()
{
    if (!m_context)
        return;
    // The detail query is followed only when the settings ask for it; otherwise m_detail stays
    // null and hasDetail() is false.
    if (m_settings.followsDetail)
        followQuery(cache(), m_detail, queries().eventDetail(m_uuid), this, [this] { read(); });
    followQuery(cache(), m_list, listQuery(queries()), this, [this] { read(); });
    // Read once at once, so rows already in the cache show without waiting for a change notice.
    read();
}

EventQueries EventSubList::queries() const
{
    return EventQueries(m_context->core()->api(), cache());
}

QueryClient *EventSubList::cache() const
{
    return m_context->core()->queries();
}

void EventSubList::read()
{
    // With no list observer, or data that is not an array, the records and rows become empty.
    m_records = ordered(m_list ? m_list->data().toArray() : QJsonArray());
    m_rows = rowsOf(m_records);
    emit changed();
}

bool EventSubList::loading() const
{
    // True only while an observer exists, its data is not yet an array and it has not failed.
    return m_list && !m_list->data().isArray() && !failed();
}

bool EventSubList::failed() const
{
    return readFailed(m_list, m_list && m_list->data().isArray());
}

bool EventSubList::refreshing() const
{
    return m_list && m_list->isRefetching();
}

QJsonObject EventSubList::detail() const
{
    return m_detail ? m_detail->data().toObject() : QJsonObject();
}

bool EventSubList::detailFailed() const
{
    return readFailed(m_detail, hasDetail());
}

bool EventSubList::hasDetail() const
{
    return m_detail && m_detail->data().isObject();
}

QString EventSubList::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QString EventSubList::text(const QString &key, const QVariantMap &values) const
{
    return m_context ? m_context->t(key, values) : QString();
}

QJsonObject EventSubList::record(int row) const
{
    // An index out of range gives an empty object, which remove() treats as nothing to delete.
    return row >= 0 && row < m_records.size() ? m_records.at(row).toObject() : QJsonObject();
}

void EventSubList::refresh()
{
    if (m_list)
        m_list->refetch();
    if (m_detail)
        m_detail->refetch();
}

void EventSubList::remove(int row)
{
    const QJsonObject target = record(row);
    // Only one delete runs at a time; a second call while m_removing is set is dropped.
    if (!m_context || m_removing || target.isEmpty() || !removable(target))
        return;
    m_removing = true;
    emit removingChanged();
    thenAlive(removal(target), this, [this](const ApiResult &result) {
        m_removing = false;
        emit removingChanged();
        // The toast keys come from the subclass's Settings.
        if (result.ok()) {
            m_context->toasts()->success(text(QString::fromLatin1(m_settings.deletedKey)));
        } else if (!result.error->canceled) {
            m_context->toasts()->error(text(QString::fromLatin1(m_settings.deleteFailedKey)),
                                       failureDetail(result));
        }
    });
}

} // namespace tivora
