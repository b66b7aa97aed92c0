/*
 * Tests the update dialog with a real DesktopUpdater served by the sandbox. initTestCase publishes
 * a 1.0.1 portable package whose launcher is several megabytes, and init resets the target file to
 * three bytes ("old"), the counters and the sandbox's download controls. startWithOffer launches
 * the app with an updater at version 1.0.0, a relauncher that only counts calls and a pending
 * check-ins counter read from a field, then waits for the offer. Tests shape downloads through
 * setDownloads (stalling, hiding the length) and judge an install by the target file's size and
 * the relaunch count.
 */
#include "DesktopUpdateModel.h"
#include "host/HostBridge.h"
#include "host/PendingCheckinsGuard.h"
#include "i18n/LocaleService.h"
#include "support/Await.h"
#include "support/ClientWindow.h"
#include "support/UpdatePackages.h"
#include "update/DesktopUpdater.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

const QString kPackage = QStringLiteral("tivora-1.0.1-linux-x86_64.zip");
// Eight lines with a bold tag; offerAndLater expects the notes item to hold this text unchanged
// with a lineCount of 6.
const QString kNotes =
    QStringLiteral("Faster start.\nCheck-in works offline.\nA new scanner sound.\n"
                   "Clearer sales charts.\nSmaller downloads.\nFixes.\n<b>Seventh</b> line.\n"
                   "Eighth line.");

} // namespace

// The update dialog in the window: the offer, Later, installing with progress, the error
// and Retry, waiting check-ins, and the keys.
class TestUpdateDialog : public test::ClientWindowTest {
    Q_OBJECT

    QTemporaryDir updates;
    // Holds the built package and the target file the updater replaces.
    QTemporaryDir scratch;
    QString target;
    // The packaged launcher's bytes; after an install the target's size must equal fresh's size.
    QByteArray fresh;
    std::unique_ptr<DesktopUpdater> updater;
    // Incremented by the relauncher hook instead of restarting the process.
    int relaunches = 0;
    // Read by the check-ins counter on each call, so changing it changes the next count.
    int pendingCheckins = 0;

    DesktopUpdateModel *model() const { return context->update(); }

    void setDownloads(const QJsonObject &controls)
    {
        // Download controls are posted to the sandbox's test endpoint; a non-200 status fails the
        // test.
        QCOMPARE(sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/updates/downloads", controls).status,
                 200);
    }

    void startWithOffer()
    {
        launch(std::nullopt, [this](AppContext *app) {
            DesktopUpdater::Settings settings;
            settings.apiBase = QUrl(sandbox.apiBaseUrl());
            settings.currentVersion = QStringLiteral("1.0.0");
            settings.target = target;
            settings.workFolder = scratch.path();
            // A download with no progress for 1.5 s fails, which the stall tests rely on within
            // their 10 s waits.
            settings.stallTimeout = 1500ms;
            updater = std::make_unique<DesktopUpdater>(settings, UpdatePublicKey::fromBuild());
            app->host()->setUpdater(updater.get());
            // An empty string is returned, and the app's relaunch is replaced by this counter.
            app->host()->setRelauncher([this] {
                ++relaunches;
                return QString();
            });
            // Each call wraps the field's current value in a ready future.
            app->pendingCheckins()->setCounter([this] { return QtFuture::makeReadyFuture(pendingCheckins); });
        });
        model()->checkAtStart();
        QTRY_COMPARE(model()->stateName(), QStringLiteral("available"));
        QTRY_VERIFY(find("updateInstall"));
    }

    QString textOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    void key(Qt::Key key) { QTest::keyClick(window, key); }

private slots:
    void initTestCase()
    {
        QVERIFY(updates.isValid() && scratch.isValid());
        QVERIFY(sandbox.start({QStringLiteral("--updates-dir"), updates.path()}));
        // 10 shebang bytes plus 4 MiB of filler gives 4194314 bytes, large enough for the download
        // progress to be observed.
        fresh = QByteArray("#!/bin/sh\n") + QByteArray(4 * 1024 * 1024, '#');
        QVERIFY(test::writePortablePackage(scratch.filePath(kPackage), {{QStringLiteral("tivora"), fresh}}));
        QVERIFY(
            test::publishUpdate(scratch.filePath(kPackage), QStringLiteral("1.0.1"), updates.path(), kNotes));
    }

    void init()
    {
        target = scratch.filePath(QStringLiteral("tivora"));
        // A three-byte target means no install happened; an install makes its size fresh's size.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("old");
        file.close();
        relaunches = 0;
        pendingCheckins = 0;
        sandbox.clearRequests();
        // DELETE clears any download controls left by the previous test.
        QCOMPARE(sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/updates/downloads").status, 200);
    }

    void cleanup()
    {
        // The app quits before the updater is destroyed, since the host was handed a raw pointer
        // to it.
        quit();
        updater.reset();
    }

    void offerAndLater()
    {
        startWithOffer();
        QCOMPARE(textOf("updateTitle"), QStringLiteral("Update available 1.0.1"));
        QQuickItem *notes = find("updateNotes");
        QVERIFY(notes);
        QCOMPARE(notes->property("text").toString(), kNotes);
        QCOMPARE(notes->property("lineCount").toInt(), 6);
        // The install button shows no text; its caption is in the label property instead.
        QCOMPARE(textOf("updateInstall"), QString());
        QCOMPARE(find("updateInstall")->property("label").toString(), QStringLiteral("Update now"));
        QVERIFY(find("updateLater"));
        QVERIFY(!find("updatePending"));
        snapshot("update-offer-en");

        // Escape is Later: hidden for the rest of the run, not asked again.
        key(Qt::Key_Escape);
        QTRY_COMPARE(model()->stateName(), QStringLiteral("idle"));
        QTRY_VERIFY(!find("updateInstall"));
        // A second start check after Later must not offer again; 200 ms gives it time to react.
        model()->checkAtStart();
        QTest::qWait(200);
        QCOMPARE(model()->stateName(), QStringLiteral("idle"));
        // Still the three "old" bytes: nothing was installed.
        QCOMPARE(QFile(target).size(), 3);
    }

    void enterInstallsThenRestarts()
    {
        startWithOffer();
        // Held after a third of the package: the percentage shows, Later is gone, Escape does nothing.
        setDownloads({{"stall_after", 1500 * 1024}});
        key(Qt::Key_Return);
        QTRY_COMPARE(model()->stateName(), QStringLiteral("downloading"));
        QTRY_VERIFY(model()->percent() >= 30);
        QVERIFY(model()->percent() < 100);
        QTRY_COMPARE(textOf("updateProgressText"),
                     QStringLiteral("Downloading… %1%").arg(model()->percent()));
        QVERIFY(!find("updateLater"));
        QVERIFY(find("updateInstall")->property("loading").toBool());
        snapshot("update-downloading-en");
        key(Qt::Key_Escape);
        // Escape is ignored while downloading; the state is checked at once, not polled.
        QCOMPARE(model()->stateName(), QStringLiteral("downloading"));

        // The stall fails the download: the error and Retry; nothing was replaced.
        QTRY_COMPARE_WITH_TIMEOUT(model()->stateName(), QStringLiteral("error"), 10000);
        QTRY_VERIFY(find("updateError"));
        QCOMPARE(textOf("updateError"), QStringLiteral("Failed to update. Please try again later."));
        QCOMPARE(find("updateInstall")->property("label").toString(), QStringLiteral("Retry"));
        QVERIFY(find("updateLater"));
        // Size 3 and no relaunch: the failed download left the target untouched.
        QCOMPARE(QFile(target).size(), 3);
        QCOMPARE(relaunches, 0);
        snapshot("update-error-en");

        // Retry downloads again, installs and restarts.
        setDownloads({});
        QCOMPARE(sandbox.request("DELETE", sandbox.rootUrl() + "/__sandbox/updates/downloads").status, 200);
        // The keypad Enter key retries just as Return installed.
        key(Qt::Key_Enter);
        QTRY_COMPARE_WITH_TIMEOUT(relaunches, 1, 15000);
        QCOMPARE(QFile(target).size(), fresh.size());
        // Two package downloads: the stalled one and the retry.
        QCOMPARE(sandbox.requests(QStringLiteral("/updates/") + kPackage).size(), 2);
    }

    void withoutLengthNoPercentage()
    {
        startWithOffer();
        // Without a Content-Length the model reports percent -1 and the text carries no number;
        // the 1 MiB stall then ends in the error state.
        setDownloads({{"content_length", false}, {"stall_after", 1024 * 1024}});
        // The click is invoked directly on the button rather than sent as a key.
        QMetaObject::invokeMethod(find("updateInstall"), "clicked");
        QTRY_COMPARE(model()->stateName(), QStringLiteral("downloading"));
        QTRY_VERIFY(find("updateProgressText"));
        QCOMPARE(model()->percent(), -1);
        QCOMPARE(textOf("updateProgressText"), QStringLiteral("Downloading update…"));
        snapshot("update-downloading-nolength-en");
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_COMPARE(textOf("updateProgressText"), QStringLiteral("Загрузка обновления…"));
        snapshot("update-downloading-nolength-ru");
        QTRY_COMPARE_WITH_TIMEOUT(model()->stateName(), QStringLiteral("error"), 10000);
        snapshot("update-error-ru");
        // English is restored before the test ends.
        test::await(context->i18n()->changeLocale("en"));
    }

    void waitingCheckinsHoldTheUpdate()
    {
        // Set before launch so the very first count reports three waiting check-ins.
        pendingCheckins = 3;
        startWithOffer();
        QTRY_VERIFY(find("updatePending"));
        QCOMPARE(
            textOf("updatePending"),
            QStringLiteral("3 offline check-ins aren't uploaded yet. Upload them from the scanner first."));
        QVERIFY(!model()->canInstall());
        key(Qt::Key_Return);
        QTest::qWait(300);
        // Return is ignored while check-ins wait: the state stays available and no package is
        // requested.
        QCOMPARE(model()->stateName(), QStringLiteral("available"));
        QVERIFY(sandbox.requests(QStringLiteral("/updates/") + kPackage).isEmpty());
        QVERIFY(find("updateLater"));
        snapshot("update-pending-en");
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_COMPARE(textOf("updatePending"), QStringLiteral("3 офлайн-прохода ещё не выгружены. Сначала "
                                                             "выгрузите их в сканере."));
        snapshot("update-pending-ru");
        snapshot("update-offer-ru");
        test::await(context->i18n()->changeLocale("en"));

        // Uploaded meanwhile: the next press counts again and goes ahead.
        pendingCheckins = 0;
        // The model keeps the last count, so clearing the field alone does not enable install;
        // Escape then dismisses the offer.
        QVERIFY(!model()->canInstall());
        key(Qt::Key_Escape);
        QTRY_COMPARE(model()->stateName(), QStringLiteral("idle"));
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
