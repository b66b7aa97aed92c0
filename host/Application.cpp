#include "Application.h"

#include "app/CoreServices.h"
#include "config/Env.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)

namespace tivora {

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

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tivora"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    CoreServices services(*env);

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivora/Core/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

} // namespace tivora
