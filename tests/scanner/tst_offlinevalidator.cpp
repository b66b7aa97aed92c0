/*
 * Tests the offline validator, which decides a scan from a downloaded manifest without asking the
 * service. A manifest of eight tickets, one for each rule, is built in memory, and
 * `offline::judge` runs over a table of codes. Before each call the test can put the ticket into
 * the `LocalCheckins` queued or uploaded maps with an earlier time. It then checks the verdict's
 * miss flag, its result, the check-in time and whether a pending upload entry came out. Further
 * slots check the fixed fields of a result, the packed form of a manifest read back after cuts and
 * extra bytes, and the format of client nonces and ISO times.
 */
#include "offline/OfflineValidator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace tivora;

namespace {

// Every ticket shares the category, the 20 EUR price and calendar id 7. Only the id, code, order
// and check-in differ, so the `calendar_id` of 7 checked in `rules` comes from here.
QJsonObject ticket(qint64 id, const QString &code, const QJsonValue &order,
                   const QJsonValue &checkin = QJsonValue::Null)
{
    return {{"id", id},
            {"code", code},
            {"category_name", "Standard"},
            {"price", 20},
            {"currency_code", "EUR"},
            {"order", order},
            {"checkin", checkin},
            {"calendar", QJsonObject{{"id", 7}, {"date_start", "2026-12-20T19:00:00Z"}}}};
}

// Going by the expectations in `rules_data`, status 2 is admitted, 1 goes to the service unless a
// check-in exists, and 4 and 7 come out as refunded, as does any order with `refunded` set.
QJsonObject order(int status, bool refunded = false)
{
    return {{"is_refunded", refunded},
            {"status_id", status},
            {"signature", "sig"},
            {"number", 1001},
            {"buyer", QJsonObject{{"name", "Ana"}, {"email", "ana@example.com"}}}};
}

// A check-in already recorded by the service. Its `checked_in_at` is the `service` time that the
// CHECKED row expects to see in the verdict.
const QJsonObject serviceCheckin{{"id", 55}, {"checked_in_at", "2026-12-15T17:00:00.000Z"}};

// One ticket per rule of the validator.
OfflineManifest manifest()
{
    // The stats say 7 tickets while the array holds 8, and `rules` expects `tickets_total` to read
    // 7, so the verdict copies these stats rather than counting. Ids 1 and 8 share the code PAID,
    // and `packedManifest` expects a lookup to find id 1.
    return OfflineManifest(QJsonObject{
        {"event", QJsonObject{{"uuid", "ev-1"}, {"name", "Jazz Night"}}},
        {"synced_at", "2026-12-15T12:00:00Z"},
        {"stats", QJsonObject{{"entered_count", 1}, {"tickets_total", 7}, {"percent", 14.3}}},
        {"tickets",
         QJsonArray{ticket(1, "PAID", order(2)), ticket(2, "CHECKED", order(1), serviceCheckin),
                    ticket(3, "REFUNDED", order(2, true), serviceCheckin), ticket(4, "STATUS7", order(7)),
                    ticket(5, "UNPAID", order(1)), ticket(6, "FREE", QJsonValue::Null),
                    ticket(7, "STATUS4", order(4)), ticket(8, "PAID", order(7))}}});
}

// The 250 ms are kept on purpose: the success rows expect "...18:00:00.250Z", which shows the
// verdict's check-in time and `scanned_at` keep milliseconds.
const QDateTime now(QDate(2026, 12, 15), QTime(18, 0, 0, 250), Qt::UTC);

} // namespace

// The offline validator: every rule, in its order.
class TestOfflineValidator : public QObject {
    Q_OBJECT

private slots:
    // Each row is one code against the fixture, with at most one local record seeded. "miss" means
    // the validator declines to decide and the scan must go to the service.
    void rules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("queuedFor");   // a code already queued, or ""
        QTest::addColumn<QString>("uploadedFor"); // a code an answered upload checked in, or ""
        QTest::addColumn<QString>("expected");    // the result, or "miss"
        QTest::addColumn<QString>("checkedInAt");
        QTest::addColumn<bool>("queues");

        // `service` matches `serviceCheckin`, and `earlier` matches the time `rules` writes into
        // the queued or uploaded map. A repeat scan therefore reports the time of the first local
        // record, not the current time.
        const QString service = "2026-12-15T17:00:00.000Z";
        const QString earlier = "2026-12-15T16:00:00.000Z";
        QTest::newRow("paid, first scan") << "PAID"
                                          << ""
                                          << ""
                                          << "success"
                                          << "2026-12-15T18:00:00.250Z" << true;
        // A scan already waiting in the local queue makes a second scan `already_checked_in`, and
        // no second pending entry is made.
        QTest::newRow("paid, queued before") << "PAID"
                                             << "PAID"
                                             << ""
                                             << "already_checked_in" << earlier << false;
        QTest::newRow("paid, uploaded before") << "PAID"
                                               << ""
                                               << "PAID"
                                               << "already_checked_in" << earlier << false;
        // The order is unpaid (status 1), but the service's check-in is decided first, so the
        // result is `already_checked_in` and not a miss.
        QTest::newRow("service check-in, unpaid order") << "CHECKED"
                                                        << ""
                                                        << ""
                                                        << "already_checked_in" << service << false;
        // This ticket has both a refund flag and a service check-in. Refunded is decided first,
        // and the result carries no check-in time.
        QTest::newRow("refund wins over a check-in") << "REFUNDED"
                                                     << ""
                                                     << ""
                                                     << "refunded"
                                                     << "" << false;
        QTest::newRow("status 7") << "STATUS7"
                                  << ""
                                  << ""
                                  << "refunded"
                                  << "" << false;
        QTest::newRow("unpaid goes to the service") << "UNPAID"
                                                    << ""
                                                    << ""
                                                    << "miss"
                                                    << "" << false;
        QTest::newRow("status 4 is refunded too") << "STATUS4"
                                                  << ""
                                                  << ""
                                                  << "refunded"
                                                  << "" << false;
        // A ticket with a null order is admitted and queued like a paid one.
        QTest::newRow("no order is accepted") << "FREE"
                                              << ""
                                              << ""
                                              << "success"
                                              << "2026-12-15T18:00:00.250Z" << true;
        // Code lookup is case-sensitive, so "paid" finds nothing and becomes a miss.
        QTest::newRow("letter case differs") << "paid"
                                             << ""
                                             << ""
                                             << "miss"
                                             << "" << false;
        QTest::newRow("unknown code") << "NOPE"
                                      << ""
                                      << ""
                                      << "miss"
                                      << "" << false;
    }

    // For each row: seed the local records, judge the code once at `now`, then check the result,
    // its event and stats data, and the pending entry.
    void rules()
    {
        QFETCH(QString, code);
        QFETCH(QString, queuedFor);
        QFETCH(QString, uploadedFor);
        QFETCH(QString, expected);
        QFETCH(QString, checkedInAt);
        QFETCH(bool, queues);

        const OfflineManifest fixture = manifest();
        offline::LocalCheckins local;
        const QString earlier = "2026-12-15T16:00:00.000Z";
        // Only rows whose code exists in the manifest fill these columns, because the pointer from
        // `ticketByCode` is dereferenced without a check. The maps are keyed by ticket id.
        if (!queuedFor.isEmpty())
            local.queued.insert(fixture.ticketByCode(queuedFor)->value("id").toInteger(), earlier);
        if (!uploadedFor.isEmpty())
            local.uploaded.insert(fixture.ticketByCode(uploadedFor)->value("id").toInteger(), earlier);

        // The arguments are the manifest, the local records, the event uuid, the scanned code, the
        // scan time and the nonce to put on a pending entry.
        const offline::Verdict verdict = offline::judge(&fixture, local, "ev-1", code, now, "nonce-1");
        if (expected == u"miss") {
            QVERIFY(verdict.miss);
            return;
        }
        QVERIFY(!verdict.miss);
        QCOMPARE(verdict.result.value("result").toString(), expected);
        const QJsonObject data = verdict.result.value("data").toObject();
        QCOMPARE(data.value("checkin").toObject().value("checked_in_at").toString(), checkedInAt);
        QCOMPARE(verdict.pending.has_value(), queues);
        QCOMPARE(data.value("event").toObject().value("name").toString(), QStringLiteral("Jazz Night"));
        QCOMPARE(data.value("event").toObject().value("calendar_id").toInt(), 7);
        QCOMPARE(data.value("stats").toObject().value("tickets_total").toInt(), 7);
        if (queues) {
            // A check-in accepted offline has id 0, because the service has not given it one yet.
            // `tst_scanrules` shows that such a result still offers undo but has nothing to send.
            QCOMPARE(data.value("checkin").toObject().value("id").toInt(), 0);
            // The pending entry carries the same time as the shown check-in, the scanned code as
            // given, `local_result` "success" and the nonce passed to `judge`.
            QCOMPARE(verdict.pending->value("scanned_at").toString(), checkedInAt);
            QCOMPARE(verdict.pending->value("ticket_code").toString(), code);
            QCOMPARE(verdict.pending->value("local_result").toString(), QStringLiteral("success"));
            QCOMPARE(verdict.pending->value("client_nonce").toString(), QStringLiteral("nonce-1"));
        }
    }

    // Fields the manifest lacks still appear with empty values: the buyer's phone is an empty
    // string, `expected_event` is null and `previous_check_ins` is an empty array. A ticket with
    // no order gives a null `order`, and a null manifest gives a miss instead of a crash.
    void resultShape()
    {
        const OfflineManifest fixture = manifest();
        const QJsonObject result = offline::judge(&fixture, {}, "ev-1", "PAID", now, "n").result;
        const QJsonObject order = result.value("data").toObject().value("order").toObject();
        QCOMPARE(order.value("buyer").toObject().value("phone").toString(), QString());
        QCOMPARE(order.value("status_id").toInt(), 2);
        QVERIFY(result.value("data").toObject().value("expected_event").isNull());
        QVERIFY(result.value("data").toObject().value("previous_check_ins").toArray().isEmpty());
        QVERIFY(offline::judge(&fixture, {}, "ev-1", "FREE", now, "n")
                    .result.value("data")
                    .toObject()
                    .value("order")
                    .isNull());
        QVERIFY(offline::judge(nullptr, {}, "ev-1", "PAID", now, "n").miss);
    }

    // What is stored is read back whole, or not at all.
    void packedManifest_data()
    {
        QTest::addColumn<int>("cut");          // bytes dropped from the end
        QTest::addColumn<QByteArray>("extra"); // bytes added at the end
        QTest::addColumn<bool>("reads");
        QTest::newRow("whole") << 0 << QByteArray() << true;
        QTest::newRow("last byte missing") << 1 << QByteArray() << false;
        QTest::newRow("cut inside a ticket") << 40 << QByteArray() << false;
        // A cut of -1 keeps only the bytes up to and including the first '}', as `packedManifest`
        // builds it.
        QTest::newRow("cut inside the header") << -1 << QByteArray() << false;
        QTest::newRow("bytes after the end") << 0 << QByteArray("x") << false;
    }

    void packedManifest()
    {
        QFETCH(int, cut);
        QFETCH(QByteArray, extra);
        QFETCH(bool, reads);
        const OfflineManifest fixture = manifest();
        const QByteArray whole = fixture.packed();
        // For example, with cut 1 the last byte of `whole` is dropped. With cut -1 everything
        // after the first closing brace is dropped. `extra` is added after either.
        const QByteArray stored = (cut < 0 ? whole.left(whole.indexOf("}") + 1) : whole.chopped(cut)) + extra;
        const ManifestPtr back = OfflineManifest::unpack(stored);
        QCOMPARE(bool(back), reads);
        if (!reads)
            return;
        QCOMPARE(back->ticketCount(), 8);
        QCOMPARE(back->ticketByCode("PAID")->value("id").toInt(), 1); // the first of two
        QCOMPARE(back->ticketByCode("CHECKED")->value("checkin").toObject(), serviceCheckin);
        QVERIFY(!back->ticketByCode("paid"));
        QCOMPARE(back->eventName(), QStringLiteral("Jazz Night"));
        const QJsonObject summary = back->summary();
        QCOMPARE(summary.value("ticket_count").toInt(), 8);
        // The summary leaves out the tickets but keeps their count. `unpack` refuses the summary's
        // JSON, so a summary can never be read as a manifest.
        QVERIFY(!summary.contains("tickets"));
        QCOMPARE(summary.value("synced_at").toString(), QStringLiteral("2026-12-15T12:00:00Z"));
        QVERIFY(!OfflineManifest::unpack(QJsonDocument(summary).toJson()));
    }

    void nonces()
    {
        // Lowercase version-4 UUID form: the third group starts with 4 and the fourth with 8, 9, a
        // or b.
        static const QRegularExpression v4(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString nonce = offline::newClientNonce();
            QVERIFY2(v4.match(nonce).hasMatch(), qPrintable(nonce));
            seen.insert(nonce);
        }
        // Two hundred calls must give 200 different nonces.
        QCOMPARE(seen.size(), 200);
        // `isoUtc` always writes milliseconds, as ".000" when there are none, and ends with Z.
        QCOMPARE(offline::isoUtc(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)),
                 QStringLiteral("2026-01-02T03:04:05.000Z"));
    }
};

QTEST_GUILESS_MAIN(TestOfflineValidator)
#include "tst_offlinevalidator.moc"
