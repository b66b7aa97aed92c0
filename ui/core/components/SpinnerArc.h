#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The turning stroke of the spinner: an open arc with round caps.
class SpinnerArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(qreal span READ span WRITE setSpan NOTIFY spanChanged)

public:
    explicit SpinnerArc(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    // Degrees of the circle the arc covers.
    qreal span() const { return m_span; }
    void setSpan(qreal degrees);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void lineWidthChanged();
    void spanChanged();

private:
    QColor m_color{0x18, 0x5F, 0xA5};
    qreal m_lineWidth = 3;
    qreal m_span = 90;
};
