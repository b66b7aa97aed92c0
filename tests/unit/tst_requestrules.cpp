/*
 * Checks the request helpers as pure functions: the query string built from ordered parameters,
 * the file name and free path for a download, the language sent with requests, and the base
 * address taken from the environment or the build. Each case is a data row fed to one slot, so a
 * new case is one more row. Only downloadNameNeverOverwrites touches the disk, and only inside a
 * temporary folder.
 */
#include "api/AuthorizedDownload.h"
#include "api/ClientHeaders.h"
#include "api/QueryString.h"
#include "config/Env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora;

// QueryParams has to be a registered metatype to serve as a QTest data column, so addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(tivora::QueryParams)

class TestRequestRules : public QObject {
    Q_OBJECT

private slots:
    void queryString_data()
    {
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<QString>("expected");

        // Null and empty values are dropped while the rest keep their places: page and per_page
        // stay, search and status vanish.
        QTest::newRow("skips empty and null")
            << QueryParams{{"page", 2}, {"search", QString()}, {"status", QVariant()}, {"per_page", 20}}
            << "?page=2&per_page=20";
        // When every value is dropped the result is the empty string, not a lone "?".
        QTest::newRow("all empty adds nothing")
            << QueryParams{{"search", QString("")}, {"status", QVariant()}} << "";
        QTest::newRow("no params") << QueryParams{} << "";
        // Form encoding: a space becomes "+", while "&" and "/" are percent-encoded so they cannot
        // split or nest the value, and a non-ASCII letter is sent as its UTF-8 bytes.
        QTest::newRow("form encoding")
            << QueryParams{{"search", QString("rock & roll/ё")}} << "?search=rock+%26+roll%2F%D1%91";
        QTest::newRow("booleans and numbers")
            << QueryParams{{"a", true}, {"b", false}, {"c", 1.5}, {"d", 0}} << "?a=true&b=false&c=1.5&d=0";
        // List items are joined with commas before encoding, so the comma itself shows as %2C and
        // the space in "a b" still becomes "+".
        QTest::newRow("lists joined by commas")
            << QueryParams{{"ids", QVariantList{1, 2, 3}}, {"tags", QStringList{"a b", "c"}}}
            << "?ids=1%2C2%2C3&tags=a+b%2Cc";
        // Parameters follow the order they were given in, not key order.
        QTest::newRow("keeps the given order") << QueryParams{{"z", 1}, {"a", 2}} << "?z=1&a=2";
    }

    void queryString()
    {
        QFETCH(QueryParams, params);
        QFETCH(QString, expected);
        QCOMPARE(tivora::queryString(params), expected);
    }

    void downloadName_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");

        // A run of spaces and slashes collapses into one underscore: "Rock night / guests" gives
        // "Rock_night_guests".
        QTest::newRow("space slash space") << "Rock night / guests"
                                           << "csv"
                                           << "Rock_night_guests.csv";
        // When no letter or digit is left, the base name falls back to "export".
        QTest::newRow("only punctuation") << "!?.,/"
                                          << "xlsx"
                                          << "export.xlsx";
        QTest::newRow("separators alone") << " _-_ "
                                          << "csv"
                                          << "export.csv";
        // Unlike other punctuation, a bracket leaves one underscore behind, so "(VIP)" keeps a
        // mark at each end while leading and trailing spaces are still trimmed.
        QTest::newRow("closing bracket keeps its mark") << "Guests (VIP)"
                                                        << "csv"
                                                        << "Guests_VIP_.csv";
        QTest::newRow("opening bracket keeps its mark") << "(VIP) guests"
                                                        << "csv"
                                                        << "_VIP_guests.csv";
        // The base is cut to 60 characters before the extension is added.
        QTest::newRow("80 letters cut to 60")
            << QString(80, QLatin1Char('a')) << "csv" << QString(60, QLatin1Char('a')) + ".csv";
        QTest::newRow("cyrillic kept") << "  Гости ёлки  "
                                       << "CSV"
                                       << "Гости_ёлки.csv";
        // The extension is lowercased and a leading dot is dropped; an empty one becomes "bin".
        QTest::newRow("extension dot and case") << "list"
                                                << ".XLSX"
                                                << "list.xlsx";
        QTest::newRow("no extension") << "list"
                                      << ""
                                      << "list.bin";
        QTest::newRow("underscore and hyphen") << "a_b-c"
                                               << "pdf"
                                               << "a_b-c.pdf";
    }

    void downloadName()
    {
        QFETCH(QString, hint);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        QCOMPARE(downloadFileName(hint, extension), expected);
    }

    // The first call finds the name free; once an empty a.csv exists the next call adds " (1)"
    // before the extension, so an earlier download is never replaced.
    void downloadNameNeverOverwrites()
    {
        QTemporaryDir dir;
        QCOMPARE(uniqueFilePath(dir.path(), "a.csv"), dir.filePath("a.csv"));
        QFile(dir.filePath("a.csv")).open(QIODevice::WriteOnly);
        QCOMPARE(uniqueFilePath(dir.path(), "a.csv"), dir.filePath("a (1).csv"));
    }

    void requestLanguage_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        // The interface language wins when supported and is lowercased ("RU" gives "ru"); an
        // unsupported one falls through to the system list, where only the language part of a tag
        // such as "sr-Latn-RS" counts. With no match anywhere the answer is "en".
        QTest::newRow("interface language") << "RU" << QStringList{"en-US"} << "ru";
        QTest::newRow("unknown interface language, system serbian")
            << "de" << QStringList{"sr-Latn-RS"} << "sr";
        QTest::newRow("nothing matches") << "de" << QStringList{"fr-FR", "ru-RU"} << "en";
        QTest::newRow("no language at all") << "" << QStringList{} << "en";
    }

    void requestLanguage()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QCOMPARE(chooseRequestLanguage(current, system), expected);
    }

    void baseUrlOverride_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("baseUrl");
        QTest::newRow("https, slashes stripped") << "https://api.example.org/api/organizer/v1//" << true
                                                 << "https://api.example.org/api/organizer/v1";
        QTest::newRow("http loopback v4")
            << "http://127.0.0.1:8080/api" << true << "http://127.0.0.1:8080/api";
        QTest::newRow("http loopback range") << "http://127.1.2.3/api" << true << "http://127.1.2.3/api";
        QTest::newRow("http localhost") << "http://localhost:1/x" << true << "http://localhost:1/x";
        QTest::newRow("http loopback v6") << "http://[::1]:9/x" << true << "http://[::1]:9/x";
        QTest::newRow("http elsewhere") << "http://example.org/api" << false << "";
        QTest::newRow("http private range") << "http://192.168.1.5/api" << false << "";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/api" << false << "";
        QTest::newRow("not an address") << "just words" << false << "";
    }

    void baseUrlOverride()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QFETCH(QString, baseUrl);
        // A freshly made QProcessEnvironment is empty, so the override is the only variable Env
        // sees.
        QProcessEnvironment environment;
        environment.insert("TIVORA_API_BASE_URL", value);
        QString error;
        const std::optional<Env> env = Env::fromEnvironment(environment, &error);
        QCOMPARE(env.has_value(), accepted);
        // A refused value yields no Env at all, and the error names the variable so the user knows
        // what to change.
        if (accepted) {
            QCOMPARE(env->apiBaseUrl, baseUrl);
        } else {
            QVERIFY(error.contains("TIVORA_API_BASE_URL"));
        }
    }

    // The built-in record must be https with no trailing slash, and none of the four sign-in
    // settings is set in this build.
    void buildRecord()
    {
        const Env env = Env::fromBuild();
        QVERIFY(!env.apiBaseUrl.endsWith('/'));
        QVERIFY(env.apiBaseUrl.startsWith("https://"));
        QCOMPARE(env.appVersion, QStringLiteral("1.0.0"));
        QCOMPARE(env.platform, QStringLiteral("web"));
        QVERIFY(!env.googleWebClientId && !env.appleServicesId && !env.appleRedirectUri &&
                !env.desktopAuthUrl);
        QCOMPARE(stripTrailingSlashes("https://a/b///"), QStringLiteral("https://a/b"));
    }
};

QTEST_GUILESS_MAIN(TestRequestRules)
#include "tst_requestrules.moc"
