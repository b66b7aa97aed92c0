#pragma once

#include "orders/SalesCalendar.h"

#include <QJsonObject>
#include <optional>

class Database;

// The days asked for, in the organizer's calendar, and the event they are narrowed to.
struct SalesPeriod {
    QDate start;
    QDate end;                     // included
    std::optional<qint64> eventId; // 0 matches nothing
    QString fromUtc;
    QString toUtc; // exclusive
};

// Figures computed from the same orders the orders list shows (paid: status 2 without the
// refund flag) and from the recorded page visits. Money is summed in the organizer's currency.
class AnalyticsStore {
public:
    AnalyticsStore(const Database &db, qint64 organizerId, const SalesCalendar &calendar, QString currency);

    QJsonObject sales(const SalesPeriod &period) const;
    // sort: tickets, revenue or views.
    QJsonObject popular(const SalesPeriod &period, const QString &sort) const;
    // groupBy: source, source_medium, campaign or content.
    QJsonObject utm(const SalesPeriod &period, const QString &groupBy) const;
    QJsonObject conversion(const SalesPeriod &period, const QString &locale) const;

private:
    QJsonObject meta(const SalesPeriod &period) const;
    QVariantList scope(const SalesPeriod &period) const;

    const Database &m_db;
    qint64 m_organizerId;
    const SalesCalendar &m_calendar;
    QString m_currency;
};
