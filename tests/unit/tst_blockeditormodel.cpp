/*
 * Tests the list model behind the block editor. It loads a stored value into rows, shows each
 * block's fields through roles, applies edits through its setters and operations, and reports the
 * whole document back through the edited signal. Every test gets a fresh model from init, watched
 * by QAbstractItemModelTester and by spies on modelReset, edited and dataChanged. load sets a
 * value and then clears the spies, so counts measure only the step under test. Checks read both
 * role data and the JSON of value(), which must keep untouched blocks, unknown fields and the
 * version as loaded.
 */
#include "blocks/BlockEditorModel.h"
#include "util/JsonText.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Imports the statically linked QML plugins, so that the QML test further down can import the
// module that registers BlockEditorModel.
Q_IMPORT_QML_PLUGIN(Tivora_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tivora_ComponentsPlugin)

using namespace tivora;
using Model = BlockEditorModel;

namespace {

// JSON written with single quotes, to keep the tables readable.
QString utf8(const char *text)
{
    // Every single quote becomes a double quote, so JSON written this way cannot hold a literal
    // apostrophe in any value.
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

// Three blocks with ids a, b, c; tunes and an unknown top-level field that must survive.
const QString kThree =
    utf8("{'time':1,'version':'2.20.0','extra':{'k':1},'blocks':["
         "{'id':'a','type':'paragraph','data':{'text':'one &amp;lt; two'},'tunes':{'t':1}},"
         "{'id':'b','type':'header','data':{'text':'Title','level':3}},"
         "{'id':'c','type':'list','data':{'style':'ordered','items':['x &amp; y','<b>z</b>']}}]}");

// Takes the text by value because the quotes are replaced in place. Text that is not a JSON object
// gives an empty object.
QJsonObject document(QString text)
{
    return parseJsonText(text.replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8())
        .value_or(QJsonValue())
        .toObject();
}

// Returns the blocks array of the given document text, or an empty array when there is none.
QJsonArray blocks(const QString &text)
{
    return document(text).value(QLatin1String("blocks")).toArray();
}

// An index past the end gives an undefined value, whose toObject is an empty object, so a missing
// block compares as {}.
QJsonObject block(const QString &text, int i)
{
    return blocks(text).at(i).toObject();
}

// Reads one role for every row, in row order, converted to strings.
QStringList column(const Model &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row), role).toString());
    return values;
}

} // namespace

// The fields are rebuilt for every test function by init and destroyed by cleanup.
class TestBlockEditorModel : public QObject {
    Q_OBJECT

    std::unique_ptr<Model> model;
    // Checks the model-contract rules after each change and fails the running test through QtTest
    // when one is broken.
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Counts modelReset, which the tests expect only when a value from outside really differs from
    // the rows.
    std::unique_ptr<QSignalSpy> resets;
    // Records each edited emission; argument 0 is the full document text.
    std::unique_ptr<QSignalSpy> edits;
    // Records dataChanged with its top-left index, bottom-right index and list of roles.
    std::unique_ptr<QSignalSpy> changes;

    // Setting the value may reset the model and emit signals. Clearing all three spies afterwards
    // keeps loading out of the counts each test checks.
    void load(const QString &value)
    {
        model->setValue(value);
        resets->clear();
        edits->clear();
        changes->clear();
    }

private slots:
    // The tester and spies attach to the model just created, so they are built after it.
    void init()
    {
        model = std::make_unique<Model>();
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        resets = std::make_unique<QSignalSpy>(model.get(), &QAbstractItemModel::modelReset);
        edits = std::make_unique<QSignalSpy>(model.get(), &Model::edited);
        changes = std::make_unique<QSignalSpy>(model.get(), &QAbstractItemModel::dataChanged);
    }

    // Spies and tester are released before the model they watch.
    void cleanup()
    {
        changes.reset();
        edits.reset();
        resets.reset();
        tester.reset();
        model.reset();
    }

    void startsWithOneEmptyParagraph()
    {
        // A model given no value starts with one empty paragraph.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(column(*model, Model::TypeRole), QStringList{QStringLiteral("paragraph")});
        QCOMPARE(column(*model, Model::TextRole), QStringList{QString()});
    }

    // Each row loads a document with a single block and reads one role. Stored text is decoded
    // once for display. A missing header level defaults to 2 and a missing list style to
    // unordered. List items come from strings or from objects' content, and a list without items
    // shows one empty item. An image url falls back to data.url. Labels depend on type, level and
    // style, and an unknown type is labeled with its own name. DataPreviewRole shows data as JSON
    // indented by two spaces, cut to four lines.
    void rolesByType_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        // Wraps one block's JSON in a document with a blocks array, so every row loads exactly one
        // row.
        const auto doc = [](const char *blockJson) { return utf8("{'blocks':[%1]}").arg(utf8(blockJson)); };
        QTest::newRow("text decoded once") << doc("{'type':'paragraph','data':{'text':'&amp;lt;b&gt;'}}")
                                           << int(Model::TextRole) << QVariant(QStringLiteral("&lt;b>"));
        QTest::newRow("tags shown as typed") << doc("{'type':'paragraph','data':{'text':'<b>x</b>'}}")
                                             << int(Model::TextRole) << QVariant(QStringLiteral("<b>x</b>"));
        QTest::newRow("header level absent")
            << doc("{'type':'header','data':{'text':'h'}}") << int(Model::LevelRole) << QVariant(2);
        QTest::newRow("header label")
            << doc("{'type':'header','data':{'level':1}}") << int(Model::TypeLabelRole)
            << QVariant(QStringLiteral("Заголовок H1"));
        QTest::newRow("list style absent") << doc("{'type':'list','data':{'items':['a']}}")
                                           << int(Model::StyleRole) << QVariant(QStringLiteral("unordered"));
        QTest::newRow("list label") << doc("{'type':'list','data':{'items':['a']}}")
                                    << int(Model::TypeLabelRole) << QVariant(QStringLiteral("Список"));
        QTest::newRow("ordered list label")
            << doc("{'type':'list','data':{'style':'ordered','items':[]}}") << int(Model::TypeLabelRole)
            << QVariant(QStringLiteral("Нумерованный список"));
        QTest::newRow("list items decoded")
            << doc("{'type':'list','data':{'items':['a &amp; b',{'content':'c'}]}}") << int(Model::ItemsRole)
            << QVariant(QStringList{QStringLiteral("a & b"), QStringLiteral("c")});
        QTest::newRow("list without items")
            << doc("{'type':'list','data':{}}") << int(Model::ItemsRole) << QVariant(QStringList{QString()});
        QTest::newRow("quote caption")
            << doc("{'type':'quote','data':{'text':'q','caption':'A &quot;B&quot;'}}")
            << int(Model::CaptionRole) << QVariant(QStringLiteral("A \"B\""));
        QTest::newRow("image top-level url")
            << doc("{'type':'image','data':{'url':'https://x/i.png'}}") << int(Model::ImageUrlRole)
            << QVariant(QStringLiteral("https://x/i.png"));
        QTest::newRow("image without url")
            << doc("{'type':'image','data':{}}") << int(Model::ImageUrlRole) << QVariant(QString());
        // A delimiter has no text to edit but still counts as editable, unlike code.
        QTest::newRow("delimiter editable")
            << doc("{'type':'delimiter','data':{}}") << int(Model::EditableRole) << QVariant(true);
        QTest::newRow("code read-only")
            << doc("{'type':'code','data':{'code':'x'}}") << int(Model::EditableRole) << QVariant(false);
        QTest::newRow("code label") << doc("{'type':'code','data':{}}") << int(Model::TypeLabelRole)
                                    << QVariant(QStringLiteral("Код (только просмотр)"));
        QTest::newRow("unknown label") << doc("{'type':'warning','data':{}}") << int(Model::TypeLabelRole)
                                       << QVariant(QStringLiteral("warning"));
        QTest::newRow("nested list read-only")
            << doc("{'type':'list','data':{'items':[{'content':'a','items':[{'content':'b'}]}]}}")
            << int(Model::EditableRole) << QVariant(false);
        QTest::newRow("preview two spaces, four lines")
            << doc("{'type':'table','data':{'content':[['a','b'],['c']]}}") << int(Model::DataPreviewRole)
            << QVariant(QStringLiteral("{\n  \"content\": [\n    [\n      \"a\","));
    }

    void rolesByType()
    {
        QFETCH(QString, stored);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        model->setValue(stored);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0), role), expected);
    }

    // A keystroke changes one row and reports the whole document once; the rest goes back as loaded.
    void typingChangesOneRow()
    {
        // Row 0 holds 'one &amp;lt; two', which shows as 'one &lt; two'.
        load(kThree);
        // '&lt;' was typed literally, so it is stored escaped: 'one &lt; two & more' is written as
        // 'one &amp;lt; two &amp; more'.
        model->setText(0, QStringLiteral("one &lt; two & more"));
        QCOMPARE(resets->count(), 0);
        QCOMPARE(edits->count(), 1);
        QCOMPARE(changes->count(), 1);
        // The single dataChanged covers row 0 only and lists only TextRole, so views redraw just
        // that row.
        QCOMPARE(changes->at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changes->at(0).at(1).toModelIndex().row(), 0);
        QCOMPARE(changes->at(0).at(2).value<QList<int>>(), QList<int>{Model::TextRole});
        QCOMPARE(model->data(model->index(0), Model::TextRole).toString(),
                 QStringLiteral("one &lt; two & more"));

        // The edited signal carries the whole document text, and value() now returns the same
        // text.
        const QString reported = edits->at(0).at(0).toString();
        QCOMPARE(model->value(), reported);
        const QJsonObject sent = document(reported);
        QCOMPARE(sent.value(QLatin1String("version")).toString(), QStringLiteral("2.20.0"));
        QCOMPARE(sent.value(QLatin1String("extra")).toObject(), QJsonObject({{QStringLiteral("k"), 1}}));
        // The report is stamped with a new time, while version and the unknown extra field
        // survive.
        QVERIFY(sent.value(QLatin1String("time")).toDouble() > 1);
        const QJsonObject edited = block(reported, 0);
        QCOMPARE(edited.value(QLatin1String("data")).toObject().value(QLatin1String("text")).toString(),
                 QStringLiteral("one &amp;lt; two &amp; more"));
        QCOMPARE(edited.value(QLatin1String("tunes")).toObject(), QJsonObject({{QStringLiteral("t"), 1}}));
        // The blocks nobody touched serialize exactly as loaded.
        QCOMPARE(block(reported, 1), block(kThree, 1));
        QCOMPARE(block(reported, 2), block(kThree, 2));

        // The same text again is no edit.
        model->setText(0, QStringLiteral("one &lt; two & more"));
        QCOMPARE(edits->count(), 1);
    }

    // Edits in turn in different rows, moves between them, and a new document from outside: each
    // report holds every block as it now stands.
    void reportAfterSeveralEdits()
    {
        // Text edits, a level change, a move and a list-item edit are interleaved, so each report
        // must build on the latest state of every row.
        load(kThree);
        model->setText(0, QStringLiteral("x"));
        model->setText(0, QStringLiteral("xy"));
        model->setLevel(1, 1);
        model->setText(0, QStringLiteral("xy <"));
        // Moving the list up puts it at row 1, so the item edit that follows targets row 1.
        model->moveBlock(2, -1);
        model->setItemText(1, 1, QStringLiteral("<b>z</b>!"));
        model->setText(0, QStringLiteral("xy <z"));
        // Each of the seven steps is a real change, so each one reports once.
        QCOMPARE(edits->count(), 7);
        QCOMPARE(blocks(model->value()),
                 blocks(utf8(
                     "{'blocks':["
                     "{'id':'a','type':'paragraph','data':{'text':'xy &lt;z'},'tunes':{'t':1}},"
                     "{'id':'c','type':'list','data':{'style':'ordered','items':['x &amp; y','<b>z</b>!']}},"
                     "{'id':'b','type':'header','data':{'text':'Title','level':1}}]}")));

        // A new value from outside replaces all rows; the next keystroke must report the new
        // blocks and nothing left over from the earlier document.
        model->setValue(utf8("{'blocks':[{'id':'n','type':'paragraph','data':{'text':'new'}},"
                             "{'id':'m','type':'delimiter','data':{}}]}"));
        model->setText(0, QStringLiteral("new!"));
        QCOMPARE(blocks(model->value()),
                 blocks(utf8("{'blocks':[{'id':'n','type':'paragraph','data':{'text':'new!'}},"
                             "{'id':'m','type':'delimiter','data':{}}]}")));
    }

    // The editor's own report coming back as the new value changes nothing on screen.
    void ownValueBackChangesNothing()
    {
        load(kThree);
        model->setText(1, QStringLiteral("Title!"));
        // The reported text matches the current rows, so setting it back causes no reset, no new
        // report, and keeps the text on screen.
        model->setValue(edits->last().at(0).toString());
        QCOMPARE(resets->count(), 0);
        QCOMPARE(edits->count(), 1);
        QCOMPARE(model->data(model->index(1), Model::TextRole).toString(), QStringLiteral("Title!"));
    }

    // resetCount says whether the model rebuilt its rows. Another document or plain text resets
    // it. The same blocks with keys reordered, a new time and no extra field do not. A header at
    // level 2 instead of 3 resets even though every text looks the same. Empty text, or a document
    // with no blocks, is ignored and the loaded rows stay.
    void valueFromOutside_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("resetCount");
        QTest::addColumn<QStringList>("texts");
        // The list at row 2 has no text, so its TextRole reads as an empty string.
        const QStringList kept{QStringLiteral("one &lt; two"), QStringLiteral("Title"), QString()};
        QTest::newRow("another document") << utf8("{'blocks':[{'type':'paragraph','data':{'text':'new'}}]}")
                                          << 1 << QStringList{QStringLiteral("new")};
        QTest::newRow("plain text") << QStringLiteral("Bring <ID> & ticket") << 1
                                    << QStringList{QStringLiteral("Bring <ID> & ticket")};
        QTest::newRow("same blocks written another way")
            << utf8("{'version':'2.20.0','blocks':[{'type':'paragraph','id':'a','tunes':{'t':1},"
                    "'data':{'text':'one &amp;lt; "
                    "two'}},{'id':'b','type':'header','data':{'level':3,'text':'Title'}},"
                    "{'id':'c','type':'list','data':{'items':['x &amp; "
                    "y','<b>z</b>'],'style':'ordered'}}],'time':5}")
            << 0 << QStringList{QStringLiteral("one &lt; two"), QStringLiteral("Title"), QString()};
        QTest::newRow("one block differs")
            << utf8("{'blocks':[{'type':'paragraph','id':'a','tunes':{'t':1},"
                    "'data':{'text':'one &amp;lt; "
                    "two'}},{'id':'b','type':'header','data':{'level':2,'text':'Title'}},"
                    "{'id':'c','type':'list','data':{'items':['x &amp; y','<b>z</b>'],'style':'ordered'}}]}")
            << 1 << QStringList{QStringLiteral("one &lt; two"), QStringLiteral("Title"), QString()};
        QTest::newRow("empty") << QString() << 0 << kept;
        QTest::newRow("no blocks") << utf8("{'blocks':[]}") << 0 << kept;
    }

    void valueFromOutside()
    {
        QFETCH(QString, value);
        QFETCH(int, resetCount);
        QFETCH(QStringList, texts);
        load(kThree);
        model->setValue(value);
        // A value from outside never emits edited, whether the rows were rebuilt or not.
        QCOMPARE(resets->count(), resetCount);
        QCOMPARE(edits->count(), 0);
        QCOMPARE(column(*model, Model::TextRole), texts);
    }

    // An after value of -1 appends at the end; otherwise the new block goes right after that row.
    // row is the position where it lands, and json is its expected data. An unknown kind returns
    // -1 and reports nothing.
    void addBlock_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("json");
        QTest::newRow("paragraph at end") << int(Model::Paragraph) << -1 << 3 << "{'text':''}";
        QTest::newRow("header after first") << int(Model::Header) << 0 << 1 << "{'text':'','level':2}";
        QTest::newRow("bulleted after last")
            << int(Model::BulletedList) << 2 << 3 << "{'style':'unordered','items':['']}";
        QTest::newRow("numbered") << int(Model::NumberedList) << -1 << 3
                                  << "{'style':'ordered','items':['']}";
        QTest::newRow("quote") << int(Model::Quote) << 1 << 2
                               << "{'text':'','caption':'','alignment':'left'}";
        QTest::newRow("delimiter") << int(Model::Delimiter) << -1 << 3 << "{}";
        QTest::newRow("unknown kind") << 99 << -1 << -1 << QString();
    }

    void addBlock()
    {
        QFETCH(int, kind);
        QFETCH(int, after);
        QFETCH(int, row);
        QFETCH(QString, json);
        load(kThree);
        // The returned row is where the block was inserted; the insertion happens without a model
        // reset.
        QCOMPARE(model->addBlock(kind, after), row);
        QCOMPARE(resets->count(), 0);
        QCOMPARE(edits->count(), row < 0 ? 0 : 1);
        if (row < 0)
            return;
        const QJsonObject added = block(model->value(), row);
        QCOMPARE(added.value(QLatin1String("data")).toObject(), document(json));
        // The new block gets a generated 10-character id, and the model grows from three rows to
        // four.
        QCOMPARE(added.value(QLatin1String("id")).toString().size(), 10);
        QCOMPARE(model->rowCount(), 4);
    }

    void addImage()
    {
        load(kThree);
        // An empty url adds nothing and returns -1, so exactly one report follows below.
        QCOMPARE(model->addImage(QString()), -1);
        // The image goes right after row 0. Its url is stored in file.url and shown through
        // ImageUrlRole.
        QCOMPARE(model->addImage(QStringLiteral("https://cdn/x.png"), 0), 1);
        const QJsonObject data = block(model->value(), 1).value(QLatin1String("data")).toObject();
        QCOMPARE(data.value(QLatin1String("file")).toObject().value(QLatin1String("url")).toString(),
                 QStringLiteral("https://cdn/x.png"));
        QCOMPARE(model->data(model->index(1), Model::ImageUrlRole).toString(),
                 QStringLiteral("https://cdn/x.png"));
        QCOMPARE(edits->count(), 1);
    }

    // focus is the row to focus after the operation, or -1 when nothing changed. Removing row 1
    // focuses the block that took its place; removing the last row focuses the row before it. A
    // move focuses the moved block at its new row.
    void removeAndMove_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("remove middle: next takes focus") << "remove" << 1 << 1 << QStringList{"a", "c"};
        QTest::newRow("remove last: previous takes focus") << "remove" << 2 << 1 << QStringList{"a", "b"};
        QTest::newRow("remove out of range") << "remove" << 3 << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("first up") << "up" << 0 << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("last down") << "down" << 2 << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("first down") << "down" << 0 << 1 << QStringList{"b", "a", "c"};
        QTest::newRow("last up") << "up" << 2 << 1 << QStringList{"a", "c", "b"};
        QTest::newRow("middle down") << "down" << 1 << 2 << QStringList{"a", "c", "b"};
    }

    void removeAndMove()
    {
        QFETCH(QString, op);
        QFETCH(int, row);
        QFETCH(int, focus);
        QFETCH(QStringList, ids);
        load(kThree);
        const int result = op == QLatin1String("remove")
                               ? model->removeBlock(row)
                               : model->moveBlock(row, op == QLatin1String("up") ? -1 : 1);
        // The returned row must match the expected focus, and the row ids must reflect the new
        // order.
        QCOMPARE(result, focus);
        QCOMPARE(column(*model, Model::BlockIdRole), ids);
        QCOMPARE(resets->count(), 0);
        QCOMPARE(edits->count(), focus < 0 ? 0 : 1);
        if (focus < 0)
            return;
        // The ids in the reported document follow the same order as the rows.
        QStringList sentIds;
        for (const QJsonValue &sent : blocks(model->value()))
            sentIds.append(sent.toObject().value(QLatin1String("id")).toString());
        QCOMPARE(sentIds, ids);
    }

    void removingTheOnlyBlockLeavesAnEmptyParagraph()
    {
        // The only block is a quote, so removal has to replace it with an empty paragraph rather
        // than leave no rows.
        load(utf8("{'blocks':[{'id':'q','type':'quote','data':{'text':'x'}}]}"));
        // Focus goes to row 0, and the change is reported without a reset.
        QCOMPARE(model->removeBlock(0), 0);
        QCOMPARE(model->rowCount(), 1);
        const QJsonObject left = block(model->value(), 0);
        QCOMPARE(left.value(QLatin1String("type")).toString(), QStringLiteral("paragraph"));
        QCOMPARE(left.value(QLatin1String("data")).toObject(), document("{'text':''}"));
        QCOMPARE(edits->count(), 1);
        QCOMPARE(resets->count(), 0);
    }

    void levelAndStyle()
    {
        // None of the next five calls changes anything. Level 4 is not accepted, level 3 and
        // ordered style are already set, dashed is not a known style, and row 0 is a paragraph.
        load(kThree);
        model->setLevel(1, 4);
        model->setLevel(1, 3);
        model->setListStyle(2, QStringLiteral("ordered"));
        model->setListStyle(2, QStringLiteral("dashed"));
        model->setLevel(0, 1); // not a header
        QCOMPARE(edits->count(), 0);

        // Level 1 and the unordered style are real changes, so each reports once.
        model->setLevel(1, 1);
        model->setListStyle(2, QStringLiteral("unordered"));
        QCOMPARE(edits->count(), 2);
        QCOMPARE(model->data(model->index(1), Model::TypeLabelRole).toString(),
                 QStringLiteral("Заголовок H1"));
        QCOMPARE(model->data(model->index(2), Model::TypeLabelRole).toString(), QStringLiteral("Список"));
        // A level change also alters the label, so TypeLabelRole is among the roles of the first
        // dataChanged.
        QVERIFY(changes->at(0).at(2).value<QList<int>>().contains(Model::TypeLabelRole));
        const QString sent = model->value();
        QCOMPARE(block(sent, 1).value(QLatin1String("data")).toObject(),
                 document("{'text':'Title','level':1}"));
        QCOMPARE(block(sent, 2).value(QLatin1String("data")).toObject(),
                 document("{'style':'unordered','items':['x &amp; y','<b>z</b>']}"));
    }

    // Items nobody typed in keep their stored text through inserts and removals.
    void listItems_data()
    {
        // Every row acts on the list at row 2, whose items are 'x &amp; y' and '<b>z</b>'. focus
        // is the item to focus next, or -1 when nothing changed. Backspace removes only an empty
        // item, so on a filled one it does nothing. Typing into item 0 escapes < and & while item
        // 1 keeps its stored tags.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("items");
        QTest::newRow("enter adds the next item") << "enter" << 0 << 1 << "['x &amp; y','','<b>z</b>']";
        QTest::newRow("enter on the last") << "enter" << 1 << 2 << "['x &amp; y','<b>z</b>','']";
        QTest::newRow("add item") << "append" << -1 << 2 << "['x &amp; y','<b>z</b>','']";
        QTest::newRow("backspace in a filled item") << "backspace" << 0 << -1 << "['x &amp; y','<b>z</b>']";
        QTest::newRow("remove control") << "remove" << 0 << 0 << "['<b>z</b>']";
        QTest::newRow("typed item escaped, other kept")
            << "type" << 0 << 0 << "['a &lt; b &amp; c','<b>z</b>']";
    }

    void listItems()
    {
        QFETCH(QString, op);
        QFETCH(int, item);
        QFETCH(int, focus);
        QFETCH(QString, items);
        load(kThree);
        int result = 0;
        if (op == QLatin1String("enter"))
            result = model->insertItemAfter(2, item);
        else if (op == QLatin1String("append"))
            result = model->appendItem(2);
        else if (op == QLatin1String("backspace"))
            result = model->removeEmptyItem(2, item);
        else if (op == QLatin1String("remove"))
            result = model->removeItem(2, item);
        else
            model->setItemText(2, item, QStringLiteral("a < b & c"));
        QCOMPARE(result, focus);
        QCOMPARE(edits->count(), focus < 0 ? 0 : 1);
        QCOMPARE(resets->count(), 0);
        const QJsonObject data = block(model->value(), 2).value(QLatin1String("data")).toObject();
        const QJsonArray expected =
            parseJsonText(utf8(qPrintable(items)).toUtf8()).value_or(QJsonValue()).toArray();
        // The stored items are compared only when something changed; ItemsRole must always have
        // the same count.
        if (focus >= 0)
            QCOMPARE(data.value(QLatin1String("items")).toArray(), expected);
        QCOMPARE(model->data(model->index(2), Model::ItemsRole).toStringList().size(), expected.size());
    }

    // Inserting an empty item and then removing it with backspace gives back the list exactly as
    // stored. Once only one item is left and it is cleared, backspace refuses to remove it and
    // returns -1, and removeItem leaves a single empty item rather than none.
    void backspaceRemovesAnEmptyItemButNeverTheLast()
    {
        load(kThree);
        QCOMPARE(model->insertItemAfter(2, 0), 1);
        QCOMPARE(model->removeEmptyItem(2, 1), 0);
        QCOMPARE(model->data(model->index(2), Model::ItemsRole).toStringList(),
                 (QStringList{QStringLiteral("x & y"), QStringLiteral("<b>z</b>")}));
        QCOMPARE(block(model->value(), 2), block(kThree, 2));

        // Leaves only '<b>z</b>', which the next call clears.
        model->removeItem(2, 0);
        model->setItemText(2, 0, QString());
        QCOMPARE(model->removeEmptyItem(2, 0), -1);
        QCOMPARE(model->removeItem(2, 0), 0);
        QCOMPARE(model->data(model->index(2), Model::ItemsRole).toStringList(), QStringList{QString()});
        QCOMPARE(
            block(model->value(), 2).value(QLatin1String("data")).toObject().value(QLatin1String("items")),
            QJsonArray{QString()});
    }

    void captionsAndImage()
    {
        // Row 0 is a quote with no alignment, row 1 is a quote aligned center, and row 2 is an
        // image with only a top-level url.
        load(utf8("{'blocks':[{'type':'quote','data':{'text':'q'}},"
                  "{'type':'quote','data':{'text':'q','alignment':'center'}},"
                  "{'type':'image','data':{'url':'https://old','caption':'c','withBorder':true}}]}"));
        // A caption on a quote without alignment also writes alignment left, while an existing
        // alignment is kept.
        model->setCaption(0, QStringLiteral("Author"));
        model->setCaption(1, QStringLiteral("Author"));
        // Setting the image url writes file.url and drops the top-level url; caption and
        // withBorder stay, and the typed & in the caption is stored as &amp;.
        model->setImageUrl(2, QStringLiteral("https://new"));
        model->setCaption(2, QStringLiteral("c & d"));
        QCOMPARE(edits->count(), 4);
        const QString sent = model->value();
        QCOMPARE(block(sent, 0).value(QLatin1String("data")).toObject(),
                 document("{'text':'q','caption':'Author','alignment':'left'}"));
        QCOMPARE(block(sent, 1).value(QLatin1String("data")).toObject(),
                 document("{'text':'q','caption':'Author','alignment':'center'}"));
        QCOMPARE(block(sent, 2).value(QLatin1String("data")).toObject(),
                 document("{'file':{'url':'https://new'},'caption':'c &amp; d','withBorder':true}"));
    }

    // Read-only blocks refuse edits and go back exactly as stored after other blocks change.
    void readOnlyBlocksKeptAsStored()
    {
        // Row 0 is a list with a nested item and row 1 is a table; both are read-only. Edits aimed
        // at them emit nothing. Editing the paragraph and moving it above the table then gives two
        // reports, after which both read-only blocks serialize exactly as loaded, the table now at
        // row 2.
        const QString stored = utf8("{'blocks':[{'id':'n','type':'list','data':{'items':[{'content':'a','"
                                    "items':[{'content':'b'}]}]}},"
                                    "{'id':'t','type':'table','data':{'content':[['&amp;']]}},{'id':'p','"
                                    "type':'paragraph','data':{'text':''}}]}");
        load(stored);
        model->setItemText(0, 0, QStringLiteral("x"));
        model->insertItemAfter(0, 0);
        model->setText(1, QStringLiteral("x"));
        QCOMPARE(edits->count(), 0);
        model->setText(2, QStringLiteral("typed"));
        model->moveBlock(2, -1);
        QCOMPARE(edits->count(), 2);
        QCOMPARE(block(model->value(), 0), block(stored, 0));
        QCOMPARE(block(model->value(), 2), block(stored, 1));
    }

    // The editor's placeholder belongs to the first block only, and follows it when blocks move.
    void placeholderFollowsTheFirstBlock()
    {
        load(kThree);
        // The custom placeholder shows on the first row; the header and list rows show
        // placeholders by type.
        model->setPlaceholder(QStringLiteral("Describe the event"));
        QCOMPARE(column(*model, Model::PlaceholderRole),
                 (QStringList{QStringLiteral("Describe the event"), QStringLiteral("Заголовок..."),
                              QStringLiteral("Пункт списка...")}));
        changes->clear();
        // After the paragraph moves down, the header now first keeps its own placeholder, and the
        // paragraph at row 1 falls back to the default one.
        model->moveBlock(0, 1);
        QCOMPARE(column(*model, Model::PlaceholderRole).mid(0, 2),
                 (QStringList{QStringLiteral("Заголовок..."), QStringLiteral("Начните вводить текст...")}));
        // True when some recorded dataChanged range covers the row and names PlaceholderRole, so
        // both rows whose placeholder changed were told.
        const auto told = [&](int row) {
            return std::any_of(changes->begin(), changes->end(), [row](const QList<QVariant> &change) {
                return change.at(0).toModelIndex().row() <= row && change.at(1).toModelIndex().row() >= row &&
                       change.at(2).value<QList<int>>().contains(Model::PlaceholderRole);
            });
        };
        QVERIFY(told(0));
        QVERIFY(told(1));
        changes->clear();
        // Removing the header puts the paragraph first again; its custom placeholder returns, and
        // row 0 is told.
        QCOMPARE(model->removeBlock(0), 0);
        QCOMPARE(model->data(model->index(0), Model::PlaceholderRole).toString(),
                 QStringLiteral("Describe the event"));
        QVERIFY(told(0));
    }

    // The editor component creates the model in QML, binds its value and adds blocks by kind.
    void createdFromQml()
    {
        // Builds the model through the QML engine, checking that its value property, its edited
        // signal and the Header kind are all reachable from QML.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // onEdited copies the reported document into a property on the root object, which the test
        // reads back.
        component.setData(
            "import QtQml\n"
            "import Tivora.Core\n"
            "QtObject {\n"
            "    property string reported\n"
            "    property BlockEditorModel blocks: BlockEditorModel {\n"
            "        value: '{\"blocks\":[{\"type\":\"paragraph\",\"data\":{\"text\":\"a\"}}]}'\n"
            "        onEdited: value => reported = value\n"
            "    }\n"
            "    function addHeading() { return blocks.addBlock(BlockEditorModel.Header, 0) }\n"
            "}\n",
            QUrl());
        // The object is created without a parent, so the unique_ptr owns it and deletes it at the
        // end of the test.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVariant row;
        // The result of the JavaScript function arrives as a QVariant; the heading lands after row
        // 0, at row 1.
        QVERIFY(QMetaObject::invokeMethod(root.get(), "addHeading", Q_RETURN_ARG(QVariant, row)));
        QCOMPARE(row.toInt(), 1);
        const QString reported = root->property("reported").toString();
        QCOMPARE(blocks(reported).size(), 2);
        QCOMPARE(block(reported, 1).value(QLatin1String("type")).toString(), QStringLiteral("header"));
    }

    // Typing in a long document reports it whole, with every block in order.
    void longDocumentKeystroke()
    {
        // Builds 500 paragraphs whose ids and texts are their index. Two keystrokes on row 250
        // must give two reports and two dataChanged signals, and the full value must still list
        // every block in order, with only row 250 changed.
        QJsonArray many;
        for (int i = 0; i < 500; ++i)
            many.append(QJsonObject{
                {QStringLiteral("id"), QString::number(i)},
                {QStringLiteral("type"), QStringLiteral("paragraph")},
                {QStringLiteral("data"), QJsonObject{{QStringLiteral("text"), QString::number(i)}}}});
        load(QString::fromUtf8(toJsonText(QJsonObject{{QStringLiteral("blocks"), many}})));
        model->setText(250, QStringLiteral("typed"));
        model->setText(250, QStringLiteral("typed!"));
        QCOMPARE(edits->count(), 2);
        QCOMPARE(changes->count(), 2);
        const QJsonArray sent = blocks(model->value());
        QCOMPARE(sent.size(), 500);
        for (int i = 0; i < 500; ++i) {
            const QString text = sent.at(i)
                                     .toObject()
                                     .value(QLatin1String("data"))
                                     .toObject()
                                     .value(QLatin1String("text"))
                                     .toString();
            QCOMPARE(text, i == 250 ? QStringLiteral("typed!") : QString::number(i));
        }
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication without any GUI, enough for the model, the signal
// spies and the QML engine.
QTEST_GUILESS_MAIN(TestBlockEditorModel)
#include "tst_blockeditormodel.moc"
