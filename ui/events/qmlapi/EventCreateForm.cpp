/*
 * Backs the create-event screen: it holds the typed name, price, currency, optional date and
 * times, and the publish flag. It watches the event metadata and the cabinet preferences queries
 * to list currencies and pick a default currency. submit validates, creates the event, then
 * schedules a first slot when one follows from the date and times, and finally routes on to the
 * result screen. Errors are stored as translation keys and translated on read, so a language
 * change only has to re-emit the signals.
 */
#include "EventCreateForm.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "create/EventCreateRules.h"
#include "i18n/Formatters.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "settings/CabinetPreferences.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QJsonArray>
#include <QLocale>
#include <QUrlQuery>

namespace tivora {

using namespace eventcreate;

namespace {

// The language code picks the locale, and the time uses that locale's short format.
QString timeText(const QTime &time, const QString &language)
{
    return QLocale(language).toString(time, QLocale::ShortFormat);
}

QTime fromMinutes(int minutesOfDay)
{
    // Minutes are clamped to 0..1439: 1500 becomes 23:59 and -5 becomes 00:00.
    const int minutes = qBound(0, minutesOfDay, 24 * 60 - 1);
    return QTime(minutes / 60, minutes % 60);
}

int toMinutes(const QTime &time)
{
    // Seconds are dropped: 13:45:30 gives 825.
    return time.hour() * 60 + time.minute();
}

} // namespace

EventCreateForm::EventCreateForm(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Without a context no query is watched, and both observer pointers stay null.
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    m_metadata = cache->watch(EventQueries(m_context->core()->api(), cache).eventMetadata(), this);
    m_preferences = cache->watch(CabinetPreferencesApi(m_context->core()->api()).preferences(), this);
    // New metadata may bring the first currencies, so the default is tried again.
    connect(m_metadata, &QueryObserver::changed, this, [this] {
        emit metadataChanged();
        applyDefaultCurrency();
    });
    connect(m_preferences, &QueryObserver::changed, this, &EventCreateForm::applyDefaultCurrency);
    // Error and value texts are translated on read, so both groups are re-emitted.
    connect(m_context, &AppContext::languageChanged, this, [this] {
        emit errorsChanged();
        emit valuesChanged();
    });
    // Both queries may already hold cached data, so the default is tried once here as well.
    applyDefaultCurrency();
}

EventCreateForm::~EventCreateForm()
{
    // Before the values go: the observers may still report while they are taken down.
    delete m_metadata;
    delete m_preferences;
}

QDateTime EventCreateForm::now() const
{
    // A valid m_now, set by tests, overrides the system clock.
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void EventCreateForm::setName(const QString &name)
{
    // The name is cut to maxNameLength before the comparison, as setLabel does for questions.
    const QString kept = name.left(maxNameLength());
    if (kept == m_name)
        return;
    m_name = kept;
    emit valuesChanged();
}

int EventCreateForm::maxNameLength() const
{
    return eventcreate::maxNameLength;
}

QString EventCreateForm::nameError() const
{
    // The stored key is translated on read; there is no text without an error or without a
    // context.
    return m_nameError && m_context ? m_context->t(*m_nameError) : QString();
}

void EventCreateForm::setPrice(const QString &typed)
{
    // Whatever filterPriceInput keeps is stored; when that equals the current price nothing is
    // emitted.
    const QString kept = filterPriceInput(typed);
    if (kept == m_price)
        return;
    m_price = kept;
    emit valuesChanged();
}

QString EventCreateForm::priceError() const
{
    return m_priceError && m_context ? m_context->t(*m_priceError) : QString();
}

bool EventCreateForm::freeHint() const
{
    return isFreePrice(m_price);
}

QVariant EventCreateForm::currencyId() const
{
    return m_currencyId ? QVariant(*m_currencyId) : QVariant();
}

void EventCreateForm::setCurrencyId(const QVariant &id)
{
    // An invalid or null variant clears the currency; any other value is read as a 64-bit id.
    const std::optional<qint64> next =
        id.isValid() && !id.isNull() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    if (next == m_currencyId)
        return;
    m_currencyId = next;
    emit valuesChanged();
}

QVariantList EventCreateForm::currencies() const
{
    QVariantList options;
    if (!m_metadata)
        return options;
    for (const QJsonValue &value :
         m_metadata->data().toObject().value(QStringLiteral("currencies")).toArray()) {
        const QJsonObject currency = value.toObject();
        // Entries whose id is not a number are skipped.
        if (!currency.value(QStringLiteral("id")).isDouble())
            continue;
        // Each option carries the id as its value and the currency code as its label.
        options.append(
            QVariantMap{{QStringLiteral("value"), currency.value(QStringLiteral("id")).toInteger()},
                        {QStringLiteral("label"), currency.value(QStringLiteral("code")).toString()}});
    }
    return options;
}

QString EventCreateForm::currencyCode() const
{
    if (!m_currencyId)
        return {};
    // The code is found by its id among currencies(); an id that the metadata does not list gives
    // empty text.
    for (const QVariant &option : currencies()) {
        const QVariantMap currency = option.toMap();
        if (currency.value(QStringLiteral("value")).toLongLong() == *m_currencyId)
            return currency.value(QStringLiteral("label")).toString();
    }
    return {};
}

void EventCreateForm::applyDefaultCurrency()
{
    // Runs only while no currency is set, both observers exist and the preferences are not
    // loading, so a chosen currency is never replaced.
    if (m_currencyId || !m_metadata || !m_preferences || m_preferences->isLoading())
        return;
    QList<qint64> ids;
    for (const QVariant &option : currencies())
        ids.append(option.toMap().value(QStringLiteral("value")).toLongLong());
    // With no currencies yet it waits for a later metadata change.
    if (ids.isEmpty())
        return;
    const QJsonValue preferred = m_preferences->data().toObject().value(QStringLiteral("currency_id"));
    // The preferred id is passed only when the preference is a number.
    m_currencyId = defaultCurrency(ids, preferred.isDouble() ? std::optional<qint64>(preferred.toInteger())
                                                             : std::nullopt);
    emit valuesChanged();
}

QString EventCreateForm::dateText() const
{
    return m_date && m_context
               ? formatLongDate(QDateTime(*m_date, QTime(12, 0)), m_context->i18n()->language())
               : QString();
}

QString EventCreateForm::timeStartText() const
{
    return m_timeStart && m_context ? timeText(*m_timeStart, m_context->i18n()->language()) : QString();
}

QString EventCreateForm::timeEndText() const
{
    return m_timeEnd && m_context ? timeText(*m_timeEnd, m_context->i18n()->language()) : QString();
}

void EventCreateForm::setPublish(bool publish)
{
    if (publish == m_publish)
        return;
    m_publish = publish;
    emit valuesChanged();
}

bool EventCreateForm::metadataLoading() const
{
    // Counts as loading only while the query is pending without an error.
    return m_metadata && m_metadata->isPending() && !m_metadata->isError();
}

bool EventCreateForm::metadataFailed() const
{
    // Counts as failed only when an error comes with no data at all; older data keeps the form
    // usable.
    return m_metadata && m_metadata->isError() && m_metadata->data().isUndefined();
}

QString EventCreateForm::pickerDay() const
{
    // The picker opens on the stored day or, without one, on the day initialDate picks from now.
    return initialDate(m_date, now()).toString(Qt::ISODate);
}

int EventCreateForm::pickerStartMinutes() const
{
    return toMinutes(initialStartTime(m_timeStart, now()));
}

int EventCreateForm::pickerEndMinutes() const
{
    return toMinutes(initialEndTime(m_timeEnd, m_timeStart, now()));
}

void EventCreateForm::setDay(const QString &isoDay)
{
    const QDate date = QDate::fromString(isoDay, Qt::ISODate);
    // Text that is not an ISO day is ignored.
    if (!date.isValid())
        return;
    m_date = date;
    emit valuesChanged();
}

void EventCreateForm::setTimeStart(int minutesOfDay)
{
    // There is no equality check, so every call emits.
    m_timeStart = fromMinutes(minutesOfDay);
    emit valuesChanged();
}

void EventCreateForm::setTimeEnd(int minutesOfDay)
{
    m_timeEnd = fromMinutes(minutesOfDay);
    emit valuesChanged();
}

void EventCreateForm::clearDate()
{
    m_date.reset();
    emit valuesChanged();
}

void EventCreateForm::clearTimeStart()
{
    m_timeStart.reset();
    emit valuesChanged();
}

void EventCreateForm::clearTimeEnd()
{
    m_timeEnd.reset();
    emit valuesChanged();
}

void EventCreateForm::validateName()
{
    m_nameError = eventcreate::nameError(m_name);
    emit errorsChanged();
}

void EventCreateForm::validatePrice()
{
    m_priceError = eventcreate::priceError(m_price);
    emit errorsChanged();
}

void EventCreateForm::retryMetadata()
{
    if (m_metadata)
        m_metadata->refetch();
}

void EventCreateForm::setSubmitting(bool submitting)
{
    if (submitting == m_submitting)
        return;
    m_submitting = submitting;
    emit submittingChanged();
}

void EventCreateForm::submit()
{
    // Nothing is sent without a context, while a submit is pending, or before the metadata has
    // loaded.
    if (!m_context || m_submitting || metadataLoading() || metadataFailed())
        return;
    // Both rules run before the check, so both errors can show at once.
    validateName();
    validatePrice();
    if (m_nameError || m_priceError)
        return;

    const QJsonArray languages = m_metadata->data().toObject().value(QStringLiteral("languages")).toArray();
    // eventLanguageId matches the UI language against the languages listed in the metadata.
    const QJsonObject payload = createPayload(m_name, m_currencyId, m_price, m_publish,
                                              eventLanguageId(m_context->i18n()->language(), languages));
    setSubmitting(true);
    QueryClient *cache = m_context->core()->queries();
    thenAlive(cache->mutate(EventQueries(m_context->core()->api(), cache).createEvent(), payload), this,
              [this](const ApiResult &result) {
                  if (!result.ok()) {
                      setSubmitting(false);
                      // Abandoned with the session: nothing to tell the next one.
                      if (result.error->canceled)
                          return;
                      m_context->toasts()->error(
                          m_context->t(QStringLiteral("eventCreate.toast.createFailedTitle")),
                          apiErrorMessageShort(result.error, m_context->t(QStringLiteral(
                                                                 "eventCreate.toast.createFailedBody"))));
                      return;
                  }
                  // The submitting flag stays set until finish, across the optional slot request.
                  created(result.value.toObject());
              });
}

void EventCreateForm::created(const QJsonObject &event)
{
    const QString uuid = event.value(QStringLiteral("uuid")).toString();
    const std::optional<SlotTimes> slot = firstSlot(m_date, m_timeStart, m_timeEnd, now());
    // With no slot, or no uuid to schedule it for, the form goes on to finish at once.
    if (!slot || uuid.isEmpty()) {
        finish(uuid, event);
        return;
    }
    const EventsApi api(m_context->core()->api());
    thenAlive(api.scheduleCreate(uuid, slotPayload(slot->start, slot->end)), this,
              [this, uuid, event](const ApiResult &result) {
                  // A failed slot is only an info toast: the event exists already, so the flow
                  // still finishes.
                  if (!result.ok())
                      m_context->toasts()->info(
                          m_context->t(QStringLiteral("eventCreate.toast.scheduleFailedTitle")),
                          apiErrorMessageShort(result.error, m_context->t(QStringLiteral(
                                                                 "eventCreate.toast.scheduleFailedBody"))));
                  finish(uuid, event);
              });
}

void EventCreateForm::finish(const QString &uuid, const QJsonObject &event)
{
    setSubmitting(false);
    m_context->toasts()->success(m_context->t(QStringLiteral("eventCreate.toast.createdTitle")));
    QUrlQuery query;
    const auto add = [&query](const QString &key, const QString &value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    // The link, the name and the publish flag travel to the result screen as query items.
    add(QStringLiteral("eventUrl"), event.value(QStringLiteral("event_url")).toString());
    add(QStringLiteral("eventName"), event.value(QStringLiteral("name")).toString());
    add(QStringLiteral("published"), m_publish ? QStringLiteral("1") : QStringLiteral("0"));
    QString path = QStringLiteral("/events/created");
    // The uuid is added to the path, percent-encoded, only when the service returned one.
    if (!uuid.isEmpty())
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(uuid));
    m_context->router()->replace(path + QLatin1Char('?') + query.toString(QUrl::FullyEncoded));
}

} // namespace tivora
