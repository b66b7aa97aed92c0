#pragma once

#include "app/CoreServices.h"
#include "settings/CabinetPreferences.h"

#include <QObject>
#include <memory>

class QQmlEngine;
class QWindow;

namespace tivora {

class AuthGate;
class AuthStore;
class ContactLinks;
class DesktopInstallId;
class DesktopUpdateModel;
class Formatter;
class HostBridge;
class LocaleService;
class LocaleSync;
class PendingCheckinsGuard;
class ResponsiveLayout;
class Router;
class TableTranslator;
class Toasts;

// Everything the screens use, built once in dependency order: the core services, the
// session and its gate, translations, navigation, layout and toasts.
class AppContext : public QObject {
    Q_OBJECT
public:
    explicit AppContext(const Env &env, std::unique_ptr<CredentialBackend> credentials = nullptr,
                        QObject *parent = nullptr);
    ~AppContext() override;

    // The one context the QML singletons hand out.
    static AppContext *instance();

    // Installs the translator into the engine's application, starts the session gate and
    // the translation restore, and follows the window's visibility.
    void start(QQmlEngine *engine);
    void watchWindow(QWindow *window);

    CoreServices *core() const { return m_core; }
    AuthStore *session() const { return m_session; }
    AuthGate *gate() const { return m_gate; }
    Router *router() const { return m_router; }
    Toasts *toasts() const { return m_toasts; }
    ResponsiveLayout *layout() const { return m_layout; }
    LocaleService *i18n() const { return m_i18n; }
    Formatter *formatter() const { return m_formatter; }
    HostBridge *host() const { return m_host; }
    // Mail, phone, SMS, WhatsApp and Telegram links, through the host.
    ContactLinks *contacts() const { return m_contacts; }
    DesktopInstallId *installId() const { return m_installId; }
    // The scanner registers its count of offline check-ins waiting for upload here.
    PendingCheckinsGuard *pendingCheckins() const { return m_pendingCheckins; }
    DesktopUpdateModel *update() const { return m_update; }
    CabinetPreferencesApi preferencesApi() const;

    // Signs in with a session record from the service. When the credential store does not
    // keep it, the session lasts until the client closes, and the user is told so.
    QFuture<bool> startSession(const QJsonObject &session);

    // A translated text for C++ decisions (form errors, toasts).
    QString t(const QString &key, const QVariantMap &values = {}) const;

signals:
    void languageChanged();

private:
    CoreServices *m_core;
    AuthStore *m_session;
    Router *m_router;
    AuthGate *m_gate;
    Toasts *m_toasts;
    ResponsiveLayout *m_layout;
    LocaleService *m_i18n;
    Formatter *m_formatter;
    LocaleSync *m_localeSync;
    HostBridge *m_host;
    ContactLinks *m_contacts;
    DesktopInstallId *m_installId;
    PendingCheckinsGuard *m_pendingCheckins;
    DesktopUpdateModel *m_update;
    std::unique_ptr<TableTranslator> m_translator;
};

} // namespace tivora
