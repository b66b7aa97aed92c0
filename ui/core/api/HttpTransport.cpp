/*
 * Sends one HTTP exchange through the QNetworkAccessManager and resolves a future with an
 * HttpResponse. The response either carries a received status and body or flags a time-out, a
 * cancel, a local error or a connection failure. send builds the body (multipart, raw or none) and
 * keeps the reply in m_inFlight until it finishes, so abortAll can reach it. It also wires the
 * overall timer, the idle timer and the progress object to the reply. The timers set a shared flag
 * before aborting, so the finished handler can tell a time-out from a cancel.
 */
#include "HttpTransport.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace tivora {

namespace {

// Null when a file part cannot be opened; `failedFile` then names it.
QHttpMultiPart *buildMultipart(const QList<MultipartPart> &parts, QString *failedFile)
{
    // The multipart owns every QFile it opens, so deleting it after a failed open also closes the
    // files opened before.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartPart &part : parts) {
        QHttpPart httpPart;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
        if (!part.fileName.isEmpty()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
            // A file part always gets a content type, application/octet-stream by default; a plain
            // field gets one only when given.
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader,
                               part.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                          : part.contentType);
        } else if (!part.contentType.isEmpty()) {
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
        }
        httpPart.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        if (part.filePath.isEmpty()) {
            httpPart.setBody(part.data);
        } else {
            // Streamed from disk: a large video never sits in memory whole.
            auto *file = new QFile(part.filePath, multipart);
            if (!file->open(QIODevice::ReadOnly)) {
                *failedFile = part.filePath;
                delete multipart;
                return nullptr;
            }
            httpPart.setBodyDevice(file);
        }
        multipart->append(httpPart);
    }
    return multipart;
}

} // namespace

HttpTransport::HttpTransport(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{}

QFuture<HttpResponse> HttpTransport::send(const HttpExchange &exchange)
{
    // Shared so the finished handler, which runs after send has returned, keeps the promise alive.
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();

    QNetworkRequest request = exchange.request;
    // A redirect elsewhere would carry the bearer token to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    // Early failures settle the future before any request is made, so the caller receives an
    // already finished future.
    const auto settleEarly = [&promise](HttpResponse response) {
        promise->addResult(response);
        promise->finish();
        return promise->future();
    };
    // A transfer cancelled before it starts is never sent.
    if (const TransferProgress *progress = exchange.progress; progress && progress->isCancelled())
        return settleEarly({.canceled = true});

    QNetworkReply *reply = nullptr;
    if (!exchange.parts.isEmpty()) {
        QString failedFile;
        QHttpMultiPart *multipart = buildMultipart(exchange.parts, &failedFile);
        // A file that cannot be opened ends the exchange with a local error naming it, and nothing
        // is sent.
        if (!multipart)
            return settleEarly({.localError = QStringLiteral("Could not read %1").arg(failedFile)});
        // The boundary belongs in the header, so the caller's plain value is replaced.
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=") + multipart->boundary());
        reply = m_network->sendCustomRequest(request, exchange.method, multipart);
        // The reply takes ownership of the multipart, so it and its files are deleted with the
        // reply.
        multipart->setParent(reply);
    } else if (exchange.hasBody) {
        reply = m_network->sendCustomRequest(request, exchange.method, exchange.body);
    } else {
        reply = m_network->sendCustomRequest(request, exchange.method);
    }
    // Tracked until finished, so abortAll reaches only live replies.
    m_inFlight.insert(reply);

    // Shared between the timer handlers and the finished handler, which then treats the abort as a
    // time-out rather than a cancel.
    auto timedOut = std::make_shared<bool>(false);
    if (exchange.timeoutMs > 0) {
        // Parented to the reply, so the timer is deleted with it and cannot fire after the reply
        // is gone.
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        timer->start(exchange.timeoutMs);
    }
    if (exchange.idleTimeoutMs > 0) {
        // Restarted whenever bytes move either way: a long transfer is fine, a stalled one is not.
        auto *idle = new QTimer(reply);
        idle->setSingleShot(true);
        idle->setInterval(exchange.idleTimeoutMs);
        connect(idle, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        const auto moved = [idle](qint64, qint64) { idle->start(); };
        connect(reply, &QNetworkReply::uploadProgress, idle, moved);
        connect(reply, &QNetworkReply::downloadProgress, idle, moved);
        // Started at once, so a transfer that never moves a byte still times out.
        idle->start();
    }
    if (TransferProgress *progress = exchange.progress) {
        // Uploads report what was sent, downloads what arrived.
        const bool sending = !exchange.parts.isEmpty() || exchange.hasBody;
        connect(
            reply, sending ? &QNetworkReply::uploadProgress : &QNetworkReply::downloadProgress, progress,
            [progress](qint64 done, qint64 total) { progress->report(done, std::max<qint64>(total, 0)); });
        // A cancel request aborts the reply, which then finishes as canceled unless a timer fired
        // first.
        connect(progress, &TransferProgress::cancelRequested, reply, &QNetworkReply::abort);
    }

    connect(reply, &QNetworkReply::finished, this, [this, reply, promise, timedOut] {
        m_inFlight.remove(reply);
        HttpResponse response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        response.timedOut = *timedOut;
        // An abort by either timer counts as a time-out, not a cancel, although both end with
        // OperationCanceledError.
        response.canceled = !*timedOut && reply->error() == QNetworkReply::OperationCanceledError;
        // Errors below 200 are connection-level: whatever arrived is not a whole answer.
        const bool connectionFailed = reply->error() > QNetworkReply::NoError && reply->error() < 200;
        // An HTTP error status such as 404 or 500 still counts as received, with its status and
        // body read.
        if (status.isValid() && !connectionFailed && !response.timedOut && !response.canceled) {
            response.received = true;
            response.status = status.toInt();
            response.body = reply->readAll();
        }
        // Deleted later because this runs inside the reply's own finished signal.
        reply->deleteLater();
        promise->addResult(response);
        promise->finish();
    });
    return promise->future();
}

void HttpTransport::abortAll()
{
    // Copied first, because finishing a reply removes it from m_inFlight, which may happen while
    // the loop runs.
    const auto replies = m_inFlight;
    for (QNetworkReply *reply : replies)
        reply->abort();
}

} // namespace tivora
