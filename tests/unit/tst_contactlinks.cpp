/*
 * Covers the contactlink URL builders and the ContactLinks object that opens their URLs through a
 * HostBridge. Table rows turn typed addresses, numbers and handles into fully encoded strings,
 * where an empty expected string means the built URL encodes to nothing and would not be opened.
 * The last test puts a recording opener on the host and a fake handler probe on ContactLinks. It
 * then checks which links reach the opener and in what order, that only WhatsApp asks the probe,
 * and that a refusal by the builder or by the opener makes the open call return false.
 */
#include "host/ContactLinks.h"
#include "host/HostBridge.h"

#include <QtTest>

using namespace tivora;

// The links that reach a buyer: what each helper opens, and what it refuses to make from
// text a buyer typed.
class TestContactLinks : public QObject {
    Q_OBJECT

private slots:
    void mailLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("link"); // empty: nothing is opened
        // The address is trimmed, and nothing is appended when subject and body are empty.
        QTest::newRow("plain, trimmed") << "  ana@example.com "
                                        << ""
                                        << ""
                                        << "mailto:ana@example.com";
        // Spaces become %20 rather than +, and the comma and ampersand in the body are
        // percent-encoded so they cannot split the query.
        QTest::newRow("subject and body with %20")
            << "ana@example.com"
            << "Your tickets"
            << "See you, Ana & Co"
            << "mailto:ana@example.com?subject=Your%20tickets&body=See%20you%2C%20Ana%20%26%20Co";
        QTest::newRow("plus address kept") << "ana+gigs@example.com"
                                           << ""
                                           << ""
                                           << "mailto:ana+gigs@example.com";
        // The domain is percent-encoded as well, not converted to an ASCII-compatible form.
        QTest::newRow("cyrillic encoded")
            << "иван@пример.рф"
            << ""
            << ""
            << "mailto:%D0%B8%D0%B2%D0%B0%D0%BD@%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80."
               "%D1%80%D1%84";
        // This row and those after it each hold a character that would add a header, recipient or
        // fragment, or leave more or less than one plain address; all are refused outright rather
        // than escaped.
        QTest::newRow("question mark adds a copy") << "guest@example.com?cc=boss@example.com"
                                                   << ""
                                                   << ""
                                                   << "";
        QTest::newRow("ampersand adds a header") << "guest@example.com&subject=hi"
                                                 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("fragment") << "guest@example.com#x"
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("percent escape") << "guest%40x@example.com"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("inner space") << "guest @example.com"
                                     << ""
                                     << ""
                                     << "";
        // A line break could smuggle a bcc header, so it is refused like the query characters.
        QTest::newRow("line break") << "guest@example.com\nbcc:x@y.z"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("two recipients") << "a@example.com,b@example.com"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("no at sign") << "guest.example.com"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("blank") << "   "
                               << ""
                               << ""
                               << "";
    }
    void mailLinks()
    {
        QFETCH(QString, address);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, link);
        // FullyEncoded shows the escapes exactly as they would be handed to the system.
        QCOMPARE(contactlink::mail(address, subject, body).toString(QUrl::FullyEncoded), link);
    }

    void phoneLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("appHandled");
        QTest::addColumn<QString>("link");
        // Spaces, brackets and dashes are dropped and only a leading plus survives.
        QTest::newRow("call, normalised") << "tel"
                                          << " +7 (912) 345-67-89 "
                                          << "" << false << "tel:+79123456789";
        // A plus that is not first is removed: "8 800+1" becomes 88001.
        QTest::newRow("call, inner plus dropped") << "tel"
                                                  << "8 800+1"
                                                  << "" << false << "tel:88001";
        // Text with no digits yields no link at all.
        QTest::newRow("call, no digits") << "tel"
                                         << "call me"
                                         << "" << false << "";
        // The SMS text goes in a body parameter, with spaces as %20.
        QTest::newRow("sms with a body") << "sms"
                                         << "+381 64 123"
                                         << "See you soon" << false << "sms:+38164123?body=See%20you%20soon";
        // The slash is stripped like any other separator, and with no text no query is added.
        QTest::newRow("sms without a body") << "sms"
                                            << "064/123"
                                            << "" << false << "sms:064123";
        QTest::newRow("sms, blank") << "sms"
                                    << "  "
                                    << "Hi" << false << "";
        // wa.me takes the number without its plus.
        QTest::newRow("whatsapp web, digits only") << "whatsapp"
                                                   << "+7 (912) 345-67-89"
                                                   << "" << false << "https://wa.me/79123456789";
        QTest::newRow("whatsapp web with text")
            << "whatsapp"
            << "+381641234"
            << "Hi there" << false << "https://wa.me/381641234?text=Hi%20there";
        // appHandled switches to the app scheme with the number as a phone parameter; text follows
        // after &, with its own ampersand encoded.
        QTest::newRow("whatsapp app") << "whatsapp"
                                      << "+7 (912) 345-67-89"
                                      << "" << true << "whatsapp://send?phone=79123456789";
        QTest::newRow("whatsapp app with text")
            << "whatsapp"
            << "381641234"
            << "Hi & bye" << true << "whatsapp://send?phone=381641234&text=Hi%20%26%20bye";
        // A lone plus leaves no digits, so even the app form is refused.
        QTest::newRow("whatsapp, only a plus") << "whatsapp"
                                               << "+"
                                               << "" << true << "";
    }
    void phoneLinks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(bool, appHandled);
        QFETCH(QString, link);
        // kind picks the builder; any value other than tel or sms goes to whatsApp, so appHandled
        // only matters in those rows.
        const QUrl url = kind == "tel"   ? contactlink::phone(number)
                         : kind == "sms" ? contactlink::sms(number, text)
                                         : contactlink::whatsApp(number, text, appHandled);
        QCOMPARE(url.toString(QUrl::FullyEncoded), link);
    }

    void telegramLinks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("link");
        // Any number of leading at signs is stripped before the handle becomes the t.me path.
        QTest::newRow("one at") << "@handle"
                                << "https://t.me/handle";
        QTest::newRow("two ats") << "@@handle"
                                 << "https://t.me/handle";
        QTest::newRow("bare handle, trimmed") << "  handle "
                                              << "https://t.me/handle";
        // Values already starting with http or https are kept, with the scheme lowercased as QUrl
        // does.
        QTest::newRow("https unchanged") << "https://t.me/some_channel"
                                         << "https://t.me/some_channel";
        QTest::newRow("http unchanged, any case") << "HTTP://example.com/tg"
                                                  << "http://example.com/tg";
        // A handle holding / or ? is encoded into one path segment, so it cannot reach another
        // path or add a query.
        QTest::newRow("a path stays one segment") << "@a/b?c"
                                                  << "https://t.me/a%2Fb%3Fc";
        // Nothing left after stripping at signs or trimming means no link.
        QTest::newRow("ats only") << "@@@"
                                  << "";
        QTest::newRow("blank") << "  "
                               << "";
    }
    void telegramLinks()
    {
        QFETCH(QString, value);
        QFETCH(QString, link);
        QCOMPARE(contactlink::telegram(value).toString(QUrl::FullyEncoded), link);
    }

    // Every helper goes through the host's opener, and says whether it was opened.
    void helpersGoThroughTheOpener()
    {
        HostBridge host;
        QList<QUrl> opened;
        bool systemOpens = true;
        // Records every URL the host would open and reports success from systemOpens, so the
        // system can be made to refuse later on.
        host.setOpener([&](const QUrl &url) {
            opened.append(url);
            return systemOpens;
        });
        ContactLinks links(&host);
        QStringList probed;
        bool whatsAppInstalled = false;
        // Stands in for asking whether a scheme has a handler, recording each scheme asked and
        // answering with whatsAppInstalled.
        links.setHandlerProbe([&](const QString &scheme) {
            probed.append(scheme);
            return whatsAppInstalled;
        });

        QVERIFY(links.openMail("ana@example.com", "Hi there"));
        QVERIFY(links.openPhone("+7 912"));
        QVERIFY(links.openSms("+7 912", "Hi"));
        // With no app the link falls back to wa.me; once the flag flips, the app scheme is used,
        // so the probe is asked twice.
        QVERIFY(links.openWhatsApp("+7 912"));
        whatsAppInstalled = true;
        QVERIFY(links.openWhatsApp("+7 912"));
        QVERIFY(links.openTelegram("@@crowd"));
        // Mail, phone, SMS and Telegram never consult the probe.
        QCOMPARE(probed, QStringList({"whatsapp", "whatsapp"}));
        QStringList links_;
        for (const QUrl &url : opened)
            links_.append(url.toString(QUrl::FullyEncoded));
        // openMail given only a subject adds no body parameter, and the phone links lose their
        // space: "+7 912" becomes +7912.
        QCOMPARE(links_,
                 QStringList({"mailto:ana@example.com?subject=Hi%20there", "tel:+7912", "sms:+7912?body=Hi",
                              "https://wa.me/7912", "whatsapp://send?phone=7912", "https://t.me/crowd"}));

        // An injected address never reaches the system; no handler (no SMS app) is a failure.
        opened.clear();
        // A refused build returns false without calling the opener at all.
        QVERIFY(!links.openMail("guest@example.com?cc=boss@example.com&subject=hi"));
        QVERIFY(!links.openPhone(""));
        QVERIFY(opened.isEmpty());
        // When the opener fails, openSms still hands it the URL but returns false.
        systemOpens = false;
        QVERIFY(!links.openSms("+7 912", "Hi"));
        // The one recorded URL shows the failure came from the opener, not the builder.
        QCOMPARE(opened.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestContactLinks)
#include "tst_contactlinks.moc"
