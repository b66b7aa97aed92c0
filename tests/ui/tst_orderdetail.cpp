/*
 * Drives the order detail screen through the client window against a running sandbox, and checks
 * both what the screen shows and what reaches the sandbox. Helpers at the top find demo orders by
 * reading the orders API page by page, count recorded sandbox requests and e-mails, read toasts,
 * and walk the Quick item tree for spinners and text. Each test signs in and picks an order by its
 * detail. It often arms a sandbox fault (a delay or an error status) before acting, presses named
 * items, then waits for requests to land before comparing request counts, bodies and the status
 * the sandbox stored. init resets the client and a downloads folder of the test's own before every
 * test, and cleanup signs out.
 */
#include "api/ApiClient.h"
#include "api/AuthorizedDownload.h"
#include "api/EventQueries.h"
#include "api/OrderQueries.h"
#include "api/OrdersApi.h"
#include "i18n/LocaleService.h"
#include "query/QueryClient.h"
#include "query/QueryObserver.h"
#include "shell/Router.h"
#include "shell/Toasts.h"
#include "support/Await.h"
#include "support/ClientWindow.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <functional>

using namespace tivora;

// An order's detail on its route against the sandbox's demo sales: its status changes, its
// ticket e-mails and PDFs.
class TestOrderDetail : public test::ClientWindowTest {
    Q_OBJECT

    QTemporaryDir downloads;

    // An order of the demo organizer in `status` whose detail passes `wanted`, read as the
    // service sends it.
    QJsonObject orderIn(int status, const std::function<bool(const QJsonObject &)> &wanted)
    {
        // Pages hold 100 orders each and at most five are read, so the search covers up to 500
        // orders of the given status. Each list entry costs one further detail request, because
        // `wanted` is tested against the detail, not against the list entry.
        const OrdersApi api(context->core()->api());
        for (int page = 1; page <= 5; ++page) {
            const ApiResult list =
                test::await(api.list({{"status", status}, {"per_page", 100}, {"page", page}}));
            // A page comes as {data, meta}.
            const QJsonArray orders = list.value["data"].toArray();
            for (const QJsonValue &order : orders) {
                const QJsonObject detail =
                    test::await(api.detail(order["signature"].toString())).value.toObject();
                if (wanted(detail))
                    return detail;
            }
            // A page shorter than 100 is the last one: for example, 37 orders on page 1 ends the
            // loop without asking for page 2.
            if (orders.size() < 100)
                break;
        }
        // An empty object means no match in the pages read; callers check it with isEmpty, or read
        // an empty signature from it.
        return {};
    }

    QJsonObject paidOrder(const std::function<bool(const QJsonObject &)> &wanted)
    {
        // Status 2 is the one the detail shows as “Paid”, as cancellingAsksFirst checks on its
        // badge.
        return orderIn(2, wanted);
    }

    // A missing tickets key gives an empty array and so 0 entries.
    static int ticketEntries(const QJsonObject &detail) { return int(detail["tickets"].toArray().size()); }

    qint64 sandboxStatusOf(const QString &signature)
    {
        // Asks the service itself rather than the client's cached detail, so the value is what the
        // sandbox stored.
        const ApiResult detail = test::await(OrdersApi(context->core()->api()).detail(signature));
        return qint64(detail.value["status_id"].toDouble());
    }

    int requestsWith(const QString &path, const QString &method)
    {
        int count = 0;
        // Each recorded request under `path` adds one when its method matches, the bool converting
        // to 0 or 1.
        for (const QJsonValue &entry : sandbox.requests(path))
            count += entry["method"].toString() == method;
        return count;
    }

    QString toastMessage(const QString &title) const
    {
        Toasts *toasts = context->toasts();
        // Walks rows from the last to the first, so when several toasts share a title the one
        // nearest the end of the model wins.
        for (int row = toasts->rowCount() - 1; row >= 0; --row)
            if (toasts->data(toasts->index(row), Toasts::TitleRole).toString() == title)
                return toasts->data(toasts->index(row), Toasts::MessageRole).toString();
        // A marker naming the title, instead of an empty string, makes a failed QCOMPARE print
        // which toast was missing.
        return QStringLiteral("<no toast %1>").arg(title);
    }

    void clearToasts()
    {
        Toasts *toasts = context->toasts();
        // Dismisses row 0 by its id until no rows remain; the loop ends only because each dismiss
        // removes that row.
        while (toasts->rowCount() > 0)
            toasts->dismiss(toasts->data(toasts->index(0), Toasts::IdRole).toInt());
    }

    // The order's detail on its own route, loaded.
    void openOrder(const QString &signature)
    {
        // Waits for the screen and then for the page inside it, so callers act on a detail that
        // has loaded rather than on the bare screen.
        context->router()->push("/orders/" + signature);
        QTRY_VERIFY(find("orderDetailScreen"));
        QTRY_VERIFY(find("orderPage"));
    }

    void openPicker()
    {
        press("changeStatusLink");
        // statusRow-3 appearing shows that the picker's rows have been built; the enabled close
        // button then marks the end of the rise.
        QTRY_VERIFY(find("statusRow-3"));
        // The sheet has risen.
        QTRY_VERIFY(find("statusPickerClose")->isEnabled());
    }

    // A confirmation counts as shown while an item named confirmAction can be found.
    bool confirmationShown() const { return find("confirmAction") != nullptr; }

    // Spinners shown anywhere in the window: at rest there are none, so nothing animates.
    int visibleSpinners() const
    {
        // QML components get meta-object class names of the form Name_QMLTYPE_n, so the prefix
        // matches items of the Spinner type. An invisible item is not entered, which leaves out
        // its whole subtree.
        std::function<int(QQuickItem *)> count = [&](QQuickItem *item) {
            if (!item->isVisible())
                return 0;
            int found = QString::fromLatin1(item->metaObject()->className()).startsWith("Spinner_QMLTYPE");
            for (QQuickItem *child : item->childItems())
                found += count(child);
            return found;
        };
        return count(window->contentItem());
    }

    // The first visible text that begins with `prefix`.
    QString shownText(const QString &prefix) const
    {
        // Depth-first in child order, skipping invisible subtrees; items without a text property
        // read as an empty string.
        std::function<QString(QQuickItem *)> walk = [&](QQuickItem *item) -> QString {
            if (!item->isVisible())
                return {};
            const QString text = item->property("text").toString();
            if (text.startsWith(prefix))
                return text;
            for (QQuickItem *child : item->childItems())
                if (const QString found = walk(child); !found.isEmpty())
                    return found;
            return {};
        };
        return walk(window->contentItem());
    }

    QString badgeLabel() const
    {
        // An empty string when the badge is not on screen makes comparisons fail instead of
        // dereferencing null.
        QQuickItem *badge = find("orderStatusLabel");
        return badge ? badge->property("label").toString() : QString();
    }

    // The ticket e-mails the sandbox recorded for one order.
    int emailsSent(const QString &signature)
    {
        int count = 0;
        // Reads the sandbox's own e-mail log and keeps only entries for this signature, so mails
        // for other orders are not counted.
        const QJsonArray emails =
            sandbox.request("GET", sandbox.rootUrl() + "/__sandbox/orders/emails").body["data"].toArray();
        for (const QJsonValue &email : emails)
            count += email["signature"].toString() == signature;
        return count;
    }

    QString signedInPaidOrder()
    {
        // The first paid order found is taken, whatever its tickets; its signature is empty when
        // no paid order is found.
        signInAs("demo@tivora.app");
        const QJsonObject order = paidOrder([](const QJsonObject &) { return true; });
        return order["signature"].toString();
    }

private slots:
    void initTestCase()
    {
        // The Basic Quick Controls style is set before any QML loads.
        QQuickStyle::setStyle("Basic");
        QVERIFY(startSandbox());
        // QTemporaryDir removes its folder when the test object is destroyed.
        QVERIFY(downloads.isValid());
    }

    void init()
    {
        startFresh();
        // Saved files land in a folder of the test's own.
        QDir(downloads.path()).removeRecursively();
        QDir().mkpath(downloads.path());
        context->core()->downloads()->setTargetFolder(downloads.path());
    }

    void cleanup() { signOutAndQuit(); }

    // Moves that are hard to undo ask first; turning them down sends nothing.
    void cancellingAsksFirst_data()
    {
        // One row per way of declining the confirmation.
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel pressed") << false;
        QTest::newRow("Escape") << true;
    }

    void cancellingAsksFirst()
    {
        QFETCH(bool, byEscape);
        const QString signature = signedInPaidOrder();
        QVERIFY(!signature.isEmpty());
        openOrder(signature);
        QCOMPARE(badgeLabel(), QStringLiteral("Paid"));
        openPicker();
        // Requests are cleared after the order and the picker have loaded, so only what the
        // decline sends is counted.
        sandbox.clearRequests();

        press("statusRow-3");
        QTRY_VERIFY(confirmationShown());
        // The order's number is read from the service because the confirmation names the order by
        // it.
        const QString number = test::await(OrdersApi(context->core()->api()).detail(signature))
                                   .value["number"]
                                   .toVariant()
                                   .toString();
        QCOMPARE(shownText("Order #"),
                 QStringLiteral("Order #%1 will move from “Paid” to “Cancelled”.").arg(number));
        // Either way of declining must close only the confirmation.
        if (byEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            press("confirmCancel");
        QTRY_VERIFY(!confirmationShown());
        // Only the question went away: the sheet is still there to choose again.
        QVERIFY(find("statusRow-3"));

        // No PATCH to the status path and a stored status still at 2 show that declining sent
        // nothing.
        waitForRequestsToLand();
        QCOMPARE(requestsWith("/orders/" + signature + "/status", "PATCH"), 0);
        QCOMPARE(sandboxStatusOf(signature), 2);
        QCOMPARE(badgeLabel(), QStringLiteral("Paid"));
    }

    void confirmedChangeReloadsListAndDetail()
    {
        const QString signature = signedInPaidOrder();
        openOrder(signature);
        // A list of orders on screen too, as beside the detail.
        QueryClient *cache = context->core()->queries();
        const OrderQueries queries(context->core()->api(), cache);
        // An observer on the infinite orders query keeps that list live in the cache, so the
        // status change has a list to reload. The unique_ptr releases it at the end of the test.
        std::unique_ptr<QueryObserver> list(cache->watch(queries.infiniteOrders(OrderListQuery{}), nullptr));
        QTRY_VERIFY(list->isSuccess());
        openPicker();
        sandbox.clearRequests();

        // statusRow-3 is the “Cancelled” row, as the confirmation text in cancellingAsksFirst
        // shows.
        press("statusRow-3");
        QTRY_VERIFY(confirmationShown());
        press("confirmAction");
        QTRY_VERIFY(toastTitles().contains("Status updated"));
        QCOMPARE(toastMessage("Status updated"),
                 QStringLiteral("The order has been moved to the selected status."));
        QTRY_VERIFY(!find("statusRow-3"));
        QTRY_COMPARE(badgeLabel(), QStringLiteral("Cancelled"));

        waitForRequestsToLand();
        // Exactly one PATCH carrying status_id 3 and a stored status of 3 show the change went
        // through once. At least one GET of the detail and of the list after the clear shows that
        // both were read again.
        const QJsonArray patches = sandbox.requests("/orders/" + signature + "/status");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches[0]["body"]["status_id"].toInt(), 3);
        QCOMPARE(sandboxStatusOf(signature), 3);
        QVERIFY(requestsWith("/orders/" + signature, "GET") >= 1);
        QVERIFY(requestsWith("/orders", "GET") >= 1);
    }

    // While the change is on its way nothing closes the sheet; when it fails, it stays.
    void failedChangeKeepsThePickerOpen()
    {
        const QString signature = signedInPaidOrder();
        openOrder(signature);
        openPicker();
        // The fault answers HTTP 200 with success false after 1.2 s, so the failure is carried in
        // the body rather than in the status code. The delay keeps the picker busy long enough for
        // the checks below.
        sandbox.addFault({{"path", "/orders/" + signature + "/status"},
                          {"method", "PATCH"},
                          {"kind", "status"},
                          {"status", 200},
                          {"delay_ms", 1200},
                          {"body", QJsonObject{{"success", false}, {"message", "The order is locked"}}}});
        press("statusRow-5");
        QTRY_VERIFY(confirmationShown());
        press("confirmAction");
        // During the delay the chosen row holds the only spinner in the window, the close button
        // and the other rows are disabled, and the other rows are dimmed to 0.4 opacity.
        QTRY_VERIFY(find("statusRowSpinner"));
        QCOMPARE(visibleSpinners(), 1);
        QVERIFY(!find("statusPickerClose")->isEnabled());
        QVERIFY(!find("statusRow-1")->isEnabled());
        QCOMPARE(find("statusRow-1")->opacity(), 0.4);
        snapshot("order-status-changing-en");
        // Escape, the close button and a click near the window's top are each tried while the
        // change is pending; after the events are drained the row is still there, so none of them
        // closed the sheet.
        QTest::keyClick(window, Qt::Key_Escape);
        press("statusPickerClose");
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() / 2, 10));
        test::drainEvents();
        QVERIFY(find("statusRow-5"));

        // 5 s leaves room for the 1.2 s delay; the toast carries the body's message as the sandbox
        // sent it.
        QTRY_VERIFY_WITH_TIMEOUT(toastTitles().contains("Couldn't change status"), 5000);
        QCOMPARE(toastMessage("Couldn't change status"), QStringLiteral("The order is locked"));
        QVERIFY(!find("statusRowSpinner"));
        QVERIFY(find("statusRow-5"));
        QVERIFY(find("statusPickerClose")->isEnabled());
        // The stored status stays 2 after the failed change.
        QCOMPARE(sandboxStatusOf(signature), 2);

        // Free again: Escape closes it.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!find("statusRow-5"));
    }

    void emailToEveryItem_data()
    {
        // failing is how many of the order's two ticket e-mails get a 500: 0, 1 or 2, each case
        // with its own toast.
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("all sent") << 0 << "Ticket sent"
                                  << "Email has been delivered to the buyer.";
        QTest::newRow("one of two fails") << 1 << "Partially sent"
                                          << "Sent 1 out of 2.";
        QTest::newRow("all fail") << 2 << "Sending failed"
                                  << "Please try again in a minute.";
    }

    void emailToEveryItem()
    {
        QFETCH(int, failing);
        QFETCH(QString, title);
        QFETCH(QString, message);
        signInAs("demo@tivora.app");
        const QJsonObject order =
            paidOrder([](const QJsonObject &detail) { return ticketEntries(detail) == 2; });
        QVERIFY2(!order.isEmpty(), "the demo sales have an order of two items with tickets");
        const QString signature = order["signature"].toString();
        QList<QString> mailPaths;
        // One send-ticket-email path per ticket entry, built from its order_item_id; the first
        // `failing` paths get a 500 fault.
        for (const QJsonValue &entry : order["tickets"].toArray())
            mailPaths << QStringLiteral("/orders/%1/order-items/%2/send-ticket-email")
                             .arg(signature)
                             .arg(entry["order_item_id"].toInteger());
        for (int i = 0; i < failing; ++i)
            sandbox.addFault(
                {{"path", mailPaths[i]}, {"method", "POST"}, {"kind", "status"}, {"status", 500}});
        openOrder(signature);
        sandbox.clearRequests();
        // Counting before the press keeps mails that earlier tests sent for the same order out of
        // the comparison.
        const int before = emailsSent(signature);

        // The one button posts once per item even when some fail: each path gets exactly one POST,
        // and the sandbox log grows by 2 - failing, for example by 1 with one failure.
        press("sendEmailButton");
        QTRY_VERIFY(toastTitles().contains(title));
        QCOMPARE(toastMessage(title), message);
        waitForRequestsToLand();
        for (const QString &path : mailPaths)
            QCOMPARE(requestsWith(path, "POST"), 1);
        QCOMPARE(emailsSent(signature), before + 2 - failing);
    }

    // A row's e-mail spins while it is on its way and takes no second press.
    void rowEmailIsSentOnce()
    {
        signInAs("demo@tivora.app");
        const QJsonObject order =
            paidOrder([](const QJsonObject &detail) { return ticketEntries(detail) >= 1; });
        const QString signature = order["signature"].toString();
        const QString path = QStringLiteral("/orders/%1/order-items/%2/send-ticket-email")
                                 .arg(signature)
                                 .arg(order["tickets"][0]["order_item_id"].toInteger());
        openOrder(signature);
        sandbox.clearRequests();
        // An 800 ms delay on this item's path keeps the spinner up long enough to try a second
        // send.
        sandbox.addFault({{"path", path}, {"method", "POST"}, {"kind", "delay"}, {"delay_ms", 800}});
        QQuickItem *row = find("ticketRow-0");
        QVERIFY(row);
        QQuickItem *mail = row->findChild<QQuickItem *>("ticketMailButton");
        // The button's clicked signal is invoked directly rather than by a mouse press.
        QMetaObject::invokeMethod(mail, "clicked");
        QTRY_VERIFY(row->findChild<QQuickItem *>("ticketMailSpinner")->isVisible());
        QVERIFY(!mail->isVisible());
        // A second send through the row's mailClicked signal while the first is still pending; the
        // single POST counted at the end shows it was not sent.
        QMetaObject::invokeMethod(row, "mailClicked");
        QTRY_VERIFY(toastTitles().contains("Ticket sent"));
        QVERIFY(!row->findChild<QQuickItem *>("ticketMailSpinner")->isVisible());
        waitForRequestsToLand();
        QCOMPARE(requestsWith(path, "POST"), 1);
    }

    // The items' own addresses are fetched as they stand, one file after another; a missing
    // file ends the run and leaves nothing behind.
    void pdfFromTheOrdersAddress_data()
    {
        // entries is how many ticket entries the order has; status is what the sandbox answers for
        // the first file, 200 after a delay or 404.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("status");
        QTest::newRow("one saved") << 1 << 200;
        QTest::newRow("one missing") << 1 << 404;
        QTest::newRow("two saved") << 2 << 200;
        QTest::newRow("two, the first missing") << 2 << 404;
    }

    void pdfFromTheOrdersAddress()
    {
        QFETCH(int, entries);
        QFETCH(int, status);
        signInAs("demo@tivora.app");
        // The first entry must have at least one code, because the name of a single saved file is
        // taken from its first code.
        const QJsonObject order = paidOrder([entries](const QJsonObject &detail) {
            return ticketEntries(detail) == entries && !detail["tickets"][0]["codes"].toArray().isEmpty();
        });
        QVERIFY(!order.isEmpty());
        QStringList paths;
        for (const QJsonValue &entry : order["tickets"].toArray()) {
            const QString address = entry["pdf_url"].toString();
            // Each pdf_url must lie under the sandbox's /__files/ area; only its path is kept, to
            // match against recorded requests.
            QVERIFY2(address.startsWith(sandbox.rootUrl() + "/__files/"), qPrintable(address));
            paths << QUrl(address).path();
        }
        // The first file comes slowly: meanwhile no other download starts.
        sandbox.addFault({{"path", paths[0]},
                          {"kind", status == 200 ? "delay" : "status"},
                          {"status", status},
                          {"delay_ms", 600}});
        // With status 404 the fault's kind is status, so the first file fails instead of only
        // coming late.
        openOrder(order["signature"].toString());
        sandbox.clearRequests();

        press("downloadPdfButton");
        // While the run lasts, the header button reports loading and the first row's own download
        // button is disabled.
        QTRY_VERIFY(find("downloadPdfButton")->property("loading").toBool());
        QVERIFY(!find("ticketRow-0")->findChild<QQuickItem *>("ticketDownloadButton")->isEnabled());
        if (status == 200) {
            QTRY_VERIFY(toastTitles().contains("PDF saved"));
            // Hidden files are listed too, so every file in the folder is counted.
            const QStringList files = QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(files.size(), entries);
            // With one entry the file is named after the ticket's first code, for example
            // CODE.pdf, and the toast names that file.
            if (entries == 1) {
                const QString code = order["tickets"][0]["codes"][0].toString();
                QCOMPARE(files, QStringList{code + ".pdf"});
                QCOMPARE(toastMessage("PDF saved"),
                         QStringLiteral("Saved to Downloads as %1.pdf.").arg(code));
            }
            for (const QString &file : files) {
                QVERIFY2(toastMessage("PDF saved").contains(file), qPrintable(toastMessage("PDF saved")));
                QFile saved(QDir(downloads.path()).filePath(file));
                QVERIFY(saved.open(QIODevice::ReadOnly));
                // Each saved file must begin with the PDF header %PDF.
                QVERIFY(saved.readAll().startsWith("%PDF"));
            }
            // Saved again, the first files stay.
            QMetaObject::invokeMethod(find("ticketRow-0"), "downloadClicked");
            QTRY_COMPARE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).size(), entries + 1);
            if (entries == 1)
                QTRY_VERIFY(toastMessage("PDF saved").endsWith(" (1).pdf."));
        } else {
            QTRY_VERIFY(toastTitles().contains("Couldn't download PDF"));
            QCOMPARE(toastMessage("Couldn't download PDF"), QStringLiteral("Download failed (404)"));
            // After the 404 the folder holds no file at all.
            QCOMPARE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        QTRY_VERIFY(!find("downloadPdfButton")->property("loading").toBool());
        waitForRequestsToLand();
        for (int i = 0; i < paths.size(); ++i) {
            const QJsonArray fetched = sandbox.requests(paths[i]);
            // A failure ends the run.
            QCOMPARE(fetched.size(), status != 200 && i > 0 ? 0 : (status == 200 && i == 0 ? 2 : 1));
            for (const QJsonValue &request : fetched) {
                const QJsonObject headers = request["headers"].toObject();
                // No file fetch may carry the authorization or x-client-platform header; on
                // failure the message prints the headers that were sent.
                QVERIFY2(!headers.contains("authorization") && !headers.contains("x-client-platform"),
                         qPrintable(QJsonDocument(headers).toJson()));
            }
        }
    }

    // A failed read offers a retry; a read again shows its line over what is shown.
    void loadingStates()
    {
        const QString signature = signedInPaidOrder();
        // count -1 keeps the fault on every request until it is cleared, so the automatic retry
        // fails as well.
        sandbox.addFault({{"path", "/orders/" + signature},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});
        context->router()->push("/orders/" + signature);
        QQuickItem *state = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((state = find("orderError")), 5000); // after its one retry
        QCOMPARE(state->property("title").toString(), QStringLiteral("Error"));
        QCOMPARE(state->property("description").toString(),
                 QStringLiteral("Couldn't load the order. Check your connection and try again."));
        // The actions button is absent while the error state is shown.
        QVERIFY(!find("orderActionsButton"));
        snapshot("order-detail-error-en");

        sandbox.clearFaults();
        // sectionStateAction is the error state's action; with the faults cleared it loads the
        // page, and this first load shows no reloading line.
        press("sectionStateAction");
        QTRY_VERIFY(find("orderPage"));
        QVERIFY(!find("orderError"));
        QVERIFY(!find("orderReloading"));

        // An 800 ms delay on the detail keeps F5's reload visible long enough to read its line.
        sandbox.addFault(
            {{"path", "/orders/" + signature}, {"method", "GET"}, {"kind", "delay"}, {"delay_ms", 800}});
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY(find("orderReloading"));
        QVERIFY2(find("orderReloading")->property("text").toString().startsWith("Loading... · "),
                 qPrintable(find("orderReloading")->property("text").toString()));
        QTRY_VERIFY(!find("orderReloading"));

        // Statuses that cannot be read are asked for again on request.
        sandbox.addFault({{"path", "/orders/statuses"},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500},
                          {"count", -1}});
        // With the statuses request failing every time, the picker offers statusesRetry and no
        // rows; once the faults are cleared, the retry loads the rows and the button goes away.
        press("changeStatusLink");
        QTRY_VERIFY_WITH_TIMEOUT(find("statusesRetry"), 5000);
        QVERIFY(!find("statusRow-1"));
        sandbox.clearFaults();
        press("statusesRetry");
        QTRY_VERIFY(find("statusRow-1"));
        QVERIFY(!find("statusesRetry"));
    }

    // Until it is paid an order has nothing to send or save.
    void orderWithoutTickets()
    {
        signInAs("demo@tivora.app");
        const QJsonObject order =
            orderIn(1, [](const QJsonObject &detail) { return ticketEntries(detail) == 0; });
        QVERIFY(!order.isEmpty());
        openOrder(order["signature"].toString());
        QVERIFY(find("noTickets"));
        QVERIFY(!find("ticketRow-0"));
        sandbox.clearRequests();
        // Both buttons give the same toast; toasts are cleared before each press, so the second
        // check cannot pass on the first button's toast.
        for (const char *button : {"sendEmailButton", "downloadPdfButton"}) {
            clearToasts();
            press(button);
            QTRY_VERIFY(toastTitles().contains("PDF unavailable"));
            QCOMPARE(toastMessage("PDF unavailable"),
                     QStringLiteral("Tickets are generated after the order is paid."));
        }
        waitForRequestsToLand();
        // No request of any kind was recorded after the clear, so neither press reached the
        // sandbox.
        QCOMPARE(sandbox.requests().size(), 0);

        // The event's own page is one press away.
        const QString uuid = order["event"]["uuid"].toString();
        QVERIFY(!uuid.isEmpty());
        press("orderEvent");
        QTRY_COMPARE(context->router()->currentPath(), "/events/" + uuid);
    }

    // The booked date is the event's wall clock, in the zone its cached detail names.
    void bookedDateInTheEventsZone()
    {
        signInAs("demo@tivora.app");
        const QJsonObject order = paidOrder([](const QJsonObject &detail) {
            return !detail["event"]["calendar_starts_at"].toString().isEmpty();
        });
        const QString startsAt = order["event"]["calendar_starts_at"].toString();
        QVERIFY(!startsAt.isEmpty());
        // Seeding the event's cached detail with a named zone lets the check show that the date is
        // shown in the zone taken from that cache.
        context->core()->queries()->setQueryData(EventQueries::detailKey(order["event"]["uuid"].toString()),
                                                 QJsonObject{{"timezone", "Pacific/Kiritimati"}});
        openOrder(order["signature"].toString());
        // Expected text: the ISO start converted to that zone and formatted in English as d MMM,
        // HH:mm, for example “5 Mar, 09:30”.
        const QDateTime there =
            QDateTime::fromString(startsAt, Qt::ISODate).toTimeZone(QTimeZone("Pacific/Kiritimati"));
        QCOMPARE(find("orderEventDate")->property("text").toString(),
                 QLocale(QLocale::English).toString(there, "d MMM, HH:mm"));
    }

    // The detail scrolls from the keyboard; Escape closes the sheet.
    void keys()
    {
        const QString signature = signedInPaidOrder();
        // A 420 px tall window makes the content taller than the page, so there is room to scroll.
        resize(960, 420);
        openOrder(signature);
        QQuickItem *page = find("orderPage");
        QTRY_VERIFY(page->hasActiveFocus());
        QTRY_VERIFY(page->property("contentHeight").toReal() > page->height());
        QTest::keyClick(window, Qt::Key_Down);
        QTRY_VERIFY(page->property("contentY").toReal() > 0);
        QTest::keyClick(window, Qt::Key_End);
        // End scrolls to the last position, contentHeight minus the page's height; Home goes back
        // to 0.
        QTRY_COMPARE(page->property("contentY").toReal(),
                     page->property("contentHeight").toReal() - page->height());
        QTest::keyClick(window, Qt::Key_Home);
        QTRY_COMPARE(page->property("contentY").toReal(), 0.0);

        openPicker();
        // Escape closes only the sheet; the detail screen stays on its route.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!find("statusRow-3"));
        QVERIFY(find("orderDetailScreen"));
    }

    void snapshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ru") << "ru";
    }

    void snapshots()
    {
        QFETCH(QString, language);
        signInAs("demo@tivora.app");
        const QJsonObject order =
            paidOrder([](const QJsonObject &detail) { return ticketEntries(detail) >= 1; });
        // changeLocale is awaited and must succeed before any order is opened.
        QVERIFY(test::await(context->i18n()->changeLocale(language)));
        // At each width the test opens the order, snapshots the detail, the risen picker and the
        // confirmation, then declines, closes the sheet and goes back, so the next width starts
        // from the same screen.
        for (const int width : {960, 1440}) {
            resize(width, 900);
            openOrder(order["signature"].toString());
            const QString suffix = QStringLiteral("-%1-%2").arg(width).arg(language);
            // Waiting for no visible spinners keeps loading indicators out of the picture.
            QTRY_COMPARE(visibleSpinners(), 0);
            snapshot("order-detail" + suffix);
            openPicker();
            QTest::qWait(300); // the sheet's rise
            snapshot("order-status-picker" + suffix);
            press("statusRow-3");
            QTRY_VERIFY(confirmationShown());
            snapshot("order-status-confirm" + suffix);
            press("confirmCancel");
            QTRY_VERIFY(!confirmationShown());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(!find("statusRow-3"));
            context->router()->back();
        }
    }
};

QTEST_MAIN(TestOrderDetail)
#include "tst_orderdetail.moc"
