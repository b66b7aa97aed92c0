#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace tivora {

// A schedule slot as the editor holds it: start and end as moments, the capacity as typed.
struct ScheduleSlotForm {
    QString name;
    QDateTime start;
    QDateTime end;
    QString capacity;
    bool visible = true;

    bool operator==(const ScheduleSlotForm &) const = default;
};

namespace schedule {

inline constexpr int MaxNameLength = 100;
// A new slot, and an end pushed past a moved start, last two hours.
inline constexpr qint64 DefaultLengthMs = 7'200'000;

// A new slot starts at the next full hour on the zone's clock and lasts two hours.
ScheduleSlotForm newSlot(const QDateTime &now, const QTimeZone &zone);
// An existing slot: no end means the start; an unreadable start, that of a new slot.
ScheduleSlotForm formFor(const QJsonObject &slot, const QDateTime &now, const QTimeZone &zone);

// `visible` absent counts as shown.
bool isVisible(const QJsonObject &slot);
// Slots with paid orders are shown but not edited.
bool isReadOnly(const QJsonObject &slot);
// The seats of the chip: none for null or absent, a number (even a text or a float) rounded.
std::optional<qint64> capacityOf(const QJsonObject &slot);

// What the capacity field keeps of typed text: ASCII digits.
QString digitsOnly(const QString &typed);

// The pickers work on the zone's clock. A new start date keeps the start's time of day; a new
// start time keeps its date (seconds and milliseconds cleared); an end now before the start
// becomes start + 2 h. The end's date and time change the end alone.
void pickStartDate(ScheduleSlotForm &form, const QDate &day, const QTimeZone &zone);
void pickStartTime(ScheduleSlotForm &form, int hour, int minute, const QTimeZone &zone);
void pickEndDate(ScheduleSlotForm &form, const QDate &day, const QTimeZone &zone);
void pickEndTime(ScheduleSlotForm &form, int hour, int minute, const QTimeZone &zone);

// Strictly earlier: an end equal to the start saves.
bool endsBeforeStart(const ScheduleSlotForm &form);

// The body of create and update: the name trimmed and left out when blank; dates in UTC;
// capacity null when empty, else rounded, and left out when it is no non-negative number.
QJsonObject payload(const ScheduleSlotForm &form);

// By start, earliest first; slots whose start cannot be read go last, in their order.
QJsonArray sorted(const QJsonArray &records);

} // namespace schedule
} // namespace tivora
