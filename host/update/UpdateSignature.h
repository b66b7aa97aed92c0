#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>

namespace tivora {

// A package's detached signature, as the signing tool writes it: four lines (an untrusted
// comment, the signature, the trusted comment, and the signature over signature and trusted
// comment), or the Base64 of that whole text.
class UpdateSignature {
public:
    enum class Status {
        Valid,
        TooLarge,
        BadUntrustedComment,
        BadSignatureLine,
        UnsupportedAlgorithm,
        BadTrustedComment,
        BadGlobalSignatureLine,
        ExtraLines,
    };
    enum class Algorithm {
        Prehashed, // "ED": the signature covers the file's BLAKE2b-512 hash
        Legacy,    // "Ed": the signature covers the file's bytes
    };
    using KeyId = std::array<unsigned char, 8>;
    using Signature = std::array<unsigned char, 64>;

    // Far above any real signature; the trusted comment is the only part of free length.
    static constexpr qsizetype MaxTextSize = 16 * 1024;

    static UpdateSignature parse(QByteArrayView text);

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Valid; }
    Algorithm algorithm() const { return m_algorithm; }
    const KeyId &keyId() const { return m_keyId; }
    const Signature &signature() const { return m_signature; }
    const QByteArray &trustedComment() const { return m_trustedComment; }
    const Signature &globalSignature() const { return m_globalSignature; }

private:
    Status m_status = Status::BadUntrustedComment;
    Algorithm m_algorithm = Algorithm::Prehashed;
    KeyId m_keyId{};
    Signature m_signature{};
    QByteArray m_trustedComment;
    Signature m_globalSignature{};
};

} // namespace tivora
