#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What a funnel step shows of its numbers: the count, the drop from the step before and
// the bar's width and colour.
class FunnelStepFigures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stepKey READ stepKey WRITE setStepKey NOTIFY changed)
    Q_PROPERTY(double count READ count WRITE setCount NOTIFY changed)
    // The largest count of the funnel, against which the bar is measured.
    Q_PROPERTY(double largestCount READ largestCount WRITE setLargestCount NOTIFY changed)
    // Percent lost since the step before; null for none.
    Q_PROPERTY(QVariant dropFromPrevPct READ dropFromPrevPct WRITE setDropFromPrevPct NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)

    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool hasDrop READ hasDrop NOTIFY changed)
    Q_PROPERTY(QString dropText READ dropText NOTIFY changed)
    // A real loss reads in the danger colour, none or a gain in the success colour.
    Q_PROPERTY(bool dropIsLoss READ dropIsLoss NOTIFY changed)
    Q_PROPERTY(int barPercent READ barPercent NOTIFY changed)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY changed)

public:
    using QObject::QObject;

    QString stepKey() const { return m_stepKey; }
    void setStepKey(const QString &key);
    double count() const { return m_count; }
    void setCount(double count);
    double largestCount() const { return m_largest; }
    void setLargestCount(double largest);
    QVariant dropFromPrevPct() const { return m_drop; }
    void setDropFromPrevPct(const QVariant &drop);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    QString countText() const;
    bool hasDrop() const;
    QString dropText() const;
    bool dropIsLoss() const;
    int barPercent() const;
    QColor barColor() const;

signals:
    void changed();

private:
    double drop() const;

    QString m_stepKey;
    double m_count = 0;
    double m_largest = 0;
    QVariant m_drop;
    QString m_language;
};
