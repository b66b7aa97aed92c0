/*
 * Wraps a TimeTyping value for QML. Every edit goes through change(), which emits changed only
 * when the minutes of the day or the selected part actually moved.
 */
#include "TimeOfDayEntry.h"

namespace tivora {

TimeOfDayEntry::TimeOfDayEntry(QObject *parent)
    : QObject(parent)
{}

// Snapshots both values first, so an edit that changes nothing, such as a step that lands on the
// same time, emits nothing.
template<typename F> void TimeOfDayEntry::change(F &&apply)
{
    const int before = m_typing.minutesOfDay();
    const TimeTyping::Part part = m_typing.part();
    apply(m_typing);
    if (m_typing.minutesOfDay() != before || m_typing.part() != part)
        emit changed();
}

void TimeOfDayEntry::setHour(int hour)
{
    // Setting the hour already shown does nothing.
    if (hour != m_typing.hour())
        change([hour](TimeTyping &typing) { typing.setHour(hour); });
}

void TimeOfDayEntry::setMinute(int minute)
{
    if (minute != m_typing.minute())
        change([minute](TimeTyping &typing) { typing.setMinute(minute); });
}

// No early check here; change() drops the signal when the part is already selected.
void TimeOfDayEntry::setMinutesPart(bool minutes)
{
    change([minutes](TimeTyping &typing) {
        typing.select(minutes ? TimeTyping::Part::Minutes : TimeTyping::Part::Hours);
    });
}

void TimeOfDayEntry::setMinutesOfDay(int minutesOfDay)
{
    change([minutesOfDay](TimeTyping &typing) {
        typing.setMinutesOfDay(minutesOfDay);
        // A time set from outside always moves typing back to the hours.
        typing.select(TimeTyping::Part::Hours);
    });
}

bool TimeOfDayEntry::type(const QString &text)
{
    // Only one character from 0 to 9 passes: "5" is typed, while "12", "a" or "" return false and
    // leave the time untouched.
    if (text.size() != 1 || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9'))
        return false;
    change([digit = text.at(0).digitValue()](TimeTyping &typing) { typing.digit(digit); });
    return true;
}

void TimeOfDayEntry::step(int delta)
{
    change([delta](TimeTyping &typing) { typing.step(delta); });
}

} // namespace tivora
