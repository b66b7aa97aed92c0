/*
 * Integration tests that run EventQueries against a local sandbox server through a signed-in
 * client. They check two things: the results callers or cache observers receive, and the HTTP
 * requests the sandbox logs. initTestCase starts the shared sandbox, signs in and keeps the uuid
 * of the first listed event for the later tests. init then clears injected faults and the request
 * log before each test, so request counts start from zero. Faults added with addFault make one
 * path answer with a chosen status or body, which drives the fallback and error branches.
 */
#include "api/EventQueries.h"
#include "query/QueryObserver.h"
#include "support/Await.h"
#include "support/SignedInApi.h"

#include <QJsonArray>
#include <QTest>

using namespace tivora;
using tivora::test::await;

// The /events resource against the sandbox: the operations whose rules go beyond a plain
// call, and what the changes do to the cache.
class TestEventsApi : public QObject {
    Q_OBJECT

    test::Sandbox sandbox;
    test::SignedInApi client;
    QString uuid; // an event of the demo organizer

    // A new EventQueries is built on each call from the shared client's api and cache pointers.
    EventQueries queries() const { return EventQueries(client.api.get(), client.cache.get()); }

    // Returns the HTTP methods the sandbox logged for one path, in log order, so a test can count
    // PUTs or demand a single PATCH.
    QStringList methods(const QString &path)
    {
        QStringList sent;
        for (const QJsonValue &entry : sandbox.requests(path))
            sent.append(entry.toObject().value("method").toString());
        return sent;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(sandbox.start());
        client.signIn(sandbox);
        // One row is enough, since only a single event uuid is needed.
        const ApiResult list = await(queries().api().list({{"per_page", 1}}));
        QVERIFY(list.ok());
        uuid = list.value["data"][0]["uuid"].toString();
        QVERIFY(!uuid.isEmpty());
    }

    void init()
    {
        // Without this, a fault added by an earlier test could still shape later answers, and
        // request counts would include earlier traffic.
        sandbox.clearFaults();
        sandbox.clearRequests();
    }

    // The demo records are drawn from the account alone, never from the process: two starts agree.
    void demoDataIsTheSameAtEveryStart()
    {
        QJsonArray seen[2];
        // Each pass starts its own sandbox and signs in a separate client, so the two arrays come
        // from independent starts.
        for (QJsonArray &categories : seen) {
            test::Sandbox fresh;
            QVERIFY(fresh.start());
            test::SignedInApi reader;
            reader.signIn(fresh);
            const EventQueries read(reader.api.get(), reader.cache.get());
            const ApiResult events = await(read.api().list({{"per_page", 20}}));
            QVERIFY(events.ok());
            for (const QJsonValue &event : events.value["data"].toArray()) {
                const ApiResult one = await(read.api().ticketCategories(event["uuid"].toString()));
                QVERIFY(one.ok());
                categories.append(one.value);
            }
        }
        // Requiring 20 entries keeps two empty lists from passing the comparison trivially.
        QCOMPARE(seen[0].size(), 20);
        QCOMPARE(seen[0], seen[1]);
    }

    void changesBoundToNoEventSendNothing()
    {
        const ApiResult update =
            await(client.cache->mutate(queries().updateEvent(""), QJsonObject{{"name", "x"}}));
        QCOMPARE(update.error->message, QStringLiteral("useUpdateEvent: uuid is required"));
        const ApiResult archive = await(client.cache->mutate(queries().archiveEvent("")));
        QCOMPARE(archive.error->message, QStringLiteral("uuid required"));
        // An empty log shows both uuid checks reject before any request is built, each with its
        // own message.
        QCOMPARE(sandbox.requests().size(), 0);
    }

    void updateMergesIntoTheShownDetail()
    {
        // The observer is read after the mutation with no refetch, so the new name must come from
        // the update result merged into the cached detail.
        std::unique_ptr<QueryObserver> detail(client.cache->watch(queries().eventDetail(uuid), nullptr));
        QTRY_VERIFY(detail->isSuccess());
        const QJsonObject before = detail->data().toObject();
        const ApiResult saved = await(
            client.cache->mutate(queries().updateEvent(uuid), QJsonObject{{"name", "Renamed by the test"}}));
        QVERIFY2(saved.ok(), qPrintable(saved.error ? saved.error->message : QString()));
        QCOMPARE(detail->data()["name"].toString(), QStringLiteral("Renamed by the test"));
        // An unchanged uuid shows the merge kept the fields the update did not send.
        QCOMPARE(detail->data()["uuid"].toString(), before.value("uuid").toString());
        QCOMPARE(methods("/events/" + uuid).count("PUT"), 1);
    }

    void customFieldsAreChangedWithPatch()
    {
        const ApiResult created = await(client.cache->mutate(
            queries().customFieldCreate(uuid), QJsonObject{{"payload", QJsonObject{{"label", "T-shirt size"},
                                                                                   {"type", "short_text"},
                                                                                   {"required", false}}}}));
        QVERIFY2(created.ok(), qPrintable(created.error ? created.error->message : QString()));
        // The id from the create answer is reused as a number in the field's path.
        const QJsonValue id = created.value["id"];
        const ApiResult updated = await(
            client.cache->mutate(queries().customFieldUpdate(uuid),
                                 QJsonObject{{"id", id}, {"payload", QJsonObject{{"label", "Shirt size"}}}}));
        QVERIFY(updated.ok());
        QCOMPARE(methods("/events/" + uuid + "/custom-fields/" + QString::number(id.toInteger())),
                 QStringList{"PATCH"});
    }

    void cardMediaFallsBackToTheEventRecord()
    {
        // The sandbox answers the media listing with a 500 from here on.
        sandbox.addFault({{"path", "/events/" + uuid + "/card-videos"},
                          {"method", "GET"},
                          {"kind", "status"},
                          {"status", 500}});
        const ApiResult media = await(queries().api().cardVideos(uuid));
        QVERIFY(media.ok());
        QVERIFY(media.value.isArray());
        // The call still succeeds with an array, after exactly one request for the event record,
        // which serves as the fallback source.
        QCOMPARE(sandbox.requests("/events/" + uuid).size(), 1);
    }

    void uploadsReadTheirRawAnswers()
    {
        // A minimal file body, sent as cover.png with an image/png type, used for both upload
        // endpoints.
        const MultipartPart png{"file", QByteArray("\x89PNG\r\n\x1a\n", 8), "cover.png", "image/png"};
        const ApiResult media = await(queries().api().cardVideoUpload(uuid, png));
        QVERIFY2(media.ok(), qPrintable(media.error ? media.error->message : QString()));
        QVERIFY(media.value.toObject().contains("id"));
        const ApiResult image = await(queries().api().uploadDescriptionImage(png));
        QVERIFY(image.ok());
        // The description-image upload answers with a URL string, not an object.
        QVERIFY(image.value.toString().startsWith("http"));

        // A 200 that says it failed is no upload.
        sandbox.addFault({{"path", "/events/upload-description-image"},
                          {"kind", "status"},
                          {"status", 200},
                          {"body", QJsonObject{{"success", false}, {"message", "Too large"}}}});
        const ApiResult refused = await(queries().api().uploadDescriptionImage(png));
        QVERIFY(!refused.ok());
        // The error message is taken from the body's own message field.
        QCOMPARE(refused.error->message, QStringLiteral("Too large"));
    }
};

QTEST_GUILESS_MAIN(TestEventsApi)
#include "tst_eventsapi.moc"
