/*
 * Drives the ticket categories screen against the sandbox backend through the client window
 * helpers. Each test starts fresh in init and signs out in cleanup. openScreen signs in as the
 * demo organizer, takes the first event's uuid, routes to its tickets page and waits for the list.
 * It then clears the sandbox request log, so sent and sentTo count only what the test's own steps
 * send. rows and currentRowId read the list's model and currentIndex, so the checks go through the
 * same data the screen shows.
 */
#include "api/ApiClient.h"
#include "app/CoreServices.h"
#include "i18n/LocaleService.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QTest>

using namespace tivora;

// An event's ticket categories through the screen: order, the sheet by keyboard, refusals
// and deleting, against the sandbox's demo organizer.
class TestTickets : public test::ClientWindowTest {
    Q_OBJECT

    QString uuid;

    // Returns the list's model as variants; a missing list gives an empty list, so QTRY polling
    // keeps waiting instead of dereferencing null.
    QVariantList rows()
    {
        QQuickItem *list = find("categoryList");
        return list ? list->property("model").toList() : QVariantList();
    }

    // Names in model order, taken from each row map's name key.
    QStringList rowNames()
    {
        QStringList names;
        for (const QVariant &row : rows())
            names << row.toMap().value("name").toString();
        return names;
    }

    // Bodies of the logged requests at the event's category collection path whose method matches;
    // e.g. after one add, sent("POST") holds one body.
    QJsonArray sent(const QString &method)
    {
        QJsonArray bodies;
        for (const QJsonValue &entry : sandbox.requests("/events/" + uuid + "/ticket-categories"))
            if (entry["method"].toString() == method)
                bodies.append(entry["body"]);
        return bodies;
    }

    // The sandbox's log of changes under one category's path.
    int sentTo(const QString &method, const QString &categoryId)
    {
        // The bool comparison adds 0 or 1 per logged request, so this counts requests with that
        // method at that path.
        int count = 0;
        for (const QJsonValue &entry :
             sandbox.requests("/events/" + uuid + "/ticket-categories/" + categoryId))
            count += entry["method"].toString() == method;
        return count;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the window, so they reach whichever item currently has focus.
        QTest::keyClick(window, key, modifiers);
    }

    bool sheetOpen()
    {
        // The sheet counts as open only while its name field exists and is visible.
        QQuickItem *field = find("categoryName");
        return field && field->isVisible();
    }

    QString firstEvent()
    {
        // Asks for one event and reads data[0].uuid; when there is no event this yields an empty
        // string, which openScreen rejects.
        const ApiResult events = test::await(context->core()->api()->get("/events?per_page=1"));
        return events.value["data"][0]["uuid"].toString();
    }

    void openScreen()
    {
        signInAs("demo@tivora.app");
        uuid = firstEvent();
        QVERIFY(!uuid.isEmpty());
        context->router()->push("/events/" + uuid + "/tickets");
        // At least two rows: the tests need the standard row, which is last, plus at least one
        // ordinary row before it.
        QTRY_VERIFY(rows().size() >= 2);
        waitForRequestsToLand();
        // Clearing after the loading requests have landed keeps the list's own reads out of later
        // counts.
        sandbox.clearRequests();
    }

    QString currentRowId()
    {
        QQuickItem *list = find("categoryList");
        // value() yields an empty map for an out-of-range index, so a missing current row gives an
        // empty id rather than an assert.
        const int row = list->property("currentIndex").toInt();
        return rows().value(row).toMap().value("categoryId").toString();
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        // One sandbox serves the whole case; init resets the client state before each test.
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void standardCategoryIsLastAndOnlyShown()
    {
        openScreen();
        const QVariantMap last = rows().last().toMap();
        QVERIFY(last.value("system").toBool());
        QVERIFY(last.value("name").toString().endsWith(" · Standard"));
        for (int row = 0; row + 1 < rows().size(); ++row)
            QVERIFY(!rows().at(row).toMap().value("system").toBool());
        // One delete button per ordinary row: the standard row has none.
        QCOMPARE(findAll("deleteCategory").size(), rows().size() - 1);
        snapshot("tickets-1280-en");

        // Keyboard on the standard row: Enter opens nothing, Delete asks nothing.
        find("categoryList")->forceActiveFocus();
        // End moves to the standard row; the index is polled because the change may not be
        // immediate.
        key(Qt::Key_End);
        QTRY_COMPARE(find("categoryList")->property("currentIndex").toInt(), int(rows().size()) - 1);
        key(Qt::Key_Return);
        key(Qt::Key_Delete);
        QVERIFY(!sheetOpen());
        QVERIFY(!find("confirmAction"));
    }

    void addByKeyboardAlone()
    {
        openScreen();
        const qsizetype before = rows().size();
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen());
        // Focus may land on the field item or on its inner inputLine, so either counts.
        QTRY_VERIFY(find("categoryName")->hasActiveFocus() ||
                    find("categoryName")->findChild<QQuickItem *>("inputLine")->hasActiveFocus());
        // The padding is trimmed before sending, as the body check below expects "Balcony".
        type("categoryName", "  Balcony  ");
        // The trailing letter is filtered out and the comma is read as the decimal separator:
        // "12,5x" shows "12,5" and is sent as 12.5.
        type("categoryPrice", "12,5x");
        QCOMPARE(find("categoryPrice")->property("text").toString(), QStringLiteral("12,5"));
        // Only the digits survive: "40 pcs" becomes 40.
        type("categoryQuantity", "40 pcs");
        QCOMPARE(find("categoryQuantity")->property("text").toString(), QStringLiteral("40"));
        // Tab from the stock field reaches the swatches; Space picks one.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Space);
        snapshot("tickets-sheet-en");
        // Focus goes back to a text input so Return submits the sheet rather than acting on the
        // swatch.
        find("categoryQuantity")->findChild<QQuickItem *>("inputLine")->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_VERIFY(!sheetOpen());
        waitForRequestsToLand();
        const QJsonArray posts = sent("POST");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().toObject();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Balcony"));
        QCOMPARE(body.value("price").toDouble(), 12.5);
        QCOMPARE(body.value("quantity").toInt(), 40);
        // The colour sent is the one carried by the swatch picked with Space above.
        QCOMPARE(body.value("color").toString(), QStringLiteral("#534AB7"));
        QVERIFY(toastTitles().contains("Category added"));
        QTRY_COMPARE(rows().size(), before + 1);
        QVERIFY(rowNames().contains("Balcony"));
    }

    void escapeDropsTheSheetUnsaved()
    {
        openScreen();
        press("addCategory");
        QTRY_VERIFY(sheetOpen());
        type("categoryName", "Dropped");
        key(Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen());
        waitForRequestsToLand();
        // No POST after Escape shows the typed name was dropped, not saved.
        QCOMPARE(sent("POST").size(), 0);
        // Opening again starts from an empty form.
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen());
        QCOMPARE(find("categoryName")->property("text").toString(), QString());
    }

    void editSendsOnlyWhatTheFormHolds()
    {
        openScreen();
        find("categoryList")->forceActiveFocus();
        // Home selects the first row, an ordinary category, because the standard row is always
        // last and openScreen waits for at least two rows.
        key(Qt::Key_Home);
        const QString id = currentRowId();
        QVERIFY(!id.isEmpty());
        key(Qt::Key_Return);
        QTRY_VERIFY(sheetOpen());
        QVERIFY(!find("categoryName")->property("text").toString().isEmpty());
        // Two separators: the price is left out rather than guessed.
        type("categoryPrice", "1.2,3");
        type("categoryName", "Renamed");
        key(Qt::Key_Return);
        QTRY_VERIFY(!sheetOpen());
        waitForRequestsToLand();
        QCOMPARE(sentTo("PUT", id), 1);
        // The log was cleared in openScreen, so the first entry under this category's path is
        // taken as the PUT checked above.
        const QJsonObject body =
            sandbox.requests("/events/" + uuid + "/ticket-categories/" + id).first()["body"].toObject();
        // The price key is absent, not null or zero.
        QVERIFY(!body.contains("price"));
        QCOMPARE(body.value("name").toString(), QStringLiteral("Renamed"));
        QVERIFY(toastTitles().contains("Category updated"));
        QTRY_VERIFY(rowNames().contains("Renamed"));
    }

    void refusedSaveKeepsTheSheetAndTells()
    {
        openScreen();
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(sheetOpen());
        // A blank name is refused before anything is sent.
        type("categoryName", "   ");
        key(Qt::Key_Return);
        // The later count of one POST shows this blank-name attempt sent nothing.
        QTRY_VERIFY(toastTitles().contains("Enter a category name"));
        // The sandbox refuses a price above its bound with a field error.
        type("categoryName", "Too dear");
        type("categoryPrice", "999999999");
        key(Qt::Key_Return);
        QTRY_VERIFY(toastTitles().contains("Failed to save the category"));
        waitForRequestsToLand();
        // Only the second attempt reached the sandbox.
        QCOMPARE(sent("POST").size(), 1);
        // On refusal the sheet stays open with the typed values intact, so the user can correct
        // the price.
        QVERIFY(sheetOpen());
        QCOMPARE(find("categoryName")->property("text").toString(), QStringLiteral("Too dear"));
        QCOMPARE(find("categoryPrice")->property("text").toString(), QStringLiteral("999999999"));
        QVERIFY(!rowNames().contains("Too dear"));
    }

    void deleteAsksFirst()
    {
        openScreen();
        // A category of the test's own: the demo categories may have sales, which cannot be deleted.
        const ApiResult made = test::await(context->core()->api()->post(
            "/events/" + uuid + "/ticket-categories", QJsonObject{{"name", "Side gallery"}}));
        QVERIFY(made.ok());
        // The id arrives as a JSON number and is turned into a string to match the rows'
        // categoryId and the request path.
        const QString id = QString::number(made.value["id"].toInteger());
        const QString name = QStringLiteral("Side gallery");
        // F5 reloads the list so the category created through the API appears.
        key(Qt::Key_F5);
        QTRY_VERIFY(rowNames().contains(name));
        find("categoryList")->forceActiveFocus();
        key(Qt::Key_Home);
        // Home, then one Down per row before the name: a name at index 2 takes two presses.
        for (qsizetype row = rowNames().indexOf(name); row > 0; --row)
            key(Qt::Key_Down);
        QCOMPARE(currentRowId(), id);
        // Clearing here leaves only the DELETE requests made below in the log.
        sandbox.clearRequests();

        // Refused once: the row stays and the toast says so.
        sandbox.addFault({{"path", "/events/" + uuid + "/ticket-categories/" + id},
                          {"method", "DELETE"},
                          {"kind", "status"},
                          {"status", 422},
                          {"body", QJsonObject{{"success", false}, {"message", "Category has sales"}}}});
        // The fault gives no count; the later confirm succeeding shows it answered only the first
        // matching DELETE.
        key(Qt::Key_Delete);
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Failed to delete the category"));
        QVERIFY(rowNames().contains(name));

        // Cancel sends nothing; confirming removes it.
        sandbox.clearRequests();
        key(Qt::Key_Delete);
        QTRY_VERIFY(find("confirmAction"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find("confirmAction"));
        // Cancelling the confirmation sends no DELETE.
        QCOMPARE(sentTo("DELETE", id), 0);
        key(Qt::Key_Delete);
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Category deleted"));
        QTRY_VERIFY(!rowNames().contains(name));
        // The log was cleared before the cancel, so the refused attempt is not counted and only
        // the successful DELETE remains.
        QCOMPARE(sentTo("DELETE", id), 1);
    }

    void failedReadOffersRetry()
    {
        signInAs("demo@tivora.app");
        uuid = firstEvent();
        // Every list read fails with 500 until clearFaults below; the count of -1 keeps the fault
        // in place over repeated reads.
        sandbox.addFault({{"path", "/events/" + uuid + "/ticket-categories"},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});
        context->router()->push("/events/" + uuid + "/tickets");
        QTRY_VERIFY(find("ticketsState"));
        // The state item reports the failed read with the title "Error".
        QTRY_COMPARE(find("ticketsState")->property("title").toString(), QStringLiteral("Error"));
        sandbox.clearFaults();
        key(Qt::Key_F5);
        QTRY_VERIFY(rows().size() >= 2);
        // Once the rows load, the error state item is gone.
        QTRY_VERIFY(!find("ticketsState"));
    }

    void russian()
    {
        openScreen();
        // The locale change is awaited; the standard row's name is translated, so only its suffix
        // is checked.
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_VERIFY(
            rows().last().toMap().value("name").toString().endsWith(QStringLiteral(" · Стандартная")));
        snapshot("tickets-1280-ru");
        find("categoryList")->forceActiveFocus();
        key(Qt::Key_Home);
        // Home then Return opens the edit sheet on the first row for the Russian screenshot.
        key(Qt::Key_Return);
        QTRY_VERIFY(sheetOpen());
        snapshot("tickets-sheet-ru");
    }
};

QTEST_MAIN(TestTickets)
#include "tst_tickets.moc"
