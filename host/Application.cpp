#include "Application.h"

#include "AppIcon.h"
#include "DesktopUpdateModel.h"
#include "Relaunch.h"
#include "config/Env.h"
#include "host/DesktopHeartbeat.h"
#include "host/HostBridge.h"
#include "host/PendingCheckinsGuard.h"
#include "instance/SingleInstance.h"
#include "qmlapi/AppContext.h"
#include "qmlapi/ScannerServices.h"
#include "storage/SecureStorage.h"
#include "update/DesktopUpdater.h"
#include "update/SelfUpdateTarget.h"
#include "update/UpdateRelease.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_EventsPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_SalesPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ScannerPlugin)

Q_LOGGING_CATEGORY(lcApp, "tivora.host", QtInfoMsg)

namespace tivora {

namespace {

// A later start: give the arguments to the running client and end without a window.
int handOver(int argc, char *argv[], SingleInstance &instance)
{
    QCoreApplication app(argc, argv);
    if (instance.handOver(QCoreApplication::arguments().mid(1), QDir::currentPath()))
        return 0;
    std::fprintf(stderr, "tivora: Tivora is already running but does not answer (%s).\n",
                 qPrintable(instance.errorString()));
    return 1;
}

// This copy updates itself only with a signing key built in and an executable of the user's
// own in a folder they can write (not one the package manager keeps).
std::unique_ptr<DesktopUpdater> makeUpdater(const Env &env, AppContext &context)
{
    const UpdatePublicKey key = UpdatePublicKey::fromBuild();
    if (!key.isValid()) {
        qCInfo(lcApp) << "no updater: this build has no usable update key";
        return nullptr;
    }
    const SelfUpdateTarget target = SelfUpdateTarget::check(QCoreApplication::applicationFilePath());
    if (!target.isAllowed()) {
        qCInfo(lcApp).noquote() << "no updater:" << target.reason();
        return nullptr;
    }
    DesktopUpdater::Settings settings;
    settings.apiBase = QUrl(env.apiBaseUrl);
    settings.currentVersion = QCoreApplication::applicationVersion();
    settings.target = target.path();
    settings.workFolder = QDir::tempPath();
    auto updater = std::make_unique<DesktopUpdater>(settings, key);
    updater->setPendingCheckins([&context] { return context.pendingCheckins()->count(); });
    return updater;
}

} // namespace

int runApplication(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tivora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIVORA_HOST_VERSION));

    // Checked before any window exists, so a wrong override is reported even without a display.
    QString problem;
    const std::optional<Env> env = Env::fromEnvironment(QProcessEnvironment::systemEnvironment(), &problem);
    if (!env) {
        std::fprintf(stderr, "tivora: %s\n", qPrintable(problem));
        return 2;
    }

    SingleInstance instance(env->dataDir);
    if (!instance.claim()) {
        // Without a folder of our own neither claiming nor handing over is safe.
        if (!instance.errorString().isEmpty()) {
            std::fprintf(stderr, "tivora: cannot start: %s.\n", qPrintable(instance.errorString()));
            return 1;
        }
        return handOver(argc, argv, instance);
    }

    QGuiApplication app(argc, argv);
    // Without it later starts, and the sign-in links they carry, would wait for us in vain.
    if (!instance.listen()) {
        std::fprintf(stderr, "tivora: cannot start: later starts could not reach this one (%s).\n",
                     qPrintable(instance.errorString()));
        return 1;
    }
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tivora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tivora"));
    QGuiApplication::setWindowIcon(applicationIcon());
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    AppContext context(*env);
    HostBridge *host = context.host();
    host->setOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    Relaunch relaunch(&instance, QCoreApplication::applicationFilePath(), {},
                      [] { QCoreApplication::quit(); });
    host->setRelauncher([&relaunch] { return relaunch.run(); });
    QObject::connect(&instance, &SingleInstance::argumentsReceived, host,
                     [host](const QStringList &arguments) { host->receiveArguments(arguments); });
    ScannerServices::guardUpdates(&context);
    const std::unique_ptr<DesktopUpdater> updater = makeUpdater(*env, context);
    host->setUpdater(updater.get());
    DesktopHeartbeat heartbeat(context.session(), context.core()->api(), context.installId(), env->appVersion,
                               UpdatePlatform::target());
    heartbeat.start();

    QQmlApplicationEngine engine;
    // Where the QML modules compiled into the program live (not a default path in Qt 6.4).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    context.start(&engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivora/Core/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        context.watchWindow(window);
        // Once the window shows, so the check never delays the start.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, context.update(),
            [&context] { context.update()->checkAtStart(); }, Qt::SingleShotConnection);
    }
    // Links this start was given arrive like later ones, once the interface listens.
    QTimer::singleShot(0, host, [host] { host->receiveArguments(QCoreApplication::arguments().mid(1)); });

    const int code = QGuiApplication::exec();
    // A sign-out just before closing must not leave its token in the credential store.
    context.core()->secureStorage()->finishPending(3000);
    return code;
}

} // namespace tivora
