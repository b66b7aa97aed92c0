#pragma once

#include "UpdatePublicKey.h"
#include "UpdateSignature.h"

#include <QByteArrayView>
#include <QFuture>
#include <QString>

namespace tivora {

// What checking a package found; anything but Verified means the package must not be used.
enum class UpdateVerdict {
    Verified,
    NoKey,                 // this build has no update key, so no updater
    KeyMalformed,          // the build's key is not a usable key
    SignatureMalformed,    // the signature text cannot be read
    UnsupportedAlgorithm,  // a signature of a kind this client does not check
    KeyIdMismatch,         // signed with another key
    FileUnreadable,        // the package cannot be opened or read to its end
    FileSignatureInvalid,  // the package's bytes are not what was signed
    TrustedCommentInvalid, // the trusted comment was changed after signing
};

// For logs.
const char *updateVerdictName(UpdateVerdict verdict);

// Checks a downloaded package against its signature with one public key. The package is
// read from disk in pieces (a legacy signature needs all bytes at once: they are mapped,
// not copied).
class UpdateVerifier {
public:
    explicit UpdateVerifier(UpdatePublicKey key);

    // Blocks for as long as reading the file takes: call it off the interface thread.
    UpdateVerdict verifyFile(QByteArrayView signatureText, const QString &path) const;
    // The same on a worker thread; the future finishes there.
    QFuture<UpdateVerdict> verifyFileAsync(QByteArray signatureText, QString path) const;

private:
    UpdatePublicKey m_key;
};

} // namespace tivora
