/*
 * Exposes AppContext's services to QML as the App singleton, with each getter forwarding to the
 * shared context. It also offers static helpers for the tab list, badge counts and initials. Both
 * language and text changes re-emit textsChanged, so bindings that go through App.i18n evaluate
 * again.
 */
#include "AppBridge.h"

#include "AppContext.h"
#include "signin/AppleDesktopSignIn.h"

#include <QQmlEngine>

namespace tivora {

AppBridge::AppBridge(AppContext *context)
    : m_context(context)
{
    // textsChanged is the NOTIFY of the i18n property. Relaying both signals makes App.i18n.t(...)
    // bindings re-run on a language switch and on newly arrived tables.
    connect(context->i18n(), &LocaleService::languageChanged, this, &AppBridge::textsChanged);
    connect(context->i18n(), &LocaleService::textsChanged, this, &AppBridge::textsChanged);
}

AppBridge *AppBridge::create(QQmlEngine *engine, QJSEngine *)
{
    // The context comes from AppContext::instance(), so it has to be built before QML first asks
    // for App. Parenting the bridge to the engine ties its lifetime to the engine.
    auto *bridge = new AppBridge(AppContext::instance());
    bridge->setParent(engine);
    return bridge;
}

AuthStore *AppBridge::session() const
{
    return m_context->session();
}

Router *AppBridge::router() const
{
    return m_context->router();
}

Toasts *AppBridge::toasts() const
{
    return m_context->toasts();
}

ResponsiveLayout *AppBridge::layout() const
{
    return m_context->layout();
}

HostBridge *AppBridge::host() const
{
    return m_context->host();
}

DesktopUpdateModel *AppBridge::update() const
{
    return m_context->update();
}

LocaleService *AppBridge::i18n() const
{
    return m_context->i18n();
}

bool AppBridge::appleSignInEnabled() const
{
    // Availability is decided from the core services' environment settings.
    return AppleDesktopSignIn::isConfigured(m_context->core()->env());
}

QVariantList AppBridge::tabs()
{
    // A screen path is placed under the module's resource root, so "Sales/HomeScreen.qml" becomes
    // qrc:/qt/qml/Tivora/Sales/HomeScreen.qml.
    const auto tab = [](const char *path, const char *icon, const char *label, const char *screen) {
        return QVariantMap{{"path", QString::fromLatin1(path)},
                           {"icon", QString::fromLatin1(icon)},
                           {"labelKey", QString::fromLatin1(label)},
                           {"screen", QStringLiteral("qrc:/qt/qml/Tivora/") + QString::fromLatin1(screen)}};
    };
    return {tab("/", "home", "tabs.overview", "Sales/HomeScreen.qml"),
            tab("/events", "calendar", "tabs.events", "Events/EventsScreen.qml"),
            tab("/scanner", "maximize", "tabs.scanner", "Scanner/ScannerScreen.qml"),
            tab("/analytics", "pie-chart", "tabs.analytics", "Sales/AnalyticsScreen.qml"),
            tab("/more", "menu", "tabs.more", "Core/MoreScreen.qml")};
}

QString AppBridge::badgeText(int count)
{
    // Negative counts also give an empty text.
    if (count <= 0)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString AppBridge::initials(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Example: " ana maria " is trimmed and gives "AN"; a one-letter name gives just that letter.
    return (trimmed.isEmpty() ? QStringLiteral("Tivora") : trimmed).left(2).toUpper();
}

} // namespace tivora
