/*
 * Drives the schedule screen in the offscreen client window against the sandbox service, on a
 * device that must be in Europe/Belgrade while the events keep London time. Helpers read the slot
 * list's model rows by name, gather the bodies the sandbox logged for the event's schedule path,
 * and either create a fresh London event (optionally with one slot) or open the seeded demo event.
 * Each test starts fresh in init, signs in, pushes the schedule route, then presses controls or
 * sends keys and compares rows, toasts and sent bodies. Setup clears the request log, so sent()
 * only sees what the test itself caused.
 */
#include "api/ApiClient.h"
#include "app/CoreServices.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QJsonArray>
#include <QQuickStyle>
#include <QTest>
#include <QTimeZone>

using namespace tivora;

// An event's schedule through the screen, on a device in Europe/Belgrade: times on the clock
// of an event in London, picking there, the locked slot with paid orders, refusals and
// deleting, against the sandbox.
class TestSchedule : public test::ClientWindowTest {
    Q_OBJECT

    QString uuid;
    // Holds the numeric id as text, ready to append to request paths; it is empty when
    // openOwnEvent made no slot.
    QString slotId; // the slot made for the test, 17:30–22:00 on 15 July next year in London

    // Next calendar year, so 15 July built from it always lies ahead of today's date.
    static int year() { return QDate::currentDate().year() + 1; }

    // Reads the list's "model" property as a list of maps; when the list is not shown it returns
    // an empty list, so polling with rows().size() stays harmless before the screen appears.
    QVariantList rows()
    {
        QQuickItem *list = find("slotList");
        return list ? list->property("model").toList() : QVariantList();
    }

    // Returns the first row whose name matches, or an empty map when none does; tests use
    // isEmpty() on that map, and "" matches a row with an empty name.
    QVariantMap row(const QString &name)
    {
        for (const QVariant &shown : rows())
            if (shown.toMap().value("name").toString() == name)
                return shown.toMap();
        return {};
    }

    // Returns the row's position in the model, or -1. Callers use it to index the buttons returned
    // by findAll.
    int indexOf(const QString &name)
    {
        const QVariantList shown = rows();
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i).toMap().value("name").toString() == name)
                return i;
        return -1;
    }

    // Newer ICU writes a narrow space before AM and PM.
    static QString plain(QString text) { return text.replace(QChar(0x202F), u' '); }

    // Expects the named control to exist, because find's result is dereferenced directly; the text
    // is normalized through plain() before it is compared.
    QString shown(const QString &name) { return plain(find(name)->property("value").toString()); }

    // Collects each toast's message in row order. Tests look up a title's index in toastTitles()
    // and read the message at the same index here.
    QStringList toastMessages() const
    {
        QStringList messages;
        Toasts *toasts = context->toasts();
        for (int row = 0; row < toasts->rowCount(); ++row)
            messages.append(toasts->data(toasts->index(row), Toasts::MessageRole).toString());
        return messages;
    }

    // Waits for in-flight requests first, then keeps only the log entries for this event's
    // schedule path plus the suffix with the given method, in logged order. For example,
    // sent("PUT", "/" + slotId) returns the update bodies for one slot, and sent("POST") returns
    // the create bodies.
    QJsonArray sent(const QString &method, const QString &suffix = {})
    {
        waitForRequestsToLand();
        QJsonArray bodies;
        for (const QJsonValue &entry : sandbox.requests("/events/" + uuid + "/schedule" + suffix))
            if (entry["method"].toString() == method)
                bodies.append(entry["body"]);
        return bodies;
    }

    // The caller passes the search term already URL-encoded (for example %20 for spaces). The
    // result is the first match's uuid, or an empty string when the search finds nothing.
    QString findEvent(const QString &name)
    {
        const ApiResult found = test::await(context->core()->api()->get("/events?search=" + name));
        const QJsonArray events = found.value["data"].toArray();
        return events.isEmpty() ? QString() : events.first()["uuid"].toString();
    }

    // A new event of the test's own in London, with one slot.
    void openOwnEvent(bool withSlot = true)
    {
        signInAs("demo@tivora.app");
        // The event is created with Europe/London as its zone, so the screen must show London time
        // rather than the device's.
        const ApiResult event = test::await(context->core()->api()->post(
            "/events", QJsonObject{{"name", "Schedule screen test"}, {"timezone", "Europe/London"}}));
        QVERIFY(event.ok());
        uuid = event.value["uuid"].toString();
        // Cleared so that a test without a slot never reuses the previous test's id.
        slotId.clear();
        if (withSlot) {
            // 16:30Z to 21:00Z in July is 17:30 to 22:00 on London's summer clock (UTC+1), and
            // 18:30 to 23:00 in Belgrade.
            const ApiResult slot = test::await(context->core()->api()->post(
                "/events/" + uuid + "/schedule",
                QJsonObject{{"name", "Matinee"},
                            {"date_start", QStringLiteral("%1-07-15T16:30:00.000Z").arg(year())},
                            {"date_end", QStringLiteral("%1-07-15T21:00:00.000Z").arg(year())},
                            {"visible", true}}));
            QVERIFY(slot.ok());
            slotId = QString::number(slot.value["id"].toInteger());
        }
        push();
        // Only a slot gives the list a row to wait for; without one, the list stays empty.
        if (withSlot)
            QTRY_COMPARE(rows().size(), 1);
        // Lets the setup requests finish before the log is cleared; otherwise late setup calls
        // would show up in sent().
        waitForRequestsToLand();
        sandbox.clearRequests();
    }

    void push()
    {
        // Opens the event's schedule route and waits until the screen's root item exists.
        context->router()->push("/events/" + uuid + "/schedule");
        QTRY_VERIFY(find("scheduleScreen"));
    }

    void openDemoLondon()
    {
        signInAs("demo@tivora.app");
        // The seeded demo event; the search term is pre-encoded for the query string.
        uuid = findEvent("Summer%20Gala%20London");
        QVERIFY(!uuid.isEmpty());
        push();
        // The named rows checked later (Late show, Garden party, Rehearsal, Members' preview and
        // the unnamed slot) make at least five.
        QTRY_VERIFY(rows().size() >= 5);
    }

    bool sheetOpen()
    {
        // Both checks are needed: the fields are absent before the sheet is first made, and they
        // can still exist after it closes.
        QQuickItem *fields = find("slotFields");
        return fields && fields->isVisible();
    }

    void openRow(const QString &name)
    {
        const int index = indexOf(name);
        QVERIFY2(index >= 0, qPrintable(name));
        // Clicks the matching row's open button, picked by the model index; QVERIFY2 puts the
        // missing name in the failure message.
        QMetaObject::invokeMethod(findAll("slotOpen").at(index), "clicked");
        QTRY_VERIFY(sheetOpen());
    }

    // The slot editor's sheet: a popup, found through the screen rather than the window's items.
    QObject *slotSheet() { return find("scheduleScreen")->findChild<QObject *>("scheduleSlotSheet"); }

    // A wheel's current entry sits in its middle: a picked value scrolls there over a moment.
    bool wheelAtRest(const QString &name)
    {
        QQuickItem *wheel = find(name);
        auto *current = wheel ? wheel->property("currentItem").value<QQuickItem *>() : nullptr;
        // Maps the current entry's vertical centre into wheel coordinates and requires it within
        // one pixel of the wheel's centre. For example, with a 200-pixel wheel, a centre at 100.4
        // counts as at rest and 101.2 does not.
        return current && qAbs(current->mapToItem(wheel, QPointF(0, current->height() / 2)).y() -
                               wheel->height() / 2) < 1;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the window, so the key goes to whichever item holds active focus.
        QTest::keyClick(window, key, modifiers);
    }

    void typeKeys(const QString &text)
    {
        // Each character goes through toLatin1, which suits the digit strings typed here.
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

private slots:
    void initTestCase()
    {
        // Pins the Basic style for every window this test creates.
        QQuickStyle::setStyle("Basic");
        // Stops the whole run unless the device zone is Europe/Belgrade, because the
        // local-versus-London checks below are written for that zone.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Belgrade"));
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void londonTimesOnLondonsClock()
    {
        openDemoLondon();
        QCOMPARE(find("screenZoneCaption")->property("text").toString(),
                 QStringLiteral("Times in Europe/London"));

        // 23:00–01:00 in London (00:00–02:00 here): the end is a time alone.
        const QString late = plain(row("Late show").value("when").toString());
        // Splits on the spaced en dash: section 1 is the end, and section 0 is the start,
        // including its date prefix.
        QCOMPARE(late.section(" – ", 1), QStringLiteral("1:00 AM"));
        QVERIFY2(late.section(" – ", 0, 0).endsWith(", 11:00 PM"), qPrintable(late));

        // The July slot starts at 17:30 there, 18:30 here.
        QVERIFY(plain(row("Garden party").value("when").toString()).endsWith(", 5:30 PM – 10:00 PM"));
        // Capacity is shown as a seat count, and a slot with no seats still reads "0 seats".
        QCOMPARE(row("Garden party").value("seats").toString(), QStringLiteral("120 seats"));
        QVERIFY(!row("Garden party").value("hidden").toBool());
        QCOMPARE(row("Rehearsal").value("seats").toString(), QStringLiteral("0 seats"));
        QVERIFY(row("Rehearsal").value("hidden").toBool());
        QVERIFY(row("Members' preview").value("hasOrders").toBool());
        // The slot answered without `visible` counts as shown.
        QVERIFY(!row("").isEmpty());
        QVERIFY(!row("").value("hidden").toBool());
        // Exactly one row shows the hidden mark and one shows the paid-orders mark, so no other
        // slot carries either.
        QCOMPARE(findAll("slotHidden").size(), 1);
        QCOMPARE(findAll("slotHasOrders").size(), 1);

        // By start, earliest first.
        QStringList starts;
        // Names in the order the list shows them, which should be by start time.
        for (const QVariant &shown : rows())
            starts << shown.toMap().value("name").toString();
        QCOMPARE(starts.first(), QStringLiteral("Members' preview"));
        QCOMPARE(starts.last(), QStringLiteral("Garden party"));
        snapshot("schedule-london-en");

        // Switching to Russian changes the clock to 24 hours and the plural form of the seat
        // count, while the zone stays London.
        test::await(context->i18n()->changeLocale("ru"));
        // QTRY, because the rows are relabelled only after the locale change has applied.
        QTRY_VERIFY(row("Late show").value("when").toString().endsWith(", 23:00 – 01:00"));
        QCOMPARE(row("Rehearsal").value("seats").toString(), QStringLiteral("0 мест"));
        QVERIFY(find("screenZoneCaption")->property("text").toString().endsWith("Europe/London"));
        snapshot("schedule-london-ru");
    }

    void pickingInLondonSendsUtc_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }

    void pickingInLondonSendsUtc()
    {
        QFETCH(QString, locale);
        openOwnEvent();
        test::await(context->i18n()->changeLocale(locale));
        openRow("Matinee");
        QCOMPARE(find("sheetZoneCaption")->property("text").toString().endsWith("Europe/London"), true);
        // 16:30Z plus one hour of London summer time gives 17:30, shown as 5:30 PM or as 17:30.
        QCOMPARE(shown("startTimeButton"),
                 locale == "en" ? QStringLiteral("5:30 PM") : QStringLiteral("17:30"));

        // The wheels open on 17:30 London; typed 19:00, confirmed with Enter.
        press("startTimeButton");
        QTRY_VERIFY(find("hoursWheel") && find("hoursWheel")->hasActiveFocus());
        // The wheel indexes equal the values themselves: index 17 is hour 17 and index 30 is
        // minute 30.
        QCOMPARE(find("hoursWheel")->property("currentIndex").toInt(), 17);
        QCOMPARE(find("minutesWheel")->property("currentIndex").toInt(), 30);
        // Two typed digits fill the hour, and focus then moves to the minutes wheel.
        typeKeys("19");
        QTRY_VERIFY(find("minutesWheel")->hasActiveFocus());
        typeKeys("00");
        QCOMPARE(find("hoursWheel")->property("currentIndex").toInt(), 19);
        QCOMPARE(find("minutesWheel")->property("currentIndex").toInt(), 0);
        // The picture once both sheets have risen and the wheels rest on the typed time.
        QObject *sheet = slotSheet();
        QObject *picker = sheet ? sheet->findChild<QObject *>("slotTimePicker") : nullptr;
        QVERIFY(picker);
        QTRY_VERIFY(sheet->property("opened").toBool() && picker->property("opened").toBool() &&
                    wheelAtRest("hoursWheel") && wheelAtRest("minutesWheel"));
        snapshot("schedule-picker-" + locale);
        // Return confirms the picked time and closes the picker, but leaves the sheet open.
        key(Qt::Key_Return);
        QTRY_VERIFY(!find("hoursWheel"));
        QCOMPARE(shown("startTimeButton"),
                 locale == "en" ? QStringLiteral("7:00 PM") : QStringLiteral("19:00"));

        press("sheetTrailing");
        QTRY_VERIFY(!sheetOpen());
        // 19:00 London is 18:00Z, while the end remains 21:00Z because its time was not touched.
        const QJsonObject body = sent("PUT", "/" + slotId).at(0).toObject();
        QCOMPARE(body["date_start"].toString(), QStringLiteral("%1-07-15T18:00:00.000Z").arg(year()));
        QCOMPARE(body["date_end"].toString(), QStringLiteral("%1-07-15T21:00:00.000Z").arg(year()));
        // Reads the slot back from the service, so the check covers what was stored and not only
        // what was sent.
        const ApiResult saved = test::await(context->core()->api()->get("/events/" + uuid + "/schedule"));
        QCOMPARE(QDateTime::fromString(saved.value[0]["date_start"].toString(), Qt::ISODate),
                 QDateTime(QDate(year(), 7, 15), QTime(18, 0), QTimeZone::utc()));
        QTRY_VERIFY(plain(rows().at(0).toMap().value("when").toString())
                        .contains(locale == "en" ? "7:00 PM" : "19:00"));
    }

    void keyboardPicksTheDayAndEscapeCancels()
    {
        openOwnEvent();
        // Home selects the first row and Return opens it, so the sheet can be reached without the
        // mouse.
        find("slotList")->forceActiveFocus();
        key(Qt::Key_Home);
        key(Qt::Key_Return);
        QTRY_VERIFY(sheetOpen());
        // Kept so the date change below can be shown to have happened.
        const QString before = shown("startDateButton");

        // Escape leaves the picker, and only the picker.
        press("startTimeButton");
        QTRY_VERIFY(find("hoursWheel") && find("hoursWheel")->hasActiveFocus());
        typeKeys("08");
        // Escape discards the typed 08; the start stays at 5:30 PM and the sheet stays open.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find("hoursWheel"));
        QVERIFY(sheetOpen());
        QCOMPARE(shown("startTimeButton"), QStringLiteral("5:30 PM"));

        // A day later with the arrow; the end, now before the start, moves to start + 2 h.
        press("startDateButton");
        QTRY_VERIFY(find("monthGrid") && find("monthGrid")->hasActiveFocus());
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        QTRY_VERIFY(!find("monthGrid"));
        QVERIFY(shown("startDateButton") != before);
        // Start moves from 15 to 16 July at 17:30. The end was 15 July 22:00, now before the
        // start, so it becomes 16 July 19:30.
        QCOMPARE(shown("startDateButton"), QStringLiteral("Jul 16, %1").arg(year()));
        QCOMPARE(shown("endDateButton"), QStringLiteral("Jul 16, %1").arg(year()));
        QCOMPARE(shown("endTimeButton"), QStringLiteral("7:30 PM"));
    }

    // A picker opened while the sheet still rises keeps the keys once the sheet is up.
    void pickerOpenedWhileTheSheetRisesKeepsTheKeys()
    {
        openOwnEvent();
        find("slotList")->forceActiveFocus();
        key(Qt::Key_Home);
        key(Qt::Key_Return);
        // Taken right after Return, while the sheet is still rising and "opened" is false.
        QObject *sheet = slotSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->property("opened").toBool());
        // Pressed before the sheet has finished opening, which is the case under test.
        press("startTimeButton");
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTRY_VERIFY(find("hoursWheel") && find("hoursWheel")->hasActiveFocus());
        typeKeys("08");
        // The digits went to the hours wheel and not to the name field, which still reads Matinee.
        QCOMPARE(find("hoursWheel")->property("currentIndex").toInt(), 8);
        QCOMPARE(find("slotNameInput")->property("text").toString(), QStringLiteral("Matinee"));
    }

    void paidSlotIsLocked()
    {
        openDemoLondon();
        openRow("Members' preview");
        QVERIFY(find("readOnlyHint"));
        // A locked slot offers no save button, and its fields are disabled.
        QCOMPARE(find("sheetTrailing"), nullptr);
        QVERIFY(!find("slotFields")->isEnabled());
        QVERIFY(!find("slotNameInput")->isEnabled());
        QVERIFY(!find("startTimeButton")->isEnabled());
        // Return must not save; after 100 ms the log must hold no request for this slot's path,
        // which is built from the row's slotId.
        key(Qt::Key_Return);
        QTest::qWait(100);
        QVERIFY(sandbox
                    .requests("/events/" + uuid + "/schedule/" +
                              rows().at(indexOf("Members' preview")).toMap().value("slotId").toString())
                    .isEmpty());
        // The leading button closes the sheet without saving.
        press("sheetLeading");
        QTRY_VERIFY(!sheetOpen());

        // A slot without paid orders opens unlocked, and the one without `visible` with the switch on.
        openRow("");
        QVERIFY(!find("readOnlyHint"));
        QVERIFY(find("sheetTrailing"));
        QVERIFY(find("slotVisibleRowToggle")->property("checked").toBool());
    }

    void endBeforeStartIsRefusedHere()
    {
        openOwnEvent(false);
        QTRY_VERIFY(find("scheduleState"));
        // A new event with no slots shows the empty state with this title.
        QCOMPARE(find("scheduleState")->property("title").toString(), QStringLiteral("No slots yet"));
        press("addSlot");
        QTRY_VERIFY(sheetOpen());
        QCOMPARE(find("sheetZoneCaption")->property("text").toString(),
                 QStringLiteral("Times in Europe/London"));
        press("endDateButton");
        QTRY_VERIFY(find("monthGrid") && find("monthGrid")->hasActiveFocus());
        // Left moves the end date one day earlier than the date it opened on, which puts it before
        // the start.
        key(Qt::Key_Left);
        key(Qt::Key_Return);
        QTRY_VERIFY(!find("monthGrid"));
        press("sheetTrailing");
        // The client refuses the save itself: a toast appears, the sheet stays open, and no POST
        // is sent.
        QTRY_VERIFY(toastTitles().contains("End time is before the start"));
        QVERIFY(sheetOpen());
        QVERIFY(sent("POST").isEmpty());
    }

    void failedSaveKeepsTheSheet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message");
        // A bare 500 gives the toast an empty message; a 422 body's message is passed through
        // unchanged.
        QTest::newRow("server error") << 500 << QJsonValue() << "";
        QTest::newRow("refusal with a message")
            << 422 << QJsonValue(QJsonObject{{"message", "Slots may not overlap."}})
            << "Slots may not overlap.";
    }

    void failedSaveKeepsTheSheet()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        openOwnEvent(false);
        // No count is given. The second press below must succeed, so only the first POST meets
        // this fault.
        sandbox.addFault({{"path", "/events/" + uuid + "/schedule"},
                          {"method", "POST"},
                          {"kind", "status"},
                          {"status", status},
                          {"body", body}});
        // Ctrl+N opens an empty new-slot sheet.
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen());
        type("slotNameInput", "Evening");
        // The capacity field drops non-digits, so "1a2" becomes 12.
        type("slotCapacityInput", "1a2");
        QCOMPARE(find("slotCapacityInput")->property("text").toString(), QStringLiteral("12"));
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Failed to save the slot"));
        // The message sits at the same index as the title among the toasts.
        QCOMPARE(toastMessages().at(toastTitles().indexOf("Failed to save the slot")), message);
        QVERIFY(!toastTitles().contains("Slot added"));
        QVERIFY(sheetOpen());
        QCOMPARE(find("slotNameInput")->property("text").toString(), QStringLiteral("Evening"));
        // Nothing is added to the list while the save fails.
        QCOMPARE(rows().size(), 0);

        // Sent again, it goes through; the new slot shows its seats.
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Slot added"));
        QTRY_VERIFY(!sheetOpen());
        const QJsonArray bodies = sent("POST");
        // Both attempts are logged; the second carries the typed name and the capacity as a
        // number.
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(1)["name"].toString(), QStringLiteral("Evening"));
        QCOMPARE(bodies.at(1)["capacity"].toInt(), 12);
        QTRY_COMPARE(rows().size(), 1);
        QCOMPARE(rows().at(0).toMap().value("seats").toString(), QStringLiteral("12 seats"));
    }

    void clearedNameAndCapacity()
    {
        openOwnEvent();
        openRow("Matinee");
        // An emptied name is left out of the body, and the unset capacity is sent as null.
        type("slotNameInput", "");
        // Turns visibility off, so the body carries visible false and the row becomes hidden.
        press("slotVisibleRowToggle");
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Slot updated"));
        const QJsonObject body = sent("PUT", "/" + slotId).at(0).toObject();
        QVERIFY(!body.contains("name"));
        QVERIFY(body["capacity"].isNull());
        QCOMPARE(body["visible"], QJsonValue(false));
        QTRY_VERIFY(rows().at(0).toMap().value("hidden").toBool());
    }

    void deleting()
    {
        openOwnEvent();
        // Fails the first DELETE of this slot with a 500; the later delete below goes through.
        sandbox.addFault({{"path", "/events/" + uuid + "/schedule/" + slotId},
                          {"method", "DELETE"},
                          {"kind", "status"},
                          {"status", 500}});
        press("deleteSlot");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Failed to delete the slot"));
        // After the failed delete, the row is still in the list.
        QCOMPARE(rows().size(), 1);

        // Cancelled, nothing is sent.
        find("slotList")->forceActiveFocus();
        // The keyboard route: Home selects the first row and Delete asks for confirmation.
        key(Qt::Key_Home);
        key(Qt::Key_Delete);
        QTRY_VERIFY(find("confirmAction"));
        press("confirmCancel");
        QTRY_VERIFY(!find("confirmAction"));
        // Still only the one failed DELETE, so cancelling sent nothing.
        QCOMPARE(sent("DELETE", "/" + slotId).size(), 1);

        press("deleteSlot");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Slot deleted"));
        QTRY_COMPARE(rows().size(), 0);
        // Once the last slot is gone, the empty state returns.
        QTRY_VERIFY(find("scheduleState"));
    }

    void deletingAPaidSlotShowsTheRefusal()
    {
        openDemoLondon();
        const int index = indexOf("Members' preview");
        // Presses the delete button of the paid row, picked by its model index.
        QMetaObject::invokeMethod(findAll("deleteSlot").at(index), "clicked");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Failed to delete the slot"));
        // The toast message is the service's refusal text, and the row stays.
        QCOMPARE(toastMessages().at(toastTitles().indexOf("Failed to delete the slot")),
                 QStringLiteral("A slot with paid orders cannot be deleted."));
        QVERIFY(!row("Members' preview").isEmpty());
    }

    void failedLoadOffersRetry()
    {
        signInAs("demo@tivora.app");
        uuid = findEvent("Summer%20Gala%20London");
        // This GET fault stays in place until clearFaults below.
        sandbox.addFault({{"path", "/events/" + uuid + "/schedule"},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});
        push();
        // Waits far longer than QTRY's default for the Error state to appear.
        QTRY_VERIFY_WITH_TIMEOUT(find("scheduleState") &&
                                     find("scheduleState")->property("title").toString() ==
                                         QStringLiteral("Error"),
                                 20000);
        // With the faults removed, the retry in the state's action can load the slots.
        sandbox.clearFaults();
        press("sectionStateAction");
        QTRY_VERIFY(rows().size() >= 5);
        QVERIFY(!find("scheduleState"));
    }

    void theEditorLinksHere()
    {
        openOwnEvent();
        // Leaves the schedule and opens the event editor, whose schedule row must lead back to the
        // same slots.
        context->router()->back();
        context->router()->push("/events/" + uuid + "/edit");
        QTRY_VERIFY(find("scheduleRow"));
        press("scheduleRow");
        QTRY_VERIFY(find("scheduleScreen"));
        QTRY_COMPARE(rows().size(), 1);
    }
};

// Creates the application and runs every private slot as a test, in declaration order.
QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
