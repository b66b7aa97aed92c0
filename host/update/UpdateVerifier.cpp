/*
 * Decides whether a package file matches its detached signature under the build's public key,
 * giving one UpdateVerdict. verifyFile runs the cheap checks first (key status, signature parse,
 * key id) and reads the file only after they pass. A prehashed signature is checked against the
 * file's BLAKE2b hash, read in 1 MiB pieces; a legacy one is checked against the whole file mapped
 * into memory. The trusted comment is checked last, against the global signature over the
 * signature bytes and the comment. verifyFileAsync runs the same steps on a QtConcurrent worker
 * thread.
 */
#include "UpdateVerifier.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <optional>
#include <sodium.h>

namespace tivora {

namespace {

constexpr qint64 ReadChunk = 1024 * 1024;

bool sodiumReady()
{
    // sodium_init runs once per process: a function-local static is initialised only once even
    // when worker threads reach it together, and later calls return the stored result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::array<unsigned char, crypto_generichash_BYTES_MAX>> hashFile(QFile &file)
{
    crypto_generichash_state state;
    // No key is used, and the output length is the maximum, 64 bytes, which is the hash the
    // prehashed form signs.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        // A read error gives nullopt, which verifyFile reports as FileUnreadable; a read of zero
        // bytes means end of file and ends the loop.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(buffer.constData()),
                                  static_cast<unsigned long long>(got));
    }
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash;
    crypto_generichash_final(&state, hash.data(), hash.size());
    return hash;
}

bool verifyDetached(const UpdateSignature::Signature &signature, const unsigned char *message, qint64 size,
                    const UpdatePublicKey::Key &key)
{
    return crypto_sign_verify_detached(signature.data(), message, static_cast<unsigned long long>(size),
                                       key.data()) == 0;
}

// Whether the file's bytes carry the signature; nullopt when the file cannot be read.
std::optional<bool> fileSignatureHolds(const UpdateSignature &signature, const UpdatePublicKey &key,
                                       const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (signature.algorithm() == UpdateSignature::Algorithm::Prehashed) {
        const auto hash = hashFile(file);
        if (!hash)
            return std::nullopt;
        return verifyDetached(signature.signature(), hash->data(), static_cast<qint64>(hash->size()),
                              key.key());
    }
    const qint64 size = file.size();
    // A zero-length file is checked as an empty message without being mapped.
    if (size == 0)
        return verifyDetached(signature.signature(), nullptr, 0, key.key());
    uchar *bytes = file.map(0, size);
    if (!bytes)
        return std::nullopt;
    const bool holds = verifyDetached(signature.signature(), bytes, size, key.key());
    file.unmap(bytes);
    return holds;
}

bool trustedCommentHolds(const UpdateSignature &signature, const UpdatePublicKey &key)
{
    // The global signature covers the 64 signature bytes followed by the trusted comment, whose
    // prefix the parser has already removed.
    QByteArray signedText(reinterpret_cast<const char *>(signature.signature().data()),
                          static_cast<qsizetype>(signature.signature().size()));
    signedText += signature.trustedComment();
    return verifyDetached(signature.globalSignature(),
                          reinterpret_cast<const unsigned char *>(signedText.constData()), signedText.size(),
                          key.key());
}

} // namespace

const char *updateVerdictName(UpdateVerdict verdict)
{
    switch (verdict) {
    case UpdateVerdict::Verified:
        return "verified";
    case UpdateVerdict::NoKey:
        return "no update key in this build";
    case UpdateVerdict::KeyMalformed:
        return "the update key is malformed";
    case UpdateVerdict::SignatureMalformed:
        return "the signature is malformed";
    case UpdateVerdict::UnsupportedAlgorithm:
        return "unsupported signature algorithm";
    case UpdateVerdict::KeyIdMismatch:
        return "signed with another key";
    case UpdateVerdict::FileUnreadable:
        return "the package cannot be read";
    case UpdateVerdict::FileSignatureInvalid:
        return "the package does not match its signature";
    case UpdateVerdict::TrustedCommentInvalid:
        return "the trusted comment does not match its signature";
    }
    return "unknown";
}

UpdateVerifier::UpdateVerifier(UpdatePublicKey key)
    : m_key(key)
{}

UpdateVerdict UpdateVerifier::verifyFile(QByteArrayView signatureText, const QString &path) const
{
    // The verdict is the first failing check, so a build without a key reports NoKey whatever the
    // signature or file.
    switch (m_key.status()) {
    case UpdatePublicKey::Status::NoKey:
        return UpdateVerdict::NoKey;
    case UpdatePublicKey::Status::Malformed:
        return UpdateVerdict::KeyMalformed;
    case UpdatePublicKey::Status::Valid:
        break;
    }
    const UpdateSignature signature = UpdateSignature::parse(signatureText);
    // UnsupportedAlgorithm is the only parse failure with its own verdict; every other failure
    // becomes SignatureMalformed.
    if (signature.status() == UpdateSignature::Status::UnsupportedAlgorithm)
        return UpdateVerdict::UnsupportedAlgorithm;
    if (!signature.isValid())
        return UpdateVerdict::SignatureMalformed;
    if (signature.keyId() != m_key.keyId())
        return UpdateVerdict::KeyIdMismatch;
    if (!sodiumReady()) // nothing can be checked, so nothing passes
        return UpdateVerdict::FileSignatureInvalid;

    const auto holds = fileSignatureHolds(signature, m_key, path);
    if (!holds)
        return UpdateVerdict::FileUnreadable;
    if (!*holds)
        return UpdateVerdict::FileSignatureInvalid;
    if (!trustedCommentHolds(signature, m_key))
        return UpdateVerdict::TrustedCommentInvalid;
    return UpdateVerdict::Verified;
}

QFuture<UpdateVerdict> UpdateVerifier::verifyFileAsync(QByteArray signatureText, QString path) const
{
    // The lambda holds copies of the key, text and path, so neither this verifier nor the caller's
    // buffers need to outlive the worker.
    return QtConcurrent::run([key = m_key, text = std::move(signatureText), path = std::move(path)] {
        return UpdateVerifier(key).verifyFile(text, path);
    });
}

} // namespace tivora
