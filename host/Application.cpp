#include "Application.h"

#include "config/Env.h"
#include "qmlapi/AppContext.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)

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

    AppContext context(*env);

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
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        context.watchWindow(window);
    return QGuiApplication::exec();
}

} // namespace tivora
