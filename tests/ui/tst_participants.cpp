/*
 * Drives the participants screen of one demo event through a real client window against the
 * sandbox, checking what the user sees and what the sandbox receives. The helpers find QML items
 * by object name: `find` for one item, `findAllIn` for items inside one card. `openScreen` is the
 * required first step of each test. It signs in, looks up the event's uuid, records URLs instead
 * of opening them, sends downloads to a temporary folder and opens the route. `init` and `cleanup`
 * wrap every test, so export files, the export pace and the session never carry over to the next
 * one.
 */
#include "api/ApiClient.h"
#include "api/AuthorizedDownload.h"
#include "app/CoreServices.h"
#include "host/ContactLinks.h"
#include "host/HostBridge.h"
#include "i18n/LocaleService.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QJsonArray>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;

// The participants of the demo's crowd event through the screen: pages appended, filter and
// search, cards opened from the keyboard, contact links, and the export with its progress.
class TestParticipants : public test::ClientWindowTest {
    Q_OBJECT

    QString uuid;
    // Every URL the host was asked to open, in order; emptied by each `openScreen`.
    QList<QUrl> opened;
    // The export target; `init` empties it so `savedFiles` sees only the current test's file.
    QTemporaryDir downloads;

    QAbstractItemModel *model() const
    {
        QQuickItem *list = find("participantsList");
        // Null when the list is not on screen yet, or when its `model` property holds no
        // QAbstractItemModel.
        return list ? qvariant_cast<QAbstractItemModel *>(list->property("model")) : nullptr;
    }

    int rows() const
    {
        QAbstractItemModel *people = model();
        // Zero rather than a crash before the list exists, so `QTRY_COMPARE(rows(), ...)` just
        // keeps polling.
        return people ? people->rowCount() : 0;
    }

    QString textOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The request path the sandbox logs for the export; used both to count export requests and to
    // aim a fault at them.
    QString exportPath() const { return "/events/" + uuid + "/participants/export"; }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Goes to the window, so it reaches whichever item has active focus at that moment.
        QTest::keyClick(window, key, modifiers);
    }

    void pace(int bytesPerSecond)
    {
        // Throttles the sandbox's export download; `cleanup` sets it back to 0 because the sandbox
        // outlives each test.
        sandbox.request("POST", sandbox.rootUrl() + "/__sandbox/participants/export",
                        QJsonObject{{"bytes_per_second", bytesPerSecond}});
    }

    void openScreen()
    {
        signInAs("demo@tivora.app");
        // QTest runs every slot on one object, so the uuid found by the first test is reused by
        // all later ones.
        if (uuid.isEmpty()) {
            const ApiResult found =
                test::await(context->core()->api()->get("/events?search=Open-air%20festival&per_page=5"));
            QVERIFY(found.ok());
            // The first search hit; with no hit this is empty and the check below fails the test.
            uuid = found.value["data"][0]["uuid"].toString();
        }
        QVERIFY(!uuid.isEmpty());
        opened.clear();
        // Returning true makes every opening look successful without any system handler; tests
        // that need a failure swap in one returning false.
        context->host()->setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // Every scheme is reported as having no handler.
        context->contacts()->setHandlerProbe([](const QString &) { return false; });
        context->core()->downloads()->setTargetFolder(downloads.path());
        // The route carries its own `eventName`; `headerAndPagesAppended` waits for the event's
        // real name to replace it.
        context->router()->push("/events/" + uuid + "/participants?eventName=From%20the%20route");
        QTRY_VERIFY(find("participantsScreen"));
        // 20 is one page; the second page brings the count to 40.
        QTRY_COMPARE(rows(), 20);
    }

    // The card of a row, laid out by the view (scrolled to when needed).
    QQuickItem *card(int row)
    {
        QQuickItem *list = find("participantsList");
        // Mode 1 centres the row. `forceLayout` then creates its delegate now, because
        // `itemAtIndex` returns null for rows the view has not instantiated.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1));
        QMetaObject::invokeMethod(list, "forceLayout");
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    }

    QStringList savedFiles() const
    {
        // Hidden files count too, and name order keeps the list comparison stable.
        return QDir(downloads.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        QVERIFY(downloads.isValid());
    }

    void init()
    {
        startFresh();
        // Clears files from an earlier export so the exact-list comparison in the export test
        // holds.
        for (const QString &file : savedFiles())
            QFile::remove(QDir(downloads.path()).filePath(file));
    }

    void cleanup()
    {
        pace(0);
        signOutAndQuit();
    }

    void headerAndPagesAppended()
    {
        openScreen();
        QTRY_COMPARE(textOf("participantsEventName"), QStringLiteral("Open-air festival 2026"));
        QCOMPARE(textOf("participantsSummary"), QStringLiteral("Participants: 1,000"));
        QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
        // Read again after the append to show that row 0 kept its place.
        const QString firstKey = model()->data(model()->index(0, 0), Qt::UserRole + 1).toString();
        QQuickItem *list = find("participantsList");
        // Scrolling to the end is what asks for the next page.
        list->setProperty("contentY", list->property("contentHeight").toReal());
        QTRY_COMPARE(rows(), 40);
        // No reset and exactly one insert starting at row 20 means the second page was appended,
        // not the whole list replaced.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 20);
        QCOMPARE(model()->data(model()->index(0, 0), Qt::UserRole + 1).toString(), firstKey);

        // F5 reads the loaded pages again, in place.
        waitForRequestsToLand();
        // Clears the log only after earlier requests have landed, so the count below covers F5
        // alone; `>= 2` covers one request per loaded page.
        sandbox.clearRequests();
        key(Qt::Key_F5);
        QTRY_VERIFY(sandbox.requests("/events/" + uuid + "/participants").size() >= 2);
        waitForRequestsToLand();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(rows(), 40);
    }

    void filterAndSearch()
    {
        openScreen();
        // Picks the "no" filter; the query checked below must carry `entered=no`.
        QMetaObject::invokeMethod(find("participantFilters"), "selected", Q_ARG(QVariant, QVariant("no")));
        key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(findAllIn(find("participantsSearch"), "searchLine").first()->hasActiveFocus());
        type("participantsSearch", QStringLiteral("мария"));
        // The search goes out once typing has paused.
        const auto searchSent = [this] {
            for (const QJsonValue &entry : sandbox.requests("/events/" + uuid + "/participants"))
                if (entry["query"].toString().contains("search="))
                    return true;
            return false;
        };
        // Polls because the search is sent only after a typing pause.
        QTRY_VERIFY(searchSent());
        waitForRequestsToLand();
        const QJsonArray sent = sandbox.requests("/events/" + uuid + "/participants");
        const QString lastQuery = sent.last()["query"].toString();
        QVERIFY2(lastQuery.contains("entered=no") && lastQuery.contains("search=%D0%BC"),
                 qPrintable(lastQuery));
        // Rows contain the capitalised name although the search was lower case. With zero rows
        // this loop checks nothing.
        for (int row = 0; row < rows(); ++row)
            QVERIFY(model()
                        ->data(model()->index(row, 0), Qt::UserRole + 2)
                        .toString()
                        .contains(QStringLiteral("Мария")));
        // Typing pauses once: the search is one request, not one per key.
        int searched = 0;
        for (const QJsonValue &entry : sent)
            searched += entry["query"].toString().contains("search=");
        QCOMPARE(searched, 1);

        // A search that matches no one shows the state item titled "Nothing found".
        type("participantsSearch", QStringLiteral("no such person"));
        QTRY_VERIFY(find("participantsState"));
        QCOMPARE(find("participantsState")->property("title").toString(), QStringLiteral("Nothing found"));
    }

    void markupShowsAsText()
    {
        openScreen();
        QQuickItem *first = card(0);
        QVERIFY(first);
        const QList<QQuickItem *> names = findAllIn(first, "participantName");
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.first()->property("text").toString(), QStringLiteral("<b>Bold</b> & Co"));
        // Plain-text format keeps the markup in the name as literal characters instead of
        // rendering it.
        QCOMPARE(names.first()->property("textFormat").toInt(), int(Qt::PlainText));
    }

    // Down to the second card, Enter opens it; its address would add a recipient, so the mail
    // chip opens nothing and says so.
    void injectedAddressReachesNoOpener()
    {
        openScreen();
        QQuickItem *list = find("participantsList");
        // The list needs focus for the arrow keys: Down makes row 1 current and Return expands it.
        list->forceActiveFocus();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(!findAllIn(card(1), "participantDetails").isEmpty());
        // Only the card chosen by keyboard opens; row 0 stays collapsed.
        QVERIFY(findAllIn(card(0), "participantDetails").isEmpty());
        const QList<QQuickItem *> mail = findAllIn(card(1), "contactChip_mail");
        QCOMPARE(mail.size(), 1);
        QMetaObject::invokeMethod(mail.first(), "activate");
        QTRY_VERIFY(toastTitles().contains(QStringLiteral("Couldn't open")));
        // The opener was never reached; only the toast reports the refusal.
        QVERIFY(opened.isEmpty());
        // Space closes it again.
        key(Qt::Key_Space);
        QTRY_VERIFY(findAllIn(card(1), "participantDetails").isEmpty());
    }

    void checkoutContactsAreTheOnesCalled()
    {
        openScreen();
        QMetaObject::invokeMethod(findAllIn(card(2), "participantToggle").first(), "activate");
        QTRY_VERIFY(!findAllIn(card(2), "contactChip_whatsapp").isEmpty());
        QMetaObject::invokeMethod(findAllIn(card(2), "contactChip_call").first(), "activate");
        QMetaObject::invokeMethod(findAllIn(card(2), "contactChip_whatsapp").first(), "activate");
        QMetaObject::invokeMethod(findAllIn(card(2), "contactChip_mail").first(), "activate");
        // The three chips were activated in this order, so the recorded URLs are compared at the
        // same positions.
        QTRY_COMPARE(opened.size(), 3);
        QCOMPARE(opened.at(0).toString(QUrl::FullyEncoded), QStringLiteral("tel:+79123456789"));
        QCOMPARE(opened.at(1).toString(QUrl::FullyEncoded), QStringLiteral("https://wa.me/79123456789"));
        QCOMPARE(opened.at(2).toString(QUrl::FullyEncoded), QStringLiteral("mailto:checkout.2@example.com"));
        // The system has no SMS handler: the toast, not silence.
        context->host()->setOpener([](const QUrl &) { return false; });
        QMetaObject::invokeMethod(findAllIn(card(2), "contactChip_sms").first(), "activate");
        QTRY_VERIFY(toastTitles().contains(QStringLiteral("Couldn't open")));
    }

    void exportWithProgressThenSaved()
    {
        openScreen();
        // 15,000 bytes per second keeps the export running long enough to see its percentage
        // label.
        pace(15000);
        press("exportButton");
        QTRY_VERIFY(textOf("exportLabel").endsWith(QStringLiteral(" %")));
        // The button dims to 0.6 while an export runs and returns to 1.0 when it ends.
        QCOMPARE(find("exportButton")->opacity(), 0.6);
        // Pressed again while running: nothing new starts.
        press("exportButton");
        snapshot("participants-export-en");
        // The expected file name embeds today's date, taken in UTC in ISO form.
        const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
        QTRY_VERIFY_WITH_TIMEOUT(toastTitles().contains(QStringLiteral("Export saved")), 30000);
        // Spaces in the event name become underscores in the file name.
        QCOMPARE(savedFiles(), QStringList{"participants-Open-air_festival_2026-" + today + ".xlsx"});
        // Still one request: the second press during the run started nothing.
        QCOMPARE(sandbox.requests(exportPath()).size(), 1);
        QCOMPARE(find("exportButton")->opacity(), 1.0);
    }

    void exportFailureSaysSoAndSavesNothing()
    {
        openScreen();
        // A one-off 500 on the export request.
        sandbox.addFault({{"path", exportPath()}, {"kind", "status"}, {"status", 500}});
        press("exportButton");
        QTRY_VERIFY(toastTitles().contains(QStringLiteral("Download failed")));
        QVERIFY(!toastTitles().contains(QStringLiteral("Export saved")));
        QCOMPARE(savedFiles(), QStringList());
        // Polled because the button's opacity returns only after the failure has been handled.
        QTRY_COMPARE(find("exportButton")->opacity(), 1.0);
    }

    void openedFromTheVisitorsTile()
    {
        openScreen();
        // The event page, whose visitors tile leads back to the participants screen.
        context->router()->push("/events/" + uuid);
        QTRY_VERIFY(find("visitorsTile"));
        press("visitorsTile");
        QTRY_VERIFY(find("participantsScreen"));
        QTRY_COMPARE(textOf("participantsEventName"), QStringLiteral("Open-air festival 2026"));
    }

    void lookedAtInEnglishAndRussian()
    {
        openScreen();
        // A slower pace keeps the export running through both snapshots; `pace(0)` at the end lets
        // it finish within the 30 s wait.
        pace(8000);
        QMetaObject::invokeMethod(findAllIn(card(2), "participantToggle").first(), "activate");
        QTRY_VERIFY(!findAllIn(card(2), "participantDetails").isEmpty());
        press("exportButton");
        QTRY_VERIFY(textOf("exportLabel").endsWith(QStringLiteral(" %")));
        snapshot("participants-1280-en");
        test::await(context->i18n()->changeLocale("ru"));
        // Only the Russian prefix is checked, so the locale's formatting of the count does not
        // matter.
        QTRY_VERIFY(textOf("participantsSummary").startsWith(QStringLiteral("Участников: 1")));
        snapshot("participants-1280-ru");
        test::await(context->i18n()->changeLocale("en"));
        pace(0);
        QTRY_VERIFY_WITH_TIMEOUT(toastTitles().contains(QStringLiteral("Export saved")), 30000);
    }
};

// Creates the application and runs every private slot in declaration order, wrapping each test in
// `init` and `cleanup`.
QTEST_MAIN(TestParticipants)
#include "tst_participants.moc"
