#pragma once

#include "TransferProgress.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSet>

class QNetworkAccessManager;
class QNetworkReply;

namespace tivora {

struct MultipartPart {
    QString name;
    QByteArray data;
    QString fileName;    // empty for a plain form field
    QString contentType; // empty: application/octet-stream for files
    QString filePath;    // when set, the body is streamed from this file and `data` is ignored
};

// What came back from one HTTP exchange, before any API rule is applied.
struct HttpResponse {
    bool received = false; // a status line arrived
    int status = 0;
    QByteArray body;
    bool timedOut = false;
    bool canceled = false;
    QString localError; // the request could not be sent (a file part that cannot be read)
};

struct HttpExchange {
    QByteArray method = "GET";
    QNetworkRequest request;
    QByteArray body;
    bool hasBody = false;
    QList<MultipartPart> parts;          // sent as multipart/form-data when not empty
    int timeoutMs = 0;                   // whole-exchange limit; 0 for none
    int idleTimeoutMs = 0;               // limit on silence while bytes flow; 0 for none
    QPointer<TransferProgress> progress; // bytes moved, and a way to cancel; optional
};

// Sends exchanges over one QNetworkAccessManager, with a time limit per exchange and a way
// to abandon everything in flight.
class HttpTransport : public QObject {
    Q_OBJECT
public:
    explicit HttpTransport(QNetworkAccessManager *network, QObject *parent = nullptr);

    QFuture<HttpResponse> send(const HttpExchange &exchange);
    void abortAll();
    QNetworkAccessManager *network() const { return m_network; }
    int inFlight() const { return int(m_inFlight.size()); }

private:
    QNetworkAccessManager *m_network;
    QSet<QNetworkReply *> m_inFlight;
};

} // namespace tivora
