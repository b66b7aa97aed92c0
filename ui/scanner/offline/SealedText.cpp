/*
 * Seals JSON text with libsodium's secretbox under a 32-byte key. seal() writes a random nonce,
 * then the MAC and ciphertext, as base64 inside quotes after a marker; open() reverses it. Text of
 * 4096 bytes or more is compressed first and gets marker 2. Without a usable key, text passes
 * through unchanged, and open() refuses anything that carries a marker.
 */
#include "SealedText.h"

#include <sodium.h>

namespace tivora {

namespace {

// 1: the text as it is; 2: the text compressed first, which keeps a large manifest quick
// to read back.
const QString MarkerPlain = QStringLiteral("\"tivora-sealed:1:");
const QString Marker = QStringLiteral("\"tivora-sealed:2:");

// sodium_init() runs once; the function-local static caches its result for later calls.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

// A key of any other length, or a failed sodium_init(), leaves m_key empty, so this object then
// seals nothing instead of failing.
SealedText::SealedText(QByteArray key)
    : m_key(key.size() == KeyBytes && sodiumReady() ? std::move(key) : QByteArray())
{}

QByteArray SealedText::newKey()
{
    // An empty key here gives a SealedText that stores text as it is.
    if (!sodiumReady())
        return {};
    QByteArray key(KeyBytes, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

QString SealedText::seal(const QByteArray &text) const
{
    if (!sealing())
        return QString::fromUtf8(text);
    // Small values (a queued scan) are not worth compressing.
    const bool compress = text.size() >= 4096;
    const QByteArray packed = compress ? qCompress(text) : text;
    // The box is laid out as nonce (24 bytes), MAC (16), then ciphertext. A 100-byte text gives
    // 140 bytes, which is 188 base64 characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + packed.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // Each call draws a fresh nonce, so sealing the same text twice gives different strings.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(packed.constData()),
                          static_cast<unsigned long long>(packed.size()), nonce,
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    // Base64 has no quote or backslash, so the result is a valid JSON string without escaping.
    return (compress ? Marker : MarkerPlain) + QString::fromLatin1(box.toBase64()) + u'"';
}

std::optional<QByteArray> SealedText::open(const QString &stored) const
{
    const bool compressed = stored.startsWith(Marker);
    if (!compressed && !stored.startsWith(MarkerPlain)) {
        // A key is held, so an unmarked value is refused.
        if (sealing())
            return std::nullopt;
        return stored.toUtf8();
    }
    if (!sealing() || !stored.endsWith(u'"'))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(
        QStringView(stored).sliced(Marker.size(), stored.size() - Marker.size() - 1).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter than nonce plus MAC cannot be a box.
    if (box.size() < overhead)
        return std::nullopt;
    QByteArray text(box.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The MAC is checked first; a wrong key or any altered byte gives a nonzero result.
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(text.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
        reinterpret_cast<const unsigned char *>(m_key.constData()));
    if (opened != 0)
        return std::nullopt;
    return compressed ? qUncompress(text) : text;
}

} // namespace tivora
