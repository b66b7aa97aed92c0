#pragma once

#include <QList>
#include <QString>

class Database;

// A ticket category with a price, as demo sales and demo tickets use it.
struct PaidCategory {
    QString name;
    double price = 0;
};

// The event's categories that cost something, in the order they were made.
QList<PaidCategory> paidCategories(const Database &db, qint64 eventId);
