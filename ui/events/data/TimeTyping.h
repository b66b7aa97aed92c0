#pragma once

namespace tivora {

// Hours and minutes set from the keyboard: digits typed into the part in focus, arrows that
// step it round the clock. Two digits make a number when they can ("1", "9" is 19); a digit
// that cannot start one ("7" in the hours) stands alone. A finished hour moves on to the minutes.
class TimeTyping {
public:
    enum class Part { Hours, Minutes };

    TimeTyping() = default;
    explicit TimeTyping(int minutesOfDay) { setMinutesOfDay(minutesOfDay); }

    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    Part part() const { return m_part; }
    int minutesOfDay() const { return m_hour * 60 + m_minute; }

    // Out-of-range values wrap round the day.
    void setMinutesOfDay(int minutesOfDay);
    void setHour(int hour);
    void setMinute(int minute);
    // Moving to a part, or stepping, starts a new number there.
    void select(Part part);
    void step(int delta);
    // 0 to 9; anything else is ignored.
    void digit(int digit);

private:
    int &value() { return m_part == Part::Hours ? m_hour : m_minute; }
    int limit() const { return m_part == Part::Hours ? 24 : 60; }

    int m_hour = 0;
    int m_minute = 0;
    Part m_part = Part::Hours;
    int m_pending = -1; // the first digit of two, while the second may follow
};

} // namespace tivora
