/*
 * Tests the update package extractor, UpdateArchive, and the PrivateFolder it unpacks into. Each
 * test first builds a zip with libzip through writeZip. Some tests then patch the archive's bytes
 * to get sizes, names or data that libzip would not write on its own. Each test then checks that
 * check() and extract() agree on the expected error, and that a refused extraction leaves the
 * parent folder empty. The m_work and m_parent temporary folders are recreated before every test
 * row, so rows never see each other's files.
 */
#include "update/PrivateFolder.h"
#include "update/UpdateArchive.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <zip.h>

using tivora::PrivateFolder;
using tivora::UpdateArchive;
using Error = UpdateArchive::Error;

// Registers the error enum so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(UpdateArchive::Error)

namespace {

// One entry of an archive the test writes with libzip, including the kinds no honest
// package holds.
struct ZipEntry {
    // Stored as the entry's name bytes, so names libzip itself would never produce can still be
    // written.
    QByteArray name;
    // For a symlink entry these bytes are the link target, and for a device or fifo they are
    // empty.
    QByteArray data;
    // Holds the file type and permission bits, which writeZip packs into the upper 16 bits of the
    // external attributes when system is Unix.
    quint32 unixMode = S_IFREG | 0644;
    zip_uint8_t system = ZIP_OPSYS_UNIX;
    // Sent alone when system is not Unix, and OR-ed into the low 16 bits when it is.
    quint32 dosAttributes = 0;
    // Left as ZIP_EM_NONE, no encryption is asked for. Otherwise writeZip sets this method on the
    // entry.
    zip_uint16_t encryption = ZIP_EM_NONE;
    // ZIP_CM_DEFAULT leaves libzip's choice alone. ZIP_CM_STORE keeps the data's bytes literal in
    // the archive, so they can be found and patched.
    zip_int32_t compression = ZIP_CM_DEFAULT;
};

// Builds a regular file entry. The given permission bits are combined with S_IFREG, so callers
// pass only the permissions, such as 0755.
ZipEntry file(const QByteArray &name, const QByteArray &data = "payload", quint32 mode = 0644)
{
    return {name, data, S_IFREG | mode};
}

// The name should end with '/' so that writeZip adds it with zip_dir_add; the empty data is also
// required for that branch.
ZipEntry folder(const QByteArray &name)
{
    return {name, {}, S_IFDIR | 0755};
}

// Empty when the archive was written, else libzip's words.
QString writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    // Receives libzip's error code when zip_open fails. ZIP_TRUNCATE makes every call start from
    // an empty archive, even when package.zip is left over from an earlier row.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return QStringLiteral("zip_open %1").arg(code);
    for (const ZipEntry &entry : entries) {
        zip_int64_t index = -1;
        // Only a name ending in '/' with no data becomes a folder entry. A folder-typed entry
        // without the slash, or a slashed name with data, goes through zip_file_add instead, which
        // is how entryTypes writes mismatched entries.
        if (entry.name.endsWith('/') && entry.data.isEmpty()) {
            index = zip_dir_add(zip, entry.name.constData(), 0);
        } else {
            // Uses a free flag of 0, so libzip does not own the buffer. The data is read at
            // zip_close, so entry.data must stay alive until then; the const reference to entries
            // ensures that.
            zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), entry.data.size(), 0);
            index = source ? zip_file_add(zip, entry.name.constData(), source, 0) : -1;
            // Once zip_file_add succeeds, libzip owns the source. Only a failed add leaves it for
            // the caller to free.
            if (index < 0 && source)
                zip_source_free(source);
        }
        // For example, S_IFREG | 0644 is 0x81A4 and becomes 0x81A40000. A DOS or NTFS entry
        // instead carries only its DOS attribute bits.
        const quint32 attributes = entry.system == ZIP_OPSYS_UNIX
                                       ? (entry.unixMode << 16) | entry.dosAttributes
                                       : entry.dosAttributes;
        // Each setting is applied only when it differs from the default. The first failure stops
        // the chain, and the error names the entry.
        if (index < 0 || zip_file_set_external_attributes(zip, index, 0, entry.system, attributes) != 0 ||
            (entry.compression != ZIP_CM_DEFAULT &&
             zip_set_file_compression(zip, index, entry.compression, 0) != 0) ||
            (entry.encryption != ZIP_EM_NONE &&
             zip_file_set_encryption(zip, index, entry.encryption, "secret") != 0)) {
            const QString error = QString::fromUtf8(zip_strerror(zip)) + QStringLiteral(" at ") + entry.name;
            // Drops the archive unwritten, so a failed call leaves no half-built zip.
            zip_discard(zip);
            return error;
        }
    }
    // Nothing reaches the disk until zip_close. A failure here leaves the handle open, so it is
    // discarded as well.
    if (zip_close(zip) != 0) {
        const QString error = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return error;
    }
    return {};
}

// Writes value in little-endian order, as zip headers store it. For example, 0x11223344 becomes
// the bytes 44 33 22 11.
void putLe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// Rewrites the uncompressed size an entry claims, in its local and its central header.
bool setClaimedSize(const QString &path, const QByteArray &name, quint32 size)
{
    // Opens the file for reading and writing in place. The file's length never changes, so
    // overwriting from offset 0 replaces everything without truncating.
    QFile zip(path);
    if (!zip.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = zip.readAll();
    // Must end at exactly 2: one local header and one central header. A longer name that starts
    // with name, or a signature found by chance inside data, raises the count, and the call fails
    // instead of patching silently.
    int patched = 0;
    const struct {
        QByteArray signature;
        int sizeAt;
        int nameAt;
    } headers[] = {{QByteArray("PK\x03\x04", 4), 22, 30}, {QByteArray("PK\x01\x02", 4), 24, 46}};
    for (const auto &header : headers) {
        for (qsizetype at = bytes.indexOf(header.signature); at >= 0;
             at = bytes.indexOf(header.signature, at + 1)) {
            // Compares only name.size() bytes at the name offset, so the header's stored name
            // length is not checked.
            if (bytes.mid(at + header.nameAt, name.size()) == name) {
                putLe32(bytes, at + header.sizeAt, size);
                ++patched;
            }
        }
    }
    // Seeks back to the start before writing, because readAll left the position at the end of the
    // file.
    zip.seek(0);
    return patched == 2 && zip.write(bytes) == bytes.size();
}

// Replaces every occurrence of from (same length) in the file's bytes.
bool replaceBytes(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile zip(path);
    // Requires equal lengths so that every offset in the zip stays valid and the file keeps its
    // size.
    if (!zip.open(QIODevice::ReadWrite) || from.size() != to.size())
        return false;
    QByteArray bytes = zip.readAll();
    // Fails when from is absent, so a test cannot pass on a patch that never happened.
    if (!bytes.contains(from))
        return false;
    // Replaces every occurrence. In a zip that covers a name in both its local and its central
    // header, and data that repeats the pattern.
    bytes.replace(from, to);
    zip.seek(0);
    return zip.write(bytes) == bytes.size();
}

// Used where the data must not compress, so the archive stays about as large as the payload.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Uses a fixed seed, so each call yields the same bytes, and runs can be repeated.
    QRandomGenerator generator(15);
    for (char &byte : bytes)
        byte = char(generator.generate() & 0xff);
    return bytes;
}

// Uses lstat, so a symlink reports its own type rather than its target's.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    // Returns 0 on failure. That never equals any mode the tests expect, so a missing path fails
    // the comparison.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

// Everything below the folder, relative to it.
QStringList contents(const QString &path)
{
    // Folders are listed along with files, and hidden entries are included, so any leftover from a
    // failed extraction shows up.
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(path).relativeFilePath(it.next()));
    // Sorting makes the comparison independent of directory iteration order.
    found.sort();
    return found;
}

} // namespace

// ZipEntry must be a registered metatype to serve as a QTest column, both alone and inside QList.
Q_DECLARE_METATYPE(ZipEntry)

class TestUpdateArchive : public QObject {
    Q_OBJECT

private:
    // Each unique_ptr is replaced in init. Replacing it destroys the previous QTemporaryDir, which
    // removes that folder with its contents.
    std::unique_ptr<QTemporaryDir> m_work;   // the archives
    std::unique_ptr<QTemporaryDir> m_parent; // where extraction makes its folder

    // Every test writes its archive to this one path inside m_work.
    QString zipPath() const { return m_work->filePath(QStringLiteral("package.zip")); }

    // Extracts and demands the refusal, with nothing left in the parent folder.
    void expectRefused(const UpdateArchive &archive, Error expected, const QByteArray &entry = {})
    {
        // Refusal must show up in three ways: an error, no result folder, and an empty parent.
        const UpdateArchive::Result result = archive.extract(zipPath(), m_parent->path());
        // Error names are compared rather than enum values, so a failure prints readable names.
        QCOMPARE(UpdateArchive::errorName(result.error), UpdateArchive::errorName(expected));
        // The default is a null QByteArray, which skips the entry check. Callers that care pass
        // the name of the entry they expect to be blamed.
        if (!entry.isNull())
            QCOMPARE(result.entry, QString::fromUtf8(entry));
        QVERIFY(result.folder.isEmpty());
        QCOMPARE(contents(m_parent->path()), QStringList());
    }

private slots:
    // QtTest runs this before every test function and before every data row, so each row gets
    // fresh, empty folders.
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_parent = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid() && m_parent->isValid());
    }

    // Each name is the last entry, after a good one, so a refusal that came late would
    // have left a file behind.
    void names_data()
    {
        // The name is placed in the archive exactly as bytes, with no normalisation by the test.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Error>("expected");
        // The accepted rows show how the extractor normalises names. "." segments and empty
        // segments are dropped, while ".." inside a segment and a colon after the first two
        // characters are kept.
        QTest::addColumn<QString>("written"); // where an accepted name lands

        QTest::newRow("parent") << QByteArray("../x") << Error::ParentSegment << QString();
        QTest::newRow("parent deeper") << QByteArray("a/../../x") << Error::ParentSegment << QString();
        QTest::newRow("parent at end") << QByteArray("a/..") << Error::ParentSegment << QString();
        QTest::newRow("parent folder") << QByteArray("../") << Error::ParentSegment << QString();
        QTest::newRow("absolute") << QByteArray("/x") << Error::AbsolutePath << QString();
        QTest::newRow("absolute double") << QByteArray("//x") << Error::AbsolutePath << QString();
        QTest::newRow("absolute etc") << QByteArray("/etc/passwd") << Error::AbsolutePath << QString();
        QTest::newRow("backslash") << QByteArray("a\\b") << Error::Backslash << QString();
        QTest::newRow("backslash parent") << QByteArray("..\\x") << Error::Backslash << QString();
        QTest::newRow("backslash root") << QByteArray("\\x") << Error::Backslash << QString();
        QTest::newRow("drive") << QByteArray("C:x") << Error::DriveLetter << QString();
        QTest::newRow("drive slash") << QByteArray("c:/x") << Error::DriveLetter << QString();
        QTest::newRow("drive alone") << QByteArray("Z:") << Error::DriveLetter << QString();
        QTest::newRow("dot") << QByteArray(".") << Error::EmptyName << QString();
        QTest::newRow("dots and slashes") << QByteArray("./.") << Error::EmptyName << QString();

        QTest::newRow("plain") << QByteArray("x") << Error::None << QStringLiteral("x");
        QTest::newRow("dot segment") << QByteArray("./a/./b") << Error::None << QStringLiteral("a/b");
        QTest::newRow("empty segment") << QByteArray("a//b") << Error::None << QStringLiteral("a/b");
        QTest::newRow("dots inside") << QByteArray("x..y") << Error::None << QStringLiteral("x..y");
        QTest::newRow("dots first") << QByteArray("..x") << Error::None << QStringLiteral("..x");
        QTest::newRow("colon later") << QByteArray("ab:c") << Error::None << QStringLiteral("ab:c");
        QTest::newRow("utf-8") << QByteArray("ключ.txt") << Error::None << QStringLiteral("ключ.txt");
    }

    // Runs check() and then extract() on the same archive, so both must reach the same verdict for
    // each name.
    void names()
    {
        QFETCH(QByteArray, name);
        QFETCH(Error, expected);
        QFETCH(QString, written);

        // A name ending in '/' is written as a folder entry. This matters only for the "../" row.
        ZipEntry hostile = name.endsWith('/') ? folder(name) : file(name, "hostile");
        QCOMPARE(writeZip(zipPath(), {file("good", "fine"), hostile}), QString());

        // A default-built UpdateArchive uses limits that this small archive stays within.
        const UpdateArchive archive;
        QCOMPARE(UpdateArchive::errorName(archive.check(zipPath()).error),
                 UpdateArchive::errorName(expected));
        if (expected != Error::None) {
            expectRefused(archive, expected, name);
            return;
        }
        const UpdateArchive::Result result = archive.extract(zipPath(), m_parent->path());
        QVERIFY2(result.ok(), qPrintable(UpdateArchive::errorName(result.error)));
        // result.files follows archive order and uses normalised names. For example, "./a/./b"
        // comes back as "a/b".
        QCOMPARE(result.files, QStringList({QStringLiteral("good"), written}));
        QFile out(QDir(result.folder).filePath(written));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("hostile"));
    }

    // Every row should be refused as NotRegular. Unix file types are carried in unixMode. The
    // Windows row has no Unix mode, only DOS attribute bits.
    void entryTypes_data()
    {
        QTest::addColumn<ZipEntry>("entry");

        // A symlink entry stores its target as the entry's data.
        QTest::newRow("symlink") << ZipEntry{"link", "/etc/passwd", S_IFLNK | 0777};
        QTest::newRow("symlink to folder") << ZipEntry{"up", "..", S_IFLNK | 0777};
        QTest::newRow("char device") << ZipEntry{"tty", "", S_IFCHR | 0600};
        QTest::newRow("block device") << ZipEntry{"disk", "", S_IFBLK | 0600};
        QTest::newRow("fifo") << ZipEntry{"pipe", "", S_IFIFO | 0600};
        QTest::newRow("socket") << ZipEntry{"sock", "", S_IFSOCK | 0600};
        // The name has no trailing slash, so writeZip adds it as a file whose mode says folder.
        QTest::newRow("folder type, file name") << ZipEntry{"dir", "", S_IFDIR | 0755};
        // The data is not empty, so writeZip adds this slashed name as a file, with a regular-file
        // mode.
        QTest::newRow("file type, folder name") << ZipEntry{"file/", "data", S_IFREG | 0644};
        QTest::newRow("windows reparse point")
            << ZipEntry{"junction", "target", 0, ZIP_OPSYS_WINDOWS_NTFS, 0x400};
    }

    // check() and extract() must both refuse. The entry named in the result must be the offending
    // one, and nothing may land on disk.
    void entryTypes()
    {
        QFETCH(ZipEntry, entry);
        QCOMPARE(writeZip(zipPath(), {file("good"), entry}), QString());
        const UpdateArchive archive;
        QCOMPARE(archive.check(zipPath()).error, Error::NotRegular);
        expectRefused(archive, Error::NotRegular, entry.name);
    }

    // Two entries for one path: the second is written under a stand-in name and renamed in
    // the bytes where libzip itself would refuse the name.
    void duplicates_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("standIn");
        QTest::addColumn<QByteArray>("real");

        // Writes "dux" first, because libzip refuses two entries with the same name. replaceBytes
        // then changes it to "dup" in both of its headers.
        QTest::newRow("same name") << QList<ZipEntry>{file("dup"), file("dux")} << QByteArray("dux")
                                   << QByteArray("dup");
        QTest::newRow("same folder") << QList<ZipEntry>{folder("dir/"), folder("dix/")} << QByteArray("dix/")
                                     << QByteArray("dir/");
        // The rows with empty byte columns need no patching. Their names differ as bytes but clash
        // once normalised, or one uses a path as a file while another uses it as a folder.
        QTest::newRow("empty segment")
            << QList<ZipEntry>{file("a/b"), file("a//b")} << QByteArray() << QByteArray();
        QTest::newRow("dot segment") << QList<ZipEntry>{file("x"), file("./x")} << QByteArray()
                                     << QByteArray();
        QTest::newRow("folder as dot")
            << QList<ZipEntry>{folder("d/"), folder("d/./")} << QByteArray() << QByteArray();
        QTest::newRow("file then folder")
            << QList<ZipEntry>{file("a"), folder("a/")} << QByteArray() << QByteArray();
        QTest::newRow("file under a file")
            << QList<ZipEntry>{file("a"), file("a/b")} << QByteArray() << QByteArray();
        QTest::newRow("file over a folder's file")
            << QList<ZipEntry>{file("a/b/c"), file("a/b")} << QByteArray() << QByteArray();
    }

    // Duplicate is expected whether the clash is exact, appears only after normalisation, or is
    // between a file and a folder on the same path.
    void duplicates()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, standIn);
        QFETCH(QByteArray, real);
        QCOMPARE(writeZip(zipPath(), entries), QString());
        // An empty column means the archive is used as libzip wrote it.
        if (!standIn.isEmpty())
            QVERIFY(replaceBytes(zipPath(), standIn, real));
        const UpdateArchive archive;
        QCOMPARE(archive.check(zipPath()).error, Error::Duplicate);
        expectRefused(archive, Error::Duplicate);
    }

    void encrypted_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("traditional") << int(ZIP_EM_TRAD_PKWARE);
        QTest::newRow("aes-128") << int(ZIP_EM_AES_128);
        QTest::newRow("aes-256") << int(ZIP_EM_AES_256);
    }

    void encrypted()
    {
        QFETCH(int, method);
        // The second argument asks whether this libzip build can encode the method. If it cannot,
        // the row is skipped instead of failing inside writeZip.
        if (!zip_encryption_method_supported(zip_uint16_t(method), 1))
            QSKIP("this libzip cannot write that encryption");
        ZipEntry secret = file("secret", "hidden");
        secret.encryption = zip_uint16_t(method);
        QCOMPARE(writeZip(zipPath(), {file("good"), secret}), QString());
        const UpdateArchive archive;
        QCOMPARE(archive.check(zipPath()).error, Error::Encrypted);
        expectRefused(archive, Error::Encrypted, "secret");
    }

    // With maxEntries set to 5, five entries must pass and six must fail, so the limit is
    // inclusive.
    void entryCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Error>("expected");
        QTest::newRow("at the limit") << 5 << Error::None;
        QTest::newRow("one over") << 6 << Error::TooManyEntries;
        QTest::newRow("many over") << 500 << Error::TooManyEntries;
    }

    void entryCount()
    {
        QFETCH(int, count);
        QFETCH(Error, expected);
        QList<ZipEntry> entries;
        // Each entry is a 7-byte file, which keeps the total far below maxBytes. Only the count
        // can trigger a refusal.
        for (int i = 0; i < count; ++i)
            entries.append(file("f" + QByteArray::number(i)));
        QCOMPARE(writeZip(zipPath(), entries), QString());
        // maxBytes is 1 << 20, which is 1048576 bytes.
        const UpdateArchive archive({.maxEntries = 5, .maxBytes = 1 << 20});
        if (expected != Error::None) {
            expectRefused(archive, expected);
            return;
        }
        const UpdateArchive::Result result = archive.extract(zipPath(), m_parent->path());
        QVERIFY(result.ok());
        QCOMPARE(result.files.size(), count);
    }

    // The cap counts the bytes that come out, whatever sizes the archive claims.
    void sizeCap_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("liar"); // its claimed size is rewritten
        QTest::addColumn<quint32>("claim");
        QTest::addColumn<Error>("checked"); // what check() says, from the claims alone
        QTest::addColumn<Error>("extracted");

        // 4 MiB of zeros deflates to very little, so the archive is small while its contents would
        // be four times the cap.
        const QByteArray zeros(4 << 20, '\0');
        QTest::newRow("bomb claiming little")
            << QList<ZipEntry>{file("good"), file("bomb", zeros)} << QByteArray("bomb") << quint32(100)
            << Error::None << Error::TooLarge;
        QTest::newRow("bomb claiming nothing")
            << QList<ZipEntry>{file("bomb", zeros), file("good")} << QByteArray("bomb") << quint32(0)
            << Error::None << Error::TooLarge;
        QTest::newRow("honest but large") << QList<ZipEntry>{file("good"), file("big", zeros)} << QByteArray()
                                          << quint32(0) << Error::TooLarge << Error::TooLarge;
        // Each file is 600 << 10 = 614400 bytes, below the cap alone, but together they make
        // 1228800, which exceeds 1048576.
        QTest::newRow("together too large")
            << QList<ZipEntry>{file("a", QByteArray(600 << 10, 'a')), file("b", QByteArray(600 << 10, 'b'))}
            << QByteArray() << quint32(0) << Error::TooLarge << Error::TooLarge;
        // The real size of 1000 bytes is far below the cap, yet TooLarge is expected, so output
        // beyond an entry's claimed size is refused as well.
        QTest::newRow("small lie under the cap")
            << QList<ZipEntry>{file("good"), file("liar", QByteArray(1000, 'x'))} << QByteArray("liar")
            << quint32(10) << Error::None << Error::TooLarge;
        // Data that ends before the claimed 2000 bytes counts as Corrupt rather than TooLarge.
        QTest::newRow("claims more than it holds")
            << QList<ZipEntry>{file("good"), file("short", QByteArray(1000, 'x'))} << QByteArray("short")
            << quint32(2000) << Error::None << Error::Corrupt;
        // 1 << 20 bytes equals maxBytes exactly, and the archive is accepted, so reaching the cap
        // exactly is allowed.
        QTest::newRow("exactly the cap") << QList<ZipEntry>{file("full", QByteArray(1 << 20, 'f'))}
                                         << QByteArray() << quint32(0) << Error::None << Error::None;
    }

    void sizeCap()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, liar);
        QFETCH(quint32, claim);
        QFETCH(Error, checked);
        QFETCH(Error, extracted);
        QCOMPARE(writeZip(zipPath(), entries), QString());
        // Rows without a liar keep the sizes libzip wrote, so check() judges the archive on honest
        // claims.
        if (!liar.isEmpty())
            QVERIFY(setClaimedSize(zipPath(), liar, claim));
        // maxEntries is 10, so only the size cap can decide these rows.
        const UpdateArchive archive({.maxEntries = 10, .maxBytes = 1 << 20});
        // check() sees only the sizes the archive claims, which is why a bomb with a rewritten
        // size passes it.
        QCOMPARE(UpdateArchive::errorName(archive.check(zipPath()).error), UpdateArchive::errorName(checked));
        if (extracted != Error::None) {
            expectRefused(archive, extracted);
            return;
        }
        QVERIFY(archive.extract(zipPath(), m_parent->path()).ok());
    }

    // A byte flipped in a stored entry's data fails its checksum.
    void corruptData()
    {
        // The marker appears twice in the data, so replaceBytes changes both copies.
        ZipEntry stored = file("stored", "CORRUPT-ME-CORRUPT-ME");
        // Storing the data uncompressed keeps the marker's bytes literal in the archive, so
        // replaceBytes can find them.
        stored.compression = ZIP_CM_STORE;
        QCOMPARE(writeZip(zipPath(), {file("good"), stored}), QString());
        // Changes one letter in each copy while keeping the length. The entry's stored CRC then no
        // longer matches its data.
        QVERIFY(replaceBytes(zipPath(), "CORRUPT-ME", "CORRUPT-MF"));
        expectRefused(UpdateArchive(), Error::Corrupt, "stored");
    }

    void unreadable_data()
    {
        // A null array and an empty one differ here. Null writes no file, while "" creates a file
        // of zero bytes.
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("text") << QByteArray("#!/bin/sh\necho not a zip\n");
        // Gives the 8-byte start of a local header with no central directory, so no entry list can
        // be read.
        QTest::newRow("only a local header") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
    }

    void unreadable()
    {
        QFETCH(QByteArray, bytes);
        if (!bytes.isNull()) {
            QFile out(zipPath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        expectRefused(UpdateArchive(), Error::Unreadable);
    }

    void truncated()
    {
        // Uses 64 KiB of noise, so the archive stays large and halving it also cuts into the data.
        QCOMPARE(writeZip(zipPath(), {file("tivora", noise(64 << 10), 0755), file("install.sh")}), QString());
        QFile zip(zipPath());
        // The central directory sits at the end of a zip, so halving the file removes it. The
        // archive is then reported as Unreadable rather than Corrupt.
        QVERIFY(zip.resize(zip.size() / 2));
        expectRefused(UpdateArchive(), Error::Unreadable);
    }

    // A package as it is shipped: the program, its installer script, a folder of icons.
    void goodPackage()
    {
        const QByteArray program = noise(300 << 10);
        const QByteArray script = "#!/bin/sh\necho installed \"$0\"\n";
        const QByteArray icon = noise(2000);
        // Has no Unix mode at all. The DOS attribute bits are all the entry carries.
        ZipEntry dosReadme{"README.txt", "read me", 0, ZIP_OPSYS_DOS, 0x20};
        QCOMPARE(writeZip(zipPath(), {file("tivora", program, 0755), file("install.sh", script, 0755),
                                      folder("share/"), file("share/icons/tivora.png", icon, 0644),
                                      file("setuid", "x", 04755), file("private", "y", 0600), dosReadme}),
                 QString());

        const UpdateArchive::Result result = UpdateArchive().extract(zipPath(), m_parent->path());
        QVERIFY2(result.ok(), qPrintable(UpdateArchive::errorName(result.error) + u' ' + result.detail));
        // The extractor makes exactly one new folder directly inside the given parent and puts
        // everything there.
        QCOMPARE(QFileInfo(result.folder).absolutePath(), QFileInfo(m_parent->path()).absoluteFilePath());
        QCOMPARE(QDir(m_parent->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QFileInfo(result.folder).fileName()});
        QCOMPARE(modeOf(result.folder), mode_t(S_IFDIR | 0700));
        // Only file entries are listed, in archive order. The "share/" folder entry does not
        // appear.
        QCOMPARE(result.files, QStringList({"tivora", "install.sh", "share/icons/tivora.png", "setuid",
                                            "private", "README.txt"}));
        // "share/icons" has no entry of its own, yet it exists on disk, so parent folders are
        // created as needed.
        QCOMPARE(contents(result.folder),
                 QStringList({"README.txt", "install.sh", "private", "setuid", "share", "share/icons",
                              "share/icons/tivora.png", "tivora"}));

        const QDir root(result.folder);
        const struct {
            const char *path;
            QByteArray bytes;
            mode_t mode;
        } expected[] = {
            {"tivora", program, S_IFREG | 0755},
            {"install.sh", script, S_IFREG | 0755},
            {"share/icons/tivora.png", icon, S_IFREG | 0644},
            {"setuid", "x", S_IFREG | 0755}, // set-id bits are dropped
            {"private", "y", S_IFREG | 0600},
            {"README.txt", "read me", S_IFREG | 0644}, // no Unix mode in the archive
        };
        // Each file is checked for its exact bytes and its full mode, including the file-type
        // bits.
        for (const auto &file : expected) {
            QFile in(root.filePath(file.path));
            QVERIFY2(in.open(QIODevice::ReadOnly), file.path);
            QCOMPARE(in.readAll(), file.bytes);
            QCOMPARE(modeOf(in.fileName()), file.mode);
        }
        // Every folder is 0700, whether it came from an entry or was created for a file's path.
        QCOMPARE(modeOf(root.filePath("share")), mode_t(S_IFDIR | 0700));
        QCOMPARE(modeOf(root.filePath("share/icons")), mode_t(S_IFDIR | 0700));

        // The script runs as unpacked.
        QProcess run;
        // Running the script directly relies on the unpacked execute bit and its shebang line.
        run.start(root.filePath("install.sh"), {});
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        // $0 is the path the script was started with, so the output shows which file actually ran.
        QCOMPARE(run.readAllStandardOutput(),
                 "installed " + QFile::encodeName(root.filePath("install.sh")) + '\n');
    }

    // Each extraction has a folder of its own, also when two run at once.
    void concurrentExtractions()
    {
        // A 512 KiB payload keeps each extraction busy long enough for the two to overlap.
        QCOMPARE(writeZip(zipPath(), {file("tivora", noise(512 << 10), 0755), file("install.sh")}),
                 QString());
        UpdateArchive::Result first;
        UpdateArchive::Result second;
        const UpdateArchive archive;
        // Captures by reference. first is read only after join, so the two threads never touch it
        // at the same time. Both calls share one const UpdateArchive.
        std::thread other([&] { first = archive.extract(zipPath(), m_parent->path()); });
        second = archive.extract(zipPath(), m_parent->path());
        other.join();
        QVERIFY(first.ok() && second.ok());
        QVERIFY(first.folder != second.folder);
        // Both folders must hold the same files.
        QCOMPARE(contents(first.folder), contents(second.folder));
    }

    void parentNotAFolder_data()
    {
        QTest::addColumn<QString>("parent");
        // "missing/deeper" has two missing levels. The final check shows the extractor creates
        // neither.
        QTest::newRow("missing") << QStringLiteral("missing/deeper");
        // Names the archive itself, a regular file inside m_work.
        QTest::newRow("a file") << QStringLiteral("package.zip");
        QTest::newRow("empty") << QString();
    }

    void parentNotAFolder()
    {
        QFETCH(QString, parent);
        QCOMPARE(writeZip(zipPath(), {file("tivora")}), QString());
        // An empty parent is passed as is, not joined to m_work.
        const QString where = parent.isEmpty() ? parent : m_work->filePath(parent);
        const UpdateArchive::Result result = UpdateArchive().extract(zipPath(), where);
        QCOMPARE(result.error, Error::FolderFailed);
        QVERIFY(!result.detail.isEmpty());
        // m_work must hold nothing but the archive afterwards, so no folder was created on a
        // failed run.
        QCOMPARE(contents(m_work->path()), QStringList{"package.zip"});
    }

    // A write that fails halfway (the file size limit of the process) removes all written.
    void writeFails()
    {
        // install.sh comes first and is small enough to be written in full. The later failure must
        // therefore remove a finished file too.
        QCOMPARE(writeZip(zipPath(), {file("install.sh"), file("tivora", noise(1 << 20), 0755)}), QString());
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        // 256 KiB is 262144 bytes, below the 1 MiB of noise in "tivora", so that write fails
        // partway.
        small.rlim_cur = 256 << 10;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The old limit and signal handler are restored before any check. A failed QCOMPARE
        // returns early and would otherwise leave the limit lowered for later tests.
        const UpdateArchive::Result result = UpdateArchive().extract(zipPath(), m_parent->path());
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(result.error, Error::WriteFailed);
        QCOMPARE(result.entry, QStringLiteral("tivora"));
        QVERIFY(!result.detail.isEmpty());
        QCOMPARE(contents(m_parent->path()), QStringList());
    }

    void privateFolder()
    {
        // Two folders created in the same parent must get different paths.
        PrivateFolder first = PrivateFolder::create(m_parent->path());
        PrivateFolder second = PrivateFolder::create(m_parent->path());
        QVERIFY2(first.isValid(), qPrintable(first.error()));
        QVERIFY(second.isValid());
        QVERIFY(first.path() != second.path());
        QCOMPARE(modeOf(first.path()), mode_t(S_IFDIR | 0700));
        // Compared with the effective user ID, the identity under which the folder was created.
        QCOMPARE(QFileInfo(first.path()).ownerId(), uint(::geteuid()));

        // Nested content checks that remove() deletes a whole tree, not only an empty folder.
        QVERIFY(QDir(first.path()).mkpath("a/b"));
        QFile inside(first.path() + "/a/b/c");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        QVERIFY(first.remove());
        // After removal the object no longer reports a path.
        QVERIFY(first.path().isEmpty());
        // Only the first folder is removed. The second is left in place.
        QCOMPARE(contents(m_parent->path()), QStringList{QFileInfo(second.path()).fileName()});
    }

    // A strict umask would leave the owner without access; the folder is 0700 regardless.
    void privateFolderUnderStrictUmask()
    {
        // Under 0277, a plain mkdir with 0700 would give 0400, leaving no write or search access.
        // A 0700 result shows create() sets the mode itself, independent of the umask.
        const mode_t previous = ::umask(0277);
        PrivateFolder folder = PrivateFolder::create(m_parent->path());
        ::umask(previous);
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QCOMPARE(modeOf(folder.path()), mode_t(S_IFDIR | 0700));
    }

    void privateFolderNeedsAParent()
    {
        // The parent does not exist. create() must fail with a message rather than build the
        // missing path.
        const PrivateFolder folder = PrivateFolder::create(m_parent->filePath("missing"));
        QVERIFY(!folder.isValid());
        QVERIFY(!folder.error().isEmpty());
        QCOMPARE(contents(m_parent->path()), QStringList());
    }
};

// A GUI-less main is enough, because these tests need only a core application.
QTEST_GUILESS_MAIN(TestUpdateArchive)
#include "tst_updatearchive.moc"
