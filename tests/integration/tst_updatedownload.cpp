/*
 * Exercises UpdateDownload against the sandbox over loopback, along with the sandbox's
 * update-check and heartbeat endpoints. initTestCase writes a seeded pseudo-random package into a
 * temporary folder and starts the sandbox serving that folder. init then clears download controls,
 * faults and the request log, so each slot starts from the sandbox defaults. The download helper
 * runs one UpdateDownload to its first finished() and gathers its signals into an Outcome, which
 * the slots compare against expected bytes, errors and what is left on disk. publish runs the
 * release script to write release metadata and a signature next to the package, and the check
 * slots read these back through the API.
 */
#include "support/Sandbox.h"
#include "update/UpdateDownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

const QString kPackage = QStringLiteral("tivora-1.0.1.zip");
// 3 × 1048576 + 17 = 3145745 bytes, the total named in the "cut" row's expected error.
constexpr qint64 kPackageBytes = 3 * 1024 * 1024 + 17;

// What one download reported.
struct Outcome {
    QString error;
    QString path;
    QList<qint64> started; // contentLength of every started()
    // A sum of every progress amount; it can equal kPackageBytes only if each progress() reports
    // the bytes of that step rather than a running total.
    qint64 progressBytes = 0;
    int progressCount = 0;
    // Counted rather than flagged, so a second finished() shows up as 2.
    int finishedCount = 0;
    // Time from start() to the first finished(); only the stall row checks it.
    qint64 elapsedMs = 0;
};

// Everything below `root`, relative to it.
QStringList entriesUnder(const QString &root)
{
    // Names are prefixed with their folder, so one folder holding one file gives two entries, "d"
    // and "d/f"; that is why a successful download expects exactly two. Hidden entries are listed
    // too, and symlinked folders are not entered.
    QStringList entries;
    const QDir dir(root);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        entries.append(entry.fileName());
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString &inner : entriesUnder(entry.filePath()))
                entries.append(entry.fileName() + u'/' + inner);
        }
    }
    return entries;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable path yields an empty array, which then fails the byte comparisons
    // instead of stopping the helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Downloading an update package from the sandbox over loopback: the bytes arrive whole or
// the download fails and leaves nothing; the sandbox's update endpoint and heartbeat.
class TestUpdateDownload : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    QTemporaryDir updates;
    QByteArray package;

    QString packageUrl(const QString &name = kPackage) const
    {
        // Packages are served from the sandbox root, not from the API base that checkUrl uses.
        return sandbox.rootUrl() + QStringLiteral("/updates/") + name;
    }

    QString checkUrl(const QString &currentVersion) const
    {
        return sandbox.apiBaseUrl() + QStringLiteral("/mobile/desktop/update/linux/x86_64/") + currentVersion;
    }

    void setControls(const QJsonObject &controls)
    {
        // The controls stay in force on the sandbox until init deletes them before the next slot.
        const auto reply =
            sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/updates/downloads", controls);
        QCOMPARE(reply.status, 200);
    }

    Outcome download(const QString &url, const QString &parent,
                     qint64 maxBytes = UpdateDownload::kDefaultMaxBytes, std::chrono::milliseconds stall = 5s)
    {
        Outcome outcome;
        // By default the cap is UpdateDownload's own default and a 5 s stall limit.
        UpdateDownload download(maxBytes, stall);
        connect(&download, &UpdateDownload::started, this,
                [&](qint64 length) { outcome.started.append(length); });
        connect(&download, &UpdateDownload::progress, this, [&](qint64 bytes) {
            outcome.progressBytes += bytes;
            ++outcome.progressCount;
        });
        connect(&download, &UpdateDownload::finished, this, [&](const QString &error, const QString &path) {
            outcome.error = error;
            outcome.path = path;
            ++outcome.finishedCount;
        });
        QElapsedTimer clock;
        clock.start();
        // The only header passed in; the successful download checks that the sandbox saw it and no
        // authorization header.
        download.start(QUrl(url), {{"X-Install-Id", "3f2b8c1e-7d4a-4e5b-9c6d-0a1b2c3d4e5f"}}, parent);
        // QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function when it fails, which does
        // not compile inside a function returning Outcome, so it runs in a void lambda. A failed
        // wait is recorded, and the partial outcome is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.finishedCount > 0, 15000); }();
        outcome.elapsedMs = clock.elapsed();
        QTest::qWait(50); // a second finished() would show here
        return outcome;
    }

    // make-update.sh with the build's throw-away key.
    bool publish(const QString &version, const QString &notes, bool topLevel)
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Chooses between a top-level url and a platforms map in the written answer, as
        // updateAnswerShape checks.
        environment.insert("UPDATE_TOP_LEVEL", topLevel ? "1" : "0");
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start("bash", {QStringLiteral(TIVORA_SOURCE_DIR "/scripts/make-update.sh"),
                              QStringLiteral(TIVORA_UPDATE_SECRET_KEY_FILE), updates.filePath(kPackage),
                              version, updates.path(), notes});
        // True only if the script finishes within 20 s, exits normally and returns 0; a timeout or
        // crash gives false.
        return script.waitForFinished(20000) && script.exitStatus() == QProcess::NormalExit &&
               script.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(updates.isValid());
        package.resize(kPackageBytes);
        // A fixed seed, so the package bytes are the same on every run.
        QRandomGenerator generator(15);
        for (char &byte : package)
            byte = char(generator.bounded(256));
        QFile file(updates.filePath(kPackage));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(package), package.size());
        file.close();
        // Started only after the package is written, with the temporary folder as the directory it
        // serves updates from.
        QVERIFY(sandbox.start({"--updates-dir", updates.path()}));
    }

    void init()
    {
        // Removes controls a previous slot set; the reply status is not checked.
        sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/updates/downloads");
        sandbox.clearFaults();
        sandbox.clearRequests();
    }

    void downloadsWholePackage_data()
    {
        QTest::addColumn<QJsonObject>("controls");
        QTest::addColumn<bool>("viaRedirect");
        QTest::addColumn<qint64>("announced");
        QTest::newRow("with length") << QJsonObject{} << false << kPackageBytes;
        // With content_length false the sandbox sends no length, so started() reports -1.
        QTest::newRow("without length") << QJsonObject{{"content_length", false}} << false << qint64(-1);
        QTest::newRow("redirect within this computer") << QJsonObject{} << true << kPackageBytes;
    }

    void downloadsWholePackage()
    {
        QFETCH(QJsonObject, controls);
        QFETCH(bool, viaRedirect);
        QFETCH(qint64, announced);
        setControls(controls);
        QTemporaryDir parent;
        // The package address is percent-encoded into the redirect's query so its own slashes and
        // colon survive.
        const QString url = viaRedirect ? sandbox.rootUrl() + "/__sandbox/updates/redirect?to=" +
                                              QString::fromLatin1(QUrl::toPercentEncoding(packageUrl()))
                                        : packageUrl();

        const Outcome outcome = download(url, parent.path());

        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.finishedCount, 1);
        QCOMPARE(outcome.started, QList<qint64>{announced});
        QCOMPARE(outcome.progressBytes, kPackageBytes);
        QVERIFY(outcome.progressCount > 1); // as it arrives, not at the end
        QVERIFY(readAll(outcome.path) == package);
        // Inside a fresh private folder in the parent, and nothing else there.
        const QFileInfo folder(QFileInfo(outcome.path).absolutePath());
        QCOMPARE(folder.absoluteDir().canonicalPath(), QDir(parent.path()).canonicalPath());
        // In QFileDevice's layout 0x0077 covers the group and other bits, so the folder must allow
        // access to its owner only.
        QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
        // Two entries: the private folder and the package inside it.
        QCOMPARE(entriesUnder(parent.path()).size(), 2);

        // Only the caller's header reached the sandbox: no token.
        const QJsonArray requests = sandbox.requests("/updates/" + kPackage);
        QCOMPARE(requests.size(), 1);
        const QJsonObject headers = requests.first()["headers"].toObject();
        // The sandbox logs header names in lower case.
        QCOMPARE(headers["x-install-id"].toString(), QString("3f2b8c1e-7d4a-4e5b-9c6d-0a1b2c3d4e5f"));
        QVERIFY2(!headers.contains("authorization"), qPrintable(QJsonDocument(headers).toJson()));
    }

    void failsAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("url"); // relative to the sandbox, unless absolute
        QTest::addColumn<QJsonObject>("controls");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("started");

        const QString path = "/updates/" + kPackage;
        const qint64 noCap = UpdateDownload::kDefaultMaxBytes;
        // The sandbox stops sending after 200000 bytes; with the 400 ms limit passed in, the error
        // names that limit.
        QTest::newRow("stall") << path << QJsonObject{{"stall_after", 200000}} << QJsonObject{} << noCap
                               << "no data for 400 ms" << true;
        // The sandbox closes after 200000 bytes, and the error compares what arrived with the
        // announced 3145745.
        QTest::newRow("cut") << path << QJsonObject{{"cut_after", 200000}} << QJsonObject{} << noCap
                             << "the download ended early (200000 of 3145745 bytes)" << true;
        // The announced 3145745 bytes already exceed the 1048576-byte cap, so the download fails
        // before started().
        QTest::newRow("length above the cap") << path << QJsonObject{} << QJsonObject{} << qint64(1024 * 1024)
                                              << "the package is larger than 1048576 bytes" << false;
        // Without a length the cap can only be hit while reading, so started() has fired by then.
        QTest::newRow("body grows past the cap")
            << path << QJsonObject{{"content_length", false}} << QJsonObject{} << qint64(1024 * 1024)
            << "the package is larger than 1048576 bytes" << true;
        QTest::newRow("404") << "/updates/tivora-9.9.9.zip" << QJsonObject{} << QJsonObject{} << noCap
                             << "HTTP status 404" << false;
        QTest::newRow("500") << path << QJsonObject{}
                             << QJsonObject{{"path", path}, {"kind", "status"}, {"status", 500}} << noCap
                             << "HTTP status 500" << false;
        // The expected error is only a prefix, since the rest of the message comes from the
        // network layer.
        QTest::newRow("dropped connection")
            << path << QJsonObject{} << QJsonObject{{"path", path}, {"kind", "drop"}, {"count", -1}} << noCap
            << "network error: " << false;
        QTest::newRow("redirect to http elsewhere")
            << "/__sandbox/updates/redirect?to=http%3A%2F%2Fupdates.example.invalid%2Fp.zip" << QJsonObject{}
            << QJsonObject{} << noCap << "redirect to a non-https address refused" << false;
        // Followed: it fails only because nothing listens there.
        QTest::newRow("redirect to https is followed")
            << "/__sandbox/updates/redirect?to=https%3A%2F%2F127.0.0.1%3A1%2Fp.zip" << QJsonObject{}
            << QJsonObject{} << noCap << "network error: " << false;
        QString loop = packageUrl();
        // Wraps the package address in eleven nested redirects; each hop unwraps one level, and
        // the row expects the download to refuse the chain before the package is reached.
        for (int i = 0; i < 11; ++i) {
            loop = sandbox.rootUrl() +
                   "/__sandbox/updates/redirect?to=" + QString::fromLatin1(QUrl::toPercentEncoding(loop));
        }
        QTest::newRow("eleven redirects")
            << loop << QJsonObject{} << QJsonObject{} << noCap << "too many redirects" << false;
        // Plain http elsewhere and file addresses are refused before any request, so started()
        // never fires.
        QTest::newRow("plain http elsewhere") << "http://updates.example.invalid/p.zip" << QJsonObject{}
                                              << QJsonObject{} << noCap << "refused address: " << false;
        QTest::newRow("file address") << "file:///etc/hostname" << QJsonObject{} << QJsonObject{} << noCap
                                      << "refused address: " << false;
    }

    void failsAndLeavesNothing()
    {
        QFETCH(QString, url);
        QFETCH(QJsonObject, controls);
        QFETCH(QJsonObject, fault);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        QFETCH(bool, started);
        setControls(controls);
        if (!fault.isEmpty())
            sandbox.addFault(fault);
        QTemporaryDir parent;
        // Short enough that the stall row finishes well inside the helper's 15 s wait.
        const std::chrono::milliseconds stall = 400ms;

        const Outcome outcome =
            download(url.startsWith('/') ? sandbox.rootUrl() + url : url, parent.path(), maxBytes, stall);

        QVERIFY(!outcome.error.isEmpty());
        // Only the start is compared, because several rows give just a prefix.
        QVERIFY2(outcome.error.startsWith(error), qPrintable(outcome.error));
        QCOMPARE(outcome.path, QString());
        QCOMPARE(outcome.finishedCount, 1);
        QCOMPARE(outcome.started.size(), started ? 1 : 0);
        // Progress never goes past the cap, even in the row where the body grows beyond it.
        QVERIFY(outcome.progressBytes <= maxBytes);
        QCOMPARE(entriesUnder(parent.path()), QStringList());
        // The elapsed time must be at least the 400 ms limit and well under the 5 s default, which
        // shows the limit passed in is the one used.
        if (QTest::currentDataTag() == QByteArray("stall")) {
            QVERIFY(outcome.progressBytes > 0);
            QVERIFY2(outcome.elapsedMs >= 400 && outcome.elapsedMs < 4000,
                     qPrintable(QString::number(outcome.elapsedMs)));
        }
    }

    // The verifier catches it later; the download itself cannot tell.
    void flippedByteArrivesFlipped()
    {
        // The sandbox inverts the byte at offset 1000003 while serving.
        setControls({{"flip_byte", 1000003}});
        QTemporaryDir parent;
        const Outcome outcome = download(packageUrl(), parent.path());
        QCOMPARE(outcome.error, QString());
        const QByteArray received = readAll(outcome.path);
        QCOMPARE(received.size(), package.size());
        // The received byte is the bitwise complement of the original at that offset;
        // left(1000003) and mid(1000004) together cover every other byte.
        QCOMPARE(char(~received[1000003]), package[1000003]);
        QCOMPARE(received.left(1000003), package.left(1000003));
        QCOMPARE(received.mid(1000004), package.mid(1000004));
    }

    void cancelLeavesNothing()
    {
        // Stopping after 100000 bytes keeps the transfer open after the first data, so cancel()
        // lands mid-download.
        setControls({{"stall_after", 100000}});
        QTemporaryDir parent;
        UpdateDownload download;
        QSignalSpy progress(&download, &UpdateDownload::progress);
        QSignalSpy finished(&download, &UpdateDownload::finished);
        download.start(QUrl(packageUrl()), {}, parent.path());
        QVERIFY(progress.wait(5000));
        // While running, the private folder and the partial file both exist.
        QCOMPARE(entriesUnder(parent.path()).size(), 2);
        download.cancel();
        // Checked without waiting, so finished() is emitted during cancel() itself.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toString(), QString("cancelled"));
        QCOMPARE(entriesUnder(parent.path()), QStringList());
        // A second cancel() on a finished download emits nothing; the 50 ms wait gives a queued
        // emission time to show.
        download.cancel();
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
    }

    void destroyedWhileRunningLeavesNothing()
    {
        setControls({{"stall_after", 100000}});
        QTemporaryDir parent;
        {
            UpdateDownload download;
            QSignalSpy progress(&download, &UpdateDownload::progress);
            download.start(QUrl(packageUrl()), {}, parent.path());
            QVERIFY(progress.wait(5000));
        }
        // Destroying a running download removes its folder and partial file by the time the scope
        // ends.
        QCOMPARE(entriesUnder(parent.path()), QStringList());
    }

    void updateCheck_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("status");
        // The package is published as 1.0.1: 200 means an update is offered, 204 means none, and
        // 422 means the current version could not be read. A pre-release of 1.0.1 is older, build
        // metadata is ignored, and 1.0.10 counts as newer.
        QTest::newRow("older") << "1.0.0" << 200;
        QTest::newRow("older with v") << "v1.0.0" << 200;
        QTest::newRow("pre-release of it") << "1.0.1-rc.1" << 200;
        QTest::newRow("older by number, not text") << "1.0.0-rc.10" << 200;
        QTest::newRow("equal") << "1.0.1" << 204;
        QTest::newRow("equal with build") << "v1.0.1+build.5" << 204;
        QTest::newRow("newer") << "1.0.10" << 204;
        QTest::newRow("not a version") << "latest" << 422;
    }

    void updateCheck()
    {
        QFETCH(QString, current);
        QFETCH(int, status);
        // Notes containing quotes and a newline pass through the script into the release metadata.
        QVERIFY(publish("1.0.1", "Fixes \"quoted\" things\nand more", false));
        const auto reply = sandbox.request("GET", checkUrl(current));
        QCOMPARE(reply.status, status);
        if (status == 204)
            QVERIFY(reply.body.isNull());
    }

    void updateAnswerShape_data()
    {
        QTest::addColumn<bool>("topLevel");
        QTest::newRow("platforms") << false;
        QTest::newRow("top level") << true;
    }

    void updateAnswerShape()
    {
        QFETCH(bool, topLevel);
        // The version is published with its leading v and comes back unchanged.
        QVERIFY(publish("v1.2.0", "Line one\nLine two", topLevel));
        const auto reply = sandbox.request("GET", checkUrl("1.0.0"));
        QCOMPARE(reply.status, 200);
        const QJsonObject answer = reply.body.toObject();
        QVERIFY2(!answer.contains("success"), "the raw release, not the envelope");
        QCOMPARE(answer["version"].toString(), QString("v1.2.0"));
        QCOMPARE(answer["notes"].toString(), QString("Line one\nLine two"));
        QVERIFY(QDateTime::fromString(answer["pub_date"].toString(), Qt::ISODate).isValid());
        const QJsonObject entry =
            topLevel ? answer : answer["platforms"].toObject()["linux-x86_64-portable"].toObject();
        QCOMPARE(answer.contains("platforms"), !topLevel);
        QCOMPARE(answer.contains("url"), topLevel);
        QCOMPARE(entry["url"].toString(), packageUrl());
        const QByteArray signature = readAll(updates.filePath(kPackage + ".minisig"));
        QVERIFY(signature.startsWith("untrusted comment:"));
        // The signature in the answer is the full text of the .minisig file, comment line
        // included.
        QCOMPARE(entry["signature"].toString(), QString::fromUtf8(signature));

        // Without its .minisig the entry has no signature; without release.json nothing is offered.
        QVERIFY(QFile::rename(updates.filePath(kPackage + ".minisig"), updates.filePath("aside")));
        const QJsonObject unsigned_ = sandbox.request("GET", checkUrl("1.0.0")).body.toObject();
        QVERIFY(!(topLevel ? unsigned_ : unsigned_["platforms"]["linux-x86_64-portable"].toObject())
                     .contains("signature"));
        QVERIFY(QFile::rename(updates.filePath("aside"), updates.filePath(kPackage + ".minisig")));
        QVERIFY(QFile::rename(updates.filePath("release.json"), updates.filePath("aside")));
        QCOMPARE(sandbox.request("GET", checkUrl("1.0.0")).status, 204);
        QVERIFY(QFile::rename(updates.filePath("aside"), updates.filePath("release.json")));
    }

    void heartbeat()
    {
        const QString url = sandbox.apiBaseUrl() + "/mobile/desktop/heartbeat";
        auto reply = sandbox.request("POST", url, QJsonObject{{"install_id", "x"}, {"target", "linux"}});
        // An answer without a version is refused, and the errors object names the missing field.
        QCOMPARE(reply.status, 422);
        QVERIFY(reply.body["errors"].toObject().contains("version"));
        reply = sandbox.request("POST", url,
                                QJsonObject{{"version", "1.0.0"}, {"install_id", "x"}, {"target", "linux"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["data"].toObject(), QJsonObject());
        const QJsonArray logged = sandbox.requests("/mobile/desktop/heartbeat");
        // The refused request is logged too, so the accepted one is the second entry.
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged[1]["body"]["version"].toString(), QString("1.0.0"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
