/*
 * Parses the command line into sandbox options, starts the server on the loopback address and runs
 * the Qt event loop until SIGTERM or SIGINT arrives. Bad options end the process with status 2
 * before anything starts, and a failed start ends it with status 1. The listening line goes to
 * stdout once the port is known. Shutdown goes through a flag that a timer polls, because the
 * handlers only set it.
 */
#include "Sandbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Written by the signal handler and read by the poll timer; volatile sig_atomic_t is the kind of
// object a handler may write.
volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int)
{
    g_stopRequested = 1;
}

[[noreturn]] void usageError(const QString &message)
{
    std::fprintf(stderr, "tivora-sandbox: %s\n", qPrintable(message));
    std::exit(2);
}

// Reads an option as an int and ends the process when it is not a number or lies outside min..max,
// both ends allowed.
int intOption(const QCommandLineParser &parser, const QCommandLineOption &option, int min, int max)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < min || value > max) {
        usageError(QStringLiteral("--%1 must be a number from %2 to %3")
                       .arg(option.names().first())
                       .arg(min)
                       .arg(max));
    }
    return value;
}

SandboxOptions parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the Tivora organizer service."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("SQLite file; a new one gets demo data."),
                                QStringLiteral("PATH"), QStringLiteral(":memory:"));
    const QCommandLineOption ttl(QStringLiteral("token-ttl"),
                                 QStringLiteral("Access token lifetime in seconds."),
                                 QStringLiteral("SECONDS"), QStringLiteral("3600"));
    const QCommandLineOption updates(QStringLiteral("updates-dir"),
                                     QStringLiteral("Folder with release.json and update packages."),
                                     QStringLiteral("DIR"));
    parser.addOptions({port, db, ttl, updates});
    // process() prints help or an error and exits on --help or an unknown option.
    parser.process(app);

    SandboxOptions options;
    options.port = quint16(intOption(parser, port, 0, 65535));
    options.databasePath = parser.value(db);
    // Up to ten years in seconds, 315,360,000.
    options.tokenTtl = intOption(parser, ttl, 0, 10 * 365 * 24 * 3600);
    if (parser.isSet(updates)) {
        options.updatesDir = parser.value(updates);
        if (!QFileInfo(options.updatesDir).isDir()) {
            usageError(QStringLiteral("--updates-dir must be an existing folder"));
        }
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivora-sandbox"));

    Sandbox sandbox(parseOptions(app));
    QString error;
    if (!sandbox.start(&error)) {
        std::fprintf(stderr, "tivora-sandbox: %s\n", qPrintable(error));
        return 1;
    }
    // With --port 0 this prints the port actually bound; the flush lets a process reading a piped
    // stdout see the line at once.
    std::printf("tivora-sandbox listening on http://127.0.0.1:%u\n", unsigned(sandbox.port()));
    std::fflush(stdout);

    // Signal handlers may only set a flag; the event loop polls it.
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [] {
        if (g_stopRequested) {
            QCoreApplication::quit();
        }
    });
    // Checks every 100 ms, so a stop takes effect within about a tenth of a second.
    stopPoll.start(100);
    return QCoreApplication::exec();
}
