/*
 * Checks the desktop Apple sign-in's pure pieces: the random state token, how readCallback turns
 * the redirect URL's query into a cancellation, a failure or a result, and the JSON body
 * oauthExchangeBody builds for the server exchange. Each callback row sets its whole expected
 * outcome as one string, so one comparison checks the kind, the message and each field together.
 */
#include "signin/AppleDesktopSignIn.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace tivora;

// How the answer of the desktop sign-in page is read, and what the exchange sends.
class TestAppleAnswer : public QObject {
    Q_OBJECT

private slots:
    void state()
    {
        const QString first = AppleDesktopSignIn::makeState();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch());
        // Two calls differ, so the state is made fresh each time; 32 hex digits hold 128 bits.
        QVERIFY(first != AppleDesktopSignIn::makeState());
    }

    void callback_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("outcome"); // "cancelled", "failed: message" or "token|name|code"
        // "+" in the name decodes to a space, "%2B" to a literal plus, and a blank name or empty
        // code counts as absent.
        QTest::newRow("complete") << "state=S&id_token=T&name=Ana%20Kovač&code=C"
                                  << "T|Ana Kovač|C";
        QTest::newRow("form-encoded name") << "state=S&id_token=T&name=Jane+Doe&code=C"
                                           << "T|Jane Doe|C";
        QTest::newRow("encoded plus kept") << "state=S&id_token=T&name=A%2BB"
                                           << "T|A+B|-";
        QTest::newRow("no name, no code") << "state=S&id_token=T"
                                          << "T|-|-";
        QTest::newRow("blank name") << "state=S&id_token=T&name=%20%20"
                                    << "T|-|-";
        QTest::newRow("empty code") << "state=S&id_token=T&code="
                                    << "T|-|-";
        QTest::newRow("cancelled") << "state=S&error=cancelled"
                                   << "cancelled";
        // An error is read before the state, since a closed popup without any state still counts
        // as a cancellation.
        QTest::newRow("popup closed, no state") << "error=popup_closed_by_user"
                                                << "cancelled";
        QTest::newRow("provider error") << "state=S&error=invalid_client"
                                        << "failed: invalid_client";
        // A missing or different state fails before the token is looked at.
        QTest::newRow("other state") << "state=X&id_token=T"
                                     << "failed: State mismatch in Apple callback";
        QTest::newRow("no state") << "id_token=T"
                                  << "failed: State mismatch in Apple callback";
        QTest::newRow("no token") << "state=S"
                                  << "failed: Apple did not return an identityToken";
        QTest::newRow("empty token") << "state=S&id_token="
                                     << "failed: Apple did not return an identityToken";
    }

    void callback()
    {
        QFETCH(QString, query);
        QFETCH(QString, outcome);
        // "S" is the expected state, matching the rows that pass.
        const ProviderOutcome read = AppleDesktopSignIn::readCallback("tivora://auth/apple?" + query, "S");
        QString got;
        if (read.cancelled())
            got = "cancelled";
        else if (read.error)
            got = "failed: " + read.error->message;
        else
            got = read.result->idToken + '|' + read.result->name.value_or("-") + '|' +
                  read.result->authorizationCode.value_or("-");
        QCOMPARE(got, outcome);
    }

    void exchangeBody_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("timeZone");
        QTest::addColumn<QString>("body");
        QTest::newRow("apple, everything")
            << "apple" << true << "Europe/Belgrade"
            << R"({"apple_authorization_code":"C","id_token":"T","locale":"sr","name":"Ana","timezone":"Europe/Belgrade"})";
        QTest::newRow("apple, no name, no zone")
            << "apple" << false << ""
            << R"({"apple_authorization_code":"C","id_token":"T","locale":"sr"})";
        QTest::newRow("google never sends a code")
            << "google" << true << "UTC"
            << R"({"id_token":"T","locale":"sr","name":"Ana","timezone":"UTC"})";
    }

    void exchangeBody()
    {
        QFETCH(QString, provider);
        QFETCH(bool, named);
        QFETCH(QString, timeZone);
        QFETCH(QString, body);
        const ProviderResult result{"T", named ? std::optional<QString>("Ana") : std::nullopt, QString("C")};
        const QJsonObject sent = oauthExchangeBody(provider, result, "sr", timeZone);
        // The compact JSON has its keys in alphabetical order, so the whole body is compared as
        // one string; a missing name, an empty time zone, and the code for google are left out
        // rather than sent empty.
        QCOMPARE(QString::fromUtf8(QJsonDocument(sent).toJson(QJsonDocument::Compact)), body);
    }
};

QTEST_GUILESS_MAIN(TestAppleAnswer)
#include "tst_appleanswer.moc"
