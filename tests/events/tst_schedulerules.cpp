/*
 * Checks the schedule rules the event screens rely on, with the process clock fixed to
 * Europe/Belgrade so that an absent or unusable event zone falls back to a known place. Most tests
 * pair a _data table with a slot that fetches one row and calls the wallclock, schedule,
 * scheduleText or TimeTyping helpers. Moments are written and compared as UTC ISO texts through
 * the three local helpers, so every expectation reads as an instant whatever zone produced it. The
 * picking rows trace how a chosen day or time is applied on the event's clock, and when the end is
 * pushed or only flagged.
 */
#include "data/ScheduleRules.h"
#include "data/ScheduleText.h"
#include "data/TimeTyping.h"
#include "data/ZonedWallClock.h"

#include <QJsonDocument>
#include <QTest>

using namespace tivora;

namespace {

// Turns a text such as 2027-07-15T16:42:10.123Z into a UTC QDateTime, so rows can hold plain
// strings.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

// Formats a moment as UTC with milliseconds, e.g. 2027-07-15T17:00:00.000Z, the form in which
// every expected column is written.
QString iso(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// Parses JSON text into an object; text that is not a JSON object yields an empty one.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The schedule's rules on a device in Europe/Belgrade (CTest's zone for this run): wall-clock
// readings in the event's zone, what the pickers change, the new slot, and what is sent.
class TestScheduleRules : public QObject {
    Q_OBJECT

private slots:
    // Stops the run unless the process zone is Belgrade, because every row about the device's
    // clock expects Belgrade offsets (UTC+2 in July).
    void initTestCase() { QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Belgrade")); }

    // zone is the id that zoneOf resolves to, and caption is what foreignZoneName returns; an
    // empty caption means the event is on the device's zone. Trimmed names keep their zone, while
    // absent, unknown and the device's own named zone all land on Belgrade with no caption.
    void zoneOfAnEvent_data()
    {
        QTest::addColumn<QString>("eventZone");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("caption");
        QTest::newRow("its own zone") << "Europe/London" << QByteArray("Europe/London") << "Europe/London";
        QTest::newRow("spaces around")
            << " America/New_York " << QByteArray("America/New_York") << "America/New_York";
        QTest::newRow("absent: the device's") << "" << QByteArray("Europe/Belgrade") << "";
        // UTC is treated like an absent zone, not as the UTC zone.
        QTest::newRow("UTC means not set") << "UTC" << QByteArray("Europe/Belgrade") << "";
        QTest::newRow("unknown name") << "Mars/Olympus" << QByteArray("Europe/Belgrade") << "";
        QTest::newRow("the device's own, named") << "Europe/Belgrade" << QByteArray("Europe/Belgrade") << "";
    }

    void zoneOfAnEvent()
    {
        QFETCH(QString, eventZone);
        QFETCH(QByteArray, zone);
        QFETCH(QString, caption);
        QCOMPARE(wallclock::zoneOf(eventZone).id(), zone);
        QCOMPARE(wallclock::foreignZoneName(eventZone), caption);
    }

    // Each row reads a wall-clock time on the event's clock and expects the UTC instant. London is
    // UTC+1 in July and UTC+0 in January, so 19:00 gives 18:00Z and 19:00Z.
    void wallClockToMoment_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("reading"); // on the zone's clock
        QTest::addColumn<QString>("moment");
        QTest::newRow("London in July") << "Europe/London"
                                        << "2027-07-15T19:00"
                                        << "2027-07-15T18:00:00.000Z";
        QTest::newRow("London in January") << "Europe/London"
                                           << "2027-01-15T19:00"
                                           << "2027-01-15T19:00:00.000Z";
        // With no zone the device's Belgrade clock is used: UTC+2 in July, so 19:00 is 17:00Z.
        QTest::newRow("absent zone: Belgrade in July") << ""
                                                       << "2027-07-15T19:00"
                                                       << "2027-07-15T17:00:00.000Z";
        QTest::newRow("UTC: Belgrade in July") << "UTC"
                                               << "2027-07-15T19:00"
                                               << "2027-07-15T17:00:00.000Z";
        // Clocks go from 01:00 to 02:00: 01:30 does not happen and reads 02:30.
        QTest::newRow("London gap") << "Europe/London"
                                    << "2026-03-29T01:30"
                                    << "2026-03-29T01:30:00.000Z";
        // 01:00 on the changeover day is already skipped, so it reads as 02:00 summer time,
        // 01:00Z.
        QTest::newRow("London gap, its first minute") << "Europe/London"
                                                      << "2026-03-29T01:00"
                                                      << "2026-03-29T01:00:00.000Z";
        // 02:00 is the first real summer reading and lands on the same instant as the skipped
        // 01:00.
        QTest::newRow("London, just after the gap") << "Europe/London"
                                                    << "2026-03-29T02:00"
                                                    << "2026-03-29T01:00:00.000Z";
        // Clocks go from 02:00 back to 01:00: 01:30 happens twice, the first in summer time.
        QTest::newRow("London overlap") << "Europe/London"
                                        << "2026-10-25T01:30"
                                        << "2026-10-25T00:30:00.000Z";
        // 02:30 is skipped in New York; 07:30Z reads 03:30 in summer time (UTC-4).
        QTest::newRow("New York gap") << "America/New_York"
                                      << "2026-03-08T02:30"
                                      << "2026-03-08T07:30:00.000Z";
        // 01:30 happens twice; the first, in summer time (UTC-4), is 05:30Z.
        QTest::newRow("New York overlap") << "America/New_York"
                                          << "2026-11-01T01:30"
                                          << "2026-11-01T05:30:00.000Z";
        // Belgrade skips 02:00 to 03:00, so 02:15 reads as 03:15 summer time (UTC+2), 01:15Z.
        QTest::newRow("Belgrade gap") << "Europe/Belgrade"
                                      << "2026-03-29T02:15"
                                      << "2026-03-29T01:15:00.000Z";
        // The first 02:15, still in summer time (UTC+2), is 00:15Z.
        QTest::newRow("Belgrade overlap") << "Europe/Belgrade"
                                          << "2026-10-25T02:15"
                                          << "2026-10-25T00:15:00.000Z";
        // Kolkata is UTC+5:30, so 19:00 there is 13:30Z.
        QTest::newRow("half-hour zone") << "Asia/Kolkata"
                                        << "2027-07-15T19:00"
                                        << "2027-07-15T13:30:00.000Z";
    }

    void wallClockToMoment()
    {
        QFETCH(QString, zone);
        QFETCH(QString, reading);
        QFETCH(QString, moment);
        const QDateTime local = QDateTime::fromString(reading, Qt::ISODate);
        // Only the date and time parts of the reading are passed, so the zone QDateTime attached
        // while parsing plays no part.
        const QDateTime found = wallclock::momentOf(local.date(), local.time(), wallclock::zoneOf(zone));
        QCOMPARE(iso(found), moment);
        // Read back on the same clock; a skipped reading moves forward by the gap (one hour).
        const QDateTime back = found.toTimeZone(wallclock::zoneOf(zone));
        // Rows in a gap take the second branch, e.g. London 01:00 reads back 02:00; overlap rows
        // read back the same time because the first occurrence was chosen.
        QVERIFY(back.time() == local.time() || back.time() == local.time().addSecs(3600));
    }

    // now is a UTC instant, and start is the next whole hour on the zone's clock.
    void newSlotStartsAtTheNextFullHour_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("start");
        QTest::newRow("London") << "Europe/London"
                                << "2027-07-15T16:42:10.123Z"
                                << "2027-07-15T17:00:00.000Z";
        // A now that is exactly on the hour still moves on: 16:00Z gives 17:00Z, not 16:00Z.
        QTest::newRow("on the hour") << "Europe/London"
                                     << "2027-07-15T16:00:00.000Z"
                                     << "2027-07-15T17:00:00.000Z";
        // On Belgrade's clock now is 18:42, so 19:00 there is 17:00Z, the same instant as the
        // London row.
        QTest::newRow("device zone") << ""
                                     << "2027-07-15T16:42:10.123Z"
                                     << "2027-07-15T17:00:00.000Z";
        // 22:12 on the zone's clock: 22:00 there is 16:30 UTC.
        QTest::newRow("half-hour zone") << "Asia/Kolkata"
                                        << "2027-07-15T16:42:10.123Z"
                                        << "2027-07-15T17:30:00.000Z";
        // 03:59:59.999Z is 23:59 on the 15th in New York (UTC-4), so the next hour is midnight on
        // the 16th, 04:00Z.
        QTest::newRow("across midnight") << "America/New_York"
                                         << "2027-07-16T03:59:59.999Z"
                                         << "2027-07-16T04:00:00.000Z";
    }

    void newSlotStartsAtTheNextFullHour()
    {
        QFETCH(QString, zone);
        QFETCH(QString, now);
        QFETCH(QString, start);
        const ScheduleSlotForm form = schedule::newSlot(utc(now.toLatin1()), wallclock::zoneOf(zone));
        QCOMPARE(iso(form.start), start);
        // A new slot lasts two hours, 7,200,000 ms.
        QCOMPARE(form.end, form.start.addMSecs(7'200'000));
        // Name and capacity start blank and the slot starts visible.
        QVERIFY(form.name.isEmpty() && form.capacity.isEmpty() && form.visible);
    }

    // Each row is a slot record in the API's shape; start and end are the expected UTC texts and
    // capacity is the text put in the form.
    void formOfAnExistingSlot_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<bool>("visible");
        QTest::newRow("every field")
            << QByteArray(R"({"id":1,"name":"Matinee","date_start":"2027-07-15T16:30:00Z",)"
                          R"("date_end":"2027-07-15T21:00:00Z","capacity":120,"visible":false})")
            << "Matinee"
            << "2027-07-15T16:30:00.000Z"
            << "2027-07-15T21:00:00.000Z"
            << "120" << false;
        // A missing end takes the start, a missing visible counts as true, and a null name or
        // capacity becomes empty text.
        QTest::newRow("no end, visible absent, null name and capacity")
            << QByteArray(R"({"id":2,"name":null,"date_start":"2027-07-15T16:30:00.000Z","capacity":null})")
            << ""
            << "2027-07-15T16:30:00.000Z"
            << "2027-07-15T16:30:00.000Z"
            << "" << true;
        // A null end also takes the start, and a float capacity loses its fraction: 50.0 becomes
        // 50.
        QTest::newRow("end null, capacity a float")
            << QByteArray(
                   R"({"date_start":"2027-07-15T16:30:00Z","date_end":null,"capacity":50.0,"visible":true})")
            << ""
            << "2027-07-15T16:30:00.000Z"
            << "2027-07-15T16:30:00.000Z"
            << "50" << true;
        // Zero is kept as 0 rather than treated as absent.
        QTest::newRow("capacity 0") << QByteArray(R"({"date_start":"2027-07-15T16:30:00Z","capacity":0})")
                                    << ""
                                    << "2027-07-15T16:30:00.000Z"
                                    << "2027-07-15T16:30:00.000Z"
                                    << "0" << true;
        // With an unreadable start the form takes a new slot's start at the fixed now: 16:42Z is
        // 17:42 in London, so 18:00 there, 17:00Z; the end equals that start rather than being two
        // hours later.
        QTest::newRow("unreadable start: a new slot's")
            << QByteArray(R"({"date_start":"soon","date_end":"never"})") << ""
            << "2027-07-15T17:00:00.000Z"
            << "2027-07-15T17:00:00.000Z"
            << "" << true;
    }

    void formOfAnExistingSlot()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, capacity);
        QFETCH(bool, visible);
        // now is fixed at 16:42Z, and in these rows only the unreadable start depends on it.
        const ScheduleSlotForm form =
            schedule::formFor(QJsonDocument::fromJson(slot).object(), utc("2027-07-15T16:42:00Z"),
                              wallclock::zoneOf("Europe/London"));
        QCOMPARE(form.name, name);
        QCOMPARE(iso(form.start), start);
        QCOMPARE(iso(form.end), end);
        QCOMPARE(form.capacity, capacity);
        QCOMPARE(form.visible, visible);
    }

    // Each row starts from the slot s to e, applies one pick on the zone's clock, and expects the
    // new instants and whether the end now lies before the start.
    void picking_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("pick");  // startDate, startTime, endDate, endTime
        QTest::addColumn<QString>("value"); // a day, or HH:mm
        QTest::addColumn<QString>("newStart");
        QTest::addColumn<QString>("newEnd");
        QTest::addColumn<bool>("endBeforeStart");
        // 17:30–22:00 in London.
        const QString s = "2027-07-15T16:30:00.000Z", e = "2027-07-15T21:00:00.000Z";
        // 19:00 summer time is 18:00Z; the end stays because it is still after the start.
        QTest::newRow("start time 19:00 in London") << "Europe/London" << s << e << "startTime"
                                                    << "19:00"
                                                    << "2027-07-15T18:00:00.000Z" << e << false;
        // 23:00 passes the 22:00 end, so the end is pushed to the new start plus two hours: 22:00Z
        // + 2h = 00:00Z on the 16th.
        QTest::newRow("start time past the end pushes it") << "Europe/London" << s << e << "startTime"
                                                           << "23:00"
                                                           << "2027-07-15T22:00:00.000Z"
                                                           << "2027-07-16T00:00:00.000Z" << false;
        // The start moved to 21:00Z equals the end, and an end that is not before the start is
        // left alone.
        QTest::newRow("start time equal to the end keeps it") << "Europe/London" << s << e << "startTime"
                                                              << "22:00" << e << e << false;
        // Moving the date keeps 17:30 on London's clock, 16:30Z on the 10th; the end on the 15th
        // is still after it.
        QTest::newRow("start date keeps the time of day") << "Europe/London" << s << e << "startDate"
                                                          << "2027-07-10"
                                                          << "2027-07-10T16:30:00.000Z" << e << false;
        // On the 20th the start passes the end, so the end becomes start plus two hours, 18:30Z.
        QTest::newRow("start date past the end pushes it") << "Europe/London" << s << e << "startDate"
                                                           << "2027-07-20"
                                                           << "2027-07-20T16:30:00.000Z"
                                                           << "2027-07-20T18:30:00.000Z" << false;
        // Picking the end never moves the start: 22:00 on the 14th is 21:00Z, before the start, so
        // endsBeforeStart turns true.
        QTest::newRow("end date before the start is refused on save")
            << "Europe/London" << s << e << "endDate"
            << "2027-07-14" << s << "2027-07-14T21:00:00.000Z" << true;
        // 01:00 summer time on the end's own day, the 15th, is 00:00Z, before the start, so the
        // end is flagged rather than moved to the 16th.
        QTest::newRow("end time past midnight stays on the end's day")
            << "Europe/London" << s << e << "endTime"
            << "01:00" << s << "2027-07-15T00:00:00.000Z" << true;
        // Belgrade's 19:00 in July is 17:00Z.
        QTest::newRow("absent zone picks on the device's clock") << "" << s << e << "startTime"
                                                                 << "19:00"
                                                                 << "2027-07-15T17:00:00.000Z" << e << false;
        // 22:00 on 15 July in New York is already the 16th in Belgrade: the date is New York's.
        QTest::newRow("the date is the event's, not the device's") << "America/New_York"
                                                                   << "2027-07-16T02:00:00.000Z"
                                                                   << "2027-07-16T05:00:00.000Z"
                                                                   << "startTime"
                                                                   << "19:00"
                                                                   << "2027-07-15T23:00:00.000Z"
                                                                   << "2027-07-16T05:00:00.000Z" << false;
        // 01:30 on 28 March moved to the 29th, a time the clocks skip: 02:30 summer time.
        QTest::newRow("start date into a gap") << "Europe/London"
                                               << "2026-03-28T01:30:00.000Z"
                                               << "2026-03-28T03:30:00.000Z"
                                               << "startDate"
                                               << "2026-03-29"
                                               << "2026-03-29T01:30:00.000Z"
                                               << "2026-03-29T03:30:00.000Z" << false;
        // 01:30 on 25 October happens twice in London; the earlier, summer-time reading is taken,
        // 00:30Z, and the 12:00Z end stays.
        QTest::newRow("start time in an overlap: the first") << "Europe/London"
                                                             << "2026-10-25T09:00:00.000Z"
                                                             << "2026-10-25T12:00:00.000Z"
                                                             << "startTime"
                                                             << "01:30"
                                                             << "2026-10-25T00:30:00.000Z"
                                                             << "2026-10-25T12:00:00.000Z" << false;
        // The start 00:30Z reads 01:30 summer time; 02:30 after the clocks go back is GMT, 02:30Z,
        // two real hours later although the clock moved one.
        QTest::newRow("end time an hour after the start, across the overlap")
            << "Europe/London"
            << "2026-10-25T00:30:00.000Z"
            << "2026-10-25T00:30:00.000Z"
            << "endTime"
            << "02:30"
            << "2026-10-25T00:30:00.000Z"
            << "2026-10-25T02:30:00.000Z" << false;
    }

    void picking()
    {
        QFETCH(QString, zone);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, pick);
        QFETCH(QString, value);
        QFETCH(QString, newStart);
        QFETCH(QString, newEnd);
        QFETCH(bool, endBeforeStart);
        ScheduleSlotForm form;
        form.start = utc(start.toLatin1());
        form.end = utc(end.toLatin1());
        const QTimeZone tz = wallclock::zoneOf(zone);
        // Both are parsed from value; only the one that the chosen pick uses is valid.
        const QDate day = QDate::fromString(value, Qt::ISODate);
        const QTime time = QTime::fromString(value, "HH:mm");
        // Any pick text other than the first three goes to pickEndTime.
        if (pick == "startDate")
            schedule::pickStartDate(form, day, tz);
        else if (pick == "startTime")
            schedule::pickStartTime(form, time.hour(), time.minute(), tz);
        else if (pick == "endDate")
            schedule::pickEndDate(form, day, tz);
        else
            schedule::pickEndTime(form, time.hour(), time.minute(), tz);
        QCOMPARE(iso(form.start), newStart);
        QCOMPARE(iso(form.end), newEnd);
        // Checked after every pick, since the end pickers leave an early end in place instead of
        // correcting it.
        QCOMPARE(schedule::endsBeforeStart(form), endBeforeStart);
    }

    // Picking a date keeps the start's seconds and milliseconds (45.678 here), while picking a
    // time zeroes them: 18:05 summer time on the 14th is 17:05:00.000Z.
    void startTimeClearsSecondsButADateKeepsThem()
    {
        ScheduleSlotForm form;
        form.start = utc("2027-07-15T16:30:45.678Z");
        form.end = utc("2027-07-15T21:00:00Z");
        const QTimeZone london = wallclock::zoneOf("Europe/London");
        schedule::pickStartDate(form, QDate(2027, 7, 14), london);
        QCOMPARE(iso(form.start), QStringLiteral("2027-07-14T16:30:45.678Z"));
        schedule::pickStartTime(form, 18, 5, london);
        QCOMPARE(iso(form.start), QStringLiteral("2027-07-14T17:05:00.000Z"));
    }

    void payload_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray dates =
            R"("date_start":"2027-07-15T18:00:00.000Z","date_end":"2027-07-15T21:00:00.000Z")";
        // The name is trimmed and the capacity text becomes a JSON number.
        QTest::newRow("name trimmed, capacity")
            << "  Matinee "
            << "120" << true << R"({"name":"Matinee","capacity":120,"visible":true,)" + dates + "}";
        // A blank name leaves the key out entirely, while an empty capacity is sent as null.
        QTest::newRow("blank name left out, empty capacity null")
            << "   "
            << "" << false << R"({"capacity":null,"visible":false,)" + dates + "}";
        QTest::newRow("capacity 0 is 0") << ""
                                         << "0" << true << R"({"capacity":0,"visible":true,)" + dates + "}";
        // 12.6 rounds to 13.
        QTest::newRow("capacity rounded")
            << ""
            << "12.6" << true << R"({"capacity":13,"visible":true,)" + dates + "}";
        // Text that is not a number, or a negative one, leaves the capacity key out, unlike empty
        // text, which sends null.
        QTest::newRow("capacity not a number left out")
            << ""
            << "abc" << true << R"({"visible":true,)" + dates + "}";
        QTest::newRow("negative capacity left out") << ""
                                                    << "-5" << true << R"({"visible":true,)" + dates + "}";
    }

    void payload()
    {
        QFETCH(QString, name);
        QFETCH(QString, capacity);
        QFETCH(bool, visible);
        QFETCH(QByteArray, expected);
        // Aggregate order relies on ScheduleSlotForm declaring name, start, end, capacity and
        // visible in that order.
        ScheduleSlotForm form{name, utc("2027-07-15T18:00:00Z"), utc("2027-07-15T21:00:00Z"), capacity,
                              visible};
        // Whole objects are compared, so an extra or missing key fails, and dates must come out as
        // UTC texts with milliseconds.
        QCOMPARE(schedule::payload(form), object(expected));
    }

    void capacityTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "120"
                                << "120";
        // Only ASCII digits survive: minus, comma, dot and space are dropped, so -1,200.5 becomes
        // 12005.
        QTest::newRow("signs and separators") << "-1,200.5 "
                                              << "12005";
        // Digits from other scripts are dropped as well, leaving empty text.
        QTest::newRow("other digits") << "١٢"
                                      << "";
    }

    void capacityTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(schedule::digitsOnly(typed), kept);
    }

    void slotFlags_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("seats"); // -1: no chip
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("bare") << QByteArray(R"({"date_start":"2027-07-15T18:00:00Z"})") << -1 << true
                              << false;
        // A null capacity and a null visible act as absent: no seats, visible.
        QTest::newRow("null capacity")
            << QByteArray(R"({"capacity":null,"visible":null})") << -1 << true << false;
        QTest::newRow("0 seats, hidden")
            << QByteArray(R"({"capacity":0,"visible":false})") << 0 << false << false;
        // 40.0 reads as 40, and has_paid_orders makes the slot read-only.
        QTest::newRow("a float, paid")
            << QByteArray(R"({"capacity":40.0,"has_paid_orders":true})") << 40 << true << true;
        // A numeric text is accepted as a capacity too.
        QTest::newRow("a text") << QByteArray(R"({"capacity":"25"})") << 25 << true << false;
    }

    void slotFlags()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, seats);
        QFETCH(bool, visible);
        QFETCH(bool, readOnly);
        const QJsonObject record = QJsonDocument::fromJson(slot).object();
        const std::optional<qint64> capacity = schedule::capacityOf(record);
        QCOMPARE(capacity.has_value(), seats >= 0);
        // The value is compared only when one was found.
        if (capacity)
            QCOMPARE(*capacity, qint64(seats));
        QCOMPARE(schedule::isVisible(record), visible);
        QCOMPARE(schedule::isReadOnly(record), readOnly);
    }

    // Readable starts come first in time order: 5 (09:00+02:00, i.e. 07:00Z), then 3 (10:00Z),
    // then 1 on the 20th. The unreadable start and the missing one follow as listed, 2 then 4.
    void sortedByStart()
    {
        const QJsonArray records =
            QJsonDocument::fromJson(
                R"([{"id":1,"date_start":"2027-07-20T10:00:00Z"},{"id":2,"date_start":"bad"},)"
                R"({"id":3,"date_start":"2027-07-15T10:00:00.000Z"},{"id":4},)"
                R"({"id":5,"date_start":"2027-07-15T09:00:00+02:00"}])")
                .array();
        QList<int> ids;
        for (const QJsonValue &slot : schedule::sorted(records))
            ids << slot["id"].toInt();
        QCOMPARE(ids, QList<int>({5, 3, 1, 2, 4}));
    }

    void cardTimes_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("when");
        // 22:00Z is 23:00 summer time and 00:00Z next day is 01:00, so an end across midnight
        // shows only its time, with no second date.
        QTest::newRow("London past midnight, ru")
            << "Europe/London"
            << "ru"
            << QByteArray(R"({"date_start":"2027-07-25T22:00:00Z","date_end":"2027-07-26T00:00:00Z"})")
            << QStringLiteral("25 июл. 2027\u202Fг., 23:00 – 01:00");
        // On Belgrade's clock the same instants are 00:00 and 02:00 on the 26th.
        QTest::newRow("the same on the device's clock")
            << ""
            << "ru"
            << QByteArray(R"({"date_start":"2027-07-25T22:00:00Z","date_end":"2027-07-26T00:00:00Z"})")
            << QStringLiteral("26 июл. 2027\u202Fг., 00:00 – 02:00");
        // A null end shows the start alone.
        QTest::newRow("no end") << "Europe/London"
                                << "ru"
                                << QByteArray(R"({"date_start":"2027-07-25T22:00:00Z","date_end":null})")
                                << QStringLiteral("25 июл. 2027\u202Fг., 23:00");
        // An unreadable start gives empty text, not a partial line.
        QTest::newRow("unreadable start") << "Europe/London"
                                          << "ru" << QByteArray(R"({"date_start":"x"})") << "";
    }

    void cardTimes()
    {
        QFETCH(QString, zone);
        QFETCH(QString, language);
        QFETCH(QByteArray, slot);
        QFETCH(QString, when);
        QCOMPARE(
            scheduleText::when(QJsonDocument::fromJson(slot).object(), wallclock::zoneOf(zone), language),
            when);
    }

    void englishTimesAreShortOnes()
    {
        const QTimeZone london = wallclock::zoneOf("Europe/London");
        const QDateTime end = utc("2027-07-26T00:00:00Z");
        // 00:00Z on the 26th is 01:00 summer time in London, still the 26th.
        QCOMPARE(scheduleText::date(end, london, "en"), QStringLiteral("Jul 26, 2027"));
        QString time = scheduleText::time(end, london, "en");
        time.replace(QChar(0x202F), u' '); // newer ICU puts a narrow space before the day period
        QCOMPARE(time, QStringLiteral("1:00 AM"));
        // Serbian keeps a 24-hour time with a leading zero, unlike English's 12-hour 1:00 AM.
        QCOMPARE(scheduleText::time(end, london, "sr"), QStringLiteral("01:00"));
    }

    void typingATime_data()
    {
        QTest::addColumn<int>("start");    // minutes of the day
        QTest::addColumn<QString>("keys"); // digits; "<" hours, ">" minutes, "+" and "-" step
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("onMinutes");
        // Two hour digits move the focus to minutes, and two more fill them.
        QTest::newRow("four digits") << 0 << "1930"
                                     << "19:30" << true;
        // 7 cannot begin a two-digit hour, so it is taken as 07 and the focus moves to minutes.
        QTest::newRow("one digit that cannot start two") << 0 << "7"
                                                         << "07:00" << true;
        // 1 could begin 10 to 19, so the focus stays on the hours, waiting for a second digit.
        QTest::newRow("a first digit waits for a second") << 0 << "1"
                                                          << "01:00" << false;
        // 2 waits, but 25 is no hour, so 5 starts over as 05; as 5 cannot begin an hour either,
        // the focus moves on.
        QTest::newRow("two digits too many for an hour") << 0 << "25"
                                                         << "05:00" << true;
        // 0 then 9 gives 09 even though the time started at 10:00.
        QTest::newRow("0 and 9") << 600 << "09"
                                 << "09:00" << true;
        // 7 cannot begin a minute below 60, so it alone gives 07.
        QTest::newRow("minutes too big: the last digit") << 0 << "1>7"
                                                         << "01:07" << true;
        // 5 can begin a minute, so 59 fills both digits.
        QTest::newRow("minutes 59") << 0 << ">59"
                                    << "00:59" << true;
        // A step ends the pending number: 1 then - gives 00, and 2 starts afresh as 02, waiting
        // again on the hours.
        QTest::newRow("arrow starts a new number") << 0 << "1-2"
                                                   << "02:00" << false;
        // Stepping below 00 wraps to 23 and stays on the hours.
        QTest::newRow("hours wrap round") << 0 << "-"
                                          << "23:00" << false;
        // From 23:59, one step up on the minutes wraps them to 00 without carrying into the hour.
        QTest::newRow("minutes wrap round") << 23 * 60 + 59 << ">+"
                                            << "23:00" << true;
        // Hour 2, then minutes 03, then back to the hours, where 8 replaces the hour and, unable
        // to begin two digits, moves the focus on.
        QTest::newRow("back to the hours") << 0 << "2>3<8"
                                           << "08:03" << true;
        // 12 fills the hour, 34 the minutes, and the fifth digit 5 starts the minutes again as 05.
        QTest::newRow("third minute digit starts again") << 0 << "12345"
                                                         << "12:05" << true;
    }

    void typingATime()
    {
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(QString, time);
        QFETCH(bool, onMinutes);
        // start is minutes of the day, so 600 is 10:00.
        TimeTyping typing(start);
        // < and > select a part, + and - step it by one, and any other key is passed as its digit
        // value.
        for (const QChar key : keys) {
            if (key == u'<')
                typing.select(TimeTyping::Part::Hours);
            else if (key == u'>')
                typing.select(TimeTyping::Part::Minutes);
            else if (key == u'+')
                typing.step(1);
            else if (key == u'-')
                typing.step(-1);
            else
                typing.digit(key.digitValue());
        }
        QCOMPARE(QTime(typing.hour(), typing.minute()).toString("HH:mm"), time);
        QCOMPARE(typing.part() == TimeTyping::Part::Minutes, onMinutes);
    }
};

QTEST_GUILESS_MAIN(TestScheduleRules)
#include "tst_schedulerules.moc"
