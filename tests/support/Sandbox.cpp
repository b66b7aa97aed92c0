/*
 * Owns one sandbox service process and speaks to its HTTP test controls. start launches the binary
 * on port 0, then reads its standard output until the listening line names the chosen port. That
 * port feeds rootUrl and apiBaseUrl. request is a blocking JSON call used by the fault,
 * request-log, token and sign-in helpers. The destructor stops the process if it is still running.
 */
#include "Sandbox.h"

#include "util/JsonText.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

namespace tivora::test {

Sandbox::~Sandbox()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The process is asked to stop first, and killed only if it has not exited within five
        // seconds.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
}

bool Sandbox::start(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the service take any free port; the real one is read from its output below.
    m_process.start(QStringLiteral(TIVORA_SANDBOX_PATH), QStringList{"--port", "0"} + arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QByteArray output;
    // Output is accumulated because the listening line may arrive split over several reads. The
    // loop gives up, and start returns false, once no new output comes for ten seconds or the
    // process ends.
    while (m_process.waitForReadyRead(10000)) {
        output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    return false;
}

Sandbox::Reply Sandbox::request(const QByteArray &method, const QString &url, const QJsonValue &body)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    // An undefined body sends no payload at all, so GET and DELETE go out bare; any other value is
    // sent as JSON text.
    QNetworkReply *reply = body.isUndefined()
                               ? m_network.sendCustomRequest(request, method)
                               : m_network.sendCustomRequest(request, method, toJsonText(body));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A nested event loop waits for the reply, bounded by twenty seconds. When no HTTP status
    // arrives, status stays 0.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A body that is not JSON, or is missing, becomes a null QJsonValue instead of failing.
    result.body = parseJsonText(reply->readAll()).value_or(QJsonValue());
    reply->deleteLater();
    return result;
}

void Sandbox::addFault(const QJsonObject &fault)
{
    request("POST", rootUrl() + "/__sandbox/faults", fault);
}

void Sandbox::clearFaults()
{
    request("DELETE", rootUrl() + "/__sandbox/faults");
}

QJsonArray Sandbox::requests(const QString &apiPath)
{
    // With no path the whole log is returned; otherwise the path is passed as a query filter, and
    // the entries come from the reply's data array.
    const QString query = apiPath.isEmpty() ? QString() : QStringLiteral("?path=") + apiPath;
    return request("GET", rootUrl() + "/__sandbox/requests" + query).body.toObject().value("data").toArray();
}

void Sandbox::clearRequests()
{
    request("DELETE", rootUrl() + "/__sandbox/requests");
}

void Sandbox::expireTokens(const QString &token)
{
    // Without a token the body is an empty object rather than a token field.
    request("POST", rootUrl() + "/__sandbox/tokens/expire",
            token.isEmpty() ? QJsonObject{} : QJsonObject{{"token", token}});
}

QString Sandbox::signIn(const QString &email, const QString &password)
{
    const Reply reply =
        request("POST", apiBaseUrl() + "/auth/login", QJsonObject{{"email", email}, {"password", password}});
    // A failed login yields an empty string, since every missing level reads as empty.
    return reply.body.toObject().value("data").toObject().value("access_token").toString();
}

} // namespace tivora::test
