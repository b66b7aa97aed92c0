/*
 * Turns the Base64 text of a public-key file into an UpdatePublicKey. Empty text stays NoKey;
 * anything else is Malformed until every check passes, and only then becomes Valid with the id and
 * key copied out. The checks follow the file's order: strict Base64 of the whole file, exactly two
 * lines, the comment prefix and its hexadecimal id, then a strictly decoded key line of 42 bytes.
 */
#include "UpdatePublicKey.h"

#include "UpdateText.h"

#include <algorithm>

#ifndef TIVORA_UPDATE_PUBLIC_KEY
#define TIVORA_UPDATE_PUBLIC_KEY ""
#endif

namespace tivora {

namespace {

constexpr QByteArrayView commentPrefix = "untrusted comment: ";

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

UpdatePublicKey UpdatePublicKey::fromBuild()
{
    return fromBase64(QByteArrayView(TIVORA_UPDATE_PUBLIC_KEY));
}

UpdatePublicKey UpdatePublicKey::fromBase64(QByteArrayView text)
{
    UpdatePublicKey result;
    if (text.isEmpty())
        return result;
    // From here on, any early return reports Malformed, not NoKey.
    result.m_status = Status::Malformed;

    const auto file = decodeStrictBase64(text);
    if (!file || file->contains('\0'))
        return result;
    const QList<QByteArray> lines = splitFileLines(*file);
    if (lines.size() != 2)
        return result;

    // The comment's last word is the key id: the number stored little-endian, in hexadecimal
    // without leading zeros (the signing tool does not pad it).
    const QByteArray &comment = lines[0];
    if (!comment.startsWith(commentPrefix))
        return result;
    // The id is the text after the last space; a comment that is only the prefix leaves it empty,
    // which the next check refuses.
    const QByteArray idText = comment.mid(comment.lastIndexOf(' ') + 1);
    if (idText.isEmpty() || idText.size() > 16)
        return result;
    if (!std::all_of(idText.begin(), idText.end(), isHexDigit))
        return result;

    const auto keyLine = decodeStrictBase64(lines[1]);
    if (!keyLine || keyLine->size() != 2 + 8 + 32 || !keyLine->startsWith("Ed"))
        return result;
    const auto *bytes = reinterpret_cast<const unsigned char *>(keyLine->constData());
    KeyId id;
    std::copy_n(bytes + 2, id.size(), id.begin());
    Key key;
    std::copy_n(bytes + 10, key.size(), key.begin());

    bool ok = false;
    const quint64 namedId = idText.toULongLong(&ok, 16);
    quint64 storedId = 0;
    // Reads the eight id bytes as a little-endian number, last byte first: bytes 01 02 00 00 00 00
    // 00 00 give 0x201, so the comment must end in 201 (in either letter case).
    for (int i = 7; i >= 0; --i)
        storedId = (storedId << 8) | id[static_cast<size_t>(i)];
    if (!ok || namedId != storedId)
        return result;

    result.m_status = Status::Valid;
    result.m_keyId = id;
    result.m_key = key;
    return result;
}

} // namespace tivora
