/*
 * Pins the client's rules for remote addresses and downloaded files, partly by calling pure
 * functions and partly against the sandbox. The address check feeds the event cover choice. The
 * file-name and target-path rules feed AuthorizedDownload, which joins them with an ApiClient to
 * fetch and save a file. Every client built by makeClient shares one SecureStorage holding a
 * sandbox token and one network manager. initTestCase must run first so that token is stored.
 */
#include "api/ApiClient.h"
#include "api/AuthorizedDownload.h"
#include "api/RemoteAddress.h"
#include "data/EventCover.h"
#include "storage/CredentialBackend.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using tivora::test::await;

// Registers CardMediaItem with the meta-type system so a list of it can be a data column in
// coverChoice_data.
Q_DECLARE_METATYPE(tivora::CardMediaItem)

namespace {

// Every file below `root`, as paths relative to it.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    const QDir dir(root);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // Recurses only into real folders. A symbolic link to a folder is listed as one entry, so
        // the walk never follows a link out of the root. Hidden and system entries are included so
        // no written file goes unseen.
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString &inner : filesUnder(entry.filePath()))
                files.append(entry.fileName() + '/' + inner);
        } else {
            files.append(entry.fileName());
        }
    }
    return files;
}

} // namespace

// What the client fetches from elsewhere and where it puts it: only addresses it may load
// (https, or http to this machine) are fetched, a cover from the service's data included,
// and a download lands in the downloads folder whatever its name and extension say.
class TestRemoteFiles : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    // Made in initTestCase with the test object as parent, and shared by every client.
    SecureStorage *tokens = nullptr;
    QNetworkAccessManager *network = nullptr;

    ApiClient *makeClient(const QString &baseUrl)
    {
        // Each call makes a new ApiClient parented to the test, so clients pile up until the test
        // object goes. Only baseUrl is set.
        return new ApiClient({.baseUrl = baseUrl}, tokens, network, this);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        tokens = new SecureStorage(std::make_unique<MemoryCredentialBackend>(), this);
        network = new QNetworkAccessManager(this);
        // Stores the sandbox's sign-in token, so requests from every client made later carry it.
        QVERIFY(await(tokens->setAccessToken(sandbox.signIn(), 0)));
    }

    void loadableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loadable");
        QTest::newRow("https") << "https://cdn.tivora.app/covers/1.jpg" << true;
        // The scheme is matched without regard to case.
        QTest::newRow("https, capitals") << "HTTPS://cdn.tivora.app/1.jpg" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/covers/1.jpg" << true;
        // Any 127.x.x.x address counts as this machine, not only 127.0.0.1.
        QTest::newRow("http loopback range") << "http://127.3.2.1/1.jpg" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:9/1.jpg" << true;
        QTest::newRow("http localhost") << "http://localhost/1.jpg" << true;
        QTest::newRow("http remote") << "http://cdn.tivora.app/1.jpg" << false;
        // A host that merely begins with a loopback address or with localhost is a remote name, so
        // it is refused over http.
        QTest::newRow("http, loopback as a subdomain") << "http://127.0.0.1.evil.org/1.jpg" << false;
        QTest::newRow("http, localhost as a subdomain") << "http://localhost.evil.org/1.jpg" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // A file address is refused even when it names a host.
        QTest::newRow("file with a host") << "file://attacker.example/share/1.jpg" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("relative") << "/covers/1.jpg" << false;
        QTest::newRow("scheme-relative") << "//cdn.tivora.app/1.jpg" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://cdn.tivora.app/1.jpg" << false;
        QTest::newRow("qrc") << "qrc:/qt/qml/Tivora/Core/Main.qml" << false;
        // https alone is not enough; an empty host is refused.
        QTest::newRow("https without host") << "https:///1.jpg" << false;
        QTest::newRow("blank") << "  " << false;
    }

    // The one rule, and the cover of the event detail that follows it: an address that may
    // not be loaded leaves the hero without a cover.
    void loadableAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, loadable);
        // The URL check parses in StrictMode. loadableRemoteAddress takes the raw text and returns
        // an empty string for a refused address.
        QCOMPARE(isLoadableRemoteUrl(QUrl(address, QUrl::StrictMode)), loadable);
        QCOMPARE(!loadableRemoteAddress(address).isEmpty(), loadable);

        // The first item is the address under test and the second a good https image. The cover is
        // non-empty only if the first is loadable, so a refused first image never falls back to
        // the second.
        const QList<CardMediaItem> media{
            CardMediaItem{.id = 1, .url = address, .mime_type = QStringLiteral("image/jpeg")},
            CardMediaItem{.id = 2,
                          .url = QStringLiteral("https://cdn.tivora.app/second.jpg"),
                          .mime_type = QStringLiteral("image/jpeg")}};
        const QString cover = coverImageUrl(media);
        QCOMPARE(cover.isEmpty(), !loadable);
        // Compared as QUrl so that differences only in text form, such as the capitals of HTTPS,
        // do not count.
        if (loadable)
            QCOMPARE(QUrl(cover), QUrl(address));
    }

    void coverChoice_data()
    {
        QTest::addColumn<QList<CardMediaItem>>("media");
        QTest::addColumn<QString>("cover");
        const QString https = "https://cdn.tivora.app/a.jpg";
        QTest::newRow("none") << QList<CardMediaItem>{} << QString();
        // A video before the first image is passed over rather than ending the search.
        QTest::newRow("first image after a video")
            << QList<CardMediaItem>{{.id = 1,
                                     .url = "https://cdn.tivora.app/v.mp4",
                                     .mime_type = "video/mp4"},
                                    {.id = 2, .url = https, .mime_type = "image/jpeg"}}
            << https;
        // An image item with no url is skipped and the next image is taken.
        QTest::newRow("image without an address is skipped")
            << QList<CardMediaItem>{{.id = 1, .url = std::nullopt, .mime_type = "image/png"},
                                    {.id = 2, .url = https, .mime_type = "image/png"}}
            << https;
        // A first image with an address that may not be loaded ends the search with no cover, even
        // though a good image follows.
        QTest::newRow("a local first image leaves no cover")
            << QList<CardMediaItem>{{.id = 1, .url = "file:///home/a.jpg", .mime_type = "image/jpeg"},
                                    {.id = 2, .url = https, .mime_type = "image/jpeg"}}
            << QString();
        // Spaces around the address are trimmed before it is checked and returned.
        QTest::newRow("spaces around are dropped")
            << QList<CardMediaItem>{{.id = 1, .url = " " + https + " ", .mime_type = "image/jpeg"}} << https;
    }

    void coverChoice()
    {
        QFETCH(QList<CardMediaItem>, media);
        QFETCH(QString, cover);
        QCOMPARE(coverImageUrl(media), cover);
    }

    void downloadExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("name");
        // The rows pin one rule. A leading dot is dropped and letters are lowered, and what
        // remains must be 1 to 10 Latin letters or digits, or bin is used. Example: .PDF becomes
        // pdf, giving list.pdf, while abcdefghijk has 11 characters and gives list.bin.
        QTest::newRow("plain") << "csv"
                               << "list.csv";
        QTest::newRow("capitals and a dot") << ".PDF"
                                            << "list.pdf";
        QTest::newRow("digits") << "mp4"
                                << "list.mp4";
        QTest::newRow("ten characters") << "abcdefghij"
                                        << "list.abcdefghij";
        QTest::newRow("empty") << ""
                               << "list.bin";
        QTest::newRow("eleven characters") << "abcdefghijk"
                                           << "list.bin";
        QTest::newRow("climbs out") << "/../../evil"
                                    << "list.bin";
        QTest::newRow("dot, then climbs out") << "./../x"
                                              << "list.bin";
        QTest::newRow("a folder") << "csv/x"
                                  << "list.bin";
        QTest::newRow("backslash") << "csv\\..\\x"
                                   << "list.bin";
        QTest::newRow("two parts") << "tar.gz"
                                   << "list.bin";
        QTest::newRow("two dots") << "..csv"
                                  << "list.bin";
        QTest::newRow("space") << "c sv"
                               << "list.bin";
        QTest::newRow("not Latin") << "цсв"
                                   << "list.bin";
        // The nul is appended as a QChar because inside a string literal it would end the string.
        QTest::newRow("nul") << QString("csv") + QChar(0) + "x"
                             << "list.bin";
    }

    void downloadExtension()
    {
        QFETCH(QString, extension);
        QFETCH(QString, name);
        QCOMPARE(downloadFileName("list", extension), name);
    }

    void downloadTarget_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("throughLink"); // the downloads folder is a link to the real one
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain name") << "a.csv" << false << true;
        QTest::newRow("folder reached through a link") << "a.csv" << true << true;
        QTest::newRow("parent folder") << "../a.csv" << false << false;
        QTest::newRow("into a subfolder") << "sub/a.csv" << false << false;
        // The name is resolved before checking. sub/../../downloads/a.csv lands back in the
        // downloads folder itself, so it is allowed. The returned path is the folder joined with
        // the name as given.
        QTest::newRow("out and back in") << "sub/../../downloads/a.csv" << false << true;
        QTest::newRow("out and into a sibling") << "sub/../../other/a.csv" << false << false;
        // The parent, the folder itself and an empty name are not files inside the folder, so each
        // is refused.
        QTest::newRow("the parent itself") << ".." << false << false;
        QTest::newRow("the folder itself") << "." << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    // Whatever name reaches it, the file is written directly in the downloads folder or not at all.
    void downloadTarget()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, throughLink);
        QFETCH(bool, allowed);
        // A fresh root per row, holding downloads/sub and a sibling folder named other, so the
        // relative names in the rows point at real folders.
        QTemporaryDir root;
        const QString downloads = root.filePath("downloads");
        QVERIFY(QDir().mkpath(downloads + "/sub"));
        QVERIFY(QDir().mkpath(root.filePath("other")));
        QString folder = downloads;
        if (throughLink) {
            // With throughLink, the folder passed in is a symbolic link to downloads, and a plain
            // name through it must still be allowed.
            folder = root.filePath("link");
            QVERIFY(QFile::link(downloads, folder));
        }
        const std::optional<QString> target = downloadTargetPath(folder, fileName);
        QCOMPARE(target.has_value(), allowed);
        if (allowed)
            QCOMPARE(*target, QDir(folder).filePath(fileName));
        // A downloads folder that does not exist gives no target at all.
        QVERIFY(!downloadTargetPath(root.filePath("missing"), "a.csv"));
    }

    // The whole download against the service: an extension that names other folders is
    // replaced, and nothing is written outside the downloads folder.
    void hostileExtensionStaysInTheFolder()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("downloads");
        // The client carries the stored sandbox token; the expected body below ends with the name
        // parameter x.
        AuthorizedDownload downloads(makeClient(sandbox.apiBaseUrl()));
        downloads.setTargetFolder(folder);

        const DownloadResult result =
            await(downloads.downloadAuthorizedFile("/__download?name=x", "Guests", "/../../evil"));
        QVERIFY2(result.ok(), qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(result.savedPath, QDir(folder).filePath("Guests.bin"));
        // Listing every file under root shows nothing was written outside downloads, and that the
        // folder holds only this one file.
        QCOMPARE(filesUnder(root.path()), QStringList{"downloads/Guests.bin"});
        QFile saved(result.savedPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("tivora-download:x"));
    }

    // The token is sent only where it may go: never to a local file or over plain http to
    // another machine. Nothing is saved then.
    void downloadAddressMustBeLoadable_data()
    {
        QTest::addColumn<QString>("base");
        // base.arg fills %1 with the temporary root, making a file address under which /__download
        // is the local file created below.
        QTest::newRow("local file") << "file://%1";
        QTest::newRow("plain http to another machine") << "http://192.0.2.1";
    }

    void downloadAddressMustBeLoadable()
    {
        QFETCH(QString, base);
        QTemporaryDir root;
        // A local file sits exactly where a file base would put /__download, so any read of it
        // would show up as a saved download.
        QFile secret(root.filePath("__download"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("local secret");
        secret.close();
        const QString folder = root.filePath("downloads");
        AuthorizedDownload downloads(makeClient(base.arg(root.path())));
        downloads.setTargetFolder(folder);

        const DownloadResult result = await(downloads.downloadAuthorizedFile("/__download", "x", "csv"));
        QVERIFY(!result.ok());
        QCOMPARE(result.error->message, QStringLiteral("Download address refused"));
        // The downloads folder is never created, so the refusal comes before anything touches the
        // disk.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(TestRemoteFiles)
#include "tst_remotefiles.moc"
