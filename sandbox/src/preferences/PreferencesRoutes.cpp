/*
 * Registers GET and PUT on /settings/cabinet-preferences behind requireOrganizer. GET returns the
 * organizer's stored preferences or the defaults. PUT starts from those values and overlays only
 * the fields present in the body, checking each against the language, time zone or currency lists.
 * It saves and echoes the merged set only when every check passes.
 */
#include "preferences/PreferencesRoutes.h"

#include "api/Envelope.h"
#include "api/Validator.h"
#include "auth/Accounts.h"
#include "auth/AuthGuard.h"
#include "http/Router.h"
#include "lookups/Currencies.h"
#include "lookups/Languages.h"
#include "lookups/TimeZones.h"
#include "preferences/CabinetPreferences.h"

#include <limits>

namespace {

// Upper bound on the customer_locales array, passed to arrayOneOf.
constexpr qsizetype kMaxCustomerLocales = 20;

const QString kLocale = QStringLiteral("locale");
const QString kTimezone = QStringLiteral("timezone");
const QString kCurrencyId = QStringLiteral("currency_id");
const QString kCustomerLocales = QStringLiteral("customer_locales");

std::optional<qint64> currencyId(Validator &input)
{
    // An explicit JSON null clears the currency: nullopt is saved as SQL NULL.
    if (input.input().value(kCurrencyId).isNull()) {
        return std::nullopt;
    }
    // The bounds span all of qint64, so only the type check here and the currency list below can
    // reject a value.
    const qint64 id = input.integer(kCurrencyId, std::nullopt, std::numeric_limits<qint64>::min(),
                                    std::numeric_limits<qint64>::max());
    // The lookup is skipped once the integer check has failed, so the field carries only one
    // error.
    if (!input.hasError(kCurrencyId) && !Currencies::containsId(id)) {
        input.fail(kCurrencyId, QStringLiteral("The selected currency id is invalid."));
    }
    // An unknown id is still returned, but the failed validator stops the route before anything is
    // saved.
    return id;
}

// Fields left out of the body keep their stored value.
void applyChanges(Validator &input, Preferences &preferences)
{
    if (input.present(kLocale)) {
        preferences.locale = input.oneOf(kLocale, Languages::codes());
    }
    if (input.present(kTimezone)) {
        preferences.timezone = input.oneOf(kTimezone, TimeZones::names());
    }
    if (input.present(kCurrencyId)) {
        preferences.currencyId = currencyId(input);
    }
    if (input.present(kCustomerLocales)) {
        preferences.customerLocales =
            input.arrayOneOf(kCustomerLocales, Languages::codes(), kMaxCustomerLocales);
    }
}

} // namespace

void addPreferencesRoutes(Router &router, const Accounts &accounts, const Tokens &tokens,
                          const CabinetPreferences &preferences)
{
    const QString path = QStringLiteral("/settings/cabinet-preferences");
    router.add(QStringLiteral("GET"), path,
               requireOrganizer(accounts, tokens, [&preferences](const HttpRequest &, qint64 organizerId) {
                   return Envelope::ok(preferences.of(organizerId).json());
               }));
    router.add(
        QStringLiteral("PUT"), path,
        requireOrganizer(accounts, tokens, [&preferences](const HttpRequest &request, qint64 organizerId) {
            Validator input(request);
            // Starting from the stored values makes omitted fields persist; for an organizer
            // without a row this starts from defaults, and the first valid PUT creates the row.
            Preferences changed = preferences.of(organizerId);
            applyChanges(input, changed);
            // Any field error returns the validator's failure before save, so a partly valid body
            // changes nothing.
            if (!input.passes()) {
                return input.failure();
            }
            preferences.save(organizerId, changed);
            return Envelope::ok(changed.json());
        }));
}
