#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// One bezier piece of the smooth curve, from the previous point to `end`.
struct CurveSegment {
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// Where everything of the revenue chart stands for a size and the values per day: the
// points of both periods on one scale, the curve, the filled area, the grid, the peaks and
// the label slots. No painting and no texts, so every number can be checked alone.
class SalesChartGeometry {
public:
    static constexpr qreal insetLeft = 12;
    static constexpr qreal insetRight = 12;
    static constexpr qreal insetTop = 16;
    static constexpr qreal insetBottom = 8;
    static constexpr int gridLines = 4;
    // Share of the distance between a point's neighbours that its control points reach out.
    static constexpr qreal smoothing = 0.2;
    static constexpr int dateLabelCount = 6;
    static constexpr int weekDays = 7;

    SalesChartGeometry(const QSizeF &size, const QList<double> &values, const QList<double> &previous = {});

    QRectF inner() const;
    // The scale: the largest value of either period, at least 1.
    double maximum() const { return m_maximum; }
    const QList<QPointF> &points() const { return m_points; }
    // Day i of the previous period stands over day i; days beyond the current ones are left out.
    const QList<QPointF> &previousPoints() const { return m_previousPoints; }
    // The days that get a dot: above 0 and equal to the current period's largest value.
    QList<int> peaks() const;

    // The y of each grid line from the top, and the value it stands for.
    QList<qreal> gridLineYs() const;
    QList<double> gridLineValues() const;

    QPainterPath curve() const { return smoothPath(m_points); }
    QPainterPath previousCurve() const { return smoothPath(m_previousPoints); }
    // The area under the curve, closed along the inner bottom line.
    QPainterPath area() const;

    // The day nearest to x, or -1 without days.
    int indexAt(qreal x) const;

    // Days from the start that carry a label: each of a week, else six spread over the range.
    static QList<int> labelDays(int days);
    // The centres of `count` labels spread evenly across the inner width.
    QList<qreal> labelCentres(int count) const;

    static QList<CurveSegment> smoothSegments(const QList<QPointF> &points);
    static QPainterPath smoothPath(const QList<QPointF> &points);

private:
    QList<QPointF> place(const QList<double> &values, qsizetype count) const;

    QSizeF m_size;
    QList<double> m_values;
    double m_maximum = 1;
    QList<QPointF> m_points;
    QList<QPointF> m_previousPoints;
};
