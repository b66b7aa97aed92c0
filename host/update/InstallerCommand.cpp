#include "InstallerCommand.h"

namespace tivora {

namespace {

QString windowsPath(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The C runtime's rules: backslashes are literal unless they precede a quote, so the ones
// before a quote, and before the closing quote, are doubled.
QString quoted(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
        !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"')))
        return argument;
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
        } else {
            out += QString(backslashes, QLatin1Char('\\'));
        }
        backslashes = 0;
        out += c;
    }
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

} // namespace

std::optional<InstallerCommand> InstallerCommand::forPackage(const QString &packagePath,
                                                             const QString &systemRoot)
{
    if (packagePath.isEmpty())
        return std::nullopt;
    const QString package = windowsPath(packagePath);
    if (package.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return InstallerCommand{package,
                                {QStringLiteral("/P"), QStringLiteral("/R"), QStringLiteral("/UPDATE")}};
    if (package.endsWith(QLatin1String(".msi"), Qt::CaseInsensitive)) {
        QString root = windowsPath(systemRoot);
        while (root.endsWith(QLatin1Char('\\')))
            root.chop(1);
        if (root.isEmpty())
            return std::nullopt;
        return InstallerCommand{root + QStringLiteral("\\System32\\msiexec.exe"),
                                {QStringLiteral("/i"), package, QStringLiteral("/passive"),
                                 QStringLiteral("/promptrestart"), QStringLiteral("AUTOLAUNCHAPP=True")}};
    }
    return std::nullopt;
}

QString windowsCommandLine(const InstallerCommand &command)
{
    // The program name is parsed by other rules (no escapes): quotes around it are enough,
    // and a Windows path holds no quote.
    QString line = QLatin1Char('"') + command.program + QLatin1Char('"');
    for (const QString &argument : command.arguments)
        line += QLatin1Char(' ') + quoted(argument);
    return line;
}

} // namespace tivora
