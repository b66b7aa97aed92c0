/*
 * Registers the HTTP handlers for an organizer's orders, the token-free ticket PDF address and two
 * sandbox control endpoints. Organizer routes are wrapped by requireOrganizer, which hands each
 * handler the organizer id it uses to scope its OrderStore queries. Each handler builds a
 * short-lived OrderStore on the events database; the list and detail paths first call
 * adoptTicketOrders, because their queries join on order_sales and would otherwise miss orders
 * that only have tickets. Validation errors are gathered in a Validator and returned together
 * before anything is read or written.
 */
#include "orders/OrderRoutes.h"

#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "api/Pagination.h"
#include "api/Validator.h"
#include "auth/Accounts.h"
#include "auth/AuthGuard.h"
#include "events/EventAccess.h"
#include "events/EventStore.h"
#include "orders/OrderCatalog.h"
#include "orders/OrderDemoData.h"
#include "orders/OrderStore.h"
#include "orders/RequestLocale.h"
#include "orders/SalesCalendar.h"
#include "orders/TicketPdf.h"
#include "preferences/CabinetPreferences.h"

namespace {

// Default and upper bound for the count accepted by POST /orders/generate; the lower bound is 1.
constexpr qint64 kDefaultGenerated = 10'000;
constexpr qint64 kMaxGenerated = 50'000;

// Dates are read in the organizer's timezone: date_from becomes the UTC start of that day and
// date_to the UTC start of the following day, so the store's exclusive "<" bound still covers all
// of date_to.
HttpResponse list(const HttpRequest &request, qint64 organizerId, const EventServices &services)
{
    // The Validator gets an empty body; it only collects the query-parameter errors so they come
    // back in one failure response.
    Validator input(QJsonObject{});
    OrderQuery query;
    const QString status = request.queryValue(u"status").trimmed();
    if (!status.isEmpty()) {
        bool ok = false;
        query.statusId = status.toLongLong(&ok);
        // "7" passes, while "abc", "0" and "-3" fail; a positive value is not checked against
        // OrderCatalog here, unlike in updateStatus.
        if (!ok || *query.statusId <= 0) {
            input.fail(QStringLiteral("status"), QStringLiteral("The status must be an integer."));
        }
    }
    const QString eventUuid = request.queryValue(u"event_uuid").trimmed();
    if (!eventUuid.isEmpty()) {
        // An unknown uuid, or one belonging to another organizer, sets the id to 0 instead of
        // leaving it unset, so the event filter stays on rather than being dropped.
        query.eventId = services.events.idOf(organizerId, eventUuid).value_or(0);
    }
    const SalesCalendar calendar(services.preferences.of(organizerId).timezone);
    const QString from = request.queryValue(u"date_from").trimmed();
    const QString to = request.queryValue(u"date_to").trimmed();
    if (!from.isEmpty()) {
        if (const std::optional<QDate> day = SalesCalendar::parseDate(from)) {
            query.fromUtc = calendar.dayStart(*day);
        } else {
            input.fail(QStringLiteral("date_from"),
                       QStringLiteral("The date from must be a date in Y-m-d format."));
        }
    }
    if (!to.isEmpty()) {
        if (const std::optional<QDate> day = SalesCalendar::parseDate(to)) {
            query.toUtc = calendar.dayStart(day->addDays(1));
        } else {
            input.fail(QStringLiteral("date_to"),
                       QStringLiteral("The date to must be a date in Y-m-d format."));
        }
    }
    query.search = request.queryValue(u"search").trimmed();
    query.paymentMethod = request.queryValue(u"payment_method").trimmed();
    if (!input.passes()) {
        return input.failure();
    }
    const OrderStore store(services.events.db());
    // Without adopting first, orders that only have tickets would be missing from both the page
    // and the total, since list joins order_sales.
    store.adoptTicketOrders();
    const PageRequest page = PageRequest::from(request);
    const OrderPage found =
        store.list(organizerId, query, requestLocale(request, services.preferences, organizerId),
                   page.offset(), page.perPage);
    // The total counts every match, not just this page, so clients can page through the rest.
    return paginated(request, found.items, found.total);
}

// Answers 404 when the signature is not one of this organizer's orders.
HttpResponse detail(const HttpRequest &request, qint64 organizerId, const EventServices &services)
{
    const OrderStore store(services.events.db());
    store.adoptTicketOrders();
    const std::optional<QJsonObject> order =
        store.detail(organizerId, request.param(QStringLiteral("signature")),
                     requestLocale(request, services.preferences, organizerId), request.origin());
    return order ? Envelope::ok(*order) : Envelope::notFound();
}

// The order is looked up within the organizer before the body is validated, so an unknown
// signature answers 404 even when the body is invalid.
HttpResponse updateStatus(const HttpRequest &request, qint64 organizerId, const EventServices &services)
{
    const OrderStore store(services.events.db());
    const QString signature = request.param(QStringLiteral("signature"));
    const std::optional<qint64> orderId = store.idOf(organizerId, signature);
    if (!orderId) {
        return Envelope::notFound();
    }
    Validator input(request);
    // The catalog check runs only after the 1 to 1000 range check passes, so a field never reports
    // two errors.
    const qint64 statusId = input.integer(QStringLiteral("status_id"), std::nullopt, 1, 1000);
    if (input.passes() && !OrderCatalog::isStatus(statusId)) {
        input.fail(QStringLiteral("status_id"), QStringLiteral("The selected status id is invalid."));
    }
    if (!input.passes()) {
        return input.failure();
    }
    // setStatus also clears the refund flag, so the status just set is the one the detail reads
    // back.
    store.setStatus(*orderId, statusId);
    // detail joins order_sales; if this order has no such row yet, the lookup is empty and the
    // response carries an empty object.
    const std::optional<QJsonObject> order = store.detail(
        organizerId, signature, requestLocale(request, services.preferences, organizerId), request.origin());
    return Envelope::ok(order.value_or(QJsonObject{}), 200, QStringLiteral("Order status updated"));
}

// Yields nullopt when the item parameter is not an id or no item matches the signature and id; a
// nullopt organizer lifts the organizer check, which addOrderFilePages relies on.
std::optional<OrderItemTickets> itemOf(const HttpRequest &request, std::optional<qint64> organizerId,
                                       const EventServices &services)
{
    const std::optional<qint64> itemId = idParam(request, QStringLiteral("item"));
    if (!itemId) {
        return std::nullopt;
    }
    return OrderStore(services.events.db())
        .item(organizerId, request.param(QStringLiteral("signature")), *itemId);
}

// A missing item answers 404 before the 422 checks; on success a row with the request body as
// payload is written to ticket_emails and the buyer address and ticket count are echoed back.
HttpResponse sendTicketEmail(const HttpRequest &request, qint64 organizerId, const EventServices &services)
{
    const std::optional<OrderItemTickets> item = itemOf(request, organizerId, services);
    if (!item) {
        return Envelope::notFound();
    }
    Validator input(request);
    if (!item->paid || item->codes.isEmpty()) {
        return Envelope::fail(422, QStringLiteral("Tickets are issued once the order is paid."));
    }
    if (item->buyerEmail.isEmpty()) {
        return Envelope::fail(422, QStringLiteral("The order has no e-mail address."));
    }
    OrderStore(services.events.db()).recordEmail(*item, input.input());
    return Envelope::ok(QJsonObject{{QStringLiteral("sent"), true},
                                    {QStringLiteral("email"), item->buyerEmail},
                                    {QStringLiteral("tickets"), qint64(item->codes.size())}},
                        200, QStringLiteral("Ticket sent"));
}

// Unpaid items and items without ticket codes answer 404 just like missing ones; item 12 of order
// 5 downloads as ticket-12.pdf titled "Order #5 - " followed by the item name.
HttpResponse pdfOf(const std::optional<OrderItemTickets> &item)
{
    if (!item || !item->paid || item->codes.isEmpty()) {
        return Envelope::notFound();
    }
    HttpResponse response;
    response.contentType = "application/pdf";
    response.body =
        ticketPdf(QStringLiteral("Order #%1 - %2").arg(item->number).arg(item->name), item->codes);
    response.headers.append(
        {"Content-Disposition",
         QStringLiteral("attachment; filename=\"ticket-%1.pdf\"").arg(item->itemId).toLatin1()});
    return response;
}

// An empty email falls back to the built-in demo account.
HttpResponse generate(const HttpRequest &request, const EventServices &services)
{
    Validator input(request);
    const qint64 count = input.integer(QStringLiteral("count"), kDefaultGenerated, 1, kMaxGenerated);
    QString email = input.optionalText(QStringLiteral("email"));
    if (email.isEmpty()) {
        email = QStringLiteral("demo@tivora.app");
    }
    const std::optional<User> user = services.accounts.findByEmail(email);
    if (!user || !user->organizerId) {
        input.fail(QStringLiteral("email"), QStringLiteral("The selected email is invalid."));
    }
    if (!input.passes()) {
        return input.failure();
    }
    // Dereferencing user is reached only when validation passed, and a missing user or one without
    // an organizer id has already failed it.
    const GeneratedOrders made = generateOrders(services, *user->organizerId, int(count));
    return Envelope::ok(QJsonObject{{QStringLiteral("orders"), made.orders},
                                    {QStringLiteral("event_uuid"), made.eventUuid},
                                    {QStringLiteral("total"), made.total}},
                        201);
}

} // namespace

// The organizer helper wraps each handler in requireOrganizer with the shared accounts and token
// services.
void addOrderRoutes(Router &router, const EventServices &services)
{
    const auto organizer = [&services](OrganizerHandler handler) {
        return requireOrganizer(services.accounts, services.tokens, std::move(handler));
    };
    // The literal paths go before /orders/{signature}.
    router.add(QStringLiteral("GET"), QStringLiteral("/orders/statuses"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return Envelope::ok(
                       OrderCatalog::statuses(requestLocale(request, services.preferences, organizerId)));
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/orders/payment-methods"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return Envelope::ok(OrderCatalog::paymentMethods(
                       requestLocale(request, services.preferences, organizerId)));
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/orders"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return list(request, organizerId, services);
               }));
    router.add(QStringLiteral("GET"), QStringLiteral("/orders/{signature}"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return detail(request, organizerId, services);
               }));
    router.add(QStringLiteral("PATCH"), QStringLiteral("/orders/{signature}/status"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return updateStatus(request, organizerId, services);
               }));
    // Both item routes share this prefix, so the signature and item parameters appear in each.
    const QString item = QStringLiteral("/orders/{signature}/order-items/{item}");
    router.add(QStringLiteral("POST"), item + QStringLiteral("/send-ticket-email"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return sendTicketEmail(request, organizerId, services);
               }));
    router.add(QStringLiteral("GET"), item + QStringLiteral("/ticket-pdf"),
               organizer([services](const HttpRequest &request, qint64 organizerId) {
                   return pdfOf(itemOf(request, organizerId, services));
               }));
}

// This route has no organizer wrapper; the item is looked up by signature and item id alone, and
// the path shape matches OrderStore::pdfPath.
void addOrderFilePages(Router &router, const EventServices &services)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/__files/tickets/{signature}/{file}"),
               [services](const HttpRequest &request) {
                   QString file = request.param(QStringLiteral("file"));
                   if (!file.endsWith(u".pdf")) {
                       return Envelope::notFound();
                   }
                   // "12.pdf" becomes "12" and item 12; "x.pdf", "0.pdf" and "12.png" answer 404.
                   file.chop(4);
                   bool ok = false;
                   const qint64 itemId = file.toLongLong(&ok);
                   if (!ok || itemId <= 0) {
                       return Envelope::notFound();
                   }
                   return pdfOf(OrderStore(services.events.db())
                                    .item(std::nullopt, request.param(QStringLiteral("signature")), itemId));
               });
}

// Neither control route is wrapped by requireOrganizer; the e-mail list spans every organizer.
void addOrderControlRoutes(Router &router, const EventServices &services)
{
    router.add(
        QStringLiteral("GET"), kControlBase + QStringLiteral("/orders/emails"),
        [services](const HttpRequest &) { return Envelope::ok(OrderStore(services.events.db()).emails()); });
    router.add(QStringLiteral("POST"), kControlBase + QStringLiteral("/orders/generate"),
               [services](const HttpRequest &request) { return generate(request, services); });
}
