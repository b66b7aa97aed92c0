/*
 * Tests the block-document helpers. These turn stored text into a document object, apply block
 * operations that return a new document, decode and encode HTML entities in edited text, strip
 * tags, generate ids and build default blocks. Most tests come in pairs: an X_data slot fills a
 * table of named columns, and slot X runs once for each row, fetching those columns by name.
 * Generated ids and fresh timestamps change from run to run, so results are first checked for
 * their shape, then those parts are removed before the rest is compared as JSON. The slots share
 * no state; each one builds its own documents from literals.
 */
#include "blocks/BlockDocument.h"
#include "blocks/HtmlText.h"
#include "util/JsonText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace tivora;

namespace {

// Parses JSON bytes into an object. If the text does not parse, value_or yields a null value, and
// toObject turns that into an empty object, as it does for any valid JSON that is not an object. A
// broken expectation therefore compares as {} instead of stopping the test.
QJsonObject object(const QByteArray &json)
{
    return parseJsonText(json).value_or(QJsonValue()).toObject();
}

// The blocks with generated ids checked and taken out, so the rest compares as JSON.
QJsonArray withoutGeneratedIds(const QJsonArray &blocks, const QJsonArray &expected)
{
    QJsonArray result;
    // Only positions whose expected block has no id count as generated; a block given an explicit
    // id in the expectation keeps it and must match it. Blocks past the end of the expected array
    // are appended unchanged, so a length mismatch still shows in the final comparison.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        QJsonObject block = blocks.at(i).toObject();
        if (i < expected.size() && !expected.at(i).toObject().contains(QLatin1String("id"))) {
            // An id that is not 10 characters long only triggers a warning and stays in the block,
            // so the comparison that follows fails with the bad id in view. For example, an
            // expected {"type":"paragraph"} against an actual block with a 10-character id has
            // that id removed.
            if (block.value(QLatin1String("id")).toString().size() != 10)
                qWarning() << "generated id" << block.value(QLatin1String("id"));
            else
                block.remove(QLatin1String("id"));
        }
        result.append(block);
    }
    return result;
}

} // namespace

// QtTest runs each private slot as a test function in declaration order, feeding slot X with the
// rows of X_data.
class TestBlockDocument : public QObject {
    Q_OBJECT

private slots:
    // An empty expected value means normalizeBlockDocument must return no document at all. The
    // first seven rows cover the inputs that are rejected; the rest show the repairs. Non-object
    // blocks and blocks without a type are dropped, a missing or non-string version becomes
    // 2.28.2, a non-number time is replaced with the current time, and nested or view-only blocks
    // pass through untouched.
    void normalize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("expected"); // empty: no document; without time: stamped now

        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("plain text") << QStringLiteral("Concert in the park") << QByteArray();
        QTest::newRow("malformed") << QStringLiteral("{\"blocks\": [") << QByteArray();
        QTest::newRow("array") << QStringLiteral("[1,2]") << QByteArray();
        // A JSON string that contains document text is not unwrapped: the top-level value must
        // itself be an object, or there is no document.
        QTest::newRow("json string") << QStringLiteral("\"{\\\"blocks\\\":[]}\"") << QByteArray();
        QTest::newRow("no blocks") << QStringLiteral(R"({"time":1})") << QByteArray();
        QTest::newRow("blocks not an array") << QStringLiteral(R"({"blocks":{}})") << QByteArray();
        // The entry 5 is not an object, and {"data":{}} has no type, so both are dropped. Only the
        // paragraph remains; time 7 is kept and the absent version is filled in as 2.28.2.
        QTest::newRow("only real blocks kept")
            << QStringLiteral(
                   R"({"time":7,"blocks":[5,{"data":{}},{"id":"p1","type":"paragraph","data":{"text":"Hi"}}]})")
            << QByteArray(
                   R"({"time":7,"version":"2.28.2","blocks":[{"id":"p1","type":"paragraph","data":{"text":"Hi"}}]})");
        // An empty id counts as missing and is replaced with a generated one, which
        // withoutGeneratedIds checks and removes. The number data becomes {}, the string tunes are
        // removed entirely, and the existing version 2.22.0 is kept.
        QTest::newRow("missing id, data and bad tunes")
            << QStringLiteral(
                   R"({"time":7,"version":"2.22.0","blocks":[{"id":"","type":"delimiter","data":3,"tunes":"x"}]})")
            << QByteArray(R"({"time":7,"version":"2.22.0","blocks":[{"type":"delimiter","data":{}}]})");
        // The expected value has no time, so normalize only checks that the stamped time is not
        // earlier than the test start. The version 3 is not a string and is replaced with the
        // default.
        QTest::newRow("time and version of wrong types")
            << QStringLiteral(R"({"time":"x","version":3,"blocks":[]})")
            << QByteArray(R"({"version":"2.28.2","blocks":[]})");
        // Unknown fields at document, block and data level survive unchanged, and the stored
        // version 2.1 is not rewritten to the default.
        QTest::newRow("fields of the document and block kept")
            << QStringLiteral(
                   R"({"time":7,"version":"2.1","extra":{"a":1},"blocks":[{"id":"h","type":"header","data":{"text":"T","level":3,"anchor":"x"},"tunes":{"align":"right"},"mark":true}]})")
            << QByteArray(
                   R"({"time":7,"version":"2.1","extra":{"a":1},"blocks":[{"id":"h","type":"header","data":{"text":"T","level":3,"anchor":"x"},"tunes":{"align":"right"},"mark":true}]})");
        // An image with only data.url gains file.url copied from it, and the top-level url stays
        // alongside it.
        QTest::newRow("image with a top-level url")
            << QStringLiteral(
                   R"({"time":7,"blocks":[{"id":"i","type":"image","data":{"url":"/img/a.jpg"}}]})")
            << QByteArray(
                   R"({"time":7,"version":"2.28.2","blocks":[{"id":"i","type":"image","data":{"url":"/img/a.jpg","file":{"url":"/img/a.jpg"}}}]})");
        // An empty file.url is filled from data.url, while the other fields of file, such as size,
        // are kept.
        QTest::newRow("image file with an empty url keeps its fields")
            << QStringLiteral(
                   R"({"time":7,"blocks":[{"id":"i","type":"image","data":{"file":{"url":"","size":3},"url":"u"}}]})")
            << QByteArray(
                   R"({"time":7,"version":"2.28.2","blocks":[{"id":"i","type":"image","data":{"file":{"url":"u","size":3},"url":"u"}}]})");
        // With no url anywhere, the image block is left as it is and no file object is added.
        QTest::newRow("image without url untouched")
            << QStringLiteral(R"({"time":7,"blocks":[{"id":"i","type":"image","data":{"caption":"c"}}]})")
            << QByteArray(
                   R"({"time":7,"version":"2.28.2","blocks":[{"id":"i","type":"image","data":{"caption":"c"}}]})");
        // Flat list items are reduced to strings. An object gives its content or text, a string
        // stays as it is, and the number 5 becomes an empty string. The first object's empty items
        // array is dropped, since it has no children.
        QTest::newRow("flat list items become strings")
            << QStringLiteral(
                   R"({"time":7,"blocks":[{"id":"l","type":"list","data":{"style":"ordered","items":[{"content":"a","items":[]},{"text":"b"},"c",5]}}]})")
            << QByteArray(
                   R"({"time":7,"version":"2.28.2","blocks":[{"id":"l","type":"list","data":{"style":"ordered","items":["a","b","c",""]}}]})");
        // These blocks are expected byte for byte as stored: a nested-list, a list whose item has
        // children and a meta field, code with tunes, a table, and a warning with a doubly escaped
        // title and a number message. None of them is repaired.
        const QByteArray readOnly =
            R"({"time":7,"version":"2.28.2","blocks":[)"
            R"({"id":"n","type":"nested-list","data":{"style":"unordered","items":[{"content":"a","items":[{"content":"b","items":[]}]}]}},)"
            R"({"id":"l","type":"list","data":{"style":"unordered","items":[{"content":"a","meta":{},"items":[{"content":"b","items":[]}]}]}},)"
            R"({"id":"c","type":"code","data":{"code":"x < y && z"},"tunes":{"t":1}},)"
            R"({"id":"t","type":"table","data":{"withHeadings":true,"content":[["a","b"]]}},)"
            R"({"id":"w","type":"warning","data":{"title":"&amp;lt;","message":5}}]})";
        // Stored text and expected document are the same JSON, so normalization must change
        // nothing here.
        QTest::newRow("read-only blocks as stored") << QString::fromUtf8(readOnly) << readOnly;
    }

    // The clock is read before normalizing, so a stamped time can be checked as not earlier than
    // the start. When the expected document carries no time, the result's time is range-checked
    // and then removed before comparing.
    void normalize()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, expected);
        const double before = double(QDateTime::currentMSecsSinceEpoch());
        std::optional<QJsonObject> document = normalizeBlockDocument(stored);
        // Whether a document exists must match whether the row gives an expected document; rows
        // without one end the test here.
        QCOMPARE(document.has_value(), !expected.isEmpty());
        if (!document)
            return;
        const QJsonObject wanted = object(expected);
        if (!wanted.contains(QLatin1String("time"))) {
            QVERIFY(document->value(QLatin1String("time")).toDouble() >= before);
            document->remove(QLatin1String("time"));
        }
        // Blocks with generated ids are checked against the 10-character length and have their ids
        // removed, so the remaining fields can be compared exactly.
        const QJsonArray blocks = document->value(QLatin1String("blocks")).toArray();
        document->insert(QLatin1String("blocks"),
                         withoutGeneratedIds(blocks, wanted.value(QLatin1String("blocks")).toArray()));
        // Wrapping both objects in QJsonValue compares them as whole JSON trees, key sets
        // included, regardless of key order.
        QCOMPARE(QJsonValue(*document), QJsonValue(wanted));
        // An object goes through the same repair as its text.
        QCOMPARE(normalizeBlockDocument(object(stored.toUtf8())).has_value(), true);
    }

    // Editing one block writes every other block back exactly as it was stored.
    void editKeepsOtherBlocks()
    {
        // The stored blocks mix escaping styles: raw tags with an entity, already-escaped code, a
        // nested list, a checklist, and a quote with escaped angle brackets. Only the paragraph is
        // edited; every other block must come back equal to the stored JSON after a full save and
        // reload.
        const QByteArray stored =
            R"({"time":7,"version":"2.22.2","blocks":[)"
            R"({"id":"p","type":"paragraph","data":{"text":"<b>x</b> &amp; y","extra":1},"tunes":{"align":"center"}},)"
            R"({"id":"n","type":"nested-list","data":{"items":[{"content":"a","items":[{"content":"b","items":[]}]}]}},)"
            R"({"id":"c","type":"code","data":{"code":"a &lt; b"}},)"
            R"({"id":"u","type":"checklist","data":{"items":[{"text":"x","checked":true}]}},)"
            R"({"id":"q","type":"quote","data":{"text":"&lt;ticket&gt;","caption":"","alignment":"center"}}]})";
        // The dereference relies on this text being a valid document. Normalizing keeps version
        // 2.22.2 and time 7.
        const QJsonObject document = *normalizeBlockDocument(QString::fromUtf8(stored));
        const QJsonObject paragraph = document.value(QLatin1String("blocks")).toArray().at(0).toObject();
        // The typed text is encoded against the stored text. The stored <b> tags stay as markup
        // and the typed raw & is written as &amp;, which gives '<b>x</b> &amp; yz'.
        const QJsonObject edited = withBlock(
            document, 0, withEditedText(paragraph, QLatin1String("text"), QStringLiteral("<b>x</b> & yz")));

        // Turning the document into text with blockDocumentText and normalizing that text again
        // imitates saving and then loading.
        const QJsonObject saved = *normalizeBlockDocument(blockDocumentText(edited));
        const QJsonArray before = object(stored).value(QLatin1String("blocks")).toArray();
        const QJsonArray after = saved.value(QLatin1String("blocks")).toArray();
        QCOMPARE(after.size(), before.size());
        // The loop starts at 1 because block 0 is the edited paragraph, checked on its own below
        // with its extra data field and tunes intact.
        for (qsizetype i = 1; i < before.size(); ++i)
            QCOMPARE(after.at(i), before.at(i));
        QCOMPARE(
            after.at(0),
            QJsonValue(object(
                R"({"id":"p","type":"paragraph","data":{"text":"<b>x</b> &amp; yz","extra":1},"tunes":{"align":"center"}})")));
        QCOMPARE(saved.value(QLatin1String("version")).toString(), QStringLiteral("2.22.2"));
        // Replacing a block stamps a new time, so the saved time is later than the stored 7.
        QVERIFY(saved.value(QLatin1String("time")).toDouble() > 7);
        // Index 5 lies past the five blocks at indices 0 to 4, so withBlock returns the document
        // unchanged, time included.
        QCOMPARE(withBlock(document, 5, paragraph), document);
    }

    // Each row starts from blocks whose ids are listed in before, applies one operation at index,
    // and lists the ids that result. Removing out of range, or moving past either end, changes
    // nothing. Removing the only block leaves one fresh empty paragraph, so a document is never
    // left without blocks.
    void operations_data()
    {
        QTest::addColumn<QStringList>("before"); // ids of the blocks
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("after"); // "*" marks a new empty paragraph
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("remove middle") << abc << "remove" << 1 << QStringList{"a", "c"};
        QTest::newRow("remove the only block") << QStringList{"a"} << "remove" << 0 << QStringList{"*"};
        QTest::newRow("remove out of range") << abc << "remove" << 3 << abc;
        QTest::newRow("move first up") << abc << "up" << 0 << abc;
        QTest::newRow("move last down") << abc << "down" << 2 << abc;
        QTest::newRow("move up") << abc << "up" << 2 << QStringList{"a", "c", "b"};
        QTest::newRow("move down") << abc << "down" << 0 << QStringList{"b", "a", "c"};
        // Appending ignores index and always adds at the end.
        QTest::newRow("append") << abc << "append" << 0 << QStringList{"a", "b", "c", "*"};
    }

    // Every starting block is a code block, so none of them can be mistaken for the
    // fresh-paragraph marker.
    void operations()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(QStringList, after);
        QJsonArray blocks;
        for (const QString &id : before)
            blocks.append(QJsonObject{{"id", id}, {"type", "code"}, {"data", QJsonObject{{"code", id}}}});
        const QJsonObject document{{"time", 1}, {"version", "2.1"}, {"blocks", blocks}};

        QJsonObject result;
        if (operation == "remove")
            result = withoutBlock(document, index);
        else if (operation == "append")
            result = withBlockAppended(document, createParagraphBlock());
        else
            result = withBlockMoved(document, index, operation == "up" ? -1 : 1);

        QStringList ids;
        for (const QJsonValue &block : result.value("blocks").toArray()) {
            const QJsonObject object = block.toObject();
            // A block counts as fresh when it is a paragraph whose data is exactly {"text":""};
            // its generated id is not compared.
            const bool fresh =
                object.value("type") == "paragraph" && object.value("data") == QJsonObject{{"text", ""}};
            ids.append(fresh ? QStringLiteral("*") : object.value("id").toString());
        }
        QCOMPARE(ids, after);
        // The stored version 2.1 survives every operation.
        QCOMPARE(result.value("version").toString(), QStringLiteral("2.1"));
        // Only a change is stamped: the editor reports it with the time of the edit.
        QCOMPARE(result.value("time").toDouble() > 1, after != before);
    }

    // Paragraph, image and flat lists are editable. A list becomes read-only once any item has
    // children; nested-list, code and unrecognized types are never editable.
    void editable_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("editable");
        QTest::newRow("paragraph") << QByteArray(R"({"type":"paragraph","data":{}})") << true;
        QTest::newRow("image") << QByteArray(R"({"type":"image","data":{}})") << true;
        QTest::newRow("flat list") << QByteArray(R"({"type":"list","data":{"items":["a"]}})") << true;
        QTest::newRow("list with children")
            << QByteArray(R"({"type":"list","data":{"items":[{"content":"a","items":[{"content":"b"}]}]}})")
            << false;
        QTest::newRow("nested-list") << QByteArray(R"({"type":"nested-list","data":{"items":["a"]}})")
                                     << false;
        QTest::newRow("code") << QByteArray(R"({"type":"code","data":{}})") << false;
        QTest::newRow("unknown") << QByteArray(R"({"type":"raw","data":{}})") << false;
    }

    void editable()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, editable);
        QCOMPARE(isBlockEditable(object(block)), editable);
    }

    // A document is empty when it is missing or when no block has visible content. Text counts
    // only after tags and spaces are stripped, and a non-string text counts as blank. A quote's
    // caption alone does not count, and list items are searched into nested items. An image needs
    // a url, while table and delimiter blocks count as content even with empty data.
    void emptiness_data()
    {
        QTest::addColumn<QByteArray>("blocks"); // the blocks array; empty: no document at all
        QTest::addColumn<bool>("empty");
        QTest::newRow("no document") << QByteArray() << true;
        QTest::newRow("no blocks") << QByteArray("[]") << true;
        QTest::newRow("bold spaces") << QByteArray(R"([{"type":"paragraph","data":{"text":"<b>   </b>"}}])")
                                     << true;
        QTest::newRow("text not a string") << QByteArray(R"([{"type":"header","data":{"text":5}}])") << true;
        QTest::newRow("quote with caption only")
            << QByteArray(R"([{"type":"quote","data":{"text":" ","caption":"Author"}}])") << true;
        QTest::newRow("blank list items")
            << QByteArray(R"([{"type":"list","data":{"items":["", "<i> </i>", 5]}}])") << true;
        QTest::newRow("image without url") << QByteArray(R"([{"type":"image","data":{"file":{}}}])") << true;
        QTest::newRow("all blank") << QByteArray(
                                          R"([{"type":"paragraph","data":{}},{"type":"list","data":{}}])")
                                   << true;
        QTest::newRow("paragraph") << QByteArray(R"([{"type":"paragraph","data":{"text":"<b>x</b>"}}])")
                                   << false;
        QTest::newRow("list item") << QByteArray(R"([{"type":"list","data":{"items":[""," a "]}}])") << false;
        QTest::newRow("nested item")
            << QByteArray(R"([{"type":"list","data":{"items":[{"content":"","items":[{"content":"b"}]}]}}])")
            << false;
        QTest::newRow("image") << QByteArray(R"([{"type":"image","data":{"url":"u"}}])") << false;
        QTest::newRow("table") << QByteArray(R"([{"type":"table","data":{}}])") << false;
        QTest::newRow("delimiter") << QByteArray(R"([{"type":"delimiter","data":{}}])") << false;
    }

    void emptiness()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(bool, empty);
        std::optional<QJsonObject> document;
        if (!blocks.isEmpty())
            document = QJsonObject{{QLatin1String("blocks"), parseJsonText(blocks)->toArray()}};
        QCOMPARE(isBlockDocumentEmpty(document), empty);
    }

    // Decoding is a single pass, so &amp;lt; becomes &lt; and not <. Named entities and &#39; are
    // replaced, and &nbsp; becomes a plain space. An ampersand that starts no known entity stays
    // as it is, and tags are not touched.
    void decode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one pass") << QStringLiteral("&amp;lt;") << QStringLiteral("&lt;");
        QTest::newRow("double amp") << QStringLiteral("&amp;amp;") << QStringLiteral("&amp;");
        QTest::newRow("web-written tag") << QStringLiteral("&lt;ticket&gt;") << QStringLiteral("<ticket>");
        QTest::newRow("quotes and space")
            << QStringLiteral("&quot;a&quot; &#39;b&#39;&nbsp;c") << QStringLiteral("\"a\" 'b' c");
        QTest::newRow("bare ampersand") << QStringLiteral("AT&T & co&") << QStringLiteral("AT&T & co&");
        QTest::newRow("tags untouched") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
    }

    void decode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(decodeHtmlEntities(stored), shown);
    }

    // Stripping removes text from each < to the next >. A < with no later > is kept, as in 'a <
    // b'. In '<a<b>c', everything up to the first > goes, leaving c.
    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("tags") << QStringLiteral("<b>x</b> <a href=\"u\">y</a>") << QStringLiteral("x y");
        QTest::newRow("unclosed") << QStringLiteral("a < b") << QStringLiteral("a < b");
        QTest::newRow("to the next >") << QStringLiteral("<a<b>c") << QStringLiteral("c");
    }

    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(stripHtml(text), stripped);
    }

    // Null, number and object values all give an empty string from both helpers; they are never
    // converted to text.
    void nonStrings()
    {
        for (const QJsonValue &value : {QJsonValue(), QJsonValue(5), QJsonValue(QJsonObject())}) {
            QCOMPARE(stripHtml(value), QString());
            QCOMPARE(decodeHtmlEntities(value), QString());
        }
    }

    // What was typed is written so that it decodes to exactly what was on screen.
    void writeBack_data()
    {
        // Each row gives the stored text, what was typed into the decoded view, and what must be
        // stored. Text that was not changed comes back exactly as stored. Tags present in the
        // stored text stay markup, while tags typed anew have their < escaped. A typed & is
        // written as &amp;, and stored text that was shown decoded, such as &lt;ticket&gt;, stays
        // text.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("unedited entity")
            << QStringLiteral("&amp;lt;") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
        QTest::newRow("edited entity")
            << QStringLiteral("&amp;lt;") << QStringLiteral("&lt;!") << QStringLiteral("&amp;lt;!");
        QTest::newRow("unedited raw ampersand")
            << QStringLiteral("a & b") << QStringLiteral("a & b") << QStringLiteral("a & b");
        // Because '<ticket>' came from escaped text, its < is written as &lt; and does not become
        // a tag; the > is left as typed.
        QTest::newRow("web-written tag stays text")
            << QStringLiteral("&lt;ticket&gt;") << QStringLiteral("<ticket> now")
            << QStringLiteral("&lt;ticket> now");
        QTest::newRow("stored tags kept") << QStringLiteral("<b>x</b> & y") << QStringLiteral("<b>x</b> & yz")
                                          << QStringLiteral("<b>x</b> &amp; yz");
        QTest::newRow("typed tag escaped") << QStringLiteral("plain") << QStringLiteral("<i>plain</i>")
                                           << QStringLiteral("&lt;i>plain&lt;/i>");
        // The stored tag matches the typed one once its attribute is decoded, so the stored form
        // with &amp; is reused while the changed link text is written as typed.
        QTest::newRow("stored tag with an entity") << QStringLiteral("<a href=\"?a=1&amp;b=2\">l</a>")
                                                   << QStringLiteral("<a href=\"?a=1&b=2\">link</a>")
                                                   << QStringLiteral("<a href=\"?a=1&amp;b=2\">link</a>");
        // With nothing stored, a typed entity is plain text: & becomes &amp;, so &amp; turns into
        // &amp;amp;, and < becomes &lt;.
        QTest::newRow("typed entity text")
            << QString() << QStringLiteral("&amp; < 3") << QStringLiteral("&amp;amp; &lt; 3");
    }

    void writeBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // Both directions are checked: the encoding must match the expected form, and that form
        // must decode back to exactly what was typed.
        QCOMPARE(encodeEditedText(typed, stored), written);
        QCOMPARE(decodeHtmlEntities(written), typed);
    }

    // Each typed item is encoded against the stored item at the same index. The unchanged '&lt;'
    // keeps its stored form '&amp;lt;', and the edited bold item keeps its tags. The third item
    // has no stored counterpart, so it is encoded from scratch and 'x & y' becomes 'x &amp; y'.
    // Other data fields, such as style, stay as they were.
    void editedItems()
    {
        const QJsonObject list =
            object(R"({"id":"l","type":"list","data":{"style":"ordered","items":["&amp;lt;","<b>a</b>"]}})");
        const QJsonObject edited = withEditedItems(
            list, {QStringLiteral("&lt;"), QStringLiteral("<b>a</b>!"), QStringLiteral("x & y")});
        QCOMPARE(
            edited,
            object(
                R"({"id":"l","type":"list","data":{"style":"ordered","items":["&amp;lt;","<b>a</b>!","x &amp; y"]}})"));
    }

    // Draws 1000 ids and checks that each one is 10 characters long and built only from the
    // 64-symbol alphabet below.
    void ids()
    {
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
        QSet<QString> seen;
        QSet<QChar> used;
        for (int i = 0; i < 1000; ++i) {
            const QString id = newBlockId();
            QCOMPARE(id.size(), 10);
            for (const QChar c : id) {
                QVERIFY2(alphabet.contains(c), qPrintable(id));
                used.insert(c);
            }
            seen.insert(id);
        }
        // All 1000 ids must be distinct.
        QCOMPARE(seen.size(), 1000);
        QCOMPARE(used.size(), 64); // every symbol drawn
    }

    // Each constructor's block is compared with its expected JSON, after its generated id has been
    // checked for length 10 and removed. The defaults shown here: header level 2, an unordered
    // list with one empty item, a quote aligned left with an empty caption, and an image with
    // file.url and three false flags.
    void constructors_data()
    {
        QTest::addColumn<QJsonObject>("block");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("paragraph") << createParagraphBlock()
                                   << QByteArray(R"({"type":"paragraph","data":{"text":""}})");
        QTest::newRow("header") << createHeaderBlock()
                                << QByteArray(R"({"type":"header","data":{"text":"","level":2}})");
        QTest::newRow("list") << createListBlock()
                              << QByteArray(R"({"type":"list","data":{"style":"unordered","items":[""]}})");
        QTest::newRow("ordered list")
            << createListBlock(QStringLiteral("ordered"), {QStringLiteral("a")})
            << QByteArray(R"({"type":"list","data":{"style":"ordered","items":["a"]}})");
        QTest::newRow("quote")
            << createQuoteBlock()
            << QByteArray(R"({"type":"quote","data":{"text":"","caption":"","alignment":"left"}})");
        QTest::newRow("delimiter") << createDelimiterBlock()
                                   << QByteArray(R"({"type":"delimiter","data":{}})");
        QTest::newRow("image")
            << createImageBlock(QStringLiteral("u"))
            << QByteArray(
                   R"({"type":"image","data":{"file":{"url":"u"},"caption":"","withBorder":false,"stretched":false,"withBackground":false}})");
    }

    void constructors()
    {
        QFETCH(QJsonObject, block);
        QFETCH(QByteArray, expected);
        QCOMPARE(block.value(QLatin1String("id")).toString().size(), 10);
        block.remove(QLatin1String("id"));
        QCOMPARE(block, object(expected));
    }

    // A new document gets the current time, version 2.28.2 and, by default, one paragraph; blocks
    // passed in are used as they are. Two paragraphs created one after the other get different
    // ids.
    void createDocument()
    {
        const double before = double(QDateTime::currentMSecsSinceEpoch());
        const QJsonObject document = createBlockDocument();
        QVERIFY(document.value(QLatin1String("time")).toDouble() >= before);
        QCOMPARE(document.value(QLatin1String("version")).toString(), QStringLiteral("2.28.2"));
        const QJsonArray blocks = document.value(QLatin1String("blocks")).toArray();
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.at(0).toObject().value(QLatin1String("type")).toString(),
                 QStringLiteral("paragraph"));
        QVERIFY(createParagraphBlock().value(QLatin1String("id")) !=
                createParagraphBlock().value(QLatin1String("id")));
        const QJsonArray given{createDelimiterBlock()};
        QCOMPARE(createBlockDocument(given).value(QLatin1String("blocks")).toArray(), given);
    }

    // A non-empty string file.url wins. An empty file.url falls back to the top-level url. A
    // non-string file.url with no top-level url gives no url, and so does a non-object file next
    // to an empty url.
    void imageUrl_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("url"); // empty: none
        QTest::newRow("file url") << QByteArray(R"({"file":{"url":"f"},"url":"u"})") << QStringLiteral("f");
        QTest::newRow("empty file url")
            << QByteArray(R"({"file":{"url":""},"url":"u"})") << QStringLiteral("u");
        QTest::newRow("file url not a string") << QByteArray(R"({"file":{"url":5}})") << QString();
        QTest::newRow("nothing") << QByteArray(R"({"file":"f","url":""})") << QString();
    }

    void imageUrl()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, url);
        QCOMPARE(getImageUrl(object(data)).value_or(QString()), url);
    }

    // The working document for stored text: a document, else its text as one paragraph.
    void fromStoredText_data()
    {
        // Stored text that normalizes to a document with blocks is used as it is. Anything else
        // becomes one paragraph holding the trimmed text, HTML-escaped so that it shows exactly as
        // stored. Empty, blank and malformed text all take the paragraph path. A document whose
        // only block is dropped also gets one empty paragraph and the default version 2.28.2, not
        // its own 2.1.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("blocks"); // generated ids left out
        QTest::addColumn<QString>("version");
        // Surrounding spaces and the newline are trimmed. & becomes &amp; and < becomes &lt; while
        // > stays, so the stored '&amp;' turns into '&amp;amp;'.
        QTest::newRow("plain text")
            << QStringLiteral("  Doors at 7 & <bring> a &amp; ticket \n")
            << QByteArray(
                   R"([{"type":"paragraph","data":{"text":"Doors at 7 &amp; &lt;bring> a &amp;amp; ticket"}}])")
            << QStringLiteral("2.28.2");
        QTest::newRow("document")
            << QStringLiteral(
                   R"({"time":1,"version":"2.20","blocks":[{"id":"x","type":"code","data":{"code":"a"}}]})")
            << QByteArray(R"([{"id":"x","type":"code","data":{"code":"a"}}])") << QStringLiteral("2.20");
        QTest::newRow("empty") << QString() << QByteArray(R"([{"type":"paragraph","data":{"text":""}}])")
                               << QStringLiteral("2.28.2");
        QTest::newRow("blank") << QStringLiteral(" \n ")
                               << QByteArray(R"([{"type":"paragraph","data":{"text":""}}])")
                               << QStringLiteral("2.28.2");
        // Malformed JSON is kept as the paragraph's text, with its quotes left unescaped.
        QTest::newRow("malformed json")
            << QStringLiteral("{\"blocks\": [")
            << QByteArray("[{\"type\":\"paragraph\",\"data\":{\"text\":\"{\\\"blocks\\\": [\"}}]")
            << QStringLiteral("2.28.2");
        QTest::newRow("document without blocks")
            << QStringLiteral(R"({"version":"2.1","blocks":[5]})")
            << QByteArray(R"([{"type":"paragraph","data":{"text":""}}])") << QStringLiteral("2.28.2");
    }

    void fromStoredText()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, blocks);
        QFETCH(QString, version);
        // The document is compared on its blocks and version only, since its time is taken from
        // the clock.
        const QJsonObject document = blockDocumentFromStoredText(stored);
        const QJsonArray expected = parseJsonText(blocks)->toArray();
        QCOMPARE(withoutGeneratedIds(document.value(QLatin1String("blocks")).toArray(), expected), expected);
        QCOMPARE(document.value(QLatin1String("version")).toString(), version);
        // The text on screen is the stored plain text as it was.
        if (QTest::currentDataTag() == QByteArray("plain text"))
            QCOMPARE(decodeHtmlEntities(expected.at(0)
                                            .toObject()
                                            .value(QLatin1String("data"))
                                            .toObject()
                                            .value(QLatin1String("text"))),
                     stored.trimmed());
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any application object, which these pure JSON
// tests do not need.
QTEST_APPLESS_MAIN(TestBlockDocument)
#include "tst_blockdocument.moc"
