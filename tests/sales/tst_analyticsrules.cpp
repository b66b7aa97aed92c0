/*
 * Unit tests for the analytics rules: how a preset and the current time give a date range and the
 * equal range just before it, how two totals become a shown delta, how report JSON becomes KPI
 * figures and one chart value per day, and which query keys and enabled flags AnalyticsQueries
 * gives a selection. Each data-driven slot is paired with a `_data` table whose columns it fetches
 * by name and compares. The helpers flatten ranges and value lists into strings, so a failing
 * QCOMPARE prints readable text. The slots share no state: each one builds its own inputs.
 */
#include "api/AnalyticsQueries.h"
#include "data/AnalyticsRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>
#include <limits>

using namespace tivora;

namespace {

// Parses the text and returns its top-level object. Malformed JSON or a non-object document gives
// an empty QJsonObject, which the rules then read as a report with no fields.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// QString::number uses its default general format, so 10.5 prints as "10.5" and 0 as "0", with no
// trailing zeros. That is the form the expected strings use.
QString numbers(const QList<double> &values)
{
    QStringList parts;
    for (const double value : values)
        parts.append(QString::number(value));
    return parts.join(u',');
}

// Packs start, end and day count into one "start..end/days" string, so a mismatch shows all three
// parts at once.
QString range(const DateRange &r)
{
    return r.startText() + QStringLiteral("..") + r.endText() + u'/' + QString::number(r.days);
}

} // namespace

// Analytics: periods and their predecessors, deltas, the chart's days, labels and scale.
class TestAnalyticsRules : public QObject {
    Q_OBJECT

private slots:
    // Each expected range ends on the calendar day of `now` and spans `days` days counting both
    // ends. For 7d on the 16th that is 16 − 6 = the 10th through the 16th. The previous range has
    // the same length and ends the day before the current one starts: the 3rd through the 9th.
    void periods_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previous");
        QTest::newRow("30d on 31 March")
            << "30d" << QDateTime(QDate(2026, 3, 31), QTime(12, 0)) << "2026-03-02..2026-03-31/30"
            << "2026-01-31..2026-03-01/30";
        QTest::newRow("7d on a Wednesday")
            << "7d" << QDateTime(QDate(2026, 12, 16), QTime(8, 0)) << "2026-12-10..2026-12-16/7"
            << "2026-12-03..2026-12-09/7";
        QTest::newRow("90d") << "90d" << QDateTime(QDate(2026, 12, 16), QTime(8, 0))
                             << "2026-09-18..2026-12-16/90"
                             << "2026-06-20..2026-09-17/90";
        // "1y" is not one of the known presets, so it gives exactly the same ranges as the 90d row
        // above.
        QTest::newRow("anything else is 90 days")
            << "1y" << QDateTime(QDate(2026, 12, 16), QTime(8, 0)) << "2026-09-18..2026-12-16/90"
            << "2026-06-20..2026-09-17/90";
        // Just after midnight, a week after the 23-hour day: calendar days, not hours.
        QTest::newRow("7d after the spring clock change")
            << "7d" << QDateTime(QDate(2026, 4, 3), QTime(0, 30)) << "2026-03-28..2026-04-03/7"
            << "2026-03-21..2026-03-27/7";
        // The time 23:59 shows that the time of day never moves the end day. Both ranges cross the
        // year boundary by plain day arithmetic.
        QTest::newRow("7d across the new year")
            << "7d" << QDateTime(QDate(2027, 1, 3), QTime(23, 59)) << "2026-12-28..2027-01-03/7"
            << "2026-12-21..2026-12-27/7";
    }

    void periods()
    {
        QFETCH(QString, preset);
        QFETCH(QDateTime, now);
        QFETCH(QString, current);
        QFETCH(QString, previous);
        // previousRange is derived from the chosen range, not from `now`, so any error in the
        // current range carries into the previous one.
        const DateRange chosen = rangeForPreset(preset, now);
        QCOMPARE(range(chosen), current);
        QCOMPARE(range(previousRange(chosen)), previous);
    }

    // The direction carries the sign and the percent is the rounded magnitude. For 1 against 3: (1
    // − 3) / 3 = −66.7 %, which gives down 67. Against −50: a change of +100 over a magnitude of
    // 50 is expected as up 200. A zero previous gives "flat" only when the current value is also
    // zero. Otherwise, like NaN or an infinite input, it gives no delta.
    void deltas_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QString>("direction"); // empty: no delta
        QTest::addColumn<int>("percent");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("150 against 100") << 150.0 << 100.0 << "up" << 50;
        QTest::newRow("0 against 0") << 0.0 << 0.0 << "flat" << 0;
        QTest::newRow("80 against 0") << 80.0 << 0.0 << "" << 0;
        QTest::newRow("90 against 100") << 90.0 << 100.0 << "down" << 10;
        QTest::newRow("rounds the absolute value") << 1.0 << 3.0 << "down" << 67;
        QTest::newRow("against a negative") << 50.0 << -50.0 << "up" << 200;
        QTest::newRow("not a number") << nan << 100.0 << "" << 0;
        QTest::newRow("infinite previous") << 10.0 << inf << "" << 0;
    }

    // The direction column doubles as the presence flag: an empty direction means deltaDisplay
    // must return nullopt, and the fields are checked only when a value is shown.
    void deltas()
    {
        QFETCH(double, current);
        QFETCH(double, previous);
        QFETCH(QString, direction);
        QFETCH(int, percent);
        // calcDeltaPercent feeds straight into deltaDisplay, so each row checks the two functions
        // as one pipeline.
        const std::optional<DeltaDisplay> shown = deltaDisplay(calcDeltaPercent(current, previous));
        QCOMPARE(shown.has_value(), !direction.isEmpty());
        if (shown) {
            QCOMPARE(shown->direction, direction);
            QCOMPARE(shown->percent, percent);
        }
    }

    // Revenue is read from kpis.total_revenue, which may be a number or a numeric string. Tickets
    // are summed over series.sales_by_day: 2.0 + "3" = 5. Against the previous report, revenue 150
    // vs "100" is up 50 %. Tickets 5 vs 10 is down 50 %.
    void kpisWithAndWithoutThePreviousPeriod()
    {
        const QJsonObject current =
            json(R"({"kpis": {"total_revenue": 150},)"
                 R"("series": {"sales_by_day": [{"date": "2026-03-30", "revenue": 100, "tickets_sold": 2.0},)"
                 R"({"date": "2026-03-31", "revenue": 50, "tickets_sold": "3"}]}})");
        const QJsonObject previous =
            json(R"({"kpis": {"total_revenue": "100"},)"
                 R"("series": {"sales_by_day": [{"date": "2026-03-01", "tickets_sold": 10}]}})");
        // Both deltas are dereferenced without a check, so this call must return them as engaged
        // optionals whenever a previous report is given.
        const SalesKpis both = salesKpis(current, previous);
        QCOMPARE(both.revenue, 150.0);
        QCOMPARE(both.tickets, 5.0);
        QCOMPARE(both.revenueDelta->direction, QStringLiteral("up"));
        QCOMPARE(both.revenueDelta->percent, 50);
        QCOMPARE(both.ticketsDelta->direction, QStringLiteral("down"));
        QCOMPARE(both.ticketsDelta->percent, 50);

        // A failed previous read hides the deltas and nothing else.
        const SalesKpis alone = salesKpis(current, std::nullopt);
        QCOMPARE(alone.revenue, 150.0);
        QCOMPARE(alone.tickets, 5.0);
        QVERIFY(!alone.revenueDelta && !alone.ticketsDelta);

        // No report yet: zeros; absent fields are zeros too.
        const SalesKpis none = salesKpis(std::nullopt, previous);
        // With no current report, the figures fall to zero even though a previous report is
        // passed.
        QCOMPARE(none.revenue, 0.0);
        // An object whose series has no sales_by_day array counts as zero tickets, not as an
        // error.
        QCOMPARE(reportTickets(json(R"({"series": {}})")), 0.0);
    }

    // dailyRevenue returns one value per calendar day from start to end inclusive, in day order.
    // Days without an entry are 0, entries outside the range are dropped, and only the first entry
    // for a duplicated day counts. An end before the start or an invalid start gives an empty
    // list.
    void missingDaysAreZero_data()
    {
        QTest::addColumn<QByteArray>("salesByDay");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<double>>("values");

        QTest::newRow("missing days are 0")
            << QByteArray(R"([{"date":"2026-03-02","revenue":120.5,"tickets_sold":3},
                             {"date":"2026-03-05","revenue":40,"tickets_sold":1}])")
            << "2026-03-01"
            << "2026-03-05" << QList<double>{0, 120.5, 0, 0, 40};
        QTest::newRow("across a month end")
            << QByteArray(R"([{"date":"2026-03-01","revenue":7}])") << "2026-02-27"
            << "2026-03-01" << QList<double>{0, 0, 7};
        QTest::newRow("days outside the range are left out")
            << QByteArray(R"([{"date":"2026-02-28","revenue":9},{"date":"2026-03-01","revenue":1}])")
            << "2026-03-01"
            << "2026-03-01" << QList<double>{1};
        QTest::newRow("the first entry of a day counts")
            << QByteArray(R"([{"date":"2026-03-01","revenue":5},{"date":"2026-03-01","revenue":8}])")
            << "2026-03-01"
            << "2026-03-01" << QList<double>{5};
        QTest::newRow("entry without revenue, extra fields")
            << QByteArray(R"([{"date":"2026-03-01","orders":4},{"date":"2026-03-02","revenue":2.0,"x":1}])")
            << "2026-03-01"
            << "2026-03-02" << QList<double>{0, 2};
        QTest::newRow("nothing sold") << QByteArray("[]") << "2026-03-01"
                                      << "2026-03-03" << QList<double>{0, 0, 0};
        QTest::newRow("end before start") << QByteArray("[]") << "2026-03-03"
                                          << "2026-03-01" << QList<double>{};
        // QDate::fromString on an empty string gives an invalid date, which is what makes this row
        // return an empty list.
        QTest::newRow("unreadable start") << QByteArray("[]") << ""
                                          << "2026-03-01" << QList<double>{};
    }

    void missingDaysAreZero()
    {
        QFETCH(QByteArray, salesByDay);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QList<double>, values);
        // Wraps the table's array as series.sales_by_day, the only part of the report this
        // overload reads.
        const QJsonObject report{
            {"series", QJsonObject{{"sales_by_day", QJsonDocument::fromJson(salesByDay).array()}}}};
        QCOMPARE(tivora::dailyRevenue(report, QDate::fromString(start, Qt::ISODate),
                                      QDate::fromString(end, Qt::ISODate)),
                 values);
    }

    // Over the report's own period, and one value a day across the clock change.
    void daysOfTheReportsPeriod()
    {
        // The one-argument dailyRevenue takes its range from meta.start_date and meta.end_date.
        // The entries here are out of order, one revenue is a numeric string, and one date falls
        // before the start. Over the four days the result is 10.5, 0, 30, 0.
        const QJsonObject report =
            json(R"({)"
                 R"("series": {"sales_by_day": [{"date": "2026-03-03", "revenue": 30},)"
                 R"({"date": "2026-03-01", "revenue": "10.5"},)"
                 R"({"date": "2026-02-20", "revenue": 999}]},)"
                 R"("meta": {"start_date": "2026-03-01", "end_date": "2026-03-04"}})");
        QCOMPARE(numbers(dailyRevenue(report)), QStringLiteral("10.5,0,30,0"));
        // Four calendar days must give four values, one per day from start to end, however long
        // each day is on the clock.
        QCOMPARE(dailyRevenue(report, QDate(2026, 3, 28), QDate(2026, 3, 31)).size(), 4);
        // Without meta there are no range dates, so no days are produced.
        QVERIFY(dailyRevenue(QJsonObject()).isEmpty());
    }

    void readKeys()
    {
        // A seven-day week, so previousSales must key the seven days just before it.
        const DateRange week{QDate(2026, 12, 10), QDate(2026, 12, 16), 7};
        AnalyticsSelection selection{week, "ev-1", "sales", "source"};
        // The queries object is built with a null argument. The test reads only the key and the
        // enabled flag of the descriptors it returns.
        AnalyticsQueries queries(nullptr);
        // The previous period is keyed apart even where its dates meet another read's.
        QCOMPARE(QJsonDocument(queries.previousSales(selection).key).toJson(QJsonDocument::Compact),
                 QByteArray(R"(["analytics","sales",{"end_date":"2026-12-09","event_uuid":"ev-1",)"
                            R"("previous":true,"start_date":"2026-12-03"}])"));
        // The popular events ignore the event.
        QCOMPARE(queries.popular(selection).key, AnalyticsQueries::popularKey(week));
        // UTM and conversion run only on their tabs.
        QVERIFY(!queries.utm(selection).enabled);
        QVERIFY(!queries.conversion(selection).enabled);
        // The flags are derived from the selection passed on each call, so changing activeTab and
        // calling again is enough to flip them.
        selection.activeTab = "utm";
        QVERIFY(queries.utm(selection).enabled);
        QVERIFY(!queries.conversion(selection).enabled);
        selection.activeTab = "conversion";
        QVERIFY(queries.conversion(selection).enabled);
        // An empty report falls back to "EUR". When meta.currency_code is present it is returned
        // unchanged.
        QCOMPARE(reportCurrency(QJsonObject()), QStringLiteral("EUR"));
        QCOMPARE(reportCurrency(json(R"({"meta": {"currency_code": "RSD"}})")), QStringLiteral("RSD"));
    }
};

// Builds a main() that runs the slots under a non-GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAnalyticsRules)
#include "tst_analyticsrules.moc"
