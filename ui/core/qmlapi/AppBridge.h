#pragma once

#include "DesktopUpdateModel.h"
#include "host/HostBridge.h"
#include "i18n/LocaleService.h"
#include "query/MutationObserver.h"
#include "query/QueryObserver.h"
#include "session/AuthStore.h"
#include "shell/ResponsiveLayout.h"
#include "shell/Router.h"
#include "shell/Toasts.h"

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace tivora {

class AppContext;

// The application-wide services as QML sees them: App.session, App.router, App.toasts,
// App.layout, App.host. Screens reach everything else through view models.
class AppBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(tivora::AuthStore *session READ session CONSTANT)
    Q_PROPERTY(tivora::Router *router READ router CONSTANT)
    Q_PROPERTY(tivora::Toasts *toasts READ toasts CONSTANT)
    Q_PROPERTY(tivora::ResponsiveLayout *layout READ layout CONSTANT)
    Q_PROPERTY(tivora::HostBridge *host READ host CONSTANT)
    Q_PROPERTY(tivora::DesktopUpdateModel *update READ update CONSTANT)
    // For texts with values: App.i18n.t("key", {count: n}) follows the language like qsTrId.
    Q_PROPERTY(tivora::LocaleService *i18n READ i18n NOTIFY textsChanged)
    Q_PROPERTY(bool appleSignInEnabled READ appleSignInEnabled CONSTANT)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)

public:
    static AppBridge *create(QQmlEngine *engine, QJSEngine *);

    AuthStore *session() const;
    Router *router() const;
    Toasts *toasts() const;
    ResponsiveLayout *layout() const;
    HostBridge *host() const;
    DesktopUpdateModel *update() const;
    LocaleService *i18n() const;
    bool appleSignInEnabled() const;
    // The five tabs in order: path, icon, label key, screen.
    static QVariantList tabs();

    // "99+" above 99, nothing for 0.
    Q_INVOKABLE static QString badgeText(int count);
    // The first two characters of the name in capitals; "TI" without a name.
    Q_INVOKABLE static QString initials(const QString &name);

signals:
    void textsChanged();

private:
    explicit AppBridge(AppContext *context);
    AppContext *m_context;
};

// The types behind those properties, known to QML but not created there.
struct AuthStoreForeign {
    Q_GADGET
    QML_FOREIGN(tivora::AuthStore)
    QML_NAMED_ELEMENT(AuthStore)
    QML_UNCREATABLE("provided by App")
};
struct RouterForeign {
    Q_GADGET
    QML_FOREIGN(tivora::Router)
    QML_NAMED_ELEMENT(Router)
    QML_UNCREATABLE("provided by App")
};
struct ToastsForeign {
    Q_GADGET
    QML_FOREIGN(tivora::Toasts)
    QML_NAMED_ELEMENT(Toasts)
    QML_UNCREATABLE("provided by App")
};
struct ResponsiveLayoutForeign {
    Q_GADGET
    QML_FOREIGN(tivora::ResponsiveLayout)
    QML_NAMED_ELEMENT(ResponsiveLayout)
    QML_UNCREATABLE("provided by App")
};
struct LocaleServiceForeign {
    Q_GADGET
    QML_FOREIGN(tivora::LocaleService)
    QML_NAMED_ELEMENT(LocaleService)
    QML_UNCREATABLE("provided by App")
};
struct HostBridgeForeign {
    Q_GADGET
    QML_FOREIGN(tivora::HostBridge)
    QML_NAMED_ELEMENT(HostBridge)
    QML_UNCREATABLE("provided by App")
};
struct QueryObserverForeign {
    Q_GADGET
    QML_FOREIGN(tivora::QueryObserver)
    QML_NAMED_ELEMENT(QueryObserver)
    QML_UNCREATABLE("provided by view models")
};
struct MutationObserverForeign {
    Q_GADGET
    QML_FOREIGN(tivora::MutationObserver)
    QML_NAMED_ELEMENT(MutationObserver)
    QML_UNCREATABLE("provided by view models")
};

} // namespace tivora
