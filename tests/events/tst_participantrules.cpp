/*
 * Data-driven tests for Participant parsing and for the free functions that build what a
 * participant card shows: display name and initials, contacts, check-in badge, answers and times,
 * and an export file-name hint. Each row holds JSON written with single quotes. parsed turns that
 * JSON into a Participant, which goes straight to the function under test. The rows mostly cover
 * blank, null, malformed or wrongly typed fields, and the fallback each one triggers.
 */
#include "data/Participant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tivora;

namespace {

// JSON written with single quotes, to keep the tables readable.
Participant parsed(QByteArray json)
{
    // Every single quote is swapped, so a table value cannot contain an apostrophe; text that
    // fails to parse yields an empty object.
    return Participant::fromJson(QJsonDocument::fromJson(json.replace('\'', '"')).object());
}

} // namespace

// A participant's card: whom it names, how to reach them, and the check-in badge.
class TestParticipantRules : public QObject {
    Q_OBJECT

private slots:
    void namesAndInitials_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("displayName"); // empty: the screen's "No name"
        QTest::addColumn<QString>("initials");
        // The name is trimmed, and initials are the upper-cased first letters of the first two
        // words: ' ana petrović ' gives AP.
        QTest::newRow("two words") << QByteArray("{'name':' ana petrović ','email':'a@x.rs'}")
                                   << "ana petrović"
                                   << "AP";
        // A third word is ignored, and the lower-case ф is raised, giving МФ.
        QTest::newRow("three words take two")
            << QByteArray("{'name':'Мария фон Иванова'}") << "Мария фон Иванова"
            << "МФ";
        // A single word gives its first two letters, upper-cased.
        QTest::newRow("one word, two letters") << QByteArray("{'name':'Marko'}") << "Marko"
                                               << "MA";
        // A blank name falls back to the trimmed e-mail, and the initials come from its first two
        // letters.
        QTest::newRow("e-mail when no name")
            << QByteArray("{'name':' ','email':' guest@x.rs '}") << "guest@x.rs"
            << "GU";
        // With neither a name nor an e-mail, the name is empty and the initials are a middle dot.
        QTest::newRow("nobody") << QByteArray("{'name':null,'email':''}") << ""
                                << "·";
        // The first characters of '<b>Bold</b>' and '&' are taken raw, with no markup stripped.
        QTest::newRow("markup stays text") << QByteArray("{'name':'<b>Bold</b> & Co'}") << "<b>Bold</b> & Co"
                                           << "<&";
        // The first letter takes two UTF-16 units, and both are kept in the initials.
        QTest::newRow("a letter beyond the BMP is whole") << QByteArray("{'name':'𝒜lice'}") << "𝒜lice"
                                                          << "𝒜L";
    }
    void namesAndInitials()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, displayName);
        QFETCH(QString, initials);
        const Participant participant = parsed(json);
        QCOMPARE(participantDisplayName(participant), displayName);
        QCOMPARE(participantInitials(participant), initials);
    }

    void effectiveContacts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("telegram");
        // Stored e-mail and phone are trimmed, and with no checkout entries they are used as they
        // are.
        QTest::newRow("stored only") << QByteArray(
                                            "{'email':' a@x.rs ','phone':'+381 1','contact_fields':[]}")
                                     << "a@x.rs"
                                     << "+381 1"
                                     << "";
        // Checkout entries keyed by label_key override the stored values; values are trimmed but
        // otherwise kept, including the doubled @.
        QTest::newRow("checkout wins")
            << QByteArray("{'email':'a@x.rs','phone':'+381 1','contact_fields':[ "
                          "{'label_key':'contact_phone','value':' +7 (912) 345-67-89 '}, "
                          "{'label_key':'contact_email','value':'b@x.rs'}, "
                          "{'label_key':'contact_telegram','value':'@@handle'}]}")
            << "b@x.rs"
            << "+7 (912) 345-67-89"
            << "@@handle";
        // Blank or null checkout values do not override, so the stored values show.
        QTest::newRow("blank checkout falls back")
            << QByteArray(
                   "{'email':'a@x.rs','phone':'+381 1','contact_fields':[ "
                   "{'label_key':'contact_phone','value':' '},{'label_key':'contact_email','value':null}]}")
            << "a@x.rs"
            << "+381 1"
            << "";
        // The stored telegram field is never read; only a contact_telegram entry supplies it, and
        // other label keys are ignored.
        QTest::newRow("telegram only from the checkout")
            << QByteArray(
                   "{'telegram':'@stored','contact_fields':[{'label_key':'contact_instagram','value':'x'}]}")
            << ""
            << ""
            << "";
        // Entries that are not objects, or lack a value, are skipped without error.
        QTest::newRow("malformed entries ignored")
            << QByteArray("{'phone':'+1','contact_fields':[3,'x',{'label_key':'contact_phone'}]}") << ""
            << "+1"
            << "";
    }
    void effectiveContacts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, telegram);
        const Participant participant = parsed(json);
        QCOMPARE(effectiveEmail(participant), email);
        QCOMPARE(effectivePhone(participant), phone);
        QCOMPARE(telegramContact(participant), telegram);
    }

    void badges_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("badge");
        // Zero tickets gives no badge, even when entered_status says entered.
        QTest::newRow("no tickets to check")
            << QByteArray("{'tickets_total':0,'entered_status':'entered'}") << int(CheckInBadge::None);
        QTest::newRow("entered")
            << QByteArray("{'tickets_total':2,'tickets_checked_in':2,'entered_status':'entered'}")
            << int(CheckInBadge::Entered);
        // The counts decide the badge: 1 of 3 is Partial even though the status says not_entered.
        QTest::newRow("partial 1 of 3")
            << QByteArray("{'tickets_total':3,'tickets_checked_in':1,'entered_status':'not_entered'}")
            << int(CheckInBadge::Partial);
        // Whole-number floats count as numbers.
        QTest::newRow("counts as floats")
            << QByteArray("{'tickets_total':3.0,'tickets_checked_in':1.0}") << int(CheckInBadge::Partial);
        QTest::newRow("none yet") << QByteArray("{'tickets_total':1,'tickets_checked_in':0}")
                                  << int(CheckInBadge::NotEntered);
        QTest::newRow("counts absent") << QByteArray("{}") << int(CheckInBadge::None);
        // A count given as text is not converted, so it reads like an absent count.
        QTest::newRow("counts as text") << QByteArray("{'tickets_total':'2'}") << int(CheckInBadge::None);
    }
    void badges()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, badge);
        QCOMPARE(int(checkInBadge(parsed(json))), badge);
    }

    void answersAndTimes()
    {
        // The JSON mixes a numeric and a text custom_field_id, a float count, and an answer with
        // no value.
        const Participant participant =
            parsed("{'participant_key':'k 1','last_order_at':'2026-05-01T10:00:00.000Z', "
                   "'custom_answers':[{'custom_field_id':7,'label':'Size','value':'M'},{'custom_field_id':'"
                   "x8','label':'Diet'}], 'orders_count':2.0,'tickets_count':3}");
        QCOMPARE(participant.participant_key, QStringLiteral("k 1"));
        QCOMPARE(participant.orders_count, 2);
        QCOMPARE(participant.tickets_count, 3);
        QVERIFY(participant.last_order_at);
        QCOMPARE(participant.last_order_at->toUTC(), QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(participant.custom_answers.size(), 2);
        // A numeric field id 7 becomes the string "7", so ids of both kinds share one type.
        QCOMPARE(participant.custom_answers.at(0).fieldId, QStringLiteral("7"));
        QCOMPARE(participant.custom_answers.at(1).fieldId, QStringLiteral("x8"));
        QCOMPARE(participant.custom_answers.at(1).value, QString());
        // A timestamp that cannot be parsed leaves last_order_at empty instead of failing the
        // whole parse.
        QVERIFY(!parsed("{'last_order_at':'yesterday'}").last_order_at);
    }

    void exportHints_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("hint");
        // The title is trimmed and an empty entered filter is left out, giving
        // participants-title-yyyy-MM-dd.
        QTest::newRow("all") << " Jazz night "
                             << ""
                             << "participants-Jazz night-2025-05-01";
        QTest::newRow("not yet") << "Jazz night"
                                 << "no"
                                 << "participants-Jazz night-no-2025-05-01";
        // A blank title is replaced by 'event', and the entered filter sits before the date.
        QTest::newRow("no name") << "  "
                                 << "yes"
                                 << "participants-event-yes-2025-05-01";
    }
    void exportHints()
    {
        QFETCH(QString, title);
        QFETCH(QString, entered);
        QFETCH(QString, hint);
        QCOMPARE(participantsExportHint(title, entered, QDate(2025, 5, 1)), hint);
    }
};

QTEST_GUILESS_MAIN(TestParticipantRules)
#include "tst_participantrules.moc"
