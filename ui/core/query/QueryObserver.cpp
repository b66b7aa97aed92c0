/*
 * Gives QML a live view of one cached read. An observer acquires its entry from the client on
 * construction and releases it on destruction, re-emits the entry's changed signal, and reattaches
 * when the client drops the entry. Its getters read the entry, or a default while there is none,
 * and items flattens the rows of all loaded pages.
 */
#include "QueryObserver.h"

#include "QueryClient.h"
#include "api/Envelope.h"

#include <QJsonObject>

namespace tivora {

QueryObserver::QueryObserver(QueryClient *client, const QueryOptions &options, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_options(options)
{
    // Any drop by the client triggers a check; only observers whose entry is no longer live
    // reattach.
    connect(client, &QueryClient::entriesDropped, this, &QueryObserver::reattachIfDropped);
    attach();
}

QueryObserver::~QueryObserver()
{
    detach();
}

void QueryObserver::attach()
{
    if (!m_client)
        return;
    m_entry = m_client->acquire(m_options, m_options.enabled);
    connect(m_entry, &QueryEntry::changed, this, [this] {
        m_itemsDirty = true;
        emit changed();
    });
    m_itemsDirty = true;
    emit changed();
}

void QueryObserver::detach()
{
    if (m_entry) {
        disconnect(m_entry, nullptr, this, nullptr);
        // Release passes the current enabled flag, which setEnabled kept in step with the client's
        // count.
        if (m_client)
            m_client->release(m_entry, m_options.enabled);
    }
    m_entry = nullptr;
}

void QueryObserver::reattachIfDropped()
{
    // A dropped entry is not released, as the client no longer counts it; its signals are cut and
    // a fresh entry is acquired under the same key.
    if (m_client && !m_client->isLive(m_entry)) {
        if (m_entry)
            disconnect(m_entry, nullptr, this, nullptr);
        m_entry = nullptr;
        attach();
    }
}

void QueryObserver::setOptions(const QueryOptions &options)
{
    // With the same key and enabled flag only the options are replaced; the entry keeps its own
    // options until the next acquire.
    if (queryKeyHash(options.key) == queryKeyHash(m_options.key) && options.enabled == m_options.enabled) {
        m_options = options;
        return;
    }
    // Releasing first means that, when only the enabled flag changes, the entry briefly has no
    // observers and the drop timer started then is cancelled by the acquire.
    const bool enabledChange = options.enabled != m_options.enabled;
    detach();
    m_options = options;
    attach();
    if (enabledChange)
        emit enabledChanged();
}

void QueryObserver::setEnabled(bool enabled)
{
    if (enabled == m_options.enabled)
        return;
    m_options.enabled = enabled;
    if (m_entry && m_client)
        m_client->setObserverEnabled(m_entry, enabled);
    emit enabledChanged();
}

namespace {

// Reads one thing of the entry, or gives `fallback` while there is none.
template<typename Read, typename Value> Value readEntry(const QueryEntry *entry, Read read, Value fallback)
{
    return entry ? read(*entry) : fallback;
}

} // namespace

QJsonArray QueryObserver::items() const
{
    // Two loaded pages of 20 rows each give 40 items, rebuilt only after the entry changes.
    if (!m_itemsDirty)
        return m_items;
    m_itemsDirty = false;
    m_items = {};
    if (!m_options.isPaged())
        return m_items;
    const QJsonArray pages = data().toObject().value(QLatin1String("pages")).toArray();
    for (const QJsonValue &page : pages) {
        const QJsonArray rows = page.toObject().value(QLatin1String("data")).toArray();
        for (const QJsonValue &row : rows)
            m_items.append(row);
    }
    return m_items;
}

quint64 QueryObserver::dataVersion() const
{
    // Zero while there is no data, so a view can tell nothing has arrived yet.
    return readEntry(
        m_entry.data(), [](const QueryEntry &e) { return e.hasData ? e.dataVersion : 0; }, quint64(0));
}

qsizetype QueryObserver::keptPages() const
{
    return readEntry(
        m_entry.data(), [](const QueryEntry &e) { return e.keptPages; }, qsizetype(0));
}

QJsonValue QueryObserver::data() const
{
    // Undefined, not null, marks a missing value, so a null sent by the service stays
    // distinguishable.
    return readEntry(
        m_entry.data(),
        [](const QueryEntry &e) { return e.hasData ? e.data : QJsonValue(QJsonValue::Undefined); },
        QJsonValue(QJsonValue::Undefined));
}

QString QueryObserver::status() const
{
    switch (readEntry(
        m_entry.data(), [](const QueryEntry &e) { return e.status; }, QueryEntry::Status::Pending)) {
    case QueryEntry::Status::Pending:
        break;
    case QueryEntry::Status::Error:
        return QStringLiteral("error");
    case QueryEntry::Status::Success:
        return QStringLiteral("success");
    }
    return QStringLiteral("pending");
}

bool QueryObserver::isPending() const
{
    return status() == QLatin1String("pending");
}

bool QueryObserver::isSuccess() const
{
    return status() == QLatin1String("success");
}

bool QueryObserver::isError() const
{
    return status() == QLatin1String("error");
}

bool QueryObserver::isFetching() const
{
    return readEntry(
        m_entry.data(), [](const QueryEntry &e) { return e.fetching; }, false);
}

bool QueryObserver::isFetchingNextPage() const
{
    return readEntry(
        m_entry.data(), [](const QueryEntry &e) { return e.fetchingNextPage; }, false);
}

std::optional<ApiError> QueryObserver::error() const
{
    const QueryEntry *entry = m_entry.data();
    return entry ? entry->error : std::nullopt;
}

QString QueryObserver::errorMessage() const
{
    return apiErrorMessage(error(), QString());
}

bool QueryObserver::hasNextPage() const
{
    if (!m_options.isPaged())
        return false;
    const QJsonArray pages = data().toObject().value(QLatin1String("pages")).toArray();
    return !pages.isEmpty() && nextPageParam(pages.last()).has_value();
}

int QueryObserver::total() const
{
    QJsonObject page = data().toObject();
    // For a paged read the total comes from the meta of the first page; -1 means no numeric total,
    // as before any data.
    if (m_options.isPaged())
        page = page.value(QLatin1String("pages")).toArray().at(0).toObject();
    const QJsonValue total = page.value(QLatin1String("meta")).toObject().value(QLatin1String("total"));
    return total.isDouble() ? total.toInt() : -1;
}

void QueryObserver::refetch()
{
    // Disabled or dropped observers fetch nothing, and a running fetch is left to finish.
    if (m_client && m_client->isLive(m_entry) && m_options.enabled)
        m_client->fetch(m_entry);
}

void QueryObserver::fetchNextPage()
{
    if (m_client && m_client->isLive(m_entry) && m_options.enabled)
        m_client->fetchNextPage(m_entry);
}

// Makes the observer on the first call and connects onChanged to it; later calls only pass new
// options, so the connection is made once.
void followQuery(QueryClient *client, QPointer<QueryObserver> &observer, const QueryOptions &options,
                 QObject *owner, std::function<void()> onChanged)
{
    if (observer) {
        observer->setOptions(options);
        return;
    }
    observer = client->watch(options, owner);
    QObject::connect(observer, &QueryObserver::changed, owner, std::move(onChanged));
}

} // namespace tivora
