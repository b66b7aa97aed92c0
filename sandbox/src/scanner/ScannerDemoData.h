#pragma once

#include <QString>

class Accounts;
class Database;
class EventStore;

// Tickets, orders and earlier check-ins on a few upcoming events of the demo accounts. An
// organizer that already has its demo tickets gets nothing more, so restarts add nothing twice.
void seedScannerDemoData(const Accounts &accounts, const Database &db);

struct LargeEvent {
    QString uuid;
    QString name;
    qint64 calendarId = 0;
    qint64 tickets = 0;
};

// A published event with one slot tomorrow and `tickets` paid tickets, written in one transaction.
LargeEvent createLargeEvent(const EventStore &events, qint64 organizerId, int tickets);
