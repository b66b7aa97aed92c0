/*
 * Builds the sandbox server. One database is shared by the account, token, preference, translation
 * and event stores, and the constructor fills three routers: API, control and pages. start() opens
 * the database, seeds demo data and then listens. Each request goes through handle(), which picks
 * a router by path prefix and records or faults the logged paths; dispatch() then matches the
 * route and runs its handler.
 */
#include "Sandbox.h"

#include "analytics/AnalyticsRoutes.h"
#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "auth/AuthRoutes.h"
#include "auth/OAuthRoutes.h"
#include "control/ControlRoutes.h"
#include "control/TestApiRoutes.h"
#include "db/DemoData.h"
#include "events/CardMediaRoutes.h"
#include "events/CustomFieldRoutes.h"
#include "events/EventAccess.h"
#include "events/EventRoutes.h"
#include "events/ParticipantRoutes.h"
#include "events/ScheduleRoutes.h"
#include "events/TicketCategoryRoutes.h"
#include "lookups/LookupRoutes.h"
#include "maps/GeocoderRoutes.h"
#include "maps/LocationRoutes.h"
#include "orders/OrderDemoData.h"
#include "orders/OrderRoutes.h"
#include "preferences/PreferencesRoutes.h"
#include "scanner/ScannerDemoData.h"
#include "scanner/ScannerRoutes.h"
#include "translations/TranslationRoutes.h"

#include <QTimer>
#include <cstdio>

Sandbox::Sandbox(const SandboxOptions &options)
    : m_options(options)
    , m_accounts(m_db)
    , m_tokens(m_db, options.tokenTtl)
    , m_preferences(m_db)
    , m_translations(m_db)
    , m_events(m_db)
    , m_updates(options.updatesDir, [this] { return m_server.port(); })
    , m_server([this](const HttpRequest &request, const Responder &responder) { handle(request, responder); },
               [](int status, const QString &message) { return Envelope::fail(status, message); })
{
    addAuthRoutes(m_api, m_accounts, m_tokens, m_preferences);
    addOAuthRoutes(m_api, m_accounts, m_tokens, m_preferences);
    addTranslationRoutes(m_api, m_translations);
    addPreferencesRoutes(m_api, m_accounts, m_tokens, m_preferences);
    addLookupRoutes(m_api, m_tokens);
    addLocationRoutes(m_api, m_tokens);
    const EventServices events{m_accounts, m_tokens, m_preferences, m_events};
    addCardMediaRoutes(m_api, events); // its literal /events/... path goes before /events/{uuid}
    addEventRoutes(m_api, events);
    addScheduleRoutes(m_api, events);
    addTicketCategoryRoutes(m_api, events);
    addCustomFieldRoutes(m_api, events);
    addParticipantRoutes(m_api, m_control, events);
    addScannerRoutes(m_api, events);
    addOrderRoutes(m_api, events);
    addAnalyticsRoutes(m_api, events);
    m_updates.addApiRoutes(m_api);
    addTestApiRoutes(m_api, m_tokens);
    addControlRoutes(m_control, {m_faults, m_requests, m_tokens});
    addTranslationControlRoutes(m_control, m_translations);
    addScannerControlRoutes(m_control, m_accounts, m_events);
    addOrderControlRoutes(m_control, events);
    addUploadControlRoutes(m_control, m_server);
    m_updates.addControlRoutes(m_control);
    addDesktopAuthRoutes(m_pages);
    addMediaPages(m_pages, events);
    addOrderFilePages(m_pages, events);
    m_updates.addDownloadPages(m_pages);
    addGeocoderRoutes(m_pages);
    m_tiles.addPages(m_pages);
    m_tiles.addControlRoutes(m_control);
}

bool Sandbox::start(QString *error)
{
    // Seeding needs the open database, and the server listens only after seeding succeeds, so no
    // request reaches an unseeded store.
    if (!m_db.open(m_options.databasePath, error)) {
        return false;
    }
    try {
        seedDemoData({m_accounts, m_preferences, m_translations, m_events});
        seedScannerDemoData(m_accounts, m_db);
        seedOrderDemoData(m_accounts, m_preferences, m_db);
    } catch (const DbError &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return m_server.listen(m_options.port, error);
}

void Sandbox::handle(const HttpRequest &request, const Responder &responder)
{
    // Control paths are dispatched at once: they are neither recorded nor faulted.
    if (request.path.startsWith(kControlBase + u'/')) {
        dispatch(m_control, request.path, request, responder);
        return;
    }
    // The map services outside the API are logged and faulted by their whole path, like files.
    const bool file = request.path.startsWith(kFilesBase + u'/') ||
                      request.path.startsWith(kUpdatesBase + u'/') || request.path == kGeocoderPath;
    // Any other path outside the API and file areas goes to the pages router, also without being
    // recorded or faulted.
    if (!file && !request.path.startsWith(kApiBase + u'/')) {
        dispatch(m_pages, request.path, request, responder);
        return;
    }
    // Files keep their whole path in the log and in faults; API paths drop the base.
    const Router &router = file ? m_pages : m_api;
    // An API request is recorded and matched for faults by the part after the API base, which
    // starts with its slash.
    const QString path = file ? request.path : request.path.mid(kApiBase.size());
    m_requests.record(request, path);
    // A fault found for this method and path replaces or delays the normal dispatch.
    if (const std::optional<Fault> fault = m_faults.take(request.method, path)) {
        applyFault(*fault, router, request, path, responder);
    } else {
        dispatch(router, path, request, responder);
    }
}

void Sandbox::applyFault(const Fault &fault, const Router &router, const HttpRequest &request,
                         const QString &path, const Responder &responder)
{
    // The request, path and responder are copied because the lambda may run later from a timer.
    // The router reference comes from handle(), which passes one of this object's routers, and the
    // timer's context is this object.
    auto act = [this, fault, &router, request, path, responder] {
        if (!responder.isOpen()) {
            return; // the client gave up while we waited
        }
        switch (fault.kind) {
        case Fault::Kind::Delay:
            dispatch(router, path, request, responder);
            break;
        case Fault::Kind::Status:
            responder.send(fault.response());
            break;
        case Fault::Kind::Drop:
            responder.drop();
            break;
        }
    };
    // With a 2000 ms delay the fault waits that long before acting: a Delay fault then serves the
    // real answer, a Status fault sends its own response, and a Drop fault drops the response.
    if (fault.delayMs > 0) {
        QTimer::singleShot(fault.delayMs, this, act);
    } else {
        act();
    }
}

void Sandbox::dispatch(const Router &router, const QString &path, const HttpRequest &request,
                       const Responder &responder) const
{
    const Router::Match match = router.match(request.method, path);
    // No handler and no allowed methods means the path matches no route, so the answer is not
    // found.
    if (!match.handler && match.allowedMethods.isEmpty()) {
        responder.send(Envelope::notFound());
        return;
    }
    if (!match.handler) {
        HttpResponse response = Envelope::fail(405, QStringLiteral("Method not allowed"));
        // A path served only for GET and POST answers with Allow: GET, POST.
        response.headers.append({"Allow", match.allowedMethods.join(u", ").toLatin1()});
        responder.send(response);
        return;
    }
    // The handler gets a copy that carries the route's parameters; the caller's request is left
    // unchanged.
    HttpRequest routed = request;
    routed.params = match.params;
    try {
        match.handler(routed, responder);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        responder.send(Envelope::serverError());
    }
}
