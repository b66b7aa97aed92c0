/*
 * Serves generated map tiles through deferred responders, so an answer can be sent later, and
 * keeps the state that tests read and steer. serve() logs each request and registers its responder
 * under an arrival number. answer() then runs at once or after the configured delay, unregisters
 * the responder and sends a failure, a 404, a 304 or the PNG. The control routes read and clear
 * the log and the peak count, and set or reset the failure and delay behaviour that answer()
 * consults.
 */
#include "maps/TileRoutes.h"

#include "api/ApiPaths.h"
#include "api/Envelope.h"
#include "api/Validator.h"
#include "http/Router.h"
#include "maps/TileImage.h"

#include <QCryptographicHash>
#include <QTimer>

namespace {

constexpr int kDeepestLevel = 19;
constexpr qsizetype kMaxLogEntries = 10000;

HttpResponse notFound()
{
    HttpResponse response;
    response.status = 404;
    response.contentType = "text/plain";
    response.body = "No such tile";
    return response;
}

// The number of a path segment, or -1 when it is not a plain decimal number in range.
int tileNumber(const QString &text, int limit)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt accepts a leading plus, which this check rejects, so "+1" is not a tile number.
    if (!ok || value < 0 || value >= limit || text.startsWith(u'+'))
        return -1;
    return value;
}

} // namespace

void TileRoutes::addPages(Router &pages)
{
    pages.addDeferred(
        QStringLiteral("GET"), QStringLiteral("/tiles/{z}/{x}/{y}"),
        [this](const HttpRequest &request, const Responder &responder) { serve(request, responder); });
}

int TileRoutes::openNow()
{
    // Drops responders whose client has gone, so the count covers only connections still waiting.
    m_open.removeIf([](const QHash<quint64, Responder>::iterator it) { return !it.value().isOpen(); });
    return int(m_open.size());
}

void TileRoutes::serve(const HttpRequest &request, const Responder &responder)
{
    // Keeps at most 10,000 entries and drops the oldest first.
    if (m_log.size() >= kMaxLogEntries)
        m_log.removeFirst();
    m_log.append(
        {{QStringLiteral("path"), request.path}, {QStringLiteral("headers"), request.headerObject()}});
    const quint64 id = ++m_arrivals;
    m_open.insert(id, responder);
    // The new request is counted before any delay, so slow answers raise the peak.
    m_peakOpen = std::max(m_peakOpen, openNow());
    if (m_behaviour.delayMs <= 0) {
        answer(id, request, responder);
        return;
    }
    QTimer::singleShot(m_behaviour.delayMs,
                       [this, id, request, responder] { answer(id, request, responder); });
}

void TileRoutes::answer(quint64 id, const HttpRequest &request, const Responder &responder)
{
    // Removed first, so the request leaves the open set even when nothing is sent.
    m_open.remove(id);
    if (!responder.isOpen())
        return;
    // A failCount of 0 turns failure off. A failCount of -1 is never decremented, so tiles fail
    // until reset. With 2, the next two tiles fail and the third is served.
    if (m_behaviour.failStatus != 0 && m_behaviour.failCount != 0) {
        if (m_behaviour.failCount > 0)
            --m_behaviour.failCount;
        HttpResponse failure;
        failure.status = m_behaviour.failStatus;
        failure.contentType = "text/plain";
        failure.body = "Tile failed on request";
        responder.send(failure);
        return;
    }
    // z runs 0..19, and x and y run 0..2^z − 1; at z = 2 both lie in 0..3.
    const int z = tileNumber(request.param(QStringLiteral("z")), kDeepestLevel + 1);
    QString yText = request.param(QStringLiteral("y"));
    if (z < 0 || !yText.endsWith(QLatin1String(".png"))) {
        responder.send(notFound());
        return;
    }
    // Strips ".png" before the number is read.
    yText.chop(4);
    const int x = tileNumber(request.param(QStringLiteral("x")), 1 << z);
    const int y = tileNumber(yText, 1 << z);
    if (x < 0 || y < 0) {
        responder.send(notFound());
        return;
    }
    const QByteArray png = tilePng(z, x, y);
    // The first 16 hex digits of the PNG's SHA-1, quoted; it is derived from the bytes, so a
    // changed rendering changes the tag.
    const QByteArray etag =
        '"' + QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex().left(16) + '"';
    HttpResponse response;
    response.headers.emplaceBack("Cache-Control", "max-age=86400");
    response.headers.emplaceBack("ETag", etag);
    // An exact match gets a 304 with no body but with the same cache headers.
    if (request.header("if-none-match") == etag) {
        response.status = 304;
        response.contentType.clear();
    } else {
        response.contentType = "image/png";
        response.body = png;
    }
    responder.send(response);
}

void TileRoutes::addControlRoutes(Router &control)
{
    control.add(QStringLiteral("GET"), kControlBase + QStringLiteral("/tiles/requests"),
                [this](const HttpRequest &) {
                    QJsonArray entries;
                    for (const QJsonObject &entry : std::as_const(m_log))
                        entries.append(entry);
                    return Envelope::ok(QJsonObject{{QStringLiteral("requests"), entries},
                                                    {QStringLiteral("peak_open"), m_peakOpen}});
                });
    control.add(QStringLiteral("DELETE"), kControlBase + QStringLiteral("/tiles/requests"),
                [this](const HttpRequest &) {
                    m_log.clear();
                    // Resets the peak to the number of requests still open rather than to zero, so
                    // waiting requests keep counting.
                    m_peakOpen = openNow();
                    return Envelope::ok(QJsonObject{});
                });
    control.add(QStringLiteral("POST"), kControlBase + QStringLiteral("/tiles/behaviour"),
                [this](const HttpRequest &request) {
                    Validator input(request);
                    Behaviour behaviour;
                    behaviour.failStatus = int(input.integer(QStringLiteral("fail_status"), 0, 0, 599));
                    if (behaviour.failStatus != 0 && behaviour.failStatus < 400)
                        input.fail(QStringLiteral("fail_status"),
                                   QStringLiteral("A failure is 400 to 599, or 0."));
                    behaviour.failCount = int(input.integer(QStringLiteral("fail_count"), -1, -1, 1'000'000));
                    behaviour.delayMs = int(input.integer(QStringLiteral("delay_ms"), 0, 0, 60'000));
                    if (!input.passes())
                        return input.failure();
                    // Replaces all three settings at once, and only after every field has passed
                    // validation.
                    m_behaviour = behaviour;
                    return Envelope::ok(QJsonObject{{QStringLiteral("fail_status"), behaviour.failStatus},
                                                    {QStringLiteral("fail_count"), behaviour.failCount},
                                                    {QStringLiteral("delay_ms"), behaviour.delayMs}});
                });
    control.add(QStringLiteral("DELETE"), kControlBase + QStringLiteral("/tiles/behaviour"),
                [this](const HttpRequest &) {
                    m_behaviour = {};
                    return Envelope::ok(QJsonObject{});
                });
}
