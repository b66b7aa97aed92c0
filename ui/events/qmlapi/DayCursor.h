#pragma once

#include <QDate>
#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

// The day a calendar points at, kept as a date. A JavaScript Date is a moment: one made from
// a date at midnight UTC reads as the day before west of UTC, so days cross into QML as
// numbers and "yyyy-MM-dd" text only.
class DayCursor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString iso READ iso WRITE setIso NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(int monthIndex READ monthIndex NOTIFY changed) // 0 to 11, as MonthGrid counts
    Q_PROPERTY(int day READ day NOTIFY changed)

public:
    explicit DayCursor(QObject *parent = nullptr);

    QString iso() const;
    // Text that is not a day leaves the cursor where it is.
    void setIso(const QString &iso);
    int year() const { return m_date.year(); }
    int monthIndex() const { return m_date.month() - 1; }
    int day() const { return m_date.day(); }

    Q_INVOKABLE void choose(int year, int monthIndex, int day);
    Q_INVOKABLE void moveDays(int days);
    // Keeps the day of the month where the other month has it, else its last day.
    Q_INVOKABLE void moveMonths(int months);

signals:
    void changed();

private:
    void moveTo(const QDate &date);

    QDate m_date;
};

} // namespace tivora
