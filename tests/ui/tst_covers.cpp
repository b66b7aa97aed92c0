/*
 * Drives the event cover screen end to end against a sandbox server, through a client window whose
 * screen exposes a CoverMediaModel and named QML items. Each test starts fresh, signs in, creates
 * an event through EventsApi and usually uploads three demo covers before routing to the screen.
 * It then acts on the model or the controls and checks the model's roles, the toasts, the
 * sandbox's request log and what the server stores. Slow uploads and injected faults are sandbox
 * state that outlasts a test, so cleanup lifts the throttle and tests that add faults clear them.
 */
#include "api/EventsApi.h"
#include "i18n/LocaleService.h"
#include "qmlapi/CoverMediaModel.h"
#include "shell/Router.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QFile>
#include <QJsonArray>
#include <QMediaPlayer>
#include <QMimeData>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

using namespace tivora;

// The cover screen against the sandbox: its rows and moves, uploads and their failures, and
// the preview playing a video.
class TestCovers : public test::ClientWindowTest {
    Q_OBJECT

    QTemporaryDir files;
    // Uuid of the event the current test created; openCoverScreen or the test body sets it, and
    // storedCount and the fault paths depend on it.
    QString uuid;

    // Builds a new EventsApi over the context's core API on every call, so it always uses the
    // current sign-in.
    EventsApi api() const { return EventsApi(context->core()->api()); }

    static QString demoCover(const char *name)
    {
        // QStringLiteral(TIVORA_DEMO_COVERS "/") only compiles if the macro expands to a string
        // literal, which is joined to "/" at compile time.
        return QStringLiteral(TIVORA_DEMO_COVERS "/") + QLatin1String(name);
    }

    MultipartPart part(const QString &path, const QString &type)
    {
        MultipartPart media;
        // Only the last path component is sent as the file name, e.g. ".../cover-1.jpg" gives
        // "cover-1.jpg".
        media.fileName = QFileInfo(path).fileName();
        media.contentType = type;
        media.filePath = path;
        return media;
    }

    QString bigFile(qint64 size)
    {
        // The size is part of the name, so files of different sizes never collide, while asking
        // for the same size again rewrites the same file.
        const QString path = files.filePath(QStringLiteral("big-%1.mp4").arg(size));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray(4, '\0') + "ftypisom");
            // The 12-byte head is followed by resize's zero fill, so the file is exactly size
            // bytes, e.g. 20 MiB is 20971520. If the open fails, the path is still returned with
            // no file behind it.
            file.resize(size);
        }
        return path;
    }

    // A new event with three covers: a photo, the video and another photo, and its cover screen.
    void openCoverScreen()
    {
        signInAs("demo@tivora.app");
        const ApiResult created = test::await(api().create(QJsonObject{{"name", "Covers"}}));
        // A failed QVERIFY in this helper returns from the helper only, and the calling test then
        // carries on.
        QVERIFY(created.ok());
        uuid = created.value["uuid"].toString();
        // The order fixes the rows: photo at 0, video at 1, photo at 2. The tests rely on row 1
        // being the video.
        const std::pair<const char *, const char *> covers[] = {
            {"cover-1.jpg", "image/jpeg"}, {"cover.mp4", "video/mp4"}, {"cover-2.jpg", "image/jpeg"}};
        for (const auto &[name, type] : covers)
            QVERIFY(test::await(api().cardVideoUpload(uuid, part(demoCover(name), type))).ok());
        context->router()->push("/events/" + uuid + "/cover");
        QTRY_VERIFY(find("eventCoverScreen"));
        // The model is looked up as a child of the screen item, so it is only reachable once the
        // route has built that item.
        shown = find("eventCoverScreen")->findChild<CoverMediaModel *>();
        QVERIFY(shown);
        // Waits for the screen's own load to list the three uploads.
        QTRY_COMPARE(shown->rowCount(), 3);
        // Empties the request log, so requestsWith and requests().first() see only what the test
        // itself causes.
        sandbox.clearRequests();
    }

    // Owned by the screen item and valid only while that screen is open. It is never reset between
    // tests, only overwritten when a screen opens.
    CoverMediaModel *shown = nullptr; // the screen's, set when it opens
    CoverMediaModel *model() const { return shown; }

    QQuickItem *inRow(int row, const QString &name) const
    {
        // Looks up the row item "coverRowN", then the first descendant with the given name.
        // Returns nullptr when there is none, e.g. inRow(0, "coverMoveUp").
        const QList<QQuickItem *> found = findAllIn(find(QStringLiteral("coverRow%1").arg(row)), name);
        return found.isEmpty() ? nullptr : found.first();
    }

    int storedCount()
    {
        const ApiResult list = test::await(api().cardVideos(uuid));
        // Returns -1 when the listing fails, so a failed request can't pass for an empty list.
        return list.ok() ? int(list.value.toArray().size()) : -1;
    }

    void setSlowUploads(qint64 bytesPerSecond)
    {
        // The throttle is kept by the sandbox across tests, which is why cleanup resets it to 0.
        QCOMPARE(sandbox
                     .request("POST", sandbox.rootUrl() + "/__sandbox/uploads/slow",
                              QJsonObject{{"bytes_per_second", bytesPerSecond}})
                     .status,
                 200);
    }

    int requestsWith(const QString &method)
    {
        int count = 0;
        for (const QJsonValue &entry : sandbox.requests())
            count += entry["method"].toString() == method && entry["path"].toString().contains("card-videos");
        return count;
    }

private slots:
    void initTestCase()
    {
        // Set before any QML window exists, so every snapshot uses the same style.
        QQuickStyle::setStyle("Basic");
        QVERIFY(files.isValid());
        // One sandbox serves every test function.
        QVERIFY(startSandbox());
    }

    void init() { startFresh(); }

    void cleanup()
    {
        // Qt runs cleanup even after a failed test, so a test that stops midway still leaves
        // uploads unthrottled for the next one.
        setSlowUploads(0);
        signOutAndQuit();
    }

    void rowsAndMoves()
    {
        openCoverScreen();
        // Positions are one-based text: row 0 reads "Cover 1".
        QCOMPARE(model()->data(model()->index(0), CoverMediaModel::PositionRole).toString(), "Cover 1");
        QCOMPARE(model()->data(model()->index(1), CoverMediaModel::TypeRole).toString(), "video/mp4");
        // Snapshot names carry the window width and the locale, one per size.
        snapshot("covers-1280-en");
        resize(960, 800);
        snapshot("covers-960-en");
        resize(1440, 900);
        snapshot("covers-1440-en");

        // Moving the first cover up is impossible: its control is inert and nothing is sent.
        QQuickItem *firstUp = inRow(0, "coverMoveUp");
        QVERIFY(firstUp);
        QVERIFY(!firstUp->property("interactive").toBool());
        QVERIFY(!inRow(2, "coverMoveDown")->property("interactive").toBool());
        // move(row, delta) refuses targets outside 0..2. Here 0-1 gives -1 and 2+1 gives 3, and
        // both calls return false.
        QVERIFY(!model()->move(0, -1));
        QVERIFY(!model()->move(2, 1));
        // Lets any queued request go out before counting, so a count of zero really means nothing
        // was sent.
        test::drainEvents();
        QCOMPARE(requestsWith("PUT"), 0);

        // The video moves down: every id is sent in the new order and the list follows.
        const QString video = model()->data(model()->index(1), CoverMediaModel::UrlRole).toString();
        // Emits the control's clicked signal directly, without synthesising pointer events.
        QMetaObject::invokeMethod(inRow(1, "coverMoveDown"), "clicked");
        QTRY_COMPARE(requestsWith("PUT"), 1);
        QTRY_COMPARE(model()->data(model()->index(2), CoverMediaModel::UrlRole).toString(), video);
        // The log was emptied when the screen opened, so the first entry is this PUT. Its ids
        // carry all three rows, not just the swapped pair.
        QCOMPARE(sandbox.requests().first()["body"]["ids"].toArray().size(), 3);
        QTRY_VERIFY(!model()->busy());
    }

    void busyScreenRefusesUploadsAndCancelStoresNothing()
    {
        openCoverScreen();
        // At 512 KiB/s a 20 MiB file needs about 40 seconds, so the upload is still running
        // through every check and the cancel.
        setSlowUploads(512 * 1024);
        QVERIFY(model()->upload(QUrl::fromLocalFile(bigFile(20LL * 1024 * 1024))));
        QVERIFY(model()->busy());
        // Waits for the first progress report before checking the busy controls.
        QTRY_VERIFY(model()->uploadFraction() > 0);
        QQuickItem *button = find("coverUpload");
        QVERIFY(button->property("disabled").toBool());
        QVERIFY(button->property("loading").toBool());
        QVERIFY(find("coverUploadProgress"));
        // While busy, upload, move and remove all refuse and return false.
        QVERIFY(!model()->upload(QUrl::fromLocalFile(demoCover("cover-1.jpg"))));
        QVERIFY(!model()->move(1, 1));
        QVERIFY(!model()->remove(0));
        snapshot("covers-uploading-en");

        press("coverUploadCancel");
        QTRY_VERIFY(!model()->busy());
        test::drainEvents();
        // A cancel raises no alert and no success toast.
        QCOMPARE(model()->alertText(), QString());
        QVERIFY(!toastTitles().contains("File uploaded"));
        setSlowUploads(0);
        // The server still holds three, so the cancelled transfer stored nothing.
        QCOMPARE(storedCount(), 3);
        QCOMPARE(model()->rowCount(), 3);
    }

    void uploadSucceeds()
    {
        openCoverScreen();
        // A dropped web address is not a file to send.
        QVERIFY(!model()->upload(QUrl("https://media.example.com/a.jpg")));
        // The refusal happens before anything starts, so the model never turns busy.
        QVERIFY(!model()->busy());
        QVERIFY(model()->upload(QUrl::fromLocalFile(demoCover("cover-2.jpg"))));
        QTRY_VERIFY(toastTitles().contains("File uploaded"));
        // The new cover is appended as row 3.
        QTRY_COMPARE(model()->rowCount(), 4);
        QCOMPARE(model()->data(model()->index(3), CoverMediaModel::TypeRole).toString(), "image/jpeg");
        QVERIFY(!model()->busy());
    }

    void uploadFailuresShowTheAlert_data()
    {
        // status and body are what the sandbox answers the upload with; text is what the alert
        // must read.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("text");
        // Each field error goes on its own line, duration before media.
        QTest::newRow("two field errors, one per line")
            << 422
            << QJsonValue(
                   QJsonObject{{"message", "The given data was invalid."},
                               {"errors", QJsonObject{{"duration", QJsonArray{"At most 30 seconds."}},
                                                      {"media", QJsonArray{"The media is too large."}}}}})
            << "At most 30 seconds.\nThe media is too large.";
        // A 200 reply with success false still counts as a failure, and its message is shown.
        QTest::newRow("success false")
            << 200 << QJsonValue(QJsonObject{{"success", false}, {"message", "Storage is full"}})
            << "Storage is full";
        // With an empty message, the screen falls back to its own text naming the status code.
        QTest::newRow("nothing to say: the screen's own text")
            << 500 << QJsonValue(QJsonObject{{"message", ""}}) << "Request failed with status code 500";
    }
    void uploadFailuresShowTheAlert()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, text);
        openCoverScreen();
        sandbox.addFault({{"path", QStringLiteral("/events/%1/card-videos").arg(uuid)},
                          {"method", "POST"},
                          {"kind", "status"},
                          {"status", status},
                          {"body", body}});
        QVERIFY(model()->upload(QUrl::fromLocalFile(demoCover("cover-1.jpg"))));
        QTRY_COMPARE(model()->alertText(), text);
        QTRY_VERIFY(find("coverUploadFailedText"));
        QCOMPARE(find("coverUploadFailedText")->property("text").toString(), text);
        QVERIFY(!toastTitles().contains("File uploaded"));
        // Only one data row saves the snapshot, so the three rows never overwrite the same image.
        if (QTest::currentDataTag() == QByteArray("two field errors, one per line"))
            snapshot("covers-upload-failed-en");
        press("coverUploadFailedOk");
        QTRY_VERIFY(!find("coverUploadFailedText"));
        // A failed upload adds nothing to the three stored covers.
        QCOMPARE(storedCount(), 3);
    }

    void uploadButtonOpensTheFileDialogOnlyWhenIdle()
    {
        openCoverScreen();
        auto *picker = find("eventCoverScreen")->findChild<QObject *>("coverPicker");
        QVERIFY(picker);
        QVERIFY(
            picker->property("nameFilters").toStringList().first().startsWith("Photos and videos (*.jpg"));
        // At 256 KiB/s an 8 MiB file takes about 32 seconds, which keeps the model busy while the
        // button is pressed.
        setSlowUploads(256 * 1024);
        QVERIFY(model()->upload(QUrl::fromLocalFile(bigFile(8LL * 1024 * 1024))));
        press("coverUpload");
        test::drainEvents();
        // A press while busy must not open the dialog.
        QVERIFY(!picker->property("visible").toBool());
        model()->cancelUpload();
        QTRY_VERIFY(!model()->busy());
        press("coverUpload");
        QTRY_VERIFY(picker->property("visible").toBool());
        // Rejecting the dialog closes it without choosing a file.
        QMetaObject::invokeMethod(picker, "reject");
        QTRY_VERIFY(!picker->property("visible").toBool());
        test::drainEvents();
        QVERIFY(!model()->busy());
        // The cancelled upload never landed, and closing the dialog sent nothing.
        QCOMPARE(requestsWith("POST"), 0);
    }

    void droppedFileIsUploaded()
    {
        openCoverScreen();
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(demoCover("cover-2.jpg"))});
        // All drag events go to the window's centre, so the screen's drop target must cover that
        // point.
        const QPointF at(window->width() / 2.0, window->height() / 2.0);
        // Sent in the order a real drag produces: enter, move, then drop. All three share one mime
        // object, which is deleted only after the upload is seen.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        // QDropEvent takes a QPointF, while the enter and move events take a QPoint.
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        QTRY_VERIFY(toastTitles().contains("File uploaded"));
        QTRY_COMPARE(model()->rowCount(), 4);
        delete mime;
    }

    void changesThatFailLeaveTheListAsItWas()
    {
        openCoverScreen();
        const QString first = model()->data(model()->index(0), CoverMediaModel::UrlRole).toString();
        // This fault names no method, so any request to the reorder path fails with 500.
        sandbox.addFault({{"path", QStringLiteral("/events/%1/card-videos/reorder").arg(uuid)},
                          {"kind", "status"},
                          {"status", 500},
                          {"body", QJsonObject{{"message", "Server Error"}}}});
        // The move is accepted at once. When the server refuses, the list returns to its old
        // order, so row 0 again holds the first URL.
        QVERIFY(model()->move(0, 1));
        QTRY_VERIFY(toastTitles().contains("Failed to reorder"));
        QTRY_VERIFY(!model()->busy());
        QCOMPARE(model()->data(model()->index(0), CoverMediaModel::UrlRole).toString(), first);

        const ApiResult list = test::await(api().cardVideos(uuid));
        QJsonObject firstItem;
        // Finds the stored cover with sort_order 0, the one shown as row 0, so the delete fault
        // can target its id.
        for (const QJsonValue &item : list.value.toArray())
            if (item["sort_order"].toInt() == 0)
                firstItem = item.toObject();
        QVERIFY(!firstItem.isEmpty());
        sandbox.addFault(
            {{"path", QStringLiteral("/events/%1/card-videos/%2").arg(uuid).arg(firstItem["id"].toInteger())},
             {"method", "DELETE"},
             {"kind", "status"},
             {"status", 500}});
        // The remove is accepted but refused by the server, so the toast reports the failure and
        // the row stays.
        QVERIFY(model()->remove(0));
        QTRY_VERIFY(toastTitles().contains("Failed to delete file"));
        QTRY_VERIFY(!model()->busy());
        QVERIFY(!toastTitles().contains("File deleted"));
        QCOMPARE(model()->rowCount(), 3);
        QCOMPARE(storedCount(), 3);
    }

    void addressesOutsideTheRulesAreNotLoaded()
    {
        signInAs("demo@tivora.app");
        // A separate event with no uploads. Its list comes only from the fault body below.
        const ApiResult created = test::await(api().create(QJsonObject{{"name", "Odd covers"}}));
        QVERIFY(created.ok());
        uuid = created.value["uuid"].toString();
        // The service's list as another service might write it: ids as text, orders as floats,
        // absent fields, addresses the client must not load.
        const QJsonArray items{
            QJsonObject{{"id", "a"}, {"url", "file:///etc/passwd"}, {"sort_order", 2.0}},
            QJsonObject{{"id", "b"}, {"url", "http://media.example.com/b.jpg"}, {"mime_type", "image/jpeg"}},
            QJsonObject{{"id", "c"},
                        {"url", "https://media.example.com/c.mp4"},
                        {"mime_type", "video/mp4"},
                        {"sort_order", 1.5},
                        {"extra", true}},
            QJsonObject{{"id", "d"}, {"sort_order", 1}}};
        sandbox.addFault({{"path", QStringLiteral("/events/%1/card-videos").arg(uuid)},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 200},
                          {"count", -1},
                          {"body", QJsonObject{{"success", true}, {"data", items}}}});
        context->router()->push("/events/" + uuid + "/cover");
        QTRY_VERIFY(find("eventCoverScreen"));
        shown = find("eventCoverScreen")->findChild<CoverMediaModel *>();
        QVERIFY(shown);
        // All four entries become rows. Traced from the checks below, rows sort by sort_order,
        // with the missing one first: b, then d (1), c (1.5) and a (2.0).
        QTRY_COMPARE(shown->rowCount(), 4);
        const auto role = [this](int row, int which) { return shown->data(shown->index(row), which); };
        // Only https addresses survive. b's http address and a's file: address come back empty.
        QCOMPARE(role(0, CoverMediaModel::UrlRole).toString(), QString()); // http to another host
        QCOMPARE(role(1, CoverMediaModel::UrlRole).toString(), QString()); // no address at all
        // d has no mime_type and is reported as "image".
        QCOMPARE(role(1, CoverMediaModel::TypeRole).toString(), "image");
        QCOMPARE(role(2, CoverMediaModel::UrlRole).toString(), "https://media.example.com/c.mp4");
        QVERIFY(role(2, CoverMediaModel::IsVideoRole).toBool());
        QCOMPARE(role(3, CoverMediaModel::UrlRole).toString(), QString()); // file:
        // Positions follow the row, not the id, so a, sorted last, reads "Cover 4".
        QCOMPARE(role(3, CoverMediaModel::PositionRole).toString(), "Cover 4");
        // Removed so the canned list stops answering for this event.
        sandbox.clearFaults();
    }

    void failedLoadOffersRetry()
    {
        signInAs("demo@tivora.app");
        const ApiResult created = test::await(api().create(QJsonObject{{"name", "Unreachable covers"}}));
        QVERIFY(created.ok());
        uuid = created.value["uuid"].toString();
        // The list and the record it falls back to both fail.
        for (const QString &path : {QStringLiteral("/events/%1/card-videos"), QStringLiteral("/events/%1")})
            sandbox.addFault({{"path", path.arg(uuid)},
                              {"method", "GET"},
                              {"kind", "status"},
                              {"status", 500},
                              {"count", 2}});
        context->router()->push("/events/" + uuid + "/cover");
        // Waits longer than QTRY's default five seconds, since the error appears only after both
        // requests have failed.
        QTRY_VERIFY_WITH_TIMEOUT(find("coverError"), 10000);
        // The error state replaces the empty state; they never show together.
        QVERIFY(!find("coverEmpty"));
        snapshot("covers-error-en");
        sandbox.clearFaults();
        // Called through the meta-object, so retry must stay invokable. With the faults gone, the
        // event's empty list shows coverEmpty.
        QMetaObject::invokeMethod(find("eventCoverScreen")->findChild<CoverMediaModel *>(), "retry");
        QTRY_VERIFY(find("coverEmpty"));
        QVERIFY(!find("coverError"));
    }

    void deleteAsksFirst()
    {
        openCoverScreen();
        // Delete only opens a confirmation. Cancelling it sends no DELETE.
        QMetaObject::invokeMethod(inRow(0, "coverDelete"), "clicked");
        QTRY_VERIFY(find("confirmAction"));
        press("confirmCancel");
        QTRY_VERIFY(!find("confirmAction"));
        QCOMPARE(requestsWith("DELETE"), 0);

        QMetaObject::invokeMethod(inRow(0, "coverDelete"), "clicked");
        QTRY_VERIFY(find("confirmAction"));
        // "confirmAction" is used both to detect the dialog and as the item that press activates.
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("File deleted"));
        QCOMPARE(requestsWith("DELETE"), 1);
        // The confirmed delete takes the list from three rows to two.
        QTRY_COMPARE(model()->rowCount(), 2);
    }

    void previewPlaysTheVideo()
    {
        openCoverScreen();
        // Row 1 is the video from openCoverScreen.
        QMetaObject::invokeMethod(inRow(1, "coverThumbnail"), "clicked");
        QTRY_VERIFY(find("coverPreviewVideo"));
        QQuickItem *output = find("coverPreviewVideo");
        // The spy counts frames the preview output receives, which shows decoding goes on after
        // the first frame.
        auto *sink = output->property("videoSink").value<QVideoSink *>();
        QVERIFY(sink);
        QSignalSpy frames(sink, &QVideoSink::videoFrameChanged);
        QQuickItem *overlay = output->parentItem();
        // The player is looked up under the output's parent item by its object name.
        auto *player = overlay->findChild<QMediaPlayer *>("coverPreviewPlayer");
        QVERIFY(player);
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() > 3, 10000);
        // The demo video is portrait, so its frames are taller than wide.
        QVERIFY(sink->videoSize().height() > sink->videoSize().width());
        snapshot("covers-preview-playing-en");
        // The software renderer does not paint video into a window grab: the frame the
        // preview's sink holds is saved beside it.
        QVERIFY(sink->videoFrame().toImage().save("screens/covers-preview-frame-en.png"));

        // Space pauses and plays again; Escape closes.
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(player->playbackState(), QMediaPlayer::PausedState);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!find("coverPreviewVideo"));
    }

    void previewShowsAPhoto()
    {
        openCoverScreen();
        QMetaObject::invokeMethod(inRow(0, "coverThumbnail"), "clicked");
        QTRY_VERIFY(find("coverPreviewImage"));
        // Waits for the image to reach full opacity before closing, so the close happens with the
        // photo fully shown.
        QTRY_COMPARE(find("coverPreviewImage")->property("opacity").toDouble(), 1.0);
        press("coverPreviewClose");
        QTRY_VERIFY(!find("coverPreviewImage"));
    }

    void russian()
    {
        openCoverScreen();
        // The locale change is awaited, and the model's position text updates without reopening
        // the screen.
        test::await(context->i18n()->changeLocale("ru"));
        QTRY_COMPARE(model()->data(model()->index(0), CoverMediaModel::PositionRole).toString(),
                     QStringLiteral("Обложка 1"));
        resize(960, 800);
        snapshot("covers-960-ru");
        resize(1440, 900);
        snapshot("covers-1440-ru");
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The .moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestCovers)
#include "tst_covers.moc"
