/*
 * Tests which addresses may be handed to the system opener, how contact links are built from
 * user-entered parts, and how command-line arguments become deep links. externalUrlProblem accepts
 * or refuses an address by its scheme, and for web schemes also by whether it has a host.
 * HostBridge applies the same check before calling whatever opener was installed with setOpener.
 * contactUrl returns an empty URL for any part that could add recipients, headers or parameters.
 * receiveArguments emits deepLinkReceived once for each matching argument and remembers the last
 * one as currentDeepLink.
 */
#include "host/ExternalUrl.h"
#include "host/HostBridge.h"

#include <QTest>

using namespace tivora;

class TestExternalUrl : public QObject {
    Q_OBJECT

private slots:
    // Allowed schemes are web, mail, phone, text message and whatsapp. The app's own scheme, file,
    // javascript, relative paths and bare words are refused, and so is a web address without a
    // host.
    void openable_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://tivora.app/e/1" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("mail") << "mailto:ana@example.org" << true;
        QTest::newRow("phone") << "tel:+381601234567" << true;
        QTest::newRow("sms") << "sms:+381601234567" << true;
        QTest::newRow("whatsapp") << "whatsapp://send?phone=381601234567" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/events/1" << false;
        QTest::newRow("plain word") << "tickets" << false;
        QTest::newRow("own scheme") << "tivora://auth/apple" << false;
        QTest::newRow("web without host") << "https:///x" << false;
    }

    void openable()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // externalUrlProblem returns a description only when the address is refused, so an empty
        // optional means the address is allowed.
        QCOMPARE(!externalUrlProblem(address).has_value(), allowed);
    }

    // Each row gives a scheme, a user part and the expected URL text. An empty expected string
    // means contactUrl refused the part and returned an empty QUrl, whose toString is empty.
    void contactParts_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("url");
        // Spaces around a mail address are trimmed before the URL is built.
        QTest::newRow("e-mail") << "mailto"
                                << " ana@example.org "
                                << "mailto:ana@example.org";
        QTest::newRow("phone") << "tel"
                               << "+381601234567"
                               << "tel:+381601234567";
        // A mail part containing ?, &, # or % is refused, so no query, extra header field or
        // encoded character can be carried along.
        QTest::newRow("extra recipient") << "mailto"
                                         << "ana@example.org?cc=x@y.z"
                                         << "";
        QTest::newRow("attachment") << "mailto"
                                    << "a@b.c&attach=/etc/passwd"
                                    << "";
        QTest::newRow("fragment") << "mailto"
                                  << "a@b.c#x"
                                  << "";
        QTest::newRow("percent") << "mailto"
                                 << "a%40b.c"
                                 << "";
        // For phone-like schemes the spaces are removed, so "+381 60 123" becomes "tel:+38160123".
        QTest::newRow("spaces between digits") << "tel"
                                               << "+381 60 123"
                                               << "tel:+38160123";
        // A mail part must hold exactly one @ with text on both sides. Commas, semicolons, angle
        // brackets and inner spaces are all refused, whatever follows them.
        QTest::newRow("comma adds a recipient") << "mailto"
                                                << "a@x.org,b@evil.org"
                                                << "";
        QTest::newRow("semicolon adds a recipient") << "mailto"
                                                    << "a@x.org;b@evil.org"
                                                    << "";
        QTest::newRow("angle brackets") << "mailto"
                                        << "<a@x.org>"
                                        << "";
        QTest::newRow("two @") << "mailto"
                               << "a@b@x.org"
                               << "";
        QTest::newRow("no @") << "mailto"
                              << "ana.example.org"
                              << "";
        QTest::newRow("nothing before @") << "mailto"
                                          << "@x.org"
                                          << "";
        QTest::newRow("nothing after @") << "mailto"
                                         << "ana@"
                                         << "";
        // A no-break space inside a mail address is refused rather than treated as an ordinary
        // space to trim.
        QTest::newRow("no-break space in a mail address") << "mailto" << QString("a\u00a0b@x.org") << "";
        QTest::newRow("header after a space") << "mailto"
                                              << "a@x.org cc:b@evil.org"
                                              << "";
        // The scheme is matched without regard to case, so writing it in capitals does not skip
        // the mail checks.
        QTest::newRow("scheme in capitals") << "MAILTO"
                                            << "a@x.org,b@evil.org"
                                            << "";
        // A phone part keeps its digits, a leading plus, parentheses, hyphens and dots. "+1 (555)
        // 123-45.67" loses only its spaces.
        QTest::newRow("phone written out") << "tel"
                                           << "+1 (555) 123-45.67"
                                           << "tel:+1(555)123-45.67";
        QTest::newRow("several spaces") << "tel"
                                        << "060  123"
                                        << "tel:060123";
        QTest::newRow("text message") << "sms"
                                      << "+381 60 123"
                                      << "sms:+38160123";
        QTest::newRow("text message with a body") << "sms"
                                                  << "+38160123?body=x"
                                                  << "";
        // A plus is accepted only at the very start and directly before the number. "+ 381" is
        // refused even though removing the space would make it valid.
        QTest::newRow("plus inside") << "tel"
                                     << "381+60"
                                     << "";
        QTest::newRow("space after plus") << "tel"
                                          << "+ 381"
                                          << "";
        // Letters, commas, semicolons, star and hash, tabs, and digits from non-ASCII scripts are
        // each refused in a phone part.
        QTest::newRow("letters") << "tel"
                                 << "+381 CALL"
                                 << "";
        QTest::newRow("comma in a phone") << "tel"
                                          << "+381,60"
                                          << "";
        QTest::newRow("phone extension parameter") << "tel"
                                                   << "+381;ext=1"
                                                   << "";
        QTest::newRow("star and hash") << "tel"
                                       << "*123#"
                                       << "";
        QTest::newRow("tab between digits") << "tel" << QString("381\t60") << "";
        QTest::newRow("digits of another script") << "tel" << QString("\u0663\u0668\u0661") << "";
        // A phone part made only of punctuation, with no digit, is refused.
        QTest::newRow("punctuation only") << "tel"
                                          << "()-."
                                          << "";
        QTest::newRow("mail address as a phone") << "sms"
                                                 << "a@x.org"
                                                 << "";
        // The newline followed by "Bcc:" shows what a control character could append to a mail
        // link. Any part containing one is refused.
        QTest::newRow("control character") << "mailto" << QString("a@b.c\nBcc: x") << "";
        QTest::newRow("empty") << "tel"
                               << ""
                               << "";
        // Only the contact schemes are accepted, so file gives an empty URL whatever the part is.
        QTest::newRow("scheme not allowed") << "file"
                                            << "etc"
                                            << "";
    }

    void contactParts()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, part);
        QFETCH(QString, url);
        QCOMPARE(contactUrl(scheme, part).toString(), url);
    }

    // The scope check sits in front of the system opener, whichever opener is plugged in.
    void bridgeOpensOnlyAllowedAddresses_data() { openable_data(); }

    // Each openable row is replayed through HostBridge with an opener that records its calls. An
    // allowed address reaches the opener exactly once and returns empty error text. A refused
    // address returns an error, and the opener is never called.
    void bridgeOpensOnlyAllowedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        HostBridge bridge;
        QList<QUrl> opened;
        bridge.setOpener([&opened](const QUrl &url) {
            opened.append(url);
            // Returning true tells the bridge that the system did open the address.
            return true;
        });
        const QString error = bridge.openExternalUrl(address);
        QCOMPARE(error.isEmpty(), allowed);
        QCOMPARE(opened.size(), allowed ? 1 : 0);
    }

    // A missing opener and an opener that returns false both make openExternalUrl return a
    // non-empty error.
    void bridgeReportsWhatTheSystemCouldNotOpen()
    {
        HostBridge bridge;
        QVERIFY(!bridge.openExternalUrl("https://tivora.app").isEmpty()); // no opener at all
        bridge.setOpener([](const QUrl &) { return false; });
        QVERIFY(!bridge.openExternalUrl("https://tivora.app").isEmpty());
    }

    // Only arguments in the app's own scheme count as links, in any letter case and followed by
    // ://. They are passed on exactly as written. Options, other schemes and the bare scheme name
    // are ignored.
    void deepLinksOfACommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("sign-in answer") << QStringList{"tivora://auth/apple?state=1&id_token=t"}
                                        << QStringList{"tivora://auth/apple?state=1&id_token=t"};
        QTest::newRow("capitals") << QStringList{"TIVORA://events/1"} << QStringList{"TIVORA://events/1"};
        QTest::newRow("other scheme") << QStringList{"https://x"} << QStringList{};
        QTest::newRow("plain word") << QStringList{"word"} << QStringList{};
        QTest::newRow("option") << QStringList{"--platform", "xcb"} << QStringList{};
        QTest::newRow("scheme name alone") << QStringList{"tivora"} << QStringList{};
        QTest::newRow("two links, others between")
            << QStringList{"tivora://a", "x", "tivora://b"} << QStringList{"tivora://a", "tivora://b"};
    }

    void deepLinksOfACommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, links);
        HostBridge bridge;
        QList<QStringList> events;
        // Each emission is recorded separately, which shows one signal per link, each carrying a
        // list with a single element.
        connect(&bridge, &HostBridge::deepLinkReceived, this,
                [&events](const QStringList &urls) { events.append(urls); });
        bridge.receiveArguments(arguments);
        QCOMPARE(events.size(), links.size());
        for (qsizetype i = 0; i < links.size(); ++i)
            QCOMPARE(events.at(i), QStringList{links.at(i)});
        // currentDeepLink holds the last link seen, or an empty string when no argument matched.
        QCOMPARE(bridge.currentDeepLink(), links.isEmpty() ? QString() : links.last());
    }
};

QTEST_GUILESS_MAIN(TestExternalUrl)
#include "tst_externalurl.moc"
