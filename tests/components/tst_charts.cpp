/*
 * Unit tests for the chart classes, run with QtTest: the sales chart geometry (smooth curve
 * pieces, scale, points, peaks, grid, label spacing), the SalesAreaPlot item's handling of values,
 * labels, crosshair and tooltip texts, the BarWidths rules, the funnel step figures and the
 * BarListModel rows. Most tests are data driven: a *_data slot fills named columns and rows, and
 * the slot of the same name fetches each row and compares. The sizes used put the inner plotting
 * area 12 in from the left and right, 16 from the top and 8 from the bottom, so expected
 * coordinates come out round.
 */
#include "charts/BarListModel.h"
#include "charts/BarWidths.h"
#include "charts/FunnelStepFigures.h"
#include "charts/SalesAreaPlot.h"
#include "charts/SalesChartGeometry.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using Points = QList<QPointF>;

// Used where only the number of days matters, such as spacing along x.
QList<double> repeated(qsizetype count, double value)
{
    return QList<double>(count, value);
}

// Consecutive ISO dates, one per day, starting at `first`.
QStringList days(const QString &first, int count)
{
    QStringList dates;
    const QDate start = QDate::fromString(first, Qt::ISODate);
    for (int i = 0; i < count; ++i)
        dates << start.addDays(i).toString(Qt::ISODate);
    return dates;
}

// Turns doubles into the QVariantList form that SalesAreaPlot::setValues takes.
QVariantList variants(const QList<double> &values)
{
    QVariantList list;
    for (double value : values)
        list << value;
    return list;
}

// Reads one string key from each label map the plot hands out, in order; a missing key gives an
// empty string.
QStringList field(const QVariantList &labels, const char *name)
{
    QStringList texts;
    for (const QVariant &label : labels)
        texts << label.toMap().value(QLatin1String(name)).toString();
    return texts;
}

// Same as field for a numeric key; a missing or non-numeric key reads as 0.
QList<qreal> numbers(const QVariantList &labels, const char *name)
{
    QList<qreal> values;
    for (const QVariant &label : labels)
        values << label.toMap().value(QLatin1String(name)).toReal();
    return values;
}

} // namespace

// Lets QTest keep lists of CurveSegment in a data column.
Q_DECLARE_METATYPE(CurveSegment)

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the points and the cubic pieces smoothSegments must make, one piece per gap
    // between neighbouring points.
    void controlPoints_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<QList<CurveSegment>>("segments");

        // Inner pieces reach out 0.2 of the distance between the point's two neighbours; at
        // either end the missing neighbour is the end point itself.
        QTest::newRow("three points")
            << Points{{0, 100}, {10, 50}, {20, 80}}
            << QList<CurveSegment>{{QPointF(2, 90), QPointF(6, 54), QPointF(10, 50)},
                                   {QPointF(14, 46), QPointF(18, 74), QPointF(20, 80)}};
        // The middle pieces use both neighbours: the second piece's first control is (10,10) +
        // 0.2·((20,0) − (0,0)) = (14,10) and its second control is (20,0) − 0.2·((30,30) −
        // (10,10)) = (16,−4).
        QTest::newRow("four points") << Points{{0, 0}, {10, 10}, {20, 0}, {30, 30}}
                                     << QList<CurveSegment>{
                                            {QPointF(2, 2), QPointF(6, 10), QPointF(10, 10)},
                                            {QPointF(14, 10), QPointF(16, -4), QPointF(20, 0)},
                                            {QPointF(24, 4), QPointF(28, 24), QPointF(30, 30)}};
        // With two points both ends stand in for the missing neighbours: (0,0) + 0.2·(10,20) =
        // (2,4) and (10,20) − 0.2·(10,20) = (8,16).
        QTest::newRow("two points") << Points{{0, 0}, {10, 20}}
                                    << QList<CurveSegment>{{QPointF(2, 4), QPointF(8, 16), QPointF(10, 20)}};
        // A single point or no point makes no piece.
        QTest::newRow("one point") << Points{{5, 5}} << QList<CurveSegment>{};
        QTest::newRow("none") << Points{} << QList<CurveSegment>{};
    }

    void controlPoints()
    {
        QFETCH(Points, points);
        QFETCH(QList<CurveSegment>, segments);
        // The two controls and the end of each piece are compared one by one below.
        const QList<CurveSegment> made = SalesChartGeometry::smoothSegments(points);
        QCOMPARE(made.size(), segments.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            QCOMPARE(made.at(i).control1, segments.at(i).control1);
            QCOMPARE(made.at(i).control2, segments.at(i).control2);
            QCOMPARE(made.at(i).end, segments.at(i).end);
        }
        // The drawn path is made of exactly these pieces.
        const QPainterPath path = SalesChartGeometry::smoothPath(points);
        // Each cubicTo adds three path elements (first control, second control, end) after the
        // single moveTo, so n pieces give 1 + 3n elements; one point still gives the lone moveTo,
        // while an empty list must give an empty path.
        QCOMPARE(path.elementCount(), points.isEmpty() ? 0 : 1 + 3 * made.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            // Element 1 + 3i is the first control of piece i and element 3 + 3i its end point.
            QCOMPARE(QPointF(path.elementAt(int(1 + 3 * i))), made.at(i).control1);
            QCOMPARE(QPointF(path.elementAt(int(3 + 3 * i))), made.at(i).end);
        }
    }

    void geometry_data()
    {
        // Columns: the current values, the previous period, the expected scale, both periods'
        // points and the indexes marked as peaks.
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("previous");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<Points>("points");
        QTest::addColumn<Points>("previousPoints");
        QTest::addColumn<QList<int>>("peaks");

        // 124 × 40: the inner area is 100 wide from x 12 and 16 high from y 16 to 32.
        QTest::newRow("rising") << QList<double>{0, 50, 100} << QList<double>{} << 100.0
                                << Points{{12, 32}, {62, 24}, {112, 16}} << Points{} << QList<int>{2};
        // Both days at the top value are peaks; the middle 10 of 40 sits at 32 − 16·10/40 = 28.
        QTest::newRow("two equal peaks")
            << QList<double>{40, 10, 40} << QList<double>{} << 40.0 << Points{{12, 16}, {62, 28}, {112, 16}}
            << Points{} << QList<int>{0, 2};
        // With nothing above zero the scale falls back to 1, every point lies on the bottom line
        // at 32 and no day is a peak.
        QTest::newRow("nothing sold: scale of 1, no dots")
            << QList<double>{0, 0, 0} << QList<double>{} << 1.0 << Points{{12, 32}, {62, 32}, {112, 32}}
            << Points{} << QList<int>{};
        // The scale never drops below 1: 0.5 maps to 32 − 16·0.5 = 24 and 0.25 to 28, and the
        // larger day is still a peak although it is well below the top.
        QTest::newRow("small sums keep the scale of 1")
            << QList<double>{0.5, 0.25} << QList<double>{} << 1.0 << Points{{12, 24}, {112, 28}} << Points{}
            << QList<int>{0};
        // A single day has no span to spread over, so it stands at the middle of the inner width,
        // 12 + 100/2 = 62.
        QTest::newRow("one day stands in the middle")
            << QList<double>{8} << QList<double>{} << 8.0 << Points{{62, 16}} << Points{} << QList<int>{0};
        // One scale: the larger previous period lowers the current curve; dots stay on the
        // current period's own peak.
        QTest::newRow("previous period larger") << QList<double>{50, 25, 0} << QList<double>{100, 0, 50}
                                                << 100.0 << Points{{12, 24}, {62, 28}, {112, 32}}
                                                << Points{{12, 16}, {62, 32}, {112, 24}} << QList<int>{0};
        // The current 200 sets the scale here, so the previous 100 sits at 32 − 16·100/200 = 24.
        QTest::newRow("previous period smaller") << QList<double>{0, 200, 100} << QList<double>{100, 50, 0}
                                                 << 200.0 << Points{{12, 32}, {62, 16}, {112, 24}}
                                                 << Points{{12, 24}, {62, 28}, {112, 32}} << QList<int>{1};
        // Day i against day i: a longer previous period loses its extra days, a shorter one
        // simply ends, and its left-out days do not stretch the scale.
        QTest::newRow("previous period longer")
            << QList<double>{10, 20} << QList<double>{20, 10, 500} << 20.0 << Points{{12, 24}, {112, 16}}
            << Points{{12, 16}, {112, 24}} << QList<int>{1};
        // Only the previous period's single day is drawn, against day 0 at x 12; with 40 as the
        // scale the current days map 10 → 28, 20 → 24, 40 → 16.
        QTest::newRow("previous period shorter")
            << QList<double>{10, 20, 40} << QList<double>{40} << 40.0 << Points{{12, 28}, {62, 24}, {112, 16}}
            << Points{{12, 16}} << QList<int>{2};
        // With no current days the previous values are dropped too, so the scale is the floor of 1
        // and nothing is drawn.
        QTest::newRow("no days") << QList<double>{} << QList<double>{1, 2} << 1.0 << Points{} << Points{}
                                 << QList<int>{};
    }

    void geometry()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, previous);
        QFETCH(double, maximum);
        QFETCH(Points, points);
        QFETCH(Points, previousPoints);
        QFETCH(QList<int>, peaks);
        // Every row uses the same 124 × 40 size, so the inner area checked next is the same for
        // all rows.
        const SalesChartGeometry geometry(QSizeF(124, 40), values, previous);
        QCOMPARE(geometry.inner(), QRectF(12, 16, 100, 16));
        QCOMPARE(geometry.maximum(), maximum);
        QCOMPARE(geometry.points(), points);
        QCOMPARE(geometry.previousPoints(), previousPoints);
        QCOMPARE(geometry.peaks(), peaks);
    }

    // The panel of the screen: 160 high, grid at the inner top and each third below it.
    void grid()
    {
        // The inner area runs 12 to 588 across and 16 to 152 down; the previous period's 600 sets
        // the scale, so the inner lines fall at 16 + 136/3 and 16 + 2·136/3 and read 400 and 200.
        const SalesChartGeometry geometry(QSizeF(600, 160), {0, 300, 150}, {600});
        QCOMPARE(geometry.gridLineYs(), (QList<qreal>{16, 61.333333333333336, 106.66666666666667, 152}));
        QCOMPARE(geometry.gridLineValues(), (QList<double>{600, 400, 200, 0}));
        // The area follows the curve and closes along the inner bottom line.
        const QPainterPath area = geometry.area();
        const QRectF bounds = area.boundingRect();
        QCOMPARE(bounds.left(), 12.0);
        QCOMPARE(bounds.right(), 588.0);
        QCOMPARE(bounds.bottom(), 152.0);
        // The middle day, 300 of 600, lies at y 152 − 136/2 = 84, so (300,150) is between the
        // curve and the bottom line and (300,40) is above the curve.
        QVERIFY(area.contains(QPointF(300, 150)));
        QVERIFY(!area.contains(QPointF(300, 40)));
    }

    void indexAt_data()
    {
        // Columns: the number of days, an x coordinate and the day expected nearest to it.
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("index");

        // 124 wide: days 50 apart from x 12.
        QTest::newRow("on the first") << 3 << 12.0 << 0;
        // An x outside the inner area is clamped to the first or last day instead of giving −1.
        QTest::newRow("left of the chart") << 3 << -40.0 << 0;
        // At x 38 the first day (x 12) is 26 away and the second (x 62) 24 away, so the second
        // wins; at 36 the distances are 24 and 26.
        QTest::newRow("nearer the second") << 3 << 38.0 << 1;
        QTest::newRow("nearer the first") << 3 << 36.0 << 0;
        QTest::newRow("right of the chart") << 3 << 500.0 << 2;
        QTest::newRow("one day") << 1 << 100.0 << 0;
        // Only a chart without days answers −1.
        QTest::newRow("no days") << 0 << 50.0 << -1;
    }

    void indexAt()
    {
        QFETCH(int, count);
        QFETCH(qreal, x);
        QFETCH(int, index);
        // Every day gets the value 1; only the day count decides the x positions.
        QCOMPARE(SalesChartGeometry(QSizeF(124, 40), repeated(count, 1)).indexAt(x), index);
    }

    void labelDays_data()
    {
        // Columns: the days in the period and the offsets of the days that carry a date label.
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("offsets");

        // Up to a week every day has a label.
        QTest::newRow("a week: every day") << 7 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        // Longer periods get six labels; the expected offsets are k·(days − 1)/5 rounded, e.g. 30
        // days step 5.8: 0, 5.8, 11.6, 17.4, 23.2, 29 give 0, 6, 12, 17, 23, 29.
        QTest::newRow("30 days") << 30 << QList<int>{0, 6, 12, 17, 23, 29};
        QTest::newRow("90 days") << 90 << QList<int>{0, 18, 36, 53, 71, 89};
        QTest::newRow("31 days") << 31 << QList<int>{0, 6, 12, 18, 24, 30};
        QTest::newRow("halves go up") << 26 << QList<int>{0, 5, 10, 15, 20, 25};
        QTest::newRow("8 days") << 8 << QList<int>{0, 1, 3, 4, 6, 7};
        // With fewer days than six, every day gets a label.
        QTest::newRow("fewer days than labels") << 3 << QList<int>{0, 1, 2};
        QTest::newRow("one day") << 1 << QList<int>{0};
        QTest::newRow("none") << 0 << QList<int>{};
    }

    void labelDays()
    {
        QFETCH(int, days);
        QFETCH(QList<int>, offsets);
        QCOMPARE(SalesChartGeometry::labelDays(days), offsets);
    }

    void labelCentres()
    {
        // 524 wide leaves an inner width of 500 from x 12, so six labels stand 100 apart and a
        // lone label takes the centre, 12 + 250 = 262.
        const SalesChartGeometry geometry(QSizeF(524, 160), repeated(30, 1));
        QCOMPARE(geometry.labelCentres(6), (QList<qreal>{12, 112, 212, 312, 412, 512}));
        QCOMPARE(geometry.labelCentres(1), (QList<qreal>{262}));
    }

    void plotValues_data()
    {
        // Columns: the raw values as QML would pass them, the day count the plot keeps and the
        // expected peaks.
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("peaks");

        // Whatever the caller hands over that is not a number counts as a day without sales.
        QTest::newRow("numbers") << QVariantList{1, 2.5, 0} << 3 << QList<int>{1};
        // The null and the text count as 0, so the 4 on the third day is the peak while the count
        // stays 3.
        QTest::newRow("null and text")
            << QVariantList{QVariant(), QStringLiteral("x"), 4} << 3 << QList<int>{2};
        // Infinity and NaN count as 0 as well, leaving the 1 as the only peak.
        QTest::newRow("not finite") << QVariantList{qInf(), qQNaN(), 1} << 3 << QList<int>{2};
        // Text that reads as a number is taken as that number, so 12.5 beats 3.
        QTest::newRow("numeric text") << QVariantList{QStringLiteral("12.5"), 3} << 2 << QList<int>{0};
    }

    void plotValues()
    {
        QFETCH(QVariantList, values);
        QFETCH(int, count);
        QFETCH(QList<int>, peaks);
        SalesAreaPlot plot;
        plot.setSize(QSizeF(200, 160));
        plot.setValues(values);
        QCOMPARE(plot.count(), count);
        QCOMPARE(plot.chartGeometry().peaks(), peaks);
    }

    void dateLabels_data()
    {
        // Columns: the UI language, the dates, the caller's weekday names (empty for the
        // language's own) and the expected label texts.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("weekdayNames");
        QTest::addColumn<QStringList>("texts");

        // A 30-day period, so the labels fall on offsets 0, 6, 12, 17, 23 and 29, as in labelDays.
        const QStringList march = days("2026-03-02", 30);
        QTest::newRow("30 days, English")
            << "en" << march << QStringList{}
            << QStringList{"Mar 2", "Mar 8", "Mar 14", "Mar 19", "Mar 25", "Mar 31"};
        // Russian puts the day first and the shortened month, with its dot, after it.
        QTest::newRow("30 days, Russian")
            << "ru" << march << QStringList{}
            << QStringList{"2 мар.", "8 мар.", "14 мар.", "19 мар.", "25 мар.", "31 мар."};
        // 2026-03-04 is a Wednesday: the week starts there, named by the caller's texts.
        const QStringList names{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
        // A week labels every day; the caller's names are given Monday first and picked by
        // weekday.
        QTest::newRow("a week, caller's names") << "en" << days("2026-03-04", 7) << names
                                                << QStringList{"We", "Th", "Fr", "Sa", "Su", "Mo", "Tu"};
        // Without caller names the language's own short weekday names are used.
        QTest::newRow("a week, the language's own") << "ru" << days("2026-03-04", 7) << QStringList{}
                                                    << QStringList{"ср", "чт", "пт", "сб", "вс", "пн", "вт"};
        QTest::newRow("no dates") << "en" << QStringList{} << QStringList{} << QStringList{};
    }

    void dateLabels()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, weekdayNames);
        QFETCH(QStringList, texts);
        SalesAreaPlot plot;
        plot.setSize(QSizeF(524, 160));
        // As many days as dates, each at 1, so label positions depend only on the count.
        plot.setValues(variants(repeated(dates.size(), 1)));
        plot.setLanguage(language);
        plot.setWeekdayNames(weekdayNames);
        // The spy is attached only now so the earlier setters do not count; non-empty dates must
        // emit labelsChanged exactly once, and empty dates never.
        QSignalSpy relabelled(&plot, &SalesAreaPlot::labelsChanged);
        plot.setDates(dates);
        QCOMPARE(relabelled.size(), dates.isEmpty() ? 0 : 1);
        QCOMPARE(field(plot.dateLabels(), "text"), texts);
        QList<qreal> centres;
        for (qsizetype k = 0; k < texts.size(); ++k)
            centres << 12 + 500.0 * k / std::max<qsizetype>(1, texts.size() - 1);
        QCOMPARE(numbers(plot.dateLabels(), "x"), centres);

        // The labels move with the width.
        plot.setSize(QSizeF(1024, 160));
        // The inner right edge is the width less 12, so the last label moves to 1012 at 1024 wide;
        // the check needs at least two labels so that one sits at the end.
        if (texts.size() > 1)
            QCOMPARE(numbers(plot.dateLabels(), "x").last(), 1012.0);
    }

    void axisLabels_data()
    {
        // Columns: the language, both periods' values and the expected value axis labels from top
        // to bottom.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("previous");
        QTest::addColumn<QStringList>("texts");

        // Money of the grid lines, compact, in the chart's currency.
        QTest::newRow("thirds of the largest day") << "en" << QVariantList{0, 900, 300} << QVariantList{}
                                                   << QStringList{"€900", "€600", "€300", "€0"};
        // The previous period's 4500 is the larger day, so the axis reads 4500, 3000, 1500 and 0,
        // written compact.
        QTest::newRow("the previous period sets the scale")
            << "en" << QVariantList{0, 900} << QVariantList{4500, 0}
            << QStringList{"€4.5K", "€3K", "€1.5K", "€0"};
        // Russian compact thousands put a no-break space before the abbreviation.
        QTest::newRow("Russian") << "ru" << QVariantList{3000, 0} << QVariantList{}
                                 << QStringList{u"€3\u00A0тыс."_qs, u"€2\u00A0тыс."_qs, u"€1\u00A0тыс."_qs,
                                                "€0"};
        // Thirds of 100 are shown in whole units: 66.67 → €67 and 33.33 → €33.
        QTest::newRow("thirds read whole")
            << "en" << QVariantList{100, 0} << QVariantList{} << QStringList{"€100", "€67", "€33", "€0"};
        // With a top of 1.5 the values are 1.5, 1 and 0.5; the fractional ones keep cents, the
        // whole one does not.
        QTest::newRow("a tiny scale keeps its cents")
            << "en" << QVariantList{1.5, 0} << QVariantList{} << QStringList{"€1.50", "€1", "€0.50", "€0"};
        // When neither period sold anything the axis is left out, although the geometry keeps a
        // scale of 1.
        QTest::newRow("nothing sold: no axis")
            << "en" << QVariantList{0, 0} << QVariantList{0, 0} << QStringList{};
    }

    void axisLabels()
    {
        QFETCH(QString, language);
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, previous);
        QFETCH(QStringList, texts);
        SalesAreaPlot plot;
        plot.setSize(QSizeF(300, 160));
        // The currency is given as a code; the expected texts show its sign.
        plot.setCurrency(QStringLiteral("EUR"));
        plot.setLanguage(language);
        plot.setValues(values);
        plot.setPreviousValues(previous);
        QCOMPARE(field(plot.axisLabels(), "text"), texts);
        if (!texts.isEmpty()) {
            // Each label sits on its grid line, at the inner left edge x 12.
            QCOMPARE(numbers(plot.axisLabels(), "y"), plot.chartGeometry().gridLineYs());
            QCOMPARE(numbers(plot.axisLabels(), "x").first(), 12.0);
        }
    }

    void crosshairSteps_data()
    {
        QTest::addColumn<QList<int>>("moves"); // days; 0: put it away
        QTest::addColumn<QList<int>>("indexes");

        // From no active day a forward step lands on the first day and a backward step on the
        // last.
        QTest::newRow("forward from none starts at the first day") << QList<int>{1, 1} << QList<int>{0, 1};
        QTest::newRow("back from none starts at the last day") << QList<int>{-1, -1} << QList<int>{3, 2};
        // Steps past either end leave the crosshair where it is: −1 from none gives 3, the next
        // two +1 stay at 3, and the −1s after day 0 stay at 0.
        QTest::newRow("stops at either end")
            << QList<int>{-1, 1, 1, -1, -1, -1, -1, -1} << QList<int>{3, 3, 3, 2, 1, 0, 0, 0};
    }

    void crosshairSteps()
    {
        QFETCH(QList<int>, moves);
        QFETCH(QList<int>, indexes);
        SalesAreaPlot plot;
        // 336 wide leaves an inner width of 312, so the four days stand 104 apart from x 12, which
        // the last check uses.
        plot.setSize(QSizeF(336, 160));
        plot.setValues({1, 2, 3, 4});
        QList<int> seen;
        for (int move : moves) {
            plot.step(move);
            seen << plot.activeIndex();
        }
        QCOMPARE(seen, indexes);
        QCOMPARE(plot.activeX(), 12 + 104.0 * plot.activeIndex());
    }

    void tooltip_data()
    {
        // Columns: the previous values and dates, the day to point at and the four tooltip texts.
        QTest::addColumn<QVariantList>("previous");
        QTest::addColumn<QStringList>("previousDates");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("texts"); // title, current, previous, previous date

        const QStringList lastMonth = days("2026-02-02", 3);
        // For day 1 the title is its weekday and date, the previous figure is the previous
        // period's day 1 with cents, and its date is the previous period's second date.
        QTest::newRow("both periods") << QVariantList{80, 95.5, 0} << lastMonth << 1
                                      << QStringList{"Tue, Mar 3", "$1,250", "$95.50", "Feb 3"};
        // Without previous values both previous fields stay empty.
        QTest::newRow("previous not known yet")
            << QVariantList{} << lastMonth << 1 << QStringList{"Tue, Mar 3", "$1,250", "", ""};
        // The previous period has a single day, so day 2 has no counterpart: a dash for the figure
        // and no date, while the current 0 still shows as $0.
        QTest::newRow("previous period ends earlier")
            << QVariantList{80} << QStringList{"2026-02-02"} << 2 << QStringList{"Wed, Mar 4", "$0", "—", ""};
        // With no day active every field is empty, and since the index was already −1 no
        // activeChanged is expected.
        QTest::newRow("no day under the crosshair")
            << QVariantList{80} << lastMonth << -1 << QStringList{"", "", "", ""};
    }

    void tooltip()
    {
        QFETCH(QVariantList, previous);
        QFETCH(QStringList, previousDates);
        QFETCH(int, index);
        QFETCH(QStringList, texts);
        SalesAreaPlot plot;
        plot.setSize(QSizeF(300, 160));
        plot.setLanguage(QStringLiteral("en"));
        plot.setCurrency(QStringLiteral("USD"));
        plot.setValues({10, 1250, 0});
        plot.setDates(days("2026-03-02", 3));
        plot.setPreviousValues(previous);
        plot.setPreviousDates(previousDates);
        QSignalSpy moved(&plot, &SalesAreaPlot::activeChanged);
        plot.setActiveIndex(index);
        QCOMPARE(moved.size(), index >= 0 ? 1 : 0);
        QCOMPARE((QStringList{plot.activeTitle(), plot.activeValueText(), plot.activePreviousText(),
                              plot.activePreviousDate()}),
                 texts);
    }

    void crosshairLeavesWithItsDay()
    {
        SalesAreaPlot plot;
        plot.setValues({1, 2, 3});
        // An index past the last day is not clamped: it puts the crosshair away.
        plot.setActiveIndex(2);
        plot.setActiveIndex(7);
        QCOMPARE(plot.activeIndex(), -1);
        plot.setActiveIndex(2);
        // Shortening the values so that the active day no longer exists also resets the index to
        // −1.
        plot.setValues({1, 2});
        QCOMPARE(plot.activeIndex(), -1);
    }

    void listBars_data()
    {
        // Columns: the bar values, the expected width percents and whether every bar is faded.
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<bool>("faded");

        // Each bar is a percent of the largest value, rounded: 49/200 = 24.5 → 25.
        QTest::newRow("against the largest")
            << QList<double>{200, 100, 49} << QList<int>{100, 50, 25} << false;
        // 4/1000 = 0.4 % and 0 both come out at the 2 % floor, so every bar stays visible.
        QTest::newRow("never under 2 %") << QList<double>{1000, 4, 0} << QList<int>{100, 2, 2} << false;
        // 5/200 = 2.5 rounds up to 3.
        QTest::newRow("halves go up") << QList<double>{200, 5} << QList<int>{100, 3} << false;
        // The divisor is at least 1, so 0.5 gives 50 % and 0.25 gives 25 %.
        QTest::newRow("largest under 1 counts as 1")
            << QList<double>{0.5, 0.25} << QList<int>{50, 25} << false;
        // When all values are zero every bar gets 10 % and is faded.
        QTest::newRow("all zero: short and faded") << QList<double>{0, 0} << QList<int>{10, 10} << true;
        QTest::newRow("none") << QList<double>{} << QList<int>{} << false;
    }

    void listBars()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, percents);
        QFETCH(bool, faded);
        QList<int> made;
        for (const BarWidths::Bar &bar : BarWidths::list(values)) {
            made << bar.percent;
            QCOMPARE(bar.faded, faded);
        }
        QCOMPARE(made, percents);
    }

    void funnelBars_data()
    {
        // Columns: a step's count, the funnel's largest count and the expected bar percent.
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("largest");
        QTest::addColumn<int>("percent");

        QTest::newRow("the largest") << 480.0 << 480.0 << 100;
        QTest::newRow("a share") << 120.0 << 480.0 << 25;
        QTest::newRow("never under 2 %") << 1.0 << 480.0 << 2;
        // A zero count next to non-zero steps still gets the 2 % floor.
        QTest::newRow("none of many") << 0.0 << 480.0 << 2;
        QTest::newRow("halves go up") << 5.0 << 200.0 << 3;
        // Only an empty funnel, with largest count 0, gives 0 %.
        QTest::newRow("empty funnel") << 0.0 << 0.0 << 0;
    }

    void funnelBars()
    {
        QFETCH(double, count);
        QFETCH(double, largest);
        QFETCH(int, percent);
        QCOMPARE(BarWidths::funnel(count, largest), percent);
    }

    void funnelFigures_data()
    {
        // Columns: the language, the drop from the previous step as QML passes it, whether a drop
        // is shown, its text and whether it counts as a loss.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QVariant>("drop");
        QTest::addColumn<bool>("hasDrop");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loss");

        // A positive drop is a loss: one decimal with the minus sign U+2212 in front; the Russian
        // row uses a decimal comma.
        QTest::newRow("a loss") << "en" << QVariant(12.345) << true << u"\u221212.3%"_qs << true;
        QTest::newRow("a loss, Russian") << "ru" << QVariant(12.345) << true << u"\u221212,3%"_qs << true;
        QTest::newRow("whole loss keeps its decimal")
            << "en" << QVariant(40) << true << u"\u221240.0%"_qs << true;
        // Zero shows as 0.0% and is no loss; so does a drop that rounds to 0.0, such as 0.04.
        QTest::newRow("no loss") << "en" << QVariant(0) << true << QStringLiteral("0.0%") << false;
        QTest::newRow("no loss, Russian") << "ru" << QVariant(0.0) << true << QStringLiteral("0,0%") << false;
        QTest::newRow("rounds to nothing")
            << "en" << QVariant(0.04) << true << QStringLiteral("0.0%") << false;
        // A negative drop is no loss and keeps an ASCII hyphen; −0.01 rounds to a plain 0.0%
        // without a sign.
        QTest::newRow("a gain") << "en" << QVariant(-5.25) << true << QStringLiteral("-5.3%") << false;
        QTest::newRow("a tiny gain") << "en" << QVariant(-0.01) << true << QStringLiteral("0.0%") << false;
        // A null, an absent value or text means the step has no drop to show.
        QTest::newRow("null: none") << "en" << QVariant::fromValue(nullptr) << false << QString() << false;
        QTest::newRow("absent: none") << "en" << QVariant() << false << QString() << false;
        QTest::newRow("not a number: none")
            << "en" << QVariant(QStringLiteral("n/a")) << false << QString() << false;
    }

    void funnelFigures()
    {
        QFETCH(QString, language);
        QFETCH(QVariant, drop);
        QFETCH(bool, hasDrop);
        QFETCH(QString, text);
        QFETCH(bool, loss);
        FunnelStepFigures figures;
        figures.setLanguage(language);
        figures.setDropFromPrevPct(drop);
        QCOMPARE(figures.hasDrop(), hasDrop);
        QCOMPARE(figures.dropText(), text);
        QCOMPARE(figures.dropIsLoss(), loss);
    }

    void funnelCountAndColour_data()
    {
        // Columns: the step key, the language, the count, the expected count text and the bar
        // colour.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QColor>("colour");

        // Counts are never compact; a count the service sends as a float reads as a whole one.
        QTest::newRow("paid") << "paid"
                              << "en" << 12345.0 << "12,345" << QColor("#0F6E56");
        // Russian groups thousands with a no-break space.
        QTest::newRow("order created") << "order_created"
                                       << "ru" << 12345.0 << u"12\u00A0345"_qs << QColor("#534AB7");
        QTest::newRow("others") << "page_open"
                                << "en" << 7.0 << "7" << QColor("#185FA5");
        // A key the figures do not know gets the same colour as the other steps.
        QTest::newRow("unknown key") << "later_step"
                                     << "en" << 0.0 << "0" << QColor("#185FA5");
    }

    void funnelCountAndColour()
    {
        QFETCH(QString, key);
        QFETCH(QString, language);
        QFETCH(double, count);
        QFETCH(QString, countText);
        QFETCH(QColor, colour);
        FunnelStepFigures figures;
        figures.setStepKey(key);
        figures.setLanguage(language);
        figures.setCount(count);
        // The largest count is twice the count, so any non-zero count fills 50 %; a zero count
        // leaves the largest at 0, the empty funnel case, which gives 0.
        figures.setLargestCount(count * 2);
        QCOMPARE(figures.countText(), countText);
        QCOMPARE(figures.barColor(), colour);
        QCOMPARE(figures.barPercent(), count > 0 ? 50 : 0);
    }

    void barListModel()
    {
        BarListModel model;
        // The tester follows the model's signals and checks its invariants at every change for the
        // rest of the slot, reporting failures through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLanguage(QStringLiteral("en"));
        // The third entry has no value and reads as 0; the second's label carries markup that must
        // come back as given.
        model.setEntries({QVariantMap{{"label", "instagram"}, {"value", 12500}},
                          QVariantMap{{"label", "<b>x</b>"}, {"value", 250.0}}, QVariantMap{{"label", "—"}}});
        QCOMPARE(model.rowCount(), 3);
        const auto at = [&](int row, int role) { return model.data(model.index(row), role); };
        // Values are compact by default: 12500 → 12.5K; 250/12500 is exactly 2 %, and the missing
        // value gets the 2 % floor.
        QCOMPARE(at(0, BarListModel::ValueTextRole).toString(), QStringLiteral("12.5K"));
        QCOMPARE(at(1, BarListModel::ValueTextRole).toString(), QStringLiteral("250"));
        QCOMPARE(at(1, BarListModel::LabelRole).toString(), QStringLiteral("<b>x</b>"));
        QCOMPARE(at(2, BarListModel::ValueTextRole).toString(), QStringLiteral("0"));
        QCOMPARE(at(0, BarListModel::PercentRole).toInt(), 100);
        QCOMPARE(at(1, BarListModel::PercentRole).toInt(), 2);
        QCOMPARE(at(2, BarListModel::PercentRole).toInt(), 2);
        QCOMPARE(at(0, BarListModel::FadedRole).toBool(), false);

        // Money, in full; a change of format or language rewrites the values in place.
        QSignalSpy rewritten(&model, &QAbstractItemModel::dataChanged);
        // The spy counts dataChanged from both setters; at least one is expected, not an exact
        // number.
        model.setCurrency(QStringLiteral("EUR"));
        model.setValueFormat(QStringLiteral("money"));
        QVERIFY(rewritten.size() >= 1);
        QCOMPARE(at(0, BarListModel::ValueTextRole).toString(), QStringLiteral("€12,500"));
        QCOMPARE(at(1, BarListModel::ValueTextRole).toString(), QStringLiteral("€250"));
        model.setLanguage(QStringLiteral("ru"));
        // In Russian the full money form groups thousands with a no-break space.
        QCOMPARE(at(0, BarListModel::ValueTextRole).toString(), u"€12\u00A0500"_qs);

        // With all values zero each bar falls back to 10 % and is faded, as in listBars.
        model.setEntries(
            {QVariantMap{{"label", "a"}, {"value", 0}}, QVariantMap{{"label", "b"}, {"value", 0}}});
        QCOMPARE(at(1, BarListModel::PercentRole).toInt(), 10);
        QCOMPARE(at(1, BarListModel::FadedRole).toBool(), true);
        model.setEntries({});
        QCOMPARE(model.rowCount(), 0);
    }
};

// QTEST_MAIN makes the application and runs every private slot in order; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
