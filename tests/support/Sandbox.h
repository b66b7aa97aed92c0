#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>

namespace tivora::test {

// The sandbox service started on a free loopback port for one test binary, with its
// test controls (faults, request log, token expiry).
class Sandbox {
public:
    Sandbox() = default;
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    bool start(const QStringList &arguments = {});
    QString rootUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString apiBaseUrl() const { return rootUrl() + QStringLiteral("/api/organizer/v1"); }

    struct Reply {
        int status = 0;
        QJsonValue body;
    };
    // One plain request, outside the client under test.
    Reply request(const QByteArray &method, const QString &url,
                  const QJsonValue &body = QJsonValue::Undefined);

    void addFault(const QJsonObject &fault);
    void clearFaults();
    QJsonArray requests(const QString &apiPath = {});
    void clearRequests();
    void expireTokens(const QString &token = {});
    // Signs the demo organizer in and returns the access token.
    QString signIn(const QString &email = QStringLiteral("demo@tivora.app"),
                   const QString &password = QStringLiteral("demo12345"));

private:
    QProcess m_process;
    QNetworkAccessManager m_network;
    int m_port = 0;
};

} // namespace tivora::test
