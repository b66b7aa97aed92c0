#include "HttpTransport.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace tivora {

namespace {

QHttpMultiPart *buildMultipart(const QList<MultipartPart> &parts)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartPart &part : parts) {
        QHttpPart httpPart;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
        if (!part.fileName.isEmpty()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader,
                               part.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                          : part.contentType);
        } else if (!part.contentType.isEmpty()) {
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
        }
        httpPart.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        httpPart.setBody(part.data);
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
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();

    QNetworkRequest request = exchange.request;
    // A redirect elsewhere would carry the bearer token to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (exchange.idleTimeoutMs > 0)
        request.setTransferTimeout(exchange.idleTimeoutMs);

    QNetworkReply *reply = nullptr;
    if (!exchange.parts.isEmpty()) {
        QHttpMultiPart *multipart = buildMultipart(exchange.parts);
        // The boundary belongs in the header, so the caller's plain value is replaced.
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=") + multipart->boundary());
        reply = m_network->sendCustomRequest(request, exchange.method, multipart);
        multipart->setParent(reply);
    } else if (exchange.hasBody) {
        reply = m_network->sendCustomRequest(request, exchange.method, exchange.body);
    } else {
        reply = m_network->sendCustomRequest(request, exchange.method);
    }
    m_inFlight.insert(reply);

    auto timedOut = std::make_shared<bool>(false);
    if (exchange.timeoutMs > 0) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        timer->start(exchange.timeoutMs);
    }

    connect(reply, &QNetworkReply::finished, this, [this, reply, promise, timedOut] {
        m_inFlight.remove(reply);
        HttpResponse response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        response.timedOut = *timedOut;
        response.canceled = !*timedOut && reply->error() == QNetworkReply::OperationCanceledError;
        // Errors below 200 are connection-level: whatever arrived is not a whole answer.
        const bool connectionFailed = reply->error() > QNetworkReply::NoError && reply->error() < 200;
        if (status.isValid() && !connectionFailed && !response.timedOut && !response.canceled) {
            response.received = true;
            response.status = status.toInt();
            response.body = reply->readAll();
        }
        reply->deleteLater();
        promise->addResult(response);
        promise->finish();
    });
    return promise->future();
}

void HttpTransport::abortAll()
{
    const auto replies = m_inFlight;
    for (QNetworkReply *reply : replies)
        reply->abort();
}

} // namespace tivora
