/*
 * Registers the control endpoints under kControlBase. Each handler lambda captures by reference
 * one of the FaultInjector, RequestLog or Tokens objects named by ControlTargets, so those objects
 * must outlive the router. Handlers read input through Validator, change the shared objects in
 * place, and answer through Envelope. Fault scripts, the request log and the token ttl are
 * therefore shared with the API routes that consult the same objects.
 */
#include "control/ControlRoutes.h"

#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "api/Pagination.h"
#include "api/Validator.h"
#include "auth/Tokens.h"
#include "control/FaultInjector.h"
#include "control/RequestLog.h"
#include "http/Router.h"

namespace {

// /numbers serves the values 1 to 95, so tests can page through a known list.
constexpr int kNumbersListSize = 95;
// Upper bound for delay_ms: one hour in milliseconds.
constexpr qint64 kMaxDelayMs = 3'600'000;
// Upper bound for token_ttl in seconds: ten 365-day years, 315,360,000, which still fits the int
// that Tokens keeps.
constexpr qint64 kMaxTokenTtl = 10LL * 365 * 24 * 3600;

QString route(const char *path)
{
    return kControlBase + QLatin1String(path);
}

// Records an error for every bad field before answering, so one reply can report several fields;
// the fault is stored only if all of them pass.
HttpResponse addFault(const HttpRequest &request, FaultInjector &faults)
{
    Validator input(request);
    Fault fault;
    fault.path = input.text(QStringLiteral("path"));
    // The starts-with-slash check is skipped when the path already failed as text, so the same
    // field is not reported twice.
    if (!input.hasError(QStringLiteral("path")) && !fault.path.startsWith(u'/')) {
        input.fail(QStringLiteral("path"), QStringLiteral("The path must start with /."));
    } else if (fault.path == kApiBase || fault.path.startsWith(kApiBase + u'/')) {
        input.fail(QStringLiteral("path"), QStringLiteral("The path is relative to %1.").arg(kApiBase));
    }
    // An absent method becomes an empty string, which FaultInjector::take treats as any method;
    // upper-casing stores "get" as GET.
    fault.method = input.optionalText(QStringLiteral("method")).toUpper();
    const QString kind = input.oneOf(
        QStringLiteral("kind"), {QStringLiteral("delay"), QStringLiteral("status"), QStringLiteral("drop")});
    // Any value that is not delay or drop maps to Status.
    fault.kind = kind == u"delay"  ? Fault::Kind::Delay
                 : kind == u"drop" ? Fault::Kind::Drop
                                   : Fault::Kind::Status;
    // count defaults to 1 within -1..1,000,000. -1 keeps the fault until it is cleared, so 0 is
    // the only in-range value that must be refused.
    fault.remaining = int(input.integer(QStringLiteral("count"), 1, -1, 1'000'000));
    if (fault.remaining == 0) {
        input.fail(QStringLiteral("count"), QStringLiteral("The count must be -1 or at least 1."));
    }
    // A delay fault gets no fallback for delay_ms, so the value has to come from the request; the
    // other kinds fall back to 0.
    const std::optional<qint64> delayFallback = kind == u"delay" ? std::nullopt : std::optional<qint64>(0);
    fault.delayMs = int(input.integer(QStringLiteral("delay_ms"), delayFallback, 0, kMaxDelayMs));
    // status is read for every kind, defaulting to 500 within 200..599, although Fault::toJson
    // reports it only for Status faults.
    fault.status = int(input.integer(QStringLiteral("status"), 500, 200, 599));
    // The body is kept as any JSON value, and only when present; absence leaves the optional
    // empty, so Fault::response sends no body.
    if (input.has(QStringLiteral("body"))) {
        fault.body = input.input().value(QStringLiteral("body"));
    }
    fault.contentType = input.optionalText(QStringLiteral("content_type")).toUtf8();
    // Every check has run by now, so a request with any error adds nothing to the injector.
    if (!input.passes()) {
        return input.failure();
    }
    // The reply carries the id that FaultInjector::add assigned, which later appears in the GET
    // /faults list.
    return Envelope::ok(QJsonObject{{QStringLiteral("id"), faults.add(fault)}});
}

// Without a token every live token expires. With a token, an affected-row count of 0 means the
// token is unknown, and the reply is a not-found answer.
HttpResponse expireTokens(const HttpRequest &request, const Tokens &tokens)
{
    Validator input(request);
    const QString token = input.optionalText(QStringLiteral("token"));
    const int expired = token.isEmpty() ? tokens.expireAll() : tokens.expire(token);
    if (!token.isEmpty() && expired == 0) {
        return Envelope::notFound();
    }
    return Envelope::ok(QJsonObject{{QStringLiteral("expired"), expired}});
}

QJsonObject configJson(const Tokens &tokens)
{
    return {{QStringLiteral("token_ttl"), tokens.ttl()}};
}

// token_ttl defaults to the current ttl, so a body without it leaves the ttl unchanged, and 0 is
// accepted. The new ttl applies only to tokens issued afterwards, because issue computes
// expires_at when the token is created.
HttpResponse changeConfig(const HttpRequest &request, Tokens &tokens)
{
    Validator input(request);
    const qint64 ttl = input.integer(QStringLiteral("token_ttl"), tokens.ttl(), 0, kMaxTokenTtl);
    if (!input.passes()) {
        return input.failure();
    }
    tokens.setTtl(int(ttl));
    return Envelope::ok(configJson(tokens));
}

// Rebuilds the list 1..kNumbersListSize on each call and lets paginateList cut the page that the
// request's query asks for.
HttpResponse numbers(const HttpRequest &request)
{
    QJsonArray all;
    for (int n = 1; n <= kNumbersListSize; ++n) {
        all.append(n);
    }
    return paginateList(request, all);
}

} // namespace

void addControlRoutes(Router &router, const ControlTargets &targets)
{
    FaultInjector &faults = targets.faults;
    RequestLog &requests = targets.requests;
    Tokens &tokens = targets.tokens;

    // Faults added here are matched by the API side through the same FaultInjector.
    router.add(QStringLiteral("POST"), route("/faults"),
               [&faults](const HttpRequest &request) { return addFault(request, faults); });
    router.add(QStringLiteral("GET"), route("/faults"),
               [&faults](const HttpRequest &) { return Envelope::ok(faults.toJson()); });
    // Clears every fault; the id counter keeps counting, so later ids do not repeat earlier ones.
    router.add(QStringLiteral("DELETE"), route("/faults"), [&faults](const HttpRequest &) {
        faults.clear();
        return Envelope::ok(QJsonValue());
    });
    // The path query value is passed through unchanged; an empty value makes entries return every
    // entry.
    router.add(QStringLiteral("GET"), route("/requests"), [&requests](const HttpRequest &request) {
        return Envelope::ok(requests.entries(request.queryValue(u"path")));
    });
    router.add(QStringLiteral("DELETE"), route("/requests"), [&requests](const HttpRequest &) {
        requests.clear();
        return Envelope::ok(QJsonValue());
    });
    // Expiring a token leaves it refreshable through Tokens::rotate, which ignores expiry.
    router.add(QStringLiteral("POST"), route("/tokens/expire"),
               [&tokens](const HttpRequest &request) { return expireTokens(request, tokens); });
    router.add(QStringLiteral("GET"), route("/config"),
               [&tokens](const HttpRequest &) { return Envelope::ok(configJson(tokens)); });
    router.add(QStringLiteral("POST"), route("/config"),
               [&tokens](const HttpRequest &request) { return changeConfig(request, tokens); });
    // numbers needs no shared state, so the function is registered directly.
    router.add(QStringLiteral("GET"), route("/numbers"), numbers);
}
