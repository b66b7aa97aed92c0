/*
 * UI tests for the events screens of the client window, run against a sandbox service and checked
 * both on screen and in the requests the sandbox recorded. Each test starts fresh, usually signs
 * in as the demo organizer and opens the events tab. It then drives QML items found by object name
 * through invoked methods, key clicks and router pushes. Sandbox faults (delays, fixed status
 * answers, dropped connections, canned bodies) are added before an action and cleared after it.
 * The recorded requests are read back by path and query to count pages, filters and reloads, and
 * snapshots capture the screens at several widths in English and Russian.
 */
#include "api/EventQueries.h"
#include "i18n/LocaleService.h"
#include "qmlapi/EventDetailModel.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "session/AuthStore.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QQuickStyle>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;

// The events tab, an event's detail and creating an event, against the sandbox's demo
// organizer and its few hundred events.
class TestEvents : public test::ClientWindowTest {
    Q_OBJECT

    // The list requests the client sent, each as its query.
    QList<QUrlQuery> listRequests()
    {
        QList<QUrlQuery> queries;
        // Only GETs are kept: the POST of a created event is recorded under the same path and
        // carries no list query.
        for (const QJsonValue &entry : sandbox.requests("/events"))
            if (entry.toObject().value("method").toString() == "GET")
                queries.append(QUrlQuery(entry.toObject().value("query").toString()));
        return queries;
    }

    // Counts the list requests where key is present with exactly this value. For example,
    // per_page=20 counts only full-page fetches and leaves out the one-item count pages sent with
    // per_page=1.
    int countRequestsWith(const QString &key, const QString &value)
    {
        int count = 0;
        for (const QUrlQuery &query : listRequests())
            count += query.hasQueryItem(key) && query.queryItemValue(key) == value;
        return count;
    }

    QQuickItem *list() { return find("eventsList"); }
    // The list hides itself while it has no rows.
    int rows()
    {
        QQuickItem *shown = list();
        // A missing list counts as 0 rows, so QTRY_VERIFY(rows() > 0) keeps waiting instead of
        // dereferencing null.
        return shown ? shown->property("count").toInt() : 0;
    }

    void search(const QString &text)
    {
        QQuickItem *field = find("eventsSearch");
        QVERIFY(field);
        // Invokes the field's textEdited signal directly, as typing would, so the screen's own
        // search handling runs.
        QMetaObject::invokeMethod(field, "textEdited", Q_ARG(QString, text));
    }

    void chooseFilter(const QString &id)
    {
        QQuickItem *pills = find("eventFilters");
        QVERIFY(pills);
        // The filter id goes through the pills' selected signal as a QVariant.
        QMetaObject::invokeMethod(pills, "selected", Q_ARG(QVariant, id));
    }

    // Each pill is a map with a label and a count. The count stays null until that pill's one-item
    // page has answered.
    QVariantList pills() { return find("eventFilters")->property("model").toList(); }

    // GET requests the client sent for one path.
    int gets(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &entry : sandbox.requests(path))
            count += entry["method"].toString() == "GET";
        return count;
    }

    // Clicks a row of the list and gives its event's uuid.
    QString openRow(int index)
    {
        QQuickItem *row = nullptr;
        // itemAtIndex gives null for a row the view has not created. That yields an empty uuid,
        // which callers check.
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        if (!row)
            return {};
        QMetaObject::invokeMethod(row, "clicked");
        return row->property("uuid").toString();
    }

    // The service's answer to the next GETs of a path, written out as the service wrote it.
    void answer(const QString &path, const QByteArray &body)
    {
        // A fixed 200 answer with a JSON body, so a detail can be shown for an event the demo data
        // does not have. count -1 is passed so the answer is not used up by the first GET of the
        // path.
        sandbox.addFault({{"path", path},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 200},
                          {"count", -1},
                          {"body", QString::fromUtf8(body)},
                          {"content_type", "application/json"}});
    }

    EventDetailModel *shownDetail()
    {
        QQuickItem *view = find("eventDetailView");
        // The detail model is looked up as a child of the detail view; this is null before the
        // view exists.
        return view ? view->findChild<EventDetailModel *>() : nullptr;
    }

    void openEventsTab()
    {
        // Sign-in comes before the route push, and the helper returns only once the first page has
        // rows, so callers can index rows at once.
        signInAs("demo@tivora.app");
        context->router()->push("/events");
        QTRY_VERIFY(find("eventsScreen"));
        QTRY_VERIFY(rows() > 0);
    }

private slots:
    void initTestCase()
    {
        // The style is set before the sandbox starts and any screen loads, so every test and
        // snapshot uses the same controls.
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
    }

    // Every test starts from a fresh client state, and cleanup signs out and quits after it.
    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void listCountsAndPaging()
    {
        openEventsTab();
        // The pills get their counts from one-item pages.
        QTRY_VERIFY(!pills().isEmpty() && !pills().first().toMap().value("count").isNull());
        // The first pill is the "all" count and serves as the expected total for paging below.
        const int all = pills().first().toMap().value("count").toInt();
        QVERIFY2(all > 100, "the demo organizer has a few hundred events");
        // Four one-item requests, one per pill, are what fill the counts.
        QCOMPARE(countRequestsWith("per_page", "1"), 4);
        // Only the drafts pill asks for status=drafts; the list itself is unfiltered.
        QCOMPARE(countRequestsWith("status", "drafts"), 1);
        snapshot("events-1280-en");

        // Scrolling near the end asks for the next page, with a spinner below the last row.
        QCOMPARE(rows(), 20);
        // A 1.5 s delay on the next list GET keeps the spinner visible long enough to check its
        // place.
        sandbox.addFault({{"path", "/events"}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 1500}});
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        QQuickItem *spinner = find("moreSpinner");
        QVERIFY(spinner);
        QTRY_VERIFY(spinner->isVisible());
        // The spinner sits at or below the end of the list's content (contentHeight + originY),
        // that is, below the last row.
        QVERIFY(spinner->y() >=
                list()->property("contentHeight").toReal() + list()->property("originY").toReal());
        // The 5 s timeout covers the 1.5 s delay.
        QTRY_VERIFY_WITH_TIMEOUT(rows() > 20, 5000);
        QTRY_VERIFY(!spinner->isVisible());
        // Faults are cleared so the remaining pages answer without delay.
        sandbox.clearFaults();
        // ... until the last page.
        for (int i = 0; i < 40 && rows() < all; ++i) {
            // Scrolls to the end up to 40 times, 50 ms apart, each reaching the end of the next
            // page.
            QMetaObject::invokeMethod(list(), "positionViewAtEnd");
            QTest::qWait(50);
        }
        QTRY_COMPARE(rows(), all);
        // Ceiling division of the total by the page size. For example, 245 events give (245 + 19)
        // / 20 = 13 pages, the last with 5 rows.
        const int pages = (all + 19) / 20;
        // The pause lets any stray extra fetch go out. Exactly one GET per page means no page was
        // fetched twice and nothing was asked after the last.
        QTest::qWait(300);
        waitForRequestsToLand();
        QCOMPARE(countRequestsWith("per_page", "20"), pages);
    }

    void searchWaitsForTheLastKeystroke()
    {
        openEventsTab();
        // Requests from opening the tab are dropped so only the searches are counted.
        sandbox.clearRequests();
        search("ab");
        // The pause between keystrokes is shorter than the wait after the last one, so only the
        // final text "abc" should be sent.
        QTest::qWait(200);
        search("abc");
        QTest::qWait(600);
        waitForRequestsToLand();
        QList<QString> searched;
        for (const QUrlQuery &query : listRequests())
            if (query.hasQueryItem("search"))
                searched.append(query.queryItemValue("search"));
        QCOMPARE(searched, QList<QString>{"abc"});

        // Blanks are no search: the first page of the empty search is reused, nothing is sent.
        search("   ");
        // The first blank search brings back the unfiltered list. Requests are cleared only after
        // it, so only the second blank search is measured.
        QTest::qWait(600);
        sandbox.clearRequests();
        search("  ");
        QTest::qWait(600);
        waitForRequestsToLand();
        // No list request at all: the empty search's first page is reused.
        QCOMPARE(listRequests().size(), 0);
    }

    void filtersSendTheirStatus()
    {
        openEventsTab();
        sandbox.clearRequests();
        chooseFilter("draft");
        // The filter id and the status sent differ: "draft" sends drafts and "archived" sends
        // archive.
        QTRY_COMPARE(countRequestsWith("status", "drafts"), 1);
        chooseFilter("archived");
        QTRY_COMPARE(countRequestsWith("status", "archive"), 1);
        QTRY_VERIFY(rows() > 0);
        snapshot("events-archived");
    }

    void detailBesideTheListOrOnItsOwn()
    {
        openEventsTab();
        // Before any row is chosen, the pane shows its empty placeholder.
        QVERIFY(find("noSelection"));
        // Scrolls to the top so row 0 is created and itemAtIndex can return it.
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "clicked");
        QTRY_VERIFY(find("eventDetailView") && find("eventName"));
        QTRY_VERIFY(find("soldCard"));
        snapshot("events-detail-1280-en");

        // At 1440 px the detail still sits beside the list.
        resize(1440, 900);
        snapshot("events-detail-1440-en");

        // A narrow window shows the detail on a screen of its own.
        resize(960, 800);
        // Below the wide layout the side pane is gone, so a click has to open a screen of its own.
        QTRY_VERIFY(!find("detailPane"));
        // Reuses the row pointer for the second row.
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 1));
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "clicked");
        QTRY_VERIFY(find("eventDetailScreen"));
        QTRY_VERIFY(find("eventName"));
        snapshot("events-detail-960-en");
        // Going back returns to the list screen.
        context->router()->back();
        QTRY_VERIFY(find("eventsScreen"));
        snapshot("events-960-en");
    }

    void creatingAnEventShowsItInTheList()
    {
        openEventsTab();
        press("createButton");
        QTRY_VERIFY(find("eventCreateScreen"));
        QTRY_VERIFY(find("createForm"));
        snapshot("event-create-en");
        press("submitButton");
        // An empty name is rejected on the form with this message.
        QCOMPARE(errorOf("nameInput"), QStringLiteral("Enter the event name"));

        type("nameInput", "Sandbox Jazz Night");
        // A comma decimal; the sent body is expected to hold 12.5.
        type("priceInput", "12,5");
        // The POST fails with 500. The form must stay open with a toast, and the typed name must
        // be kept for a retry.
        sandbox.addFault({{"path", "/events"}, {"method", "POST"}, {"kind", "status"}, {"status", 500}});
        press("submitButton");
        QTRY_VERIFY(toastTitles().contains("Couldn't create event"));
        QVERIFY(find("eventCreateScreen"));
        QCOMPARE(find("nameInput")->property("text").toString(), QStringLiteral("Sandbox Jazz Night"));

        sandbox.clearFaults();
        press("submitButton");
        QTRY_VERIFY(find("eventCreatedScreen"));
        QCOMPARE(find("resultTitle")->property("text").toString(), QStringLiteral("Event published."));
        snapshot("event-created-en");
        QJsonObject sent;
        // Each POST overwrites sent, so the body checked is that of the last, successful one.
        for (const QJsonValue &entry : sandbox.requests("/events"))
            if (entry.toObject().value("method").toString() == "POST")
                sent = entry.toObject().value("body").toObject();
        QCOMPARE(sent.value("ticket_price").toDouble(), 12.5);
        // With a price entered, the event is sent as paid.
        QCOMPARE(sent.value("ticket_type").toString(), QStringLiteral("paid"));

        press("backToEventsButton");
        QTRY_VERIFY(find("eventsScreen"));
        // The new event is found in the list by its name.
        search("Sandbox Jazz");
        QTRY_COMPARE(rows(), 1);
    }

    void theFirstDateIsSentOnlyWhenChosen_data()
    {
        QTest::addColumn<bool>("chooseStart");
        QTest::addColumn<bool>("publish");
        QTest::addColumn<QString>("title");
        // With no start chosen no schedule slot is sent. With a start chosen, the publish toggle
        // is turned off, so the result reads as a draft.
        QTest::newRow("nothing chosen, published") << false << true << "Event published.";
        QTest::newRow("a start chosen, a draft") << true << false << "Draft saved.";
    }

    void theFirstDateIsSentOnlyWhenChosen()
    {
        QFETCH(bool, chooseStart);
        QFETCH(bool, publish);
        QFETCH(QString, title);
        openEventsTab();
        press("createButton");
        QTRY_VERIFY(find("createForm"));
        type("nameInput", "First date");
        if (chooseStart) {
            // Picked as a person does: the wheels, then Enter.
            press("timeStartField");
            QTRY_VERIFY(find("hoursWheel"));
            // Waits for focus on the hours wheel so the Return key goes to the picker and not to
            // the form.
            QTRY_VERIFY(find("hoursWheel")->hasActiveFocus());
            // Index 19 on the hours wheel and 30 on the minutes wheel give 19:30, shown as 7:30 PM
            // in English.
            find("hoursWheel")->setProperty("currentIndex", 19);
            find("minutesWheel")->setProperty("currentIndex", 30);
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(find("timeStartField")->property("value").toString(), QStringLiteral("7:30 PM"));
        }
        if (!publish)
            press("publishToggle");
        press("submitButton");
        QTRY_VERIFY(find("eventCreatedScreen"));
        QCOMPARE(find("resultTitle")->property("text").toString(), title);

        waitForRequestsToLand();
        QJsonArray slotBodies;
        // A first date is sent as its own POST to the event's /schedule path.
        for (const QJsonValue &entry : sandbox.requests())
            if (entry["path"].toString().endsWith("/schedule") && entry["method"].toString() == "POST")
                slotBodies.append(entry["body"]);
        QCOMPARE(slotBodies.size(), chooseStart ? 1 : 0);
        if (chooseStart) {
            // Today at 19:30 on this machine's clock, sent in UTC.
            const QDateTime start(QDate::currentDate(), QTime(19, 30));
            QCOMPARE(slotBodies[0].toObject().value("date_start").toString(),
                     start.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")));
        }
    }

    void refreshKeysReloadWhatIsShown_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // F5 and Ctrl+R are both expected to reload.
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier);
    }

    void refreshKeysReloadWhatIsShown()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Each row presses the same key combination through this lambda.
        const auto pressKeys = [&] {
            QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        openEventsTab();

        // Side by side: the list and the chosen event.
        const QString uuid = openRow(0);
        QVERIFY(!uuid.isEmpty());
        // Waits until the categories have loaded, so that fetch is not counted as part of the
        // reload.
        QTRY_VERIFY(shownDetail() && find("soldCard") && !shownDetail()->categoriesLoading());
        sandbox.clearRequests();
        pressKeys();
        // In the split view, the reload fetches the list's first page once, plus the shown event
        // and its categories.
        QTRY_COMPARE(countRequestsWith("per_page", "20"), 1);
        QTRY_COMPARE(gets("/events/" + uuid), 1);
        QTRY_COMPARE(gets("/events/" + uuid + "/ticket-categories"), 1);

        // The detail on a screen of its own: only it is shown, only it is reloaded.
        resize(960, 800);
        // On a narrow window the route opens the detail as a full screen, with no list behind it
        // on display.
        context->router()->push("/events/" + uuid);
        QTRY_VERIFY(find("eventDetailScreen") && find("soldCard") && !shownDetail()->categoriesLoading());
        sandbox.clearRequests();
        pressKeys();
        QTRY_COMPARE(gets("/events/" + uuid), 1);
        QTRY_COMPARE(gets("/events/" + uuid + "/ticket-categories"), 1);
        // The list is not reloaded, because it is not shown.
        QCOMPARE(listRequests().size(), 0);
    }

    void failedListShowsTheErrorBlock_data()
    {
        // Each row is a different failure that must end in the same error block.
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("refusal without a message")
            << QJsonObject{{"kind", "status"}, {"status", 200}, {"body", QJsonObject{{"success", false}}}};
        QTest::newRow("refusal with an empty message") << QJsonObject{
            {"kind", "status"}, {"status", 200}, {"body", QJsonObject{{"success", false}, {"message", ""}}}};
        QTest::newRow("server error without a body") << QJsonObject{{"kind", "status"}, {"status", 500}};
        QTest::newRow("connection dropped") << QJsonObject{{"kind", "drop"}};
    }

    void failedListShowsTheErrorBlock()
    {
        QFETCH(QJsonObject, fault);
        // Path, method and count are added to every row. count -1 keeps the fault in place for
        // repeated list GETs, so the first fetch and any repeat fail.
        fault.insert("path", "/events");
        fault.insert("method", "GET");
        fault.insert("count", -1);
        signInAs("demo@tivora.app");
        // Added after sign-in and before the route push, so the first list fetch meets the fault.
        sandbox.addFault(fault);
        context->router()->push("/events");
        QQuickItem *state = nullptr;
        // The assignment inside QTRY_VERIFY keeps the found item for the checks below.
        QTRY_VERIFY((state = find("eventsState")));
        QCOMPARE(state->property("title").toString(), QStringLiteral("Error"));
        QCOMPARE(state->property("description").toString(),
                 QStringLiteral("Couldn't load the list. Check your connection and try again."));
        QCOMPARE(state->property("actionLabel").toString(), QStringLiteral("Retry"));
        snapshot("events-error-en");

        sandbox.clearFaults();
        // Faults are cleared first, so the Retry action loads rows and the error block goes away.
        press("sectionStateAction");
        QTRY_VERIFY(rows() > 0);
        QVERIFY(!find("eventsState"));
    }

    void createdWithoutAnIdShowsTheResultAlone()
    {
        openEventsTab();
        press("createButton");
        QTRY_VERIFY(find("createForm"));
        type("nameInput", "Answer without an id");
        // A date, so that a first slot would be due if there were an event to add it to.
        press("dateField");
        QTRY_VERIFY(find("monthGrid"));
        press("sheetTrailing");
        QTRY_VERIFY(!find("monthGrid"));
        // A 201 success whose data carries a name and link but no uuid.
        sandbox.addFault(
            {{"path", "/events"},
             {"method", "POST"},
             {"kind", "status"},
             {"status", 201},
             {"body", QJsonObject{{"success", true},
                                  {"data", QJsonObject{{"name", "Answer without an id"},
                                                       {"event_url", "demo.tivora.app/e/x"}}}}}});
        press("submitButton");
        QTRY_VERIFY(find("eventCreatedScreen"));
        // Without an id, the detail screen is not opened after creation.
        QVERIFY(!find("eventDetailScreen"));
        QCOMPARE(find("resultTitle")->property("text").toString(), QStringLiteral("Event published."));
        QCOMPARE(find("resultLink")->property("text").toString(), QStringLiteral("demo.tivora.app/e/x"));
        snapshot("event-created-without-id-en");
        // Path and depth are kept so the presses below can be shown to navigate nowhere.
        const QString path = context->router()->currentPath();
        const int depth = context->router()->depth();

        // What needs the event's id does nothing.
        for (const char *action : {"photosTile", "descriptionTile", "addInformationButton"}) {
            press(action);
            // Pending events are processed before the route is checked, so a delayed navigation
            // would be caught.
            test::drainEvents();
            QCOMPARE(context->router()->currentPath(), path);
            QCOMPARE(context->router()->depth(), depth);
            QVERIFY(find("eventCreatedScreen"));
        }
        waitForRequestsToLand();
        // No schedule request was sent, since there was no event id to add a slot to.
        for (const QJsonValue &entry : sandbox.requests())
            QVERIFY2(!entry["path"].toString().endsWith("/schedule"), qPrintable(entry["path"].toString()));

        press("backToEventsButton");
        QTRY_VERIFY(find("eventsScreen"));
    }

    void countsKeepTheirNumbersWhenARefetchFails()
    {
        openEventsTab();
        // True only when every pill has a count.
        const auto counted = [this] {
            for (const QVariant &pill : pills())
                if (pill.toMap().value("count").isNull())
                    return false;
            return true;
        };
        QTRY_VERIFY(counted());
        const QVariantList before = pills();

        // Every list GET now fails with 500, including retries, since count is -1.
        sandbox.addFault(
            {{"path", "/events"}, {"method", "GET"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        QueryClient *cache = context->core()->queries();
        // A separate observer on the "all" count query, owned by the unique_ptr, shows when the
        // refetch has failed.
        std::unique_ptr<QueryObserver> all(
            cache->watch(EventQueries(context->core()->api(), cache).eventCount("all"), nullptr));
        // Invalidating the count key makes the cache refetch the counts, which now fail.
        cache->invalidate(QueryKey{"events", "count"});
        QTRY_VERIFY_WITH_TIMEOUT(all->isError(), 5000); // after its one retry
        // The pills still show their earlier numbers after the failed refetch.
        QCOMPARE(pills(), before);
    }

    void refreshIndicatorOnlyWhileTheListIsFetchedAgain()
    {
        openEventsTab();
        QVERIFY(!find("refreshIndicator"));
        // The 800 ms delay keeps the pull-to-refresh indicator up long enough to be found.
        sandbox.addFault({{"path", "/events"}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 800}});
        press("refreshButton");
        QTRY_VERIFY(find("refreshIndicator"));
        snapshot("events-refreshing");
        QTRY_VERIFY(!find("refreshIndicator"));

        // A next page has its spinner below the rows, not this one.
        sandbox.addFault({{"path", "/events"}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 800}});
        // A delayed next-page fetch must show the spinner under the rows and not the refresh
        // indicator.
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        QTRY_VERIFY(find("moreSpinner"));
        QVERIFY(!find("refreshIndicator"));
        QTRY_VERIFY(rows() > 20);
    }

    // Answers another service may give: fields absent or unknown.
    void detailOfSparseAnswers_data()
    {
        // Each row gives an event object and the chips and orders tile texts it should produce.
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("ordersFigure");
        QTest::addColumn<QString>("ordersLine");

        // Unpaid orders alone give no figure and no line.
        QTest::newRow("no format, unpaid orders only")
            << QByteArray(R"({"stats":{"orders_unpaid":2}})") << QStringList() << ""
            << "";
        QTest::newRow("in person, unpaid orders only")
            << QByteArray(R"({"event_format":"offline","stats":{"orders_unpaid":2}})")
            << QStringList{"In-person"} << ""
            << "";
        // An unknown format string, or a format that is not a string, gives no chip.
        QTest::newRow("unknown format, no figures")
            << QByteArray(R"({"event_format":"hybrid"})") << QStringList() << ""
            << "";
        QTest::newRow("format of another type") << QByteArray(R"({"event_format":1})") << QStringList() << ""
                                                << "";
        // An age_limit of 18 adds the chip "18+". Paid and unpaid orders fill the figure and the
        // line.
        QTest::newRow("online, paid and unpaid")
            << QByteArray(
                   R"({"event_format":"online","age_limit":18,"stats":{"orders_paid":3,"orders_unpaid":1}})")
            << QStringList{"Online", "18+"} << "3 paid"
            << "1 unpaid";
        // Zero paid with no unpaid orders reads as "0 paid" and "all paid".
        QTest::newRow("in person, all paid")
            << QByteArray(R"({"event_format":"offline","dog_friendly":true,"stats":{"orders_paid":0}})")
            << QStringList{"In-person", "Dog-friendly"} << "0 paid"
            << "all paid";
    }

    void detailOfSparseAnswers()
    {
        QFETCH(QByteArray, event);
        QFETCH(QStringList, chips);
        QFETCH(QString, ordersFigure);
        QFETCH(QString, ordersLine);
        const QString uuid = "sparse-answer";
        // chopped(1) removes the event object's closing brace so uuid and name can be added. For
        // example, {"event_format":"hybrid"} becomes
        // {"success":true,"data":{"event_format":"hybrid","uuid":"sparse-answer","name":"Sparse"}}.
        answer("/events/" + uuid, R"({"success":true,"data":)" + event.chopped(1) +
                                      R"(,"uuid":"sparse-answer","name":"Sparse"}})");
        // An empty category list, so only the event's own fields shape the detail.
        answer("/events/" + uuid + "/ticket-categories", R"({"success":true,"data":[]})");
        signInAs("demo@tivora.app");
        // The detail is opened by route with no list, so only the canned answers are shown.
        context->router()->push("/events/" + uuid);
        QTRY_VERIFY(find("ordersTile"));

        QCOMPARE(shownDetail()->chips(), chips);
        QQuickItem *orders = find("ordersTile");
        QCOMPARE(orders->property("figure").toString(), ordersFigure);
        QCOMPARE(orders->property("line").toString(), ordersLine);
        // Only the rows without chips and figures are snapshotted.
        if (chips.isEmpty() && ordersFigure.isEmpty())
            snapshot("event-detail-sparse-en");
    }

    void categoryNamesFollowTheAnswersOrder()
    {
        const QString uuid = "ordered-names";
        answer("/events/" + uuid, R"({"success":true,"data":{"uuid":"ordered-names","name":"Names"}})");
        // Neither the interface language nor en, ru or sr: the first usable entry as written.
        answer("/events/" + uuid + "/ticket-categories", R"({"success":true,"data":[
            {"id":1,"name":{"it":"Normale","de":"Normal"},"price":null,"quantity":null,"sold":0},
            {"id":2,"name":{"zh":"  ","fr":"Billet","de":"Karte"},"price":null,"quantity":null,"sold":0},
            {"id":3,"name":{"en":"Standard","de":"Normal"},"price":null,"quantity":null,"sold":0}]})");
        signInAs("demo@tivora.app");
        context->router()->push("/events/" + uuid);
        // Waits until all three categories are shown, so their titles can be read in the answer's
        // order.
        QTRY_VERIFY(shownDetail() && shownDetail()->categories().size() == 3);
        QStringList titles;
        for (const QVariant &category : shownDetail()->categories())
            titles << category.toMap().value("title").toString();
        // First entry: Italian, the first as written. Second: the blank zh is skipped, so fr is
        // used. Third: en is preferred over de.
        QCOMPARE(titles, (QStringList{"Normale", "Billet", "Standard"}));
    }

    void russian()
    {
        openEventsTab();
        // The locale change is awaited so the screens below are already in Russian.
        test::await(context->i18n()->changeLocale("ru"));
        // The first pill's label must switch to "Все".
        QTRY_VERIFY(pills().first().toMap().value("label").toString() == QStringLiteral("Все"));
        snapshot("events-1280-ru");
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "clicked");
        QTRY_VERIFY(find("soldCard"));
        snapshot("events-detail-1280-ru");
        resize(1440, 900);
        snapshot("events-detail-1440-ru");
        resize(960, 800);
        QTRY_VERIFY(!find("detailPane"));
        snapshot("events-960-ru");

        press("createButton");
        QTRY_VERIFY(find("createForm"));
        snapshot("event-create-ru");
        // A Cyrillic name goes through the create form to the result screen.
        type("nameInput", QStringLiteral("Джазовый вечер"));
        press("submitButton");
        QTRY_VERIFY(find("eventCreatedScreen"));
        snapshot("event-created-ru");
    }
};

// Generates the main function that builds the application and runs every private slot as a test.
QTEST_MAIN(TestEvents)
#include "tst_events.moc"
