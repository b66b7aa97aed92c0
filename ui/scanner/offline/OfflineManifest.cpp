/*
 * Packs a manifest's JSON into one byte buffer and finds tickets in it by code. The constructor
 * writes the magic, the header (the manifest without `tickets`), the ticket count, and a code
 * chunk and a JSON chunk for each ticket, then calls index(). unpack() hands stored bytes to the
 * same index(). index() parses only the header, records where each ticket's JSON lies, and hashes
 * code bytes to ticket positions, so ticketByCode() parses just the ticket it finds. The hash keys
 * point into m_packed, so the buffer must not change once indexed.
 */
#include "OfflineManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>

namespace tivora {

namespace {

// Packed: magic, header JSON, ticket count, then per ticket its code and its JSON, each
// with a little-endian 32-bit length before it.
const QByteArray Magic = QByteArrayLiteral("tivora-manifest:1\n");

void appendChunk(QByteArray &out, const QByteArray &chunk)
{
    // The length goes first as four little-endian bytes: a 3-byte chunk is written as 03 00 00 00
    // followed by its three bytes.
    const quint32 size = qToLittleEndian(quint32(chunk.size()));
    out.append(reinterpret_cast<const char *>(&size), sizeof size);
    out.append(chunk);
}

// Reads a length-prefixed chunk at `at`; false when it runs past the end.
bool readChunk(const QByteArray &in, qsizetype &at, qsizetype &offset, qsizetype &size)
{
    // Fewer than four bytes left cannot hold a length. On every failure `at` is left where it was.
    if (in.size() - at < qsizetype(sizeof(quint32)))
        return false;
    size = qFromLittleEndian<quint32>(in.constData() + at);
    offset = at + qsizetype(sizeof(quint32));
    // The chunk must fit in what follows its length field; only then does `at` move past it.
    if (in.size() - offset < size)
        return false;
    at = offset + size;
    return true;
}

} // namespace

OfflineManifest::OfflineManifest(const QJsonObject &manifest)
{
    QJsonObject header = manifest;
    // Tickets get chunks of their own, so the header chunk holds every other member of the
    // manifest.
    header.remove(QStringLiteral("tickets"));
    const QJsonArray tickets = manifest.value(QStringLiteral("tickets")).toArray();
    m_packed = Magic;
    appendChunk(m_packed, QJsonDocument(header).toJson(QJsonDocument::Compact));
    const quint32 count = qToLittleEndian(quint32(tickets.size()));
    m_packed.append(reinterpret_cast<const char *>(&count), sizeof count);
    for (const QJsonValue &entry : tickets) {
        const QJsonObject ticket = entry.toObject();
        const QJsonValue code = ticket.value(QStringLiteral("code"));
        // A code that is not a string is never matched: an empty one stands in for it.
        appendChunk(m_packed, code.isString() ? code.toString().toUtf8() : QByteArray());
        appendChunk(m_packed, QJsonDocument(ticket).toJson(QJsonDocument::Compact));
    }
    index();
}

bool OfflineManifest::isPacked(const QByteArray &bytes)
{
    return bytes.startsWith(Magic);
}

ManifestPtr OfflineManifest::unpack(QByteArray packed)
{
    if (!isPacked(packed))
        return {};
    // The default constructor is private, so the object is made with new rather than make_shared.
    std::shared_ptr<OfflineManifest> manifest(new OfflineManifest);
    manifest->m_packed = std::move(packed);
    // Damaged or truncated bytes give a null pointer, never a half-indexed manifest.
    return manifest->index() ? manifest : ManifestPtr();
}

bool OfflineManifest::index()
{
    // Reading starts right after the magic. The constructor wrote it, and unpack() checked it.
    qsizetype at = Magic.size(), offset = 0, size = 0;
    if (!readChunk(m_packed, at, offset, size))
        return false;
    // A header that is not a JSON object leaves an empty header, so the event accessors answer
    // empty strings.
    m_header = QJsonDocument::fromJson(m_packed.sliced(offset, size)).object();
    if (m_packed.size() - at < qsizetype(sizeof(quint32)))
        return false;
    const quint32 count = qFromLittleEndian<quint32>(m_packed.constData() + at);
    // For example, 20 bytes after the count allow at most 20 / 8 = 2 tickets, so a count of 3 is
    // refused.
    at += sizeof(quint32);
    // Each ticket takes at least its two length fields: a count the bytes cannot hold is
    // damage, refused before anything is reserved for it.
    if (qsizetype(count) > (m_packed.size() - at) / qsizetype(2 * sizeof(quint32)))
        return false;
    m_tickets.clear();
    m_tickets.reserve(count);
    m_byCode.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        qsizetype codeOffset = 0, codeSize = 0;
        if (!readChunk(m_packed, at, codeOffset, codeSize) || !readChunk(m_packed, at, offset, size))
            return false;
        if (codeSize > 0) {
            // The key is not a copy: it shares m_packed's bytes.
            const QByteArray code = QByteArray::fromRawData(m_packed.constData() + codeOffset, codeSize);
            if (!m_byCode.contains(code)) // the first one wins
                m_byCode.insert(code, int(m_tickets.size()));
        }
        // Tickets with an empty code are still kept and counted by ticketCount(), but they cannot
        // be looked up.
        m_tickets.push_back({offset, size});
    }
    // Bytes left over after the last ticket count as damage too.
    return at == m_packed.size();
}

QJsonObject OfflineManifest::summary() const
{
    QJsonObject summary = m_header;
    summary.insert(QStringLiteral("ticket_count"), ticketCount());
    return summary;
}

QString OfflineManifest::eventUuid() const
{
    return m_header.value(QStringLiteral("event")).toObject().value(QStringLiteral("uuid")).toString();
}

QString OfflineManifest::eventName() const
{
    return m_header.value(QStringLiteral("event")).toObject().value(QStringLiteral("name")).toString();
}

QString OfflineManifest::syncedAt() const
{
    return m_header.value(QStringLiteral("synced_at")).toString();
}

QJsonObject OfflineManifest::stats() const
{
    return m_header.value(QStringLiteral("stats")).toObject();
}

std::optional<QJsonObject> OfflineManifest::ticketByCode(const QString &code) const
{
    // Matching compares the exact UTF-8 bytes, so a difference in case or spacing misses.
    const auto found = m_byCode.constFind(code.toUtf8());
    if (found == m_byCode.cend())
        return std::nullopt;
    const Span span = m_tickets[size_t(*found)];
    // Only this ticket is parsed. Bytes that are not a JSON object yield an empty object.
    return QJsonDocument::fromJson(QByteArray::fromRawData(m_packed.constData() + span.offset, span.size))
        .object();
}

} // namespace tivora
