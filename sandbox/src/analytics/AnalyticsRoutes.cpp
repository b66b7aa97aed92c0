/*
 * Registers four GET analytics routes for signed-in organizers. A shared handler parses the period
 * and the event filter once, builds a store for the organizer, passes it to the route's report
 * function and wraps the JSON it returns in the success envelope. The period defaults to the
 * thirty calendar days ending today in the organizer's time zone. Malformed, reversed or oversized
 * periods are answered with validation failures before any query runs.
 */
#include "analytics/AnalyticsRoutes.h"

#include "analytics/AnalyticsStore.h"
#include "api/Envelope.h"
#include "api/Validator.h"
#include "auth/AuthGuard.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "lookups/Currencies.h"
#include "orders/OrderStore.h"
#include "orders/RequestLocale.h"
#include "preferences/CabinetPreferences.h"

namespace {

// The window counts both ends: with end day D, the default start is D minus 29.
constexpr int kDefaultDays = 30;
// daysTo of 365 (366 days counting both ends) passes; 366 or more is rejected.
constexpr int kMaxDays = 366;

using Report = QJsonObject (*)(const AnalyticsStore &, const SalesPeriod &, const HttpRequest &,
                               const QString &);

// Returns the fallback for a missing or blank parameter and the parsed date when it is valid.
// Otherwise it records a failure whose message names the field with spaces, e.g. "start date", and
// returns nullopt.
std::optional<QDate> dateOf(Validator &input, const HttpRequest &request, const QString &field,
                            QDate fallback)
{
    const QString text = request.queryValue(field).trimmed();
    if (text.isEmpty()) {
        return fallback;
    }
    const std::optional<QDate> date = SalesCalendar::parseDate(text);
    if (!date) {
        input.fail(
            field,
            QStringLiteral("The %1 must be a date in Y-m-d format.").arg(QString(field).replace(u'_', u' ')));
    }
    return date;
}

HttpResponse report(const HttpRequest &request, qint64 organizerId, const EventServices &services,
                    Report make)
{
    const Preferences preferences = services.preferences.of(organizerId);
    const SalesCalendar calendar(preferences.timezone);
    Validator input(QJsonObject{});
    const QDate today = calendar.today();
    const std::optional<QDate> end = dateOf(input, request, QStringLiteral("end_date"), today);
    // If end_date failed to parse, the start default is counted back from today, so a start still
    // exists; the request fails anyway.
    const std::optional<QDate> start =
        dateOf(input, request, QStringLiteral("start_date"), end.value_or(today).addDays(1 - kDefaultDays));
    // Both checks run only when both dates parsed. An unparsable date has already failed the
    // validator, so the dereferences below are reached only with values.
    if (start && end && *start > *end) {
        input.fail(QStringLiteral("end_date"),
                   QStringLiteral("The end date must be a date after or equal to start date."));
    } else if (start && end && start->daysTo(*end) >= kMaxDays) {
        input.fail(QStringLiteral("start_date"),
                   QStringLiteral("The period must not exceed %1 days.").arg(kMaxDays));
    }
    if (!input.passes()) {
        return input.failure();
    }
    // toUtc is the start of the day after end, so the whole end day is covered while the bound
    // stays exclusive.
    SalesPeriod period{*start, *end, std::nullopt, calendar.dayStart(*start),
                       calendar.dayStart(end->addDays(1))};
    const QString eventUuid = request.queryValue(u"event_uuid").trimmed();
    if (!eventUuid.isEmpty()) {
        // An unknown UUID becomes event id 0, which matches no rows, so the reports come back
        // empty rather than showing the organizer's totals.
        period.eventId = services.events.idOf(organizerId, eventUuid).value_or(0);
    }
    // Runs before the store is built, so the reads below see its effect on the shared database.
    OrderStore(services.events.db()).adoptTicketOrders();
    // Without a chosen currency, currency record 1 supplies the code.
    const QString currency =
        Currencies::record(preferences.currencyId.value_or(1)).value(QStringLiteral("code")).toString();
    const AnalyticsStore store(services.events.db(), organizerId, calendar, currency);
    return Envelope::ok(
        make(store, period, request, requestLocale(request, services.preferences, organizerId)));
}

} // namespace

void addAnalyticsRoutes(Router &router, const EventServices &services)
{
    // Each route is wrapped in requireOrganizer, which supplies the organizer id; the handler
    // copies services and the report function pointer.
    const auto add = [&router, &services](const char *path, Report make) {
        router.add(QStringLiteral("GET"), QLatin1String(path),
                   requireOrganizer(services.accounts, services.tokens,
                                    [services, make](const HttpRequest &request, qint64 organizerId) {
                                        return report(request, organizerId, services, make);
                                    }));
    };
    // Each report lambda captures nothing, so it converts to the Report function pointer.
    add("/analytics/sales", [](const AnalyticsStore &store, const SalesPeriod &period, const HttpRequest &,
                               const QString &) { return store.sales(period); });
    add("/analytics/popular", [](const AnalyticsStore &store, const SalesPeriod &period,
                                 const HttpRequest &request, const QString &) {
        // Top events always cover every event.
        SalesPeriod all = period;
        // As a result, event_uuid has no effect on this route.
        all.eventId.reset();
        return store.popular(all, request.queryValue(u"sort").trimmed());
    });
    add("/analytics/utm",
        [](const AnalyticsStore &store, const SalesPeriod &period, const HttpRequest &request,
           const QString &) { return store.utm(period, request.queryValue(u"group_by").trimmed()); });
    add("/analytics/conversion",
        [](const AnalyticsStore &store, const SalesPeriod &period, const HttpRequest &,
           const QString &locale) { return store.conversion(period, locale); });
}
