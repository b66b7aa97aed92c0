/*
 * Presents the events tab's paged list as a Qt model. It follows the infinite events query for the
 * current filter and search, keeps each item as an EventRecord, and builds the display roles on
 * demand, translated in the current language.
 */
#include "EventsListModel.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "data/EventStatus.h"
#include "data/NameColor.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"

#include <QJsonArray>

namespace tivora {

EventsListModel::EventsListModel(QObject *parent)
    : SearchablePagedListModel(parent)
    , m_context(AppContext::instance())
{
    if (m_context) {
        // Dates and status labels follow the language at once.
        connect(m_context, &AppContext::languageChanged, this, &EventsListModel::refreshAllRows);
    }
    // Following starts at construction; parametersChanged() follows again when the filter or
    // search changes.
    followList();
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
    // Without a context every role returns an empty value.
    if (!index.isValid() || index.row() >= m_rows.size() || !m_context)
        return {};
    const EventRecord &event = m_rows.at(index.row());
    // A missing name counts as empty text, so the initial and both colours come from the same
    // string, and equal names get equal colours.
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
        // A start date and a place name give "<date> · Main Hall". A missing or blank part is
        // dropped, so no separator is left over, and with neither part the line is empty.
        return parts.join(QStringLiteral(" · "));
    }
    case PercentRole:
    case ToneRole:
    case StatusLabelRole: {
        // Worked out on each call from the current time, and the archived filter is passed in as a
        // flag, so the three roles can differ slightly from one moment to the next.
        const DisplayStatus status =
            listDisplayStatus(event, filter() == QLatin1String("archived"), QDateTime::currentDateTime());
        if (role == PercentRole)
            return status.soldShare ? status.soldPercent() : -1;
        if (role == ToneRole)
            return toneName(status.tone);
        // An empty label key gives an empty string rather than a lookup.
        return status.labelKey.isEmpty() ? QString() : m_context->t(status.labelKey);
    }
    default:
        return {};
    }
}

void EventsListModel::followList()
{
    if (!m_context)
        return;
    // The query is built from the filter and the search, so each new pair follows a different
    // query.
    follow(m_context->core()->queries(), EventQueries(m_context->core()->api(), m_context->core()->queries())
                                             .infiniteEvents(filter(), search()));
}

QString EventsListModel::itemKey(const QJsonValue &item) const
{
    // An item without a uuid gets an empty key.
    return item.toObject().value(QLatin1String("uuid")).toString();
}

void EventsListModel::appendRecords(const QJsonArray &items)
{
    for (const QJsonValue &item : items)
        m_rows.append(EventRecord::fromJson(item));
}

bool EventsListModel::replaceRecord(int row, const QJsonValue &item)
{
    // Any field may have changed; the view asks again only for what it shows.
    m_rows[row] = EventRecord::fromJson(item);
    // Always reports the row as replaced, since no field is compared.
    return true;
}

void EventsListModel::truncateRecords(int count)
{
    // Rows past count are dropped.
    m_rows.resize(count);
}

} // namespace tivora
