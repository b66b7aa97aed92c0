/*
 * Paints an open arc of `span` degrees, centred in the item. Each setter repaints through update()
 * and emits its signal only when the value really changes.
 */
#include "SpinnerArc.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

SpinnerArc::SpinnerArc(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SpinnerArc::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void SpinnerArc::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    update();
    emit lineWidthChanged();
}

void SpinnerArc::setSpan(qreal degrees)
{
    if (qFuzzyCompare(degrees, m_span))
        return;
    m_span = degrees;
    update();
    emit spanChanged();
}

void SpinnerArc::paint(QPainter *painter)
{
    // The pen width is subtracted because the stroke is centred on the circle's edge. A 40×30 item
    // with a width of 3 gives a side of 27, so half the pen still fits inside the 30.
    const qreal side = std::min(width(), height()) - m_lineWidth;
    if (side <= 0)
        return;
    QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock: start at twelve.
    painter->drawArc(circle, 90 * 16, -qRound(m_span * 16));
}
