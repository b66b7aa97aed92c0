/*
 * Drives ticket-category creation, editing and deletion against a local sandbox through a
 * signed-in client, while cache observers stand in for the tickets list and the event detail.
 * initTestCase searches the first page of events for one with sold tickets in a non-standard
 * category whose name is a JSON object, and keeps it along with that event's standard category.
 * Before each test, init clears injected faults and the cache, so every screen opened starts from
 * fresh reads. Successful changes are expected to start refetches of both observers. Refusals,
 * whether the sandbox's own or injected, must leave the shown list and the server's data as they
 * were.
 */
#include "api/EventQueries.h"
#include "api/TicketCategoryMutations.h"
#include "data/TicketCategoryRules.h"
#include "query/QueryObserver.h"
#include "support/Await.h"
#include "support/FetchWatch.h"
#include "support/SignedInApi.h"

#include <QTest>

using namespace tivora;
using tivora::test::await;
using tivora::test::FetchWatch;

namespace {

// Returns the first category object that match accepts, or an empty object when none does or the
// value is not an array.
QJsonObject findCategory(const QJsonValue &list, const std::function<bool(const QJsonObject &)> &match)
{
    for (const QJsonValue &category : list.toArray()) {
        if (match(category.toObject()))
            return category.toObject();
    }
    return {};
}

// An empty result means no category with that id; ids are compared as JSON values.
QJsonObject withId(const QJsonValue &list, const QJsonValue &id)
{
    return findCategory(list, [&](const QJsonObject &category) { return category.value("id") == id; });
}

// Gives the error message as a C string for QVERIFY2. The static buffer keeps the bytes alive
// after return, and each call overwrites the last text; a result without an error gives empty
// text.
const char *why(const ApiResult &result)
{
    static QByteArray text;
    text = result.error ? result.error->message.toUtf8() : QByteArray();
    return text.constData();
}

} // namespace

// Adding, editing and deleting ticket categories against the sandbox, with what each answer
// does to the shown list, the event and the events list.
class TestTicketCategories : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;
    QString uuid;       // an event with sales in a category of its own
    QJsonObject sold;   // that category
    QJsonObject system; // the event's standard category

    // Both helpers build new objects on every call; the mutations are bound to uuid, which
    // initTestCase must have found first.
    EventQueries queries() const { return EventQueries(client.api.get(), client.cache.get()); }
    TicketCategoryMutations mutations() const { return {queries(), client.cache.get(), uuid}; }

    // The two observers the tickets screen holds; unique_ptr releases them when a test's Screen
    // goes out of scope.
    struct Screen {
        std::unique_ptr<QueryObserver> list;
        std::unique_ptr<QueryObserver> detail;
    };
    // Watches the category list and the event detail, then waits, by default up to five seconds,
    // until both have succeeded; qFatal ends the whole run rather than letting a test go on with
    // an empty screen.
    Screen open()
    {
        Screen screen{
            std::unique_ptr<QueryObserver>(client.cache->watch(queries().ticketCategories(uuid), nullptr)),
            std::unique_ptr<QueryObserver>(client.cache->watch(queries().eventDetail(uuid), nullptr))};
        if (!QTest::qWaitFor([&] { return screen.list->isSuccess() && screen.detail->isSuccess(); }))
            qFatal("the tickets screen's reads did not arrive");
        return screen;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
        // Only the first 20 events are searched.
        const ApiResult events = await(queries().api().list({{"per_page", 20}}));
        QVERIFY(events.ok());
        for (const QJsonValue &event : events.value["data"].toArray()) {
            const ApiResult categories = await(queries().api().ticketCategories(event["uuid"].toString()));
            QVERIFY(categories.ok());
            // The wanted category is not the standard one, has sold tickets, and has a name given
            // as an object, so that editing one language can be tested.
            sold = findCategory(categories.value, [](const QJsonObject &c) {
                return !c.value("is_system").toBool() && c.value("sold").toDouble() > 0 &&
                       c.value("name").isObject();
            });
            if (sold.isEmpty())
                continue;
            uuid = event["uuid"].toString();
            system = findCategory(categories.value,
                                  [](const QJsonObject &c) { return c.value("is_system").toBool(); });
            break;
        }
        // Without such an event the remaining tests have nothing to act on.
        QVERIFY2(!uuid.isEmpty(), "no demo event sells a category named in several languages");
        QVERIFY(!system.isEmpty());
    }

    void init()
    {
        sandbox.clearFaults();
        client.cache->clear();
    }

    // Checks the list read's cache key and that it stays fresh for 15,000 ms.
    void readIsFreshForFifteenSeconds()
    {
        const QueryOptions read = queries().ticketCategories(uuid);
        QCOMPARE(read.key, EventQueries::ticketCategoriesKey(uuid));
        QCOMPARE(read.staleTimeMs, 15'000);
    }

    void createUpdateDelete()
    {
        Screen screen = open();
        const qint64 count = screen.detail->data()["ticket_categories_count"].toInteger();
        // Used to check that each successful change starts a refetch of the list and of the
        // detail.
        FetchWatch listFetch(screen.list.get());
        FetchWatch detailFetch(screen.detail.get());

        // The read-back below shows the payload trimming the name, reading 12,5 with a comma as
        // 12.5, and keeping the colour, compared without regard to case.
        const ApiResult created = await(
            mutations().create(ticketCategory::payload({" Balcony ", "12,5", "40", QJsonValue("#0f6e56")})));
        QVERIFY2(created.ok(), why(created));
        QVERIFY(listFetch.started());
        QVERIFY(detailFetch.started());
        const QJsonValue id = created.value["id"];
        QTRY_VERIFY(!withId(screen.list->data(), id).isEmpty());
        QJsonObject shown = withId(screen.list->data(), id);
        QCOMPARE(shown["name"], QJsonValue("Balcony"));
        QCOMPARE(shown["price"].toDouble(), 12.5);
        QCOMPARE(shown["quantity"].toInteger(), 40);
        QVERIFY(ticketCategory::sameColor(shown["color"], "#0F6E56"));
        // The event's category count goes up by one after the detail refetch.
        QTRY_COMPARE(screen.detail->data()["ticket_categories_count"].toInteger(), count + 1);

        // Emptied fields clear the price and the stock.
        QTRY_VERIFY(!screen.list->isFetching());
        listFetch.reset();
        const ApiResult updated =
            await(mutations().update(id, ticketCategory::payload({"Balcony", "", "", {}})));
        QVERIFY2(updated.ok(), why(updated));
        QVERIFY(listFetch.started());
        QTRY_VERIFY(withId(screen.list->data(), id)["price"].isNull());
        shown = withId(screen.list->data(), id);
        QVERIFY(shown["quantity"].isNull());
        QVERIFY(shown["color"].isNull());
        // priceText gives nothing for a null price.
        QVERIFY(!ticketCategory::priceText(shown["price"], "€", "EUR"));

        QTRY_VERIFY(!screen.list->isFetching());
        listFetch.reset();
        const ApiResult removed = await(mutations().remove(id));
        QVERIFY2(removed.ok(), why(removed));
        QVERIFY(listFetch.started());
        QTRY_VERIFY(!screen.list->isFetching());
        QVERIFY(withId(screen.list->data(), id).isEmpty());
        // Deleting brings the event's count back to where it started.
        QTRY_COMPARE(screen.detail->data()["ticket_categories_count"].toInteger(), count);
    }

    void savingANameInOneLanguageReplacesTheObject()
    {
        Screen screen = open();
        // formFor takes the Russian text out of the translated name; after saving, the list shows
        // the name as that plain string.
        TicketCategoryForm form = ticketCategory::formFor(sold, "ru");
        QCOMPARE(form.name, sold.value("name")["ru"].toString());
        form.name += " (зал)";
        const ApiResult updated = await(mutations().update(sold.value("id"), ticketCategory::payload(form)));
        QVERIFY2(updated.ok(), why(updated));
        QTRY_COMPARE(withId(screen.list->data(), sold.value("id"))["name"], QJsonValue(form.name));
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("change"); // create, update or remove
        QTest::addColumn<QString>("target"); // sold or system
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QVariant>("detail"); // the toast's second line; null: none

        const QJsonObject none;
        // With no fault injected, the sandbox itself refuses the payload's -5 price.
        QTest::newRow("negative price")
            << "create"
            << "" << none << QVariant("The price must be between 0 and 100000000.");
        QTest::newRow("standard edited")
            << "update"
            << "system" << none << QVariant("The standard category cannot be changed or deleted.");
        QTest::newRow("standard deleted")
            << "remove"
            << "system" << none << QVariant("The standard category cannot be changed or deleted.");
        QTest::newRow("deleted with sales")
            << "remove"
            << "sold" << none << QVariant("A category with sold tickets cannot be deleted.");
        // The sandbox answers 200 with success false, and the message still becomes the detail
        // line.
        QTest::newRow("refused in a 200")
            << "create"
            << ""
            << QJsonObject{{"status", 200},
                           {"body", QJsonObject{{"success", false}, {"message", "Sales are closed"}}}}
            << QVariant("Sales are closed");
        // A refusal with no message gives no detail line.
        QTest::newRow("refused without a message")
            << "update"
            << "sold" << QJsonObject{{"status", 200}, {"body", QJsonObject{{"success", false}}}}
            << QVariant();
        QTest::newRow("server error without a body") << "remove"
                                                     << "sold" << QJsonObject{{"status", 500}} << QVariant();
    }

    void refusalsChangeNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, target);
        QFETCH(QJsonObject, fault);
        QFETCH(QVariant, detail);
        Screen screen = open();
        const QJsonValue before = screen.list->data();
        const QJsonValue id = (target == "system" ? system : sold).value("id");
        // An injected fault targets the category collection for a create and the category's own
        // path otherwise.
        if (!fault.isEmpty()) {
            fault.insert("kind", "status");
            fault.insert("path",
                         "/events/" + uuid + "/ticket-categories" +
                             (change == "create" ? QString() : "/" + QString::number(id.toInteger())));
            sandbox.addFault(fault);
        }

        // The price of -5 is what the negative-price row relies on; the other rows are refused
        // before it matters.
        const QJsonObject payload{{"name", "Changed"}, {"price", -5}};
        const ApiResult result = await(change == "create"   ? mutations().create(payload)
                                       : change == "update" ? mutations().update(id, payload)
                                                            : mutations().remove(id));
        QVERIFY(!result.ok());
        const std::optional<QString> shown = ticketCategory::failureDetail(result.error);
        QCOMPARE(shown.value_or(QString()), detail.toString());
        QCOMPARE(shown.has_value(), !detail.isNull());
        // A refusal starts no refetch, and both the shown list and a direct read still match the
        // list from before.
        QVERIFY(!screen.list->isFetching());
        QVERIFY(!screen.detail->isFetching());
        QCOMPARE(screen.list->data(), before);
        QCOMPARE(await(queries().api().ticketCategories(uuid)).value, before);
    }

    void changesNeedAnEvent()
    {
        // Cleared first, so the count below covers only these two calls.
        sandbox.clearRequests();
        const TicketCategoryMutations unbound(queries(), client.cache.get(), QString());
        const ApiResult created = await(unbound.create(QJsonObject{{"name", "VIP"}}));
        // A mutation bound to an empty uuid fails with uuid required and sends nothing to the
        // sandbox.
        QCOMPARE(created.error->message, QStringLiteral("uuid required"));
        QCOMPARE(await(unbound.remove(1)).error->message, QStringLiteral("uuid required"));
        QCOMPARE(sandbox.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTicketCategories)
#include "tst_ticketcategories.moc"
