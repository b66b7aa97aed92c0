/*
 * Drives the event questions screen of a fresh sandbox event through the real client window, and
 * checks both what it shows and what it sends. Each test first calls openScreen. It signs in,
 * creates an event and optionally three questions over the API, and opens the screen by route. It
 * then clears the sandbox request log, so sent() later sees only requests the screen made. Rows
 * are read from the fieldList model and controls are found by object name. ids keeps the created
 * questions' ids in creation order, so reorder and PATCH bodies can be compared against them.
 * Sandbox faults make the service refuse chosen requests.
 */
#include "api/ApiClient.h"
#include "app/CoreServices.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QJsonArray>
#include <QQuickStyle>
#include <QTest>

using namespace tivora;

// An event's checkout questions through the screen: rows and chips, the editor's checks,
// moving, deleting and the service's refusals, on an event of its own in the sandbox.
class TestCustomFields : public test::ClientWindowTest {
    Q_OBJECT

    QString uuid;
    QJsonArray ids; // the questions made for the test, in order

    // Reads the list's model as variant maps, one per row. It gives an empty list while fieldList
    // does not exist yet, so QTRY checks can poll it before the screen has loaded.
    QVariantList rows()
    {
        QQuickItem *list = find("fieldList");
        // A model that is not a plain list converts to an empty list here, and so reads as no
        // rows.
        return list ? list->property("model").toList() : QVariantList();
    }

    QStringList labels()
    {
        QStringList shown;
        for (const QVariant &row : rows())
            shown << row.toMap().value("label").toString();
        return shown;
    }

    // The same relative path serves the router push, the API calls and the sandbox request log. It
    // needs uuid, which only openScreen sets.
    QString path() const { return "/events/" + uuid + "/custom-fields"; }

    // Collects, in log order, the bodies of requests the sandbox logged for path() plus suffix
    // with the given HTTP method. Because openScreen clears the log, these are the screen's own
    // requests.
    QJsonArray sent(const QString &method, const QString &suffix = {})
    {
        QJsonArray bodies;
        for (const QJsonValue &entry : sandbox.requests(path() + suffix))
            if (entry["method"].toString() == method)
                bodies.append(entry["body"]);
        return bodies;
    }

    // Creates a question through the API rather than the screen and appends its id. With the three
    // calls in openScreen, ids[0] is the T-shirt question, ids[1] the badge and ids[2] Diet.
    void add(const QJsonObject &question)
    {
        const ApiResult made = test::await(context->core()->api()->post(path(), question));
        QVERIFY(made.ok());
        ids.append(made.value["id"]);
    }

    // A new event with three questions: two required (one of them hidden), one plain.
    void openScreen(bool withQuestions = true)
    {
        // Each test starts from startFresh, so signing in comes first and the event belongs to the
        // demo user.
        signInAs("demo@tivora.app");
        const ApiResult event =
            test::await(context->core()->api()->post("/events", QJsonObject{{"name", "Questions test"}}));
        QVERIFY(event.ok());
        uuid = event.value["uuid"].toString();
        // Reset so that ids only ever refers to this event's questions.
        ids = {};
        if (withQuestions) {
            add({{"label", "T-shirt size"},
                 {"type", "single_choice"},
                 {"required", true},
                 {"options", QJsonArray{"S", "M"}},
                 {"is_active", true}});
            // Required but is_active false. The screen shows it as not active with one
            // fieldInactive chip, and it still counts towards the required limit checked later.
            add({{"label", "Name on the badge"},
                 {"type", "short_text"},
                 {"required", true},
                 {"options", QJsonValue()},
                 {"is_active", false}});
            add({{"label", "Diet"},
                 {"type", "long_text"},
                 {"required", false},
                 {"options", QJsonValue()},
                 {"is_active", true}});
        }
        context->router()->push(path());
        QTRY_VERIFY(find("customFieldsScreen"));
        // Waits for all three rows, so each test starts from a loaded list.
        if (withQuestions)
            QTRY_COMPARE(rows().size(), 3);
        // The order matters: clearing the log before the screen's loading requests land would
        // leave them in it, and sent() would then see them.
        waitForRequestsToLand();
        sandbox.clearRequests();
    }

    bool sheetOpen()
    {
        // The editor sheet counts as open when its label input exists and is visible.
        QQuickItem *input = find("fieldLabelInput");
        return input && input->isVisible();
    }

    // As a press on one of the answer types does.
    void chooseType(const QString &type)
    {
        QQuickItem *select = find("fieldType");
        QVERIFY(select);
        // Calls activated with the type value directly instead of opening the select's popup.
        QMetaObject::invokeMethod(select, "activated", Q_ARG(QVariant, type));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the window, so they reach whichever item holds the active focus.
        QTest::keyClick(window, key, modifiers);
    }

private slots:
    void initTestCase()
    {
        // Set before the sandbox and window start, because a Qt Quick Controls style has to be
        // chosen before QML loads its controls.
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void rowsAndChips()
    {
        openScreen();
        QCOMPARE(labels(), QStringList({"T-shirt size", "Name on the badge", "Diet"}));
        const QVariantMap first = rows().at(0).toMap();
        QCOMPARE(first.value("typeLabel").toString(), QStringLiteral("Single choice"));
        QVERIFY(first.value("required").toBool());
        QVERIFY(!rows().at(1).toMap().value("active").toBool());
        // From the data: one inactive question (the badge) and two required ones (T-shirt size and
        // the badge).
        QCOMPARE(findAll("fieldInactive").size(), 1);
        QCOMPARE(findAll("fieldRequired").size(), 2);
        snapshot("customfields-1280-en");
        // Waits until the type label follows the new locale, then switches back to English at the
        // end of the test.
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_COMPARE(rows().at(0).toMap().value("typeLabel").toString(), QStringLiteral("Один вариант"));
        snapshot("customfields-1280-ru");
        test::await(context->i18n()->changeLocale("en"));
    }

    void editorChecksBeforeSending()
    {
        openScreen();
        // Ctrl+N opens an empty sheet. Its default type is a text type, so it has no options
        // field.
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen());
        QCOMPARE(find("fieldOptions"), nullptr); // text type: no options field

        // Blank question.
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Enter the question text"));

        // A choice with one option.
        type("fieldLabelInput", QString(120, u'x'));
        // 120 characters typed, 100 kept: the input caps the label's length.
        QCOMPARE(find("fieldLabelInput")->property("text").toString().size(), 100);
        // The label later sent is just "Size", so typing replaces what the field held.
        type("fieldLabelInput", "Size");
        chooseType("single_choice");
        QTRY_VERIFY(find("fieldOptions"));
        type("fieldOptions", "Small");
        press("sheetTrailing");
        // A single option, "Small", is refused before anything is sent.
        QTRY_VERIFY(toastTitles().contains("Need at least 2 answer options"));

        // A third required question.
        // Typed over two lines.
        QQuickItem *area = find("fieldOptions")->findChild<QQuickItem *>("inputArea");
        // Focus has to sit in the options text area before Ctrl+A can select its old content, so
        // the typed characters replace it.
        area->forceActiveFocus();
        QTRY_VERIFY(area->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(area->property("selectedText").toString(), QStringLiteral("Small"));
        // Iterates the four characters "S; M"; the literal's terminating zero is not part of the
        // QByteArray. A semicolon and a newline both separate options, so "S; M\nL" is sent as
        // ["S","M","L"].
        for (char c : QByteArray("S; M"))
            QTest::keyClick(window, c);
        key(Qt::Key_Return);
        QTest::keyClick(window, 'L');
        QCOMPARE(area->property("text").toString(), QStringLiteral("S; M\nL"));
        // T-shirt size and the inactive badge are already required, so making this question
        // required too is a third one. The limit of two counts the inactive question.
        press("fieldRequiredRowToggle");
        snapshot("customfields-sheet-en");
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("No more than 2 required fields"));
        // The refusal happens on the client: no POST left, and the sheet keeps its content.
        QVERIFY(sent("POST").isEmpty());
        QVERIFY(sheetOpen());

        // Turned off again, the question is the plain third one and is accepted.
        press("fieldRequiredRowToggle");
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Question added"));
        QTRY_VERIFY(!sheetOpen());
        const QJsonObject body = sent("POST").at(0).toObject();
        QCOMPARE(body.value("label").toString(), QStringLiteral("Size"));
        QCOMPARE(body.value("options").toArray(), QJsonArray({"S", "M", "L"}));
        QCOMPARE(body.value("required").toBool(), false);
        QTRY_COMPARE(rows().size(), 4);
    }

    void requiredQuestionSavedAgainAndTurnedIntoText()
    {
        openScreen();
        // Home selects the first row, and Return opens it in the editor.
        find("fieldList")->forceActiveFocus();
        key(Qt::Key_Home);
        key(Qt::Key_Return);
        QTRY_VERIFY(sheetOpen());
        QCOMPARE(find("fieldLabelInput")->property("text").toString(), QStringLiteral("T-shirt size"));
        // Stored options come back one per line.
        QCOMPARE(find("fieldOptions")->property("text").toString(), QStringLiteral("S\nM"));
        // Changing the type to short text removes the options field. The PATCH then carries
        // options null and keeps required true. Although two required questions already exist,
        // re-saving one of them is accepted.
        chooseType("short_text");
        QTRY_VERIFY(!find("fieldOptions"));
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Question updated"));
        // The PATCH goes to the first question's own path, built from ids[0].
        const QJsonObject body = sent("PATCH", "/" + ids.at(0).toVariant().toString()).at(0).toObject();
        QVERIFY(body.value("options").isNull());
        QCOMPARE(body.value("required").toBool(), true);
    }

    void moving()
    {
        openScreen();
        // The first row's up arrow does nothing.
        press("fieldMoveUp");
        // Gives any request time to land. A press on the first row's up arrow must send none.
        QTest::qWait(100);
        QVERIFY(sent("POST", "/reorder").isEmpty());

        find("fieldList")->forceActiveFocus();
        key(Qt::Key_Home);
        // Alt+Down moves the selected first row down. The reorder body lists every id with the
        // first two swapped.
        key(Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(sent("POST", "/reorder").size(), 1);
        QCOMPARE(sent("POST", "/reorder").at(0)["order"].toArray(), QJsonArray({ids[1], ids[0], ids[2]}));
        QTRY_COMPARE(labels(), QStringList({"Name on the badge", "T-shirt size", "Diet"}));

        // A refused reorder is silent and the service's order stays.
        sandbox.addFault({{"path", path() + "/reorder"}, {"kind", "status"}, {"status", 500}});
        // After the first move, T-shirt size is the second row. Its down arrow gets focus and is
        // clicked, and the service refuses this reorder.
        findAll("fieldMoveDown").at(1)->setProperty("focus", true);
        QMetaObject::invokeMethod(findAll("fieldMoveDown").at(1), "clicked");
        QTRY_COMPARE(sent("POST", "/reorder").size(), 2);
        waitForRequestsToLand();
        // The extra wait lets a late change of the list show up before the labels are compared.
        QTest::qWait(200);
        QCOMPARE(labels(), QStringList({"Name on the badge", "T-shirt size", "Diet"}));
        QVERIFY(!toastTitles().contains("Failed to save the question"));
    }

    void deleting()
    {
        openScreen();
        // The fault has no count, and the second delete succeeds, so a fault like this is used up
        // by one matching request.
        sandbox.addFault({{"path", path() + "/" + ids.at(2).toVariant().toString()},
                          {"method", "DELETE"},
                          {"kind", "status"},
                          {"status", 500}});
        // The third row is Diet. Deleting asks for confirmation first.
        QMetaObject::invokeMethod(findAll("deleteField").at(2), "clicked");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Failed to delete the question"));
        // A refused delete leaves every row in place.
        QCOMPARE(rows().size(), 3);

        QMetaObject::invokeMethod(findAll("deleteField").at(2), "clicked");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Question deleted"));
        QTRY_COMPARE(labels(), QStringList({"T-shirt size", "Name on the badge"}));
    }

    void refusedSaveKeepsTheSheet()
    {
        openScreen();
        // The refusal carries its own message, but the toast title checked is the screen's generic
        // one. The sheet stays open with the typed label.
        sandbox.addFault({{"path", path()},
                          {"method", "POST"},
                          {"kind", "status"},
                          {"status", 422},
                          {"body", QJsonObject{{"message", "Questions are closed for this event."}}}});
        press("addField");
        QTRY_VERIFY(sheetOpen());
        type("fieldLabelInput", "Diet");
        press("sheetTrailing");
        QTRY_VERIFY(toastTitles().contains("Failed to save the question"));
        QVERIFY(sheetOpen());
        QCOMPARE(find("fieldLabelInput")->property("text").toString(), QStringLiteral("Diet"));
    }

    void emptyAndFailedStates()
    {
        // Clears faults left from earlier tests, so loading the empty event is not refused.
        sandbox.clearFaults();
        openScreen(false);
        QTRY_VERIFY(find("fieldsState"));
        QCOMPARE(find("fieldsState")->property("title").toString(), QStringLiteral("No questions yet"));
        snapshot("customfields-empty-en");

        // Leaves the screen before adding the fault. Count -1 makes every GET of the list fail.
        context->router()->back();
        sandbox.addFault(
            {{"path", path()}, {"method", "GET"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        // Emptying the query cache makes the reopened screen fetch again instead of showing the
        // cached empty list.
        context->core()->queries()->clear();
        context->router()->push(path());
        // Whatever retries the query makes all meet the fault, and the long timeout leaves room
        // for them before the error state shows.
        QTRY_VERIFY_WITH_TIMEOUT(find("fieldsState") && find("fieldsState")->property("title").toString() ==
                                                            QStringLiteral("Error"),
                                 20000);
        // Cleared here too, so the endless GET fault does not outlive this test.
        sandbox.clearFaults();
    }
};

QTEST_MAIN(TestCustomFields)
#include "tst_customfields.moc"
