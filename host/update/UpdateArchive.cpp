/*
 * Validates and unpacks update ZIPs with libzip. inspect opens the archive read-only and walks
 * every entry once. It turns each name into a relative path, classifies the entry as a file or a
 * folder, and refuses encryption, unsupported compression, duplicate paths and claimed sizes over
 * the limit; check stops there. extract keeps inspect's open archive and entry list, creates a
 * PrivateFolder and writes the entries in archive order, counting the real bytes in unpackFile; on
 * the first failing step it removes the whole folder. The unique_ptr wrappers release the archive
 * and the entry streams on every return path.
 */
#include "UpdateArchive.h"

#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <memory>
#include <vector>
#include <zip.h>

namespace tivora {

namespace {

using Error = UpdateArchive::Error;

// Unix file types as stored in a ZIP's external attributes (the upper 16 bits).
constexpr quint32 TypeMask = 0170000;
constexpr quint32 TypeRegular = 0100000;
constexpr quint32 TypeFolder = 0040000;
// MS-DOS attributes (the low byte and beyond) of archives made elsewhere.
constexpr quint32 DosFolder = 0x10;
// Only looked at for archives not made on Unix, where these DOS bits are all there is.
constexpr quint32 DosReparsePoint = 0x400; // a link or junction on Windows
// Used for a file whose archive carries no Unix type bits.
constexpr quint32 DefaultFileMode = 0644;
constexpr qint64 ChunkBytes = 64 * 1024;

struct ZipDiscard {
    // zip_discard closes the archive without writing anything back, which suits a read-only open.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

struct Entry {
    zip_uint64_t index = 0;
    QString name; // as the archive names it
    QString path; // where it goes, relative to the folder
    bool folder = false;
    quint32 mode = DefaultFileMode;
    // -1 when the archive gives no size; then only the overall byte limit bounds the entry.
    qint64 claimed = -1; // the size the archive gives, when it gives one
};

UpdateArchive::Result failure(Error error, const QString &entry = {}, const QString &detail = {})
{
    UpdateArchive::Result result;
    result.error = error;
    result.entry = entry;
    result.detail = detail;
    return result;
}

// The relative path an entry name stands for, or why it may not be written anywhere.
Error pathOf(const QString &name, QString *path)
{
    // Backslash is tested first, so "C:\x" is reported as Backslash rather than DriveLetter.
    if (name.contains(u'\\'))
        return Error::Backslash;
    if (name.startsWith(u'/'))
        return Error::AbsolutePath;
    // Only an ASCII letter followed by a colon counts: "C:foo" is refused, while a non-ASCII
    // letter before ':' goes on to the segment checks.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() && name.at(0).unicode() < 0x80)
        return Error::DriveLetter;
    QStringList kept;
    // Empty and "." segments are dropped and ".." anywhere is refused: "./a//b/" becomes "a/b",
    // and "a/../b" is ParentSegment.
    for (const QString &segment : name.split(u'/')) {
        if (segment == QLatin1String(".."))
            return Error::ParentSegment;
        if (!segment.isEmpty() && segment != QLatin1String("."))
            kept.append(segment);
    }
    // A name like "./" or "." leaves nothing to write.
    if (kept.isEmpty())
        return Error::EmptyName;
    *path = kept.join(u'/');
    return Error::None;
}

// Whether the entry is a folder or a regular file, and its permission bits; anything else is
// refused, as is a type that disagrees with the name's trailing slash.
Error typeOf(zip_t *archive, const QString &name, Entry *entry)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, entry->index, 0, &system, &attributes) != 0)
        return Error::Corrupt;
    const bool namedFolder = name.endsWith(u'/');
    // In archives made on Unix the upper 16 bits hold the file's st_mode.
    const quint32 unixMode = attributes >> 16;
    // With Unix type bits present they decide: a link (0120000) or a device is NotRegular, and
    // masking with 0777 drops the set-id and sticky bits.
    if (system == ZIP_OPSYS_UNIX && (unixMode & TypeMask) != 0) {
        const quint32 type = unixMode & TypeMask;
        if (type != TypeRegular && type != TypeFolder)
            return Error::NotRegular;
        entry->folder = type == TypeFolder;
        entry->mode = unixMode & 0777;
    } else {
        // Without Unix type bits, the trailing slash or the DOS folder bit marks a folder; a
        // reparse point is refused only when the archive was not made on Unix.
        if (system != ZIP_OPSYS_UNIX && (attributes & DosReparsePoint))
            return Error::NotRegular;
        entry->folder = namedFolder || (attributes & DosFolder);
    }
    // A Unix folder type without a trailing slash, or a file type with one, is refused.
    return entry->folder == namedFolder ? Error::None : Error::NotRegular;
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Opens the archive and checks every entry; on success entries lists them in archive order.
UpdateArchive::Result inspect(const QString &zipPath, const UpdateArchive::Limits &limits,
                              ZipArchive *archive, std::vector<Entry> *entries)
{
    int code = 0;
    // On a failed open, code receives libzip's error, which zipErrorText turns into words.
    archive->reset(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!*archive)
        return failure(Error::Unreadable, {}, zipErrorText(code));
    zip_t *zip = archive->get();

    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return failure(Error::Unreadable, {}, QString::fromUtf8(zip_strerror(zip)));
    // Tested before the loop, so an oversized directory is never walked.
    if (count > limits.maxEntries)
        return failure(Error::TooManyEntries, {}, QStringLiteral("%1 entries").arg(count));

    QHash<QString, QString> seen;    // path -> entry name
    QHash<QString, QString> folders; // every folder some entry needs -> entry name
    qint64 claimed = 0;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return failure(Error::Corrupt, {}, QString::fromUtf8(zip_strerror(zip)));
        Entry entry;
        entry.index = index;
        entry.name = QString::fromUtf8(stat.name);
        if (const Error error = pathOf(entry.name, &entry.path); error != Error::None)
            return failure(error, entry.name);
        if (const Error error = typeOf(zip, entry.name, &entry); error != Error::None)
            return failure(error, entry.name);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return failure(Error::Encrypted, entry.name);
        if (!entry.folder) {
            if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
                return failure(Error::Corrupt, entry.name, QStringLiteral("unsupported compression"));
            if (stat.valid & ZIP_STAT_SIZE) {
                // Each claim is clamped to maxBytes + 1 and the sum is checked after every file,
                // so it stays below 2 × maxBytes + 2 and cannot overflow; a claim of 2^63 with a 1
                // GiB limit becomes 2^30 + 1 and fails at once.
                entry.claimed = qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(limits.maxBytes) + 1));
                claimed += entry.claimed;
            }
            if (claimed > limits.maxBytes)
                return failure(Error::TooLarge, entry.name, QStringLiteral("claims more than the limit"));
        }
        // Paths are compared after normalisation, so "a/b" and "./a//b" collide.
        if (seen.contains(entry.path))
            return failure(Error::Duplicate, entry.name, seen.value(entry.path));
        seen.insert(entry.path, entry.name);
        // Records every ancestor folder of the path: "a/b/c" adds "a" and "a/b".
        for (qsizetype slash = entry.path.indexOf(u'/'); slash >= 0;
             slash = entry.path.indexOf(u'/', slash + 1))
            folders.insert(entry.path.left(slash), entry.name);
        entries->push_back(entry);
    }
    // Run only after all entries are known, because a file "a" and an entry "a/b" needing it as a
    // folder may come in either order.
    for (const Entry &entry : *entries) {
        if (!entry.folder && folders.contains(entry.path))
            return failure(Error::Duplicate, entry.name, folders.value(entry.path));
    }
    // A default Result has error None, so it means success.
    return {};
}

QFileDevice::Permissions permissionsOf(quint32 mode)
{
    QFileDevice::Permissions permissions;
    // Each owner bit sets both Qt's Owner and User flags.
    const std::pair<quint32, QFileDevice::Permissions> bits[] = {
        {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {0040, QFileDevice::ReadGroup},
        {0020, QFileDevice::WriteGroup},
        {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther},
        {0002, QFileDevice::WriteOther},
        {0001, QFileDevice::ExeOther},
    };
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

// Makes the folder and those above it inside root, each private.
bool makeFolders(const QDir &root, const QString &path, QString *detail)
{
    QString sofar;
    for (const QString &segment : path.split(u'/')) {
        sofar = sofar.isEmpty() ? segment : sofar + u'/' + segment;
        // Folders that already exist, made by an earlier entry or as an ancestor, are kept as they
        // are; only new ones are created and set to 0700. A file in the way makes mkdir fail.
        if (QFileInfo(root.filePath(sofar)).isDir())
            continue;
        if (!root.mkdir(sofar) || !QFile::setPermissions(root.filePath(sofar), permissionsOf(0700))) {
            *detail = QStringLiteral("cannot make folder %1").arg(sofar);
            return false;
        }
    }
    return true;
}

UpdateArchive::Result unpackFile(zip_t *archive, const Entry &entry, const QDir &root, qint64 maxBytes,
                                 qint64 *written)
{
    QString detail;
    const qsizetype slash = entry.path.lastIndexOf(u'/');
    // A top-level file (slash is -1) needs no folder, and a path never starts with '/', so slash
    // is never 0.
    if (slash > 0 && !makeFolders(root, entry.path.left(slash), &detail))
        return failure(Error::WriteFailed, entry.name, detail);

    // Unbuffered, so a failing write shows at once rather than at close.
    QFile out(root.filePath(entry.path));
    // NewOnly refuses any path that already exists, so no earlier file is ever overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return failure(Error::WriteFailed, entry.name, out.errorString());
    ZipFile in(zip_fopen_index(archive, entry.index, 0));
    if (!in)
        return failure(Error::Corrupt, entry.name, QString::fromUtf8(zip_strerror(archive)));

    std::vector<char> buffer(ChunkBytes);
    qint64 entryWritten = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(in.get(), buffer.data(), buffer.size());
        if (read < 0)
            return failure(Error::Corrupt, entry.name, QString::fromUtf8(zip_file_strerror(in.get())));
        if (read == 0)
            break;
        // The archive's own size fields may lie: count what actually comes out. An entry
        // that grows past its claim is stopped there, long before the limit.
        entryWritten += read;
        *written += read;
        // With a claim of 100 bytes, a first chunk of 64 KiB is refused before it is written.
        if (entry.claimed >= 0 && entryWritten > entry.claimed)
            return failure(Error::TooLarge, entry.name, QStringLiteral("unpacks to more than it claims"));
        if (*written > maxBytes)
            return failure(Error::TooLarge, entry.name, QStringLiteral("unpacks to more than the limit"));
        if (out.write(buffer.data(), read) != read)
            return failure(Error::WriteFailed, entry.name, out.errorString());
    }
    // Fewer bytes than claimed means the data ended early.
    if (entry.claimed >= 0 && entryWritten != entry.claimed)
        return failure(Error::Corrupt, entry.name, QStringLiteral("shorter than it claims"));
    // Closing can still fail while flushing, so the error is read after close.
    out.close();
    if (out.error() != QFileDevice::NoError)
        return failure(Error::WriteFailed, entry.name, out.errorString());
    // Permissions are applied only after writing, so a read-only mode like 0444 cannot block the
    // write.
    if (!out.setPermissions(permissionsOf(entry.mode)))
        return failure(Error::WriteFailed, entry.name, out.errorString());
    return {};
}

} // namespace

UpdateArchive::Result UpdateArchive::check(const QString &zipPath) const
{
    ZipArchive archive;
    std::vector<Entry> entries;
    return inspect(zipPath, m_limits, &archive, &entries);
}

UpdateArchive::Result UpdateArchive::extract(const QString &zipPath, const QString &parentFolder) const
{
    ZipArchive archive;
    std::vector<Entry> entries;
    // The archive stays open, so the entries that were checked are exactly the ones written.
    if (Result checked = inspect(zipPath, m_limits, &archive, &entries); !checked.ok())
        return checked;

    PrivateFolder folder = PrivateFolder::create(parentFolder);
    if (!folder.isValid())
        return failure(Error::FolderFailed, {}, folder.error());

    const QDir root(folder.path());
    QStringList files;
    qint64 written = 0;
    // Because makeFolders creates missing parents and skips existing ones, a folder entry may come
    // before or after the files inside it.
    for (const Entry &entry : entries) {
        Result step;
        if (entry.folder) {
            QString detail;
            if (!makeFolders(root, entry.path, &detail))
                step = failure(Error::WriteFailed, entry.name, detail);
        } else {
            step = unpackFile(archive.get(), entry, root, m_limits.maxBytes, &written);
            files.append(entry.path);
        }
        if (!step.ok()) {
            // Takes every file and folder written so far with it.
            folder.remove();
            return step;
        }
    }

    Result result;
    result.folder = folder.path();
    result.files = files;
    return result;
}

QString UpdateArchive::errorName(Error error)
{
    switch (error) {
    case Error::None:
        return QStringLiteral("none");
    case Error::Unreadable:
        return QStringLiteral("unreadable");
    case Error::TooManyEntries:
        return QStringLiteral("too many entries");
    case Error::EmptyName:
        return QStringLiteral("empty name");
    case Error::AbsolutePath:
        return QStringLiteral("absolute path");
    case Error::ParentSegment:
        return QStringLiteral("parent segment");
    case Error::Backslash:
        return QStringLiteral("backslash");
    case Error::DriveLetter:
        return QStringLiteral("drive letter");
    case Error::NotRegular:
        return QStringLiteral("not a regular file or folder");
    case Error::Duplicate:
        return QStringLiteral("duplicate");
    case Error::Encrypted:
        return QStringLiteral("encrypted");
    case Error::TooLarge:
        return QStringLiteral("too large");
    case Error::Corrupt:
        return QStringLiteral("corrupt");
    case Error::FolderFailed:
        return QStringLiteral("folder failed");
    case Error::WriteFailed:
        return QStringLiteral("write failed");
    }
    // Reached only by a value outside the enumerators; it gives an empty name.
    return {};
}

} // namespace tivora
