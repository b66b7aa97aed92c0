/*
 * Seeds the demo sign-ins and the starting translation tables, adding only what a store does not
 * already hold, so it can run on every start. seedDemoData walks the fixed account list. For each
 * account, organizerOf reuses the user with that e-mail or creates an organizer and then a user.
 * Preferences are saved only when the organizer has none, and the account's event set is handed to
 * seedDemoEvents. Translations are seeded once, and only into an empty store.
 */
#include "db/DemoData.h"

#include "auth/Accounts.h"
#include "events/EventDemoData.h"
#include "events/EventStore.h"
#include "lookups/Currencies.h"
#include "preferences/CabinetPreferences.h"
#include "translations/TranslationStore.h"

namespace {

// Shared by every demo user, but only applied when a user is created, so changing it leaves
// existing demo users with their old password.
const QString kDemoPassword = QStringLiteral("demo12345");

// One demo sign-in together with the organizer profile, cabinet settings and event set that go
// with it.
struct DemoAccount {
    QString userName;
    NewOrganizer organizer; // its e-mail is the sign-in
    Preferences preferences;
    DemoEventSet events;
};

// Two accounts, each with its own locale, time zone, currency and event set, so both language
// setups can be tried.
QList<DemoAccount> demoAccounts()
{
    return {
        {QStringLiteral("Demo Organizer"),
         {QStringLiteral("Demo Events"), QStringLiteral("demo@tivora.app"), QStringLiteral("+1 555 0100"),
          QStringLiteral("Concerts and meetups for trying Tivora out.")},
         {QStringLiteral("en"),
          QStringLiteral("Europe/Belgrade"),
          Currencies::idOf(QStringLiteral("EUR")),
          {QStringLiteral("en"), QStringLiteral("sr")}},
         DemoEventSet::Demo},
        {QStringLiteral("Анна Петрова"),
         {QStringLiteral("Петербургские события"), QStringLiteral("ru@tivora.app"),
          QStringLiteral("+7 812 555-01-00"), QStringLiteral("Концерты и встречи в Санкт-Петербурге.")},
         {QStringLiteral("ru"),
          QStringLiteral("Europe/Moscow"),
          Currencies::idOf(QStringLiteral("RUB")),
          {QStringLiteral("ru"), QStringLiteral("en")}},
         DemoEventSet::Russian},
    };
}

// The sign-in e-mail is the key: once a user with it exists, nothing is created again and whatever
// organizer id that user carries is passed on.
std::optional<qint64> organizerOf(const DemoAccount &demo, const Accounts &accounts)
{
    if (const std::optional<User> user = accounts.findByEmail(demo.organizer.email)) {
        return user->organizerId;
    }
    // The organizer comes first because the new user is linked to its id.
    const qint64 organizerId = accounts.createOrganizer(demo.organizer);
    accounts.createUser(demo.userName, demo.organizer.email, kDemoPassword, organizerId);
    return organizerId;
}

void seedAccount(const DemoAccount &demo, const DemoStores &stores)
{
    const std::optional<qint64> organizerId = organizerOf(demo, stores.accounts);
    // Saved only when missing, so settings a demo user has changed survive later starts.
    if (organizerId && !stores.preferences.find(*organizerId)) {
        stores.preferences.save(*organizerId, demo.preferences);
    }
    if (organizerId) {
        // Called on every run. It gets the raw database and the sign-in e-mail rather than the
        // store.
        seedDemoEvents(stores.events.db(), *organizerId, demo.events, demo.organizer.email);
    }
}

// A partial German table grouped by screen (auth.login, tabs, more, common); any key it lacks is
// left to whatever the client does with missing texts.
QJsonObject germanTexts()
{
    const QJsonObject login{
        {QStringLiteral("title"), QStringLiteral("Bei Tivora anmelden")},
        {QStringLiteral("subtitle"), QStringLiteral("Verwalten Sie Ihre Veranstaltungen")},
        {QStringLiteral("orEmail"), QStringLiteral("oder mit E-Mail")},
        {QStringLiteral("passwordPlaceholder"), QStringLiteral("Passwort")},
        {QStringLiteral("forgotPassword"), QStringLiteral("Passwort vergessen?")},
        {QStringLiteral("submit"), QStringLiteral("Anmelden")},
        {QStringLiteral("noAccount"), QStringLiteral("Noch kein Konto?")},
        {QStringLiteral("createAccount"), QStringLiteral("Erstellen")},
    };
    const QJsonObject tabs{
        {QStringLiteral("overview"), QStringLiteral("Start")},
        {QStringLiteral("events"), QStringLiteral("Veranstaltungen")},
        {QStringLiteral("scanner"), QStringLiteral("Scanner")},
        {QStringLiteral("analytics"), QStringLiteral("Analysen")},
        {QStringLiteral("more"), QStringLiteral("Mehr")},
    };
    return {
        {QStringLiteral("auth"), QJsonObject{{QStringLiteral("login"), login}}},
        {QStringLiteral("tabs"), tabs},
        {QStringLiteral("more"), QJsonObject{{QStringLiteral("title"), QStringLiteral("Mehr")},
                                             {QStringLiteral("logout"), QStringLiteral("Abmelden")}}},
        {QStringLiteral("common"), QJsonObject{{QStringLiteral("retry"), QStringLiteral("Erneut versuchen")},
                                               {QStringLiteral("cancel"), QStringLiteral("Abbrechen")}}},
    };
}

// The client carries full tables for its built-in languages; the service publishes only newer texts.
void seedTranslations(const TranslationStore &translations)
{
    // Any stored translation stops all seeding, so a store that already holds some locales never
    // gains the rest here.
    if (!translations.isEmpty()) {
        return;
    }
    const QString version = QStringLiteral("1");
    for (const QString &locale : {QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("sr")}) {
        // An empty object records the locale at version "1" with no newer texts.
        translations.put(locale, version, {});
    }
    translations.put(QStringLiteral("de"), version, germanTexts());
}

} // namespace

void seedDemoData(const DemoStores &stores)
{
    for (const DemoAccount &demo : demoAccounts()) {
        seedAccount(demo, stores);
    }
    seedTranslations(stores.translations);
}
