/*
 * A Qt Test suite that drives the event edit screen in a client window against a sandbox service.
 * Each test signs in, creates its own event with a POST and opens the editor through the router.
 * It then acts on QML items found by object name (typing, pressing, key clicks) and checks toasts,
 * the router path and the PUT bodies recorded by the sandbox. Faults registered on the sandbox per
 * path and method shape the answers: a status, a body or a delay. init and cleanup sign out and
 * start fresh around every test, so only m_uuid carries state between a test's helpers.
 */
#include "api/ApiClient.h"
#include "api/EventQueries.h"
#include "i18n/LocaleService.h"
#include "qmlapi/EventEditForm.h"
#include "query/QueryClient.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QTest>

using namespace tivora;

namespace {

// A record as the service may write it: numbers as floats, a field the client does not know.
const char *contractRecord =
    "{\"name\": \"Contract\", \"age_limit\": 25.0, \"event_format\": \"online\","
    " \"languages\": [{\"id\": 1.0, \"name\": \"English\"}, {\"id\": 2, \"name\": \"Russian\"}],"
    " \"currency_id\": 1.0, \"schedule_count\": 2.0, \"ticket_categories_count\": 3.0,"
    " \"default_price_euro_cent\": 1500.0, \"currency\": {\"id\": 1, \"code\": \"EUR\"},"
    " \"something_new\": {\"x\": 1}, \"card_videos\": [{\"id\": 7, \"url\": \"https://cdn.example/a.jpg\"}]}";
const char *contractDescription =
    "{\"time\": 1, \"blocks\": [{\"type\": \"paragraph\", \"data\": {\"text\": \"Hi\"}}]}";

} // namespace

// The event editor against the sandbox: what a save sends, refusals, leaving with unsaved
// changes, duplicating and archiving.
class TestEventEdit : public test::ClientWindowTest {
    Q_OBJECT

    QString m_uuid;

    // A fresh event of the demo organizer with contacts and a venue, so each test edits its own.
    QString createEvent(const QString &name)
    {
        // test::await blocks until the POST finishes. The values set here are the ones
        // fillsTheFormAndItsRows expects back: age 18, WhatsApp on, Viber off, published, and a
        // venue whose address becomes the venue row subtitle.
        const ApiResult created = test::await(context->core()->api()->post(
            "/events", QJsonObject{{"name", name},
                                   {"publish", true},
                                   {"age_limit", 18},
                                   {"dog_friendly", true},
                                   {"contacts", QJsonObject{{"email", "info@example.com"},
                                                            {"phone", "+381 60 123 4567"},
                                                            {"phone_viber", false},
                                                            {"phone_whatsapp", true}}},
                                   {"venue", QJsonObject{{"name", "Dom omladine"},
                                                         {"formatted_address", "Makedonska 22, Beograd"}}}}));
        // If the result holds no object with a uuid, this yields an empty string, which openEditor
        // rejects with QVERIFY.
        return created.value.toObject().value("uuid").toString();
    }

    // The edit route is pushed on top of the event's detail screen. A failing QVERIFY here returns
    // only from this helper, not from the calling test.
    void openEditor(const QString &name = QStringLiteral("Editor test"))
    {
        signInAs("demo@tivora.app");
        m_uuid = createEvent(name);
        QVERIFY(!m_uuid.isEmpty());
        context->router()->push("/events/" + m_uuid);
        QTRY_VERIFY(find("eventDetailScreen"));
        context->router()->push("/events/" + m_uuid + "/edit");
        QTRY_VERIFY(find("eventEditScreen"));
        QTRY_VERIFY(find("editForm"));
        // Waiting for the loaded name makes sure the form has been filled from the record before
        // any test starts typing.
        QTRY_COMPARE(find("nameInput")->property("text").toString(), name);
        // The request log is emptied after loading, so updates() and request counts see only what
        // the test itself triggers.
        sandbox.clearRequests();
    }

    // The bodies of the updates the client sent for the event under test.
    QList<QJsonObject> updates()
    {
        // Requests still in flight are waited for first, so a save that has just been sent is
        // included.
        waitForRequestsToLand();
        QList<QJsonObject> bodies;
        // Only PUT entries are kept, so refetch GETs on the same path are ignored. Log order is
        // preserved, which makes last() the newest save.
        for (const QJsonValue &entry : sandbox.requests("/events/" + m_uuid))
            if (entry["method"].toString() == "PUT")
                bodies.append(entry["body"].toObject());
        return bodies;
    }

    // Reads the MessageRole of every row in the Toasts model. Earlier toasts of the same test stay
    // in the list.
    QStringList toastMessages() const
    {
        QStringList messages;
        Toasts *toasts = context->toasts();
        for (int row = 0; row < toasts->rowCount(); ++row)
            messages.append(toasts->data(toasts->index(row), Toasts::MessageRole).toString());
        return messages;
    }

    // A dialog or sheet is open when its title shows (popups carry no name in the visual tree).
    static bool showsText(QQuickItem *item, const QString &text)
    {
        // An invisible item hides its whole subtree, so the title of a closed popup does not count
        // as showing.
        if (!item || !item->isVisible())
            return false;
        if (item->property("text").toString() == text)
            return true;
        // Depth-first search through the visual children, stopping at the first match.
        for (QQuickItem *child : item->childItems())
            if (showsText(child, text))
                return true;
        return false;
    }

    bool showing(const QString &title) const { return showsText(window->contentItem(), title); }

    QString path() const { return context->router()->currentPath(); }

    // TabFocusReason makes the focus look as if it had arrived by Tab, so focus-out validation and
    // key handling behave as for a keyboard user.
    void keyboardFocus(const QString &name)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        item->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(item->hasActiveFocus());
    }

private slots:
    void initTestCase()
    {
        // The style must be set before any QML is loaded. The sandbox starts once for the whole
        // suite.
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void fillsTheFormAndItsRows()
    {
        openEditor();
        QCOMPARE(find("venueRow")->findChild<QQuickItem *>("linkSubtitle")->property("text").toString(),
                 QStringLiteral("Makedonska 22, Beograd"));
        QCOMPARE(find("agePreset_18")->property("on").toBool(), true);
        QVERIFY(find("whatsappChip")->property("on").toBool());
        QVERIFY(!find("viberChip")->property("on").toBool());
        QVERIFY(find("publishRowToggle")->property("checked").toBool());
        QVERIFY(find("coverTip"));
        // Nothing typed yet: Save is off and leaving asks nothing.
        QVERIFY(!find("saveButton")->isEnabled());
    }

    void keyboardEditSavesOnlyChangedGroupsWithCtrlS()
    {
        openEditor();
        type("nameInput", "Edited by keyboard");
        // Tab on from the name; the format choice moves with the arrow keys.
        keyboardFocus("formatSelect");
        // Right moves the format to online, which removes the venue and dog-friendly rows. Left
        // brings the venue back, and the last Right leaves the format online for the save.
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_VERIFY(!find("venueRow"));
        QVERIFY(!find("dogFriendlyRow"));
        QTest::keyClick(window, Qt::Key_Left);
        QTRY_VERIFY(find("venueRow"));
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_VERIFY(!find("venueRow"));
        press("viberChip");
        QVERIFY(find("saveButton")->isEnabled());

        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // A successful save shows a toast and returns to the detail path.
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        QTRY_COMPARE(path(), "/events/" + m_uuid);

        const QList<QJsonObject> sent = updates();
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first();
        // QJsonObject::keys() is sorted alphabetically, so the expected list is in that order.
        // Only the name, format and contacts groups were touched, so only these are sent.
        QCOMPARE(body.keys(), (QStringList{"contacts", "event_format", "name"}));
        QCOMPARE(body["name"].toString(), QStringLiteral("Edited by keyboard"));
        QCOMPARE(body["event_format"].toString(), QStringLiteral("online"));
        // The Viber flag alone sends all seven contact fields.
        const QJsonObject contacts = body["contacts"].toObject();
        QCOMPARE(contacts.keys(), (QStringList{"email", "instagram", "phone", "phone_viber", "phone_whatsapp",
                                               "telegram", "website"}));
        QCOMPARE(contacts["phone_viber"].toBool(), true);
        QCOMPARE(contacts["phone_whatsapp"].toBool(), true);
        QCOMPARE(contacts["email"].toString(), QStringLiteral("info@example.com"));
        // The website was never set at creation, so it is sent as null rather than left out.
        QVERIFY(contacts["website"].isNull());

        // Online kept the dogs and the venue as they were.
        const ApiResult stored = test::await(context->core()->api()->get("/events/" + m_uuid));
        QCOMPARE(stored.value["dog_friendly"].toBool(), true);
        QCOMPARE(stored.value["venue"]["name"].toString(), QStringLiteral("Dom omladine"));
    }

    void tabReachesEveryRowAndThePageFollows()
    {
        openEditor();
        // At 700 px high the page cannot show every row, so tabbing has to scroll it.
        resize(960, 700);
        // The name field's focusable part is its inner inputLine, so focus goes there.
        find("nameInput")->findChild<QQuickItem *>("inputLine")->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *page = find("eventEditPage");
        QStringList reached;
        // At most 80 Tabs are tried. If archiveRow never gets focus, the loop ends and the
        // contains check for archiveRow fails. find("archiveRow") must exist on every pass.
        for (int i = 0; i < 80 && !find("archiveRow")->hasActiveFocus(); ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *focused = window->activeFocusItem();
            QVERIFY(focused);
            // Whatever has the focus is on screen.
            const QPointF top = focused->mapToItem(page, QPointF(0, 0));
            QVERIFY2(top.y() >= 0 && top.y() + focused->height() <= page->height(),
                     qPrintable(focused->objectName()));
            reached << focused->objectName();
        }
        for (const char *name : {"coverRow", "formatSelect", "venueRow", "agePreset_0", "ageCustom",
                                 "dogFriendlyRowToggle", "viberChip", "checkoutTelegram", "customFieldsRow",
                                 "publishRowToggle", "duplicateRow", "archiveRow"})
            QVERIFY2(reached.contains(name), name);
        // A positive contentY shows the page really scrolled to follow the focus.
        QVERIFY(page->property("contentY").toReal() > 0);
    }

    void publishOffAndOnIsNothingToSave()
    {
        openEditor();
        // Two presses return the toggle to its loaded value, so the form holds no change, no PUT
        // goes out and the screen stays open.
        press("publishRowToggle");
        QTRY_VERIFY(!find("publishRowToggle")->property("checked").toBool());
        press("publishRowToggle");
        QTRY_VERIFY(find("publishRowToggle")->property("checked").toBool());
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Nothing to save"));
        QCOMPARE(updates().size(), 0);
        QVERIFY(find("eventEditScreen"));
    }

    void ageChooserSendsPresetsAndCustomValues()
    {
        openEditor();
        press("agePreset_0");
        QTRY_VERIFY(find("agePreset_0")->property("on").toBool());
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        // Preset 0 is sent as the number 0, not as null.
        QCOMPARE(updates().last()["age_limit"], QJsonValue(0));

        // The edit route is pushed again to edit after the first save returned to the detail
        // screen.
        context->router()->push("/events/" + m_uuid + "/edit");
        QTRY_VERIFY(find("editForm"));
        press("ageCustom");
        QTRY_VERIFY(find("ageInput"));
        QTRY_VERIFY(find("ageInput")->hasActiveFocus());
        type("ageInput", "1o1");
        // Typing "1o1" leaves "11": the letter is dropped from the age input.
        QCOMPARE(find("ageInput")->property("text").toString(), QStringLiteral("11"));
        // A preset and back to custom: the input starts empty again.
        press("agePreset_18");
        QTRY_VERIFY(!find("ageInput"));
        press("ageCustom");
        QTRY_VERIFY(find("ageInput"));
        QCOMPARE(find("ageInput")->property("text").toString(), QString());
        // 101 lies outside 0–100, so the save is refused with a field error instead of a request.
        type("ageInput", "101");
        press("saveButton");
        QTRY_COMPARE(errorOf("ageInput"), QStringLiteral("Age must be a number from 0 to 100."));
        // An empty custom age is allowed and is sent as a null age_limit.
        type("ageInput", "");
        // Ctrl+S from inside a text field.
        QVERIFY(find("ageInput")->findChild<QQuickItem *>("inputLine")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // The toast from the first save is still listed, hence two.
        QTRY_VERIFY(toastTitles().count("Changes saved") == 2);
        QVERIFY(updates().last()["age_limit"].isNull());
    }

    void validationOnFocusOutAndOnSave()
    {
        openEditor();
        type("nameInput", "");
        keyboardFocus("formatSelect");
        // Moving focus away from the emptied name runs its validation without a save.
        QTRY_COMPARE(errorOf("nameInput"), QStringLiteral("Title is required."));
        type("nameInput", "Named again");
        type("websiteInput", "abc");
        press("saveButton");
        // The save is stopped by the invalid website. The name error clears once a name is typed
        // again, and no PUT goes out.
        QTRY_COMPARE(errorOf("websiteInput"), QStringLiteral("Enter a valid URL."));
        QCOMPARE(errorOf("nameInput"), QString());
        QCOMPARE(updates().size(), 0);
        type("websiteInput", "example.com");
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        // A host name without a scheme passes validation and is sent exactly as typed.
        QCOMPARE(updates().last().value("contacts")["website"].toString(), QStringLiteral("example.com"));
    }

    void failedSaveKeepsTheForm_data()
    {
        // Each row sets the status and body of the refused PUT and the toast message expected.
        // Only a refusal that carries a message shows that text; the other three fall back to the
        // generic message.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refusal with a message")
            << 200 << QJsonValue(QJsonObject{{"success", false}, {"message", "This name is taken"}})
            << "This name is taken";
        QTest::newRow("refusal without a message")
            << 200 << QJsonValue(QJsonObject{{"success", false}}) << "Please try again in a minute.";
        QTest::newRow("422 with field errors")
            << 422
            << QJsonValue(QJsonObject{{"message", "Invalid"},
                                      {"errors", QJsonObject{{"name", QJsonArray{"Bad name"}}}}})
            << "Please try again in a minute.";
        QTest::newRow("server error, no body") << 500 << QJsonValue() << "Please try again in a minute.";
    }

    void failedSaveKeepsTheForm()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        openEditor();
        type("nameInput", "Refused name");
        // The fault applies to PUTs on the event's path, so the form's own GETs are unaffected.
        sandbox.addFault({{"path", "/events/" + m_uuid},
                          {"method", "PUT"},
                          {"kind", "status"},
                          {"status", status},
                          {"body", body}});
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Failed to save"));
        QVERIFY(toastMessages().contains(message));
        QVERIFY(!toastTitles().contains("Changes saved"));
        // After a failure the editor stays open with the typed text, and Save becomes pressable
        // again once loading ends.
        QCOMPARE(path(), "/events/" + m_uuid + "/edit");
        QCOMPARE(find("nameInput")->property("text").toString(), QStringLiteral("Refused name"));
        QTRY_VERIFY(find("saveButton")->isEnabled());

        // The same form goes through once the service takes it.
        sandbox.clearFaults();
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        // The exact comparison proves the retry sends only the one changed field.
        QCOMPARE(updates().last(), (QJsonObject{{"name", "Refused name"}}));
    }

    void aSaveRunsOnce()
    {
        openEditor();
        type("nameInput", "Saved once");
        // An 800 ms delay keeps the save in flight long enough to try Ctrl+S and a second press.
        sandbox.addFault(
            {{"path", "/events/" + m_uuid}, {"method", "PUT"}, {"kind", "delay"}, {"delay_ms", 800}});
        press("saveButton");
        // While the save is loading the button is disabled, and neither repeat adds a second PUT.
        QTRY_VERIFY(find("saveButton")->property("loading").toBool());
        QVERIFY(!find("saveButton")->isEnabled());
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        QCOMPARE(updates().size(), 1);
    }

    void showsPlaceholdersWhileLoading()
    {
        signInAs("demo@tivora.app");
        m_uuid = createEvent("Slow event");
        // A one-second delay on the GET holds the screen in its loading state. The form must then
        // show up within 5 s.
        sandbox.addFault(
            {{"path", "/events/" + m_uuid}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 1000}});
        context->router()->push("/events/" + m_uuid + "/edit");
        QTRY_VERIFY(find("editLoading"));
        QVERIFY(!find("editForm"));
        QVERIFY(!find("editError"));
        // Save stays disabled while there is no form to save.
        QVERIFY(!find("saveButton")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(find("editForm"), 5000);
        QVERIFY(!find("editLoading"));
    }

    // The service within its contract: numbers as floats, fields absent or extra.
    void readsTheRecordAsTheServiceMayWriteIt()
    {
        signInAs("demo@tivora.app");
        m_uuid = createEvent("Contract");
        // The uuid is overwritten so the served record matches the path being edited.
        QJsonObject data = QJsonDocument::fromJson(contractRecord).object();
        data.insert("uuid", m_uuid);
        data.insert("description", QString::fromUtf8(contractDescription));
        // The record is wrapped in a success envelope and served as compact JSON text with an
        // explicit content type.
        const QByteArray record =
            QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
        // Unlike the single-use faults in the duplicate and archive tests, count -1 keeps serving
        // this body on later GETs of the path.
        sandbox.addFault({{"path", "/events/" + m_uuid},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 200},
                          {"count", -1},
                          {"body", QString::fromUtf8(record)},
                          {"content_type", "application/json"}});
        context->router()->push("/events/" + m_uuid + "/edit");
        QTRY_VERIFY(find("editForm"));
        const auto subtitle = [this](const QString &row) {
            return find(row)->findChild<QQuickItem *>("linkSubtitle")->property("text").toString();
        };
        // age_limit 25.0 is read as the custom value 25, not as a preset or as "25.0".
        QVERIFY(find("ageCustom")->property("on").toBool());
        QCOMPARE(find("ageInput")->property("text").toString(), QStringLiteral("25"));
        // Counts come from the record's float fields: one card_videos entry gives "1 file",
        // schedule_count 2.0 gives "2 slots", and ticket_categories_count 3.0 appears in the
        // tickets subtitle.
        QCOMPARE(subtitle("coverRow"), QStringLiteral("1 file"));
        QVERIFY(!find("coverTip"));
        QCOMPARE(subtitle("scheduleRow"), QStringLiteral("2 slots"));
        QCOMPARE(subtitle("ticketsRow"), QString::fromUtf8("€1,500 · 3 categories"));
        // A description holding blocks is not shown as text; the row points to the rich editor
        // instead.
        QCOMPARE(subtitle("descriptionRow"),
                 QStringLiteral("Contains rich formatting — tap to open the editor."));
        // event_format online hides the venue row.
        QVERIFY(!find("venueRow"));
        // Named by the metadata, in the record's order.
        QCOMPARE(find("languagesRow")->property("value").toString(), QStringLiteral("Русский, English"));
        QCOMPARE(find("currencyRow")->property("value").toString(), QStringLiteral("EUR"));

        // Read as floats, nothing has changed: saving has nothing to send.
        press("publishRowToggle");
        press("publishRowToggle");
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Nothing to save"));
        QCOMPARE(updates().size(), 0);
    }

    void refetchOfTheSameEventKeepsTheTyping()
    {
        openEditor();
        type("nameInput", "Typed before refetch");
        // Invalidating the detail query of the same uuid forces a refetch while the form holds
        // typed text.
        context->core()->queries()->invalidate({EventQueries::detailKey(m_uuid)});
        QTRY_VERIFY(!sandbox.requests("/events/" + m_uuid).isEmpty());
        waitForRequestsToLand();
        // Pending events are drained so any refill by the refetch would already have happened
        // before the checks.
        test::drainEvents();
        QCOMPARE(find("nameInput")->property("text").toString(), QStringLiteral("Typed before refetch"));
        QVERIFY(find("saveButton")->isEnabled());
    }

    void anotherEventRefillsTheForm()
    {
        openEditor("First event");
        type("nameInput", "Typed over the first");
        const QString second = createEvent("Second event");
        // The form object is reached as a typed child of the screen, so the test can switch its
        // uuid directly.
        EventEditForm *form = find("eventEditScreen")->findChild<EventEditForm *>();
        QVERIFY(form);
        form->setUuid(second);
        // The form hides while the other event loads.
        QTRY_VERIFY(find("nameInput") &&
                    find("nameInput")->property("text").toString() == QStringLiteral("Second event"));
        // After refilling from the second event, the form counts as unsaved-free and Save is off.
        QVERIFY(!find("saveButton")->isEnabled());
        QVERIFY(!form->unsaved());
    }

    void escapeAsksBeforeDiscarding()
    {
        openEditor();
        // Untouched: Escape leaves at once.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(path(), "/events/" + m_uuid);
        context->router()->push("/events/" + m_uuid + "/edit");
        QTRY_VERIFY(find("editForm"));

        type("nameInput", "Not kept");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(showing("Discard changes?"));
        // Cancel keeps the editor and the typed name.
        press("confirmCancel");
        QTRY_VERIFY(!showing("Discard changes?"));
        QCOMPARE(path(), "/events/" + m_uuid + "/edit");

        // An open sheet takes Escape first.
        press("languagesRow");
        QTRY_VERIFY(find("pickerDone"));
        // Escape closes the languages sheet without reaching the discard prompt.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!find("pickerDone"));
        QVERIFY(!showing("Discard changes?"));

        press("backButton");
        QTRY_VERIFY(showing("Discard changes?"));
        // Confirming discards the typing, so no PUT is recorded.
        press("confirmAction");
        QTRY_COMPARE(path(), "/events/" + m_uuid);
        QCOMPARE(updates().size(), 0);
    }

    void languagesCommitOnDone()
    {
        openEditor();
        press("languagesRow");
        QTRY_VERIFY(find("pickerList"));
        QQuickItem *list = find("pickerList");
        QTRY_VERIFY(list->property("count").toInt() >= 3);
        for (int row : {0, 1, 2}) {
            QQuickItem *entry = nullptr;
            // itemAtIndex is invoked on the list to get each delegate. The second child of the
            // delegate is the option whose clicked signal is emitted.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry),
                                      Q_ARG(int, row));
            QVERIFY(entry);
            QQuickItem *option = entry->childItems().value(1);
            QVERIFY(option);
            QMetaObject::invokeMethod(option, "clicked");
        }
        // Nothing changes before Done.
        QCOMPARE(find("languagesRow")->property("value").toString(), QString());
        press("pickerDone");
        // Three picks are summarised as one name plus " and 2 more".
        QTRY_VERIFY(find("languagesRow")->property("value").toString().contains(" and 2 more"));
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        QCOMPARE(updates().last()["event_languages"].toArray().size(), 3);
    }

    void currencyCanBeCleared()
    {
        openEditor();
        // The fresh event comes with a currency, so the row starts non-empty.
        QTRY_VERIFY(!find("currencyRow")->property("value").toString().isEmpty());
        press("currencyRow");
        QTRY_VERIFY(find("pickerNone"));
        press("pickerNone");
        QTRY_COMPARE(find("currencyRow")->property("value").toString(), QString());
        press("saveButton");
        QTRY_VERIFY(toastTitles().contains("Changes saved"));
        // Choosing none sends currency_id as null rather than leaving it out.
        QVERIFY(updates().last()["currency_id"].isNull());
    }

    void duplicateLandsOnTheCopy()
    {
        openEditor("Original");
        // No method is given, so the fault matches the duplicate request whatever its method. It
        // answers once: the second attempt goes through without clearFaults.
        sandbox.addFault({{"path", "/events/" + m_uuid + "/duplicate"}, {"kind", "status"}, {"status", 500}});
        press("duplicateRow");
        QTRY_VERIFY(showing("Create a copy?"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Could not copy"));
        QCOMPARE(path(), "/events/" + m_uuid + "/edit");

        press("duplicateRow");
        QTRY_VERIFY(showing("Create a copy?"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Copy created"));
        QTRY_VERIFY(path().startsWith("/events/") && path() != "/events/" + m_uuid + "/edit");
        // The copy's uuid is the path after "/events/". Having no further '/' shows the router
        // landed on the copy's detail route, not its editor.
        const QString copy = path().mid(QStringLiteral("/events/").size());
        QVERIFY(copy != m_uuid && !copy.contains('/'));
        QTRY_VERIFY(find("eventDetailScreen"));
        const ApiResult stored = test::await(context->core()->api()->get("/events/" + copy));
        // The stored copy's name is the original's with " (copy)" added.
        QCOMPARE(stored.value["name"].toString(), QStringLiteral("Original (copy)"));
    }

    void aCopyWithoutAnIdLandsOnTheEvents()
    {
        openEditor();
        // A 201 success whose data has no uuid leaves nowhere to go but the events list.
        sandbox.addFault({{"path", "/events/" + m_uuid + "/duplicate"},
                          {"kind", "status"},
                          {"status", 201},
                          {"body", QJsonObject{{"success", true}, {"data", QJsonObject{{"name", "Copy"}}}}}});
        press("duplicateRow");
        QTRY_VERIFY(showing("Create a copy?"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Copy created"));
        QTRY_COMPARE(path(), QStringLiteral("/events"));
    }

    void archiveLandsOnTheEvents()
    {
        openEditor();
        press("archiveRow");
        QTRY_VERIFY(showing("Archive event?"));
        press("confirmCancel");
        QTRY_VERIFY(!showing("Archive event?"));
        waitForRequestsToLand();
        // Cancelling the dialog sends no archive request at all.
        QCOMPARE(sandbox.requests("/events/" + m_uuid + "/archive").size(), 0);

        // A 200 answer with success false counts as a refusal: an error toast, and the editor
        // stays open.
        sandbox.addFault({{"path", "/events/" + m_uuid + "/archive"},
                          {"kind", "status"},
                          {"status", 200},
                          {"body", QJsonObject{{"success", false}, {"message", "Has orders"}}}});
        press("archiveRow");
        QTRY_VERIFY(showing("Archive event?"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Could not archive"));
        QCOMPARE(path(), "/events/" + m_uuid + "/edit");

        press("archiveRow");
        QTRY_VERIFY(showing("Archive event?"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Event archived"));
        QTRY_COMPARE(path(), QStringLiteral("/events"));
        const ApiResult stored = test::await(context->core()->api()->get("/events/" + m_uuid));
        // The real archive happens on the third try, and the stored record shows it.
        QCOMPARE(stored.value["is_archived"].toBool(), true);
    }

    void failedLoadOffersRetry()
    {
        signInAs("demo@tivora.app");
        m_uuid = createEvent("Load fails");
        // Every GET fails with 500, and the error state may take up to 10 s to appear.
        sandbox.addFault({{"path", "/events/" + m_uuid},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});
        context->router()->push("/events/" + m_uuid + "/edit");
        QTRY_VERIFY_WITH_TIMEOUT(find("editError"), 10000);
        QVERIFY(!find("editForm"));
        QVERIFY(!find("saveButton")->isEnabled());
        // Faults are cleared before retrying, so the retry can load.
        sandbox.clearFaults();

        QQuickItem *state = find("editError");
        // The error state's actionHandler is a JS function, called here directly in place of
        // pressing its button.
        QJSValue handler = state->property("actionHandler").value<QJSValue>();
        handler.call();
        QTRY_VERIFY(find("editForm"));
    }

    void snapshots_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }

    void snapshots()
    {
        QFETCH(QString, locale);
        openEditor(locale == "ru" ? QStringLiteral("Джазовый вечер") : QStringLiteral("Jazz night"));
        if (locale != "en") {
            test::await(context->i18n()->changeLocale(locale));
            // Waiting for the translated Save label makes sure the locale change has reached the
            // screen before the snapshots.
            QTRY_COMPARE(find("saveButton")->property("label").toString(), QStringLiteral("Сохранить"));
        }
        resize(1440, 900);
        snapshot("eventedit-1440-" + locale);
        resize(960, 800);
        snapshot("eventedit-960-" + locale);
        QQuickItem *page = find("eventEditPage");
        // Mapping the row into the page's first child gives its y within the scrolled content.
        // Subtracting 80 leaves it 80 px below the top edge.
        page->setProperty(
            "contentY", find("languagesRow")->mapToItem(page->childItems().first(), QPointF(0, 0)).y() - 80);
        snapshot("eventedit-960-" + locale + "-middle");
        press("languagesRow");
        QTRY_VERIFY(find("pickerDone"));
        snapshot("eventedit-languages-" + locale);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!find("pickerDone"));
        // contentHeight minus height is the largest contentY, which scrolls to the end.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        snapshot("eventedit-960-" + locale + "-end");
        press("archiveRow");
        QTRY_VERIFY(find("confirmCancel"));
        snapshot("eventedit-archive-" + locale);
        // Cancelling closes the archive dialog without archiving the event.
        press("confirmCancel");
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestEventEdit)
#include "tst_eventedit.moc"
