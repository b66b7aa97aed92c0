#include "CameraScanner.h"
#include "OfflineStatusModel.h"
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
#include "shell/Toasts.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QCameraDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMediaDevices>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

using namespace tivora;

namespace {

// A text of the Russian table by its dotted key, its placeholders filled in.
QString ru(const QString &key, const QVariantMap &values = {})
{
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/tivora/locales/ru.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }();
    QJsonValue node = table;
    for (const QString &part : key.split(u'.'))
        node = node.toObject().value(part);
    QString text = node.toString(QStringLiteral("<no %1>").arg(key));
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace("{{" + it.key() + "}}", it.value().toString());
    return text;
}

// Every toast shown while it lives, as "kind: title · message".
class ToastLog : public QObject {
public:
    explicit ToastLog(Toasts *toasts)
    {
        connect(toasts, &QAbstractItemModel::rowsInserted, this,
                [this, toasts](const QModelIndex &, int first, int last) {
                    for (int row = first; row <= last; ++row) {
                        const QModelIndex at = toasts->index(row);
                        QString line = at.data(Toasts::KindRole).toString() + ": " +
                                       at.data(Toasts::TitleRole).toString();
                        if (const QString message = at.data(Toasts::MessageRole).toString();
                            !message.isEmpty())
                            line += " · " + message;
                        shown.append(line);
                    }
                });
    }
    QStringList shown;
};

} // namespace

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
        // The first upload of what waits may still run: the action takes presses after it.
        QTRY_VERIFY(find("offlineAction") && find("offlineAction")->isEnabled());
        press("offlineAction");
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        services()->network()->force(false);
        QTRY_COMPARE(textOf("connectionMark"), QStringLiteral("Offline"));
        // Whatever the download still writes lands before a test breaks the store.
        test::await(context->core()->mmkv()->getString("settled"));
    }

    // The screen as it is, in Russian for a moment, showing `texts`.
    void snapshotInRussian(const QString &name, const QStringList &texts)
    {
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_VERIFY2(notShown(texts).isEmpty(), qPrintable(notShown(texts).join(" | ")));
        snapshot(name);
        test::await(context->i18n()->changeLocale("en"));
    }

    // Every text the window shows now.
    QStringList shownTexts() const
    {
        QStringList texts;
        QList<QQuickItem *> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item->isVisible())
                continue;
            if (const QVariant text = item->property("text"); text.typeId() == QMetaType::QString)
                texts.append(text.toString());
            pending.append(item->childItems());
        }
        return texts;
    }

    // Those of `texts` the window does not show.
    QStringList notShown(const QStringList &texts) const
    {
        const QStringList shown = shownTexts();
        QStringList missing;
        for (const QString &text : texts)
            if (!shown.contains(text))
                missing.append(text);
        return missing;
    }

    OfflineStatusModel *offlineStatus() const
    {
        QQuickItem *bar = find("offlineStatusBar");
        return bar ? bar->findChild<OfflineStatusModel *>() : nullptr;
    }

    template<typename Part> Part *screenPart() const
    {
        QQuickItem *screen = find("scannerScreen");
        return screen ? screen->findChild<Part *>() : nullptr;
    }

    QJsonArray storedQueue() { return test::await(services()->offline()->loadPending(jazz)); }

    int syncRequests() { return int(sandbox.requests("/events/" + jazz + "/checkin/sync").size()); }

    // `code` checked in from the stored tickets, the only check-in waiting for upload.
    void queueOne(const QString &code)
    {
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("1 scan pending"));
    }

    // Jazz Night chosen online, once what earlier tests left queued has gone up by itself.
    void openJazzWithNothingQueued()
    {
        openScanner();
        chooseJazz();
        QTRY_VERIFY(offlineStatus());
        OfflineStatusModel *status = offlineStatus();
        QVERIFY(status);
        QTRY_VERIFY(!status->working() && status->pendingCount() == 0 && storedQueue().isEmpty());
    }

    // Jazz Night chosen with its tickets on this machine, nothing of earlier tests queued,
    // then the network gone: the next return online is the first since the selection.
    void readyAtTheDoor()
    {
        openJazzWithNothingQueued();
        OfflineStatusModel *status = offlineStatus();
        QVERIFY(find("offlineAction")->isEnabled());
        press("offlineAction");
        QTRY_VERIFY(toastTitles().contains("Tickets downloaded"));
        QTRY_VERIFY(!status->working() && textOf("offlineTitle").startsWith("Offline ready"));
        services()->network()->force(false);
        QTRY_COMPARE(textOf("connectionMark"), QStringLiteral("Offline"));
        // Whatever the download still writes lands before a test breaks the store.
        test::await(context->core()->mmkv()->getString("settled"));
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
        // While the sheet is open the decoder rests though pictures keep coming: the ticket
        // still in view is not read, nor checked again, also well past the 1,500 ms in which
        // a repeat would be dropped anyway.
        auto *camera = screenPart<CameraScanner>();
        QVERIFY(camera && camera->videoSink());
        QSignalSpy reads(camera, &CameraScanner::decoded);
        QSignalSpy pictures(camera->videoSink(), &QVideoSink::videoFrameChanged);
        const int checks = scanRequests();
        QElapsedTimer open;
        open.start();
        QTRY_VERIFY_WITH_TIMEOUT(open.elapsed() >= 2000 && pictures.size() >= 3, 10000);
        QCOMPARE(reads.size(), 0);
        QCOMPARE(scanRequests(), checks);
        QCOMPARE(resultTitle(), QStringLiteral("Ticket invalid"));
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

        // Without a sheet (the request failed), a repeat within 1.5 s of the code's first
        // reading is ignored, and one after it is checked.
        qint64 now = 0;
        checker.setClock([&now] { return now; });
        sandbox.addFault({{"path", "/tickets/scan"}, {"kind", "status"}, {"status", 500}, {"count", -1}});
        QVERIFY(checker.decoded("TV-SLOT-0002"));
        QTRY_VERIFY(!checker.busy());
        QVERIFY(toastTitles().contains("Couldn't verify ticket"));
        now = 1400;
        QVERIFY(!checker.decoded("TV-SLOT-0002"));
        now = 1600;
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
        snapshotInRussian("scanner-offline-plain-ask-ru",
                          {ru("scanner.offline.plainTitle"), ru("scanner.offline.plainMessage"),
                           ru("scanner.offline.plainAction"), ru("common.cancel")});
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
        snapshotInRussian("scanner-offline-plain-ru", {ru("scanner.offline.plainNotice")});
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
        snapshotInRussian("scanner-offline-locked-ru",
                          {ru("scanner.offline.lockedTitle"), ru("scanner.offline.lockedHint"),
                           ru("scanner.offline.actionRetry"), ru("scanner.offline.offline")});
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
        snapshotInRussian("scanner-result-notsaved-ru",
                          {ru("scanner.result.notSavedTitle"), ru("scanner.result.notSavedSubtitle"),
                           ru("scanner.result.notSavedAdvice"), ru("scanner.result.scanNext")});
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
        const QStringList camera{
            ru("scanner.title"),         ru("scanner.hint"),        ru("scanner.offline.online"),
            ru("scanner.stats.entered"), ru("scanner.stats.sold"),  ru("scanner.stats.percent"),
            ru("scanner.mode.camera"),   ru("scanner.mode.manual"), ru("scanner.mode.history")};
        QTRY_VERIFY2(notShown(camera).isEmpty(), qPrintable(notShown(camera).join(" | ")));
        snapshot("scanner-camera-ru");

        struct Sheet {
            QString code, name, title, advice;
        };
        const QList<Sheet> sheets{{"TV-DEMO-0003", "success", "successTitle", {}},
                                  {"TV-USED-0001", "already", "alreadyTitle", {}},
                                  {"TV-OTHR-0001", "wrong", "wrongEventTitle", {}},
                                  {"TV-RFND-0001", "refunded", "refundedTitle", "checkOriginal"},
                                  {"NOT-A-TICKET", "notfound", "notFoundTitle", "checkOriginal"}};
        const QStringList rowLabels{ru("scanner.result.fieldName"), ru("scanner.result.fieldType"),
                                    ru("scanner.result.fieldNumber"), ru("scanner.result.fieldOrder")};
        auto *checker = screenPart<ScanChecker>();
        QVERIFY(checker);
        for (const Sheet &sheet : sheets) {
            typeCode(sheet.code);
            QTRY_VERIFY(!resultTitle().isEmpty());
            QCOMPARE(resultTitle(), ru("scanner.result." + sheet.title));
            const QJsonObject data = checker->result().value("data").toObject();
            const QString time =
                QDateTime::fromString(data["checkin"]["checked_in_at"].toString(), Qt::ISODate)
                    .toLocalTime()
                    .toString("HH:mm");
            const QString subtitleKey = QString(sheet.title).replace("Title", "Subtitle");
            QCOMPARE(textOf("resultSubtitle"),
                     ru("scanner.result." + subtitleKey,
                        {{"time", time}, {"name", data["event"]["name"].toString()}}));
            QStringList texts{
                ru(sheet.name == u"success" ? "scanner.result.continue" : "scanner.result.scanNext")};
            if (!sheet.advice.isEmpty())
                texts.append(ru("scanner.result." + sheet.advice));
            if (sheet.name != u"notfound")
                texts.append(ru("scanner.result.fieldNumber"));
            QVERIFY2(notShown(texts).isEmpty(), qPrintable(notShown(texts).join(" | ")));
            for (const QVariant &row : checker->sheet().value("rows").toList())
                QVERIFY2(rowLabels.contains(row.toMap().value("label").toString()),
                         qPrintable(row.toMap().value("label").toString()));
            snapshot("scanner-result-" + sheet.name + "-ru");
            closeSheet();
        }

        press("mode-manual");
        const QStringList manual{ru("scanner.manual.title"), ru("scanner.manual.description"),
                                 ru("scanner.manual.placeholder"), ru("scanner.manual.submit")};
        QTRY_VERIFY2(notShown(manual).isEmpty(), qPrintable(notShown(manual).join(" | ")));
        snapshot("scanner-manual-ru");

        press("mode-history");
        QTRY_VERIFY(find("scanHistory") && find("scanHistory")->property("count").toInt() > 0);
        QTRY_VERIFY(notShown({ru("scanner.history.title")}).isEmpty());
        // Each row names its outcome in Russian.
        const QStringList outcomes{
            ru("scanner.history.result.success"), ru("scanner.history.result.already_checked_in"),
            ru("scanner.history.result.wrong_event"), ru("scanner.history.result.refunded"),
            ru("scanner.history.result.not_found")};
        QTRY_VERIFY(std::any_of(outcomes.begin(), outcomes.end(), [this](const QString &outcome) {
            const QStringList shown = shownTexts();
            return std::any_of(shown.begin(), shown.end(),
                               [&outcome](const QString &text) { return text.contains(outcome); });
        }));
        snapshot("scanner-history-ru");
    }

    // A check-in accepted from the stored tickets is an admission only once it is queued on
    // disk, whether the device is offline or online (the stored tickets answer first then too).
    void noAdmissionUnlessTheCheckInIsQueued_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("offline") << false;
        QTest::newRow("online") << true;
    }

    void noAdmissionUnlessTheCheckInIsQueued()
    {
        QFETCH(bool, online);
        readyAtTheDoor();
        if (online) {
            services()->network()->force(true);
            QTRY_COMPARE(textOf("connectionMark"), QStringLiteral("Online"));
        }
        const int scans = scanRequests();
        const QString code = freshCode();
        context->core()->store()->failNextStatements(1, 0, Mmkv::storedName(OfflineStore::pendingKey(jazz)));
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Check-in not saved"));
        QVERIFY(!find("undoCheckin"));
        QCOMPARE(services()->sounds()->lastPlayed(), QStringLiteral("error"));
        closeSheet();
        // Nothing is queued, and the service was not asked to check it in instead.
        QVERIFY(storedQueue().isEmpty());
        QVERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        QCOMPARE(scanRequests(), scans);
        QCOMPARE(uploads(code), 0);

        // Checked again with the store working: admitted, queued once, uploaded once.
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        QVERIFY(find("undoCheckin"));
        closeSheet();
        if (!online) {
            QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("1 scan pending"));
            QCOMPARE(storedQueue().size(), 1);
            QCOMPARE(storedQueue().first()["ticket_code"].toString(), code);
            services()->network()->force(true);
        }
        QTRY_COMPARE(uploads(code), 1);
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        QVERIFY(storedQueue().isEmpty());
        QCOMPARE(scanRequests(), scans);
    }

    // The credential store refuses the sealing key at start, online: the queued check-in is
    // kept, not uploaded while it cannot be read, and uploaded by itself once, when it can.
    void aQueuedCheckInWaitsOutARefusedKeyAndGoesUpOnce()
    {
        readyAtTheDoor();
        const QString code = freshCode();
        queueOne(code);
        quit();

        credentials.setMode(MemoryCredentialBackend::Mode::Refuse);
        launch({}, [](AppContext *started) { ScannerServices::of(started)->network()->force(true); });
        resize(1280, 840);
        const int syncs = syncRequests();
        openScanner();
        chooseJazz();
        QTRY_COMPARE(textOf("offlineTitle"), QStringLiteral("Offline data locked"));
        ToastLog toasts(context->toasts());
        QCOMPARE(textOf("connectionMark"), QStringLiteral("Online"));
        QCOMPARE(offlineStatus()->pendingCount(), 0);
        QVERIFY(!offlineStatus()->working());
        QCOMPARE(syncRequests(), syncs);
        // Meanwhile the service checks tickets, and nothing is queued.
        const int scans = scanRequests();
        const QString meanwhile = freshCode();
        typeCode(meanwhile);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();
        QCOMPARE(scanRequests(), scans + 1);

        // The store answers again, and "Retry" reads the key.
        credentials.setMode(MemoryCredentialBackend::Mode::Answer);
        QVERIFY(find("offlineAction")->isEnabled());
        press("offlineAction");
        QTRY_COMPARE(uploads(code), 1);
        QTRY_VERIFY(toasts.shown.contains("success: Sync complete · Uploaded 1 check-in"));
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        QVERIFY(storedQueue().isEmpty());
        QCOMPARE(uploads(meanwhile), 0);
        // A status flicker now finds nothing to send.
        services()->network()->force(true);
        QTRY_VERIFY(!offlineStatus()->working());
        QCOMPARE(syncRequests(), syncs + 1);
        QCOMPARE(toasts.shown, QStringList{"success: Sync complete · Uploaded 1 check-in"});
    }

    // The automatic upload runs once when the device comes back online and once per
    // selection of the event; check-ins queued after it wait, through status flickers too.
    void theQueueGoesUpByItselfOncePerSelectionAndReturnOnline()
    {
        readyAtTheDoor();
        ToastLog toasts(context->toasts());
        OfflineStatusModel *status = offlineStatus();
        QVERIFY(status);
        const int syncs = syncRequests();
        const QString first = freshCode();
        queueOne(first);
        services()->network()->force(false);
        QVERIFY(!status->working());

        // Back online: the upload starts at once, and the action waits for it.
        sandbox.addFault(
            {{"path", "/events/" + jazz + "/checkin/sync"}, {"kind", "delay"}, {"delay_ms", 500}});
        services()->network()->force(true);
        QVERIFY(status->working());
        QVERIFY(!find("offlineAction")->isEnabled());
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        QTRY_VERIFY(find("offlineAction")->isEnabled());
        QCOMPARE(uploads(first), 1);

        // Queued after that upload, a check-in waits, also when the status says "online"
        // again; the next return online sends it.
        const QString second = freshCode();
        queueOne(second);
        services()->network()->force(true);
        QVERIFY(!status->working());
        QCOMPARE(syncRequests(), syncs + 1);
        services()->network()->force(false);
        QVERIFY(!status->working());
        services()->network()->force(true);
        QVERIFY(status->working());
        QTRY_COMPARE(uploads(second), 1);
        QTRY_VERIFY(!status->working() && textOf("offlineTitle").startsWith("Offline ready"));

        // So does choosing the event again.
        const QString third = freshCode();
        queueOne(third);
        QVERIFY(!status->working());
        QCOMPARE(syncRequests(), syncs + 2);
        press("clearEventButton");
        QTRY_COMPARE(textOf("selectedEventName"), QStringLiteral("Pick an event"));
        chooseJazz();
        QTRY_COMPARE(uploads(third), 1);
        QTRY_VERIFY(!status->working() && textOf("offlineTitle").startsWith("Offline ready"));
        QCOMPARE(syncRequests(), syncs + 3);
        QCOMPARE(toasts.shown, QStringList(3, "success: Sync complete · Uploaded 1 check-in"));
    }

    // The upload action: what it says each way it can end, and when it can be pressed.
    void theUploadActionSaysHowItWent()
    {
        readyAtTheDoor();
        ToastLog toasts(context->toasts());
        QQuickItem *action = find("offlineAction");
        const int syncs = syncRequests();
        // Offline with nothing queued there is nothing to do.
        QVERIFY(!action->isEnabled());

        const QString code = freshCode();
        queueOne(code);
        QCOMPARE(offlineStatus()->actionLabel(), QStringLiteral("Sync"));
        QVERIFY(action->isEnabled());
        press("offlineAction");
        QTRY_COMPARE(toasts.shown, QStringList{"info: No connection · Connect to the internet to continue."});

        // Online, the service fails twice: nothing leaves the queue. Coming back online
        // uploads by itself, the action again.
        sandbox.addFault({{"path", "/events/" + jazz + "/checkin/sync"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", 2}});
        services()->network()->force(true);
        QTRY_COMPARE(toasts.shown.size(), 2);
        QCOMPARE(toasts.shown.last(), QStringLiteral("error: Couldn't sync · Please try again in a minute."));
        QTRY_VERIFY(action->isEnabled());
        QCOMPARE(textOf("offlineTitle"), QStringLiteral("1 scan pending"));
        press("offlineAction");
        QTRY_COMPARE(toasts.shown.size(), 3);
        QCOMPARE(toasts.shown.last(), QStringLiteral("error: Couldn't sync · Please try again in a minute."));
        QCOMPARE(storedQueue().size(), 1);

        // Then it answers.
        QTRY_VERIFY(action->isEnabled());
        press("offlineAction");
        QTRY_COMPARE(toasts.shown.size(), 4);
        QCOMPARE(toasts.shown.last(), QStringLiteral("success: Sync complete · Uploaded 1 check-in"));
        QCOMPARE(uploads(code), 3);
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));

        // The screen still counts a check-in that is no longer stored (gone while it looked
        // away): the upload sends nothing and says so.
        const QString next = freshCode();
        queueOne(next);
        QVERIFY(test::await(services()->offline()->savePending(jazz, {})));
        QTRY_VERIFY(action->isEnabled());
        press("offlineAction");
        QTRY_COMPARE(toasts.shown.size(), 5);
        QCOMPARE(toasts.shown.last(), QStringLiteral("info: Queue is empty"));
        QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
        QCOMPARE(syncRequests(), syncs + 3);
        QCOMPARE(uploads(next), 0);
    }

    // Undo from the result sheet: the service takes its check-in back, or says no and the
    // sheet stays; a check-in accepted offline leaves the queue without asking anyone.
    void undoFromTheResultSheet_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("online") << "online";
        QTest::newRow("online, the service fails") << "failing";
        QTest::newRow("offline") << "offline";
    }

    void undoFromTheResultSheet()
    {
        QFETCH(QString, way);
        if (way == u"offline") {
            readyAtTheDoor();
        } else {
            // No event chosen: the service checks it in.
            openJazzWithNothingQueued();
            press("clearEventButton");
            QTRY_COMPARE(textOf("selectedEventName"), QStringLiteral("Pick an event"));
        }
        ToastLog toasts(context->toasts());
        const QString code = freshCode();
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        auto *checker = screenPart<ScanChecker>();
        QVERIFY(checker);
        const qint64 checkin = checker->result().value("data")["checkin"]["id"].toInteger();
        QCOMPARE(checkin == 0, way == u"offline");
        const QString revertPath = QStringLiteral("/tickets/scan/%1").arg(checkin);
        if (way == u"failing")
            sandbox.addFault({{"path", revertPath}, {"kind", "status"}, {"status", 500}});
        QVERIFY(find("undoCheckin") && find("undoCheckin")->isEnabled());
        press("undoCheckin");

        if (way == u"failing") {
            QTRY_COMPARE(toasts.shown,
                         QStringList{"error: Couldn't cancel check-in · Please try again in a minute."});
            QCOMPARE(resultTitle(), QStringLiteral("Ticket valid"));
            QTRY_VERIFY(find("undoCheckin")->isEnabled());
            QCOMPARE(sandbox.requests(revertPath).size(), 1);
            closeSheet();
            typeCode(code);
            QTRY_COMPARE(resultTitle(), QStringLiteral("Already used"));
            return;
        }
        QTRY_VERIFY(!find("scanResultSheet"));
        QCOMPARE(toasts.shown, QStringList{"success: Check-in cancelled · The ticket can be scanned again."});
        if (way == u"offline") {
            QCOMPARE(sandbox.requests(revertPath).size(), 0);
            QTRY_VERIFY(textOf("offlineTitle").startsWith("Offline ready"));
            QVERIFY(storedQueue().isEmpty());
        } else {
            QCOMPARE(sandbox.requests(revertPath).size(), 1);
        }
        // The ticket is as before: valid again.
        typeCode(code);
        QTRY_COMPARE(resultTitle(), QStringLiteral("Ticket valid"));
        closeSheet();
    }
};

QTEST_MAIN(TestScanner)
#include "tst_scanner.moc"
