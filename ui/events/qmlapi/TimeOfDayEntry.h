#pragma once

#include "data/TimeTyping.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

// The time picker's hours and minutes for QML: the wheels show them, the keyboard sets them.
class TimeOfDayEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY changed)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY changed)
    // True while typing goes to the minutes.
    Q_PROPERTY(bool minutesPart READ minutesPart WRITE setMinutesPart NOTIFY changed)
    Q_PROPERTY(int minutesOfDay READ minutesOfDay WRITE setMinutesOfDay NOTIFY changed)

public:
    explicit TimeOfDayEntry(QObject *parent = nullptr);

    int hour() const { return m_typing.hour(); }
    void setHour(int hour);
    int minute() const { return m_typing.minute(); }
    void setMinute(int minute);
    bool minutesPart() const { return m_typing.part() == TimeTyping::Part::Minutes; }
    void setMinutesPart(bool minutes);
    int minutesOfDay() const { return m_typing.minutesOfDay(); }
    void setMinutesOfDay(int minutesOfDay);

    // The digit a key typed, 0 to 9; other texts are not digits and return false.
    Q_INVOKABLE bool type(const QString &text);
    Q_INVOKABLE void step(int delta);

signals:
    void changed();

private:
    template<typename F> void change(F &&apply);

    TimeTyping m_typing;
};

} // namespace tivora
