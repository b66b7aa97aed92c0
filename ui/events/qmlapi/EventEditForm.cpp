/*
 * Backs the form for editing one event's main fields, and also runs its save, duplicate and
 * archive actions. The constructor watches the event metadata (languages and currencies) for the
 * form's whole life. Setting the uuid follows the event's detail query, and read() fills the
 * baseline m_initial and the working m_values only when a different event arrives. Every setter
 * goes through edit(), which marks the form touched and notifies only on a real change. save()
 * validates, sends just the difference between the baseline and the values, and on success makes
 * the sent values the new baseline. Three flags mark the save, duplicate and archive requests
 * while each is in flight.
 */
#include "EventEditForm.h"

#include "AppContext.h"
#include "api/EventQueries.h"
#include "data/EventEditSummaries.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QUrl>

namespace tivora {

using namespace eventedit;

namespace {

// Percent-encodes one path segment, so "a/b" becomes "a%2Fb".
QString encoded(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// These are the only accepted checkout modes. The checkout setters ignore any other text that QML
// passes in.
const QStringList &checkoutModes()
{
    static const QStringList modes{QStringLiteral("off"), QStringLiteral("optional"),
                                   QStringLiteral("required")};
    return modes;
}

} // namespace

EventEditForm::EventEditForm(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    // Without a context there are no observers, so failed() reports true.
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    m_metadata = cache->watch(EventQueries(m_context->core()->api(), cache).eventMetadata(), this);
    // Metadata affects both loading and ready state and the option lists and summaries, hence both
    // signals.
    connect(m_metadata, &QueryObserver::changed, this, [this] {
        emit stateChanged();
        emit valuesChanged();
    });
    // errorsChanged is emitted as well, because errorOf translates the stored error keys at read
    // time.
    connect(m_context, &AppContext::languageChanged, this, [this] {
        emit stateChanged();
        emit valuesChanged();
        emit errorsChanged();
    });
}

EventEditForm::~EventEditForm()
{
    // Before the record goes: the observers may still report while they are taken down.
    delete m_detail;
    delete m_metadata;
}

void EventEditForm::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
    follow();
}

void EventEditForm::follow()
{
    if (!m_context)
        return;
    QueryClient *cache = m_context->core()->queries();
    // The detail observer is re-pointed on each uuid change, and read() runs on its reports. The
    // direct read() reflects cached data at once.
    followQuery(cache, m_detail, EventQueries(m_context->core()->api(), cache).eventDetail(m_uuid), this,
                [this] { read(); });
    read();
}

void EventEditForm::read()
{
    const QJsonValue data = m_detail ? m_detail->data() : QJsonValue();
    // For example, when event A arrives the form fills, and a refetch of A after typing leaves
    // m_values alone. Setting the uuid to B and receiving B resets values, touched state, the
    // custom-age choice and errors.
    if (data.isObject()) {
        m_event = EventRecord::fromJson(data);
        // A record without its own uuid is keyed by the requested one.
        const QString recordUuid = m_event->uuid.isEmpty() ? m_uuid : m_event->uuid;
        // Only another event refills the form: a refetch of this one must not undo the typing.
        if (recordUuid != m_filledUuid) {
            m_filledUuid = recordUuid;
            m_initial = valuesFromRecord(*m_event);
            m_values = m_initial;
            m_touched = false;
            m_ageCustomChosen = false;
            m_errors.clear();
            emit valuesChanged();
            emit errorsChanged();
        }
    } else {
        // Only the record goes. The typed values stay in case the data returns.
        m_event.reset();
    }
    emit stateChanged();
    emit valuesChanged();
}

QString EventEditForm::t(const QString &key, const QVariantMap &values) const
{
    return m_context ? m_context->t(key, values) : key;
}

// The returned function captures this, so it must not outlive the form.
Translate EventEditForm::translator() const
{
    return [this](const QString &key, const QVariantMap &values) { return t(key, values); };
}

QString EventEditForm::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

QJsonArray EventEditForm::metadataList(const QString &key) const
{
    return m_metadata ? m_metadata->data().toObject().value(key).toArray() : QJsonArray();
}

bool EventEditForm::loading() const
{
    const bool eventLoading = !m_event && m_detail && m_detail->isPending() && !m_detail->isError();
    const bool metadataLoading =
        m_metadata && m_metadata->data().isUndefined() && m_metadata->isPending() && !m_metadata->isError();
    // Failure overrides loading.
    return !failed() && (eventLoading || metadataLoading);
}

bool EventEditForm::failed() const
{
    // An empty uuid, or an event error with nothing shown, makes the form failed.
    const bool eventFailed = !m_event && (!m_detail || m_detail->isError() || m_uuid.isEmpty());
    // A metadata error with cached data still present does not fail the form.
    const bool metadataFailed = !m_metadata || (m_metadata->isError() && m_metadata->data().isUndefined());
    return eventFailed || metadataFailed;
}

bool EventEditForm::ready() const
{
    return m_event && m_metadata && m_metadata->data().isObject();
}

bool EventEditForm::unsaved() const
{
    // Touched alone is not enough. Changing the name "A" to "B" and back to "A" leaves touched
    // set, but the payload is empty, so this returns false.
    return m_touched && !updatePayload(m_initial, m_values).isEmpty();
}

bool EventEditForm::canSave() const
{
    // This checks touched rather than unsaved(), so a reverted edit can still press save and get
    // the "nothing to save" toast.
    return m_touched && ready() && !busy();
}

void EventEditForm::edit(const std::function<void(EventEditValues &)> &change)
{
    // The change is made on a copy and compared as a whole, so a setter that leaves the values
    // equal neither marks touched nor emits.
    EventEditValues next = m_values;
    change(next);
    if (next == m_values)
        return;
    m_values = next;
    m_touched = true;
    emit valuesChanged();
}

void EventEditForm::setName(const QString &name)
{
    edit([&](EventEditValues &v) { v.name = name.left(eventedit::maxNameLength); });
}

void EventEditForm::setEventFormat(const QString &format)
{
    if (format != QLatin1String("online") && format != QLatin1String("offline"))
        return;
    edit([&](EventEditValues &v) { v.event_format = format; });
}

QVariant EventEditForm::currencyId() const
{
    return m_values.currency_id ? QVariant(*m_values.currency_id) : QVariant();
}

void EventEditForm::setCurrencyId(const QVariant &id)
{
    const std::optional<qint64> next =
        id.isValid() && !id.isNull() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    edit([&](EventEditValues &v) { v.currency_id = next; });
}

QVariantList EventEditForm::languageIds() const
{
    QVariantList ids;
    for (qint64 id : m_values.event_languages)
        ids.append(id);
    return ids;
}

void EventEditForm::setLanguageIds(const QVariantList &ids)
{
    // Duplicates are dropped and first-seen order is kept, so [3, 1, 3] becomes [3, 1].
    QList<qint64> next;
    for (const QVariant &id : ids)
        if (!next.contains(id.toLongLong()))
            next.append(id.toLongLong());
    edit([&](EventEditValues &v) { v.event_languages = next; });
}

void EventEditForm::setAgeLimit(const QString &typed)
{
    const QString kept = filterAgeInput(typed);
    // The input shows what was kept even when the value stays the same.
    if (kept == m_values.age_limit && kept != typed)
        emit valuesChanged();
    edit([&](EventEditValues &v) { v.age_limit = kept; });
}

void EventEditForm::setDogFriendly(bool on)
{
    edit([&](EventEditValues &v) { v.dog_friendly = on; });
}

void EventEditForm::setPublished(bool on)
{
    edit([&](EventEditValues &v) { v.is_published = on; });
}

void EventEditForm::setContactEmail(const QString &text)
{
    edit([&](EventEditValues &v) { v.contact_email = text.left(eventedit::maxEmailLength); });
}

void EventEditForm::setContactPhone(const QString &text)
{
    edit([&](EventEditValues &v) { v.contact_phone = text.left(eventedit::maxPhoneLength); });
}

void EventEditForm::setContactWebsite(const QString &text)
{
    edit([&](EventEditValues &v) { v.contact_website = text.left(eventedit::maxWebsiteLength); });
}

void EventEditForm::setContactTelegram(const QString &text)
{
    edit([&](EventEditValues &v) { v.contact_telegram = text.left(eventedit::maxHandleLength); });
}

void EventEditForm::setContactInstagram(const QString &text)
{
    edit([&](EventEditValues &v) { v.contact_instagram = text.left(eventedit::maxHandleLength); });
}

void EventEditForm::setPhoneViber(bool on)
{
    edit([&](EventEditValues &v) { v.contact_phone_viber = on; });
}

void EventEditForm::setPhoneWhatsapp(bool on)
{
    edit([&](EventEditValues &v) { v.contact_phone_whatsapp = on; });
}

void EventEditForm::setCheckoutFullName(const QString &mode)
{
    if (checkoutModes().contains(mode))
        edit([&](EventEditValues &v) { v.checkout_full_name = mode; });
}

void EventEditForm::setCheckoutPhone(const QString &mode)
{
    if (checkoutModes().contains(mode))
        edit([&](EventEditValues &v) { v.checkout_phone = mode; });
}

void EventEditForm::setCheckoutTelegram(const QString &mode)
{
    if (checkoutModes().contains(mode))
        edit([&](EventEditValues &v) { v.checkout_telegram_username = mode; });
}

QString EventEditForm::errorOf(Field field) const
{
    const auto found = m_errors.constFind(field);
    // Errors are stored as translation keys and translated here on every read.
    return found == m_errors.constEnd() ? QString() : t(*found);
}

void EventEditForm::setErrors(const QMap<Field, QString> &errors)
{
    // An equal map emits nothing, which keeps validation on every keystroke quiet.
    if (errors == m_errors)
        return;
    m_errors = errors;
    emit errorsChanged();
}

bool EventEditForm::ageCustomMode() const
{
    return eventedit::ageCustomMode(m_ageCustomChosen, m_values.age_limit);
}

QVariantList EventEditForm::agePresets() const
{
    QVariantList presets;
    // The preset 0 is labelled "no limit", and every other preset is labelled "<n>+".
    for (int preset : eventedit::agePresets())
        presets.append(QVariantMap{
            {QStringLiteral("value"), preset},
            {QStringLiteral("label"),
             preset == 0 ? t(QStringLiteral("eventEdit.field.ageNoLimit")) : QString::number(preset) + u'+'},
            {QStringLiteral("highlighted"),
             agePresetHighlighted(preset, m_ageCustomChosen, m_values.age_limit)},
        });
    return presets;
}

void EventEditForm::pressAgePreset(int preset)
{
    const AgeChoice choice = eventedit::pressAgePreset(preset);
    // The custom flag is set outside edit(). When the age text does not change, edit() emits
    // nothing, so the explicit valuesChanged below still refreshes the highlighted preset.
    m_ageCustomChosen = choice.customChosen;
    edit([&](EventEditValues &v) { v.age_limit = choice.ageText; });
    // The age field is validated as soon as a preset is pressed, without waiting for save.
    validateField(QStringLiteral("age_limit"));
    emit valuesChanged();
}

void EventEditForm::pressAgeCustom()
{
    const AgeChoice choice = eventedit::pressAgeCustom(m_ageCustomChosen, m_values.age_limit);
    m_ageCustomChosen = choice.customChosen;
    edit([&](EventEditValues &v) { v.age_limit = choice.ageText; });
    validateField(QStringLiteral("age_limit"));
    emit valuesChanged();
}

QVariantList EventEditForm::languageOptions() const
{
    QVariantList options;
    for (const QJsonValue &value : metadataList(QStringLiteral("languages"))) {
        const QJsonObject language = value.toObject();
        // Entries without a numeric id are skipped, so each option's value is an integer.
        if (!language.value(QStringLiteral("id")).isDouble())
            continue;
        options.append(QVariantMap{
            {QStringLiteral("value"), language.value(QStringLiteral("id")).toInteger()},
            {QStringLiteral("label"), language.value(QStringLiteral("name")).toString()},
            {QStringLiteral("hint"), language.value(QStringLiteral("code")).toString().toUpper()},
        });
    }
    return options;
}

QVariantList EventEditForm::currencyOptions() const
{
    QVariantList options;
    for (const QJsonValue &value : metadataList(QStringLiteral("currencies"))) {
        const QJsonObject currency = value.toObject();
        if (!currency.value(QStringLiteral("id")).isDouble())
            continue;
        options.append(QVariantMap{
            {QStringLiteral("value"), currency.value(QStringLiteral("id")).toInteger()},
            {QStringLiteral("label"), currency.value(QStringLiteral("code")).toString()},
        });
    }
    return options;
}

QString EventEditForm::languagesSummary() const
{
    return eventedit::languagesSummary(m_values.event_languages, metadataList(QStringLiteral("languages")),
                                       translator());
}

QString EventEditForm::currencyCode() const
{
    if (!m_values.currency_id)
        return {};
    // The code is taken from the metadata entry whose id matches the chosen currency.
    for (const QJsonValue &value : metadataList(QStringLiteral("currencies"))) {
        const QJsonObject currency = value.toObject();
        const QJsonValue id = currency.value(QStringLiteral("id"));
        if (id.isDouble() && id.toInteger() == *m_values.currency_id)
            return currency.value(QStringLiteral("code")).toString();
    }
    // A currency the metadata does not list: the record's own code, when it is that one.
    if (m_event && m_event->currency && m_event->currency->id == m_values.currency_id)
        return m_event->currency->code.value_or(QString());
    return {};
}

bool EventEditForm::hasCovers() const
{
    return m_event && !m_event->card_videos.isEmpty();
}

QString EventEditForm::coverSubtitle() const
{
    return coversSubtitle(m_event ? m_event->card_videos.size() : 0, translator());
}

QString EventEditForm::venueSubtitle() const
{
    return eventedit::venueSubtitle(m_event ? m_event->venue : std::nullopt, translator());
}

QString EventEditForm::scheduleSubtitle() const
{
    return eventedit::scheduleSubtitle(m_event ? m_event->schedule_count : std::nullopt, translator());
}

QString EventEditForm::ticketSummary() const
{
    return m_event ? eventedit::ticketSummary(*m_event, language(), translator())
                   : t(QStringLiteral("eventEdit.nav.ticketsSetup"));
}

QString EventEditForm::descriptionPreview() const
{
    return eventedit::descriptionPreview(m_event ? m_event->description : std::nullopt, translator());
}

void EventEditForm::validateField(const QString &field)
{
    // An unknown field name is ignored.
    const std::optional<Field> named = fieldNamed(field);
    if (!named)
        return;
    // Only this field's entry is replaced or removed in a copy, so errors on other fields stay as
    // they are.
    QMap<Field, QString> errors = m_errors;
    if (const std::optional<QString> error = fieldError(*named, m_values))
        errors.insert(*named, *error);
    else
        errors.remove(*named);
    setErrors(errors);
}

void EventEditForm::retry()
{
    if (m_detail)
        m_detail->refetch();
    if (m_metadata)
        m_metadata->refetch();
}

void EventEditForm::save()
{
    if (!m_context || !canSave())
        return;
    // The whole form is validated first, and any error stops the save before anything is sent.
    setErrors(validate(m_values));
    if (!m_errors.isEmpty())
        return;
    const QJsonObject payload = updatePayload(m_initial, m_values);
    if (payload.isEmpty()) {
        m_context->toasts()->info(t(QStringLiteral("eventEdit.toast.nothingToSave")));
        return;
    }
    m_saving = true;
    emit stateChanged();
    emit valuesChanged();
    // A copy of the sent values is captured, so typing during the request can be compared when the
    // reply arrives.
    const EventEditValues sent = m_values;
    QueryClient *cache = m_context->core()->queries();
    thenAlive(
        cache->mutate(EventQueries(m_context->core()->api(), cache).updateEvent(m_uuid), payload), this,
        [this, sent](const ApiResult &result) {
            // The saving flag is cleared before the result is checked, so both failure and success
            // re-enable the form.
            m_saving = false;
            emit stateChanged();
            emit valuesChanged();
            // Abandoned with the session: nothing to tell the next one.
            if (!result.ok() && result.error->canceled)
                return;
            if (!result.ok()) {
                m_context->toasts()->error(
                    t(QStringLiteral("eventEdit.toast.savedFailedTitle")),
                    apiErrorMessageShort(result.error, t(QStringLiteral("eventEdit.toast.savedFailedBody"))));
                return;
            }
            m_initial = sent;
            // If the user kept typing after pressing save, the form stays touched against the new
            // baseline.
            m_touched = m_values != sent;
            emit valuesChanged();
            m_context->toasts()->success(t(QStringLiteral("eventEdit.toast.savedTitle")));
            // The screen leaves only after a successful save. A failed save keeps the typed values
            // for another try.
            m_context->router()->back();
        });
}

void EventEditForm::duplicate()
{
    // Refused while another request is busy or when there is no uuid.
    if (!m_context || busy() || m_uuid.isEmpty())
        return;
    m_duplicating = true;
    emit stateChanged();
    QueryClient *cache = m_context->core()->queries();
    thenAlive(cache->mutate(EventQueries(m_context->core()->api(), cache).duplicateEvent(m_uuid)), this,
              [this](const ApiResult &result) {
                  m_duplicating = false;
                  emit stateChanged();
                  if (!result.ok() && result.error->canceled)
                      return;
                  if (!result.ok()) {
                      m_context->toasts()->error(t(QStringLiteral("eventEdit.duplicate.failedTitle")),
                                                 apiErrorMessageShort(result.error, QString()));
                      return;
                  }
                  m_context->toasts()->success(t(QStringLiteral("eventEdit.duplicate.successTitle")));
                  const QString copy = result.value.toObject().value(QStringLiteral("uuid")).toString();
                  // Without the copy's id there is no detail to open: the list shows it.
                  m_context->router()->replace(copy.isEmpty() ? QStringLiteral("/events")
                                                              : QStringLiteral("/events/") + encoded(copy));
              });
}

void EventEditForm::archive()
{
    // Guarded the same way as duplicate.
    if (!m_context || busy() || m_uuid.isEmpty())
        return;
    m_archiving = true;
    emit stateChanged();
    QueryClient *cache = m_context->core()->queries();
    thenAlive(cache->mutate(EventQueries(m_context->core()->api(), cache).archiveEvent(m_uuid)), this,
              [this](const ApiResult &result) {
                  m_archiving = false;
                  emit stateChanged();
                  if (!result.ok() && result.error->canceled)
                      return;
                  if (!result.ok()) {
                      m_context->toasts()->error(t(QStringLiteral("eventEdit.archive.failedTitle")),
                                                 apiErrorMessageShort(result.error, QString()));
                      return;
                  }
                  m_context->toasts()->success(t(QStringLiteral("eventEdit.archive.successTitle")));
                  m_context->router()->replace(QStringLiteral("/events"));
              });
}

void EventEditForm::openSection(const QString &section)
{
    // Only these section names open a route, so "/events/<encoded uuid>/venue" is reachable and
    // unknown names do nothing.
    static const QStringList sections{QStringLiteral("cover"),       QStringLiteral("venue"),
                                      QStringLiteral("schedule"),    QStringLiteral("tickets"),
                                      QStringLiteral("description"), QStringLiteral("custom-fields")};
    if (!m_context || m_uuid.isEmpty() || !sections.contains(section))
        return;
    m_context->router()->push(QStringLiteral("/events/%1/%2").arg(encoded(m_uuid), section));
}

} // namespace tivora
