/*
 * Tests self-update: SelfUpdateTarget decides whether a given executable path may be replaced, and
 * ExecutableReplacer copies a new file into a temporary file beside the target and renames it over
 * the target. The replacer's system calls are injected, so callsWith wraps the real ones and,
 * steered by a shared Faults record, fails one chosen call, interrupts or shortens transfers, or
 * fakes taken names, while recording the temporary file's path and mode. Most cases then check the
 * target's bytes, its mode 0755 and that no temporary file is left. The tests use POSIX calls,
 * /proc and ETXTBSY.
 */
#include "update/ExecutableReplacer.h"
#include "update/SelfUpdateTarget.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using tivora::ExecutableReplacer;
using tivora::ReplacerSystemCalls;
using tivora::SelfUpdateTarget;

namespace {

// Both payloads are shell scripts, so running the target shows which one is in place.
const QByteArray OldBytes = QByteArrayLiteral("#!/bin/sh\necho old\n");
const QByteArray NewBytes = QByteArrayLiteral("#!/bin/sh\necho replaced\n");

// True only when the file opens, takes every byte and accepts the given permissions.
bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

// Qt permission flags for the octal modes 0755 and 0644 that modeOf reports.
constexpr QFileDevice::Permissions Mode0755 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions Mode0644 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// A missing or unreadable file gives empty bytes, which never equal either payload.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the permission bits plus setuid, setgid and sticky; a failed stat gives 0, which fails any
// mode comparison.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Everything in a folder, hidden files too: a temporary file left behind shows here.
QStringList entries(const QString &folder)
{
    // Sorted by name so the list compares stably.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Real system calls, except that one chosen call fails with a chosen errno, or misbehaves the
// way real ones may (interrupted, short) without failing.
struct Faults {
    QString call;       // the call to break: "open", "read", "write", ...
    int occurrence = 0; // which of its calls (1: the first)
    // The errno the chosen call leaves behind when it fails.
    int error = 0;
    // Set once the chosen call has failed, so a test can prove its fault was reached.
    bool hit = false;
    // How many times each call has been made, faked failures included.
    QHash<QString, int> counts;

    // Interruptions and short transfers, which a correct copy loop rides out.
    bool interruptEveryOtherWrite = false;
    // When positive, each write hands at most this many bytes to the real call.
    size_t writeAtMost = 0;
    bool interruptFirstRead = false;
    // How many exclusive creates still fail with EEXIST before one goes through.
    int temporaryNamesTaken = 0;

    // What the temporary file looked like while it was written.
    QString temporaryPath;
    // Mode of the descriptor at the first write that reaches the real call; 0 until then.
    mode_t modeWhileWritten = 0;

    // Counts the call first, then fails only the chosen occurrence of the chosen call with errno
    // set. Occurrence 0 never fails, since counts start at 1; with call "open" and occurrence 2
    // the first open passes and the second fails.
    bool fails(const QString &name)
    {
        const int count = ++counts[name];
        if (name != call || count != occurrence)
            return false;
        hit = true;
        errno = error;
        return true;
    }
};

ReplacerSystemCalls callsWith(const std::shared_ptr<Faults> &faults)
{
    // Starting from the real table keeps any unwrapped call real; each lambda holds the shared
    // Faults and its own copy of the real calls.
    const ReplacerSystemCalls real = ReplacerSystemCalls::real();
    ReplacerSystemCalls calls = real;
    calls.open = [faults, real](const char *path, int flags, mode_t mode) {
        if (faults->fails(QStringLiteral("open")))
            return -1;
        // Only an O_EXCL open counts as creating the temporary file: such opens are the ones faked
        // as taken, and the one that succeeds has its path kept for the tests.
        if ((flags & O_EXCL) && faults->temporaryNamesTaken > 0) {
            --faults->temporaryNamesTaken;
            errno = EEXIST;
            return -1;
        }
        const int fd = real.open(path, flags, mode);
        if (fd >= 0 && (flags & O_EXCL))
            faults->temporaryPath = QFile::decodeName(path);
        return fd;
    };
    calls.read = [faults, real](int fd, void *buffer, size_t size) -> ssize_t {
        if (faults->fails(QStringLiteral("read")))
            return -1;
        if (faults->interruptFirstRead) {
            faults->interruptFirstRead = false;
            errno = EINTR;
            return -1;
        }
        return real.read(fd, buffer, size);
    };
    calls.write = [faults, real](int fd, const void *buffer, size_t size) -> ssize_t {
        if (faults->fails(QStringLiteral("write")))
            return -1;
        // The count already includes this call, so writes 1, 3, 5 get EINTR and 2, 4, 6 go
        // through, making every write need one retry.
        if (faults->interruptEveryOtherWrite && faults->counts[QStringLiteral("write")] % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        struct stat st {};
        // Only the first real write is sampled, while the temporary file's bytes are still going
        // in.
        if (faults->modeWhileWritten == 0 && ::fstat(fd, &st) == 0)
            faults->modeWhileWritten = st.st_mode & 07777;
        // Cutting the size instead of failing imitates a short write the caller must continue.
        if (faults->writeAtMost > 0)
            size = std::min(size, faults->writeAtMost);
        return real.write(fd, buffer, size);
    };
    calls.fsync = [faults, real](int fd) {
        return faults->fails(QStringLiteral("fsync")) ? -1 : real.fsync(fd);
    };
    calls.fchmod = [faults, real](int fd, mode_t mode) {
        return faults->fails(QStringLiteral("fchmod")) ? -1 : real.fchmod(fd, mode);
    };
    calls.close = [faults, real](int fd) {
        // A failing close still releases the descriptor, as on Linux.
        if (faults->fails(QStringLiteral("close"))) {
            real.close(fd);
            // The real close may change errno, so the chosen error is set after it.
            errno = faults->error;
            return -1;
        }
        return real.close(fd);
    };
    calls.rename = [faults, real](const char *from, const char *to) {
        return faults->fails(QStringLiteral("rename")) ? -1 : real.rename(from, to);
    };
    calls.unlink = [faults, real](const char *path) {
        return faults->fails(QStringLiteral("unlink")) ? -1 : real.unlink(path);
    };
    return calls;
}

// A scratch folder with an "executable" (OldBytes, 0755) and the file to put in its place.
struct Scratch {
    // Target and new file sit in separate temporary folders, so the target's folder should end
    // with one entry.
    QTemporaryDir dir;
    QTemporaryDir source;
    QString target;
    QString newFile;

    // The new file is 0644, so a 0755 result cannot come from its own mode; a failed setup aborts
    // the run.
    explicit Scratch(const QByteArray &newBytes = NewBytes)
        : target(dir.filePath(QStringLiteral("tivora")))
        , newFile(source.filePath(QStringLiteral("tivora")))
    {
        if (!writeFile(target, OldBytes, Mode0755) || !writeFile(newFile, newBytes, Mode0644))
            qFatal("cannot set up the scratch folders");
    }
};

} // namespace

class TestSelfUpdate : public QObject {
    Q_OBJECT

private slots:
    void target_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the file itself") << "file" << true << "";
        QTest::newRow("a symlink to it") << "link" << true << "";
        QTest::newRow("a chain of links through a linked folder") << "chain" << true << "";
        QTest::newRow("a dangling link") << "dangling" << false << "cannot be resolved";
        QTest::newRow("a folder") << "folder" << false << "not a regular file";
        // The empty layout leaves given empty, which must be refused as unknown.
        QTest::newRow("no path") << "empty" << false << "unknown";
    }

    void target()
    {
        QFETCH(QString, layout);
        QFETCH(bool, allowed);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath("app/bin"));
        QVERIFY(root.mkpath("links"));
        const QString real = root.filePath("app/bin/tivora");
        QVERIFY(writeFile(real, OldBytes, Mode0755));
        QString given;
        if (layout == "file") {
            given = real;
        } else if (layout == "link") {
            given = root.filePath("links/tivora");
            QVERIFY(QFile::link(real, given));
        } else if (layout == "chain") {
            // links/app -> app, links/tivora -> links/app/bin/tivora (relative)
            QVERIFY(QFile::link(root.filePath("app"), root.filePath("links/app")));
            // The relative link resolves from links/, so it passes through links/app to the real
            // file.
            QCOMPARE(
                ::symlink("app/bin/tivora", QFile::encodeName(root.filePath("links/tivora")).constData()), 0);
            given = root.filePath("links/tivora");
        } else if (layout == "dangling") {
            given = root.filePath("links/tivora");
            QVERIFY(QFile::link(root.filePath("app/bin/gone"), given));
        } else if (layout == "folder") {
            given = root.filePath("app/bin");
        }

        const SelfUpdateTarget checked = SelfUpdateTarget::check(given);
        QCOMPARE(checked.isAllowed(), allowed);
        if (allowed) {
            // An allowed target reports the canonical path of the real file, every link resolved.
            QCOMPARE(checked.path(), QFileInfo(real).canonicalFilePath());
            QVERIFY(checked.reason().isEmpty());
        } else {
            QVERIFY(checked.path().isEmpty());
            QVERIFY2(checked.reason().contains(reason), qPrintable(checked.reason()));
        }
    }

    // Only the owner replaces the file: root makes a copy that belongs to nobody; another user
    // tries a system file, which is root's.
    void targetOfAnotherUser()
    {
        QTemporaryDir dir;
        QString given = QStringLiteral("/bin/sleep");
        if (::geteuid() == 0) {
            given = dir.filePath("tivora");
            QVERIFY(writeFile(given, OldBytes, Mode0755));
            QCOMPARE(::chown(QFile::encodeName(given).constData(), 65534, 65534), 0);
        }
        const SelfUpdateTarget checked = SelfUpdateTarget::check(given);
        QVERIFY(!checked.isAllowed());
        QVERIFY2(checked.reason().contains("another user"), qPrintable(checked.reason()));
    }

    // The case self-update exists for: the file being replaced is the one running.
    void replacesARunningExecutable()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("tivora");
        // A real binary is needed so the target can be running while it is replaced.
        QVERIFY(QFile::copy("/bin/sleep", target));
        QVERIFY(QFile::setPermissions(target, Mode0755));
        Scratch scratch;

        QProcess running;
        running.start(target, {"60"});
        QVERIFY(running.waitForStarted());
        // Writing in place is what fails on a running binary; the replacer must not need it.
        errno = 0;
        // Opening a running executable for writing is refused with ETXTBSY, so only a rename can
        // replace it.
        QCOMPARE(::open(QFile::encodeName(target).constData(), O_WRONLY), -1);
        QCOMPARE(errno, ETXTBSY);

        const ExecutableReplacer::Result result = ExecutableReplacer().replace(target, scratch.newFile);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QVERIFY(result.replaced);
        QCOMPARE(contents(target), NewBytes);
        QCOMPARE(modeOf(target), mode_t(0755));
        // Only the target remains, showing the temporary file was renamed into place.
        QCOMPARE(entries(dir.path()), QStringList{"tivora"});

        // Still running, from the old file that is no longer in the folder.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(running.processId()));
        // /proc marks an executable whose file has been unlinked or replaced with this suffix.
        QVERIFY2(exe.endsWith(" (deleted)"), qPrintable(exe));
        // Waiting 300 ms without the process ending shows the replacement did not disturb it.
        QVERIFY(!running.waitForFinished(300));
        QCOMPARE(running.state(), QProcess::Running);

        // And the new file runs.
        QProcess next;
        next.start(target, {});
        QVERIFY(next.waitForFinished());
        QCOMPARE(next.readAllStandardOutput(), QByteArray("replaced\n"));

        running.kill();
        QVERIFY(running.waitForFinished());
    }

    // Written beside the target, where the rename cannot cross file systems, and private to
    // its owner until it is complete.
    void temporaryFile()
    {
        Scratch scratch;
        auto faults = std::make_shared<Faults>();
        // With no call chosen, Faults only records the temporary file's path and mode.
        const auto result = ExecutableReplacer(callsWith(faults)).replace(scratch.target, scratch.newFile);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(faults->temporaryPath).absolutePath(), QFileInfo(scratch.target).absolutePath());
        QVERIFY2(QFileInfo(faults->temporaryPath).fileName().startsWith(".tivora.update-"),
                 qPrintable(faults->temporaryPath));
        // The temporary file is owner-only while its bytes go in; the target ends at 0755 after
        // the rename.
        QCOMPARE(faults->modeWhileWritten, mode_t(0700));
        QCOMPARE(modeOf(scratch.target), mode_t(0755));
    }

    // A package larger than one copy chunk, with every write interrupted or cut short and
    // the first temporary names taken: all ridden out.
    void ridesOutInterruptions_data()
    {
        QTest::addColumn<QString>("misbehaviour");
        QTest::newRow("short writes") << "short";
        QTest::newRow("interrupted writes") << "interrupted-write";
        QTest::newRow("interrupted read") << "interrupted-read";
        QTest::newRow("temporary names taken") << "names-taken";
    }

    void ridesOutInterruptions()
    {
        QFETCH(QString, misbehaviour);
        // The odd 17 bytes keep the size off any power-of-two boundary, and the fixed seed makes
        // the bytes the same on every run.
        QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
        Scratch scratch(big);
        auto faults = std::make_shared<Faults>();
        // Each write moves at most 100000 bytes, so the replacer must loop on partial writes.
        faults->writeAtMost = misbehaviour == "short" ? 100 * 1000 : 0;
        faults->interruptEveryOtherWrite = misbehaviour == "interrupted-write";
        faults->interruptFirstRead = misbehaviour == "interrupted-read";
        // The first three exclusive creates fail with EEXIST, so the replacer must try fresh
        // names.
        faults->temporaryNamesTaken = misbehaviour == "names-taken" ? 3 : 0;

        const auto result = ExecutableReplacer(callsWith(faults)).replace(scratch.target, scratch.newFile);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(contents(scratch.target), big);
        QCOMPARE(modeOf(scratch.target), mode_t(0755));
        QCOMPARE(entries(scratch.dir.path()), QStringList{"tivora"});
    }

    // Each call that can fail, failing: before the rename the executable is untouched; after
    // it the new file is in place but the failed folder sync is still reported. No temporary
    // file stays either way.
    void failingCall_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");
        // The order of calls: open the new file, create the temporary file, read, write, read
        // (end), fsync, fchmod, close it, rename, close the new file; open the folder, fsync, close.
        QTest::newRow("new file cannot be opened")
            << "open" << 1 << ENOENT << "opening the new file" << false;
        // The second open is the create of the temporary file, failing as a folder without write
        // permission would.
        QTest::newRow("folder not writable")
            << "open" << 2 << EACCES << "creating the temporary file" << false;
        QTest::newRow("read fails") << "read" << 1 << EIO << "reading the new file" << false;
        QTest::newRow("disk full") << "write" << 1 << ENOSPC << "writing the temporary file" << false;
        QTest::newRow("sync fails") << "fsync" << 1 << EIO << "syncing the temporary file" << false;
        QTest::newRow("mode refused")
            << "fchmod" << 1 << EPERM << "making the temporary file executable" << false;
        // A close error on the temporary file can mean lost data, so the rename must not happen.
        QTest::newRow("close reports a lost write")
            << "close" << 1 << EDQUOT << "closing the temporary file" << false;
        QTest::newRow("rename refused") << "rename" << 1 << EXDEV << "renaming the temporary file" << false;
        // From the third open on, the rename has already happened: replaced is true yet the result
        // is still an error.
        QTest::newRow("folder cannot be opened")
            << "open" << 3 << EACCES << "opening the executable's folder" << true;
        QTest::newRow("folder sync fails")
            << "fsync" << 2 << EIO << "syncing the executable's folder" << true;
        QTest::newRow("folder close fails")
            << "close" << 3 << EIO << "closing the executable's folder" << true;
    }

    void failingCall()
    {
        QFETCH(QString, call);
        QFETCH(int, occurrence);
        QFETCH(int, error);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        Scratch scratch;
        auto faults = std::make_shared<Faults>();
        faults->call = call;
        faults->occurrence = occurrence;
        faults->error = error;

        const auto result = ExecutableReplacer(callsWith(faults)).replace(scratch.target, scratch.newFile);
        QVERIFY(faults->hit);
        QVERIFY(!result.ok());
        QVERIFY2(result.error.startsWith(message), qPrintable(result.error));
        // The error must carry the system text for the chosen errno, not only the step.
        QVERIFY2(result.error.contains(qt_error_string(error)), qPrintable(result.error));
        QCOMPARE(result.replaced, replaced);
        // Failures before the rename leave the old bytes, later ones the new.
        QCOMPARE(contents(scratch.target), replaced ? NewBytes : OldBytes);
        QCOMPARE(modeOf(scratch.target), mode_t(0755));
        QCOMPARE(entries(scratch.dir.path()), QStringList{"tivora"});
    }

    // When even the clean-up fails, the error says so and names the file left behind.
    void failedCleanUpIsReported()
    {
        Scratch scratch;
        auto faults = std::make_shared<Faults>();
        faults->call = "write";
        faults->occurrence = 1;
        faults->error = ENOSPC;
        ReplacerSystemCalls calls = callsWith(faults);
        // Every unlink fails, so the temporary file from the failed write stays behind.
        calls.unlink = [](const char *) {
            errno = EBUSY;
            return -1;
        };

        const auto result = ExecutableReplacer(calls).replace(scratch.target, scratch.newFile);
        QVERIFY(!result.ok());
        QVERIFY(!result.replaced);
        QCOMPARE(contents(scratch.target), OldBytes);
        const QStringList left = entries(scratch.dir.path());
        QCOMPARE(left.size(), 2);
        // The leftover is whichever entry is not the target.
        const QString temporary = left.first() == "tivora" ? left.last() : left.first();
        QVERIFY2(temporary.startsWith(".tivora.update-"), qPrintable(temporary));
        // The error names the full path of the leftover and the clean-up's own errno.
        QVERIFY2(result.error.contains(scratch.dir.filePath(temporary)), qPrintable(result.error));
        QVERIFY2(result.error.contains(qt_error_string(EBUSY)), qPrintable(result.error));
    }

    // The real thing, for a user that read-only folders stop (root writes anyway; the seam's
    // "folder not writable" row covers this path there).
    void readOnlyFolder()
    {
        // Root bypasses folder permissions, so neither the check nor the create would fail for it.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders; the failingCall row 'folder not writable' "
                  "covers this error path");
        Scratch scratch;
        // Owner read and search only: the folder can be listed but not written.
        QVERIFY(QFile::setPermissions(scratch.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Write permission comes back on scope exit so QTemporaryDir can remove the folder.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(scratch.dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        // The check refuses up front; the replacer, run anyway, fails at creating the temporary
        // file and leaves the folder as it was.
        const SelfUpdateTarget checked = SelfUpdateTarget::check(scratch.target);
        QVERIFY(!checked.isAllowed());
        QVERIFY2(checked.reason().contains("not writable"), qPrintable(checked.reason()));

        const auto result = ExecutableReplacer().replace(scratch.target, scratch.newFile);
        QVERIFY(!result.ok());
        QVERIFY2(result.error.startsWith("creating the temporary file"), qPrintable(result.error));
        QCOMPARE(contents(scratch.target), OldBytes);
        QCOMPARE(entries(scratch.dir.path()), QStringList{"tivora"});
    }
};

QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
