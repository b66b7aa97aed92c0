/*
 * Drives the event description block editor through the real window. A description is stored on a
 * fresh event through EventsApi, and the screen is opened by route. The tests type, tab and press
 * keys as a user would, then read back the PUT bodies the sandbox logged. init points
 * ImageFileChooser at the answer field, so an image test picks a file by setting answer before
 * adding an image block. eventWith clears the request log after its own calls, so sentUpdates sees
 * only what the screen saved. Sandbox faults make saves, loads and uploads fail, slow down or
 * drop.
 */
#include "AppContext.h"
#include "ImageFileChooser.h"
#include "api/EventsApi.h"
#include "app/CoreServices.h"
#include "blocks/HtmlText.h"
#include "i18n/LocaleService.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "support/Await.h"
#include "support/ClientWindow.h"
#include "util/JsonText.h"

#include <QBuffer>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMimeData>
#include <QPointer>
#include <QQuickStyle>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;

namespace {

// JSON written with single quotes, to keep the cases readable.
QJsonObject json(const char *text)
{
    // Turns every single quote into a double quote before parsing, so "{'a':1}" becomes {"a":1},
    // and the text cannot hold a literal single quote. Text that does not parse gives an empty
    // object.
    return parseJsonText(QString::fromUtf8(text).replace(u'\'', u'"').toUtf8())
        .value_or(QJsonValue())
        .toObject();
}

// A document's blocks without what the client makes up (ids), to compare with what was typed.
QJsonArray contentOf(const QJsonObject &document)
{
    // Keeps only type and data from each block, in order. Anything else the client adds per block,
    // such as an id, drops out of the comparison.
    QJsonArray content;
    for (const QJsonValue &block : document.value("blocks").toArray())
        content.append(QJsonObject{{"type", block["type"]}, {"data", block["data"]}});
    return content;
}

} // namespace

// The description screen: a block document written by keyboard alone and saved to the
// sandbox, stored text opened as the editor should open it, images uploaded for real.
class TestDescription : public test::ClientWindowTest {
    Q_OBJECT

    QTemporaryDir files;
    QString answer; // what the file dialog answers

    // A new event of the demo organizer with the given stored description.
    QString eventWith(const QJsonValue &description)
    {
        // Uses the same API client as the screen, so the session from signInAs applies.
        const EventsApi api(context->core()->api());
        const ApiResult created = test::await(api.create({{"name", "Description test"}}));
        const QString uuid = created.value["uuid"].toString();
        // A failed create leaves uuid empty, and then no update is tried. A null description
        // leaves the event as it was created.
        if (!uuid.isEmpty() && !description.isNull())
            test::await(api.update(uuid, {{"description", description}}));
        // Only what the screen sends is looked at.
        waitForRequestsToLand();
        sandbox.clearRequests();
        return uuid;
    }

    void open(const QString &uuid)
    {
        // Waits for the editor and at least one card. Even an event with nothing stored opens with
        // one paragraph card.
        context->router()->push("/events/" + uuid + "/description");
        QTRY_VERIFY(find("blockEditor"));
        QTRY_VERIFY(!cards().isEmpty());
    }

    // A popup of the screen (menus and dialogs live in the window's overlay), while it is open.
    QObject *openPopup(const QString &name) const
    {
        // Looks the popup up among the screen's children by name and returns it only while
        // visible. QTRY checks can thus wait for it both to open and to close.
        QQuickItem *screen = find("eventDescriptionScreen");
        QObject *popup = screen ? screen->findChild<QObject *>(name) : nullptr;
        return popup && popup->property("visible").toBool() ? popup : nullptr;
    }

    QList<QQuickItem *> cards() const { return findAll("blockCard"); }

    QStringList typeLabels() const
    {
        QStringList labels;
        for (QQuickItem *label : findAll("blockTypeLabel"))
            labels.append(label->property("text").toString());
        return labels;
    }

    QString focused() const
    {
        // The object name of the item holding the active focus, or an empty string when no item
        // has it.
        QQuickItem *item = window->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window, key, modifiers);
        // Drains pending events after each key, so QML handlers have run before the next key or
        // check.
        test::drainEvents();
    }

    void keys(const QString &text)
    {
        // Sends each character as its own key event with that text. Letters and digits get the key
        // code of their upper-case form, as Qt::Key_A equals 'A'. Any other character, such as
        // '&', goes as Key_unknown carrying only its text.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, window,
                                character.isLetterOrNumber() ? Qt::Key(character.toUpper().unicode())
                                                             : Qt::Key_unknown,
                                QString(character), Qt::NoModifier);
        test::drainEvents();
    }

    // Tab until the named control has the focus.
    void tabTo(const QString &name)
    {
        // At most 200 Tab presses, so a control outside the focus chain fails the QCOMPARE instead
        // of looping forever.
        for (int i = 0; i < 200 && focused() != name; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(focused(), name);
    }

    // Opens the add menu from the keyboard and takes the entry `downs` rows below the first.
    void addByKeyboard(int downs)
    {
        // As the tests use it, one Down gives a heading, two a bulleted list, four a quote and
        // five an image.
        tabTo("addBlockButton");
        key(Qt::Key_Return);
        QTRY_VERIFY(openPopup("addBlockMenu"));
        // The Down keys must wait until the entry list has focus, or they would reach the editor
        // behind the menu.
        QTRY_VERIFY(find("addBlockEntries") && find("addBlockEntries")->hasActiveFocus());
        for (int i = 0; i < downs; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(!openPopup("addBlockMenu"));
    }

    QList<QJsonObject> sentUpdates(const QString &uuid)
    {
        // Waits for requests to land first, so a save that was just triggered is in the log. It
        // keeps only PUTs to the event itself.
        waitForRequestsToLand();
        QList<QJsonObject> bodies;
        for (const QJsonValue &entry : sandbox.requests("/events/" + uuid))
            if (entry["method"].toString() == "PUT")
                bodies.append(entry["body"].toObject());
        return bodies;
    }

    QString lastToastMessage() const
    {
        // The newest toast is the model's last row. An empty string means there is no toast or the
        // toast has no message.
        Toasts *toasts = context->toasts();
        const int rows = toasts->rowCount();
        return rows ? toasts->data(toasts->index(rows - 1), Toasts::MessageRole).toString() : QString();
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        // Returns the file's full path in the temporary directory, or an empty string if it cannot
        // be opened for writing.
        QFile file(files.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return file.fileName();
    }

    QString pngFile(const QString &name, int width, int height)
    {
        // A solid-colour PNG of the given size, written into the test's temporary directory.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor("#185FA5"));
        const QString path = files.filePath(name);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
    }

    void init()
    {
        // Tests answer in place of the file dialog, unless one takes the answer away.
        ImageFileChooser::setAnswerForTests([this] { return answer; });
        // Cleared before each test, so a file picked in one test is never answered in the next.
        answer.clear();
        startFresh();
        // Every test works as the demo organizer; eventWith's API calls rely on this session.
        signInAs("demo@tivora.app");
    }

    void cleanup() { signOutAndQuit(); }

    void writtenByKeyboardAlone()
    {
        const QString uuid = eventWith(QJsonValue::Null);
        QVERIFY(!uuid.isEmpty());
        open(uuid);
        // An event without a description opens as one empty paragraph, and the save button starts
        // disabled because nothing has changed.
        QCOMPARE(typeLabels(), QStringList{"Текст"});
        QVERIFY(find("descriptionSave")->property("disabled").toBool());

        // The first block, then a heading that takes the focus and moves above it.
        tabTo("blockText");
        // The markup and ampersand are plain typed text here, and the end of the test checks how
        // they are stored.
        keys("Intro & <b>tags</b> as typed");
        // The heading is appended after the paragraph, and the focus moves into its text.
        addByKeyboard(1);
        QCOMPARE(typeLabels(), (QStringList{"Текст", "Заголовок H2"}));
        QTRY_COMPARE(focused(), QStringLiteral("blockText"));
        keys("Title");
        // Ctrl+Shift+Up moves the focused block up one place.
        key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(typeLabels(), (QStringList{"Заголовок H2", "Текст"}));
        // The moved block keeps the focus: typing goes on in the heading.
        keys("!");

        // A bulleted list: Enter adds the next item, Shift+Enter breaks the line, Backspace in
        // an empty item removes it and goes back to the one before.
        addByKeyboard(2);
        // A new list starts with one item, which takes the focus.
        QTRY_COMPARE(focused(), QStringLiteral("listItem"));
        keys("one");
        key(Qt::Key_Return);
        QTRY_COMPARE(findAll("listItem").size(), 2);
        keys("two");
        // Shift+Enter adds a line break inside the item instead of a new item.
        key(Qt::Key_Return, Qt::ShiftModifier);
        keys("lines");
        key(Qt::Key_Return);
        QTRY_COMPARE(findAll("listItem").size(), 3);
        // Backspace in the empty third item removes it and returns to the second, so " more" is
        // appended there and the item becomes "two\nlines more".
        key(Qt::Key_Backspace);
        QTRY_COMPARE(findAll("listItem").size(), 2);
        keys(" more");

        // A quote, removed again: the focus goes to its neighbour.
        addByKeyboard(4);
        // The quote is appended last and its text takes the focus.
        QCOMPARE(typeLabels(), (QStringList{"Заголовок H2", "Текст", "Список", "Цитата"}));
        QTRY_COMPARE(focused(), QStringLiteral("blockText"));
        keys("gone");
        // Ctrl+Shift+Delete removes the focused block. The focus goes to the list before it.
        key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(typeLabels(), (QStringList{"Заголовок H2", "Текст", "Список"}));
        QTRY_COMPARE(focused(), QStringLiteral("listItem"));

        // Ctrl+S saves and, on success, leaves the screen.
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!find("eventDescriptionScreen"));
        QVERIFY(toastTitles().contains("Description saved"));

        const QList<QJsonObject> updates = sentUpdates(uuid);
        QCOMPARE(updates.size(), 1);
        // The PUT carries only the description. It is itself a JSON string, parsed below.
        QCOMPARE(updates.first().keys(), QStringList{"description"});
        const QJsonObject sent = parseJsonText(updates.first()["description"].toString().toUtf8())
                                     .value_or(QJsonValue())
                                     .toObject();
        // The document carries a fixed version string and a numeric time.
        QCOMPARE(sent["version"].toString(), QStringLiteral("2.28.2"));
        QVERIFY(sent["time"].isDouble());
        const QJsonArray content = contentOf(sent);
        // Three blocks: the heading, the paragraph and the list; the removed quote is gone.
        QCOMPARE(content.size(), 3);
        // "Title!" shows that the "!" typed after the move went into the heading.
        QCOMPARE(content[0].toObject(), json("{'type':'header','data':{'text':'Title!','level':2}}"));
        QCOMPARE(content[2].toObject(),
                 json("{'type':'list','data':{'style':'unordered','items':['one','two\\nlines more']}}"));
        // Typed markup is text: stored escaped, it reads back as what was on screen.
        const QJsonObject paragraph = content[1].toObject();
        QCOMPARE(paragraph["type"].toString(), QStringLiteral("paragraph"));
        QCOMPARE(paragraph["data"].toObject().keys(), QStringList{"text"});
        const QString text = paragraph["data"]["text"].toString();
        // Stored escaped, for example & as &amp;, and with no raw <b>. Decoding once gives back
        // the typed text.
        QVERIFY2(!text.contains("<b>") && text.contains("&amp;"), qPrintable(text));
        QCOMPARE(decodeHtmlEntities(text), QStringLiteral("Intro & <b>tags</b> as typed"));
    }

    // Each row gives a stored description, the block labels expected on opening, and the first
    // text block's content.
    void storedTextOpensAsItWasWritten_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("firstText");

        // Plain text is trimmed and taken as it is. Entities are not decoded and markup is not
        // stripped, so "&amp;lt;" stays exactly as stored.
        QTest::newRow("plain text is one paragraph")
            << QJsonValue("  Doors at 7 & <b>bring</b> friends &amp;lt; \n") << QStringList{"Текст"}
            << "Doors at 7 & <b>bring</b> friends &amp;lt;";
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Null) << QStringList{"Текст"} << "";
        QTest::newRow("a document without blocks")
            << QJsonValue("{\"blocks\":[]}") << QStringList{"Текст"} << "";
        // In a stored document, entities are decoded once, so "a &amp;lt; b" shows as "a &lt; b".
        // A type without its own label is shown by its type name, such as "checklist".
        QTest::newRow("a document, entities decoded once")
            << QJsonValue("{\"blocks\":[{\"type\":\"paragraph\",\"data\":{\"text\":\"a &amp;lt; b\"}},"
                          "{\"type\":\"table\",\"data\":{\"content\":[[\"x\"]]}},{\"type\":\"checklist\","
                          "\"data\":{}}]}")
            << QStringList{"Текст", "Таблица (только просмотр)", "checklist"} << "a &lt; b";
    }

    void storedTextOpensAsItWasWritten()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QStringList, labels);
        QFETCH(QString, firstText);
        const QString uuid = eventWith(stored);
        open(uuid);
        QCOMPARE(typeLabels(), labels);
        QQuickItem *first = find("blockText");
        QVERIFY(first);
        QCOMPARE(first->property("text").toString(), firstText);
        // Read-only blocks show their data, not an input.
        QCOMPARE(findAll("blockDataPreview").size(), labels.size() - 1);
        // Opening changes nothing: there is nothing to save and nothing to lose.
        QVERIFY(find("descriptionSave")->property("disabled").toBool());
        // With nothing changed, Escape leaves at once without asking.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find("eventDescriptionScreen"));
        QVERIFY(sentUpdates(uuid).isEmpty());
    }

    void blankDocumentIsNotSaved()
    {
        // Neither block holds visible text: a paragraph of markup around a space, and list items
        // that are empty or only markup.
        const QString uuid =
            eventWith("{\"blocks\":[{\"type\":\"paragraph\",\"data\":{\"text\":\"<b> </b>\"}},"
                      "{\"type\":\"list\",\"data\":{\"items\":[\"\",\"<i></i>\"]}}]}");
        open(uuid);
        tabTo("blockText");
        // Typing spaces is a change, so save is enabled. The save is still refused as blank, and
        // nothing is sent.
        keys("   ");
        QTRY_VERIFY(!find("descriptionSave")->property("disabled").toBool());
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(toastTitles().contains("Add an event description"));
        QVERIFY(find("eventDescriptionScreen"));
        QVERIFY(sentUpdates(uuid).isEmpty());
    }

    void leavingWithChangesAsksFirst()
    {
        // A plain-text description opens as one paragraph, to which the typed words are appended.
        const QString uuid = eventWith("Stored words");
        open(uuid);
        tabTo("blockText");
        keys(" and more");

        // Escape asks; cancelling keeps the work.
        key(Qt::Key_Escape);
        QTRY_VERIFY(openPopup("discardChangesDialog"));
        press("confirmCancel");
        QTRY_VERIFY(!openPopup("discardChangesDialog"));
        QVERIFY(find("eventDescriptionScreen"));
        QCOMPARE(find("blockText")->property("text").toString(), QStringLiteral("Stored words and more"));

        // The back button asks too; confirming leaves without sending anything.
        press("descriptionBack");
        QTRY_VERIFY(openPopup("discardChangesDialog"));
        press("confirmAction");
        QTRY_VERIFY(!find("eventDescriptionScreen"));
        QVERIFY(sentUpdates(uuid).isEmpty());
    }

    void addMenuClosesOnEscapeWithoutLeaving()
    {
        // The typed "!" leaves unsaved changes. Escape must then close only the menu, without
        // bringing up the discard dialog or leaving the screen.
        const QString uuid = eventWith("Stored words");
        open(uuid);
        tabTo("blockText");
        keys("!");
        tabTo("addBlockButton");
        key(Qt::Key_Return);
        QTRY_VERIFY(openPopup("addBlockMenu"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!openPopup("addBlockMenu"));
        QVERIFY(!openPopup("discardChangesDialog"));
        QCOMPARE(typeLabels(), QStringList{"Текст"});
        // Closing the menu gives the focus back to the button that opened it.
        QCOMPARE(focused(), QStringLiteral("addBlockButton"));
    }

    void failedSaveKeepsTheWork_data()
    {
        // Each row gives a fault, without path or method, and the message expected under the
        // failure toast. A status 200 whose body says success false also counts as a failed save.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("refusal with a message")
            << QJsonObject{{"kind", "status"},
                           {"status", 200},
                           {"body", QJsonObject{{"success", false}, {"message", "Description is too long"}}}}
            << "Description is too long";
        QTest::newRow("refusal without a message")
            << QJsonObject{{"kind", "status"}, {"status", 200}, {"body", QJsonObject{{"success", false}}}}
            << "";
        QTest::newRow("server error") << QJsonObject{{"kind", "status"}, {"status", 500}} << "";
        QTest::newRow("connection dropped") << QJsonObject{{"kind", "drop"}} << "";
    }

    void failedSaveKeepsTheWork()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, message);
        const QString uuid = eventWith("Stored words");
        open(uuid);
        // Path and method are added here, because the event's uuid is known only now.
        fault.insert("path", "/events/" + uuid);
        fault.insert("method", "PUT");
        // A dropped connection is tried again by the network layer once, as PUT allows.
        fault.insert("count", fault["kind"] == "drop" ? 2 : 1);
        sandbox.addFault(fault);
        tabTo("blockText");
        keys(" changed");
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(toastTitles().contains("Failed to save description"));
        QCOMPARE(lastToastMessage(), message);
        QVERIFY(!toastTitles().contains("Description saved"));
        QVERIFY(find("eventDescriptionScreen"));
        // After a failure, the save button comes back and the typed text stays.
        QTRY_VERIFY(!find("descriptionSave")->property("disabled").toBool());
        QCOMPARE(find("blockText")->property("text").toString(), QStringLiteral("Stored words changed"));

        // The second try goes through.
        press("descriptionSave");
        QTRY_VERIFY(!find("eventDescriptionScreen"));
        // The failed PUTs plus the successful one: 1 + 1 = 2 for the status rows, and 2 + 1 = 3
        // for the dropped connection.
        QCOMPARE(sentUpdates(uuid).size(), fault["count"].toInt() + 1);
    }

    void failedLoadOffersRetry()
    {
        const QString uuid = eventWith("Stored words");
        // Count -1 makes every load of the event fail until the faults are cleared.
        sandbox.addFault({{"path", "/events/" + uuid},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});
        context->router()->push("/events/" + uuid + "/description");
        QQuickItem *state = nullptr;
        // The assignment inside QTRY keeps the found error state for the checks after it.
        QTRY_VERIFY((state = find("descriptionLoadError")));
        QCOMPARE(
            state->property("description").toString(),
            QStringLiteral("Failed to open the description editor. Check your connection and try again."));
        QVERIFY(!find("blockEditor"));
        // Cleared before the retry, so pressing the state's action loads the stored text.
        sandbox.clearFaults();
        press("sectionStateAction");
        QTRY_VERIFY(find("blockEditor"));
        QCOMPARE(find("blockText")->property("text").toString(), QStringLiteral("Stored words"));
    }

    void imageFromTheDialogIsUploaded()
    {
        const QString uuid = eventWith("Stored words");
        open(uuid);
        // Set before the image block is chosen, so the chooser answers with this file and no
        // dialog opens.
        answer = pngFile("stage.png", 640, 360);
        // A slow answer, so the progress can be seen.
        sandbox.addFault(
            {{"path", "/events/upload-description-image"}, {"kind", "delay"}, {"delay_ms", 1200}});
        addByKeyboard(5);
        // The progress item is destroyed once the upload ends. QPointer then becomes null instead
        // of dangling. The loop stops when the value rises or the item is gone, and the QVERIFY2
        // after it tells the two apart.
        QPointer<QQuickItem> progress;
        QTRY_VERIFY((progress = find("newImageProgress")));
        QTRY_VERIFY(!progress || progress->property("value").toDouble() > 0);
        QVERIFY2(progress, "the progress bar stays while the answer is awaited");
        // When the upload finishes, the image block appears and its progress bar is gone.
        QTRY_COMPARE(typeLabels(), (QStringList{"Текст", "Изображение"}));
        QVERIFY(!find("newImageProgress"));
        QQuickItem *image = nullptr;
        QTRY_VERIFY((image = find("blockImage")));
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        const QString url = image->property("source").toUrl().toString();
        // The block's source is the address the sandbox returned for the upload.
        QVERIFY2(url.startsWith(sandbox.rootUrl()), qPrintable(url));
        QVERIFY(!find("blockImageMissing"));
        snapshot("description-image-en");

        waitForRequestsToLand();
        const QJsonArray uploads = sandbox.requests("/events/upload-description-image");
        QCOMPARE(uploads.size(), 1);
        // Exactly one upload request, with a non-empty body.
        QVERIFY(uploads.first()["body_size"].toInt() > 0);

        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!find("eventDescriptionScreen"));
        const QJsonObject sent = parseJsonText(sentUpdates(uuid).first()["description"].toString().toUtf8())
                                     .value_or(QJsonValue())
                                     .toObject();
        // Index 1, because the image was appended after the stored paragraph.
        const QJsonObject data = sent["blocks"][1]["data"].toObject();
        QCOMPARE(data["file"]["url"].toString(), url);
        // withBorder is stored explicitly as false.
        QCOMPARE(data["withBorder"], QJsonValue(false));
    }

    void brokenImageShowsTheGreyBox_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("nothing at the address") << "/media/999999";
        QTest::newRow("no address") << "";
    }

    void brokenImageShowsTheGreyBox()
    {
        QFETCH(QString, url);
        // An empty address stays empty. Otherwise it is put under the sandbox root, so
        // "/media/999999" becomes the root followed by "/media/999999".
        const QString stored = url.isEmpty() ? url : sandbox.rootUrl() + url;
        const QString uuid = eventWith(QString::fromUtf8(toJsonText(QJsonObject{
            {"blocks", QJsonArray{QJsonObject{{"type", "image"},
                                              {"data", QJsonObject{{"file", QJsonObject{{"url", stored}}},
                                                                   {"caption", "Stage"}}}}}}})));
        open(uuid);
        QCOMPARE(typeLabels(), QStringList{"Изображение"});
        // Either way the block shows the missing-image box instead of an image, and it keeps its
        // caption.
        QTRY_VERIFY(find("blockImageMissing"));
        QVERIFY(!find("blockImage"));
        QCOMPARE(find("imageCaption")->property("text").toString(), QStringLiteral("Stage"));
    }

    void refusedImagesAddNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("uploads");

        QTest::newRow("not an image") << "notes.png" << QJsonObject() << "Please select an image file" << 0;
        QTest::newRow("over 10 MB") << "huge.png" << QJsonObject() << "File size must not exceed 10 MB" << 0;
        QTest::newRow("service refusal")
            << "ok.png"
            << QJsonObject{{"kind", "status"},
                           {"status", 422},
                           {"body",
                            QJsonObject{
                                {"message", "The image is too wide"},
                                {"errors", QJsonObject{{"image", QJsonArray{"The image is too wide"}}}}}}}
            << "The image is too wide" << 1;
        QTest::newRow("success false with a message")
            << "ok.png"
            << QJsonObject{{"kind", "status"},
                           {"status", 200},
                           {"body", QJsonObject{{"success", false}, {"message", "Storage is full"}}}}
            << "Storage is full" << 1;
        QTest::newRow("server error without a body")
            << "ok.png" << QJsonObject{{"kind", "status"}, {"status", 500}} << "Failed to upload image" << 1;
        // The network layer sends a dropped request once more by itself.
        QTest::newRow("connection dropped")
            << "ok.png" << QJsonObject{{"kind", "drop"}, {"count", -1}} << "Failed to upload image" << 2;
    }

    void refusedImagesAddNothing()
    {
        QFETCH(QString, file);
        QFETCH(QJsonObject, fault);
        QFETCH(QString, toast);
        QFETCH(int, uploads);
        const QString uuid = eventWith("Stored words");
        open(uuid);
        if (file == "notes.png") {
            // A .png name with text content, refused as not an image before any upload.
            answer = writeFile(file, "plain words\n");
        } else if (file == "huge.png") {
            answer = pngFile(file, 8, 8);
            QFile grow(answer);
            // 10,485,761 bytes is one byte over 10 × 1024 × 1024 = 10,485,760, so the client
            // refuses the file.
            QVERIFY(grow.resize(10'485'761));
        } else {
            answer = pngFile(file, 64, 36);
        }
        // The rows without a fault are refused before any request, so they need none.
        if (!fault.isEmpty()) {
            fault.insert("path", "/events/upload-description-image");
            sandbox.addFault(fault);
        }
        addByKeyboard(5);
        // On failure, the message lists every toast title shown.
        QTRY_VERIFY2(toastTitles().contains(toast), qPrintable(toastTitles().join(" | ")));
        QCOMPARE(typeLabels(), QStringList{"Текст"});
        // Whatever the outcome, no image block is added and no progress bar is left.
        QTRY_VERIFY(!find("newImageProgress"));
        waitForRequestsToLand();
        QCOMPARE(sandbox.requests("/events/upload-description-image").size(), uploads);
    }

    void tabReachesEveryControl()
    {
        // One block of each editable kind and a table. Tabbing collects every control name focused
        // on the way to addBlockButton.
        const QString uuid = eventWith(
            QString::fromUtf8("{\"blocks\":[{\"type\":\"header\",\"data\":{\"text\":\"H\",\"level\":1}},"
                              "{\"type\":\"list\",\"data\":{\"style\":\"ordered\",\"items\":[\"a\"]}},"
                              "{\"type\":\"quote\",\"data\":{\"text\":\"q\",\"caption\":\"c\"}},"
                              "{\"type\":\"image\",\"data\":{\"file\":{\"url\":\"\"}}},"
                              "{\"type\":\"paragraph\",\"data\":{\"text\":\"p\"}},"
                              "{\"type\":\"table\",\"data\":{}}]}"));
        open(uuid);
        QSet<QString> reached;
        for (int i = 0; i < 200 && focused() != "addBlockButton"; ++i) {
            key(Qt::Key_Tab);
            reached.insert(focused());
        }
        const QStringList expected{"moveBlockUp",      "moveBlockDown", "removeBlock",    "headerLevel1",
                                   "headerLevel2",     "headerLevel3",  "blockText",      "listStyleBullets",
                                   "listStyleNumbers", "listItem",      "removeListItem", "addListItem",
                                   "quoteCaption",     "replaceImage",  "imageCaption",   "addBlockButton"};
        for (const QString &name : expected)
            QVERIFY2(reached.contains(name), qPrintable(name));
        // Shift+Tab goes back the same way.
        key(Qt::Key_Backtab);
        // After Shift+Tab, the focus has left addBlockButton.
        QVERIFY(focused() != "addBlockButton");
    }

    void replacedImageShowsItsProgressOnTheBlock()
    {
        // An image with an empty address opens as the missing-image box. Its caption and stretched
        // flag must survive the replacement.
        const QString uuid =
            eventWith(QString::fromUtf8("{\"blocks\":[{\"type\":\"image\",\"data\":{\"file\":{\"url\":\"\"},"
                                        "\"caption\":\"Kept\",\"stretched\":true}}]}"));
        open(uuid);
        QTRY_VERIFY(find("blockImageMissing"));
        answer = pngFile("replacement.png", 320, 180);
        sandbox.addFault(
            {{"path", "/events/upload-description-image"}, {"kind", "delay"}, {"delay_ms", 1200}});
        tabTo("replaceImage");
        key(Qt::Key_Return);
        QPointer<QQuickItem> progress;
        // While the replacement uploads, the block shows its own progress, and its replace button
        // is disabled and labelled as uploading.
        QTRY_VERIFY((progress = find("blockImageProgress")));
        QTRY_VERIFY(!progress || progress->property("value").toDouble() > 0);
        QVERIFY(find("replaceImage")->property("disabled").toBool());
        QCOMPARE(find("replaceImage")->property("label").toString(), QStringLiteral("Uploading..."));
        QTRY_VERIFY(find("blockImage"));
        QTRY_COMPARE(find("blockImage")->property("status").toInt(), 1);
        // When the upload ends, the progress is gone and the button is enabled again.
        QVERIFY(!find("blockImageProgress"));
        QVERIFY(!find("replaceImage")->property("disabled").toBool());

        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!find("eventDescriptionScreen"));
        const QJsonObject sent = parseJsonText(sentUpdates(uuid).first()["description"].toString().toUtf8())
                                     .value_or(QJsonValue())
                                     .toObject();
        // The only block, with a new sandbox address and its stored caption and stretched flag.
        const QJsonObject data = sent["blocks"][0]["data"].toObject();
        QVERIFY(data["file"]["url"].toString().startsWith(sandbox.rootUrl()));
        // Only the address changed: the rest of the block stays as stored.
        QCOMPARE(data["caption"].toString(), QStringLiteral("Kept"));
        QCOMPARE(data["stretched"], QJsonValue(true));
    }

    void withoutAnAnswerTheFileDialogOpens()
    {
        const QString uuid = eventWith("Stored words");
        open(uuid);
        // An empty function takes the test answer away, so choosing the image entry opens the real
        // file dialog.
        ImageFileChooser::setAnswerForTests({});
        addByKeyboard(5);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = openPopup("imageFileDialog")));
        // Rejecting the dialog cancels the pick, the same as pressing its cancel button.
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!openPopup("imageFileDialog"));
        // Cancelled: nothing added, nothing sent.
        QCOMPARE(typeLabels(), QStringList{"Текст"});
        waitForRequestsToLand();
        QVERIFY(sandbox.requests("/events/upload-description-image").isEmpty());
    }

    void droppedFileIsUploaded()
    {
        const QString uuid = eventWith("Stored words");
        open(uuid);
        QQuickItem *editor = find("blockEditor");
        // The editor's horizontal middle, 20 px below its top, mapped to scene coordinates for the
        // window's drag events.
        const QPointF at = editor->mapToScene(QPointF(editor->width() / 2, 20));
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(pngFile("dropped.png", 320, 180))});
        // The events go in the order a real drag delivers them. Enter and move come first, so the
        // drop target under the point accepts the drag before the drop arrives.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        // The dropped file becomes an image block after the stored paragraph, uploaded once.
        QTRY_COMPARE(typeLabels(), (QStringList{"Текст", "Изображение"}));
        QTRY_VERIFY(find("blockImage"));
        waitForRequestsToLand();
        QCOMPARE(sandbox.requests("/events/upload-description-image").size(), 1);
    }

    void everyBlockTypeAndTheAddMenu_data()
    {
        // Two widths times two languages make four rows, named like "960-en".
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const int width : {960, 1440})
            for (const QString language : {"en", "ru"})
                QTest::addRow("%d-%s", width, qPrintable(language)) << width << language;
    }

    void everyBlockTypeAndTheAddMenu()
    {
        QFETCH(int, width);
        QFETCH(QString, language);
        resize(width, 900);

        // A real image on the sandbox, and one whose address leads nowhere.
        QImage picture(640, 360, QImage::Format_RGB32);
        // A gradient instead of a flat colour. At the far corner x = 639 and y = 359 give red 24 +
        // 159 = 183 and green 95 + 89 = 184.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(24 + x / 4, 95 + y / 4, 165));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // Uploaded straight through the API. The returned value is the address put in the document
        // below.
        const ApiResult uploaded =
            test::await(EventsApi(context->core()->api())
                            .uploadDescriptionImage({"image", png, "stage.png", "image/png"}));
        QVERIFY(uploaded.ok());

        QString document = QString::fromUtf8(
            "{'time':1,'version':'2.20.1','blocks':["
            "{'type':'header','data':{'text':'About the evening','level':2}},"
            "{'type':'paragraph','data':{'text':'Doors open at <b>19:00</b> &amp; the show starts at 20:00 "
            "&amp;lt;sharp&amp;gt;.'}},"
            "{'type':'list','data':{'style':'unordered','items':['Live music','<i>Street food</i>']}},"
            "{'type':'list','data':{'style':'ordered','items':['Arrive','Scan your ticket','Enjoy']}},"
            "{'type':'quote','data':{'text':'The best night of the year.','caption':'A "
            "guest','alignment':'left'}},"
            "{'type':'delimiter','data':{}},"
            "{'type':'image','data':{'file':{'url':'UPLOADED'},'caption':'Last summer'}},"
            "{'type':'image','data':{'url':'BROKEN','caption':''}},"
            "{'type':'code','data':{'code':'doors: 19:00\\nshow: 20:00'}},"
            "{'type':'table','data':{'withHeadings':true,'content':[['Time','What'],['19:00','Doors']]}},"
            "{'type':'nested-list','data':{'style':'unordered','items':[{'content':'Main "
            "stage','items':[{'content':'Band A','items':[]}]}]}},"
            "{'type':'checklist','data':{'items':[{'text':'Ticket','checked':true}]}}]}");
        // The single quotes become double quotes first. The placeholders hold no quotes and are
        // replaced afterwards by real addresses.
        document.replace(u'\'', u'"');
        document.replace("UPLOADED", uploaded.value.toString());
        // The second image uses a url key instead of file, and points at a sandbox address with
        // nothing behind it.
        document.replace("BROKEN", sandbox.rootUrl() + "/media/424242");
        const QString uuid = eventWith(document);
        open(uuid);
        // The language is switched after opening. The title text confirms that the screen has
        // followed it.
        if (language != "en") {
            test::await(context->i18n()->changeLocale(language));
            QTRY_COMPARE(find("descriptionTitle")->property("text").toString(), QStringLiteral("Описание"));
        }
        // The same labels are expected whatever the row's language.
        QCOMPARE(typeLabels(),
                 (QStringList{"Заголовок H2", "Текст", "Список", "Нумерованный список", "Цитата",
                              "Разделитель", "Изображение", "Изображение", "Код (только просмотр)",
                              "Таблица (только просмотр)", "nested-list", "checklist"}));
        QTRY_VERIFY(find("blockImage"));
        QTRY_COMPARE(find("blockImage")->property("status").toInt(), 1);
        // Only the image with the broken address shows the missing box; the uploaded one must
        // reach Ready.
        QTRY_COMPARE(findAll("blockImageMissing").size(), 1);
        snapshot(QStringLiteral("description-top-%1-%2").arg(width).arg(language));

        // Scrolled to the end, with the add menu open over it.
        tabTo("addBlockButton");
        key(Qt::Key_Return);
        QTRY_VERIFY(openPopup("addBlockMenu"));
        snapshot(QStringLiteral("description-%1-%2").arg(width).arg(language));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!openPopup("addBlockMenu"));
    }
};

QTEST_MAIN(TestDescription)
#include "tst_description.moc"
