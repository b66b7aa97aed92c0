/*
 * Paints the rounded dashed outline, and the colour and radius setters call update() to repaint
 * only when the value really changes.
 */
#include "DashedFrame.h"

#include <QPainter>
#include <QPen>

DashedFrame::DashedFrame(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedFrame::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void DashedFrame::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void DashedFrame::paint(QPainter *painter)
{
    constexpr qreal lineWidth = 1.5;
    QPen pen(m_color, lineWidth);
    // Dash lengths are in units of the pen width, so 4 on and 3 off come to 6 and 4.5 pixels at
    // width 1.5.
    pen.setDashPattern({4, 3});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The stroke is centred on the path, so moving each edge in by half the width keeps the whole
    // line inside the item.
    const qreal inset = lineWidth / 2;
    painter->drawRoundedRect(boundingRect().adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}
