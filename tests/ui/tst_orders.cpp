/*
 * Drives the orders list screen against the sandbox, checking both the rows shown and the list
 * requests the sandbox records. initTestCase generates 45 extra orders under one event once for
 * the whole run, and keeps that event's uuid for the locked-event test. listRequests picks out the
 * list's own page requests by their per_page=20, and lastListRequest waits for every request to
 * land before taking the last of them. Tests open the list signed in, act by invoking signals and
 * methods on named items, through the filter sheet or by keys, and often arm sandbox faults first.
 */
#include "i18n/LocaleService.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QAbstractItemModelTester>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace tivora;

// The orders list against the sandbox's demo sales: paging, filters as sent, chips, the filter
// sheet, keys and the split beside the detail.
class TestOrders : public test::ClientWindowTest {
    Q_OBJECT

    QString generatedEvent;

    // The list's page requests the client sent, each as its query (Home asks for its own few).
    QList<QUrlQuery> listRequests()
    {
        QList<QUrlQuery> queries;
        // Only GETs whose query contains per_page=20 count, which leaves out requests with other
        // page sizes.
        for (const QJsonValue &entry : sandbox.requests("/orders"))
            if (entry["method"].toString() == "GET" && entry["query"].toString().contains("per_page=20"))
                queries.append(QUrlQuery(entry["query"].toString()));
        return queries;
    }

    QQuickItem *list() { return find("ordersList"); }
    QAbstractItemModel *model()
    {
        // The list's model property holds a QObject; qobject_cast gives null when it is not an
        // item model.
        return qobject_cast<QAbstractItemModel *>(list()->property("model").value<QObject *>());
    }
    int rows()
    {
        QQuickItem *shown = list();
        // Gives 0 when the list is not on screen, so QTRY checks keep waiting instead of
        // dereferencing null.
        return shown ? shown->property("count").toInt() : 0;
    }

    QQuickItem *row(int index)
    {
        QQuickItem *item = nullptr;
        // itemAtIndex can give null for a row whose delegate is not created, for example one
        // scrolled out of view, hence the QTRY_VERIFY(row(i)) in callers before reading a row.
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }

    void search(const QString &text)
    {
        // Emits the search field's textEdited signal with the whole text, without key events.
        QMetaObject::invokeMethod(find("ordersSearch"), "textEdited", Q_ARG(QString, text));
    }

    void chooseStatus(const QString &id)
    {
        // Emits the status filters' selected signal with a status id such as “paid”.
        QMetaObject::invokeMethod(find("statusFilters"), "selected", Q_ARG(QVariant, id));
    }

    void openOrders(const QString &path = "/orders")
    {
        signInAs("demo@tivora.app");
        context->router()->push(path);
        QTRY_VERIFY(find("ordersScreen"));
        // Waiting for at least one row lets callers start from a loaded first page.
        QTRY_VERIFY(rows() > 0);
    }

    // The sheet has risen to the window's top, for a picture of it.
    void waitForSheet()
    {
        // A scene y under 40 for the close button is taken as the sheet having reached the top.
        QTRY_VERIFY(find("filtersClose") && find("filtersClose")->mapToScene({0, 0}).y() < 40);
    }

    void openSheet()
    {
        press("filterButton");
        // filtersApply and paymentAny both present mark the sheet as built.
        QTRY_VERIFY(find("filtersApply"));
        QTRY_VERIFY(find("paymentAny"));
    }

    QStringList chipLabels()
    {
        QStringList labels;
        // chips is a list of maps, each of which contributes its label.
        for (const QVariant &chip : find("activeFilters")->property("chips").toList())
            labels.append(chip.toMap().value("label").toString());
        return labels;
    }

    // What the last list request asked for, once every request has been answered.
    QUrlQuery lastListRequest()
    {
        // Waiting first keeps a request still in flight from being missed; an empty query comes
        // back when no list request was sent.
        waitForRequestsToLand();
        const QList<QUrlQuery> sent = listRequests();
        return sent.isEmpty() ? QUrlQuery() : sent.last();
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        // Adds 45 orders under one event; a 201 with that event's uuid is required for the run to
        // go on.
        const auto made = sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/orders/generate",
                                          QJsonObject{{"count", 45}});
        QCOMPARE(made.status, 201);
        generatedEvent = made.body["data"]["event_uuid"].toString();
        QVERIFY(!generatedEvent.isEmpty());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void pagesAreAppendedAndRefreshedInPlace()
    {
        openOrders();
        QAbstractItemModel *orders = model();
        QVERIFY(orders);
        // The tester asks for more rows itself after each insert, so it pages on its own.
        auto tester = std::make_unique<QAbstractItemModelTester>(
            orders, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies count resets, inserts and removals: paging must insert, and neither paging nor
        // F5 may reset or remove.
        QSignalSpy resets(orders, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(orders, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(orders, &QAbstractItemModel::rowsRemoved);
        // The first page holds 20 rows, the page size the list asks for.
        QCOMPARE(rows(), 20);
        QTRY_COMPARE(find("ordersSummary")->property("visible").toBool(), true);
        QVERIFY(find("ordersSummary")->property("text").toString().endsWith(" orders in the period"));

        // Near the end the next page comes, with a spinner below the last row while it loads.
        sandbox.addFault({{"path", "/orders"}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 800}});
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        QTRY_VERIFY(find("moreSpinner"));
        QTRY_VERIFY(rows() > 20);
        // Scrolls to the end up to 20 times, each time waiting for another page of 20 (more than
        // 60 rows after the third pass), until at least 100 rows are shown; going from 20 to 100
        // takes at least four inserts.
        for (int i = 0; i < 20 && rows() < 100; ++i) {
            QMetaObject::invokeMethod(list(), "positionViewAtEnd");
            QTRY_VERIFY(rows() > 20 * (i + 1) || rows() >= 100);
        }
        QVERIFY(rows() >= 100);
        QVERIFY(inserts.size() >= 4);
        QCOMPARE(resets.size(), 0);

        // F5 asks for the pages it has again; the rows stay and change in place.
        tester.reset();
        QTRY_VERIFY(!find("moreSpinner"));
        waitForRequestsToLand();
        const int shown = rows();
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        QTRY_VERIFY(row(0));
        const QString first = row(0)->property("signature").toString();
        sandbox.clearRequests();
        QTest::keyClick(window, Qt::Key_F5);
        // F5 asks again for each loaded page: 100 rows shown means 5 page requests. The count
        // stays the same with no reset or removal, and the first row keeps its signature.
        QTRY_COMPARE(listRequests().size(), shown / 20);
        waitForRequestsToLand();
        QCOMPARE(rows(), shown);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removals.size(), 0);
        QTRY_VERIFY(row(0));
        QCOMPARE(row(0)->property("signature").toString(), first);
    }

    void aTallWindowFillsItself()
    {
        // At 2600 px one page of 20 does not fill the list, so at least a second page loads
        // without any scroll.
        resize(960, 2600);
        openOrders();
        // One page does not reach the window's foot: the next ones come without a scroll.
        QTRY_VERIFY(rows() >= 40);
        QTRY_VERIFY(list()->property("contentHeight").toReal() > list()->height());
    }

    void aFailedNextPageKeepsTheRows()
    {
        openOrders();
        QCOMPARE(rows(), 20);
        // Every list GET fails until the faults are cleared, the retry included; the 20 rows stay
        // and no state screen replaces them.
        sandbox.addFault(
            {{"path", "/orders"}, {"method", "GET"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        QTRY_VERIFY(find("moreSpinner"));
        QTRY_VERIFY_WITH_TIMEOUT(!find("moreSpinner"), 5000); // after its one retry
        QCOMPARE(rows(), 20);
        QVERIFY(!find("ordersState"));
        sandbox.clearFaults();
        // Scrolling back and then to the end again asks for the next page once the fault is gone.
        QMetaObject::invokeMethod(list(), "positionViewAtBeginning");
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        QTRY_VERIFY(rows() > 20);
    }

    void answersForOldParametersAreDropped()
    {
        openOrders();
        // "Paid" answers late; "Pending" was asked after it and is what the list shows.
        sandbox.addFault({{"path", "/orders"}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 900}});
        chooseStatus("paid");
        // Waits until the delayed “Paid” request is recorded before asking for “Pending”, so both
        // are in flight together.
        QTRY_COMPARE(listRequests().size() >= 2, true);
        chooseStatus("pending");
        waitForRequestsToLand();
        QTRY_VERIFY(rows() > 0);
        // A short wait lets the late answer arrive; the first rows shown, up to five, must still
        // all be Pending.
        QTest::qWait(50);
        for (int i = 0; i < std::min(rows(), 5); ++i) {
            QTRY_VERIFY(row(i));
            QCOMPARE(row(i)->property("statusLabel").toString(), QStringLiteral("Pending"));
        }
    }

    void filtersReachTheService_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("expected");
        // Each row gives an action, the query parameter it should set and the value expected:
        // cancelled sends status 3 and pending status 1, and the presets are dated from today.
        QTest::newRow("status before the statuses are known") << "status:cancelled"
                                                              << "status"
                                                              << "3";
        QTest::newRow("status pending") << "status:pending"
                                        << "status"
                                        << "1";
        QTest::newRow("search, typed quickly, trimmed") << "search"
                                                        << "search"
                                                        << "client5";
        // Last 7 days includes today, so date_from is six days back.
        QTest::newRow("preset last 7 days, from")
            << "preset:last7"
            << "date_from" << QDate::currentDate().addDays(-6).toString(Qt::ISODate);
        QTest::newRow("preset today, to") << "preset:today"
                                          << "date_to" << QDate::currentDate().toString(Qt::ISODate);
        QTest::newRow("payment method") << "payment:card"
                                        << "payment_method"
                                        << "card";
    }

    void filtersReachTheService()
    {
        QFETCH(QString, action);
        QFETCH(QString, parameter);
        QFETCH(QString, expected);
        openOrders();
        sandbox.clearRequests();
        // action splits at the colon into kind and value, for example preset:last7 into preset and
        // last7; search has no value.
        const QString kind = action.section(u':', 0, 0);
        const QString value = action.section(u':', 1);
        if (kind == "status") {
            chooseStatus(value);
        } else if (kind == "search") {
            // Three edits 100 ms apart and then a 500 ms pause; a single list request with
            // search=client5 shows the edits were combined and the spaces trimmed.
            search(" cl");
            QTest::qWait(100);
            search(" client");
            QTest::qWait(100);
            search(" client5  ");
            QTest::qWait(500);
        } else {
            openSheet();
            // Presets and payment methods are pressed in the sheet by name, for example
            // preset_last7; the Apply label counts the one pending filter.
            press(kind == "preset" ? "preset_" + value : "payment_" + value);
            QTRY_COMPARE(find("filtersApply")->property("label").toString(), QStringLiteral("Apply (1)"));
            press("filtersApply");
            QTRY_VERIFY(!find("filtersApply"));
            QTRY_COMPARE(find("filterBadge")->isVisible(), true);
        }
        QTRY_VERIFY(!listRequests().isEmpty());
        const QUrlQuery sent = lastListRequest();
        QCOMPARE(sent.queryItemValue(parameter), expected);
        if (kind == "search") {
            QCOMPARE(listRequests().size(), 1);
            QTRY_VERIFY(rows() > 0);
        }
    }

    void theRoutesEventIsLocked()
    {
        // The route carries the event's uuid and its display name; the name becomes the only chip.
        openOrders("/orders?eventUuid=" + generatedEvent + "&eventName=Generated%20sales");
        QTRY_COMPARE(chipLabels(), QStringList{"Generated sales"});
        // Every list request sent so far carries that event_uuid.
        for (const QUrlQuery &query : listRequests())
            QCOMPARE(query.queryItemValue("event_uuid"), generatedEvent);
        // The route's event has no remove button and does not light the filter badge.
        QVERIFY(!find("removeChip_event"));
        QVERIFY(!find("filterBadge"));

        // The sheet can neither clear nor reset it; a period comes on top of it.
        openSheet();
        QVERIFY(find("eventLockedNote"));
        QVERIFY(!find("eventClear"));
        // Reset is not interactive with only the route's event set, becomes interactive once a
        // period is picked, and after a reset the event row still shows the event.
        QVERIFY(!find("filtersReset")->property("interactive").toBool());
        press("preset_last30");
        QTRY_VERIFY(find("filtersReset")->property("interactive").toBool());
        press("filtersReset");
        QTRY_VERIFY(!find("filtersReset")->property("interactive").toBool());
        QCOMPARE(find("eventRowText")->property("text").toString(), QStringLiteral("Generated sales"));
        press("preset_last30");
        waitForSheet();
        snapshot("orders-filters-locked-en");
        press("filtersApply");
        QTRY_VERIFY(!find("filtersApply"));
        // After applying, the event and the period make two chips, and the last request carries
        // both.
        QTRY_COMPARE(chipLabels().size(), 2);
        const QUrlQuery sent = lastListRequest();
        QCOMPARE(sent.queryItemValue("event_uuid"), generatedEvent);
        QVERIFY(sent.hasQueryItem("date_from"));
    }

    void chipsRemoveTheirFilter()
    {
        openOrders();
        openSheet();
        press("preset_yesterday");
        press("payment_cash");
        // Two pending filters show as Apply (2); after applying, the badge's first child shows 2.
        QTRY_COMPARE(find("filtersApply")->property("label").toString(), QStringLiteral("Apply (2)"));
        press("filtersApply");
        QTRY_COMPARE(chipLabels().size(), 2);
        QTRY_VERIFY(!find("filtersApply"));
        // The payment chip sits at index 1, after the period chip.
        QCOMPARE(chipLabels().at(1), QStringLiteral("Cash at the venue"));
        QCOMPARE(find("filterBadge")->findChild<QQuickItem *>()->property("text").toString(),
                 QStringLiteral("2"));
        snapshot("orders-chips-en");

        // Removing a chip sends a new request without that filter; with both removed, the chip bar
        // and the badge go away.
        press("removeChip_period");
        QTRY_COMPARE(chipLabels(), QStringList{"Cash at the venue"});
        QUrlQuery sent = lastListRequest();
        QVERIFY(!sent.hasQueryItem("date_from"));
        QCOMPARE(sent.queryItemValue("payment_method"), QStringLiteral("cash"));
        press("removeChip_payment");
        QTRY_VERIFY(!find("activeFilters"));
        QVERIFY(!find("filterBadge"));
        sent = lastListRequest();
        QVERIFY(!sent.hasQueryItem("payment_method"));
    }

    void escapeDropsTheSheetsCopy()
    {
        openOrders();
        openSheet();
        press("preset_last7");
        press("payment_card");
        QTRY_COMPARE(find("filtersApply")->property("label").toString(), QStringLiteral("Apply (2)"));
        // The highlighted preset pressed again clears the period.
        press("preset_last7");
        QTRY_COMPARE(find("filtersApply")->property("label").toString(), QStringLiteral("Apply (1)"));
        // A third press sets the period again, so the snapshot shows it chosen.
        press("preset_last7");
        QTRY_VERIFY(find("periodLabel"));
        waitForSheet();
        snapshot("orders-filters-en");
        sandbox.clearRequests();
        // Escape drops the sheet's copy: no chips appear and no list request is sent.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!find("filtersApply"));
        QVERIFY(!find("activeFilters"));
        waitForRequestsToLand();
        QCOMPARE(listRequests().size(), 0);

        // The next opening starts from the list's filters, not from what was dropped.
        openSheet();
        // Reopened, the sheet shows plain Apply, no period and payment Any chosen.
        QCOMPARE(find("filtersApply")->property("label").toString(), QStringLiteral("Apply"));
        QVERIFY(!find("periodLabel"));
        QVERIFY(find("paymentAny")->property("chosen").toBool());
        press("filtersClose");
        QTRY_VERIFY(!find("filtersApply"));
    }

    void eventPickerSetsTheEvent()
    {
        openOrders();
        openSheet();
        press("eventRow");
        QTRY_VERIFY(find("eventPickerSearch"));
        sandbox.clearRequests();
        type("eventPickerSearch", "Many");
        QTRY_VERIFY(find("eventPickerList") && find("eventPickerList")->property("count").toInt() > 0);
        waitForRequestsToLand();
        // Every events request the picker sent asks for 50 per page.
        for (const QJsonValue &entry : sandbox.requests("/events")) {
            const QUrlQuery query(entry["query"].toString());
            QCOMPARE(query.queryItemValue("per_page"), QStringLiteral("50"));
        }
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(find("eventPickerList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first),
                                  Q_ARG(int, 0));
        QVERIFY(first);
        // Choosing the first event closes the picker and offers eventClear in the sheet; once
        // applied it is one removable chip and an event_uuid on the request.
        QMetaObject::invokeMethod(first, "clicked");
        QTRY_VERIFY(!find("eventPickerSearch"));
        QVERIFY(find("eventClear"));
        press("filtersApply");
        QTRY_COMPARE(chipLabels().size(), 1);
        QVERIFY(find("removeChip_event"));
        QVERIFY(!lastListRequest().queryItemValue("event_uuid").isEmpty());
    }

    void emptyAndFailedStates()
    {
        openOrders();
        search("no such buyer anywhere");
        QQuickItem *state = nullptr;
        // A search with no matches gives the Nothing found state, quoting the query.
        QTRY_VERIFY((state = find("ordersState")));
        QCOMPARE(state->property("title").toString(), QStringLiteral("Nothing found"));
        QCOMPARE(
            state->property("description").toString(),
            QStringLiteral("No orders match \"no such buyer anywhere\". Try a different filter or query."));

        // With every list GET failing, clearing the search and choosing Paid ends in the Error
        // state within 5 s, after the retries.
        sandbox.addFault(
            {{"path", "/orders"}, {"method", "GET"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        search("");
        chooseStatus("paid");
        QTRY_VERIFY_WITH_TIMEOUT(find("ordersState") && find("ordersState")->property("title").toString() ==
                                                            QStringLiteral("Error"),
                                 5000);
        QCOMPARE(find("ordersState")->property("description").toString(),
                 QStringLiteral("Couldn't load the list. Check your connection and try again."));
        sandbox.clearFaults();
        // The state's action loads the list again once the faults are cleared.
        press("sectionStateAction");
        QTRY_VERIFY(rows() > 0);
        QVERIFY(!find("ordersState"));
    }

    void keysSelectOpenSearchAndRefresh()
    {
        resize(960, 800);
        openOrders();
        // After two Down presses row 1 is current, and Return opens it on its own route.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QTRY_VERIFY(row(1) && row(1)->property("current").toBool());
        const QString second = row(1)->property("signature").toString();
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(context->router()->currentPath(), "/orders/" + second);
        context->router()->back();
        QTRY_VERIFY(find("ordersScreen"));

        // Ctrl+F focuses the search; F5 then sends exactly one list request.
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find("ordersSearch")->hasActiveFocus());
        sandbox.clearRequests();
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE(listRequests().size(), 1);
    }

    void splitBesideTheListOrPushedRoute()
    {
        // At 1440 wide, clicking a row opens the detail in a pane beside a 420 px list, and the
        // route stays /orders.
        resize(1440, 900);
        openOrders();
        QVERIFY(find("noOrderSelected"));
        snapshot("orders-split-1440-none-en");
        QTRY_VERIFY(row(0));
        const QString first = row(0)->property("signature").toString();
        QMetaObject::invokeMethod(row(0), "clicked");
        QTRY_VERIFY(!find("noOrderSelected"));
        QVERIFY(row(0)->property("selected").toBool());
        QQuickItem *pane = find("orderDetailPane");
        QVERIFY(pane);
        QCOMPARE(list()->parentItem()->width(), 420.0);
        QTRY_COMPARE(context->router()->currentPath(), QStringLiteral("/orders"));
        snapshot("orders-split-1440-en");

        // At 960 the pane goes away, and clicking a row pushes /orders/<signature> instead.
        resize(960, 800);
        QTRY_VERIFY(!find("orderDetailPane"));
        QTRY_VERIFY(row(1));
        const QString second = row(1)->property("signature").toString();
        QVERIFY(second != first);
        snapshot("orders-960-en");
        QMetaObject::invokeMethod(row(1), "clicked");
        QTRY_COMPARE(context->router()->currentPath(), "/orders/" + second);
        QTRY_VERIFY(find("orderDetailScreen"));
    }

    void russian()
    {
        resize(960, 800);
        openOrders();
        // After the switch to Russian, the first status filter reads Все and the summary mentions
        // за период.
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_COMPARE(
            find("statusFilters")->property("model").toList().first().toMap().value("label").toString(),
            QStringLiteral("Все"));
        QTRY_VERIFY(find("ordersSummary")->property("text").toString().contains(QStringLiteral("за период")));
        snapshot("orders-960-ru");
        // Widening to 1440 brings back the empty pane until a row is clicked.
        resize(1440, 900);
        QTRY_VERIFY(find("noOrderSelected"));
        QTRY_VERIFY(row(0));
        QMetaObject::invokeMethod(row(0), "clicked");
        QTRY_VERIFY(!find("noOrderSelected"));
        snapshot("orders-split-1440-ru");
        openSheet();
        press("preset_last7");
        press("payment_card");
        waitForSheet();
        snapshot("orders-filters-ru");
        press("eventRow");
        QTRY_VERIFY(find("eventPickerList") && find("eventPickerList")->property("count").toInt() > 0);
        waitForSheet();
        snapshot("orders-filters-picker-ru");
    }
};

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
