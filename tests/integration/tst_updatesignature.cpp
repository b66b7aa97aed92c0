// Update signatures: keys and signature texts read strictly, and packages signed by the real
// minisign tool get the same verdict from us as from `minisign -V`.
#include "update/UpdatePublicKey.h"
#include "update/UpdateSignature.h"
#include "update/UpdateVerifier.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sodium.h>

using namespace tivora;

namespace {

// Copies a C buffer into a QByteArray of exactly size bytes, so embedded zero bytes in keys and
// signatures are kept.
QByteArray bytesOf(const unsigned char *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A missing or unreadable file gives an empty array, not a failure; callers that need the contents
// check them afterwards.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from this helper only, so a failed write stops the calling test only
// through Qt Test's failure state.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A key pair made here with libsodium, for the rules that need no tool.
struct LocalKey {
    // Raw Ed25519 key bytes from crypto_sign_keypair. keyLine and signatureText lay them out as
    // the signing tool does: a two-byte tag, the eight id bytes and then the key or signature.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // Stored little-endian as it appears inside key and signature lines. idHex reverses it to
    // print the number most significant byte first.
    unsigned char id[8];

    LocalKey()
    {
        crypto_sign_keypair(publicKey, secretKey);
        randombytes_buf(id, sizeof id);
        // Setting a bit in the high nibble of the most significant byte means the id as a bare
        // number already has sixteen digits, so idNumber and idHex agree for this key.
        id[7] |= 0x10; // sixteen hex digits, with or without padding
    }
    QByteArray idHex() const
    {
        // Reversing turns the stored little-endian bytes into the written order: stored bytes 01
        // .. 1F print as "1F..01".
        QByteArray reversed = bytesOf(id, sizeof id);
        std::reverse(reversed.begin(), reversed.end());
        return reversed.toHex().toUpper();
    }
    // The tool writes the id as a number, without leading zeros.
    LocalKey withShortId() const
    {
        LocalKey copy = *this;
        // Clearing the top byte and the top nibble of the next leaves at most thirteen significant
        // hex digits. The same key then has a short numeric form and a zero-padded form to test
        // against each other.
        copy.id[7] = 0;
        copy.id[6] &= 0x0f;
        return copy;
    }
    // Parses the sixteen-digit hex and prints it again, which drops the leading zeros that
    // withShortId creates.
    QByteArray idNumber() const { return QByteArray::number(idHex().toULongLong(nullptr, 16), 16).toUpper(); }
    // "Ed" is the tag a public key line carries. Passing "ED", the prehashed signature tag, makes
    // a line the key parser must refuse.
    QByteArray keyLine(QByteArray tag = "Ed") const
    {
        return (tag + bytesOf(id, sizeof id) + bytesOf(publicKey, sizeof publicKey)).toBase64();
    }
    QByteArray fileText() const
    {
        // The two-line key file as the tool writes it: an untrusted comment ending with the id in
        // hex, then the Base64 key line, each ending in "\n".
        return "untrusted comment: minisign public key " + idHex() + "\n" + keyLine() + "\n";
    }
    QByteArray sign(const QByteArray &message) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(message.constData()),
                             static_cast<unsigned long long>(message.size()), secretKey);
        return bytesOf(signature, sizeof signature);
    }
    // A prehashed signature file of the data, in the signing tool's layout.
    QByteArray signatureText(const QByteArray &data, const QByteArray &comment = "made here") const
    {
        // Prehashed signing signs a BLAKE2b hash of the data (crypto_generichash at its largest
        // output) instead of the data itself, so a package of any size is signed over a fixed-size
        // digest.
        unsigned char hash[crypto_generichash_BYTES_MAX];
        crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(data.constData()),
                           static_cast<unsigned long long>(data.size()), nullptr, 0);
        // The global signature covers the raw signature bytes followed by the trusted comment.
        // Editing the comment therefore breaks only that second signature, not the one over the
        // file.
        const QByteArray signature = sign(bytesOf(hash, sizeof hash));
        return "untrusted comment: signature\n" + ("ED" + bytesOf(id, sizeof id) + signature).toBase64() +
               "\ntrusted comment: " + comment + "\n" + sign(signature + comment).toBase64() + "\n";
    }
};

QStringList lines(const QByteArray &text)
{
    // A text ending in "\n" splits into one more, empty, entry; a four-line signature file gives
    // five entries.
    return QString::fromLatin1(text).split('\n');
}

QByteArray joined(const QStringList &parts)
{
    return parts.join('\n').toLatin1();
}

// The same bytes spelled another way: an unused bit before the padding set.
QString withUnusedBitSet(const QString &base64)
{
    // The standard Base64 alphabet, in index order, so an index maps to a character's six-bit
    // value.
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QString text = base64;
    // The character just before the first '=' carries bits beyond the data. The text must contain
    // '=', or the index becomes negative.
    const qsizetype at = text.indexOf('=') - 1;
    // Flipping the lowest of that character's six bits leaves the decoded bytes unchanged. It is
    // unused with one '=' (two spare bits) and with two (four spare bits), so a lenient decoder
    // accepts the text but a strict reader must not. The signature line, 74 bytes, ends with one
    // '='; the global signature, 64 bytes, ends with two.
    text[at] = QLatin1Char(alphabet[alphabet.indexOf(text[at].toLatin1()) ^ 1]);
    return text;
}

} // namespace

class TestUpdateSignature : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void publicKeyForms_data();
    void publicKeyForms();
    void publicKeyCarriesIdAndKey();
    void buildKey();

    void signatureTexts_data();
    void signatureTexts();

    void verdictEqualsMinisign_data();
    void verdictEqualsMinisign();

    void keyProblemsComeFirst_data();
    void keyProblemsComeFirst();
    void unreadablePackage();
    void verifiesOnAWorker();

private:
    // Runs minisign with the arguments; its exit code, or -1 when it did not run.
    int minisign(const QStringList &arguments);
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void needTool();

    QTemporaryDir m_dir;
    QString m_tool;
    LocalKey m_local;
};

void TestUpdateSignature::initTestCase()
{
    // libsodium must be initialised before LocalKey's constructor draws random bytes and makes
    // keys.
    QVERIFY(sodium_init() >= 0);
    QVERIFY(m_dir.isValid());
    m_tool = QStandardPaths::findExecutable("minisign");
    // Without the tool, the key pairs and packages below are never made. Tests that need them call
    // needTool first and are skipped.
    if (m_tool.isEmpty())
        return;
    // Throw-away key pairs, only in this temporary folder.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        // -W makes the secret keys without a password, so later signing runs need no input.
        QCOMPARE(minisign({"-G", "-W", "-p", path(name + ".pub"), "-s", path(name + ".key")}), 0);
    }
    // Larger than one read, and not a multiple of it.
    QByteArray payload(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // A fixed seed makes the package the same bytes on every run, so a failing row can be
    // reproduced.
    QRandomGenerator generator(15);
    for (char &c : payload)
        c = static_cast<char>(generator.bounded(256));
    writeAll(path("package.zip"), payload);
    // An empty package checks that hashing and verification handle zero bytes.
    writeAll(path("empty.zip"), QByteArray());
}

int TestUpdateSignature::minisign(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_tool, arguments);
    // A timeout after 60 seconds or a crash both give -1, which callers tell apart from the tool's
    // own exit codes.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

void TestUpdateSignature::needTool()
{
    if (m_tool.isEmpty())
        QSKIP("minisign is not installed (Debian package `minisign`): the tool comparison cannot run");
}

// Each row is a whole key file given in Base64, the form fromBase64 parses. Malformed rows change
// one thing in an otherwise valid file.
void TestUpdateSignature::publicKeyForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<UpdatePublicKey::Status>("status");
    using S = UpdatePublicKey::Status;
    const LocalKey &k = m_local;
    const QByteArray comment = "untrusted comment: minisign public key " + k.idHex();
    const QByteArray file = k.fileText();

    QTest::newRow("as the tool writes it") << file.toBase64() << S::Valid;
    QTest::newRow("no final line break") << file.chopped(1).toBase64() << S::Valid;
    QTest::newRow("CR LF") << QByteArray(comment + "\r\n" + k.keyLine() + "\r\n").toBase64() << S::Valid;
    // Hex case is ignored in the comment's id, which must still equal the id in the key line.
    QTest::newRow("lower-case id") << QByteArray("untrusted comment: minisign public key " +
                                                 k.idHex().toLower() + "\n" + k.keyLine() + "\n")
                                          .toBase64()
                                   << S::Valid;
    // This key's id has leading zeros, so the unpadded and the zero-padded comment must both be
    // accepted.
    const LocalKey shortId = k.withShortId();
    QTest::newRow("id without leading zeros")
        << QByteArray("untrusted comment: minisign public key " + shortId.idNumber() + "\n" +
                      shortId.keyLine() + "\n")
               .toBase64()
        << S::Valid;
    QTest::newRow("id padded with leading zeros") << shortId.fileText().toBase64() << S::Valid;
    // An extra leading zero gives seventeen digits and is refused, even though the number is
    // unchanged.
    QTest::newRow("id longer than sixteen digits")
        << QByteArray("untrusted comment: minisign public key 0" + k.idHex() + "\n" + k.keyLine() + "\n")
               .toBase64()
        << S::Malformed;
    // Only an empty text means no key is configured; any other unusable text is Malformed.
    QTest::newRow("empty: no updater") << QByteArray() << S::NoKey;
    QTest::newRow("not Base64") << QByteArray("!" + file.toBase64().mid(1)) << S::Malformed;
    QTest::newRow("padding missing") << file.chopped(1).toBase64().replace("=", "") << S::Malformed;
    // The key text must be one unbroken Base64 string, unlike signatures, which accept wrapped
    // Base64.
    QTest::newRow("line break inside Base64") << file.toBase64().insert(76, '\n') << S::Malformed;
    QTest::newRow("only the key line") << k.keyLine() << S::Malformed;
    QTest::newRow("key line as Base64") << k.keyLine().toBase64() << S::Malformed;
    // A freshly made key has its own random id, so the comment names an id that the key line does
    // not carry.
    QTest::newRow("another id in the comment") << QByteArray("untrusted comment: minisign public key " +
                                                             LocalKey().idHex() + "\n" + k.keyLine() + "\n")
                                                      .toBase64()
                                               << S::Malformed;
    QTest::newRow("no id in the comment")
        << QByteArray("untrusted comment: minisign public key\n" + k.keyLine() + "\n").toBase64()
        << S::Malformed;
    QTest::newRow("id glued to the text")
        << QByteArray("untrusted comment: minisign public key" + k.idHex() + "\n" + k.keyLine() + "\n")
               .toBase64()
        << S::Malformed;
    QTest::newRow("comment prefix missing")
        << QByteArray("minisign public key " + k.idHex() + "\n" + k.keyLine() + "\n").toBase64()
        << S::Malformed;
    QTest::newRow("prehash tag on a key")
        << QByteArray(comment + "\n" + k.keyLine("ED") + "\n").toBase64() << S::Malformed;
    QTest::newRow("key line truncated")
        << QByteArray(comment + "\n" + k.keyLine().chopped(4) + "\n").toBase64() << S::Malformed;
    QTest::newRow("key line with a stray character")
        << QByteArray(comment + "\n" + k.keyLine().replace(10, 1, "*") + "\n").toBase64() << S::Malformed;
    // Anything after the key line, even one extra line break, is refused, while a missing final
    // break is allowed.
    QTest::newRow("a third line") << QByteArray(file + "more\n").toBase64() << S::Malformed;
    QTest::newRow("two final line breaks") << QByteArray(file + "\n").toBase64() << S::Malformed;
}

void TestUpdateSignature::publicKeyForms()
{
    QFETCH(QByteArray, text);
    QFETCH(UpdatePublicKey::Status, status);
    QCOMPARE(UpdatePublicKey::fromBase64(text).status(), status);
}

void TestUpdateSignature::publicKeyCarriesIdAndKey()
{
    const QByteArray text = m_local.fileText().toBase64();
    // 56 bytes of comment line with its break, plus 57 bytes of key line (42 bytes as Base64) with
    // its break, make 113 bytes; that is 38 groups of three, or 152 Base64 characters.
    QCOMPARE(text.size(), 152);
    const UpdatePublicKey key = UpdatePublicKey::fromBase64(text);
    QVERIFY(key.isValid());
    // The id comes back in the stored byte order, not reversed as printed in the comment.
    QCOMPARE(bytesOf(key.keyId().data(), key.keyId().size()), bytesOf(m_local.id, sizeof m_local.id));
    QCOMPARE(bytesOf(key.key().data(), key.key().size()),
             bytesOf(m_local.publicKey, sizeof m_local.publicKey));
}

void TestUpdateSignature::buildKey()
{
    // The build's configured key text. An empty one must give NoKey, and any other must give the
    // same status, id and key as parsing that text directly, a malformed one included.
    const QByteArray configured = TIVORA_BUILT_UPDATE_KEY;
    const UpdatePublicKey key = UpdatePublicKey::fromBuild();
    if (configured.isEmpty()) {
        QCOMPARE(key.status(), UpdatePublicKey::Status::NoKey);
        return;
    }
    const UpdatePublicKey expected = UpdatePublicKey::fromBase64(configured);
    QCOMPARE(key.status(), expected.status());
    QVERIFY(key.keyId() == expected.keyId() && key.key() == expected.key());
}

void TestUpdateSignature::signatureTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<UpdateSignature::Status>("status");
    using S = UpdateSignature::Status;
    // The four lines of a valid prehashed signature over "data", with a trusted comment of "made
    // here". Each row below changes one line through with, or the whole text.
    const QByteArray good = m_local.signatureText("data");
    const QStringList l = lines(good);
    // Replaces one entry of the split lines and joins them again, keeping the final empty entry
    // and so the final line break.
    const auto with = [&l](int index, const QString &line) {
        QStringList copy = l;
        copy[index] = line;
        return joined(copy);
    };
    const QByteArray signatureBytes = QByteArray::fromBase64(l[1].toLatin1());

    QTest::newRow("as written") << good << S::Valid;
    QTest::newRow("no final line break") << good.chopped(1) << S::Valid;
    QTest::newRow("CR LF") << QByteArray(good).replace("\n", "\r\n") << S::Valid;
    // Signatures, unlike keys, are accepted either as text or as Base64 of the text, wrapped or
    // not. A decoded text is checked line by line like the plain form.
    QTest::newRow("Base64 of the whole text") << good.toBase64() << S::Valid;
    QTest::newRow("Base64 wrapped in lines") << good.toBase64().insert(76, "\r\n").append('\n') << S::Valid;
    QTest::newRow("Base64 of a text with a bad line") << with(1, "####").toBase64() << S::BadSignatureLine;
    // A text that is neither form is judged as text, so the failure is reported at its first line.
    QTest::newRow("neither text nor Base64") << QByteArray("hello world") << S::BadUntrustedComment;
    QTest::newRow("empty") << QByteArray() << S::BadUntrustedComment;
    QTest::newRow("untrusted comment prefix missing") << with(0, "comment: x") << S::BadUntrustedComment;
    // replace changes every occurrence of the word; it is only in the untrusted comment that this
    // text carries, so the zero byte lands there.
    QTest::newRow("zero byte") << QByteArray(good).replace("signature", QByteArray("sig\0ure", 7))
                               << S::BadUntrustedComment;
    QTest::newRow("signature truncated") << with(1, l[1].chopped(4)) << S::BadSignatureLine;
    QTest::newRow("signature not Base64") << with(1, "*" + l[1].mid(1)) << S::BadSignatureLine;
    QTest::newRow("signature padding missing") << with(1, QString(l[1]).remove('=')) << S::BadSignatureLine;
    QTest::newRow("signature with an unused bit set")
        << with(1, withUnusedBitSet(l[1])) << S::BadSignatureLine;
    QTest::newRow("global signature with an unused bit set")
        << with(3, withUnusedBitSet(l[3])) << S::BadGlobalSignatureLine;
    QTest::newRow("signature with a space") << with(1, l[1] + " ") << S::BadSignatureLine;
    // Replacing the two tag bytes keeps the line's length and Base64 valid, so only the algorithm
    // is unknown.
    QTest::newRow("unknown algorithm")
        << with(1, QString::fromLatin1(("Ex" + signatureBytes.mid(2)).toBase64())) << S::UnsupportedAlgorithm;
    QTest::newRow("trusted comment prefix missing") << with(2, "comment: made here") << S::BadTrustedComment;
    // Lines are checked in order, so a text cut short fails at the first missing line.
    QTest::newRow("two lines only") << joined(l.mid(0, 2)) << S::BadTrustedComment;
    QTest::newRow("global signature truncated") << with(3, l[3].chopped(4)) << S::BadGlobalSignatureLine;
    QTest::newRow("global signature not Base64") << with(3, "!" + l[3].mid(1)) << S::BadGlobalSignatureLine;
    QTest::newRow("global signature missing") << joined(l.mid(0, 3)) << S::BadGlobalSignatureLine;
    QTest::newRow("a fifth line") << QByteArray(good + "more\n") << S::ExtraLines;
    // The trusted comment alone is MaxTextSize characters, so the whole text exceeds the limit
    // while every line stays well formed.
    QTest::newRow("too large") << with(2, "trusted comment: " + QString(UpdateSignature::MaxTextSize, 'x'))
                               << S::TooLarge;
}

void TestUpdateSignature::signatureTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(UpdateSignature::Status, status);
    const UpdateSignature signature = UpdateSignature::parse(text);
    QCOMPARE(signature.status(), status);
    // Only valid rows have fields to read. All come from the same signatureText call, so all carry
    // the "ED" tag and "made here".
    if (status == UpdateSignature::Status::Valid) {
        QCOMPARE(signature.trustedComment(), QByteArray("made here"));
        QCOMPARE(signature.algorithm(), UpdateSignature::Algorithm::Prehashed);
        QCOMPARE(bytesOf(signature.keyId().data(), 8), bytesOf(m_local.id, 8));
    }
}

// How a row changes the signature file the tool wrote, or the package.
enum class Change {
    None,
    FlipPackageByte,
    EditTrustedComment,
    SignedByOtherKey,
    // The signature from the other key with its id bytes replaced by ours, so the id check passes
    // and only the signature check can fail.
    OtherKeyWithOurId,
    // A signature made without prehashing, relabelled as prehashed, so the signature is checked
    // against the file's hash rather than the file.
    PrehashTagOnLegacy,
    TruncateSignatureLine,
    TruncateGlobalLine,
    NonBase64SignatureLine,
    NonBase64GlobalLine,
    DropGlobalLine,
    CrLf,
    Base64Whole,
    Base64WholeEditedComment,
};

void TestUpdateSignature::verdictEqualsMinisign_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QString>("package");
    QTest::addColumn<Change>("change");
    QTest::addColumn<UpdateVerdict>("verdict");
    using V = UpdateVerdict;
    // Each row runs twice, once for a prehashed signature and once for a legacy one made with -l.
    // The row name starts with the tag that the signature line then carries.
    for (const bool legacy : {false, true}) {
        const char *kind = legacy ? "Ed" : "ED";
        const auto row = [kind](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", kind, name);
        };
        row("good") << legacy << "package.zip" << Change::None << V::Verified;
        row("good, empty package") << legacy << "empty.zip" << Change::None << V::Verified;
        row("flipped byte") << legacy << "package.zip" << Change::FlipPackageByte << V::FileSignatureInvalid;
        row("edited trusted comment")
            << legacy << "package.zip" << Change::EditTrustedComment << V::TrustedCommentInvalid;
        row("another key") << legacy << "package.zip" << Change::SignedByOtherKey << V::KeyIdMismatch;
        row("another key, our id") << legacy << "package.zip" << Change::OtherKeyWithOurId
                                   << V::FileSignatureInvalid;
        row("signature truncated") << legacy << "package.zip" << Change::TruncateSignatureLine
                                   << V::SignatureMalformed;
        row("global signature truncated")
            << legacy << "package.zip" << Change::TruncateGlobalLine << V::SignatureMalformed;
        row("signature not Base64") << legacy << "package.zip" << Change::NonBase64SignatureLine
                                    << V::SignatureMalformed;
        row("global signature not Base64")
            << legacy << "package.zip" << Change::NonBase64GlobalLine << V::SignatureMalformed;
        row("global signature missing")
            << legacy << "package.zip" << Change::DropGlobalLine << V::SignatureMalformed;
        row("CR LF") << legacy << "package.zip" << Change::CrLf << V::Verified;
        row("Base64 of the whole file") << legacy << "package.zip" << Change::Base64Whole << V::Verified;
        row("Base64, edited trusted comment")
            << legacy << "package.zip" << Change::Base64WholeEditedComment << V::TrustedCommentInvalid;
    }
    // Only a legacy signature carries an "Ed" tag to relabel, so this row has no prehashed twin.
    QTest::newRow("legacy signature relabelled as prehashed")
        << true << "package.zip" << Change::PrehashTagOnLegacy << V::FileSignatureInvalid;
}

void TestUpdateSignature::verdictEqualsMinisign()
{
    QFETCH(bool, legacy);
    QFETCH(QString, package);
    QFETCH(Change, change);
    QFETCH(UpdateVerdict, verdict);
    needTool();

    // The package is copied fresh for each row, because FlipPackageByte changes the copy and must
    // not touch the shared package.
    const QString file = path("checked.bin");
    QFile::remove(file);
    QVERIFY(QFile::copy(path(package), file));
    const QString sigFile = path("checked.minisig");
    const bool otherKey = change == Change::SignedByOtherKey || change == Change::OtherKeyWithOurId;
    // Only key a's public key is ever used for checking, so signing with b makes an id that does
    // not match.
    QStringList sign{"-S", "-s", path(otherKey ? "b.key" : "a.key"), "-m", file, "-x", sigFile};
    if (legacy)
        sign << "-l";
    QCOMPARE(minisign(sign), 0);

    QByteArray text = readAll(sigFile);
    QStringList l = lines(text);
    QCOMPARE(l.size(), 5); // four lines and the final line break
    QByteArray forUs;      // what we are given, when not the file the tool reads
    switch (change) {
    case Change::None:
    case Change::SignedByOtherKey:
        break;
    case Change::FlipPackageByte: {
        QByteArray bytes = readAll(file);
        // Flipping one bit in the middle keeps the size the same, so only the content check can
        // catch it.
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        writeAll(file, bytes);
        break;
    }
    case Change::EditTrustedComment:
        l[2] += " edited";
        break;
    case Change::OtherKeyWithOurId: {
        // The second line of a public key file decodes to the "Ed" tag, the eight id bytes and the
        // key; the id sits at offsets 2 to 9, the same place as in a signature line.
        const QByteArray ours = QByteArray::fromBase64(lines(readAll(path("a.pub")))[1].toLatin1());
        QByteArray signature = QByteArray::fromBase64(l[1].toLatin1());
        signature.replace(2, 8, ours.mid(2, 8));
        l[1] = QString::fromLatin1(signature.toBase64());
        break;
    }
    case Change::PrehashTagOnLegacy: {
        QByteArray signature = QByteArray::fromBase64(l[1].toLatin1());
        QCOMPARE(signature.left(2), QByteArray("Ed"));
        signature.replace(0, 2, "ED");
        l[1] = QString::fromLatin1(signature.toBase64());
        break;
    }
    case Change::TruncateSignatureLine:
        // Eight Base64 characters are six bytes, so the line stays valid Base64 but is too short.
        l[1].chop(8);
        break;
    case Change::TruncateGlobalLine:
        l[3].chop(8);
        break;
    case Change::NonBase64SignatureLine:
        l[1][20] = '*';
        break;
    case Change::NonBase64GlobalLine:
        l[3][20] = '!';
        break;
    case Change::DropGlobalLine:
        l.removeAt(3);
        break;
    case Change::CrLf:
        break;
    case Change::Base64Whole:
        break;
    case Change::Base64WholeEditedComment:
        l[2] += " edited";
        break;
    }
    // The line break change comes after joining, so every break, including the last, becomes
    // "\r\n".
    text = joined(l);
    if (change == Change::CrLf)
        text.replace("\n", "\r\n");
    if (change == Change::Base64Whole || change == Change::Base64WholeEditedComment)
        forUs = text.toBase64(); // the tool reads only the text form: it gets the text
    writeAll(sigFile, text);

    const int toolExit = minisign({"-V", "-p", path("a.pub"), "-m", file, "-x", sigFile});
    QVERIFY2(toolExit >= 0, "minisign did not run"); // it rejects with 1 or 2

    // a.pub is read as text and turned into Base64, the form fromBase64 takes for keys.
    const UpdateVerifier verifier(UpdatePublicKey::fromBase64(readAll(path("a.pub")).toBase64()));
    const UpdateVerdict ours = verifier.verifyFile(forUs.isEmpty() ? text : forUs, file);
    // Our result must agree with the tool's on accept or reject. The exact verdict then also says
    // which check failed.
    QCOMPARE(ours == UpdateVerdict::Verified, toolExit == 0);
    QCOMPARE(ours, verdict);
}

void TestUpdateSignature::keyProblemsComeFirst_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<UpdateVerdict>("verdict");
    // Both key problems are reported even though the signature matches the file. With the good
    // key, the same signature and file verify.
    QTest::newRow("no key") << QByteArray() << UpdateVerdict::NoKey;
    QTest::newRow("malformed key") << QByteArray("AAAA") << UpdateVerdict::KeyMalformed;
    QTest::newRow("good key") << m_local.fileText().toBase64() << UpdateVerdict::Verified;
}

void TestUpdateSignature::keyProblemsComeFirst()
{
    QFETCH(QByteArray, key);
    QFETCH(UpdateVerdict, verdict);
    const QString file = path("small.bin");
    writeAll(file, "small package");
    const UpdateVerifier verifier(UpdatePublicKey::fromBase64(key));
    QCOMPARE(verifier.verifyFile(m_local.signatureText("small package"), file), verdict);
}

void TestUpdateSignature::unreadablePackage()
{
    const UpdateVerifier verifier(UpdatePublicKey::fromBase64(m_local.fileText().toBase64()));
    // A missing file and a folder both count as unreadable, not as a bad signature.
    QCOMPARE(verifier.verifyFile(m_local.signatureText("x"), path("absent.bin")),
             UpdateVerdict::FileUnreadable);
    // A folder opens but cannot be read.
    QCOMPARE(verifier.verifyFile(m_local.signatureText("x"), m_dir.path()), UpdateVerdict::FileUnreadable);
}

void TestUpdateSignature::verifiesOnAWorker()
{
    const QString file = path("worker.bin");
    writeAll(file, "worker package");
    const UpdateVerifier verifier(UpdatePublicKey::fromBase64(m_local.fileText().toBase64()));
    // Both checks share one verifier and run at the same time. The bad one signs other bytes, so
    // it parses and its id matches, but the file check fails.
    QFuture<UpdateVerdict> good = verifier.verifyFileAsync(m_local.signatureText("worker package"), file);
    QFuture<UpdateVerdict> bad = verifier.verifyFileAsync(m_local.signatureText("other package"), file);
    // QTRY_VERIFY keeps the event loop running and checks again until both futures finish or its
    // time limit passes.
    QTRY_VERIFY(good.isFinished() && bad.isFinished());
    QCOMPARE(good.result(), UpdateVerdict::Verified);
    QCOMPARE(bad.result(), UpdateVerdict::FileSignatureInvalid);
}

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "tst_updatesignature.moc"
