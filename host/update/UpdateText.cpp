/*
 * Holds the text helpers shared by the key and signature parsers: a Base64 decoder with one
 * accepted spelling per value, and a line splitter for their small files.
 */
#include "UpdateText.h"

namespace tivora {

std::optional<QByteArray> decodeStrictBase64(QByteArrayView text)
{
    // Padded Base64 comes in groups of four characters, so any other length is refused before
    // decoding.
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray encoded = text.toByteArray();
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Qt accepts some non-canonical forms (unused bits set); the round trip refuses them.
    if (decoded.decoded.toBase64() != encoded)
        return std::nullopt;
    return decoded.decoded;
}

QList<QByteArray> splitFileLines(QByteArrayView text)
{
    // Only one final break is dropped: text ending in two breaks keeps an empty last line, and
    // empty text gives one empty line.
    if (text.endsWith('\n'))
        text.chop(1);
    QList<QByteArray> lines = text.toByteArray().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace tivora
