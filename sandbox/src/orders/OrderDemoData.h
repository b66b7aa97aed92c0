#pragma once

#include <QString>

class Accounts;
class CabinetPreferences;
class Database;
struct EventServices;

// Ninety days of sales up to the moment the sandbox starts, a quiet week among them, every
// status, and the page visits analytics counts, for both demo organizers. Written on events
// that carry no tickets yet, so the door's demo tickets and their figures stay as they are.
void seedOrderDemoData(const Accounts &accounts, const CabinetPreferences &preferences, const Database &db);

struct GeneratedOrders {
    qint64 orders = 0;
    QString eventUuid;
    qint64 total = 0; // all orders of the organizer afterwards
};

// `count` orders on a new event, spread over the last ninety days, in one transaction.
GeneratedOrders generateOrders(const EventServices &services, qint64 organizerId, int count);
