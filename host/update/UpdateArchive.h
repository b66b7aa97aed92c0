#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tivora {

struct UpdateArchiveLimits {
    qint64 maxEntries = 256;
    qint64 maxBytes = qint64(1) << 30; // all files together, as written
};

// Unpacks an update package (a ZIP) safely. The whole archive is checked before the first
// byte is written; extraction goes into a fresh private folder (see PrivateFolder) that is
// deleted again on any refusal or failure, so either everything is there or nothing is.
//
// Every function is synchronous and thread-safe (each call opens the archive on its own);
// running it off the interface thread is the caller's choice.
class UpdateArchive {
public:
    enum class Error {
        None,
        Unreadable,     // not a ZIP, or it cannot be opened
        TooManyEntries, // more entries than the limit
        EmptyName,      // an entry whose name is empty, or only "." and slashes
        AbsolutePath,   // a name starting with '/'
        ParentSegment,  // a ".." segment
        Backslash,      // a '\' anywhere in a name
        DriveLetter,    // a name starting with "C:"
        NotRegular,     // a link, device, pipe or socket, or a type its name contradicts
        Duplicate,      // two entries for one path (after dropping "." and empty segments),
                        // or a file where another entry needs a folder
        Encrypted,      // an encrypted entry
        TooLarge,       // more bytes than the limit, claimed or actually unpacked
        Corrupt,        // data that does not unpack as the archive describes it
        FolderFailed,   // the private folder could not be made
        WriteFailed,    // writing a file or folder failed
    };

    using Limits = UpdateArchiveLimits;

    struct Result {
        Error error = Error::None;
        QString entry;     // the entry concerned, as the archive names it
        QString detail;    // libzip's or the system's words, for the log
        QString folder;    // after a successful extraction: the private folder holding the files
        QStringList files; // the files written, relative to folder, in archive order

        bool ok() const { return error == Error::None; }
    };

    explicit UpdateArchive(Limits limits = {})
        : m_limits(limits)
    {}

    // Checks every entry and writes nothing.
    Result check(const QString &zipPath) const;

    // Checks, then unpacks into a new private folder inside parentFolder. Regular files keep
    // their permission bits (set-id and sticky bits dropped); folders are private.
    Result extract(const QString &zipPath, const QString &parentFolder) const;

    static QString errorName(Error error);

private:
    Limits m_limits;
};

} // namespace tivora
