#include "AppIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace tivora;

// The application icon as built: our mark at every size a desktop asks for.
class TestAppIcon : public QObject {
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("32") << 32;
        QTest::newRow("128") << 128;
        QTest::newRow("256") << 256;
    }

    void sizes()
    {
        QFETCH(int, size);
        const QImage image(QStringLiteral(":/tivora/icons/%1x%1/tivora.png").arg(size));
        QCOMPARE(image.size(), QSize(size, size));
        // A yellow rounded square with a black disc in the middle; the corners are see-through.
        QCOMPARE(image.pixelColor(size / 2, size / 2), QColor("#000000"));
        QCOMPARE(image.pixelColor(size / 8, size / 2), QColor("#FFDD55"));
        QCOMPARE(image.pixelColor(size / 2, size - 1 - size / 8), QColor("#FFDD55"));
        QVERIFY(image.pixelColor(0, 0).alpha() < 128);

        const QIcon icon = applicationIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(image.format()), image);
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
