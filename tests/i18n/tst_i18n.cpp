/*
 * Checks translation lookup, plural selection, placeholder filling, deep merging and the Qt
 * translator bridge against small in-memory tables, with no files or network involved. Each test
 * builds its tables from JSON through sampleTables or its own mergeDeep calls. Each data-driven
 * slot pairs a _data function, which declares columns and rows, with a body that fetches each
 * column and compares one lookup. The translator tests install a TableTranslator over a lambda
 * reading the same tables, call qtTrId or translate, and remove the translator before comparing,
 * so a failed comparison never leaves it installed.
 */
#include "i18n/TableTranslator.h"
#include "i18n/TranslationTables.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

using namespace tivora;

namespace {

// Malformed text or a non-object top level gives an empty object, so a typo in a fixture shows up
// as missing keys rather than as a crash.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Three languages with deliberate gaps. English has every key and is where the tests expect
// missing lookups to land. Russian has all four plural forms for ticketsCount but only one and
// other for seats, and no greeting or items. Serbian has a single title, so nearly every Serbian
// lookup goes through the fallback.
TranslationTables sampleTables()
{
    TranslationTables tables;
    // Plural variants live under the base key plus a _one, _few, _many or _other suffix;
    // orders.left has only _other and items has no suffix at all, which covers the two degenerate
    // cases in plural_data.
    tables.mergeDeep("en", json(R"({
        "auth": {"login": {"title": "Sign in to Tivora", "hint": "Use your e-mail"}},
        "orders": {"ticketsCount_one": "{{count}} ticket", "ticketsCount_other": "{{count}} tickets",
                   "left_other": "{{count}} left"},
        "greeting": "Hello, {{name}}!",
        "items": "{{count}} items"
    })"));
    tables.mergeDeep("ru", json(R"({
        "auth": {"login": {"title": "Вход в Tivora"}},
        "orders": {"ticketsCount_one": "{{count}} билет", "ticketsCount_few": "{{count}} билета",
                   "ticketsCount_many": "{{count}} билетов", "ticketsCount_other": "{{count}} билета",
                   "seats_one": "{{count}} место", "seats_other": "мест: {{count}}"}
    })"));
    tables.mergeDeep("sr", json(R"({"auth": {"login": {"title": "Prijava"}}})"));
    return tables;
}

} // namespace

class TestI18n : public QObject {
    Q_OBJECT

private slots:
    // The Russian rows walk the category boundaries: 1 and 21 take _one, 2 takes _few, and 5, 11
    // and 0 take _many. 11 is the teen case where a final 1 still counts as many. The fraction 1.5
    // takes _other, whose text differs from _one.
    void plural_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ru 1 one") << "ru"
                                  << "orders.ticketsCount" << QVariant(1) << "1 билет";
        QTest::newRow("ru 2 few") << "ru"
                                  << "orders.ticketsCount" << QVariant(2) << "2 билета";
        QTest::newRow("ru 5 many") << "ru"
                                   << "orders.ticketsCount" << QVariant(5) << "5 билетов";
        QTest::newRow("ru 11 many") << "ru"
                                    << "orders.ticketsCount" << QVariant(11) << "11 билетов";
        QTest::newRow("ru 21 one") << "ru"
                                   << "orders.ticketsCount" << QVariant(21) << "21 билет";
        QTest::newRow("ru 0 many") << "ru"
                                   << "orders.ticketsCount" << QVariant(0) << "0 билетов";
        QTest::newRow("ru 1.5 other") << "ru"
                                      << "orders.ticketsCount" << QVariant(1.5) << "1.5 билета";
        QTest::newRow("en 1 one") << "en"
                                  << "orders.ticketsCount" << QVariant(1) << "1 ticket";
        QTest::newRow("en 2 other") << "en"
                                    << "orders.ticketsCount" << QVariant(2) << "2 tickets";
        // A count given as text is expected to be read as the number 1 when choosing the category,
        // and it is shown unchanged in the result.
        QTest::newRow("count as text") << "en"
                                       << "orders.ticketsCount" << QVariant("1") << "1 ticket";
        // Russian seats has no _few form, so 3, which is few in Russian, must drop to _other
        // rather than to _one or to the bare key.
        QTest::newRow("missing category takes _other") << "ru"
                                                       << "orders.seats" << QVariant(3) << "мест: 3";
        // Serbian has no ticketsCount, so the English text is used, and its category is chosen by
        // English rules, where 1 is one.
        QTest::newRow("fallback counts by English rules")
            << "sr"
            << "orders.ticketsCount" << QVariant(1) << "1 ticket";
        QTest::newRow("only _other") << "en"
                                     << "orders.left" << QVariant(1) << "1 left";
        // items exists only in English and has no variants, so the base text is used and its
        // {{count}} is still filled.
        QTest::newRow("no variants: base key") << "ru"
                                               << "items" << QVariant(7) << "7 items";
    }

    void plural()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QVariant, count);
        QFETCH(QString, expected);
        // The count travels as the placeholder named count, which both selects the plural form and
        // fills {{count}}.
        QCOMPARE(sampleTables().text(language, key, {{"count", count}}), expected);
    }

    // fill is static and works on raw text, so these rows test substitution alone. Values are
    // inserted without escaping. A whole double prints with no decimal point (3.0 as 3), a
    // fraction keeps its digits, and 1e21 must come out in full digits, not in exponent form.
    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << "Hello, {{name}}!" << QVariantMap{{"name", "Ana"}} << "Hello, Ana!";
        QTest::newRow("inserted as is") << "{{name}}" << QVariantMap{{"name", "<b>A&B</b>"}} << "<b>A&B</b>";
        QTest::newRow("integer") << "{{n}} left" << QVariantMap{{"n", 1500}} << "1500 left";
        QTest::newRow("whole double") << "{{n}}" << QVariantMap{{"n", 3.0}} << "3";
        QTest::newRow("fraction") << "{{n}}%" << QVariantMap{{"n", 12.5}} << "12.5%";
        QTest::newRow("large double stays decimal")
            << "{{n}}" << QVariantMap{{"n", 1e21}} << "1000000000000000000000";
        // Spaces inside the braces are ignored, and the same name may appear several times.
        QTest::newRow("repeated and spaced")
            << "{{a}}-{{ a }}-{{b}}" << QVariantMap{{"a", "x"}, {"b", "y"}} << "x-x-y";
        // Names without a value stay as written, so a later pass can still fill them.
        QTest::newRow("unknown stays for later")
            << "{{a}} {{count}}" << QVariantMap{{"a", 1}} << "1 {{count}}";
        // Substitution is one pass: a value that itself looks like a placeholder is not expanded
        // again.
        QTest::newRow("value looking like a placeholder is not refilled")
            << "{{a}} {{b}}" << QVariantMap{{"a", "{{b}}"}, {"b", "B"}} << "{{b}} B";
    }

    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, values);
        QFETCH(QString, expected);
        QCOMPARE(TranslationTables::fill(text, values), expected);
    }

    // Lookup order as the rows show it: the requested language, then English, then the key itself.
    // A key that names a group, or one that continues past a string (greeting.more), finds no text
    // and returns the key.
    void fallback_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own text") << "sr"
                                  << "auth.login.title"
                                  << "Prijava";
        QTest::newRow("missing: English") << "sr"
                                          << "auth.login.hint"
                                          << "Use your e-mail";
        QTest::newRow("unknown language: English") << "de"
                                                   << "auth.login.title"
                                                   << "Sign in to Tivora";
        QTest::newRow("nowhere: the key") << "ru"
                                          << "auth.login.nothing"
                                          << "auth.login.nothing";
        QTest::newRow("a group is no text") << "en"
                                            << "auth.login"
                                            << "auth.login";
        QTest::newRow("path through a text") << "en"
                                             << "greeting.more"
                                             << "greeting.more";
    }

    void fallback()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(sampleTables().text(language, key), expected);
    }

    void fillsLookedUpText()
    {
        // Russian has no greeting, so the English text is found first, and the values are filled
        // in after the fallback.
        QCOMPARE(sampleTables().text("ru", "greeting", {{"name", "Ана"}}), QStringLiteral("Hello, Ана!"));
    }

    // An empty group adds no texts. Later merges keep sibling keys (home survives), overwrite
    // same-named strings (events), add new ones (more) and let a string replace a whole group
    // (old). Merging into de must never create English texts.
    void deepMerge()
    {
        TranslationTables tables;
        QVERIFY(!tables.hasTexts("de"));
        tables.mergeDeep("de", json(R"({"tabs": {}})"));
        QVERIFY2(!tables.hasTexts("de"), "empty groups hold no texts");
        tables.mergeDeep("de", json(R"({"tabs": {"home": "Start", "events": "Events"}, "old": {"x": "1"}})"));
        tables.mergeDeep("de",
                         json(R"({"tabs": {"events": "Veranstaltungen", "more": "Mehr"}, "old": "flat"})"));
        QVERIFY(tables.hasTexts("de"));
        QCOMPARE(tables.text("de", "tabs.home"), QStringLiteral("Start"));
        QCOMPARE(tables.text("de", "tabs.events"), QStringLiteral("Veranstaltungen"));
        QCOMPARE(tables.text("de", "tabs.more"), QStringLiteral("Mehr"));
        QCOMPARE(tables.text("de", "old"), QStringLiteral("flat"));
        QVERIFY(!tables.hasTexts("en"));
    }

    // n is the count qtTrId passes on. -1 means no count, so greeting keeps its {{name}}, while 0
    // is a real count and picks the English _other form.
    void translator_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id") << "ru" << QByteArray("auth.login.title") << -1 << "Вход в Tivora";
        QTest::newRow("id in fallback") << "sr" << QByteArray("auth.login.hint") << -1 << "Use your e-mail";
        QTest::newRow("n counts") << "ru" << QByteArray("orders.ticketsCount") << 5 << "5 билетов";
        QTest::newRow("n zero counts") << "en" << QByteArray("orders.ticketsCount") << 0 << "0 tickets";
        QTest::newRow("other placeholders stay")
            << "en" << QByteArray("greeting") << -1 << "Hello, {{name}}!";
        QTest::newRow("unknown id") << "en" << QByteArray("no.such.key") << -1 << "no.such.key";
    }

    void translator()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, id);
        QFETCH(int, n);
        QFETCH(QString, expected);
        const TranslationTables tables = sampleTables();
        // language and tables are captured by reference; both outlive the translator, which is
        // removed before the slot returns.
        TableTranslator translator([&](const QString &key, const QVariantMap &values) {
            return tables.text(language, key, values);
        });
        // qtTrId reaches the table only through the application's translator list, so a failed
        // install would make every row return the bare id.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QString text = qtTrId(id.constData(), n);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(text, expected);
    }

    // A translator installed for the whole application also sees Qt's own strings. For a context
    // such as QPlatformTheme it must return a null string, so Qt keeps its source text even when
    // that text matches a table key.
    void translatorLeavesOtherContextsAlone()
    {
        const TranslationTables tables = sampleTables();
        TableTranslator translator(
            [&](const QString &key, const QVariantMap &) { return tables.text("ru", key); });
        QCoreApplication::installTranslator(&translator);
        const QString qtString = QCoreApplication::translate("QPlatformTheme", "auth.login.title");
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(qtString, QStringLiteral("auth.login.title"));
        QVERIFY(translator.translate("QPlatformTheme", "auth.login.title").isNull());
    }
};

QTEST_GUILESS_MAIN(TestI18n)
#include "tst_i18n.moc"
