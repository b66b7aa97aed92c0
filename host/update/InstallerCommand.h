#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tivora {

// What starts a Windows installer package in passive mode: a program and its arguments, one
// element each, never joined into one text before they reach the launcher. None of the
// client's own arguments are passed on: they can come from a tivora: link any page can open
// (text with quotes that would add msiexec options) or carry a sign-in token.
struct InstallerCommand {
    QString program;
    QStringList arguments;

    bool operator==(const InstallerCommand &) const = default;

    // packagePath: the package's absolute path; systemRoot: the value of %SystemRoot%, where
    // msiexec.exe is taken from (never from a search of PATH). No command for another kind of
    // file, an empty path, or an .msi without a system root.
    static std::optional<InstallerCommand> forPackage(const QString &packagePath, const QString &systemRoot);
};

// The command line CreateProcess takes for a program and its arguments, each quoted so that
// the C runtime's parser gives back exactly these elements.
QString windowsCommandLine(const InstallerCommand &command);

} // namespace tivora
