/*
 * Tests the checkout question rules in customField against hand-built forms and field records,
 * with no network or GUI. field() makes a stored question record and form() makes a form as the
 * editor fills it. These pass through splitOptions, payload, formFor and check. The check rows
 * also fix the order of problems: a blank label is reported before missing options or the required
 * limit.
 */
#include "data/CustomFieldRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace tivora;
using customField::Problem;

namespace {

// Records share one label and the short_text type; only id, required and is_active vary.
QJsonObject field(const QJsonValue &id, bool required, bool active = true)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("label"), QStringLiteral("Q")},
            {QStringLiteral("type"), QStringLiteral("short_text")},
            {QStringLiteral("required"), required},
            {QStringLiteral("is_active"), active}};
}

// active is not set here; the payload test expects is_active true from such a form.
CustomFieldForm form(const QString &label, const QString &type, bool required = false,
                     const QString &options = {})
{
    CustomFieldForm form;
    form.label = label;
    form.type = type;
    form.required = required;
    form.options = options;
    return form;
}

} // namespace

// The checkout question editor's rules: options, the payload, and the checks before sending.
class TestCustomFieldRules : public QObject {
    Q_OBJECT

private slots:
    // Semicolons and line ends both split the text, each part is trimmed and empty parts are
    // dropped. Spaces inside a part stay, so "Extra large ; Small" gives two options.
    void splitOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("semicolons and lines") << "S; M\nL" << QStringList{"S", "M", "L"};
        QTest::newRow("windows line ends") << "S\r\nM\r\n" << QStringList{"S", "M"};
        QTest::newRow("empty parts dropped") << " ; S;;\n\n M ;" << QStringList{"S", "M"};
        QTest::newRow("blank lines only") << "\n  \n;" << QStringList{};
        QTest::newRow("inner spaces kept") << "Extra large ; Small" << QStringList{"Extra large", "Small"};
    }
    void splitOptions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, options);
        QCOMPARE(customField::splitOptions(text), options);
    }

    void payloads()
    {
        // The label "  Size  " is sent trimmed as "Size", and the option text becomes a JSON array
        // of three.
        const QJsonObject choice = customField::payload(form("  Size  ", "single_choice", true, "S; M\nL"));
        QCOMPARE(choice.value("label").toString(), QStringLiteral("Size"));
        QCOMPARE(choice.value("type").toString(), QStringLiteral("single_choice"));
        QCOMPARE(choice.value("required").toBool(), true);
        QCOMPARE(choice.value("is_active").toBool(), true);
        QCOMPARE(choice.value("options").toArray(), QJsonArray({"S", "M", "L"}));
        // A choice question turned into short text sends no options, whatever was typed.
        const QJsonObject text = customField::payload(form("Size", "short_text", false, "S; M"));
        // The options key is present but null, not left out.
        QVERIFY(text.contains("options"));
        QVERIFY(text.value("options").isNull());
    }

    void formOfARecord()
    {
        // Stored options come back one per line for the editor, and is_active false reaches
        // active.
        const CustomFieldForm choice = customField::formFor({{"id", 3},
                                                             {"label", "Size"},
                                                             {"type", "multiple_choice"},
                                                             {"required", true},
                                                             {"options", QJsonArray{"S", "M"}},
                                                             {"is_active", false}});
        QCOMPARE(choice.options, QStringLiteral("S\nM"));
        QCOMPARE(choice.type, QStringLiteral("multiple_choice"));
        QVERIFY(choice.required);
        QVERIFY(!choice.active);
        // Null options yield an empty option text, and a record without is_active counts as
        // active.
        const CustomFieldForm text = customField::formFor(
            {{"id", 4}, {"label", "Name"}, {"type", "long_text"}, {"options", QJsonValue()}});
        QCOMPARE(text.options, QString());
        QVERIFY(text.active);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QJsonArray>("fields");
        QTest::addColumn<QJsonValue>("editedId");
        QTest::addColumn<int>("problem");

        // Ids 1 and 2 are required, though 2 is inactive, and 3 is not. The limit counts both
        // required ones, so a third is refused. Saving 1 or 2 again passes, and id "2" as text
        // matches 2.
        const QJsonArray twoRequired{field(1, true), field(2, true, false), field(3, false)};
        const QJsonValue none(QJsonValue::Null);
        QTest::newRow("fine") << "Size"
                              << "single_choice" << false << "S;M" << QJsonArray() << none
                              << int(Problem::None);
        QTest::newRow("blank question")
            << "   "
            << "short_text" << false << "" << QJsonArray() << none << int(Problem::LabelRequired);
        // With a blank label and the limit also reached, LabelRequired comes back.
        QTest::newRow("blank question first")
            << ""
            << "single_choice" << true << "" << twoRequired << none << int(Problem::LabelRequired);
        // A choice question needs at least two options. One option, or only blank lines, is
        // refused, while text types need none.
        QTest::newRow("one option") << "Size"
                                    << "single_choice" << false << "S" << QJsonArray() << none
                                    << int(Problem::OptionsRequired);
        QTest::newRow("blank lines as options") << "Size"
                                                << "multiple_choice" << false << "\n \n"
                                                << QJsonArray() << none << int(Problem::OptionsRequired);
        QTest::newRow("text type needs no options")
            << "Name"
            << "long_text" << false << "" << QJsonArray() << none << int(Problem::None);
        QTest::newRow("a third required, new")
            << "Q"
            << "short_text" << true << "" << twoRequired << none << int(Problem::RequiredLimit);
        QTest::newRow("a third required, edited")
            << "Q"
            << "short_text" << true << "" << twoRequired << QJsonValue(3) << int(Problem::RequiredLimit);
        QTest::newRow("one of the two saved again")
            << "Q"
            << "short_text" << true << "" << twoRequired << QJsonValue(1) << int(Problem::None);
        QTest::newRow("the inactive one saved again, id as text")
            << "Q"
            << "short_text" << true << "" << twoRequired << QJsonValue("2") << int(Problem::None);
        QTest::newRow("not required is never limited")
            << "Q"
            << "short_text" << false << "" << twoRequired << none << int(Problem::None);
        // One required record plus the new one makes two, which stays within the limit.
        QTest::newRow("a second required")
            << "Q"
            << "short_text" << true << "" << QJsonArray{field(1, true), field(2, false)} << none
            << int(Problem::None);
    }
    void checks()
    {
        QFETCH(QString, label);
        QFETCH(QString, type);
        QFETCH(bool, required);
        QFETCH(QString, options);
        QFETCH(QJsonArray, fields);
        QFETCH(QJsonValue, editedId);
        QFETCH(int, problem);
        // The edited id is null for a new question. Otherwise check leaves that record out when
        // counting required ones.
        QCOMPARE(int(customField::check(form(label, type, required, options), fields, editedId)), problem);
    }
};

QTEST_GUILESS_MAIN(TestCustomFieldRules)
#include "tst_customfieldrules.moc"
