/*
 * Turns a widget size and per-day values into chart coordinates. The constructor fixes the scale
 * and places the points of both periods, and every other method reads those points or the inner
 * rectangle. Both periods share one scale, so the previous period's dashed curve can be compared
 * with the current one. The curve, the grid and the label positions are computed on request and
 * never change the stored state.
 */
#include "SalesChartGeometry.h"

#include <algorithm>
#include <cmath>

SalesChartGeometry::SalesChartGeometry(const QSizeF &size, const QList<double> &values,
                                       const QList<double> &previous)
    : m_size(size)
    , m_values(values)
{
    // The scale starts at 1 from the member default, so it never reaches 0 and the division in
    // place() stays defined. Negative values cannot lower it.
    for (double value : values)
        m_maximum = std::max(m_maximum, value);
    // Only previous days that have a current counterpart count towards the scale, which matches
    // the trimmed points below.
    for (qsizetype i = 0; i < std::min(previous.size(), values.size()); ++i)
        m_maximum = std::max(m_maximum, previous.at(i));
    m_points = place(values, values.size());
    // Both periods are spaced by the current day count, so previous day i stands exactly above
    // current day i.
    m_previousPoints = place(previous.mid(0, values.size()), values.size());
}

QRectF SalesChartGeometry::inner() const
{
    // Clamped at 0, so a widget smaller than the insets gives an empty rectangle rather than a
    // negative one.
    return QRectF(insetLeft, insetTop, std::max(0.0, m_size.width() - insetLeft - insetRight),
                  std::max(0.0, m_size.height() - insetTop - insetBottom));
}

QList<QPointF> SalesChartGeometry::place(const QList<double> &values, qsizetype count) const
{
    const QRectF area = inner();
    const qreal step = count > 1 ? area.width() / qreal(count - 1) : 0;
    QList<QPointF> placed;
    placed.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Inner width 200 starting at left 12, with 5 days, gives step 50 and x = 12, 62, 112,
        // 162, 212. A single day sits at the centre.
        const qreal x = count > 1 ? area.left() + qreal(i) * step : area.center().x();
        // With an inner height of 76 ending at 92 and a scale of 200, a value of 100 lands at y
        // 54.
        placed << QPointF(x, area.bottom() - area.height() * values.at(i) / m_maximum);
    }
    return placed;
}

QList<int> SalesChartGeometry::peaks() const
{
    if (m_values.isEmpty())
        return {};
    const double largest = *std::max_element(m_values.cbegin(), m_values.cend());
    QList<int> found;
    // Ties all get a dot. A series that is all zero or all negative gets none.
    if (largest <= 0)
        return found;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (m_values.at(i) == largest)
            found << int(i);
    }
    return found;
}

QList<qreal> SalesChartGeometry::gridLineYs() const
{
    const QRectF area = inner();
    QList<qreal> ys;
    for (int line = 0; line < gridLines; ++line)
        ys << area.top() + area.height() * line / (gridLines - 1);
    return ys;
}

QList<double> SalesChartGeometry::gridLineValues() const
{
    QList<double> values;
    for (int line = 0; line < gridLines; ++line)
        values << m_maximum * (gridLines - 1 - line) / (gridLines - 1);
    return values;
}

QPainterPath SalesChartGeometry::area() const
{
    // A single day has no curve to fill under.
    if (m_points.size() < 2)
        return {};
    QPainterPath path = curve();
    const qreal bottom = inner().bottom();
    path.lineTo(m_points.last().x(), bottom);
    path.lineTo(m_points.first().x(), bottom);
    path.closeSubpath();
    return path;
}

int SalesChartGeometry::indexAt(qreal x) const
{
    if (m_points.isEmpty())
        return -1;
    if (m_points.size() == 1)
        return 0;
    const QRectF area = inner();
    const qreal step = area.width() / qreal(m_points.size() - 1);
    // The step is zero when the inner width has collapsed, and every day then shares one x.
    if (step <= 0)
        return 0;
    // Rounds to the nearest slot, with halves going away from zero. Step 50 from left 12 and x 88
    // gives 1.52, so day 2. The clamp covers pointers outside the inner area.
    const long nearest = std::lround((x - area.left()) / step);
    return int(std::clamp<long>(nearest, 0, long(m_points.size() - 1)));
}

QList<int> SalesChartGeometry::labelDays(int days)
{
    QList<int> offsets;
    if (days <= 0)
        return offsets;
    if (days == weekDays) {
        for (int day = 0; day < weekDays; ++day)
            offsets << day;
        return offsets;
    }
    const int last = dateLabelCount - 1;
    for (int k = 0; k <= last; ++k) {
        // round(k × (days − 1) ÷ 5), halves up, in whole numbers so that no float can tip it.
        const int offset = (2 * k * (days - 1) + last) / (2 * last);
        // Offsets never decrease, so comparing with the last one drops every repeat. 30 days gives
        // 0, 6, 12, 17, 23, 29, and 3 days gives only 0, 1, 2.
        if (offsets.isEmpty() || offsets.last() != offset)
            offsets << offset;
    }
    return offsets;
}

QList<qreal> SalesChartGeometry::labelCentres(int count) const
{
    const QRectF area = inner();
    QList<qreal> centres;
    for (int k = 0; k < count; ++k)
        centres << (count > 1 ? area.left() + area.width() * k / (count - 1) : area.center().x());
    return centres;
}

QList<CurveSegment> SalesChartGeometry::smoothSegments(const QList<QPointF> &points)
{
    QList<CurveSegment> segments;
    const qsizetype n = points.size();
    // Clamping puts the endpoint itself in place of a missing neighbour, so the first and last
    // segments still get control points.
    const auto at = [&](qsizetype i) { return points.at(std::clamp<qsizetype>(i, 0, n - 1)); };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // Each control point reaches out from its point along the line through its neighbours, by
        // smoothing times that span.
        segments << CurveSegment{at(i) + (at(i + 1) - at(i - 1)) * smoothing,
                                 at(i + 1) - (at(i + 2) - at(i)) * smoothing, at(i + 1)};
    }
    return segments;
}

QPainterPath SalesChartGeometry::smoothPath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (const CurveSegment &segment : smoothSegments(points))
        path.cubicTo(segment.control1, segment.control2, segment.end);
    return path;
}
