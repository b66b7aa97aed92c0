/*
 * Drives checkBlockImage with files written into a temporary folder, each made of a chosen head
 * and then padded with zero bytes to a chosen size. It compares the refusal key it returns or, on
 * success, the mime type, file name and absolute path it fills in. The rows fix the order of the
 * checks: size is judged before content, and content rather than the extension decides the type. A
 * second table feeds paths that cannot be read as files and expects the unreadable key.
 */
#include "blocks/BlockImageCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;

namespace {

// Heads written at the start of each file; the rows give the mime type each is expected to be
// recognised as.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
const QByteArray kJpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100");
const QByteArray kText = "just some words, nothing drawn\n";

} // namespace

// The checks an image for a block passes before it is sent: readable, small enough, and an
// image by its content whatever its name says.
class TestBlockImageCheck : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes head into a file of this name inside dir and returns its path, or an empty string if
    // it cannot be opened. A size below the head's length leaves the file at the head's length, so
    // the size comparison in checks() would then fail.
    QString write(const QString &name, const QByteArray &head, qint64 size)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(head);
        // Padding after the signature leaves the type as it was.
        if (size > head.size())
            file.resize(size);
        // The QFile closes as it leaves scope here, so its bytes are flushed before checks() reads
        // the size.
        return file.fileName();
    }

private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        // refusal is the expected messageKey, empty when the file must be accepted; mimeType is
        // only compared on acceptance.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("mimeType");

        // The limit itself is accepted and one byte more is refused, so the bound is inclusive.
        QTest::newRow("png at the limit") << "photo.png" << kPng << kMaxBlockImageBytes << ""
                                          << "image/png";
        QTest::newRow("png one byte over")
            << "photo.png" << kPng << kMaxBlockImageBytes + 1 << "editorBlock.image.tooLarge"
            << "";
        QTest::newRow("small jpeg") << "photo.jpg" << kJpeg << qint64(2048) << ""
                                    << "image/jpeg";
        // Content wins over the extension in both directions, here and in the next row.
        QTest::newRow("jpeg named as text") << "notes.txt" << kJpeg << qint64(2048) << ""
                                            << "image/jpeg";
        QTest::newRow("text named as png")
            << "photo.png" << kText << qint64(kText.size()) << "editorBlock.image.invalidType"
            << "";
        // An empty file has no content to recognise, so it is refused as the wrong type, not as
        // unreadable.
        QTest::newRow("empty file") << "empty.png" << QByteArray() << qint64(0)
                                    << "editorBlock.image.invalidType"
                                    << "";
        // Size comes first: a huge file is refused for its size whatever it holds.
        QTest::newRow("too large and not an image")
            << "big.txt" << kText << kMaxBlockImageBytes + 10 << "editorBlock.image.tooLarge"
            << "";
    }

    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        QFETCH(QString, mimeType);

        const QString path = write(name, head, size);
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).size(), size);
        BlockImageFile accepted;
        const std::optional<BlockImageRefusal> result = checkBlockImage(path, &accepted);
        // A missing optional maps to an empty key, so one comparison covers accepted and refused
        // rows alike.
        QCOMPARE(result ? result->messageKey : QString(), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(accepted.mimeType, mimeType);
            QCOMPARE(accepted.fileName, name);
            // fileName is the bare name without the folder, while path is the absolute form.
            QCOMPARE(accepted.path, QFileInfo(path).absoluteFilePath());
        }
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty path") << QString();
        QTest::newRow("missing file") << "does-not-exist.png";
        QTest::newRow("a folder") << ".";
    }

    void unreadableFiles()
    {
        QFETCH(QString, path);
        // An empty path stays empty instead of becoming the temporary folder; "." resolves to that
        // folder, giving the directory case.
        const QString full = path.isEmpty() ? path : dir.filePath(path);
        // Called without an out argument, since only the refusal matters here.
        const std::optional<BlockImageRefusal> result = checkBlockImage(full);
        QVERIFY(result);
        QCOMPARE(result->messageKey, QStringLiteral("editorBlock.image.unreadable"));
    }
};

QTEST_GUILESS_MAIN(TestBlockImageCheck)
#include "tst_blockimagecheck.moc"
