/*
 * Holds one slot's form for the schedule sheet. start() loads the form from a record or begins a
 * new slot, the setters and pickers edit it, and save() sends it through ScheduleMutations. Start
 * and end are kept in m_form and read or changed on the event zone's clock at each call, so a
 * timezone change re-derives all four date and time texts. formChanged is the one signal for every
 * form field; a language change re-emits it and timezoneChanged because their texts are
 * translated.
 */
#include "ScheduleEditor.h"

#include "AppContext.h"
#include "api/ApiErrorText.h"
#include "api/EventQueries.h"
#include "api/ScheduleMutations.h"
#include "data/ScheduleText.h"
#include "data/ZonedWallClock.h"
#include "i18n/LocaleService.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

namespace tivora {

ScheduleEditor::ScheduleEditor(QObject *parent)
    : QObject(parent)
    , m_context(AppContext::instance())
{
    if (m_context) {
        connect(m_context, &AppContext::languageChanged, this, &ScheduleEditor::formChanged);
        // The zone caption is a text too.
        connect(m_context, &AppContext::languageChanged, this, &ScheduleEditor::timezoneChanged);
    }
}

void ScheduleEditor::setUuid(const QString &uuid)
{
    if (uuid == m_uuid)
        return;
    m_uuid = uuid;
    emit uuidChanged();
}

void ScheduleEditor::setTimezone(const QString &timezone)
{
    if (timezone == m_timezone)
        return;
    m_timezone = timezone;
    // formChanged follows because the date and time texts are read on the new zone's clock.
    emit timezoneChanged();
    emit formChanged();
}

QString ScheduleEditor::zoneCaption() const
{
    const QString name = wallclock::foreignZoneName(m_timezone);
    // Empty when foreignZoneName returns no name, or when there is no context.
    return name.isEmpty() || !m_context
               ? QString()
               : m_context->t(QStringLiteral("schedule.zoneCaption"), {{QStringLiteral("zone"), name}});
}

void ScheduleEditor::setName(const QString &name)
{
    // The name is cut to MaxNameLength characters before comparing, so a longer paste stores only
    // its prefix and emits only if that prefix differs.
    const QString kept = name.left(schedule::MaxNameLength);
    if (kept == m_form.name)
        return;
    m_form.name = kept;
    emit formChanged();
}

void ScheduleEditor::setCapacity(const QString &capacity)
{
    // Non-digits are dropped before comparing, so typing a letter changes nothing and emits
    // nothing.
    const QString kept = schedule::digitsOnly(capacity);
    if (kept == m_form.capacity)
        return;
    m_form.capacity = kept;
    emit formChanged();
}

void ScheduleEditor::setVisible(bool visible)
{
    if (visible == m_form.visible)
        return;
    m_form.visible = visible;
    emit formChanged();
}

QString ScheduleEditor::startDateText() const
{
    return scheduleText::date(m_form.start, zone(), language());
}

QString ScheduleEditor::startTimeText() const
{
    return scheduleText::time(m_form.start, zone(), language());
}

QString ScheduleEditor::endDateText() const
{
    return scheduleText::date(m_form.end, zone(), language());
}

QString ScheduleEditor::endTimeText() const
{
    return scheduleText::time(m_form.end, zone(), language());
}

void ScheduleEditor::start(const QJsonObject &slot)
{
    // A clock set by setNow wins over the current UTC time, so a new slot's start can be fixed for
    // tests.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTimeUtc();
    // An empty record leaves a null id, which makes isNew true; otherwise the record's id is kept
    // so that save() updates that slot.
    m_slotId = slot.isEmpty() ? QJsonValue(QJsonValue::Null) : slot.value(QStringLiteral("id"));
    m_readOnly = schedule::isReadOnly(slot);
    m_form = slot.isEmpty() ? schedule::newSlot(now, zone()) : schedule::formFor(slot, now, zone());
    emit startedChanged();
    emit formChanged();
}

QString ScheduleEditor::pickerDay(bool forStart) const
{
    return wallclock::dateIn(forStart ? m_form.start : m_form.end, zone()).toString(Qt::ISODate);
}

int ScheduleEditor::pickerMinutes(bool forStart) const
{
    const QTime time = wallclock::timeIn(forStart ? m_form.start : m_form.end, zone());
    // Minutes since midnight on the zone's clock, e.g. 14:30 gives 870; an invalid time gives 0.
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

void ScheduleEditor::pickDay(bool forStart, const QString &isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    // Read-only slots and unparsable days are ignored without any signal.
    if (m_readOnly || !day.isValid())
        return;
    if (forStart)
        schedule::pickStartDate(m_form, day, zone());
    else
        schedule::pickEndDate(m_form, day, zone());
    emit formChanged();
}

void ScheduleEditor::pickMinutes(bool forStart, int minutesOfDay)
{
    // Only 0 to 1439 are accepted; e.g. 870 is split into hour 14 and minute 30.
    if (m_readOnly || minutesOfDay < 0 || minutesOfDay >= 24 * 60)
        return;
    if (forStart)
        schedule::pickStartTime(m_form, minutesOfDay / 60, minutesOfDay % 60, zone());
    else
        schedule::pickEndTime(m_form, minutesOfDay / 60, minutesOfDay % 60, zone());
    emit formChanged();
}

void ScheduleEditor::save()
{
    // Ignored without a context, while a save runs, or for a read-only slot.
    if (!m_context || m_saving || m_readOnly)
        return;
    // An end before the start is refused with a toast before anything is sent, and the form keeps
    // its values.
    if (schedule::endsBeforeStart(m_form)) {
        m_context->toasts()->error(m_context->t(QStringLiteral("schedule.error.endBeforeStart")));
        return;
    }
    const QJsonObject payload = schedule::payload(m_form);
    // Captured by value, so the toast matches the request that was sent even if start() loads
    // another slot before the reply.
    const bool adding = isNew();
    const ScheduleMutations mutations(EventQueries(m_context->core()->api(), m_context->core()->queries()),
                                      m_context->core()->queries(), m_uuid);
    setSaving(true);
    thenAlive(adding ? mutations.create(payload) : mutations.update(m_slotId, payload), this,
              [this, adding](const ApiResult &result) {
                  // Saving is cleared before the outcome is handled, so a failed save can be
                  // retried. A canceled request gets no toast; other failures show the service's
                  // message as the detail.
                  setSaving(false);
                  if (result.ok()) {
                      m_context->toasts()->success(
                          m_context->t(adding ? QStringLiteral("schedule.toast.created")
                                              : QStringLiteral("schedule.toast.updated")));
                      emit saved();
                  } else if (!result.error->canceled) {
                      m_context->toasts()->error(m_context->t(QStringLiteral("schedule.toast.failed")),
                                                 serviceMessage(result.error).value_or(QString()));
                  }
              });
}

QTimeZone ScheduleEditor::zone() const
{
    return wallclock::zoneOf(m_timezone);
}

QString ScheduleEditor::language() const
{
    return m_context ? m_context->i18n()->language() : QStringLiteral("en");
}

// Emits only on a real change, so repeated calls do not re-notify QML.
void ScheduleEditor::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

} // namespace tivora
