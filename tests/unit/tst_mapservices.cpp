/*
 * Tests the default and overridden map service addresses read by Env::fromEnvironment, and the
 * request built for those public services. An empty environment gives the built-in geocoder, tile
 * and web map addresses. Each variable can replace one of them, but a refused value makes
 * fromEnvironment return nothing and fill the error text. The last slot checks that
 * publicServiceRequest sends a product user agent and none of the session headers.
 */
#include "api/PublicServiceRequest.h"
#include "config/Env.h"

#include <QtTest>

using namespace tivora;

// Addresses of the public map services and the shape of requests sent to them.
class TestMapServices : public QObject {
    Q_OBJECT

private slots:
    void defaults()
    {
        QString error;
        // An empty QProcessEnvironment yields the defaults. The error text is filled only when a
        // value is refused.
        const std::optional<Env> env = Env::fromEnvironment(QProcessEnvironment(), &error);
        QVERIFY(env);
        QCOMPARE(env->geocoderBaseUrl, QStringLiteral("https://photon.komoot.io"));
        QCOMPARE(env->mapTileTemplate, QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
        QCOMPARE(env->webMapBaseUrl, QStringLiteral("https://www.google.com"));
        // The default tile template must itself pass tileTemplateProblem, which returns an empty
        // string for an acceptable template.
        QVERIFY(tileTemplateProblem(env->mapTileTemplate).isEmpty());
    }

    void overrides_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // empty: refused

        // Trailing slashes are removed, even when there are several, as the web map row shows.
        QTest::newRow("geocoder https, slash stripped") << "TIVORA_GEOCODER_URL"
                                                        << "https://geo.example.org/"
                                                        << "https://geo.example.org";
        // Plain http is accepted only for a loopback host. Any other host, including an address in
        // the 10.x private range, must use https.
        QTest::newRow("geocoder loopback http") << "TIVORA_GEOCODER_URL"
                                                << "http://127.0.0.1:8123"
                                                << "http://127.0.0.1:8123";
        QTest::newRow("geocoder http elsewhere") << "TIVORA_GEOCODER_URL"
                                                 << "http://geo.example.org"
                                                 << "";
        // A value that is not an absolute address is refused.
        QTest::newRow("geocoder not an address") << "TIVORA_GEOCODER_URL"
                                                 << "photon"
                                                 << "";
        QTest::newRow("web map https") << "TIVORA_WEB_MAP_URL"
                                       << "https://maps.example.org//"
                                       << "https://maps.example.org";
        QTest::newRow("web map http private range") << "TIVORA_WEB_MAP_URL"
                                                    << "http://10.0.0.2"
                                                    << "";
        QTest::newRow("tiles loopback http") << "TIVORA_MAP_TILE_URL"
                                             << "http://127.0.0.1:9/tiles/{z}/{x}/{y}.png"
                                             << "http://127.0.0.1:9/tiles/{z}/{x}/{y}.png";
        // Placeholders may sit in the query and appear in any order. Each of {z}, {x} and {y} must
        // appear exactly once, and no other placeholder such as {s} is allowed.
        QTest::newRow("tiles in query order") << "TIVORA_MAP_TILE_URL"
                                              << "https://t.example.org/t?x={x}&y={y}&z={z}"
                                              << "https://t.example.org/t?x={x}&y={y}&z={z}";
        QTest::newRow("tiles without y") << "TIVORA_MAP_TILE_URL"
                                         << "https://t.example.org/{z}/{x}.png"
                                         << "";
        QTest::newRow("tiles without z") << "TIVORA_MAP_TILE_URL"
                                         << "https://t.example.org/{x}/{y}.png"
                                         << "";
        QTest::newRow("tiles x twice") << "TIVORA_MAP_TILE_URL"
                                       << "https://t.example.org/{z}/{x}/{x}/{y}"
                                       << "";
        QTest::newRow("tiles other placeholder") << "TIVORA_MAP_TILE_URL"
                                                 << "https://{s}.t.example.org/{z}/{x}/{y}.png"
                                                 << "";
        QTest::newRow("tiles plain http elsewhere") << "TIVORA_MAP_TILE_URL"
                                                    << "http://t.example.org/{z}/{x}/{y}.png"
                                                    << "";
        QTest::newRow("tiles relative") << "TIVORA_MAP_TILE_URL"
                                        << "/tiles/{z}/{x}/{y}.png"
                                        << "";
    }

    void overrides()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QProcessEnvironment environment;
        // Only one variable is set in each row, so the other addresses keep their defaults.
        environment.insert(variable, value);
        QString error;
        const std::optional<Env> env = Env::fromEnvironment(environment, &error);
        if (expected.isEmpty()) {
            QVERIFY(!env);
            // A refusal names the variable first, followed by " refused: " and the reason.
            QVERIFY2(error.startsWith(variable + " refused: "), qPrintable(error));
            return;
        }
        QVERIFY2(env, qPrintable(error));
        // Picks the field that the row's variable overrides.
        const QString actual = variable == "TIVORA_GEOCODER_URL"  ? env->geocoderBaseUrl
                               : variable == "TIVORA_WEB_MAP_URL" ? env->webMapBaseUrl
                                                                  : env->mapTileTemplate;
        QCOMPARE(actual, expected);
    }

    void publicRequestCarriesNothingOfTheSession()
    {
        const QNetworkRequest request =
            publicServiceRequest(QUrl("http://127.0.0.1:1/tiles/1/0/0.png"), QStringLiteral("1.0.0"));
        // The user agent carries the version passed in, in the form product/version followed by
        // "(desktop)".
        QCOMPARE(request.header(QNetworkRequest::UserAgentHeader).toString(),
                 QStringLiteral("Tivora/1.0.0 (desktop)"));
        // No Authorization header and no header starting with x-client- may be present, with names
        // compared without regard to case.
        for (const QByteArray &name : request.rawHeaderList()) {
            QVERIFY2(name.compare("Authorization", Qt::CaseInsensitive) != 0, name.constData());
            QVERIFY2(!name.toLower().startsWith("x-client-"), name.constData());
        }
        // An empty version still yields the same complete user agent string as above.
        QCOMPARE(publicServiceUserAgent(QString()), QByteArray("Tivora/1.0.0 (desktop)"));
    }
};

QTEST_GUILESS_MAIN(TestMapServices)
#include "tst_mapservices.moc"
