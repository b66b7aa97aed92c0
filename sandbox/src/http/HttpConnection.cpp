/*
 * Reads bytes from one client socket into a buffer, cuts them into request heads and
 * Content-Length bodies, and hands each complete request to the server's handler under a fresh
 * sequence number. The connection moves through states: Head and Body while parsing, Awaiting
 * until respond or drop arrives with the matching sequence, and Streaming while a BodySource is
 * fed to the socket. It then returns to Head for the next keep-alive request, or goes to Closing.
 * Reads can be throttled to the server's rate by a timer, and streamed bodies are paced, stalled
 * or cut by the response's delivery settings. Each answered, rejected or abandoned request writes
 * one line to stderr.
 */
#include "http/HttpConnection.h"

#include "http/BodySource.h"
#include "http/HttpServer.h"
#include "http/Responder.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

// The head is measured up to its blank-line terminator; once the buffer holds more than this and
// no terminator has appeared, the request is refused with 431.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Covers may be up to 100 MB: their refusal above that is the route's, with field errors.
constexpr qint64 kMaxBodyBytes = 128LL * 1024 * 1024;
// Throttled reading and the pacing of streamed bodies both work in ticks of this length; for
// example, at 20000 bytes per second each tick moves 1000 bytes.
constexpr int kSlowReadTickMs = 50;
// A streamed body is read from disk only while the socket holds less than this.
constexpr qint64 kStreamBufferBytes = 1024 * 1024;
// The largest single read from the body source in one turn of pumpStream's loop.
constexpr qint64 kStreamChunkBytes = 64 * 1024;

// Case-insensitive match of one item in a comma-separated header list; the caller passes the token
// lower-cased, e.g. "Keep-Alive, Upgrade" holds "keep-alive".
bool hasToken(const QByteArray &list, const QByteArray &token)
{
    for (const QByteArray &item : list.split(',')) {
        if (item.trimmed().toLower() == token) {
            return true;
        }
    }
    return false;
}

} // namespace

// Parenting the socket ties its lifetime to this object, which the server owns until deleteLater.
// Both bytesWritten and the single-shot pace timer resume pumpStream, so streaming goes on when
// the socket drains or when the rate allows more.
HttpConnection::HttpConnection(QTcpSocket *socket, HttpServer *server)
    : QObject(server)
    , m_socket(socket)
    , m_server(server)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readIncoming);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::onDisconnected);
    m_slowReads.setInterval(kSlowReadTickMs);
    connect(&m_slowReads, &QTimer::timeout, this, &HttpConnection::readSlowly);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::pumpStream);
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setInterval(kSlowReadTickMs);
    connect(&m_paceTimer, &QTimer::timeout, this, &HttpConnection::pumpStream);
}

// An answer carrying an earlier sequence, or arriving after the socket left ConnectedState, fails
// here; this is how a Responder's stale answers are ignored.
bool HttpConnection::isAwaiting(quint64 sequence) const
{
    return m_state == State::Awaiting && sequence == m_sequence &&
           m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpConnection::respond(quint64 sequence, const HttpResponse &response)
{
    if (!isAwaiting(sequence)) {
        return;
    }
    logOutcome(QByteArray::number(response.status));
    write(response);
    // write may have switched to Streaming or Closing; only a plain keep-alive answer leaves the
    // state at Awaiting and moves on to the next request.
    if (m_state == State::Awaiting) {
        nextRequest();
    }
}

void HttpConnection::nextRequest()
{
    m_state = State::Head;
    // Pipelined requests may already be buffered; take them after this call unwinds.
    if (!m_buffer.isEmpty()) {
        QTimer::singleShot(0, this, &HttpConnection::process);
    }
}

void HttpConnection::drop(quint64 sequence)
{
    if (!isAwaiting(sequence)) {
        return;
    }
    logOutcome("dropped");
    m_state = State::Closing;
    // abort discards unsent data, unlike the disconnectFromHost used after normal answers.
    m_socket->abort();
    deleteLater();
}

void HttpConnection::readIncoming()
{
    const qint64 rate = m_server->readBytesPerSecond();
    // With no rate, the read buffer is unlimited (0) and everything available is taken at once.
    // With a rate, bytes stay in the socket and the timer pulls them slice by slice.
    if (rate <= 0) {
        m_slowReads.stop();
        m_socket->setReadBufferSize(0);
        take(m_socket->readAll());
        return;
    }
    // A small socket buffer makes the client's side wait for us.
    m_socket->setReadBufferSize(std::max<qint64>(4096, rate * kSlowReadTickMs / 1000));
    if (!m_slowReads.isActive()) {
        m_slowReads.start();
    }
}

void HttpConnection::readSlowly()
{
    const qint64 rate = m_server->readBytesPerSecond();
    if (rate <= 0) {
        readIncoming();
        return;
    }
    // At most rate × 50 ms per tick and at least one byte; e.g. 1000 bytes per second reads 50
    // bytes per tick. The timer stops when the socket is empty, and the next readyRead restarts
    // it.
    take(m_socket->read(std::max<qint64>(1, rate * kSlowReadTickMs / 1000)));
    if (m_socket->bytesAvailable() == 0) {
        m_slowReads.stop();
    }
}

void HttpConnection::take(const QByteArray &data)
{
    // Bytes arriving while Closing are discarded.
    if (m_state != State::Closing && !data.isEmpty()) {
        m_buffer += data;
        process();
    }
}

void HttpConnection::process()
{
    // At most one request is handled per call; further pipelined requests wait for nextRequest. A
    // body that is still short makes this return and wait for more bytes.
    if (m_state == State::Head && !readHead()) {
        return;
    }
    if (m_state == State::Body && m_buffer.size() >= m_contentLength) {
        // A large upload is handed over, not copied.
        if (m_buffer.size() == m_contentLength) {
            m_request.body = std::exchange(m_buffer, {});
        } else {
            // The extra bytes begin a pipelined next request and stay in the buffer.
            m_request.body = m_buffer.left(m_contentLength);
            m_buffer.remove(0, m_contentLength);
        }
        dispatch();
    }
}

bool HttpConnection::readHead()
{
    // Stray empty lines between requests are allowed.
    while (m_buffer.startsWith("\r\n")) {
        m_buffer.remove(0, 2);
    }
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    // Without a terminator, parsing waits for more bytes unless the buffer already exceeds the
    // limit; e.g. 70000 bytes with no blank line yield 431.
    if (end < 0 || end > kMaxHeadBytes) {
        if (end > kMaxHeadBytes || m_buffer.size() > kMaxHeadBytes) {
            m_label = "-";
            m_clock.start();
            reject(431, QStringLiteral("Request header fields too large"));
        }
        return false;
    }
    // The logged time runs from the moment the head is complete to the request's outcome.
    m_clock.start();
    const QByteArray head = m_buffer.left(end);
    // Adding 4 also drops the blank line, so the buffer then starts with the body.
    m_buffer.remove(0, end + 4);
    if (!parseHead(head)) {
        reject(400, QStringLiteral("Bad request"));
        return false;
    }
    // Chunked bodies are not supported; clients must send Content-Length.
    if (!m_request.header("transfer-encoding").isEmpty()) {
        reject(411, QStringLiteral("Length required"));
        return false;
    }
    const QByteArray length = m_request.header("content-length");
    bool ok = true;
    // A missing Content-Length means an empty body; a value that is not a number, or is negative,
    // gives 400.
    m_contentLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
    if (!ok || m_contentLength < 0) {
        reject(400, QStringLiteral("Bad request"));
        return false;
    }
    if (m_contentLength > kMaxBodyBytes) {
        reject(413, QStringLiteral("Payload too large"));
        return false;
    }
    // The interim 100 answer goes out only when the body is not yet fully buffered.
    if (m_request.header("expect").toLower() == "100-continue" && m_buffer.size() < m_contentLength) {
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    m_state = State::Body;
    return true;
}

bool HttpConnection::parseHead(const QByteArray &head)
{
    m_request = {};
    m_label = "-";
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        return false;
    }
    QByteArray target = requestLine[1];
    if (target.startsWith("http://") || target.startsWith("https://")) {
        target = QUrl::fromEncoded(target).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }
    const qsizetype question = target.indexOf('?');
    m_request.method = QString::fromLatin1(requestLine[0]);
    m_request.rawPath = question < 0 ? target : target.left(question);
    m_request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    m_request.path = QUrl::fromPercentEncoding(m_request.rawPath);
    // This is set before the path check, so a 400 for a bad path is still logged with its method
    // and path.
    m_label = requestLine[0] + ' ' + m_request.rawPath;
    if (!m_request.rawPath.startsWith('/')) {
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            return false;
        }
        m_request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    const QByteArray connection = m_request.header("connection");
    // HTTP/1.1 stays open unless "close" is listed; HTTP/1.0 stays open only with "keep-alive".
    m_keepAlive =
        requestLine[2] == "HTTP/1.1" ? !hasToken(connection, "close") : hasToken(connection, "keep-alive");
    return true;
}

void HttpConnection::dispatch()
{
    m_state = State::Awaiting;
    // Each request gets a new number, so Responders from earlier requests no longer match.
    ++m_sequence;
    // The handler may answer synchronously, which resets the parser: hand it a copy.
    const HttpRequest request = std::exchange(m_request, {});
    m_server->handle(request, Responder(this, m_sequence));
}

void HttpConnection::reject(int status, const QString &message)
{
    logOutcome(QByteArray::number(status));
    // A rejection turns keep-alive off, so the connection closes after the error and leftover
    // buffered bytes are never parsed.
    m_keepAlive = false;
    write(m_server->error(status, message));
}

void HttpConnection::write(const HttpResponse &response)
{
    if (response.mustClose()) {
        m_keepAlive = false;
    }
    m_socket->write(response.serialize(m_keepAlive));
    // A 304 never streams, which matches serialize leaving out its body; it falls through to the
    // keep-alive decision.
    if (response.stream && response.status != 304) {
        m_stream = response.stream;
        m_delivery = response.delivery;
        m_streamed = 0;
        m_paceClock.start();
        m_state = State::Streaming;
        pumpStream();
        return;
    }
    if (!m_keepAlive) {
        m_state = State::Closing;
        m_socket->disconnectFromHost();
    }
}

void HttpConnection::pumpStream()
{
    // The socket is refilled while less than 1 MB is queued. The end point is the smallest of the
    // source size, stallAfter and cutAfter.
    while (m_state == State::Streaming && m_socket->bytesToWrite() < kStreamBufferBytes) {
        qint64 end = m_stream->size();
        if (m_delivery.stallAfter >= 0) {
            end = std::min(end, m_delivery.stallAfter);
        }
        if (m_delivery.cutAfter >= 0) {
            end = std::min(end, m_delivery.cutAfter);
        }
        if (m_streamed >= end) {
            endStream();
            return;
        }
        qint64 slice = std::min(kStreamChunkBytes, end - m_streamed);
        if (m_delivery.bytesPerSecond > 0) {
            // What the rate allows by now; the rest waits for a later tick.
            const qint64 allowed = m_delivery.bytesPerSecond * m_paceClock.elapsed() / 1000 - m_streamed;
            if (allowed <= 0) {
                if (!m_paceTimer.isActive())
                    m_paceTimer.start();
                return;
            }
            slice = std::min(slice, allowed);
        }
        const std::optional<QByteArray> chunk = m_stream->read(slice);
        if (!chunk) {
            logOutcome("body unreadable, dropped");
            m_state = State::Closing;
            m_socket->abort();
            deleteLater();
            return;
        }
        m_socket->write(*chunk);
        m_streamed += chunk->size();
    }
}

void HttpConnection::endStream()
{
    // Completeness is judged against the source's full size, so a stall or cut point at or beyond
    // that size still counts as complete.
    const bool complete = m_streamed >= m_stream->size();
    m_stream.reset();
    if (complete && m_keepAlive) {
        nextRequest();
        return;
    }
    if (!complete && m_delivery.stallAfter >= 0 && m_streamed >= m_delivery.stallAfter) {
        // Silent until the client gives up and closes.
        logOutcome("stalled after " + QByteArray::number(m_streamed) + " bytes");
        m_state = State::Stalled;
        return;
    }
    if (!complete) {
        logOutcome("cut after " + QByteArray::number(m_streamed) + " bytes");
    }
    // What was written still goes out before the connection closes.
    m_state = State::Closing;
    m_socket->disconnectFromHost();
}

void HttpConnection::onDisconnected()
{
    // Only a request still pending is logged; deleteLater also destroys the socket, its child.
    if (m_state == State::Awaiting || m_state == State::Streaming) {
        logOutcome("client gone");
    }
    m_state = State::Closing;
    deleteLater();
}

void HttpConnection::logOutcome(const QByteArray &outcome) const
{
    // A line such as "GET /a 200 12ms".
    const QByteArray line = m_label + ' ' + outcome + ' ' + QByteArray::number(m_clock.elapsed()) + "ms\n";
    std::fputs(line.constData(), stderr);
}
