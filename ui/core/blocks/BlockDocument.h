#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// Block documents: long texts (event descriptions, payment documents and instructions) stored as
// the JSON text of {time, version, blocks}. Documents and blocks stay JSON objects so that every
// field the client does not write (tunes, version, data of other tools) goes back as it came.
namespace tivora {

// The format version of documents the client creates; loaded documents keep their own.
inline constexpr QLatin1String kBlockDocumentVersion{"2.28.2"};

// 10 characters drawn uniformly from A-Z, a-z, 0-9, "-" and "_".
QString newBlockId();

// A new document stamped now; one empty paragraph when no blocks are given.
QJsonObject createBlockDocument(const QJsonArray &blocks = {});

QJsonObject createParagraphBlock(const QString &text = {});
QJsonObject createHeaderBlock(const QString &text = {}, int level = 2);
QJsonObject createListBlock(const QString &style = QStringLiteral("unordered"),
                            const QStringList &items = {QString()});
QJsonObject createQuoteBlock(const QString &text = {}, const QString &caption = {});
QJsonObject createDelimiterBlock();
QJsonObject createImageBlock(const QString &url, const QString &caption = {});

// file.url when a non-empty string, else url when a non-empty string.
std::optional<QString> getImageUrl(const QJsonObject &data);

// The stored value (JSON text or an object) parsed and repaired; none when it is no document.
std::optional<QJsonObject> normalizeBlockDocument(const QJsonValue &value);
inline std::optional<QJsonObject> normalizeBlockDocument(const QString &text)
{
    return normalizeBlockDocument(QJsonValue(text));
}

// True when nothing in the document would show on a public page.
bool isBlockDocumentEmpty(const std::optional<QJsonObject> &document);

// Whether the editor edits the block; other blocks are shown read-only and kept as stored.
bool isBlockEditable(const QJsonObject &block);

// The working document for stored text: the document when it has blocks, plain text as one
// paragraph, else a new empty document.
QJsonObject blockDocumentFromStoredText(const QString &stored);

// The document as the compact JSON text the service stores.
QString blockDocumentText(const QJsonObject &document);

// The block with data[field] set to what the organizer typed (stored form, other data kept).
QJsonObject withEditedText(const QJsonObject &block, QLatin1String field, const QString &typed);
// A list block with its items set to what the organizer typed, item by item against the old ones.
QJsonObject withEditedItems(const QJsonObject &block, const QStringList &typed);
// The document with block i replaced and `time` stamped now; an index out of range changes nothing.
QJsonObject withBlock(const QJsonObject &document, qsizetype index, const QJsonObject &block);
// Without block i; when the last block goes, one empty paragraph takes its place.
QJsonObject withoutBlock(const QJsonObject &document, qsizetype index);
// Block i moved one place up (-1) or down (+1); a move past either end changes nothing.
QJsonObject withBlockMoved(const QJsonObject &document, qsizetype index, int step);
QJsonObject withBlockAppended(const QJsonObject &document, const QJsonObject &block);

} // namespace tivora
