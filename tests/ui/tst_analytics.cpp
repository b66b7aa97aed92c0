/*
 * UI tests for the analytics screen, run in the full client against the sandbox. Each test
 * launches a fresh client and closes it signed out. They count the sandbox's logged GET requests
 * per report path, inject failing responses through sandbox faults, and seed the query cache
 * directly. Helpers read the visual tree by object name: KPI values, deltas, top-event names and
 * pill tabs. snapshots saves every tab for two languages and two widths.
 */
#include "api/AnalyticsQueries.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QJsonArray>
#include <QQuickStyle>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

using namespace tivora;

// The analytics tab against the sandbox's demo organizer: which reports are asked for on
// which tab, what an event choice changes, what a failed previous period hides, the keys,
// and every tab in pictures.
class TestAnalytics : public test::ClientWindowTest {
    Q_OBJECT

    QList<QUrlQuery> gets(const QString &path)
    {
        // Only GET entries are kept, each parsed from its logged query string, so parameters such
        // as start_date or event_uuid can be checked.
        QList<QUrlQuery> queries;
        for (const QJsonValue &entry : sandbox.requests(path))
            if (entry["method"].toString() == "GET")
                queries.append(QUrlQuery(entry["query"].toString()));
        return queries;
    }

    void chooseTab(const QString &tab)
    {
        // A tab is chosen by emitting the pills' selected signal with its name, then waiting for
        // the item named after it, for example "utm" then "utmTab".
        QQuickItem *pills = find("analyticsTabs");
        QVERIFY(pills);
        QMetaObject::invokeMethod(pills, "selected", Q_ARG(QVariant, tab));
        QTRY_VERIFY(find(tab + "Tab"));
    }

    QStringList statValues(const QString &grid)
    {
        QStringList values;
        // An absent grid gives an empty list, because findAllIn returns nothing for a null root.
        for (QQuickItem *value : findAllIn(find(grid), "statValue"))
            values.append(value->property("text").toString());
        return values;
    }

    // The delta texts shown on the sales tab's two cards.
    int deltasShown()
    {
        int shown = 0;
        // A card counts when its delta is both valid and non-null; the bool adds 0 or 1, so the
        // sales tab gives 0 to 2.
        for (QQuickItem *card : findAllIn(find("salesKpis"), "statCard"))
            shown += !card->property("delta").isNull() && card->property("delta").isValid();
        return shown;
    }

    QStringList topEventNames()
    {
        QStringList names;
        for (QQuickItem *name : findAll("topEventName"))
            names.append(name->property("text").toString());
        return names;
    }

    void openAnalytics()
    {
        signInAs("demo@tivora.app");
        // Home reads today's sales too: only what this tab asks for is counted.
        QTRY_VERIFY(find("homeScreen"));
        // Requests from the home screen are allowed to land, then cleared, so the counts below
        // hold only what the analytics screen asked for.
        waitForRequestsToLand();
        sandbox.clearRequests();
        context->router()->push("/analytics");
        QTRY_VERIFY(find("analyticsScreen"));
        waitForSalesTab();
    }

    void waitForSalesTab()
    {
        // The sales tab is ready once both KPI values and at least one top-event row are shown,
        // each waited for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(statValues("salesKpis").size() == 2, 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(!findAll("topEventRow").isEmpty(), 10'000);
    }

private slots:
    void initTestCase()
    {
        // The style must be set before any QML engine is created.
        QQuickStyle::setStyle("Basic");
        // The sandbox is started once for the whole binary; each test then launches its own
        // client.
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup() { signOutAndQuit(); }

    void utmAndConversionAreAskedOnlyOnTheirTabs()
    {
        openAnalytics();
        // Sales, popular and the previous period at once; the other two wait for their tabs.
        QTRY_VERIFY(find("salesChart"));
        waitForRequestsToLand();
        // Two sales reads: the chosen period and the previous one for the deltas.
        QCOMPARE(gets("/analytics/sales").size(), 2);
        QCOMPARE(gets("/analytics/popular").size(), 1);
        QCOMPARE(gets("/analytics/utm").size(), 0);
        QCOMPARE(gets("/analytics/conversion").size(), 0);

        chooseTab("utm");
        QTRY_VERIFY_WITH_TIMEOUT(find("utmContent"), 10'000);
        QCOMPARE(gets("/analytics/utm").size(), 1);
        // With no grouping chosen yet, the UTM report is asked for by source.
        QCOMPARE(gets("/analytics/utm").first().queryItemValue("group_by"), QStringLiteral("source"));
        QVERIFY(!findAll("utmRow").isEmpty());
        // Anyone can put markup into a UTM tag: it is shown as typed, never rendered.
        int markedUp = 0;
        for (QQuickItem *row : findAll("utmRow")) {
            for (QQuickItem *label : row->findChildren<QQuickItem *>()) {
                if (label->property("text").toString() != QStringLiteral("<b>partner</b>"))
                    continue;
                ++markedUp;
                QCOMPARE(label->property("textFormat").toInt(), 0); // Text.PlainText
            }
        }
        QVERIFY(markedUp > 0);
        QCOMPARE(gets("/analytics/conversion").size(), 0);

        chooseTab("conversion");
        QTRY_VERIFY_WITH_TIMEOUT(find("conversionContent"), 10'000);
        QCOMPARE(gets("/analytics/conversion").size(), 1);
        // The conversion funnel from the sandbox's demo data shows six steps.
        QCOMPARE(findAll("funnelStep").size(), 6);

        // F5 reloads the three that always run and the shown tab's, not the UTM read.
        sandbox.clearRequests();
        // The loading indicator must appear and then vanish, so the reload is proven to have run
        // before the log is counted.
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY(find("refreshIndicator"));
        QTRY_VERIFY_WITH_TIMEOUT(!find("refreshIndicator"), 10'000);
        waitForRequestsToLand();
        QCOMPARE(gets("/analytics/sales").size(), 2);
        QCOMPARE(gets("/analytics/popular").size(), 1);
        QCOMPARE(gets("/analytics/conversion").size(), 1);
        QCOMPARE(gets("/analytics/utm").size(), 0);
    }

    void anEventChangesTheSalesButNotTheTopEvents()
    {
        openAnalytics();
        waitForRequestsToLand();
        const QStringList allEvents = statValues("salesKpis");
        const QStringList top = topEventNames();
        QVERIFY(!top.isEmpty());
        QCOMPARE(find("eventButton")->property("label").toString(), QStringLiteral("All events"));

        // The picker searches its hundred events here, not at the service.
        sandbox.clearRequests();
        press("eventButton");
        QTRY_VERIFY(find("pickerSearch"));
        QTRY_COMPARE(find("pickerSearch")->property("visible").toBool(), true);
        QQuickItem *list = find("pickerList");
        QVERIFY(list);
        QTRY_VERIFY(list->property("count").toInt() > 0);
        // A single load of at most a hundred events backs the search.
        QVERIFY(list->property("count").toInt() <= 100);
        snapshot("analytics-event-picker-en");
        // One of the listed events, one with sales when the list has any.
        QSet<QString> selling;
        for (QQuickItem *topRow : findAll("topEventRow"))
            selling.insert(topRow->property("row").toMap().value("uuid").toString());
        const QVariantList listed =
            find("analyticsScreen")->findChild<QObject *>("eventPicker")->property("options").toList();
        QVERIFY(!listed.isEmpty());
        QVariantMap option = listed.first().toMap();
        // Prefers a listed event with sales; if none appears among the top rows, the first option
        // is kept.
        for (const QVariant &entry : listed) {
            if (selling.contains(entry.toMap().value("value").toString())) {
                option = entry.toMap();
                break;
            }
        }
        const QString chosen = option.value("label").toString();
        type("pickerSearch", chosen);
        QTRY_VERIFY(list->property("count").toInt() >= 1);
        // The search by the event's label must narrow the list below the full option count.
        QVERIFY(list->property("count").toInt() < listed.size());
        QVERIFY(find("pickerNone")); // "All events" stays above the matches
        QQuickItem *row = nullptr;
        // itemAtIndex returns a row only for delegates that exist, so every index up to the count
        // is tried until the label matches.
        for (int i = 0; i < list->property("count").toInt() && !row; ++i) {
            QQuickItem *match = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, match), Q_ARG(int, i));
            if (match && match->property("label").toString() == chosen)
                row = match;
        }
        QVERIFY(row);
        // The row's last child is its clickable area, so its clicked signal picks the event.
        QMetaObject::invokeMethod(row->childItems().last(), "clicked");
        QTRY_COMPARE(find("eventButton")->property("label").toString(), chosen);
        QTRY_VERIFY(!find("pickerSearch"));

        QTRY_VERIFY_WITH_TIMEOUT(statValues("salesKpis") != allEvents && statValues("salesKpis").size() == 2,
                                 10'000);
        waitForRequestsToLand();
        // Every sales read, current and previous, must carry the chosen event's uuid.
        for (const QUrlQuery &query : gets("/analytics/sales"))
            QCOMPARE(query.queryItemValue("event_uuid"), option.value("value").toString());
        QCOMPARE(gets("/analytics/sales").size(), 2);
        QCOMPARE(gets("/analytics/popular").size(), 0);
        // No popular or events request was made, so the top events are left as they were.
        QCOMPARE(gets("/events").size(), 0);
        QCOMPARE(topEventNames(), top);

        // "All events" clears the choice: the first figures come back from the cache.
        press("eventButton");
        QTRY_VERIFY(find("pickerNone"));
        press("pickerNone");
        QTRY_COMPARE(find("eventButton")->property("label").toString(), QStringLiteral("All events"));
        // The figures for all events return without waiting for the service, since the earlier
        // results are still cached.
        QTRY_COMPARE(statValues("salesKpis"), allEvents);

        // A top event opens its own page.
        QQuickItem *first = findAll("topEventRow").first();
        const QString uuid = first->property("row").toMap().value("uuid").toString();
        QVERIFY(!uuid.isEmpty());
        QMetaObject::invokeMethod(first, "clicked");
        // Opening a row routes to /events/ followed by that row's uuid.
        QTRY_COMPARE(context->router()->currentPath(), "/events/" + uuid);
        QTRY_VERIFY(find("eventDetailScreen"));
    }

    void aFailedPreviousPeriodHidesOnlyItsDeltasAndLine()
    {
        signInAs("demo@tivora.app");
        // The current week is already read; every sales request from now fails, so only the
        // previous period goes out, and fails (also when tried again).
        const QDate today = QDate::currentDate();
        // The report is shaped as the service sends it, keyed like the screen's own query for the
        // 7-day preset and no event, so the current week needs no request.
        const DateRange week = rangeForPreset("7d", today);
        const QJsonObject report{
            {"kpis", QJsonObject{{"total_revenue", 1500}}},
            {"series",
             QJsonObject{{"sales_by_day", QJsonArray{QJsonObject{{"date", today.toString(Qt::ISODate)},
                                                                 {"revenue", 1500},
                                                                 {"tickets_sold", 3}}}}}},
            {"meta", QJsonObject{{"currency_code", "EUR"},
                                 {"start_date", week.startText()},
                                 {"end_date", week.endText()}}}};
        context->core()->queries()->setQueryData(AnalyticsQueries::salesKey(week, QString()), report);
        // A count of -1 keeps the fault for every matching request rather than a fixed number.
        sandbox.addFault({{"method", "GET"},
                          {"path", "/analytics/sales"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});

        context->router()->push("/analytics");
        QTRY_VERIFY(find("analyticsScreen"));
        // One request for the previous period plus its retry, both failing.
        QTRY_VERIFY_WITH_TIMEOUT(gets("/analytics/sales").size() == 2, 10'000); // tried twice
        waitForRequestsToLand();
        QTRY_VERIFY(!findAll("topEventRow").isEmpty());
        // The seeded report alone fills the cards: revenue 1500 in EUR is shown as "€1.5K", and
        // the one day's 3 tickets as "3".
        QCOMPARE(statValues("salesKpis"), QStringList({"€1.5K", "3"}));
        QCOMPARE(deltasShown(), 0);
        QVERIFY(!find("analyticsError"));
        QQuickItem *chart = find("salesChart");
        QVERIFY(chart);
        // The chart stays, with only the previous-period line and its legend entry hidden.
        QVERIFY(!find("salesPlot")->property("previousShown").toBool());
        QVERIFY(!find("chartLegendPrevious"));
        QVERIFY(find("chartLegend"));

        // Once it answers, both deltas and the dashed line are there.
        sandbox.clearFaults();
        // F5 reloads after the fault is cleared, so the previous period can now answer.
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(deltasShown(), 2, 10'000);
        QTRY_VERIFY(find("salesPlot")->property("previousShown").toBool());
        QVERIFY(find("chartLegendPrevious"));
    }

    void eachTabShowsItsOwnError_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QString>("shown");
        const QStringList salesAndPopular{"/analytics/sales", "/analytics/popular"};
        QTest::newRow("sales: both of its reads") << "sales" << salesAndPopular << "analyticsError";
        // When only the popular read fails, the sales tab still shows its figures, with the empty
        // top-events state instead of the whole-tab error.
        QTest::newRow("sales: the popular read alone")
            << "sales" << QStringList{"/analytics/popular"} << "topEmpty";
        QTest::newRow("top: both of its reads") << "top" << salesAndPopular << "analyticsError";
        QTest::newRow("utm") << "utm" << QStringList{"/analytics/utm"} << "analyticsError";
        // On the UTM tab, failing sales reads must not replace its content with an error.
        QTest::newRow("utm: the sales reads are not its own") << "utm" << salesAndPopular << "utmContent";
        QTest::newRow("conversion") << "conversion" << QStringList{"/analytics/conversion"}
                                    << "analyticsError";
    }

    void eachTabShowsItsOwnError()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, failing);
        QFETCH(QString, shown);
        signInAs("demo@tivora.app");
        // Errors without a message, also when tried again.
        for (const QString &path : failing)
            sandbox.addFault(
                {{"method", "GET"}, {"path", path}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        context->router()->push("/analytics");
        QTRY_VERIFY(find("analyticsScreen"));
        chooseTab(tab);
        QTRY_VERIFY_WITH_TIMEOUT(find(shown), 10'000);
        // For rows whose expected item is not the error, the tab must also show no error, and the
        // test ends there.
        if (shown != "analyticsError") {
            QVERIFY(!find("analyticsError"));
            return;
        }
        // Only the error: no figures, no sections.
        QVERIFY(findAll("statCard").isEmpty());
        QVERIFY(!find("salesChart") && !find("topEvents") && !find("allEvents"));
        if (tab == "sales")
            snapshot("analytics-error-en");

        // Retry reloads; the tab's figures come.
        sandbox.clearFaults();
        // The error's action button retries; with the faults gone, the cards must return.
        press("sectionStateAction");
        QTRY_VERIFY_WITH_TIMEOUT(!find("analyticsError"), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(!findAll("statCard").isEmpty(), 10'000);
    }

    void aGroupingAsksForItsRows()
    {
        openAnalytics();
        chooseTab("utm");
        QTRY_VERIFY_WITH_TIMEOUT(!findAll("utmRow").isEmpty(), 10'000);
        sandbox.clearRequests();
        press("groupingChip");
        QTRY_VERIFY(find("pickerList"));
        QQuickItem *row = nullptr;
        // Index 2 of the grouping list is expected to be "By campaign", as checked next.
        QMetaObject::invokeMethod(find("pickerList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, 2));
        QVERIFY(row);
        QCOMPARE(row->property("label").toString(), QStringLiteral("By campaign"));
        QMetaObject::invokeMethod(row->childItems().last(), "clicked");
        // The new grouping is a new report: the tab waits for it, then names the grouping.
        QTRY_VERIFY_WITH_TIMEOUT(find("groupingChip"), 10'000);
        QCOMPARE(find("groupingChip")->property("label").toString(), QStringLiteral("By campaign"));
        QTRY_VERIFY_WITH_TIMEOUT(gets("/analytics/utm").size() == 1, 10'000);
        QCOMPARE(gets("/analytics/utm").first().queryItemValue("group_by"), QStringLiteral("campaign"));
        // The rows are titled by their campaign now.
        QTRY_VERIFY_WITH_TIMEOUT(!findAll("utmRow").isEmpty(), 10'000);
        QStringList titles;
        for (QQuickItem *title : findAll("cardTitle"))
            titles.append(title->property("text").toString());
        // Rows are titled by campaign name, or by "No campaign" for rows without one; the joined
        // titles are printed on failure.
        QVERIFY2(titles.contains("spring_sale") || titles.contains("No campaign"),
                 qPrintable(titles.join(", ")));
    }

    void pickersCloseWithEscape_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("picker");
        QTest::newRow("period") << "sales"
                                << "calendarButton"
                                << "periodPicker";
        QTest::newRow("event") << "sales"
                               << "eventButton"
                               << "eventPicker";
        QTest::newRow("grouping") << "utm"
                                  << "groupingChip"
                                  << "groupingPicker";
    }

    void pickersCloseWithEscape()
    {
        QFETCH(QString, tab);
        QFETCH(QString, opener);
        QFETCH(QString, picker);
        openAnalytics();
        chooseTab(tab);
        QTRY_VERIFY_WITH_TIMEOUT(find(opener), 10'000);
        QQuickItem *screen = find("analyticsScreen");
        // The sheet is looked up through the screen's QObject children, because find sees only
        // visible items and the sheet starts closed.
        QObject *sheet = screen->findChild<QObject *>(picker);
        QVERIFY(sheet);
        press(opener);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::keyClick(window, Qt::Key_Escape);
        // Escape closes the sheet: visible becomes false, not merely opened.
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    void periodAndTabsByKeyboard()
    {
        openAnalytics();
        // The period: a new week of 30 days asks for its own range.
        sandbox.clearRequests();
        press("periodButton");
        QTRY_VERIFY(find("pickerList"));
        QQuickItem *row = nullptr;
        // Index 1 of the period list is the 30-day preset, as the button's label then confirms.
        QMetaObject::invokeMethod(find("pickerList"), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, 1));
        QVERIFY(row);
        QMetaObject::invokeMethod(row->childItems().last(), "clicked");
        QTRY_COMPARE(find("periodButton")->property("label").toString(), QStringLiteral("30 days"));
        QTRY_VERIFY(!gets("/analytics/sales").isEmpty());
        const QDate today = QDate::currentDate();
        // A 30-day range ending today starts 29 days back, since today is counted.
        QCOMPARE(gets("/analytics/sales").first().queryItemValue("start_date"),
                 today.addDays(-29).toString(Qt::ISODate));

        // Tab reaches the pills; Space and Enter choose.
        const QList<QQuickItem *> pills = findAllIn(find("analyticsTabs"), "pillText");
        QCOMPARE(pills.size(), 4);
        // The fourth pill is the top-events tab; its pill is the parent of the text item.
        QQuickItem *top = pills.at(3)->parentItem();
        top->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(find("topTab"));
        // Backtab moves the focus to the previous pill, the conversion tab, which Return then
        // chooses.
        QTest::keyClick(window, Qt::Key_Backtab);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(find("conversionTab"));
    }

    void snapshots()
    {
        openAnalytics();
        // Two languages, two widths and four tabs give 16 tab pictures, plus one tooltip picture
        // per language and width.
        for (const QString language : {"en", "ru"}) {
            test::await(context->i18n()->changeLocale(language));
            for (int width : {960, 1440}) {
                resize(width, 1300);
                for (const QString tab : {"sales", "utm", "conversion", "top"}) {
                    chooseTab(tab);
                    QTRY_VERIFY_WITH_TIMEOUT(find(tab == "sales"        ? "salesChart"
                                                  : tab == "utm"        ? "utmContent"
                                                  : tab == "conversion" ? "conversionContent"
                                                                        : "topCards"),
                                             10'000);
                    // Waits for any reload to end, so the picture shows final figures rather than
                    // the loading indicator.
                    QTRY_VERIFY(!find("refreshIndicator"));
                    snapshot(QStringLiteral("analytics-%1-%2-%3").arg(tab).arg(width).arg(language));
                }
                // The crosshair by keyboard, with both periods in its tooltip.
                chooseTab("sales");
                QQuickItem *chart = find("salesChart");
                // The tooltip must show both periods, so the previous-period line has to be drawn
                // first.
                QTRY_VERIFY(chart && find("salesPlot")->property("previousShown").toBool());
                chart->forceActiveFocus();
                // Five Right presses move the keyboard crosshair onto a point, so its tooltip
                // opens.
                for (int i = 0; i < 5; ++i)
                    QTest::keyClick(window, Qt::Key_Right);
                QTRY_VERIFY(find("chartTooltip"));
                QVERIFY(find("tooltipPreviousRow"));
                snapshot(QStringLiteral("analytics-sales-tooltip-%1-%2").arg(width).arg(language));
                // Escape hides the tooltip before the next width or language.
                QTest::keyClick(window, Qt::Key_Escape);
                QTRY_VERIFY(!find("chartTooltip"));
            }
        }
    }
};

// Creates the application object that the window tests need and runs every private slot as a test.
QTEST_MAIN(TestAnalytics)
#include "tst_analytics.moc"
