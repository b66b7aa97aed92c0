/*
 * Streams one update package to disk in a private folder and follows redirects itself. start
 * checks the address, makes the folder and an owner-only file, and send issues each GET.
 * onMetaData and onReadyRead accept only a 200 answer, enforce the byte cap and write chunks.
 * onFinished then follows a redirect, reports a failure, or checks the length and emits finished
 * with the file name. Every failure goes through fail, which acts once, tears everything down and
 * emits finished with the error. The stall timer restarts on each send and each read.
 */
#include "UpdateDownload.h"

#include "api/RemoteAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tivora {

namespace {

// Enough for a slow disk to keep up; Qt pauses the socket while it is full.
constexpr qint64 kReadBufferBytes = 1024 * 1024;
constexpr int kMaxRedirects = 10;

// The name says nothing the server chose, except a known kind the installer needs to tell.
QString packageFileName(const QUrl &url)
{
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    const bool known = suffix == u"zip" || suffix == u"exe" || suffix == u"msi";
    return known ? QStringLiteral("package.") + suffix : QStringLiteral("package");
}

// A redirect never downgrades to plain http, unless it stays on this machine.
bool isAllowedRedirect(const QUrl &from, const QUrl &to)
{
    if (!isLoadableRemoteUrl(to))
        return false;
    // An https target is allowed anywhere; plain http only from a loopback host to a loopback
    // host.
    return to.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ||
           (isLoopbackHost(from.host()) && isLoopbackHost(to.host()));
}

} // namespace

UpdateDownload::UpdateDownload(qint64 maxBytes, std::chrono::milliseconds stallTimeout, QObject *parent)
    : QObject(parent)
    , m_maxBytes(maxBytes)
{
    m_stall.setSingleShot(true);
    m_stall.setInterval(stallTimeout);
    // Single-shot and restarted by send and by each read, so it fires only after a whole interval
    // with no data.
    connect(&m_stall, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("no data for %1 ms").arg(m_stall.interval())); });
}

UpdateDownload::~UpdateDownload()
{
    // Tears down a running download without emitting finished.
    if (m_running) {
        m_running = false;
        cleanUp();
    }
}

void UpdateDownload::start(const QUrl &url, const Headers &headers, const QString &parentFolder)
{
    // A second start only warns; it emits nothing.
    if (m_used) {
        qWarning("UpdateDownload: one download per object");
        return;
    }
    m_used = true;
    m_running = true;
    const auto failLater = [this](const QString &error) {
        // Queued, so finished always arrives from the event loop, never from inside start.
        QMetaObject::invokeMethod(
            this, [this, error] { fail(error); }, Qt::QueuedConnection);
    };
    if (!isLoadableRemoteUrl(url)) {
        failLater(QStringLiteral("refused address: https only (http only to this computer)"));
        return;
    }
    m_folder = PrivateFolder::create(parentFolder.isEmpty() ? QDir::tempPath() : parentFolder);
    if (!m_folder.isValid()) {
        failLater(QStringLiteral("cannot make a private folder: ") + m_folder.error());
        return;
    }
    m_file.setFileName(QDir(m_folder.path()).filePath(packageFileName(url)));
    // The package file is readable and writable by its owner only.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        failLater(QStringLiteral("cannot create the package file: ") + m_file.errorString());
        return;
    }

    // Redirects are followed here, not by Qt: a reply it redirects on its own buffers the
    // whole body in memory.
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Always fetched from the network, never from a cache.
    m_request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto &[name, value] : headers)
        m_request.setRawHeader(name, value);
    // The bytes as signed: Qt would otherwise unpack a compressed answer behind the size cap's back.
    m_request.setRawHeader("Accept-Encoding", "identity");
    send(url);
}

void UpdateDownload::send(const QUrl &url)
{
    m_url = url;
    m_request.setUrl(url);
    QNetworkReply *reply = m_network.get(m_request);
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateDownload::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateDownload::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateDownload::onFinished);
    m_reply = reply;
    m_stall.start();
}

void UpdateDownload::cancel()
{
    fail(QStringLiteral("cancelled"));
}

void UpdateDownload::onMetaData()
{
    // Lets the size check from Content-Length run as soon as headers arrive, before any body.
    if (m_running)
        acceptResponse();
}

bool UpdateDownload::acceptResponse()
{
    // Once accepted, later calls return true at once.
    if (m_accepted)
        return true;
    const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status yet: nothing to decide.
    if (!statusValue.isValid())
        return false;
    const int status = statusValue.toInt();
    // A redirect is followed, another status refused, when its answer ends; aborting
    // from inside Qt's own error reporting upsets it.
    if (status != 200)
        return false;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_contentLength = length.isValid() ? length.toLongLong() : -1;
    // An absent length (-1) skips this early test; a declared 200 MB against a 100 MB cap fails
    // before any body is read.
    if (m_contentLength > m_maxBytes) {
        fail(QStringLiteral("the package is larger than %1 bytes").arg(m_maxBytes));
        return false;
    }
    m_accepted = true;
    emit started(m_contentLength);
    return true;
}

void UpdateDownload::onReadyRead()
{
    if (!m_running)
        return;
    m_stall.start();
    if (!acceptResponse()) {
        // acceptResponse may have called fail, which clears m_reply.
        if (m_reply)
            m_reply->readAll(); // the body of a redirect or a refusal
        return;
    }
    if (!m_running || !m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    // Checked before writing, so the file never grows past m_maxBytes.
    if (m_received + chunk.size() > m_maxBytes) {
        fail(QStringLiteral("the package is larger than %1 bytes").arg(m_maxBytes));
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        fail(QStringLiteral("cannot write the package: ") + m_file.errorString());
        return;
    }
    m_received += chunk.size();
    // Reports this chunk's size, not the running total.
    emit progress(chunk.size());
}

bool UpdateDownload::followRedirect()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = m_reply->rawHeader("Location");
    // A 304 or a missing Location is not followed; onFinished then reports the status.
    if (status < 300 || status > 399 || status == 304 || location.isEmpty())
        return false;
    // A relative Location is resolved against the address just requested.
    const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
    if (!isAllowedRedirect(m_url, next)) {
        fail(QStringLiteral("redirect to a non-https address refused"));
        // true means handled, here by failing, so onFinished stops.
        return true;
    }
    // The eleventh redirect fails.
    if (++m_redirects > kMaxRedirects) {
        fail(QStringLiteral("too many redirects"));
        return true;
    }
    QNetworkReply *previous = m_reply.data();
    // Disconnected first, so the old reply's signals no longer reach this object while it waits
    // for deletion.
    disconnect(previous, nullptr, this, nullptr);
    previous->deleteLater();
    send(next);
    return true;
}

void UpdateDownload::onFinished()
{
    if (!m_running)
        return;
    // May itself fail, hence the m_running test after it.
    onReadyRead(); // bytes that came with the end
    if (!m_running)
        return;
    // Only an answer that was never accepted can be a redirect.
    if (!m_accepted && followRedirect())
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_accepted) {
        // "Answered" means a status came with no error, or a 4xx/5xx that Qt reports as an error:
        // 404 gives "HTTP status 404", while a lookup failure with status 0 gives the network
        // error text.
        const bool answered = status > 0 && (m_reply->error() == QNetworkReply::NoError || status >= 400);
        fail(answered ? QStringLiteral("HTTP status %1").arg(status)
                      : QStringLiteral("network error: ") + m_reply->errorString());
        return;
    }
    // A declared length that was not reached means the body was cut short.
    if (m_contentLength >= 0 && m_received != m_contentLength) {
        fail(
            QStringLiteral("the download ended early (%1 of %2 bytes)").arg(m_received).arg(m_contentLength));
        return;
    }
    // An error after acceptance, when no length was declared to catch it above.
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("network error: ") + m_reply->errorString());
        return;
    }
    if (!m_file.flush()) {
        fail(QStringLiteral("cannot write the package: ") + m_file.errorString());
        return;
    }
    m_file.close();
    // m_running goes false before the signal, so neither fail nor the destructor touches the kept
    // file or folder afterwards.
    m_running = false;
    m_stall.stop();
    m_reply->deleteLater();
    m_reply = nullptr;
    emit finished(QString(), m_file.fileName());
}

void UpdateDownload::fail(const QString &error)
{
    // Only the first failure acts; later calls, including cancel after the end, do nothing.
    if (!m_running)
        return;
    m_running = false;
    cleanUp();
    emit finished(error, QString());
}

void UpdateDownload::cleanUp()
{
    m_stall.stop();
    if (QNetworkReply *reply = m_reply.data()) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_file.close();
    // Deletes the folder together with the partly written package.
    m_folder.remove();
}

} // namespace tivora
