#pragma once

class Accounts;
class CabinetPreferences;
class TranslationStore;

struct DemoStores {
    const Accounts &accounts;
    const CabinetPreferences &preferences;
    const TranslationStore &translations;
};

// Adds whatever demo data is missing, so a database file from an earlier run catches up.
void seedDemoData(const DemoStores &stores);
