/*
 * Keeps the hour and minute of a time typed from the keyboard. Every setter, step and part change
 * wraps its value and drops any half-typed number.
 */
#include "TimeTyping.h"

namespace tivora {

namespace {

int wrapped(int value, int limit)
{
    // Works for negatives: wrapped(-1, 24) is 23, where -1 % 24 alone is -1.
    return ((value % limit) + limit) % limit;
}

} // namespace

void TimeTyping::setMinutesOfDay(int minutesOfDay)
{
    const int minutes = wrapped(minutesOfDay, 24 * 60);
    m_hour = minutes / 60;
    m_minute = minutes % 60;
    m_pending = -1;
}

void TimeTyping::setHour(int hour)
{
    m_hour = wrapped(hour, 24);
    m_pending = -1;
}

void TimeTyping::setMinute(int minute)
{
    m_minute = wrapped(minute, 60);
    m_pending = -1;
}

void TimeTyping::select(Part part)
{
    m_part = part;
    m_pending = -1;
}

void TimeTyping::step(int delta)
{
    value() = wrapped(value() + delta, limit());
    m_pending = -1;
}

void TimeTyping::digit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    // Used only when m_pending is at least 0. In the hours, "2" then "5" gives 25, which is not
    // below 24, so the hour becomes 5 and focus moves on.
    const int joined = m_pending * 10 + digit;
    if (m_pending >= 0 && joined < limit()) {
        value() = joined;
        m_pending = -1;
    } else {
        value() = digit;
        // It may still be the first of two digits.
        m_pending = digit * 10 < limit() ? digit : -1;
    }
    if (m_pending < 0 && m_part == Part::Hours)
        select(Part::Minutes);
}

} // namespace tivora
