/*
 * Parses a detached signature, given as its four-line text or as the Base64 of that text, into
 * fixed-size fields. parse() checks the lines in order and stops at the first failure, so the
 * status names the earliest bad part and later lines are not looked at. Nothing is verified here;
 * UpdateVerifier uses the fields this produces.
 */
#include "UpdateSignature.h"

#include "UpdateText.h"

#include <algorithm>

namespace tivora {

namespace {

constexpr QByteArrayView untrustedPrefix = "untrusted comment: ";
constexpr QByteArrayView trustedPrefix = "trusted comment: ";

// The text form, or the Base64 of it (line breaks in the Base64 are tolerated, since
// common tools wrap it).
QByteArray signatureText(QByteArrayView text)
{
    // Text that already starts with the untrusted comment is taken as is. Anything else must be
    // Base64: every CR and LF is removed before the strict decode, and a failed decode gives empty
    // text.
    if (text.startsWith(untrustedPrefix))
        return text.toByteArray();
    QByteArray packed = text.trimmed().toByteArray();
    packed.replace("\r", "").replace("\n", "");
    return decodeStrictBase64(packed).value_or(QByteArray());
}

} // namespace

UpdateSignature UpdateSignature::parse(QByteArrayView input)
{
    UpdateSignature result;
    // Base64 is about four thirds the size of its text, so twice the cap refuses oversized input
    // before it is decoded.
    if (input.size() > MaxTextSize * 2) {
        result.m_status = Status::TooLarge;
        return result;
    }
    const QByteArray text = signatureText(input);
    if (text.size() > MaxTextSize) {
        result.m_status = Status::TooLarge;
        return result;
    }
    const QList<QByteArray> lines = splitFileLines(text);
    // Missing lines read as empty, so a short file fails at the check for its first absent line.
    const auto line = [&lines](qsizetype i) { return i < lines.size() ? lines[i] : QByteArray(); };

    if (text.contains('\0') || !line(0).startsWith(untrustedPrefix)) {
        result.m_status = Status::BadUntrustedComment;
        return result;
    }

    const auto signature = decodeStrictBase64(line(1));
    // That is 2 tag bytes, 8 id bytes and 64 signature bytes, so the Base64 line is 100
    // characters.
    if (!signature || signature->size() != 2 + 8 + 64) {
        result.m_status = Status::BadSignatureLine;
        return result;
    }
    if (signature->startsWith("ED")) {
        result.m_algorithm = Algorithm::Prehashed;
    } else if (signature->startsWith("Ed")) {
        result.m_algorithm = Algorithm::Legacy;
    } else {
        result.m_status = Status::UnsupportedAlgorithm;
        return result;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(signature->constData());
    std::copy_n(bytes + 2, result.m_keyId.size(), result.m_keyId.begin());
    std::copy_n(bytes + 10, result.m_signature.size(), result.m_signature.begin());

    if (!line(2).startsWith(trustedPrefix)) {
        result.m_status = Status::BadTrustedComment;
        return result;
    }
    result.m_trustedComment = line(2).mid(trustedPrefix.size());

    const auto global = decodeStrictBase64(line(3));
    if (!global || global->size() != 64) {
        result.m_status = Status::BadGlobalSignatureLine;
        return result;
    }
    std::copy_n(reinterpret_cast<const unsigned char *>(global->constData()), 64,
                result.m_globalSignature.begin());

    // This check comes last, so four good lines followed by more give ExtraLines, while any
    // earlier fault takes precedence.
    if (lines.size() > 4) {
        result.m_status = Status::ExtraLines;
        return result;
    }
    result.m_status = Status::Valid;
    return result;
}

} // namespace tivora
