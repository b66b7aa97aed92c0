/*
 * Builds, repairs and edits block documents held as QJsonObject values. normalizeBlockDocument
 * parses stored text or takes an object. It keeps each block that is an object with a string type
 * and gives it an id when it lacks one, then reshapes list and image data into the form the editor
 * reads. The with* functions leave their input untouched: each copies the blocks array, changes
 * the copy and stamps time through withBlocks, or returns the document unchanged when the index is
 * out of range.
 */
#include "BlockDocument.h"

#include "HtmlText.h"
#include "util/JsonText.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace tivora {

namespace {

using L1 = QLatin1String;

constexpr qsizetype kIdLength = 10;
const char kIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Exactly 64 symbols, so bounded(64) in newBlockId picks each with equal chance; the -1 discounts
// the terminating NUL.
static_assert(sizeof(kIdAlphabet) - 1 == 64);

// QJsonValue holds numbers as double; epoch milliseconds stay well inside the 53-bit range a
// double represents exactly.
double nowMs()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}

QJsonObject block(QLatin1String type, const QJsonObject &data)
{
    return {{L1("id"), newBlockId()}, {L1("type"), QString(type)}, {L1("data"), data}};
}

bool isBlank(const QJsonValue &text)
{
    // A non-string value counts as blank; a string is blank when what stripHtml leaves of it is
    // only whitespace.
    return !text.isString() || stripHtml(text).trimmed().isEmpty();
}

QJsonArray children(const QJsonValue &item)
{
    // A missing or non-array "items" gives an empty array, so a string item never has children.
    return item.toObject().value(L1("items")).toArray();
}

// A list written by a tool that nests items: its items are objects and some carry children.
bool hasNestedItems(const QJsonObject &data)
{
    const QJsonArray items = data.value(L1("items")).toArray();
    return std::any_of(items.begin(), items.end(),
                       [](const QJsonValue &item) { return !children(item).isEmpty(); });
}

QString itemText(const QJsonValue &item)
{
    // A string item is its own text; an object gives its "content", else its "text"; anything else
    // gives empty text.
    if (item.isString())
        return item.toString();
    const QJsonObject object = item.toObject();
    for (const L1 key : {L1("content"), L1("text")}) {
        if (object.value(key).isString())
            return object.value(key).toString();
    }
    return {};
}

bool isItemEmpty(const QJsonValue &item)
{
    // An item is empty when its own text is blank and every child is empty, checked recursively; a
    // number, bool or null item counts as empty.
    if (item.isString())
        return isBlank(item);
    if (!item.isObject())
        return true;
    const QJsonArray nested = children(item);
    return isBlank(QJsonValue(itemText(item))) &&
           std::all_of(nested.begin(), nested.end(),
                       [](const QJsonValue &child) { return isItemEmpty(child); });
}

QJsonObject repairedData(const QString &type, QJsonObject data)
{
    // A flat list is rewritten as strings, so an item {"content":"a"} becomes "a"; a list with
    // nested children is left as stored so the children survive.
    if (type == L1("list") && data.value(L1("items")).isArray() && !hasNestedItems(data)) {
        QJsonArray items;
        for (const QJsonValue &item : data.value(L1("items")).toArray())
            items.append(itemText(item));
        data.insert(L1("items"), items);
    } else if (type == L1("image")) {
        // An image whose URL sits only in data.url gets it copied into file.url; the top-level url
        // and other file fields are kept.
        if (const std::optional<QString> url = getImageUrl(data)) {
            QJsonObject file = data.value(L1("file")).toObject();
            file.insert(L1("url"), *url);
            data.insert(L1("file"), file);
        }
    }
    return data;
}

std::optional<QJsonObject> normalizedBlock(const QJsonValue &value)
{
    // Anything that is not an object with a string type is dropped by the caller rather than
    // repaired.
    if (!value.isObject() || !value.toObject().value(L1("type")).isString())
        return std::nullopt;
    // Start from the stored block so that fields the client does not know go back too.
    QJsonObject result = value.toObject();
    const QString type = result.value(L1("type")).toString();
    const QJsonValue id = result.value(L1("id"));
    // A missing, non-string or empty id gets a fresh one; an existing id is kept, so rowOf and
    // block comparisons still match it.
    if (!id.isString() || id.toString().isEmpty())
        result.insert(L1("id"), newBlockId());
    // Missing or non-object data is repaired starting from an empty object.
    result.insert(L1("data"), repairedData(type, result.value(L1("data")).toObject()));
    // A tunes value that is not an object is removed rather than sent back.
    if (!result.value(L1("tunes")).isObject())
        result.remove(L1("tunes"));
    return result;
}

// A changed document is stamped with the time of the change.
QJsonObject withBlocks(QJsonObject document, const QJsonArray &blocks)
{
    document.insert(L1("blocks"), blocks);
    document.insert(L1("time"), nowMs());
    return document;
}

} // namespace

QString newBlockId()
{
    QString id(kIdLength, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (QChar &c : id)
        c = QLatin1Char(kIdAlphabet[random->bounded(64)]);
    return id;
}

QJsonObject createBlockDocument(const QJsonArray &blocks)
{
    // The version written is kBlockDocumentVersion; an empty array gives one empty paragraph, so a
    // new document always has a block.
    return {{L1("time"), nowMs()},
            {L1("version"), QString(kBlockDocumentVersion)},
            {L1("blocks"), blocks.isEmpty() ? QJsonArray{createParagraphBlock()} : blocks}};
}

QJsonObject createParagraphBlock(const QString &text)
{
    return block(L1("paragraph"), {{L1("text"), text}});
}

QJsonObject createHeaderBlock(const QString &text, int level)
{
    return block(L1("header"), {{L1("text"), text}, {L1("level"), level}});
}

QJsonObject createListBlock(const QString &style, const QStringList &items)
{
    return block(L1("list"), {{L1("style"), style}, {L1("items"), QJsonArray::fromStringList(items)}});
}

QJsonObject createQuoteBlock(const QString &text, const QString &caption)
{
    return block(L1("quote"), {{L1("text"), text}, {L1("caption"), caption}, {L1("alignment"), L1("left")}});
}

QJsonObject createDelimiterBlock()
{
    return block(L1("delimiter"), {});
}

QJsonObject createImageBlock(const QString &url, const QString &caption)
{
    return block(L1("image"), {{L1("file"), QJsonObject{{L1("url"), url}}},
                               {L1("caption"), caption},
                               {L1("withBorder"), false},
                               {L1("stretched"), false},
                               {L1("withBackground"), false}});
}

std::optional<QString> getImageUrl(const QJsonObject &data)
{
    // file.url wins over url; an empty string in file.url falls through to url.
    const QJsonValue fileUrl = data.value(L1("file")).toObject().value(L1("url"));
    if (fileUrl.isString() && !fileUrl.toString().isEmpty())
        return fileUrl.toString();
    const QJsonValue url = data.value(L1("url"));
    if (url.isString() && !url.toString().isEmpty())
        return url.toString();
    return std::nullopt;
}

std::optional<QJsonObject> normalizeBlockDocument(const QJsonValue &value)
{
    QJsonValue parsed = value;
    if (value.isString()) {
        // Empty text is no document; text that does not parse becomes a null value, which the
        // check below refuses.
        if (value.toString().isEmpty())
            return std::nullopt;
        parsed = parseJsonText(value.toString().toUtf8()).value_or(QJsonValue());
    }
    if (!parsed.isObject() || !parsed.toObject().value(L1("blocks")).isArray())
        return std::nullopt;

    QJsonObject document = parsed.toObject();
    QJsonArray blocks;
    // Blocks that cannot be repaired are dropped, so the result may hold fewer blocks than stored,
    // or none.
    for (const QJsonValue &stored : document.value(L1("blocks")).toArray()) {
        if (const std::optional<QJsonObject> repaired = normalizedBlock(stored))
            blocks.append(*repaired);
    }
    document.insert(L1("blocks"), blocks);
    // time and version are filled in only when missing or of the wrong type; otherwise the loaded
    // document keeps its own.
    if (!document.value(L1("time")).isDouble())
        document.insert(L1("time"), nowMs());
    if (!document.value(L1("version")).isString())
        document.insert(L1("version"), QString(kBlockDocumentVersion));
    return document;
}

bool isBlockDocumentEmpty(const std::optional<QJsonObject> &document)
{
    // No document at all counts as empty.
    if (!document)
        return true;
    const QJsonArray blocks = document->value(L1("blocks")).toArray();
    return std::all_of(blocks.begin(), blocks.end(), [](const QJsonValue &value) {
        const QJsonObject block = value.toObject();
        const QString type = block.value(L1("type")).toString();
        const QJsonObject data = block.value(L1("data")).toObject();
        if (type == L1("paragraph") || type == L1("header") || type == L1("quote"))
            return isBlank(data.value(L1("text")));
        if (type == L1("list")) {
            const QJsonArray items = data.value(L1("items")).toArray();
            return std::all_of(items.begin(), items.end(), isItemEmpty);
        }
        if (type == L1("image"))
            return !getImageUrl(data).has_value();
        // Types not checked above, delimiter included, count as content, so a document holding
        // only a delimiter is not empty.
        return false;
    });
}

bool isBlockEditable(const QJsonObject &block)
{
    static const QStringList editable{QStringLiteral("paragraph"), QStringLiteral("header"),
                                      QStringLiteral("quote"),     QStringLiteral("delimiter"),
                                      QStringLiteral("image"),     QStringLiteral("list")};
    const QString type = block.value(L1("type")).toString();
    // A list is editable only when flat; any other type only when named in the set, so code or
    // table blocks are read-only.
    if (type == L1("list"))
        return !hasNestedItems(block.value(L1("data")).toObject());
    return editable.contains(type);
}

QJsonObject blockDocumentFromStoredText(const QString &stored)
{
    const std::optional<QJsonObject> document = normalizeBlockDocument(stored);
    // A document with blocks is used as it is.
    if (document && !document->value(L1("blocks")).toArray().isEmpty())
        return *document;
    const QString text = stored.trimmed();
    // A document without blocks is no text to show.
    if (document || text.isEmpty())
        return createBlockDocument();
    // Plain text shows as typed, so it is stored in the paragraph escaped.
    return createBlockDocument({createParagraphBlock(encodeEditedText(text, QString()))});
}

QString blockDocumentText(const QJsonObject &document)
{
    return QString::fromUtf8(toJsonText(document));
}

QJsonObject withEditedText(const QJsonObject &block, QLatin1String field, const QString &typed)
{
    QJsonObject data = block.value(L1("data")).toObject();
    // The old stored value is passed along with what was typed; a missing or non-string old value
    // goes in as empty text.
    data.insert(field, encodeEditedText(typed, data.value(field).toString()));
    QJsonObject result = block;
    result.insert(L1("data"), data);
    return result;
}

QJsonObject withEditedItems(const QJsonObject &block, const QStringList &typed)
{
    QJsonObject data = block.value(L1("data")).toObject();
    const QJsonArray old = data.value(L1("items")).toArray();
    QJsonArray items;
    // Typed item i is encoded against stored item i; typed items past the old length encode
    // against empty text, and old items past the typed length are dropped.
    for (qsizetype i = 0; i < typed.size(); ++i)
        items.append(encodeEditedText(typed.at(i), i < old.size() ? old.at(i).toString() : QString()));
    data.insert(L1("items"), items);
    QJsonObject result = block;
    result.insert(L1("data"), data);
    return result;
}

QJsonObject withBlock(const QJsonObject &document, qsizetype index, const QJsonObject &block)
{
    QJsonArray blocks = document.value(L1("blocks")).toArray();
    if (index < 0 || index >= blocks.size())
        return document;
    blocks.replace(index, block);
    return withBlocks(document, blocks);
}

QJsonObject withoutBlock(const QJsonObject &document, qsizetype index)
{
    QJsonArray blocks = document.value(L1("blocks")).toArray();
    if (index < 0 || index >= blocks.size())
        return document;
    blocks.removeAt(index);
    // A document is never left without blocks.
    if (blocks.isEmpty())
        blocks.append(createParagraphBlock());
    return withBlocks(document, blocks);
}

QJsonObject withBlockMoved(const QJsonObject &document, qsizetype index, int step)
{
    QJsonArray blocks = document.value(L1("blocks")).toArray();
    const qsizetype target = index + step;
    // Any step that lands in range moves the block, not only ±1: in [A,B,C], index 0 with step 2
    // takes A out and inserts it at 2, giving [B,C,A]; step 0 changes nothing.
    if (index < 0 || index >= blocks.size() || target < 0 || target >= blocks.size() || step == 0)
        return document;
    const QJsonValue moved = blocks.takeAt(index);
    blocks.insert(target, moved);
    return withBlocks(document, blocks);
}

QJsonObject withBlockAppended(const QJsonObject &document, const QJsonObject &block)
{
    QJsonArray blocks = document.value(L1("blocks")).toArray();
    blocks.append(block);
    return withBlocks(document, blocks);
}

} // namespace tivora
