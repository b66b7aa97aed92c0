#pragma once

#include "PrivateFolder.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <utility>

class QNetworkReply;

namespace tivora {

// Downloads an update package into a file inside a fresh private folder, written as it
// arrives. Sends only the headers it is given: no token, no client headers.
//
// The address must be https, or http to this machine; a redirect may only lead to https
// (or from this machine to this machine). The download fails on a status other than 200,
// a body larger than the cap (at once when Content-Length says so), no byte for the stall
// time, or a body shorter than its Content-Length. A failed or cancelled download leaves
// nothing on disk; after a success the caller owns the folder holding the file.
class UpdateDownload : public QObject {
    Q_OBJECT

public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    static constexpr qint64 kDefaultMaxBytes = qint64(512) * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultStallTimeout = std::chrono::seconds(30);

    explicit UpdateDownload(qint64 maxBytes = kDefaultMaxBytes,
                            std::chrono::milliseconds stallTimeout = kDefaultStallTimeout,
                            QObject *parent = nullptr);
    // Stops a running download and deletes what it wrote, without finished().
    ~UpdateDownload() override;

    // One download per object. The private folder is made in parentFolder (the system's
    // temporary folder when empty). finished() always follows, never from inside start().
    void start(const QUrl &url, const Headers &headers, const QString &parentFolder = {});
    // Stops the download; finished() reports "cancelled" at once.
    void cancel();

signals:
    void started(qint64 contentLength); // -1 when the server gave no length
    void progress(qint64 chunkBytes);   // once per chunk received
    // error is empty on success; filePath is empty on failure.
    void finished(const QString &error, const QString &filePath);

private:
    void onMetaData();
    void onReadyRead();
    void send(const QUrl &url);
    // Takes the redirect the finished answer asks for; false when it is no redirect.
    bool followRedirect();
    void onFinished();
    bool acceptResponse();
    void fail(const QString &error);
    void cleanUp();

    QNetworkAccessManager m_network;
    qint64 m_maxBytes;
    QTimer m_stall;
    QPointer<QNetworkReply> m_reply;
    QNetworkRequest m_request; // the caller's headers; its address changes with redirects
    QUrl m_url;                // where the current request goes
    int m_redirects = 0;
    PrivateFolder m_folder;
    QFile m_file;
    qint64 m_contentLength = -1;
    qint64 m_received = 0;
    bool m_accepted = false; // a 200 answer's headers were taken and started() sent
    bool m_running = false;
    bool m_used = false;
};

} // namespace tivora
