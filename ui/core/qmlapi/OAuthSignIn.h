#pragma once

#include "host/DeepLinkWait.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

class AppContext;
struct ProviderOutcome;

// A "Continue with Google / Apple" button's action: the provider's flow, then the
// exchange of its identity token for a session. One flow at a time per button.
class OAuthSignIn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    explicit OAuthSignIn(QObject *parent = nullptr);

    QString provider() const { return m_provider; }
    void setProvider(const QString &provider);
    bool pending() const { return m_pending; }
    // How long the Apple flow waits for the browser's answer.
    void setAppleTimeout(int ms) { m_appleTimeoutMs = ms; }

    Q_INVOKABLE void signIn();

signals:
    void providerChanged();
    void pendingChanged();
    // The exchange failed at the service; the message was also shown as a toast.
    void failed(const QString &message);

private:
    void finishFlow(const ProviderOutcome &outcome);
    void exchange(const QJsonObject &body);
    void setPending(bool pending);

    AppContext *m_context;
    QString m_provider = QStringLiteral("google");
    bool m_pending = false;
    int m_appleTimeoutMs = DefaultDeepLinkTimeoutMs;
};

} // namespace tivora
