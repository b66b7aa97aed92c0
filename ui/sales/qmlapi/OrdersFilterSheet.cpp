/*
 * Keeps an editable copy of an orders list's advanced filters for a QML sheet, hands it back only
 * in apply(), and serves the sheet's derived texts and two server-backed lists. open() resets the
 * event picker, starts watching payment methods on the first opening, and copies the list's
 * current filters. Every edit builds a new AdvancedOrderFilters from m_copy and passes through
 * setCopy, whose copyChanged makes every copy-bound property reread. The route's event is read
 * through the list and acts as a lock: while the copy holds it, clearing or choosing an event does
 * nothing. The picker's events come from a query that is followed only while the picker is open,
 * and the search text selects which query.
 */
#include "OrdersFilterSheet.h"

#include "AppContext.h"
#include "OrdersListModel.h"
#include "api/EventQueries.h"
#include "api/OrderQueries.h"
#include "data/OrderListRules.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tivora {

// The context is the global instance and may be null; in that case nothing is connected, and the
// label methods fall back to empty text or raw ids.
OrdersFilterSheet::OrdersFilterSheet(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // On a language change both groups are notified, so QML rereads the apply label, presets,
    // period and payment list in the new language.
    if (m_context) {
        connect(m_context, &AppContext::languageChanged, this, &OrdersFilterSheet::copyChanged);
        connect(m_context, &AppContext::languageChanged, this, &OrdersFilterSheet::paymentMethodsChanged);
    }
}

void OrdersFilterSheet::setList(OrdersListModel *list)
{
    // Setting the same list again emits nothing, so a binding that writes the property cannot
    // loop.
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged();
}

QString OrdersFilterSheet::lockedUuid() const
{
    // m_list is a QPointer, so a destroyed list reads as null and gives an empty lock.
    const OrdersListModel *list = m_list.data();
    return list ? list->routeEventUuid() : QString();
}

QString OrdersFilterSheet::lockedName() const
{
    const OrdersListModel *list = m_list.data();
    return list ? list->routeEventName() : QString();
}

void OrdersFilterSheet::open()
{
    // Each opening starts with the picker closed, its search empty and its results dropped;
    // deleting through the QPointer leaves m_events null, so pickerEvents() is empty until
    // followPicker sets it again.
    m_pickerOpen = false;
    m_pickerSearch.clear();
    delete m_events;
    emit pickerChanged();
    emit pickerEventsChanged();
    // The payment-method observer is created once, on the first opening that has a context, and is
    // parented to this object; later openings reuse it.
    if (m_context && !m_methods) {
        QueryClient *cache = m_context->core()->queries();
        m_methods = cache->watch(OrderQueries(m_context->core()->api(), cache).orderPaymentMethods(), this);
        connect(m_methods, &QueryObserver::changed, this, &OrdersFilterSheet::paymentMethodsChanged);
        emit paymentMethodsChanged();
    }
    const OrdersListModel *list = m_list.data();
    // Without a list, the copy becomes default-constructed filters.
    setCopy(list ? list->advanced() : AdvancedOrderFilters{});
}

void OrdersFilterSheet::setCopy(const AdvancedOrderFilters &copy)
{
    m_copy = copy;
    emit copyChanged();
}

int OrdersFilterSheet::activeCount() const
{
    // The count comes from the working copy, not from the list, and the locked uuid is passed
    // along so the shared rules know which event is the route's.
    return countActiveFilters(m_copy, lockedUuid());
}

QString OrdersFilterSheet::applyLabel() const
{
    if (!m_context)
        return {};
    const int count = activeCount();
    // A count of 3 gives the applyWithCount text with count=3; a count of 0 gives the plain apply
    // text.
    return count > 0 ? m_context->t(QStringLiteral("ordersFilters.applyWithCount"),
                                    {{QStringLiteral("count"), count}})
                     : m_context->t(QStringLiteral("ordersFilters.apply"));
}

bool OrdersFilterSheet::eventLocked() const
{
    // An event is locked only when a route event exists and the copy still holds it, so an empty
    // lock never locks, even when the copy's event is also empty.
    return !lockedUuid().isEmpty() && m_copy.eventUuid == lockedUuid();
}

QString OrdersFilterSheet::eventName() const
{
    return shownEventName(m_copy, lockedUuid(), lockedName());
}

QVariantList OrdersFilterSheet::presets() const
{
    // Today is read once, so the selected preset and the listed presets are worked out against the
    // same date.
    const QDate today = QDate::currentDate();
    const std::optional<QString> selected = presetOf(m_copy.dateFrom, m_copy.dateTo, today);
    QVariantList list;
    for (const DatePreset &preset : datePresets(today))
        list.append(
            QVariantMap{{QStringLiteral("id"), preset.id},
                        {QStringLiteral("label"), m_context ? m_context->t(preset.labelKey) : preset.id},
                        {QStringLiteral("selected"), selected == preset.id}});
    return list;
}

QString OrdersFilterSheet::periodLabel() const
{
    if (!m_context)
        return {};
    const ShownText period = periodText(m_copy.dateFrom, m_copy.dateTo, m_context->i18n()->language());
    // An empty key means the period is already plain text; otherwise it is a translation key
    // filled with its values.
    return period.key.isEmpty() ? period.plain : m_context->t(period.key, period.values);
}

bool OrdersFilterSheet::paymentLoading() const
{
    // Before the first open() there is no observer, so loading is false; a failed query is not
    // shown as loading either.
    return m_methods && m_methods->isPending() && !m_methods->isError();
}

QVariantList OrdersFilterSheet::paymentMethods() const
{
    QVariantList list;
    if (!m_methods)
        return list;
    for (const QJsonValue &value : m_methods->data().toArray()) {
        const QJsonObject method = value.toObject();
        const QString id = method.value(QLatin1String("value")).toString();
        // Entries without a value are dropped, since an empty value means "Any" in choosePayment.
        if (id.isEmpty())
            continue;
        list.append(QVariantMap{{QStringLiteral("value"), id},
                                {QStringLiteral("title"), method.value(QLatin1String("title")).toString()}});
    }
    return list;
}

void OrdersFilterSheet::reset()
{
    // Only the lock is handed to resetFilters; nothing from the current copy is passed, so edits
    // made so far cannot carry over.
    setCopy(resetFilters(lockedUuid(), lockedName()));
}

void OrdersFilterSheet::togglePreset(const QString &presetId)
{
    // The preset is toggled against the current date.
    setCopy(withPresetToggled(m_copy, presetId, QDate::currentDate()));
}

void OrdersFilterSheet::clearEvent()
{
    // A locked route event cannot be cleared from the sheet.
    if (eventLocked())
        return;
    AdvancedOrderFilters next = m_copy;
    next.eventUuid.clear();
    next.eventName.clear();
    setCopy(next);
}

void OrdersFilterSheet::openPicker()
{
    // There is no picker for a locked event, and a second open call neither re-emits nor
    // re-queries.
    if (eventLocked() || m_pickerOpen)
        return;
    m_pickerOpen = true;
    emit pickerChanged();
    // Opening the picker starts the events query for whatever search is already set.
    followPicker();
}

void OrdersFilterSheet::closePicker()
{
    if (!m_pickerOpen)
        return;
    m_pickerOpen = false;
    emit pickerChanged();
}

void OrdersFilterSheet::setPickerSearch(const QString &text)
{
    if (text == m_pickerSearch)
        return;
    m_pickerSearch = text;
    emit pickerChanged();
    // Asked at every change, without waiting: the key holds the trimmed text, so blanks ask
    // nothing new.
    followPicker();
}

void OrdersFilterSheet::followPicker()
{
    // Nothing is queried while the picker is closed; search text set earlier is used when
    // openPicker calls here.
    if (!m_context || !m_pickerOpen)
        return;
    QueryClient *cache = m_context->core()->queries();
    // followQuery is given the m_events observer, the events query for this search limited to
    // PickerPageSize, and a callback that emits pickerEventsChanged on each update.
    followQuery(cache, m_events,
                EventQueries(m_context->core()->api(), cache).eventsForFilter(m_pickerSearch, PickerPageSize),
                this, [this] { emit pickerEventsChanged(); });
    // The emit also happens right away, so the results and the loading flag are reread for the new
    // search before any answer arrives.
    emit pickerEventsChanged();
}

bool OrdersFilterSheet::pickerLoading() const
{
    return m_events && m_events->isPending() && !m_events->isError();
}

QVariantList OrdersFilterSheet::pickerEvents() const
{
    QVariantList list;
    if (!m_events)
        return list;
    const QJsonValue data = m_events->data();
    // The answer may be a bare array or an object whose data member is the array; any other shape
    // gives an empty list.
    const QJsonArray events =
        data.isArray() ? data.toArray() : data.toObject().value(QLatin1String("data")).toArray();
    for (const QJsonValue &value : events) {
        const QJsonObject event = value.toObject();
        const QString uuid = event.value(QLatin1String("uuid")).toString();
        // Events without a uuid are skipped, because the uuid is what chooseEvent stores.
        if (!uuid.isEmpty())
            list.append(QVariantMap{{QStringLiteral("uuid"), uuid},
                                    {QStringLiteral("name"), event.value(QLatin1String("name")).toString()}});
    }
    return list;
}

void OrdersFilterSheet::chooseEvent(const QString &uuid, const QString &name)
{
    // Choosing is ignored while the route's event is locked in the copy.
    if (eventLocked())
        return;
    AdvancedOrderFilters next = m_copy;
    next.eventUuid = uuid;
    next.eventName = name;
    setCopy(next);
    // The picker closes after the copy has changed, so the sections reappear already showing the
    // new event.
    closePicker();
}

void OrdersFilterSheet::choosePayment(const QString &value, const QString &title)
{
    AdvancedOrderFilters next = m_copy;
    next.paymentMethod = value;
    // An empty value also clears the title, so choosing "Any" leaves no stale title behind.
    next.paymentMethodTitle = value.isEmpty() ? QString() : title;
    setCopy(next);
}

void OrdersFilterSheet::apply()
{
    // Without a list, apply does nothing. Otherwise the lock's uuid and name go to appliedFilters
    // along with the copy.
    if (OrdersListModel *list = m_list.data())
        list->setAdvanced(appliedFilters(m_copy, lockedUuid(), lockedName()));
}

} // namespace tivora
