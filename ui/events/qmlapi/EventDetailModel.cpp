/*
 * Turns one event's cached detail record and its ticket-category list into ready-to-show texts for
 * the detail view, and routes the view's actions to links, the clipboard and other screens.
 * Setting the uuid makes follow() attach two query observers: one for the event and one for its
 * categories. A report from the event observer runs read(), which rebuilds m_event. A report from
 * the categories observer, or a language change, only emits changed(). Every getter computes its
 * text afresh from m_event or the categories data on each read, so nothing derived is cached
 * between reads.
 */
#include "EventDetailModel.h"

#include "AppContext.h"
#include "PublicLinkActions.h"
#include "api/EventQueries.h"
#include "data/EventContacts.h"
#include "data/EventCover.h"
#include "data/EventDescription.h"
#include "data/EventLink.h"
#include "data/EventStatus.h"
#include "data/NameColor.h"
#include "data/TicketCategoryText.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Router.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace tivora {

namespace {

// Returns the trimmed text, or nullopt when the text is missing or only whitespace. For example, "
// Hall A " gives "Hall A", while "   " gives nullopt, so callers fall through to their next
// choice.
std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace

// Without an application context nothing is connected or followed, and the getters fall back to
// untranslated keys and "en".
EventDetailModel::EventDetailModel(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (m_context)
        connect(m_context, &AppContext::languageChanged, this, &EventDetailModel::changed);
}

EventDetailModel::~EventDetailModel()
{
    // Before the record goes: the observers may still report while they are taken down.
    delete m_detail;
    delete m_categories;
}

void EventDetailModel::setUuid(const QString &uuid)
{
    // Setting the same uuid again returns early, so QML re-binding the value does not re-attach
    // the observers.
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

// followQuery receives each observer slot together with the callback to run when that observer
// reports. The trailing read() reflects whatever the event observer already holds, without waiting
// for its next report.
void EventDetailModel::follow()
{
    if (!m_context)
        return;
    const EventQueries queries(m_context->core()->api(), m_context->core()->queries());
    QueryClient *cache = m_context->core()->queries();
    followQuery(cache, m_detail, queries.eventDetail(m_uuid), this, [this] { read(); });
    followQuery(cache, m_categories, queries.eventTicketCategories(m_uuid), this, [this] { emit changed(); });
    read();
}

void EventDetailModel::read()
{
    // With no observer the data is an undefined value, which is not an object, so m_event is
    // cleared.
    const QJsonValue data = m_detail ? m_detail->data() : QJsonValue();
    // Anything other than a JSON object, such as pending, failed or empty data, leaves no record,
    // and loading() and failed() then tell those cases apart.
    if (data.isObject())
        m_event = EventRecord::fromJson(data);
    else
        m_event.reset();
    emit changed();
}

QString EventDetailModel::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QString EventDetailModel::t(const QString &key, const QVariantMap &values) const
{
    // With no context the key itself is returned, so a missing translation shows as its key
    // instead of an empty string.
    return m_context ? m_context->t(key, values) : key;
}

QString EventDetailModel::number(double value) const
{
    return formatNumber(value, false, language());
}

QString EventDetailModel::money(double amount) const
{
    QString code;
    // The stats currency wins over the event's own currency. When neither has a code, an empty
    // code and its symbol are passed on to formatOrderMoney.
    if (m_event && m_event->stats && m_event->stats->currency_code)
        code = *m_event->stats->currency_code;
    else if (m_event && m_event->currency && m_event->currency->code)
        code = *m_event->currency->code;
    return formatOrderMoney(amount, code, currencySymbol(code), false, language());
}

bool EventDetailModel::loading() const
{
    // Loading means no record yet while the request is still pending without error. An empty uuid
    // never counts as loading.
    return !m_event && m_detail && m_detail->isPending() && !m_detail->isError() && !m_uuid.isEmpty();
}

bool EventDetailModel::failed() const
{
    // Anything that is neither a record nor loading counts as failed, and that includes an empty
    // uuid, which has no request.
    return !m_event && !loading();
}

bool EventDetailModel::refreshing() const
{
    // This is true only once a record is shown, so the first load shows loading instead of the
    // refresh indicator.
    return m_event &&
           ((m_detail && m_detail->isRefetching()) || (m_categories && m_categories->isRefetching()));
}

QString EventDetailModel::name() const
{
    // A missing or blank name falls back to the translated "no name" text.
    if (const std::optional<QString> name = nonBlank(m_event ? m_event->name : std::nullopt))
        return *name;
    return t(QStringLiteral("eventDetail.noName"));
}

QString EventDetailModel::initial() const
{
    return nameInitial(m_event ? m_event->name.value_or(QString()) : QString());
}

QString EventDetailModel::colorBackground() const
{
    return nameColor(m_event ? m_event->name.value_or(QString()) : QString()).background;
}

QString EventDetailModel::colorText() const
{
    return nameColor(m_event ? m_event->name.value_or(QString()) : QString()).text;
}

QString EventDetailModel::heroImage() const
{
    return m_event ? coverImageUrl(m_event->card_videos) : QString();
}

QString EventDetailModel::statusTone() const
{
    return m_event ? toneName(detailDisplayStatus(*m_event, QDateTime::currentDateTime()).tone) : QString();
}

QString EventDetailModel::statusLabel() const
{
    return m_event ? t(detailDisplayStatus(*m_event, QDateTime::currentDateTime()).labelKey) : QString();
}

QString EventDetailModel::dateLine() const
{
    if (!m_event)
        return {};
    // The nearest calendar's start is used when it has one. Otherwise the event's start_date is
    // used, even when a nearest calendar exists.
    const std::optional<QString> reference =
        m_event->nearest_calendar && m_event->nearest_calendar->date_start
            ? m_event->nearest_calendar->date_start
            : m_event->start_date;
    QString date = t(QStringLiteral("eventDetail.noDate"));
    if (reference) {
        date = formatEventDateTime(*reference, language());
        // The past marker wraps the already formatted date through the "date" placeholder.
        if (m_event->nearest_calendar && m_event->nearest_calendar->is_past)
            date = t(QStringLiteral("eventDetail.datePast"), {{QStringLiteral("date"), date}});
    }
    // The place falls back from place_name to city_name to the translated "no venue" text,
    // skipping any blank one. The line reads "<date> · <place>".
    const QString place =
        nonBlank(m_event->place_name)
            .value_or(nonBlank(m_event->city_name).value_or(t(QStringLiteral("eventDetail.noVenue"))));
    return date + QStringLiteral(" · ") + place;
}

QStringList EventDetailModel::chips() const
{
    if (!m_event)
        return {};
    QStringList chips;
    // The format chip appears only when a format is set. Every format other than Online is
    // labelled offline.
    if (m_event->event_format)
        chips << t(*m_event->event_format == EventFormat::Online
                       ? QStringLiteral("eventDetail.attributes.online")
                       : QStringLiteral("eventDetail.attributes.offline"));
    // A missing age limit, or one of 0, adds no chip.
    if (m_event->age_limit.value_or(0) > 0)
        chips << t(QStringLiteral("eventDetail.attributes.ageLimit"),
                   {{QStringLiteral("age"), *m_event->age_limit}});
    if (m_event->dog_friendly)
        chips << t(QStringLiteral("eventDetail.attributes.dogFriendly"));
    if (m_event->is_international)
        chips << t(QStringLiteral("eventDetail.attributes.international"));
    return chips;
}

QString EventDetailModel::publicLink() const
{
    // Both checks are needed: the event must be published, and publicEventUrl must return a value.
    // Only then is the stored event_url trimmed and returned.
    if (!m_event || !isPublished(*m_event) || !publicEventUrl(*m_event))
        return {};
    return m_event->event_url->trimmed();
}

QString EventDetailModel::soldValue() const
{
    return number(m_event && m_event->stats ? m_event->stats->tickets_sold.value_or(0) : 0);
}

QString EventDetailModel::soldCaption() const
{
    // A total of 0, or a missing total, counts as "no limit". Any positive total gives "sold of
    // <total>".
    const double total = m_event && m_event->stats ? m_event->stats->tickets_total.value_or(0) : 0;
    if (total > 0)
        return t(QStringLiteral("eventDetail.stats.soldOf"), {{QStringLiteral("total"), number(total)}});
    return t(QStringLiteral("eventDetail.stats.soldNoLimit"));
}

QString EventDetailModel::revenueValue() const
{
    return money(m_event && m_event->stats ? m_event->stats->revenue.value_or(0) : 0);
}

QString EventDetailModel::description() const
{
    // The stored description is passed to descriptionPlainText before the view shows it.
    return m_event ? descriptionPlainText(m_event->description.value_or(QString())) : QString();
}

QVariantList EventDetailModel::contacts() const
{
    QVariantList rows;
    if (!m_event || !m_event->contacts)
        return rows;
    // Each row's label key is built from its kind, for example "eventDetail.contacts." followed by
    // the kind. The row order here is the index that openContact expects.
    for (const ContactRow &row : contactRows(*m_event->contacts))
        rows.append(
            QVariantMap{{QStringLiteral("kind"), row.kind},
                        {QStringLiteral("value"), row.value},
                        {QStringLiteral("label"), t(QStringLiteral("eventDetail.contacts.") + row.kind)}});
    return rows;
}

bool EventDetailModel::categoriesLoading() const
{
    return m_categories && m_categories->isPending() && !m_categories->isError();
}

QVariantList EventDetailModel::categories() const
{
    QVariantList rows;
    if (!m_categories)
        return rows;
    for (const QJsonValue &value : m_categories->data().toArray()) {
        const QJsonObject category = value.toObject();
        QString title = localisedName(category.value(QStringLiteral("name")), language(), nameOrder(category))
                            .value_or(t(QStringLiteral("eventDetail.noName")));
        const QJsonValue price = category.value(QStringLiteral("price"));
        // A price is appended only when it is a number, so free-form or missing prices leave the
        // title bare. Prices use the event's currency through money().
        if (price.isDouble())
            title += QStringLiteral(" · ") + money(price.toDouble());
        const QJsonValue quantity = category.value(QStringLiteral("quantity"));
        const QString sold = number(category.value(QStringLiteral("sold")).toDouble());
        // A numeric quantity gives "<sold> of <total>". Otherwise the sold count is shown without
        // a limit.
        const QString soldLine =
            quantity.isDouble()
                ? t(QStringLiteral("eventDetail.categories.soldOf"),
                    {{QStringLiteral("sold"), sold}, {QStringLiteral("total"), number(quantity.toDouble())}})
                : t(QStringLiteral("eventDetail.categories.soldNoLimit"), {{QStringLiteral("sold"), sold}});
        rows.append(QVariantMap{
            {QStringLiteral("title"), title},
            {QStringLiteral("soldLine"), soldLine},
            {QStringLiteral("revenue"), money(category.value(QStringLiteral("revenue")).toDouble())}});
    }
    return rows;
}

QString EventDetailModel::visitorsFigure() const
{
    // A stored total of 0 still shows "0". Only a missing total gives an empty figure.
    if (!m_event || !m_event->stats || !m_event->stats->participants_total)
        return {};
    return number(*m_event->stats->participants_total);
}

QString EventDetailModel::visitorsLine() const
{
    // Unlike the figure, this line is empty for a total of 0 as well, and a missing entered count
    // reads as 0.
    if (!m_event || !m_event->stats || m_event->stats->participants_total.value_or(0) <= 0)
        return {};
    const double entered = m_event->stats->participants_entered.value_or(0);
    return t(QStringLiteral("eventDetail.stats.entered"), {{QStringLiteral("count"), entered}});
}

QString EventDetailModel::ordersFigure() const
{
    if (!m_event || !m_event->stats || !m_event->stats->orders_paid)
        return {};
    return t(QStringLiteral("eventDetail.stats.ordersPaid"),
             {{QStringLiteral("count"), *m_event->stats->orders_paid}});
}

QString EventDetailModel::ordersLine() const
{
    // Without its figure the tile is only icon and label.
    if (!m_event || !m_event->stats || !m_event->stats->orders_paid)
        return {};
    // Any unpaid order takes precedence over the all-paid text.
    if (m_event->stats->orders_unpaid.value_or(0) > 0)
        return t(QStringLiteral("eventDetail.stats.ordersUnpaid"),
                 {{QStringLiteral("count"), *m_event->stats->orders_unpaid}});
    return t(QStringLiteral("eventDetail.stats.ordersAllPaid"));
}

void EventDetailModel::refetch()
{
    if (m_detail)
        m_detail->refetch();
    if (m_categories)
        m_categories->refetch();
}

void EventDetailModel::retry()
{
    // Only the event query is refetched here, because the categories section reports its own
    // loading state.
    if (m_detail)
        m_detail->refetch();
}

void EventDetailModel::copyLink()
{
    // Without a public URL an empty text is passed on with the toast key.
    copyToClipboard(m_context, m_event ? publicEventUrl(*m_event).value_or(QString()) : QString(),
                    QStringLiteral("eventDetail.publicLink.copied"));
}

void EventDetailModel::open(const QString &address)
{
    openOutside(m_context, address, QStringLiteral("eventDetail.toast.openLinkFailedTitle"));
}

void EventDetailModel::openLink()
{
    if (const std::optional<QString> link = m_event ? publicEventUrl(*m_event) : std::nullopt)
        open(*link);
}

void EventDetailModel::openContact(int index)
{
    if (!m_event || !m_event->contacts)
        return;
    // The rows are rebuilt here the same way contacts() builds them, so index N is the Nth row
    // shown. An out-of-range index does nothing.
    const QList<ContactRow> rows = contactRows(*m_event->contacts);
    if (index >= 0 && index < rows.size())
        open(rows.at(index).link.toString(QUrl::FullyEncoded));
}

namespace {

// Each value is percent-encoded before it is added. For example, "Rock & Roll" becomes
// "Rock%20%26%20Roll", so its '&' cannot start a new item. Keys are added as given.
QString withQuery(const QString &path, const QList<std::pair<QString, QString>> &items)
{
    QUrlQuery query;
    for (const auto &[key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return path + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

} // namespace

void EventDetailModel::openEditor()
{
    // The uuid is encoded as one path segment, so a '/' in it becomes %2F and cannot add a
    // segment.
    if (m_context && !m_uuid.isEmpty())
        m_context->router()->push(
            QStringLiteral("/events/%1/edit").arg(QString::fromLatin1(QUrl::toPercentEncoding(m_uuid))));
}

void EventDetailModel::openVisitors()
{
    if (m_context && !m_uuid.isEmpty())
        m_context->router()->push(withQuery(
            QStringLiteral("/events/%1/participants")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_uuid))),
            {{QStringLiteral("eventName"), m_event ? m_event->name.value_or(QString()) : QString()}}));
}

void EventDetailModel::openOrders()
{
    if (m_context && !m_uuid.isEmpty())
        m_context->router()->push(withQuery(
            QStringLiteral("/orders"),
            {{QStringLiteral("eventUuid"), m_uuid},
             {QStringLiteral("eventName"), m_event ? m_event->name.value_or(QString()) : QString()}}));
}

void EventDetailModel::openScanner()
{
    if (m_context && !m_uuid.isEmpty())
        m_context->router()->push(
            withQuery(QStringLiteral("/scanner"), {{QStringLiteral("eventUuid"), m_uuid}}));
}

} // namespace tivora
