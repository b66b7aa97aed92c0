/*
 * Builds the application's services in one constructor, handing each the ones it depends on, and
 * registers the instance as the global context that QML singletons read. The constructor wires the
 * signals between services. start() installs the translator, ties engine retranslation to language
 * and text changes, restores translations and starts the auth gate. watchWindow() refreshes
 * translations and the account language when the window reappears. The destructor removes the
 * translator and deletes the services in reverse creation order.
 */
#include "AppContext.h"

#include "DesktopUpdateModel.h"
#include "api/ApiClient.h"
#include "host/ContactLinks.h"
#include "host/DesktopInstallId.h"
#include "host/HostBridge.h"
#include "host/PendingCheckinsGuard.h"
#include "i18n/Formatter.h"
#include "i18n/LocaleService.h"
#include "i18n/TableTranslator.h"
#include "query/QueryClient.h"
#include "session/AuthGate.h"
#include "session/AuthStore.h"
#include "session/LocaleSync.h"
#include "shell/ResponsiveLayout.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "util/Futures.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QWindow>

namespace tivora {

namespace {
// Set by the most recently constructed context and cleared only by that context's destructor.
AppContext *g_instance = nullptr;
}

// Members are initialised in their declaration order, which this list mirrors, so each pointer
// passed to a later service is already built. Reordering the declarations would hand out unbuilt
// pointers. LocaleSync receives a callback that applies a server locale code to LocaleService.
AppContext::AppContext(const Env &env, std::unique_ptr<CredentialBackend> credentials, QObject *parent)
    : QObject(parent)
    , m_core(new CoreServices(env, std::move(credentials), this))
    , m_session(new AuthStore(m_core->secureStorage(), m_core->mmkv(), this))
    , m_router(new Router(m_session, this))
    , m_gate(new AuthGate(m_session, m_core->api(), m_core->queries(), m_router, this))
    , m_toasts(new Toasts(this))
    , m_layout(new ResponsiveLayout(this))
    , m_i18n(new LocaleService(m_core->mmkv(), m_core->api()->transport(), env, {}, this))
    , m_formatter(new Formatter(m_i18n, this))
    , m_localeSync(new LocaleSync(
          m_session, m_core->queries(), CabinetPreferencesApi(m_core->api()),
          [i18n = m_i18n](const QString &code) { i18n->applyServerLocale(code); }, this))
    , m_host(new HostBridge(this))
    , m_contacts(new ContactLinks(m_host, this))
    , m_installId(new DesktopInstallId(m_core->store(), this))
    , m_pendingCheckins(new PendingCheckinsGuard(this))
    , m_update(new DesktopUpdateModel(m_host, m_installId, m_pendingCheckins, this))
    , m_translator(std::make_unique<TableTranslator>(m_i18n))
{
    g_instance = this;
    // The provider reads the language at each call, so a language switch reaches later requests
    // without any rewiring.
    m_core->api()->setLanguageProvider([i18n = m_i18n] { return i18n->language(); });
    connect(m_gate, &AuthGate::sessionReset, m_localeSync, &LocaleSync::forget);
    connect(m_i18n, &LocaleService::languageChanged, this, &AppContext::languageChanged);
    // The toast texts are translated when the relaunch fails, so they follow the language current
    // at that moment.
    connect(m_host, &HostBridge::relaunchFailed, m_toasts, [this] {
        m_toasts->error(t(QStringLiteral("common.restartFailedTitle")),
                        t(QStringLiteral("common.restartFailedBody")));
    });
}

AppContext::~AppContext()
{
    // removeTranslator needs a live application object. When the context outlives it, the step is
    // skipped.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    // In reverse order of building: each part may still reach the ones built before it.
    m_translator.reset();
    // Each delete also detaches the object from this context's children, so QObject's own child
    // cleanup afterwards does not delete it a second time.
    delete m_update;
    delete m_pendingCheckins;
    delete m_installId;
    delete m_contacts;
    delete m_host;
    delete m_localeSync;
    delete m_formatter;
    delete m_i18n;
    delete m_layout;
    delete m_toasts;
    delete m_gate;
    delete m_router;
    delete m_session;
    // The core goes last because the session, gate, locale service and others were built from its
    // pointers.
    delete m_core;
    // A newer context may have replaced the global already; it is cleared only while it still
    // points here.
    if (g_instance == this)
        g_instance = nullptr;
}

AppContext *AppContext::instance()
{
    return g_instance;
}

CabinetPreferencesApi AppContext::preferencesApi() const
{
    return CabinetPreferencesApi(m_core->api());
}

QFuture<bool> AppContext::startSession(const QJsonObject &session)
{
    // When the credential store refuses the session, an info toast is shown. The stored flag is
    // passed on unchanged to the caller.
    return thenAlive(m_session->setSession(session), this, [this](bool stored) {
        if (!stored)
            m_toasts->info(t(QStringLiteral("auth.toast.notRememberedTitle")),
                           t(QStringLiteral("auth.toast.notRememberedBody")));
        return stored;
    });
}

QString AppContext::t(const QString &key, const QVariantMap &values) const
{
    return m_i18n->t(key, values);
}

void AppContext::start(QQmlEngine *engine)
{
    QCoreApplication::installTranslator(m_translator.get());
    // These connections are made before restore(), so change signals emitted while restoring
    // already retranslate the engine. Giving the engine as the receiver context drops them when
    // the engine is destroyed.
    if (engine) {
        connect(m_i18n, &LocaleService::languageChanged, engine, [engine] { engine->retranslate(); });
        connect(m_i18n, &LocaleService::textsChanged, engine, [engine] { engine->retranslate(); });
    }
    m_i18n->restore();
    m_gate->start();
}

void AppContext::watchWindow(QWindow *window)
{
    connect(window, &QWindow::visibilityChanged, this,
            [this, shown = window->isVisible()](QWindow::Visibility v) mutable {
                // Hidden and Minimized count as not visible; Windowed, Maximized, FullScreen and
                // AutomaticVisibility count as visible.
                const bool visible = v != QWindow::Hidden && v != QWindow::Minimized;
                // Only a change from not visible to visible triggers a refresh. Moving between
                // visible states, such as windowed to maximised, fetches nothing.
                if (visible && !shown) {
                    // Back from hidden or minimised: newer texts and the account's language.
                    m_i18n->refreshTranslations();
                    m_localeSync->windowShown();
                }
                shown = visible;
            });
}

} // namespace tivora
