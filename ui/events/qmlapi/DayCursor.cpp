/*
 * Keeps a calendar's current day, starting at today; every change goes through moveTo, which drops
 * invalid and unchanged dates so changed fires only on a real move.
 */
#include "DayCursor.h"

namespace tivora {

DayCursor::DayCursor(QObject *parent)
    : QObject(parent)
    , m_date(QDate::currentDate())
{}

QString DayCursor::iso() const
{
    return m_date.toString(Qt::ISODate);
}

void DayCursor::setIso(const QString &iso)
{
    moveTo(QDate::fromString(iso, Qt::ISODate));
}

void DayCursor::choose(int year, int monthIndex, int day)
{
    // The month index is zero-based; choose(2024, 1, 30) makes an invalid 30 February and is
    // ignored.
    moveTo(QDate(year, monthIndex + 1, day));
}

void DayCursor::moveDays(int days)
{
    moveTo(m_date.addDays(days));
}

void DayCursor::moveMonths(int months)
{
    moveTo(m_date.addMonths(months));
}

void DayCursor::moveTo(const QDate &date)
{
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    emit changed();
}

} // namespace tivora
