/*
 * Keeps one row key per item of a paged read and turns each new observer result into the smallest
 * model change: appended rows for a next page, in-place updates and a replaced tail for a refetch,
 * and a full reset for a new key. follow hooks take to the observer. take picks the case from the
 * observer's data version, the pages it kept and how many pages were taken last time. Subclasses
 * hold the row records and are called inside each begin/end pair.
 */
#include "PagedListModel.h"

#include "query/QueryClient.h"
#include "query/QueryKey.h"
#include "query/QueryObserver.h"

#include <QJsonObject>

namespace tivora {

namespace {

QJsonArray pageItems(const QJsonValue &page)
{
    // A page without a data array contributes no items.
    return page.toObject().value(QLatin1String("data")).toArray();
}

} // namespace

PagedListModel::PagedListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

PagedListModel::~PagedListModel()
{
    // Before the rows go: the observer may still report while it is taken down.
    delete m_observer;
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(m_keys.size());
}

void PagedListModel::follow(QueryClient *client, const QueryOptions &options)
{
    const QString hash = queryKeyHash(options.key);
    if (hash != m_keyHash) {
        m_keyHash = hash;
        m_newList = true;
    }
    // take also runs at once, for data the observer may already hold.
    followQuery(client, m_observer, options, this, [this] { take(); });
    take();
}

void PagedListModel::take()
{
    if (!m_observer)
        return;
    const quint64 version = m_observer->dataVersion();
    // On the same list, an unchanged version only refreshes the state properties.
    if (version != m_version || m_newList) {
        const QJsonArray pages = m_observer->data().toObject().value(QLatin1String("pages")).toArray();
        const qsizetype kept = m_observer->keptPages();
        const bool newList = m_newList;
        const qsizetype taken = m_pagesTaken;
        // Taken before the rows change: a view may ask for the next page while it hears of
        // them, and the answer to that must not take these pages again.
        m_newList = false;
        m_version = version;
        m_pagesTaken = pages.size();
        // Example: two pages were taken, the observer kept both and now holds three, so only the
        // third page is inserted. Any other shape is merged as a refetch.
        if (newList)
            resetTo(pages);
        else if (kept > 0 && kept == taken && pages.size() > kept)
            takeNewPages(pages, kept);
        else
            mergeRefetched(pages);
    }
    emit stateChanged();
}

void PagedListModel::takeNewPages(const QJsonArray &pages, qsizetype from)
{
    QJsonArray items;
    for (qsizetype page = from; page < pages.size(); ++page) {
        for (const QJsonValue &item : pageItems(pages.at(page)))
            items.append(item);
    }
    // Pages with no items insert nothing, though m_pagesTaken already counts them.
    if (items.isEmpty())
        return;
    const int first = int(m_keys.size());
    // With 20 rows and 10 new items, rows 20 to 29 are inserted.
    beginInsertRows({}, first, first + int(items.size()) - 1);
    for (const QJsonValue &item : std::as_const(items))
        m_keys.append(itemKey(item));
    appendRecords(items);
    endInsertRows();
    emit countChanged();
}

void PagedListModel::mergeRefetched(const QJsonArray &pages)
{
    QJsonArray items;
    for (const QJsonValue &page : pages) {
        for (const QJsonValue &item : pageItems(page))
            items.append(item);
    }
    // Rows that are still where they were change in place; from the first that moved, the
    // rest is replaced.
    const int old = int(m_keys.size());
    const int common = int(std::min<qsizetype>(old, items.size()));
    int same = 0;
    // Example: with old keys a b c d and new items a b x, same is 2. Rows 0 and 1 are replaced in
    // place, rows 2 and 3 are removed, and x is inserted at 2.
    while (same < common && m_keys.at(same) == itemKey(items.at(same)))
        ++same;
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < same; ++row) {
        if (replaceRecord(row, items.at(row))) {
            if (firstChanged < 0)
                firstChanged = row;
            lastChanged = row;
        }
    }
    // One signal spans the first to the last changed row, including unchanged rows between them.
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
    if (old > same) {
        beginRemoveRows({}, same, old - 1);
        m_keys.resize(same);
        truncateRecords(same);
        endRemoveRows();
    }
    if (items.size() > same) {
        QJsonArray rest;
        for (qsizetype row = same; row < items.size(); ++row)
            rest.append(items.at(row));
        beginInsertRows({}, same, int(items.size()) - 1);
        for (const QJsonValue &item : std::as_const(rest))
            m_keys.append(itemKey(item));
        appendRecords(rest);
        endInsertRows();
    }
    if (old != items.size())
        emit countChanged();
}

void PagedListModel::resetTo(const QJsonArray &pages)
{
    QJsonArray items;
    for (const QJsonValue &page : pages) {
        for (const QJsonValue &item : pageItems(page))
            items.append(item);
    }
    const int old = int(m_keys.size());
    beginResetModel();
    m_keys.clear();
    truncateRecords(0);
    for (const QJsonValue &item : std::as_const(items))
        m_keys.append(itemKey(item));
    appendRecords(items);
    endResetModel();
    // A reset to the same length emits no countChanged.
    if (old != m_keys.size())
        emit countChanged();
}

void PagedListModel::refreshAllRows()
{
    if (!m_keys.isEmpty())
        emit dataChanged(index(0), index(int(m_keys.size()) - 1));
}

QJsonObject PagedListModel::firstPageMeta() const
{
    if (!m_observer)
        return {};
    const QJsonArray pages = m_observer->data().toObject().value(QLatin1String("pages")).toArray();
    // With no pages yet, the result is an empty object.
    return pages.isEmpty() ? QJsonObject() : pages.first().toObject().value(QLatin1String("meta")).toObject();
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    // Only one next page is asked for at a time.
    return !parent.isValid() && m_observer && m_observer->hasNextPage() && !m_observer->isFetching();
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_observer->fetchNextPage();
}

void PagedListModel::refresh()
{
    if (m_observer)
        m_observer->refetch();
}

bool PagedListModel::loading() const
{
    // loading and failed describe only an empty list; while rows are on screen both stay false.
    return m_keys.isEmpty() && m_observer && m_observer->isPending() && !m_observer->isError();
}

bool PagedListModel::failed() const
{
    return m_keys.isEmpty() && m_observer && m_observer->isError();
}

bool PagedListModel::fetchingMore() const
{
    return m_observer && m_observer->isFetchingNextPage();
}

bool PagedListModel::refreshing() const
{
    return m_observer && m_observer->isRefetching();
}

bool PagedListModel::atEnd() const
{
    return !m_observer || !m_observer->hasNextPage();
}

int PagedListModel::total() const
{
    return m_observer ? m_observer->total() : -1;
}

} // namespace tivora
