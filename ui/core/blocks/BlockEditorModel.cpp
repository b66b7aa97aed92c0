/*
 * Shows a block document to a list view as one row per block and turns edits back into stored
 * text. Each Row keeps the block's JSON object beside the decoded fields the view shows. A setter
 * checks the row's type, updates the shown field, rebuilds the block with BlockDocument's helpers
 * and hands it to changeRow, which clears the row's cached JSON and calls report. report stamps
 * time and marks the value stale; value() then rebuilds the text lazily in assemble, reusing the
 * cached JSON of rows that did not change.
 */
#include "BlockEditorModel.h"

#include "BlockDocument.h"
#include "HtmlText.h"
#include "util/JsonText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

namespace tivora {

namespace {

using L1 = QLatin1String;

// Read-only cards show at most this many lines of their data.
constexpr int kPreviewLines = 4;

// The card's label of a block type: fixed texts, the same in every interface language.
QString typeLabel(const QString &type, const QJsonObject &data)
{
    if (type == L1("paragraph"))
        return QStringLiteral("Текст");
    // The level defaults to 2 when missing, matching createHeaderBlock.
    if (type == L1("header"))
        return QStringLiteral("Заголовок H") + QString::number(data.value(L1("level")).toInt(2));
    if (type == L1("list")) {
        return data.value(L1("style")).toString() == L1("ordered") ? QStringLiteral("Нумерованный список")
                                                                   : QStringLiteral("Список");
    }
    if (type == L1("quote"))
        return QStringLiteral("Цитата");
    if (type == L1("delimiter"))
        return QStringLiteral("Разделитель");
    if (type == L1("image"))
        return QStringLiteral("Изображение");
    if (type == L1("code"))
        return QStringLiteral("Код (только просмотр)");
    if (type == L1("table"))
        return QStringLiteral("Таблица (только просмотр)");
    // An unknown type is shown by its raw type name.
    return type;
}

// The data as JSON indented by two spaces, cut to its first lines.
QString dataPreview(const QJsonObject &data)
{
    const QStringList lines =
        QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)).split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString &line : lines) {
        if (shown.size() == kPreviewLines)
            break;
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
            ++indent;
        // Strings carry their line breaks escaped, so leading spaces are only indentation.
        shown.append(line.mid(indent / 2));
    }
    return shown.join(QLatin1Char('\n'));
}

// Fixed texts, the same in every interface language.
QString inputPlaceholder(const QString &type)
{
    if (type == L1("header"))
        return QStringLiteral("Заголовок...");
    if (type == L1("list"))
        return QStringLiteral("Пункт списка...");
    if (type == L1("quote"))
        return QStringLiteral("Текст цитаты...");
    return {};
}

QStringList shownItems(const QJsonObject &data)
{
    QStringList items;
    // Each stored item is decoded for display; a list with no stored items still shows one empty
    // item to type into.
    for (const QJsonValue &item : data.value(L1("items")).toArray())
        items.append(decodeHtmlEntities(item));
    if (items.isEmpty())
        items.append(QString());
    return items;
}

QJsonObject withData(QJsonObject block, const QJsonObject &data)
{
    block.insert(L1("data"), data);
    return block;
}

} // namespace

BlockEditorModel::BlockEditorModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Starts from a new document with one empty paragraph, so the view always has a row.
    load(createBlockDocument());
}

int BlockEditorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant BlockEditorModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes, out-of-range rows and child indexes get an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case BlockIdRole:
        return row.block.value(L1("id")).toString();
    case TypeRole:
        return row.type;
    case TypeLabelRole:
        return typeLabel(row.type, row.block.value(L1("data")).toObject());
    case EditableRole:
        return row.editable;
    case TextRole:
        return row.text;
    case LevelRole:
        return row.level;
    case StyleRole:
        return row.style;
    case ItemsRole:
        return row.items;
    case CaptionRole:
        return row.caption;
    case ImageUrlRole:
        return row.imageUrl;
    case DataPreviewRole:
        return row.dataPreview;
    case PlaceholderRole:
        // Only a paragraph in row 0 takes the custom placeholder; other paragraphs get the default
        // hint, and types with no hint get empty text.
        if (row.type == L1("paragraph"))
            return index.row() == 0 && !m_placeholder.isEmpty() ? m_placeholder
                                                                : QStringLiteral("Начните вводить текст...");
        return inputPlaceholder(row.type);
    default:
        return {};
    }
}

QHash<int, QByteArray> BlockEditorModel::roleNames() const
{
    return {{BlockIdRole, "blockId"},
            {TypeRole, "type"},
            {TypeLabelRole, "typeLabel"},
            {EditableRole, "editable"},
            {TextRole, "text"},
            {LevelRole, "level"},
            {StyleRole, "listStyle"},
            {ItemsRole, "items"},
            {CaptionRole, "caption"},
            {ImageUrlRole, "imageUrl"},
            {DataPreviewRole, "dataPreview"},
            {PlaceholderRole, "placeholder"}};
}

void BlockEditorModel::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    // Only row 0 can show the custom placeholder, so only its PlaceholderRole is refreshed.
    emit dataChanged(index(0), index(0), {PlaceholderRole});
    emit placeholderChanged();
}

void BlockEditorModel::firstRowsChanged()
{
    // Rows 0 and 1 are refreshed because a removal or move can bring a new block into row 0 and
    // push the old one to row 1; with a single row the range is row 0 alone.
    emit dataChanged(index(0), index(std::min(1, rowCount() - 1)), {PlaceholderRole});
}

void BlockEditorModel::setValue(const QString &value)
{
    // Reading value() here may first assemble the text of pending edits; equal text returns
    // without any signal.
    if (value == this->value())
        return;
    m_value = value;
    // The given text is now the value, so any pending assembly is dropped.
    m_valueStale = false;
    // Only a value with content replaces what is on screen: an empty one keeps the working
    // document, so a screen still loading never clears what the organizer typed.
    const std::optional<QJsonObject> document = normalizeBlockDocument(value);
    const bool hasBlocks = document && !document->value(L1("blocks")).toArray().isEmpty();
    // Block objects equal to the rows on screen leave the rows, their cached JSON and the typing
    // state untouched.
    if (hasBlocks && sameBlocks(document->value(L1("blocks")).toArray())) {
        // The document on screen written another way (a refetch after a save): nothing to redraw.
        emit valueChanged();
        return;
    }
    // Rows are reloaded when the text is a document with blocks, or is non-blank text that is no
    // document (one paragraph); a document without blocks or blank text leaves the rows as they
    // are, though the value changes.
    if (hasBlocks || (!document && !value.trimmed().isEmpty())) {
        // The whole row set is replaced, so a model reset rather than row signals.
        beginResetModel();
        load(blockDocumentFromStoredText(value));
        endResetModel();
        emit countChanged();
    }
    emit valueChanged();
}

bool BlockEditorModel::sameBlocks(const QJsonArray &blocks) const
{
    // Whole objects are compared, ids and fields the client does not know included; any difference
    // counts as another document.
    if (blocks.size() != m_rows.size())
        return false;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (blocks.at(row).toObject() != m_rows.at(row).block)
            return false;
    }
    return true;
}

BlockEditorModel::Row BlockEditorModel::rowFor(const QJsonObject &block)
{
    Row row;
    row.block = block;
    row.type = block.value(L1("type")).toString();
    row.editable = isBlockEditable(block);
    const QJsonObject data = block.value(L1("data")).toObject();
    // A read-only block keeps only a preview; its object is never rebuilt, so it goes back exactly
    // as loaded.
    if (!row.editable) {
        row.dataPreview = dataPreview(data);
        return row;
    }
    if (row.type == L1("paragraph") || row.type == L1("header") || row.type == L1("quote"))
        row.text = decodeHtmlEntities(data.value(L1("text")));
    if (row.type == L1("quote") || row.type == L1("image"))
        row.caption = decodeHtmlEntities(data.value(L1("caption")));
    if (row.type == L1("header"))
        row.level = data.value(L1("level")).toInt(2);
    if (row.type == L1("list")) {
        // Any stored style other than "ordered" shows as unordered; the stored style stays as it
        // was until setListStyle writes one.
        row.style = data.value(L1("style")).toString() == L1("ordered") ? QStringLiteral("ordered")
                                                                        : QStringLiteral("unordered");
        row.items = shownItems(data);
    }
    if (row.type == L1("image"))
        row.imageUrl = getImageUrl(data).value_or(QString());
    return row;
}

void BlockEditorModel::load(const QJsonObject &document)
{
    // The envelope keeps time, version and any other top-level field; assemble writes them after
    // the blocks.
    m_envelope = document;
    m_envelope.remove(L1("blocks"));
    // The cached text around a typing row came from the old rows, so it is invalidated.
    m_typingRow = -1;
    m_rows.clear();
    const QJsonArray blocks = document.value(L1("blocks")).toArray();
    m_rows.reserve(blocks.size());
    for (const QJsonValue &block : blocks)
        m_rows.append(rowFor(block.toObject()));
}

bool BlockEditorModel::isType(int row, QLatin1String type) const
{
    // Only editable rows count, so a nested list or an unknown block never accepts an edit.
    return isRow(row) && m_rows.at(row).editable && m_rows.at(row).type == type;
}

bool BlockEditorModel::isEditableList(int row) const
{
    return isType(row, L1("list"));
}

void BlockEditorModel::changeRow(int row, const QJsonObject &block, const QList<int> &roles)
{
    Row &target = m_rows[row];
    target.block = block;
    // With the cache cleared, blockJson writes this block again on the next read.
    target.json.clear();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, roles);
    report(row);
}

int BlockEditorModel::insertRow(const QJsonObject &block, int afterRow)
{
    // An afterRow outside the rows, such as -1, appends at the end; otherwise the block goes just
    // below afterRow.
    const int row = isRow(afterRow) ? afterRow + 1 : static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.insert(row, rowFor(block));
    endInsertRows();
    emit countChanged();
    report();
    return row;
}

int BlockEditorModel::addBlock(int kind, int afterRow)
{
    switch (kind) {
    case Paragraph:
        return insertRow(createParagraphBlock(), afterRow);
    case Header:
        return insertRow(createHeaderBlock(), afterRow);
    case BulletedList:
        return insertRow(createListBlock(QStringLiteral("unordered")), afterRow);
    case NumberedList:
        return insertRow(createListBlock(QStringLiteral("ordered")), afterRow);
    case Quote:
        return insertRow(createQuoteBlock(), afterRow);
    case Delimiter:
        return insertRow(createDelimiterBlock(), afterRow);
    default:
        // An unknown kind inserts nothing.
        return -1;
    }
}

int BlockEditorModel::addImage(const QString &url, int afterRow)
{
    // An empty URL inserts nothing.
    if (url.isEmpty())
        return -1;
    return insertRow(createImageBlock(url), afterRow);
}

int BlockEditorModel::removeBlock(int row)
{
    if (!isRow(row))
        return -1;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    if (m_rows.isEmpty()) {
        // The last block went: one empty paragraph takes its place.
        beginInsertRows({}, 0, 0);
        m_rows.append(rowFor(createParagraphBlock()));
        endInsertRows();
    }
    // Row 0 now holds another block, which takes over the first-row placeholder.
    if (row == 0)
        firstRowsChanged();
    emit countChanged();
    report();
    // The block that moved into its place, or the one above when the last row went.
    return std::min(row, static_cast<int>(m_rows.size()) - 1);
}

int BlockEditorModel::rowOf(const QString &blockId) const
{
    // Linear scan returning the first row with that id, or -1.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).block.value(L1("id")).toString() == blockId)
            return row;
    return -1;
}

int BlockEditorModel::moveBlock(int row, int step)
{
    const int target = row + step;
    // Only a single step up or down within the rows moves; the new row is returned, else -1.
    if (!isRow(row) || !isRow(target) || (step != 1 && step != -1))
        return -1;
    // Qt's move takes the destination as the row before which the block lands, counted before it.
    beginMoveRows({}, row, row, {}, step > 0 ? target + 1 : target);
    // QList::move takes the final index, unlike beginMoveRows.
    m_rows.move(row, target);
    endMoveRows();
    if (row == 0 || target == 0)
        firstRowsChanged();
    report();
    return target;
}

void BlockEditorModel::setText(int row, const QString &text)
{
    const bool hasText =
        isType(row, L1("paragraph")) || isType(row, L1("header")) || isType(row, L1("quote"));
    // A row that takes no text, or text equal to what is shown, reports no edit.
    if (!hasText || m_rows.at(row).text == text)
        return;
    // The shown text is set first; the stored form is rebuilt from it against the text still
    // stored in the block.
    m_rows[row].text = text;
    changeRow(row, withEditedText(m_rows.at(row).block, L1("text"), text), {TextRole});
}

void BlockEditorModel::setCaption(int row, const QString &caption)
{
    if (!(isType(row, L1("quote")) || isType(row, L1("image"))) || m_rows.at(row).caption == caption)
        return;
    m_rows[row].caption = caption;
    QJsonObject block = withEditedText(m_rows.at(row).block, L1("caption"), caption);
    if (m_rows.at(row).type == L1("quote")) {
        QJsonObject data = block.value(L1("data")).toObject();
        const QJsonValue alignment = data.value(L1("alignment"));
        // A quote keeps any string alignment and gets "left" when none is stored, as
        // createQuoteBlock writes.
        data.insert(L1("alignment"), alignment.isString() ? alignment.toString() : QStringLiteral("left"));
        block = withData(block, data);
    }
    changeRow(row, block, {CaptionRole});
}

void BlockEditorModel::setLevel(int row, int level)
{
    // Only levels 1 to 3 are accepted.
    if (!isType(row, L1("header")) || level < 1 || level > 3 || m_rows.at(row).level == level)
        return;
    m_rows[row].level = level;
    QJsonObject data = m_rows.at(row).block.value(L1("data")).toObject();
    data.insert(L1("level"), level);
    changeRow(row, withData(m_rows.at(row).block, data), {LevelRole, TypeLabelRole});
}

void BlockEditorModel::setListStyle(int row, const QString &style)
{
    if (!isEditableList(row) || (style != L1("ordered") && style != L1("unordered")) ||
        m_rows.at(row).style == style)
        return;
    m_rows[row].style = style;
    QJsonObject data = m_rows.at(row).block.value(L1("data")).toObject();
    data.insert(L1("style"), style);
    changeRow(row, withData(m_rows.at(row).block, data), {StyleRole, TypeLabelRole});
}

void BlockEditorModel::setImageUrl(int row, const QString &url)
{
    if (!isType(row, L1("image")) || url.isEmpty() || m_rows.at(row).imageUrl == url)
        return;
    m_rows[row].imageUrl = url;
    QJsonObject data = m_rows.at(row).block.value(L1("data")).toObject();
    // The new URL replaces the whole file object and the top-level url is removed, so getImageUrl
    // finds only this one; other file fields are not kept.
    data.insert(L1("file"), QJsonObject{{L1("url"), url}});
    data.remove(L1("url"));
    changeRow(row, withData(m_rows.at(row).block, data), {ImageUrlRole});
}

void BlockEditorModel::setItemText(int row, int item, const QString &text)
{
    if (!isEditableList(row) || item < 0 || item >= m_rows.at(row).items.size() ||
        m_rows.at(row).items.at(item) == text)
        return;
    m_rows[row].items[item] = text;
    // Every item is re-encoded against its stored counterpart; only the typed one differs in what
    // is shown.
    changeRow(row, withEditedItems(m_rows.at(row).block, m_rows.at(row).items), {ItemsRole});
}

QJsonArray BlockEditorModel::storedItems(int row) const
{
    // Stored items are padded with empty strings up to the shown count, so shown item i and stored
    // item i stay paired.
    QJsonArray stored = m_rows.at(row).block.value(L1("data")).toObject().value(L1("items")).toArray();
    // A list shown with one empty item may have none stored.
    while (stored.size() < m_rows.at(row).items.size())
        stored.append(QString());
    return stored;
}

// Adding and removing items moves each stored item with its own text, so an item nobody typed
// in goes back as loaded.
void BlockEditorModel::writeItems(int row, const QJsonArray &stored, const QStringList &items)
{
    // Callers pass stored and shown items of equal length, in the same order.
    m_rows[row].items = items;
    QJsonObject data = m_rows.at(row).block.value(L1("data")).toObject();
    data.insert(L1("items"), stored);
    changeRow(row, withData(m_rows.at(row).block, data), {ItemsRole});
}

int BlockEditorModel::insertItemAfter(int row, int item)
{
    if (!isEditableList(row) || item < 0 || item >= m_rows.at(row).items.size())
        return -1;
    QJsonArray stored = storedItems(row);
    QStringList items = m_rows.at(row).items;
    // Both arrays get the new empty item at the same index, so inserting after item 1 puts it at 2
    // in each.
    stored.insert(item + 1, QString());
    items.insert(item + 1, QString());
    writeItems(row, stored, items);
    return item + 1;
}

int BlockEditorModel::appendItem(int row)
{
    // Inserts after the last shown item; a list row always shows at least one item.
    return isEditableList(row) ? insertItemAfter(row, static_cast<int>(m_rows.at(row).items.size()) - 1) : -1;
}

int BlockEditorModel::removeItem(int row, int item)
{
    if (!isEditableList(row) || item < 0 || item >= m_rows.at(row).items.size())
        return -1;
    QJsonArray stored = storedItems(row);
    QStringList items = m_rows.at(row).items;
    stored.removeAt(item);
    items.removeAt(item);
    // A list is never left without items: removing the only one leaves one empty item.
    if (items.isEmpty()) {
        stored.append(QString());
        items.append(QString());
    }
    writeItems(row, stored, items);
    // The item above the removed one is returned, or item 0 when the first went.
    return std::max(item - 1, 0);
}

int BlockEditorModel::removeEmptyItem(int row, int item)
{
    // Only an empty item in a list of more than one is removed; with a sole item nothing happens.
    if (!isEditableList(row) || item < 0 || item >= m_rows.at(row).items.size() ||
        m_rows.at(row).items.size() == 1 || !m_rows.at(row).items.at(item).isEmpty())
        return -1;
    return removeItem(row, item);
}

// The block's compact JSON, cached in the row's mutable json field until changeRow clears it; the
// reference stays valid only until that row changes or is removed.
const QString &BlockEditorModel::blockJson(int row) const
{
    const Row &target = m_rows.at(row);
    if (target.json.isEmpty())
        target.json = QString::fromUtf8(toJsonText(target.block));
    return target.json;
}

void BlockEditorModel::report(int editedRow)
{
    m_envelope.insert(L1("time"), static_cast<double>(QDateTime::currentMSecsSinceEpoch()));
    // A second row edited before the text was read: the whole list is joined on reading.
    m_staleRow = !m_valueStale || m_staleRow == editedRow ? editedRow : -1;
    m_valueStale = true;
    emit valueChanged();
    emit contentEdited();
    // The full text is built only when edited has a listener, since value() may join the whole
    // document.
    if (isSignalConnected(QMetaMethod::fromSignal(&BlockEditorModel::edited)))
        emit edited(value());
}

QString BlockEditorModel::value() const
{
    // Text is assembled only on reading, at most once per batch of edits.
    if (m_valueStale) {
        m_value = assemble();
        m_valueStale = false;
    }
    return m_value;
}

QString BlockEditorModel::assemble() const
{
    const auto joined = [this](int from, int to) {
        qsizetype size = 0;
        for (int row = from; row < to; ++row)
            size += blockJson(row).size() + 1;
        QString text;
        text.reserve(size);
        for (int row = from; row < to; ++row)
            text.append(m_rows.at(row).json).append(QLatin1Char(','));
        return text;
    };
    const int editedRow = m_staleRow;
    // The joined text before and after the edited row is rebuilt only when the edited row differs
    // from the one it was built for; load sets that row to -1.
    if (editedRow != m_typingRow) {
        m_typingRow = editedRow;
        m_before = editedRow < 0 ? QString() : joined(0, editedRow);
        m_after = editedRow < 0 ? QString() : joined(editedRow + 1, static_cast<int>(m_rows.size()));
    }
    // Only the changed block is written again; the others keep the text they were last written as.
    const QString rest = QString::fromUtf8(toJsonText(m_envelope));
    QString text;
    text.append(QLatin1String("{\"blocks\":["));
    if (editedRow < 0) {
        text.append(joined(0, static_cast<int>(m_rows.size())));
    } else {
        // The extra 12 characters cover the opening text, the separators and the closing bracket.
        text.reserve(m_before.size() + blockJson(editedRow).size() + m_after.size() + rest.size() + 12);
        text.append(m_before).append(blockJson(editedRow)).append(QLatin1Char(',')).append(m_after);
    }
    // Each joined block ends in a comma; the last one is dropped before the array closes.
    text.chop(1);
    text.append(QLatin1Char(']'));
    // An envelope with fields loses its opening brace and follows a comma, so {"time":1} gives
    // {"blocks":[...],"time":1}; an empty envelope ("{}") just closes the object.
    if (rest.size() > 2)
        text.append(QLatin1Char(',')).append(QStringView(rest).mid(1));
    else
        text.append(QLatin1Char('}'));
    return text;
}

} // namespace tivora
