/*
 * Loads the app's main QML window with the Basic style and checks its title, its default and
 * minimum sizes, and that the start route shows a visible spinner at the window's centre on a
 * white background. It then saves a screenshot to screens/start.png.
 */
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)

class TestStartWindow : public QObject {
    Q_OBJECT

private slots:
    void startRouteShowsASpinner()
    {
        // The style is set before the engine exists, so Main.qml's controls are created with
        // Basic.
        QQuickStyle::setStyle("Basic");
        QQmlApplicationEngine engine;
        engine.load(QUrl("qrc:/qt/qml/Tivora/Core/Main.qml"));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Tivora"));
        QCOMPARE(window->size(), QSize(1280, 840));
        QCOMPARE(window->minimumSize(), QSize(960, 640));
        QVERIFY(QTest::qWaitForWindowExposed(window));

        auto *spinner = window->findChild<QQuickItem *>("startSpinner");
        QVERIFY(spinner && spinner->isVisible());
        const QPointF centre = spinner->mapToScene(QPointF(spinner->width() / 2, spinner->height() / 2));
        // (640, 420) is half of the 1280×840 window size checked above, so this checks the
        // spinner's centre against the middle of the scene.
        QCOMPARE(centre, QPointF(640, 420));

        const QImage image = window->grabWindow();
        QCOMPARE(image.pixelColor(10, 10), QColor("#FFFFFF"));
        // QImage::save does not create folders, so the screens folder relative to the working
        // directory is made first; the save result is not checked.
        QDir().mkpath("screens");
        image.save("screens/start.png");
    }
};

QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
