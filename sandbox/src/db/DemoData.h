#pragma once

class Accounts;
class CabinetPreferences;
class EventStore;
class TranslationStore;

struct DemoStores {
    const Accounts &accounts;
    const CabinetPreferences &preferences;
    const TranslationStore &translations;
    const EventStore &events;
};

// Adds whatever demo data is missing, so a database file from an earlier run catches up.
void seedDemoData(const DemoStores &stores);
