#pragma once

#include <QString>

class Database;

enum class DemoEventSet { Demo, Russian };

// Adds the organizer's demo events that are missing (keyed per organizer), in one transaction.
// The same `seed` gives the same names, uuids and figures; dates are relative to the first start.
void seedDemoEvents(const Database &db, qint64 organizerId, DemoEventSet set, const QString &seed);
