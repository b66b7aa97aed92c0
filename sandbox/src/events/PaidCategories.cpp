/*
 * Lists the name and price of an event's ticket categories with a positive price, in id order;
 * free categories and those with a NULL price are left out.
 */
#include "events/PaidCategories.h"

#include "db/Database.h"

#include <QSqlQuery>
#include <QVariant>

QList<PaidCategory> paidCategories(const Database &db, qint64 eventId)
{
    QList<PaidCategory> categories;
    QSqlQuery query = db.run(QStringLiteral("SELECT name, price FROM ticket_categories"
                                            " WHERE event_id = ? AND price > 0 ORDER BY id"),
                             {eventId});
    while (query.next())
        categories.append({query.value(0).toString(), query.value(1).toDouble()});
    return categories;
}
