#pragma once

#include "charts/SalesChartGeometry.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The drawing of the revenue chart: grid, gradient area, curve, peak dots, the previous
// period dashed on the same scale, and the crosshair on the active day. It also says what
// the texts around it read and where they stand (value axis, date labels, the tooltip), so
// that the QML around it only places them.
class SalesAreaPlot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Numbers per day; anything that is not a finite number counts as 0.
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY valuesChanged)
    // The previous period, day i against day i; empty: not drawn.
    Q_PROPERTY(QVariantList previousValues READ previousValues WRITE setPreviousValues NOTIFY valuesChanged)
    // "YYYY-MM-DD" per day of each period.
    Q_PROPERTY(QStringList dates READ dates WRITE setDates NOTIFY textsChanged)
    Q_PROPERTY(QStringList previousDates READ previousDates WRITE setPreviousDates NOTIFY textsChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY textsChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY textsChanged)
    // Short weekday names, Monday first, for a week's labels; without seven of them the
    // language's own are used.
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames WRITE setWeekdayNames NOTIFY textsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor previousColor READ previousColor WRITE setPreviousColor NOTIFY colorsChanged)
    // The day under the crosshair, -1 for none.
    Q_PROPERTY(int activeIndex READ activeIndex WRITE setActiveIndex NOTIFY activeChanged)

    Q_PROPERTY(int count READ count NOTIFY valuesChanged)
    Q_PROPERTY(bool previousShown READ previousShown NOTIFY valuesChanged)
    // [{text, x}]: x is the label's centre.
    Q_PROPERTY(QVariantList dateLabels READ dateLabels NOTIFY labelsChanged)
    // [{text, x, y}]: x is where the inner area starts, y the grid line the label names.
    Q_PROPERTY(QVariantList axisLabels READ axisLabels NOTIFY labelsChanged)
    Q_PROPERTY(qreal activeX READ activeX NOTIFY activeChanged)
    Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY activeChanged)
    Q_PROPERTY(QString activeValueText READ activeValueText NOTIFY activeChanged)
    Q_PROPERTY(QString activePreviousText READ activePreviousText NOTIFY activeChanged)
    Q_PROPERTY(QString activePreviousDate READ activePreviousDate NOTIFY activeChanged)

public:
    explicit SalesAreaPlot(QQuickItem *parent = nullptr);

    QVariantList values() const { return m_valuesIn; }
    void setValues(const QVariantList &values);
    QVariantList previousValues() const { return m_previousIn; }
    void setPreviousValues(const QVariantList &values);
    QStringList dates() const { return m_dates; }
    void setDates(const QStringList &dates);
    QStringList previousDates() const { return m_previousDates; }
    void setPreviousDates(const QStringList &dates);
    QString currency() const { return m_currency; }
    void setCurrency(const QString &currency);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    QStringList weekdayNames() const { return m_weekdayNames; }
    void setWeekdayNames(const QStringList &names);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor previousColor() const { return m_previousColor; }
    void setPreviousColor(const QColor &color);
    int activeIndex() const { return m_activeIndex; }
    void setActiveIndex(int index);

    int count() const { return int(m_values.size()); }
    bool previousShown() const { return !m_previous.isEmpty() && !m_values.isEmpty(); }
    QVariantList dateLabels() const { return m_dateLabels; }
    QVariantList axisLabels() const { return m_axisLabels; }
    qreal activeX() const;
    QString activeTitle() const;
    QString activeValueText() const;
    QString activePreviousText() const;
    QString activePreviousDate() const;

    SalesChartGeometry chartGeometry() const;

    // The day nearest to x in this item.
    Q_INVOKABLE int indexAt(qreal x) const;
    // Moves the crosshair by whole days; from none, forward starts at the first day and
    // back at the last.
    Q_INVOKABLE void step(int days);

    void paint(QPainter *painter) override;

signals:
    void valuesChanged();
    void textsChanged();
    void colorsChanged();
    void activeChanged();
    void labelsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relabel();
    QString money(double amount, bool compact) const;

    QVariantList m_valuesIn;
    QVariantList m_previousIn;
    QList<double> m_values;
    QList<double> m_previous;
    QStringList m_dates;
    QStringList m_previousDates;
    QString m_currency;
    QString m_language;
    QStringList m_weekdayNames;
    QColor m_color{0x53, 0x4A, 0xB7};
    QColor m_previousColor{0xB4, 0xB2, 0xA9};
    int m_activeIndex = -1;
    QVariantList m_dateLabels;
    QVariantList m_axisLabels;
};
