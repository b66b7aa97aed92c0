#include "EventsListModel.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "data/EventStatus.h"
#include "data/NameColor.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

#include <QJsonArray>

namespace tivora {

EventsListModel::EventsListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_context(AppContext::instance())
{
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(SearchDelayMs);
    connect(&m_searchDelay, &QTimer::timeout, this, [this] {
        const QString trimmed = m_searchText.trimmed();
        if (trimmed == m_search)
            return;
        m_search = trimmed;
        emit searchChanged();
        follow();
    });
    if (m_context) {
        // Dates and status labels follow the language at once.
        connect(m_context, &AppContext::languageChanged, this, [this] {
            if (!m_rows.isEmpty())
                emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        });
    }
    follow();
}

EventsListModel::~EventsListModel()
{
    // Before the rows go: the observer may still report while it is taken down.
    delete m_observer;
}

int EventsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> EventsListModel::roleNames() const
{
    return {{UuidRole, "uuid"},
            {NameRole, "name"},
            {InitialRole, "initial"},
            {ColorBackgroundRole, "colorBackground"},
            {ColorTextRole, "colorText"},
            {DateLineRole, "dateLine"},
            {PercentRole, "percent"},
            {ToneRole, "tone"},
            {StatusLabelRole, "statusLabel"}};
}

QVariant EventsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || !m_context)
        return {};
    const EventRecord &event = m_rows.at(index.row());
    const QString name = event.name.value_or(QString());
    switch (role) {
    case UuidRole:
        return event.uuid;
    case NameRole:
        return name;
    case InitialRole:
        return nameInitial(name);
    case ColorBackgroundRole:
        return nameColor(name).background;
    case ColorTextRole:
        return nameColor(name).text;
    case DateLineRole: {
        QStringList parts;
        if (event.start_date)
            parts << formatEventDate(*event.start_date, m_context->i18n()->language());
        if (event.place_name && !event.place_name->trimmed().isEmpty())
            parts << event.place_name->trimmed();
        return parts.join(QStringLiteral(" · "));
    }
    case PercentRole:
    case ToneRole:
    case StatusLabelRole: {
        const DisplayStatus status =
            listDisplayStatus(event, m_filter == QLatin1String("archived"), QDateTime::currentDateTime());
        if (role == PercentRole)
            return status.soldShare ? status.soldPercent() : -1;
        if (role == ToneRole)
            return toneName(status.tone);
        return status.labelKey.isEmpty() ? QString() : m_context->t(status.labelKey);
    }
    default:
        return {};
    }
}

void EventsListModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    follow();
}

void EventsListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    m_searchDelay.start();
}

void EventsListModel::follow()
{
    if (!m_context)
        return;
    const QueryOptions options = EventQueries(m_context->core()->api(), m_context->core()->queries())
                                     .infiniteEvents(m_filter, m_search);
    followQuery(m_context->core()->queries(), m_observer, options, this, [this] { takeItems(); });
    takeItems();
}

void EventsListModel::takeItems()
{
    QList<EventRecord> next;
    for (const QJsonValue &item : m_observer->items())
        next.append(EventRecord::fromJson(item));

    // Another page of the same list is appended; anything else is a new list.
    const bool appended =
        next.size() >= m_rows.size() &&
        std::equal(m_rows.cbegin(), m_rows.cend(), next.cbegin(),
                   [](const EventRecord &a, const EventRecord &b) { return a.uuid == b.uuid; });
    if (appended) {
        const int kept = int(m_rows.size());
        for (int row = 0; row < kept; ++row)
            m_rows[row] = next.at(row);
        if (kept > 0)
            emit dataChanged(index(0), index(kept - 1));
        if (next.size() > kept) {
            beginInsertRows({}, kept, int(next.size()) - 1);
            m_rows = next;
            endInsertRows();
        }
    } else {
        beginResetModel();
        m_rows = next;
        endResetModel();
    }
    emit stateChanged();
}

bool EventsListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_observer && m_observer->hasNextPage() && !m_observer->isFetchingNextPage();
}

void EventsListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_observer->fetchNextPage();
}

void EventsListModel::refresh()
{
    if (m_observer)
        m_observer->refetch();
}

bool EventsListModel::loading() const
{
    return m_rows.isEmpty() && m_observer && m_observer->isPending() && !m_observer->isError();
}

bool EventsListModel::failed() const
{
    return m_rows.isEmpty() && m_observer && m_observer->isError();
}

bool EventsListModel::fetchingMore() const
{
    return m_observer && m_observer->isFetchingNextPage();
}

bool EventsListModel::refreshing() const
{
    return m_observer && m_observer->isRefetching();
}

bool EventsListModel::atEnd() const
{
    return !m_observer || !m_observer->hasNextPage();
}

} // namespace tivora
