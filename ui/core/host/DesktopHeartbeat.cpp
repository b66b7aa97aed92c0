/*
 * Posts one heartbeat to the service, carrying the app version, the install id when one is known
 * and the build target, each time the session goes from signed out to signed in. start watches the
 * session's status changes and checks once right away, and send first waits for the install id
 * before it posts. A failed post is logged at info level and nothing else is done.
 */
#include "DesktopHeartbeat.h"

#include "api/ApiClient.h"
#include "host/DesktopInstallId.h"
#include "session/AuthStore.h"
#include "util/Futures.h"

#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHeartbeat, "tivora.host.heartbeat", QtInfoMsg)

namespace tivora {

DesktopHeartbeat::DesktopHeartbeat(AuthStore *session, ApiClient *api, DesktopInstallId *installId,
                                   QString appVersion, QString target, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_api(api)
    , m_installId(installId)
    , m_appVersion(std::move(appVersion))
    , m_target(std::move(target))
{}

void DesktopHeartbeat::start()
{
    // Sends only on the false-to-true edge. More status changes while still signed in send
    // nothing, and a sign-out clears the flag so that the next sign-in sends again.
    const auto follow = [this] {
        const bool authenticated = m_session->isAuthenticated();
        if (authenticated && !m_wasAuthenticated)
            send();
        m_wasAuthenticated = authenticated;
    };
    connect(m_session, &AuthStore::statusChanged, this, follow);
    // The immediate call covers a session that was already signed in before any statusChanged
    // arrived. Each call of start adds one more connection.
    follow();
}

void DesktopHeartbeat::send()
{
    thenAlive(m_installId->get(), this, [this](const std::optional<QString> &id) {
        QJsonObject body{{QStringLiteral("version"), m_appVersion}};
        // When the id lookup yields nothing (the store could not be used), the field is left out
        // rather than sent empty.
        if (id)
            body.insert(QStringLiteral("install_id"), *id);
        if (!m_target.isEmpty())
            body.insert(QStringLiteral("target"), m_target);
        thenAlive(m_api->post(QStringLiteral("/mobile/desktop/heartbeat"), body), this,
                  [](const ApiResult &result) {
                      if (!result.ok())
                          qCInfo(lcHeartbeat) << "heartbeat not delivered";
                  });
    });
}

} // namespace tivora
