/*
 * Declares a QML item that draws a dashed rounded border around its bounds; setting color or
 * radius to a new value repaints it and emits the matching change signal.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded dashed outline; Qt Quick's rectangles only draw solid borders.
class DashedFrame : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit DashedFrame(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void radiusChanged();

private:
    // Defaults used until QML sets the properties.
    QColor m_color{0xE5, 0xE3, 0xDD};
    qreal m_radius = 12;
};
