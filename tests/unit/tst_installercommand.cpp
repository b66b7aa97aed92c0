/*
 * Tests how an update package path becomes an installer program with a fixed argument list, and
 * how that list is quoted into a single Windows command line. InstallerCommand::forPackage uses
 * the package itself as the program for an .exe, and msiexec under the given system root for an
 * .msi. It gives nothing for any other file, for an empty path, or for an msi without a root.
 * windowsCommandLine then quotes each element so it is read back as one argument.
 */
#include "update/InstallerCommand.h"

#include <QtTest>

using tivora::InstallerCommand;

// Lets the optional command serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<InstallerCommand>)

namespace {

// Wraps a program and its arguments in the optional form that forPackage returns, which keeps the
// data rows short.
std::optional<InstallerCommand> command(const QString &program, const QStringList &arguments)
{
    return InstallerCommand{program, arguments};
}

// The expected msiexec arguments, in which the package path is always one element of its own.
QStringList msiArguments(const QString &package)
{
    return {"/i", package, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True"};
}

// The fixed switches expected for every .exe package.
const QStringList NsisArguments{"/P", "/R", "/UPDATE"};
// The expected msiexec path when the system root is C:\Windows.
const QString Msiexec = QStringLiteral("C:\\Windows\\System32\\msiexec.exe");

} // namespace

// The installer's program and arguments. Nothing of the client's own command line is ever
// among them: a tivora: link with quotes could otherwise add msiexec options, and a sign-in
// callback would hand its token to the installer.
class TestInstallerCommand : public QObject {
    Q_OBJECT

private slots:
    void forPackage_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("systemRoot");
        QTest::addColumn<std::optional<InstallerCommand>>("expected");

        const QString exe =
            "C:\\Users\\ana\\AppData\\Local\\Temp\\tivora-update-a1b2c3\\Tivora_1.0.1_x64-setup.exe";
        const QString msi =
            "C:\\Users\\ana\\AppData\\Local\\Temp\\tivora-update-a1b2c3\\Tivora_1.0.1_x64_en-US.msi";
        QTest::newRow("nsis") << exe << "C:\\Windows" << command(exe, NsisArguments);
        // The extension check ignores case, and an .exe package does not need a system root.
        QTest::newRow("nsis, upper-case extension") << "C:\\t\\SETUP.EXE"
                                                    << "" << command("C:\\t\\SETUP.EXE", NsisArguments);
        QTest::newRow("msi") << msi << "C:\\Windows" << command(Msiexec, msiArguments(msi));
        // The root and System32 are joined with exactly one backslash, so a trailing backslash on
        // the root is not doubled.
        QTest::newRow("msi, system root with a trailing backslash")
            << msi << "C:\\Windows\\" << command(Msiexec, msiArguments(msi));
        QTest::newRow("msi, system root on another drive")
            << msi << "D:\\WINNT" << command("D:\\WINNT\\System32\\msiexec.exe", msiArguments(msi));
        // Forward slashes in both the package path and the root are turned into backslashes.
        QTest::newRow("forward slashes become backslashes")
            << "C:/Temp/x/Tivora.msi"
            << "C:/Windows" << command(Msiexec, msiArguments("C:\\Temp\\x\\Tivora.msi"));

        // One element, however it looks: spaces and quotes never split or add arguments.
        const QString hostile = "C:\\Users\\Ana Marić\\\" TRANSFORMS=evil.mst \"\\Tivora 1.0.1.msi";
        QTest::newRow("msi, spaces and quotes in the path")
            << hostile << "C:\\Windows" << command(Msiexec, msiArguments(hostile));
        const QString hostileExe = "C:\\a b\\\"x\" -ARGS y\\Tivora setup.exe";
        QTest::newRow("nsis, spaces and quotes in the path")
            << hostileExe << "C:\\Windows" << command(hostileExe, NsisArguments);

        // An msi with no system root is refused, because the msiexec path is built from that root.
        QTest::newRow("msi without a system root") << msi << "" << std::optional<InstallerCommand>();
        QTest::newRow("zip") << "C:\\t\\Tivora.zip"
                             << "C:\\Windows" << std::optional<InstallerCommand>();
        // Only the extension of the file name counts. A folder named with .msi is not enough.
        QTest::newRow("extension only in the folder") << "C:\\t.msi\\Tivora"
                                                      << "C:\\Windows" << std::optional<InstallerCommand>();
        QTest::newRow("no path") << ""
                                 << "C:\\Windows" << std::optional<InstallerCommand>();
    }

    void forPackage()
    {
        QFETCH(QString, package);
        QFETCH(QString, systemRoot);
        QFETCH(std::optional<InstallerCommand>, expected);
        const auto built = InstallerCommand::forPackage(package, systemRoot);
        QCOMPARE(built.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(built->program, expected->program);
            QCOMPARE(built->arguments, expected->arguments);
        }
    }

    // What CreateProcess receives: each element quoted so the C runtime's parser gives it back
    // whole.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // Elements without spaces or quotes stay bare, while the program path is quoted in every
        // row.
        QTest::newRow("plain") << QStringList{"/P", "/R", "/UPDATE"} << "\"C:\\p.exe\" /P /R /UPDATE";
        QTest::newRow("spaces") << QStringList{"/i", "C:\\a b\\t.msi"}
                                << "\"C:\\p.exe\" /i \"C:\\a b\\t.msi\"";
        // A quote inside an element becomes a backslash and a quote inside the surrounding quotes.
        QTest::newRow("quote") << QStringList{"a\"b"} << "\"C:\\p.exe\" \"a\\\"b\"";
        // Backslashes in front of a quote are doubled and the quote is escaped, so two backslashes
        // and a quote become five backslashes and a quote.
        QTest::newRow("backslashes before a quote")
            << QStringList{"a\\\\\"b c"} << "\"C:\\p.exe\" \"a\\\\\\\\\\\"b c\"";
        QTest::newRow("trailing backslash in quotes")
            << QStringList{"C:\\a b\\"} << "\"C:\\p.exe\" \"C:\\a b\\\\\"";
        // An empty element is still written as "", so the number of arguments is kept.
        QTest::newRow("empty") << QStringList{""} << "\"C:\\p.exe\" \"\"";
        QTest::newRow("injection stays one argument")
            << QStringList{"x\" TRANSFORMS=\"evil.mst"} << "\"C:\\p.exe\" \"x\\\" TRANSFORMS=\\\"evil.mst\"";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(tivora::windowsCommandLine({"C:\\p.exe", arguments}), expected);
    }
};

QTEST_GUILESS_MAIN(TestInstallerCommand)
#include "tst_installercommand.moc"
