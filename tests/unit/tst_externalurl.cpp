#include "host/ExternalUrl.h"
#include "host/HostBridge.h"

#include <QTest>

using namespace tivora;

class TestExternalUrl : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(!externalUrlProblem(address).has_value(), allowed);
    }

    void contactParts_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("url");
        QTest::newRow("e-mail") << "mailto"
                                << " ana@example.org "
                                << "mailto:ana@example.org";
        QTest::newRow("phone") << "tel"
                               << "+381601234567"
                               << "tel:+381601234567";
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
        QTest::newRow("space inside") << "tel"
                                      << "+381 60 123"
                                      << "";
        QTest::newRow("control character") << "mailto" << QString("a@b.c\nBcc: x") << "";
        QTest::newRow("empty") << "tel"
                               << ""
                               << "";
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

    void bridgeOpensOnlyAllowedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        HostBridge bridge;
        QList<QUrl> opened;
        bridge.setOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        const QString error = bridge.openExternalUrl(address);
        QCOMPARE(error.isEmpty(), allowed);
        QCOMPARE(opened.size(), allowed ? 1 : 0);
    }

    void bridgeReportsWhatTheSystemCouldNotOpen()
    {
        HostBridge bridge;
        QVERIFY(!bridge.openExternalUrl("https://tivora.app").isEmpty()); // no opener at all
        bridge.setOpener([](const QUrl &) { return false; });
        QVERIFY(!bridge.openExternalUrl("https://tivora.app").isEmpty());
    }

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
        connect(&bridge, &HostBridge::deepLinkReceived, this,
                [&events](const QStringList &urls) { events.append(urls); });
        bridge.receiveArguments(arguments);
        QCOMPARE(events.size(), links.size());
        for (qsizetype i = 0; i < links.size(); ++i)
            QCOMPARE(events.at(i), QStringList{links.at(i)});
        QCOMPARE(bridge.currentDeepLink(), links.isEmpty() ? QString() : links.last());
    }
};

QTEST_GUILESS_MAIN(TestExternalUrl)
#include "tst_externalurl.moc"
