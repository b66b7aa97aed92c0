/*
 * Tests the event schedule through EventQueries and ScheduleMutations against the sandbox, with a
 * signed-in client whose query cache the mutations refresh. initTestCase finds the London demo
 * event and creates the test's own event. init clears sandbox faults and the cache, so each test
 * reads afresh. open watches the schedule, detail and event-list queries as the schedule screen
 * does and waits until all three hold data; FetchWatch then tells whether a mutation started a
 * refetch of each.
 */
#include "api/ApiErrorText.h"
#include "api/EventQueries.h"
#include "api/ScheduleMutations.h"
#include "data/ScheduleRules.h"
#include "data/ZonedWallClock.h"
#include "query/QueryObserver.h"
#include "support/Await.h"
#include "support/FetchWatch.h"
#include "support/SignedInApi.h"

#include <QTest>

using namespace tivora;
using tivora::test::await;

namespace {

// Returns the first slot whose id matches, or an empty object when none does, which the tests read
// as "not shown".
QJsonObject withId(const QJsonValue &list, const QJsonValue &id)
{
    for (const QJsonValue &slot : list.toArray()) {
        if (slot["id"] == id)
            return slot.toObject();
    }
    return {};
}

// Same lookup by name; an empty object when no slot has that name.
QJsonObject named(const QJsonValue &list, const QString &name)
{
    for (const QJsonValue &slot : list.toArray()) {
        if (slot["name"].toString() == name)
            return slot.toObject();
    }
    return {};
}

// The message is kept in a static buffer so the pointer stays valid after the call; the next call
// overwrites it, and a result without an error gives empty text.
const char *why(const ApiResult &result)
{
    static QByteArray text;
    text = result.error ? result.error->message.toUtf8() : QByteArray();
    return text.constData();
}

} // namespace

// The schedule against the sandbox: the demo slots the screen has to show, adding, editing and
// deleting slots with what each answer refreshes, and the service's refusals.
class TestScheduleApi : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;
    QString london; // the demo event in Europe/London
    QString uuid;   // an event of the test's own, also in London

    // A fresh EventQueries over the client's API and cache for each call; it holds nothing between
    // calls.
    EventQueries queries() const { return EventQueries(client.api.get(), client.cache.get()); }
    // Mutations bound to one event; an empty event string gives the unbound case that
    // changesNeedAnEvent checks.
    ScheduleMutations mutations(const QString &event) const { return {queries(), client.cache.get(), event}; }

    QString findEvent(const QString &name)
    {
        const ApiResult found = await(queries().api().list({{"search", name}}));
        const QJsonArray events = found.value["data"].toArray();
        // The first match's uuid, or an empty string when the search finds nothing.
        return events.isEmpty() ? QString() : events.first()["uuid"].toString();
    }

    struct Screen {
        std::unique_ptr<QueryObserver> schedule;
        std::unique_ptr<QueryObserver> detail;
        std::unique_ptr<QueryObserver> list;
    };
    // The Screen owns its three observers; if the reads never arrive, qFatal stops the whole run
    // instead of failing one test.
    Screen open(const QString &event)
    {
        Screen screen{
            std::unique_ptr<QueryObserver>(client.cache->watch(queries().eventSchedule(event), nullptr)),
            std::unique_ptr<QueryObserver>(client.cache->watch(queries().eventDetail(event), nullptr)),
            std::unique_ptr<QueryObserver>(
                client.cache->watch(queries().infiniteEvents("all", ""), nullptr))};
        if (!QTest::qWaitFor([&] {
                return screen.schedule->isSuccess() && screen.detail->isSuccess() && screen.list->isSuccess();
            }))
            qFatal("the schedule screen's reads did not arrive");
        return screen;
    }

    // 17:30–22:00 on 15 July next year in London.
    static ScheduleSlotForm julySlot()
    {
        // Next year keeps the slot in the future; in July London is one hour ahead of UTC, so
        // 16:30 UTC is 17:30 there. The name has spaces around it to check trimming, and capacity
        // is left empty.
        const int year = QDate::currentDate().year() + 1;
        return {" Matinee ", QDateTime(QDate(year, 7, 15), QTime(16, 30), QTimeZone::utc()),
                QDateTime(QDate(year, 7, 15), QTime(21, 0), QTimeZone::utc()), "", true};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
        london = findEvent("Summer Gala London");
        QVERIFY(!london.isEmpty());
        // The test's own event, so creating and deleting slots does not touch the demo data.
        const ApiResult made = await(client.api->post(
            "/events", QJsonObject{{"name", "Schedule test"}, {"timezone", "Europe/London"}}));
        QVERIFY2(made.ok(), why(made));
        uuid = made.value["uuid"].toString();
    }

    void init()
    {
        sandbox.clearFaults();
        client.cache->clear();
    }

    void readIsFreshForFifteenSeconds()
    {
        const QueryOptions read = queries().eventSchedule(uuid);
        // The schedule read is cached under events/schedule/uuid and counts as fresh for 15000 ms.
        QCOMPARE(read.key, QueryKey({"events", "schedule", uuid}));
        QCOMPARE(read.staleTimeMs, 15'000);
    }

    void demoSlotsInAnotherZone_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("pastMidnight");
        QTest::newRow("London") << "Summer Gala London"
                                << "Europe/London"
                                << "Late show";
        QTest::newRow("New York") << "Brooklyn Jazz Brunch"
                                  << "America/New_York"
                                  << "Midnight set";
    }

    void demoSlotsInAnotherZone()
    {
        QFETCH(QString, event);
        QFETCH(QString, zone);
        QFETCH(QString, pastMidnight);
        const QString id = findEvent(event);
        const ApiResult detail = await(queries().api().detail(id));
        QCOMPARE(detail.value["timezone"].toString(), zone);
        // The event's zone must differ from the machine's, otherwise a time read in the wrong zone
        // would still pass.
        QVERIFY(wallclock::zoneOf(zone).id() != QTimeZone::systemTimeZoneId());
        const QJsonValue listed = await(queries().api().schedule(id)).value;

        // Starts before midnight and ends after it on the event's clock.
        const QJsonObject late = named(listed, pastMidnight);
        const QTimeZone there = wallclock::zoneOf(zone);
        const QDateTime start = QDateTime::fromString(late["date_start"].toString(), Qt::ISODate);
        const QDateTime end = QDateTime::fromString(late["date_end"].toString(), Qt::ISODate);
        // The slot starts in the 23:00 hour on the event's clock and ends on the next calendar day
        // there.
        QCOMPARE(wallclock::timeIn(start, there).hour(), 23);
        QCOMPARE(wallclock::dateIn(end, there), wallclock::dateIn(start, there).addDays(1));

        // At least one demo slot has paid orders; refusalsChangeNothing relies on one in London.
        bool paid = false;
        for (const QJsonValue &slot : listed.toArray())
            paid = paid || slot["has_paid_orders"].toBool();
        QVERIFY(paid);
    }

    void aSlotWithoutVisibilityUntilItIsSet()
    {
        // Keeps the last slot that has no visible key at all.
        QJsonObject legacy;
        for (const QJsonValue &slot : await(queries().api().schedule(london)).value.toArray()) {
            if (!slot.toObject().contains("visible"))
                legacy = slot.toObject();
        }
        QVERIFY(!legacy.isEmpty());
        // A slot without the key counts as visible, and this slot has no name.
        QVERIFY(schedule::isVisible(legacy));
        QVERIFY(legacy["name"].isNull());

        // A change that leaves `visible` out keeps it unset; one that sends it sets it.
        const QJsonValue id = legacy["id"];
        // Sending only capacity 10 leaves the key absent; sending visible with capacity null then
        // stores true.
        QVERIFY(await(mutations(london).update(id, {{"capacity", 10}})).ok());
        QVERIFY(!withId(await(queries().api().schedule(london)).value, id).contains("visible"));
        QVERIFY(await(mutations(london).update(id, {{"visible", true}, {"capacity", QJsonValue()}})).ok());
        QCOMPARE(withId(await(queries().api().schedule(london)).value, id)["visible"], QJsonValue(true));
    }

    void createUpdateDelete()
    {
        Screen screen = open(uuid);
        // The event's slot count before the create, compared again after the create and the
        // delete.
        const qint64 count = screen.detail->data()["schedule_count"].toInteger();
        test::FetchWatch scheduleFetch(screen.schedule.get());
        test::FetchWatch detailFetch(screen.detail.get());
        test::FetchWatch listFetch(screen.list.get());

        // A create must start refetches of the schedule, the event detail and the event list.
        const ApiResult created = await(mutations(uuid).create(schedule::payload(julySlot())));
        QVERIFY2(created.ok(), why(created));
        QVERIFY(scheduleFetch.started());
        QVERIFY(detailFetch.started());
        QVERIFY(listFetch.started());
        const QJsonValue id = created.value["id"];
        QTRY_VERIFY(!withId(screen.schedule->data(), id).isEmpty());
        QJsonObject shown = withId(screen.schedule->data(), id);
        // The name comes back trimmed, and the empty capacity becomes null.
        QCOMPARE(shown["name"], QJsonValue("Matinee"));
        QVERIFY(shown["capacity"].isNull());
        QCOMPARE(QDateTime::fromString(shown["date_start"].toString(), Qt::ISODate), julySlot().start);
        QTRY_COMPARE(screen.detail->data()["schedule_count"].toInteger(), count + 1);

        // 19:00 picked on the London clock, hidden, 0 seats, the name cleared.
        ScheduleSlotForm form =
            schedule::formFor(shown, QDateTime::currentDateTimeUtc(), wallclock::zoneOf("Europe/London"));
        schedule::pickStartTime(form, 19, 0, wallclock::zoneOf("Europe/London"));
        form.name = "  ";
        form.capacity = "0";
        form.visible = false;
        // Waits for the create's refetches to end before resetting the watches, so started()
        // reflects only the update.
        QTRY_VERIFY(!screen.schedule->isFetching() && !screen.list->isFetching());
        scheduleFetch.reset();
        listFetch.reset();
        const ApiResult updated = await(mutations(uuid).update(id, schedule::payload(form)));
        QVERIFY2(updated.ok(), why(updated));
        QVERIFY(scheduleFetch.started());
        QVERIFY(listFetch.started());
        // toInteger(-1) tells a stored 0 apart from null, which would give -1.
        QTRY_COMPARE(withId(screen.schedule->data(), id)["capacity"].toInteger(-1), 0);
        shown = withId(screen.schedule->data(), id);
        // Only the first 19 characters are compared, leaving out fractions and the zone suffix.
        QCOMPARE(shown["date_start"].toString().left(19),
                 QStringLiteral("%1-07-15T18:00:00").arg(QDate::currentDate().year() + 1));
        QCOMPARE(shown["visible"], QJsonValue(false));
        QCOMPARE(shown["name"], QJsonValue("Matinee")); // a name left out stays as it was

        QTRY_VERIFY(!screen.schedule->isFetching());
        scheduleFetch.reset();
        const ApiResult removed = await(mutations(uuid).remove(id));
        QVERIFY2(removed.ok(), why(removed));
        QVERIFY(scheduleFetch.started());
        QTRY_VERIFY(withId(screen.schedule->data(), id).isEmpty());
        // The slot count falls back to the value before the create.
        QTRY_COMPARE(screen.detail->data()["schedule_count"].toInteger(), count);
    }

    void anEndEqualToTheStartSaves()
    {
        ScheduleSlotForm form = julySlot();
        // An end equal to the start is accepted; the slot is removed again so the event stays as
        // it was.
        form.end = form.start;
        const ApiResult created = await(mutations(uuid).create(schedule::payload(form)));
        QVERIFY2(created.ok(), why(created));
        QVERIFY(await(mutations(uuid).remove(created.value["id"])).ok());
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("change"); // create, update or remove
        QTest::addColumn<bool>("paidSlot");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QVariant>("detail"); // the toast's second line; null: none

        const int year = QDate::currentDate().year() + 1;
        // The end time is one hour before the start, for the "end before start" row.
        const QString start = QStringLiteral("%1-07-15T18:00:00.000Z").arg(year);
        const QString before = QStringLiteral("%1-07-15T17:00:00.000Z").arg(year);
        const QJsonObject none;
        QTest::newRow("end before start")
            << "create" << false << QJsonObject{{"date_start", start}, {"date_end", before}} << none
            << QVariant("The date end must be a date after or equal to date start.");
        QTest::newRow("negative capacity")
            << "create" << false << QJsonObject{{"date_start", start}, {"capacity", -1}} << none
            << QVariant("The capacity must be between 0 and 1000000.");
        QTest::newRow("capacity too big")
            << "create" << false << QJsonObject{{"date_start", start}, {"capacity", 2000000}} << none
            << QVariant("The capacity must be between 0 and 1000000.");
        QTest::newRow("capacity not a number")
            << "create" << false << QJsonObject{{"date_start", start}, {"capacity", "many"}} << none
            << QVariant("The capacity must be an integer.");
        QTest::newRow("no start") << "create" << false << QJsonObject{{"date_end", start}} << none
                                  << QVariant("The date start field is required.");
        QTest::newRow("name too long")
            << "create" << false << QJsonObject{{"date_start", start}, {"name", QString(101, u'x')}} << none
            << QVariant("The name must not be greater than 100 characters.");
        QTest::newRow("paid slot changed") << "update" << true << QJsonObject{{"capacity", 5}} << none
                                           << QVariant("A slot with paid orders cannot be changed.");
        QTest::newRow("paid slot deleted")
            << "remove" << true << none << none << QVariant("A slot with paid orders cannot be deleted.");
        // The service can refuse with success false inside a 200 answer; its message is shown as
        // the detail line.
        QTest::newRow("refused in a 200")
            << "create" << false << QJsonObject{{"date_start", start}}
            << QJsonObject{{"status", 200},
                           {"body", QJsonObject{{"success", false}, {"message", "Slots overlap"}}}}
            << QVariant("Slots overlap");
        // A 500 without a body gives no detail line at all.
        QTest::newRow("server error without a body")
            << "create" << false << QJsonObject{{"date_start", start}} << QJsonObject{{"status", 500}}
            << QVariant();
    }

    void refusalsChangeNothing()
    {
        QFETCH(QString, change);
        QFETCH(bool, paidSlot);
        QFETCH(QJsonObject, payload);
        QFETCH(QJsonObject, fault);
        QFETCH(QVariant, detail);
        // Paid-slot rows use the London demo event, which has paid slots; the others use the
        // test's own event.
        const QString event = paidSlot ? london : uuid;
        Screen screen = open(event);
        const QJsonValue before = screen.schedule->data();
        QJsonValue id;
        // The id of the last paid slot; for create rows it stays null and is not used.
        for (const QJsonValue &slot : before.toArray()) {
            if (slot["has_paid_orders"].toBool())
                id = slot["id"];
        }
        // Faults answer only POSTs to this event's schedule path, and always with a status.
        if (!fault.isEmpty()) {
            fault.insert("kind", "status");
            fault.insert("path", "/events/" + event + "/schedule");
            fault.insert("method", "POST");
            sandbox.addFault(fault);
        }

        const ApiResult result = await(change == "create"   ? mutations(event).create(payload)
                                       : change == "update" ? mutations(event).update(id, payload)
                                                            : mutations(event).remove(id));
        QVERIFY(!result.ok());
        // serviceMessage gives the service's own text when there is one; the row's null detail
        // means none is expected.
        const std::optional<QString> shown = serviceMessage(result.error);
        QCOMPARE(shown.value_or(QString()), detail.toString());
        QCOMPARE(shown.has_value(), !detail.isNull());
        // A refusal must start no refetch and leave both the cached schedule and the stored
        // schedule as they were.
        QVERIFY(!screen.schedule->isFetching());
        QVERIFY(!screen.detail->isFetching());
        QCOMPARE(screen.schedule->data(), before);
        QCOMPARE(await(queries().api().schedule(event)).value, before);
    }

    void changesNeedAnEvent()
    {
        sandbox.clearRequests();
        // An empty event uuid; each mutation must fail with "uuid required".
        const ScheduleMutations unbound(queries(), client.cache.get(), QString());
        QCOMPARE(await(unbound.create(schedule::payload(julySlot()))).error->message,
                 QStringLiteral("uuid required"));
        QCOMPARE(await(unbound.update(1, {})).error->message, QStringLiteral("uuid required"));
        QCOMPARE(await(unbound.remove(1)).error->message, QStringLiteral("uuid required"));
        // None of the three refused calls may reach the sandbox.
        QCOMPARE(sandbox.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestScheduleApi)
#include "tst_scheduleapi.moc"
