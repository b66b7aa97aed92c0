/*
 * Tests version parsing and ordering, how an update release description is read against the
 * current version "1.0.0", which package addresses are accepted, and how the update endpoint is
 * built from an API base. Most cases are data-driven: each `_data` slot adds named rows, and the
 * matching slot reads them back with QFETCH and checks one call per row. The release rows pass
 * `kKeys` as the platform keys to look for, and an empty expected URL means `read` must yield no
 * release.
 */
#include "update/SemanticVersion.h"
#include "update/UpdateCheck.h"
#include "update/UpdateRelease.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tivora;

namespace {

// Serializes an object compactly; these bytes are what `UpdateRelease::read` receives as a
// description.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds one platform entry. The default signature is non-empty, so a row that needs an entry
// without a signature must build its object by hand, as the "entry without signature is skipped"
// row does.
QJsonObject entry(const QString &url, const QString &signature = QStringLiteral("sig"))
{
    return {{QStringLiteral("url"), url}, {QStringLiteral("signature"), signature}};
}

// The portable key is listed before the plain one; the "portable key first" row depends on this
// order.
const QStringList kKeys{QStringLiteral("linux-x86_64-portable"), QStringLiteral("linux-x86_64")};

} // namespace

class TestUpdateRelease : public QObject {
    Q_OBJECT

private slots:
    // `order` is the exact result expected from `a.compare(b)`: -1, 0 or 1, not just its sign.
    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("patch") << "1.0.1"
                               << "1.0.0" << 1;
        QTest::newRow("equal") << "1.0.0"
                               << "1.0.0" << 0;
        QTest::newRow("leading v") << "v1.2.0"
                                   << "1.2.0" << 0;
        QTest::newRow("numbers, not text") << "1.10.0"
                                           << "1.9.0" << 1;
        QTest::newRow("major wins") << "2.0.0"
                                    << "1.99.99" << 1;
        // A pre-release ranks below the release with the same numbers but above any lower release,
        // as the next row shows.
        QTest::newRow("pre-release before release") << "1.0.1-beta"
                                                    << "1.0.1" << -1;
        QTest::newRow("pre-release after older") << "1.0.1-beta"
                                                 << "1.0.0" << 1;
        // Numeric pre-release identifiers compare as numbers, so 11 beats 2; a numeric identifier
        // ranks below an alphanumeric one.
        QTest::newRow("numeric identifiers as numbers") << "1.0.0-beta.11"
                                                        << "1.0.0-beta.2" << 1;
        QTest::newRow("numeric before alphanumeric") << "1.0.0-1"
                                                     << "1.0.0-alpha" << -1;
        QTest::newRow("longer pre-release later") << "1.0.0-alpha.1"
                                                  << "1.0.0-alpha" << 1;
        QTest::newRow("build ignored") << "1.0.0+abc"
                                       << "1.0.0+def" << 0;
        // This patch number still fits in an unsigned 64-bit integer and must parse, while
        // 99999999999999999999 in `unreadableVersions` does not fit and must be refused.
        QTest::newRow("huge numbers") << "1.0.18446744073709551615"
                                      << "1.0.9" << 1;
    }
    // Each pair is checked in both directions, so `compare` must be antisymmetric.
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto left = SemanticVersion::parse(a);
        const auto right = SemanticVersion::parse(b);
        QVERIFY(left && right);
        QCOMPARE(left->compare(*right), order);
        QCOMPARE(right->compare(*left), -order);
    }

    // Each string names its own row. The list covers missing or extra parts, leading zeros, empty
    // or zero-padded identifiers, an empty build, an uppercase or doubled "v", surrounding spaces,
    // a sign, non-ASCII text and overflow.
    void unreadableVersions_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text :
             {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.0-", "1.0.0-beta..1", "1.0.0-01", "1.0.0+", "V1.0.0",
              "vv1.0.0", "1.0.x", " 1.0.0", "1.0.0 ", "-1.0.0", "1.0.0-bé", "1.0.99999999999999999999"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void unreadableVersions()
    {
        QFETCH(QString, text);
        QVERIFY(!SemanticVersion::parse(text));
    }

    void releases_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("url"); // empty: no update

        const QString https = QStringLiteral("https://updates.example/t.zip");
        const QJsonObject both{
            {QStringLiteral("linux-x86_64"), entry(QStringLiteral("https://u/plain.zip"))},
            {QStringLiteral("linux-x86_64-portable"), entry(QStringLiteral("https://u/p.zip"))}};
        // `QJsonObject` keeps keys sorted, so the plain key comes first in the JSON text. The
        // portable package still wins, which shows that the order of the key list decides, not the
        // order in the document.
        QTest::newRow("portable key first")
            << json({{QStringLiteral("version"), "1.0.1"}, {QStringLiteral("platforms"), both}})
            << "https://u/p.zip";
        QTest::newRow("plain platform key")
            << json({{QStringLiteral("version"), "1.0.1"},
                     {QStringLiteral("platforms"),
                      QJsonObject{
                          {QStringLiteral("linux-x86_64"), entry(QStringLiteral("https://u/plain.zip"))}}}})
            << "https://u/plain.zip";
        QTest::newRow("top level") << json({{QStringLiteral("version"), "v1.1.0"},
                                            {QStringLiteral("url"), https},
                                            {QStringLiteral("signature"), "sig"}})
                                   << https;
        // A platforms object with no matching key falls back to the top-level url and signature.
        QTest::newRow("other platform only, then top level")
            << json({{QStringLiteral("version"), "1.0.1"},
                     {QStringLiteral("platforms"), QJsonObject{{QStringLiteral("windows-x86_64-msi"),
                                                                entry(QStringLiteral("https://u/w.msi"))}}},
                     {QStringLiteral("url"), https},
                     {QStringLiteral("signature"), "sig"}})
            << https;
        // An entry without a signature is passed over, and the next key in `kKeys` is tried.
        QTest::newRow("entry without signature is skipped")
            << json({{QStringLiteral("version"), "1.0.1"},
                     {QStringLiteral("platforms"),
                      QJsonObject{
                          {QStringLiteral("linux-x86_64-portable"),
                           QJsonObject{{QStringLiteral("url"), "https://u/p.zip"}}},
                          {QStringLiteral("linux-x86_64"), entry(QStringLiteral("https://u/plain.zip"))}}}})
            << "https://u/plain.zip";
        // Plain http is accepted for a loopback address, including one with a port.
        QTest::newRow("loopback http")
            << json({{QStringLiteral("version"), "1.0.1"},
                     {QStringLiteral("url"), "http://127.0.0.1:8080/updates/t.zip"},
                     {QStringLiteral("signature"), "sig"}})
            << "http://127.0.0.1:8080/updates/t.zip";

        // A release is offered only if it is newer than "1.0.0". Equal, older and pre-release
        // versions of 1.0.0 all give none.
        QTest::newRow("equal version") << json({{QStringLiteral("version"), "1.0.0"},
                                                {QStringLiteral("url"), https},
                                                {QStringLiteral("signature"), "sig"}})
                                       << "";
        QTest::newRow("older version") << json({{QStringLiteral("version"), "0.9.9"},
                                                {QStringLiteral("url"), https},
                                                {QStringLiteral("signature"), "sig"}})
                                       << "";
        QTest::newRow("pre-release of the current") << json({{QStringLiteral("version"), "1.0.0-rc.1"},
                                                             {QStringLiteral("url"), https},
                                                             {QStringLiteral("signature"), "sig"}})
                                                    << "";
        QTest::newRow("unreadable version") << json({{QStringLiteral("version"), "latest"},
                                                     {QStringLiteral("url"), https},
                                                     {QStringLiteral("signature"), "sig"}})
                                            << "";
        // The version must be a JSON string; a number is not read as a version.
        QTest::newRow("version as a number") << json({{QStringLiteral("version"), 2},
                                                      {QStringLiteral("url"), https},
                                                      {QStringLiteral("signature"), "sig"}})
                                             << "";
        // Addresses refused by `isAllowedUrl` give no release, even when everything else is valid.
        QTest::newRow("remote http") << json({{QStringLiteral("version"), "1.0.1"},
                                              {QStringLiteral("url"), "http://updates.example/t.zip"},
                                              {QStringLiteral("signature"), "sig"}})
                                     << "";
        QTest::newRow("file address") << json({{QStringLiteral("version"), "1.0.1"},
                                               {QStringLiteral("url"), "file:///tmp/t.zip"},
                                               {QStringLiteral("signature"), "sig"}})
                                      << "";
        QTest::newRow("no package") << json({{QStringLiteral("version"), "1.0.1"}}) << "";
        // Truncated JSON and a top-level array both give no release.
        QTest::newRow("not JSON") << QByteArray("{\"version\": \"1.0.1\"") << "";
        QTest::newRow("an array") << QByteArray("[]") << "";
    }
    void releases()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, url);
        // Every row is read against the current version "1.0.0" with the same platform keys.
        const auto release = UpdateRelease::read(description, QStringLiteral("1.0.0"), kKeys);
        QCOMPARE(release ? release->url.toString() : QString(), url);
    }

    // Fields are copied as given. The version keeps its leading "v", notes keep their markup, the
    // signature keeps its newlines as bytes, and unknown keys such as "extra" are ignored.
    void releaseFields()
    {
        const auto release =
            UpdateRelease::read(json({{QStringLiteral("version"), "v1.0.1"},
                                      {QStringLiteral("notes"), "<b>Faster</b> start"},
                                      {QStringLiteral("pub_date"), "2026-12-01T10:00:00Z"},
                                      {QStringLiteral("url"), "https://u/t.zip"},
                                      {QStringLiteral("signature"), "untrusted comment: x\nRUQ=\n"},
                                      {QStringLiteral("extra"), 1}}),
                                QStringLiteral("1.0.0"), kKeys);
        QVERIFY(release);
        QCOMPARE(release->version, QStringLiteral("v1.0.1"));
        QCOMPARE(release->notes, QStringLiteral("<b>Faster</b> start"));
        QCOMPARE(release->date, QStringLiteral("2026-12-01T10:00:00Z"));
        QCOMPARE(release->signature, QByteArray("untrusted comment: x\nRUQ=\n"));

        // A null `notes` value and a missing `pub_date` both come out as empty strings, not as a
        // failure.
        const auto bare = UpdateRelease::read(json({{QStringLiteral("version"), "1.0.1"},
                                                    {QStringLiteral("notes"), QJsonValue()},
                                                    {QStringLiteral("url"), "https://u/t.zip"},
                                                    {QStringLiteral("signature"), "s"}}),
                                              QStringLiteral("1.0.0"), kKeys);
        QVERIFY(bare);
        QVERIFY(bare->notes.isEmpty());
        QVERIFY(bare->date.isEmpty());
    }

    // https is accepted for any host, and http only for loopback hosts. Credentials in the address
    // are refused even over https, and relative or other-scheme addresses are refused.
    void allowedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://updates.example/a.zip" << true;
        QTest::newRow("loopback v4") << "http://127.0.0.1:1/a.zip" << true;
        QTest::newRow("loopback v6") << "http://[::1]:1/a.zip" << true;
        QTest::newRow("localhost") << "http://localhost/a.zip" << true;
        QTest::newRow("remote http") << "http://10.0.0.1/a.zip" << false;
        QTest::newRow("lookalike host") << "http://127.0.0.1.example/a.zip" << false;
        QTest::newRow("credentials") << "https://user:pw@updates.example/a.zip" << false;
        QTest::newRow("ftp") << "ftp://updates.example/a.zip" << false;
        QTest::newRow("relative") << "/updates/a.zip" << false;
    }
    void allowedUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(UpdateRelease::isAllowedUrl(QUrl(url)), allowed);
    }

    // The endpoint is the base (ending in "/") followed by the update path, the platform target,
    // the arch and finally the current version.
    void endpointFollowsTheBase()
    {
        UpdateCheck check(nullptr, QUrl(QStringLiteral("https://api.example/api/organizer/v1/")),
                          QStringLiteral("1.0.0"));
        QCOMPARE(check.endpoint().toString(),
                 QStringLiteral("https://api.example/api/organizer/v1/mobile/desktop/update/%1/%2/1.0.0")
                     .arg(UpdatePlatform::target(), UpdatePlatform::arch()));
    }
};

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUpdateRelease)
#include "tst_updaterelease.moc"
