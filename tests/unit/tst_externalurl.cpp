#include "opener/ExternalUrl.h"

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
};

QTEST_GUILESS_MAIN(TestExternalUrl)
#include "tst_externalurl.moc"
