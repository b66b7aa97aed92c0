#include "SealedText.h"

#include <sodium.h>

namespace tivora {

namespace {

const QString Marker = QStringLiteral("\"tivora-sealed:1:");

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

SealedText::SealedText(QByteArray key)
    : m_key(key.size() == KeyBytes && sodiumReady() ? std::move(key) : QByteArray())
{}

QByteArray SealedText::newKey()
{
    if (!sodiumReady())
        return {};
    QByteArray key(KeyBytes, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

QString SealedText::seal(const QByteArray &jsonText) const
{
    if (!sealing())
        return QString::fromUtf8(jsonText);
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + jsonText.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(jsonText.constData()),
                          static_cast<unsigned long long>(jsonText.size()), nonce,
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    return Marker + QString::fromLatin1(box.toBase64()) + u'"';
}

std::optional<QByteArray> SealedText::open(const QString &stored) const
{
    if (!stored.startsWith(Marker))
        return stored.toUtf8();
    if (!sealing() || !stored.endsWith(u'"'))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(
        QStringView(stored).sliced(Marker.size(), stored.size() - Marker.size() - 1).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead)
        return std::nullopt;
    QByteArray text(box.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(text.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
        reinterpret_cast<const unsigned char *>(m_key.constData()));
    return opened == 0 ? std::optional(text) : std::nullopt;
}

} // namespace tivora
