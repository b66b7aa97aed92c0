#include "ScanChecker.h"
#include "ScannerServices.h"
#include "api/ApiClient.h"
#include "camera/QrCodes.h"
#include "device/FeedbackSounds.h"
#include "device/NetworkStatus.h"
#include "i18n/LocaleService.h"
#include "offline/OfflineStore.h"
#include "offline/SealedText.h"
#include "query/QueryClient.h"
#include "session/AuthStore.h"
#include "settings/CabinetPreferences.h"
#include "shell/Router.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_EventsPlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ScannerPlugin)

using namespace tivora;

// The scanner tab against the sandbox's demo tickets, driven through the window.
class TestScanner : public test::ClientWindowTest {
    Q_OBJECT

    QString jazz; // "Jazz Night 2026", the event of the demo codes

    ScannerServices *services() const { return ScannerServices::of(context.get()); }

    void openScanner(const QString &path = QStringLiteral("/scanner"))
    {
        signInAs("demo@tivora.app");
        context->router()->push(path);
        QTRY_VERIFY(find("scannerScreen"));
    }

    void chooseJazz()
    {
        press("eventSelectorCard");
        QTRY_VERIFY(find("scannerEventList"));
        QQuickItem *list = find("scannerEventList");
        const QVariantList events = list->property("model").toList();
        for (int row = 0; row < events.size(); ++row) {
            if (events[row].toMap().value("name").toString() != u"Jazz Night 2026")
                continue;
            jazz = events[row].toMap().value("uuid").toString();
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
            QVERIFY(item);
            QMetaObject::invokeMethod(item, "clicked");
        }
        QTRY_COMPARE(textOf("selectedEventName"), QStringLiteral("Jazz Night 2026"));
        QTRY_VERIFY(!find("scannerEventList"));
    }

    void typeCode(const QString &code)
    {
        press("mode-manual");
        QTRY_VERIFY(find("manualCodeInput"));
        type("manualCodeInput", code);
        press("manualSubmit");
    }

    QString textOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    QString resultTitle() const { return find("resultTitle") ? textOf("resultTitle") : QString(); }

    void closeSheet()
    {
        press("resultMainButton");
        QTRY_VERIFY(!find("scanResultSheet"));
    }

    // The camera shows `picture`, from a folder, as on a machine without one.
    static void feedCamera(const QTemporaryDir &frames, const QImage &picture)
    {
        QVERIFY(picture.save(frames.filePath("frame.png")));
        qputenv("TIVORA_CAMERA_SOURCE", frames.path().toLocal8Bit());
    }

    static QImage doorScene()
    {
        QImage scene(640, 480, QImage::Format_RGB32);
        scene.fill(QColor(230, 120, 30));
        return scene;
    }

    int scanRequests() { return int(sandbox.requests("/tickets/scan").size()); }

    // A paid ticket of Jazz Night no test has checked yet: a new one each call.
    QString freshCode()
    {
        if (m_fresh.isEmpty()) {
            const ApiResult manifest =
                test::await(context->core()->api()->get("/events/" + jazz + "/checkin/manifest"));
            for (const QJsonValue &ticket : manifest.value.toObject().value("tickets").toArray()) {
                const QString code = ticket["code"].toString();
                static const QRegularExpression named("^TV-(DEMO|USED|RFND|UNPD|GUES|SLOT|OTHR)-");
                if (ticket["checkin"].isNull() && ticket["order"]["status_id"].toInt() == 2 &&
                    !ticket["order"]["is_refunded"].toBool() && !named.match(code).hasMatch())
                    m_fresh.append(code);
            }
        }
        return m_fresh.isEmpty() ? QString() : m_fresh.takeFirst();
    }

    // Jazz Night's tickets on this machine, the network gone.
    void offlineAtTheDoor()
    {
        openScanner();
        chooseJazz();
        press("offlineAction");
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        services()->network()->force(false);
        QTRY_COMPARE(textOf("connectionMark"), QStringLiteral("Offline"));
        // Whatever the download still writes lands before a test breaks the store.
        test::await(context->core()->mmkv()->getString("settled"));
    }

    // The screen as it is, in Russian for a moment.
    void snapshotInRussian(const QString &name)
    {
        test::await(context->i18n()->changeLocale("ru"));
        snapshot(name);
        test::await(context->i18n()->changeLocale("en"));
    }

    // How many uploads of Jazz Night's queue carried `code`.
    int uploads(const QString &code)
    {
        int times = 0;
        for (const QJsonValue &sync : sandbox.requests("/events/" + jazz + "/checkin/sync"))
            for (const QJsonValue &checkin : sync["body"]["checkins"].toArray())
                times += checkin["ticket_code"].toString() == code;
        return times;
    }

    QStringList m_fresh;

    // Keys into the window, `delayMs` apart, then Enter. (QTest's own delay argument does
    // nothing for a window.)
    void keys(const QString &text, int delayMs)
    {
        for (const QChar c : text) {
            QTest::qWait(delayMs);
            QTest::keyClick(window, c.toLatin1());
        }
        QTest::qWait(delayMs);
        QTest::keyClick(window, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup()
    {
        qunsetenv("TIVORA_CAMERA_SOURCE");
        credentials.setMode(MemoryCredentialBackend::Mode::Answer);
        if (ScannerServices *scanner = services())
            scanner->network()->force(std::nullopt);
        signOutAndQuit();
    }

    void manualCodesAndResults()
    {
        openScanner();
        snapshot("scanner-camera-en");
        chooseJazz();
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("Offline not ready"));

        // One character: the message, nothing sent.
        typeCode(" A ");
        QCOMPARE(errorOf("manualCodeInput"), QStringLiteral("At least 2 characters"));
        QCOMPARE(scanRequests(), 0);

        // Blanks around a code are not sent.
        typeCode("  TV-DEMO-0001  ");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        QCOMPARE(sandbox.requests("/tickets/scan").last()["body"]["qrcode"].toString(),
                 QStringLiteral("TV-DEMO-0001"));
        QCOMPARE(services()->sounds()->lastPlayed(), QStringLiteral("success"));
        snapshot("scanner-result-success-en");
        closeSheet();
        QCOMPARE(textOf("manualCodeInput"), QString());

        typeCode("TV-DEMO-0001");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Already used"));
        QCOMPARE(services()->sounds()->lastPlayed(), QStringLiteral("warning"));
        snapshot("scanner-result-already-en");
        closeSheet();

        typeCode("TV-OTHR-0001");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket for another event"));
        snapshot("scanner-result-wrong-en");
        // "Scan next" goes back to the camera.
        closeSheet();
        QTRY_VERIFY(find("cameraView") || find("cameraPermissionCard"));

        typeCode("TV-RFND-0001");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket invalid"));
        QCOMPARE(services()->sounds()->lastPlayed(), QStringLiteral("error"));
        snapshot("scanner-result-refunded-en");
        closeSheet();

        typeCode("NOT-A-TICKET");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket not found"));
        snapshot("scanner-result-notfound-en");
        closeSheet();

        press("mode-history");
        QTRY_VERIFY(find("scanHistory"));
        QTRY_VERIFY(find("scanHistory") && find("scanHistory")->property("count").toInt() >= 5);
        snapshot("scanner-history-en");
    }

    // The camera is fed from a folder of pictures or a video file, as on a machine without one.
    void cameraReadsQrCodes_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("pictures") << false;
        QTest::newRow("video") << true;
    }

    void cameraReadsQrCodes()
    {
        QFETCH(bool, video);
        QTemporaryDir frames;
        feedCamera(frames, qr::encode("TV-RFND-0004", 480));
        if (video)
            qputenv("TIVORA_CAMERA_SOURCE", TIVORA_TEST_DATA "/ticket-rfnd-0004.avi");
        openScanner();
        window->requestActivate();
        chooseJazz();
        QTRY_COMPARE_WITH_TIMEOUT(resultTitle(), QStringLiteral("Ticket invalid"), 10000);
        if (!video)
            snapshot("scanner-camera-result-en");
        QCOMPARE(sandbox.requests("/tickets/scan").last()["body"]["qrcode"].toString(),
                 QStringLiteral("TV-RFND-0004"));
        // While the sheet is open the same ticket in view is not checked again.
        const int checks = scanRequests();
        QTest::qWait(1200);
        QCOMPARE(scanRequests(), checks);
    }

    // What the camera sees is on the screen, with the software renderer too.
    void cameraViewShowsWhatTheCameraSees()
    {
        QTemporaryDir frames;
        feedCamera(frames, doorScene());
        openScanner();
        window->requestActivate();
        chooseJazz();
        QQuickItem *view = find("cameraView");
        QVERIFY(view);
        const auto centre = [&] {
            const QPointF at = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
            return window->grabWindow().pixelColor(at.toPoint());
        };
        QTRY_COMPARE(centre().red(), 230);
        snapshot("scanner-camera-feed-en");
    }

    void noCameraShowsTheCard()
    {
        openScanner();
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        QTRY_VERIFY(find("cameraPermissionCard"));
        snapshot("scanner-no-camera-en");
    }

    void cameraCodesAreNotCheckedTwice()
    {
        openScanner();
        chooseJazz();
        ScanChecker checker;
        checker.setEventUuid(jazz);

        // A second code while the first is checked is dropped.
        QVERIFY(checker.decoded("TV-DEMO-0002"));
        QVERIFY(!checker.decoded("TV-DEMO-0003"));
        QTRY_VERIFY(checker.hasResult());
        QVERIFY(!checker.decoded("TV-DEMO-0003"));
        // Closing forgets the last code: the same ticket is checked again at once.
        checker.closeResult();
        QVERIFY(checker.decoded("TV-DEMO-0002"));
        QTRY_VERIFY(checker.hasResult());
        QCOMPARE(checker.result().value("result").toString(), QStringLiteral("already_checked_in"));
        checker.closeResult();

        // Without a sheet (the request failed), a repeat within 1.5 s is ignored.
        sandbox.addFault({{"path", "/tickets/scan"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        QVERIFY(checker.decoded("TV-SLOT-0002"));
        QTRY_VERIFY(!checker.busy());
        QVERIFY(toastTitles().contains("Couldn't verify ticket"));
        QVERIFY(!checker.decoded("TV-SLOT-0002"));
        QTest::qWait(ScanChecker::SameCodeWindowMs);
        QVERIFY(checker.decoded("TV-SLOT-0002"));
        QTRY_VERIFY(!checker.busy());
    }

    void handHeldScanners()
    {
        openScanner();
        chooseJazz();
        window->requestActivate();
        // A burst ending in Enter, faster than anyone types.
        keys("TV-GUES-0001", 5);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        // The scanner reads the same ticket again at once: the guest's result stays.
        const int checked = scanRequests();
        keys("TV-GUES-0001", 5);
        QTest::qWait(300);
        QCOMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        QCOMPARE(scanRequests(), checked);
        // The next ticket closes it and is checked.
        const QString next = freshCode();
        keys(next, 5);
        QTRY_COMPARE(scanRequests(), checked + 1);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();

        // Someone typing slowly is not a scanner.
        const int before = scanRequests();
        keys("TV-DEMO-0003", 150);
        QTest::qWait(300);
        QCOMPARE(scanRequests(), before);
        QVERIFY2(!find("scanResultSheet"), qPrintable(resultTitle()));
    }

    void offlineWithoutManifest()
    {
        openScanner();
        chooseJazz();
        services()->network()->force(false);
        QTRY_COMPARE(textOf("connectionMark"), QStringLiteral("Offline"));
        const int before = scanRequests();
        typeCode("TV-DEMO-0003");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket not found"));
        QCOMPARE(scanRequests(), before);
    }

    void routeEvent()
    {
        openScanner();
        chooseJazz();
        const QString uuid = jazz;
        press("clearEventButton");
        QTRY_COMPARE(textOf("selectedEventName"), QStringLiteral("Pick an event"));
        context->router()->push("/events");
        context->router()->push("/scanner?eventUuid=" + uuid);
        QTRY_COMPARE(textOf("selectedEventName"), QStringLiteral("Jazz Night 2026"));
        QTRY_VERIFY(!context->router()->currentParams().contains("eventUuid"));

        press("clearEventButton");
        context->router()->push("/scanner?eventUuid=not-an-event");
        QTRY_VERIFY(!context->router()->currentParams().contains("eventUuid"));
        QCOMPARE(textOf("selectedEventName"), QStringLiteral("Pick an event"));
    }

    void offlineStartWithDownloadedTickets()
    {
        openScanner();
        chooseJazz();
        press("offlineAction");
        QTRY_VERIFY(toastTitles().contains("Tickets downloaded"));
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        snapshot("scanner-offline-ready-en");
        quit();

        // The next start has no network: the events list cannot load.
        sandbox.addFault({{"path", "/scanner/events"}, {"kind", "drop"}, {"count", -1}});
        launch({}, [](AppContext *started) { ScannerServices::of(started)->network()->force(false); });
        resize(1280, 840);
        QTRY_VERIFY(find("tabsScreen"));
        context->router()->push("/scanner");
        QTRY_VERIFY(find("scannerScreen"));
        // The last chosen event comes back from the stored tickets.
        QTRY_COMPARE(textOf("selectedEventName"), QStringLiteral("Jazz Night 2026"));
        typeCode("TV-SLOT-0002");
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();
        QTRY_VERIFY(textOf("offlineTitle").contains("pending"));
        snapshot("scanner-offline-pending-en");
    }

    void withoutEncryptionTheDownloadAsksFirst_data()
    {
        QTest::addColumn<bool>("credentialStore");
        QTest::newRow("no credential store") << false;
        QTest::newRow("a credential store") << true;
    }

    void withoutEncryptionTheDownloadAsksFirst()
    {
        QFETCH(bool, credentialStore);
        // A machine with nothing stored offline yet.
        quit();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(dataDir.filePath(KeyValueStore::fileName() + QLatin1String(suffix)));
        if (!credentialStore)
            credentials.setMode(MemoryCredentialBackend::Mode::NoStore);
        launch();
        resize(1280, 840);
        openScanner();
        chooseJazz();
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("Offline not ready"));
        const auto manifests = [this] {
            return sandbox.requests("/events/" + jazz + "/checkin/manifest").size();
        };
        const auto storedManifest = [this] {
            return test::await(context->core()->mmkv()->getString(OfflineStore::manifestKey(jazz)));
        };

        press("offlineAction");
        if (credentialStore) {
            QTRY_VERIFY(toastTitles().contains("Tickets downloaded"));
            QVERIFY(!find("confirmAction"));
            QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
            QVERIFY(!find("offlinePlainNotice"));
            QVERIFY(SealedText::isSealed(storedManifest().value_or(QString())));
            return;
        }
        QTRY_VERIFY(find("confirmAction"));
        QCOMPARE(find("confirmCancel")->hasActiveFocus(), true);
        snapshot("scanner-offline-plain-ask-en");
        snapshotInRussian("scanner-offline-plain-ask-ru");
        // Cancel downloads nothing.
        press("confirmCancel");
        QTRY_VERIFY(!find("confirmAction"));
        QCOMPARE(textOf("offlineTitle"), QStringLiteral("Offline not ready"));
        QVERIFY(!storedManifest());

        press("offlineAction");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Tickets downloaded"));
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        // One download in all: the cancelled one sent nothing.
        QCOMPARE(manifests(), 1);
        QCOMPARE(textOf("offlinePlainNotice"), QStringLiteral("Stored on this computer without encryption"));
        // What the notice says is so: the codes lie in the store as they are.
        QVERIFY(storedManifest().value_or(QString()).contains("TV-DEMO-0003"));
        snapshot("scanner-offline-plain-en");
        snapshotInRussian("scanner-offline-plain-ru");
    }

    void aLockedCredentialStoreLosesNothingAndAdmitsNothingTwice()
    {
        offlineAtTheDoor();
        const QString code = freshCode();
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("1 scan pending"));
        quit();

        // The next start: the credential store refuses (a locked keyring), and signing in
        // again is all the door can do.
        credentials.setMode(MemoryCredentialBackend::Mode::Refuse);
        launch({}, [](AppContext *started) { ScannerServices::of(started)->network()->force(false); });
        resize(1280, 840);
        openScanner();
        chooseJazz();
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("Offline data locked"));
        QVERIFY(textOf("offlineHint").startsWith("Unlock the system keyring"));
        snapshot("scanner-offline-locked-en");
        snapshotInRussian("scanner-offline-locked-ru");
        // Offline and locked, nothing is admitted.
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket not found"));
        closeSheet();

        // The store answers again: the queued check-in is back, and the ticket is used.
        credentials.setMode(MemoryCredentialBackend::Mode::Answer);
        press("offlineAction");
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("1 scan pending"));
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Already used"));
        closeSheet();
        // Back online, it is uploaded once.
        services()->network()->force(true);
        QTRY_COMPARE(uploads(code), 1);
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        QCOMPARE(uploads(code), 1);
    }

    void anotherAccountSeesNothingOfTheFirstAndItsScansWait()
    {
        offlineAtTheDoor();
        const QString code = freshCode();
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();
        context->session()->clear();

        // Another organizer at the same machine, without the events list: none of the first
        // one's events or buyers are offered.
        sandbox.addFault({{"path", "/scanner/events"}, {"kind", "drop"}, {"count", -1}});
        signInAs("ru@tivora.app");
        context->router()->push("/scanner");
        QTRY_VERIFY(find("scannerScreen"));
        QTRY_VERIFY(find("eventSelectorCard") &&
                    !find("eventSelectorCard")->property("interactive").toBool());
        QVERIFY(textOf("selectedEventName") != u"Jazz Night 2026");
        QCOMPARE(uploads(code), 0);
        context->session()->clear();

        // The first one again, online: the check-in waiting since is uploaded.
        sandbox.clearFaults();
        services()->network()->force(true);
        openScanner();
        chooseJazz();
        QTRY_COMPARE(uploads(code), 1);
    }

    void aCheckInThatCannotBeSavedIsNoAdmission()
    {
        offlineAtTheDoor();
        const QString code = freshCode();
        context->core()->store()->failNextStatements(1, 0, Mmkv::storedName(OfflineStore::pendingKey(jazz)));
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Check-in not saved"));
        QVERIFY(!find("undoCheckin"));
        snapshot("scanner-result-notsaved-en");
        snapshotInRussian("scanner-result-notsaved-ru");
        closeSheet();
        QVERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
    }

    void undoOfAnUploadedCheckInSaysSo()
    {
        offlineAtTheDoor();
        const QString code = freshCode();
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        // Online again while the sheet is open: the automatic upload sends it.
        services()->network()->force(true);
        QTRY_COMPARE(uploads(code), 1);
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        press("undoCheckin");
        QTRY_VERIFY(toastTitles().contains("Already uploaded"));
        QVERIFY(!toastTitles().contains("Check-in cancelled"));
        QCOMPARE(resultTitle(), QStringLiteral("Ticket valid"));
    }

    void anUndoEndsBeforeTheNextCode()
    {
        openScanner();
        chooseJazz();
        // Checked by the service, whose check-in the undo takes back.
        ScanChecker checker;
        const QString first = freshCode();
        const QString second = freshCode();
        QVERIFY(checker.scannedByHand(first));
        QTRY_VERIFY(checker.hasResult());
        const qint64 checkin = checker.result().value("data")["checkin"]["id"].toInteger();
        sandbox.addFault({{"path", QStringLiteral("/tickets/scan/%1").arg(checkin)},
                          {"kind", "delay"},
                          {"delay_ms", 600}});
        checker.undo();
        QVERIFY(checker.sheet()["reverting"].toBool());
        // A code read while the undo runs is dropped; the undo's end closes its own result.
        QVERIFY(!checker.scannedByHand(second));
        QTRY_VERIFY(!checker.hasResult());
        QVERIFY(toastTitles().contains("Check-in cancelled"));
        QVERIFY(checker.scannedByHand(second));
        QTRY_COMPARE(checker.result().value("result").toString(), QStringLiteral("success"));
    }

    void failedHistoryOffersRetry()
    {
        sandbox.addFault(
            {{"path", "/tickets/scan/history"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        openScanner();
        press("mode-history");
        QTRY_VERIFY(find("historyError"));
        QVERIFY(!find("historyEmpty"));
        snapshot("scanner-history-error-en");
        sandbox.clearFaults();
        press("sectionStateAction");
        QTRY_VERIFY(!find("historyError"));
        QTRY_VERIFY(find("scanHistory") || find("historyEmpty"));
    }

    void russian()
    {
        QTemporaryDir frames;
        feedCamera(frames, doorScene());
        openScanner();
        // The demo account speaks English: once its preferences are in and applied, the
        // language is changed by hand.
        QTRY_VERIFY(context->core()->queries()->queryData(CabinetPreferencesApi::prefsKey()));
        QTRY_COMPARE(context->i18n()->language(), QStringLiteral("en"));
        test::await(context->i18n()->changeLocale("ru"));
        chooseJazz();
        snapshot("scanner-camera-ru");
        const QList<std::pair<QString, QString>> sheets = {{"TV-DEMO-0003", "success"},
                                                           {"TV-USED-0001", "already"},
                                                           {"TV-OTHR-0001", "wrong"},
                                                           {"TV-RFND-0001", "refunded"},
                                                           {"NOT-A-TICKET", "notfound"}};
        for (const auto &[code, name] : sheets) {
            typeCode(code);
            QTRY_VERIFY(!resultTitle().isEmpty());
            snapshot("scanner-result-" + name + "-ru");
            closeSheet();
        }
        press("mode-manual");
        snapshot("scanner-manual-ru");
        press("mode-history");
        QTRY_VERIFY(find("scanHistory") && find("scanHistory")->property("count").toInt() > 0);
        snapshot("scanner-history-ru");
    }
};

QTEST_MAIN(TestScanner)
#include "tst_scanner.moc"
