#pragma once

#include <QString>

namespace tivora {

// Starts a Windows installer for a verified package (see InstallerCommand). The package sits
// in a fresh private folder (PrivateFolder) of its own.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;

    // Starts the installer; answers an empty text once it runs, else why not (for the log and
    // the error state). On success the caller quits: the installer replaces and restarts it.
    virtual QString launch(const QString &packagePath) = 0;
};

#ifdef Q_OS_WIN
// Not built on Linux, which is all the project builds for now: the Windows seam only.
//
// launch():
//   1. CreateFileW(packagePath, GENERIC_READ, FILE_SHARE_READ, ..., OPEN_EXISTING) and keep the
//      handle: no one can write the verified file until the installer has it open, so the file
//      checked is the file run.
//   2. InstallerCommand::forPackage(packagePath, %SystemRoot% from GetEnvironmentVariableW);
//      no command: fail.
//   3. CreateProcessW(program, windowsCommandLine(command), ...): the program as
//      lpApplicationName, so nothing is searched for on PATH.
//   4. Close the process handles, then the package handle; any failure answers
//      GetLastError()'s text.
class WindowsInstallerLauncher final : public InstallerLauncher {
public:
    QString launch(const QString &packagePath) override;
};
#endif

} // namespace tivora
