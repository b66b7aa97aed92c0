// A keystroke in the description screen's block editor, the real QML screen against the
// sandbox: a 500-block document beside a 5-block one. Each keystroke is timed from the key
// event to the end of the work it queues (the model's row, the document's report, the
// screen's form, the next polish), median of many. Prints figures, asserts nothing.
//
//   bench_descriptioneditor [keystrokes]   (default 300)
//
// Run it as the tests run (a D-Bus session with a keyring, offscreen, software Qt Quick).
#include "api/EventsApi.h"
#include "app/CoreServices.h"
#include "blocks/BlockDocument.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QQuickStyle>
#include <QTest>
#include <algorithm>
#include <cstdio>

using namespace tivora;

namespace {

int keystrokes = 300;

QString documentOf(int blockCount)
{
    QJsonArray blocks;
    for (int i = 0; i < blockCount; ++i) {
        if (i % 3 == 0)
            blocks.append(createHeaderBlock(QStringLiteral("Heading %1").arg(i), 2));
        else if (i % 3 == 1)
            blocks.append(createParagraphBlock(
                QStringLiteral("A paragraph of some length &amp; an entity, number %1.").arg(i)));
        else
            blocks.append(
                createListBlock(QStringLiteral("unordered"), {QStringLiteral("one"), QStringLiteral("two")}));
    }
    return blockDocumentText(createBlockDocument(blocks));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

class DescriptionEditorBench : public test::ClientWindowTest {
    Q_OBJECT

    // Median milliseconds of one keystroke in the middle paragraph of a document of that size.
    double keystrokeMs(int blockCount)
    {
        const EventsApi api(context->core()->api());
        const QString uuid = test::await(api.create({{"name", "Bench"}})).value["uuid"].toString();
        test::await(api.update(uuid, {{"description", documentOf(blockCount)}}));
        context->router()->push("/events/" + uuid + "/description");
        QElapsedTimer opening;
        opening.start();
        while (findAll("blockCard").size() < blockCount && opening.elapsed() < 60'000)
            QTest::qWait(20);
        const QList<QQuickItem *> texts = findAll("blockText");
        if (texts.isEmpty())
            return 0;
        QQuickItem *input = texts.at(texts.size() / 2);
        input->forceActiveFocus(Qt::MouseFocusReason);
        QTest::qWait(50);

        QList<double> times;
        for (int i = 0; i < keystrokes; ++i) {
            const QChar character(u'a' + i % 26);
            QElapsedTimer timer;
            timer.start();
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(character), Qt::NoModifier);
            QCoreApplication::processEvents();
            times.append(double(timer.nsecsElapsed()) / 1e6);
        }
        const double shown = median(times);
        std::printf("  %4d blocks: %.3f ms (opened in %lld ms)\n", blockCount, shown,
                    static_cast<long long>(opening.elapsed()));
        context->router()->back();
        QTest::qWait(50);
        return shown;
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        launch();
        resize(1280, 840);
        signInAs("demo@tivora.app");
    }

    void keystroke()
    {
        std::printf("\nA keystroke in the description screen's editor (median of %d)\n", keystrokes);
        // The short one first and again last, so that warming up favours neither.
        const double shortFirst = keystrokeMs(5);
        const double longMs = keystrokeMs(500);
        const double shortLast = keystrokeMs(5);
        const double shortMs = std::min(shortFirst, shortLast);
        std::printf("  ratio %.2f (within 1.5: %s)\n\n", longMs / shortMs,
                    longMs <= 1.5 * shortMs ? "yes" : "no");
    }

    void cleanupTestCase() { signOutAndQuit(); }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && QString::fromLocal8Bit(argv[argc - 1]).toInt() > 0)
        keystrokes = QString::fromLocal8Bit(argv[--argc]).toInt();
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DescriptionEditorBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_descriptioneditor.moc"
