#pragma once

#include <QObject>
#include <QString>

namespace tivora {

class ApiClient;
class AuthStore;
class DesktopInstallId;

// Tells the service which version runs where: each time the session becomes signed in (at
// start with a stored session, and after every sign-in). Failures are only logged and never
// retried within the run.
class DesktopHeartbeat : public QObject {
    Q_OBJECT
public:
    // `target` is this build's system ("linux", "windows", "darwin"), empty when unknown.
    DesktopHeartbeat(AuthStore *session, ApiClient *api, DesktopInstallId *installId, QString appVersion,
                     QString target, QObject *parent = nullptr);

    void start();
    void send();

private:
    AuthStore *m_session;
    ApiClient *m_api;
    DesktopInstallId *m_installId;
    QString m_appVersion;
    QString m_target;
    bool m_wasAuthenticated = false;
};

} // namespace tivora
