// Start-up of the client beside a bare Qt Quick window with the sign-in screen's controls,
// offscreen with the software renderer, each start a fresh process, the two alternating:
// time to the first frame and to the painted sign-in screen, peak memory, frames at rest.
// Prints figures and ratios to the bare window; asserts nothing.
//
//   bench_startup [rounds] [seconds at rest] [client]   (defaults 5, 3 and the client built here)
//
// Run it where the client finds a credential store (a D-Bus session with a keyring, as the
// tests run); it signs the sandbox's demo organizer in and out again.
#include "startup/ProbedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kMs = 1'000'000;
// After the sign-in is painted, time for what the start left running to end, before frames are counted.
constexpr qint64 kSettleNs = 1000 * kMs;

// Thrown to end the benchmark: unwinding stops the sandbox and the program being measured.
struct Failure {
    QString why;
};

[[noreturn]] void fail(const QString &why)
{
    throw Failure{why};
}

int bareWindow(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/BenchStartup/BareSignIn.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}

// The sandbox service on a free loopback port, for the client's sign-in and events.
class Sandbox {
public:
    ~Sandbox()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    QString start()
    {
        // Its request log would bury the figures.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(TIVORA_SANDBOX_PATH), {"--port", "0"});
        static const QRegularExpression listening(
            QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QByteArray output;
        while (m_process.waitForReadyRead(10000)) {
            output += m_process.readAllStandardOutput();
            if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch())
                return match.captured(1) + QStringLiteral("/api/organizer/v1");
        }
        return {};
    }

private:
    QProcess m_process;
};

struct StartFigures {
    double firstFrameMs = 0;
    double signInMs = 0;
    double paintedPeakMb = 0;
    double restingPeakMb = 0;
    double restFps = 0;
};

class Bench {
public:
    Bench(QString client, QString apiBaseUrl, int restSeconds)
        : m_client(std::move(client))
        , m_apiBaseUrl(std::move(apiBaseUrl))
        , m_restNs(restSeconds * 1000 * kMs)
    {}

    StartFigures bare()
    {
        return measure(QCoreApplication::applicationFilePath(), {"--bare-window"}, m_guestData.path());
    }
    StartFigures client() { return measure(m_client, {}, m_guestData.path()); }

    // Signs in through the form, opens the events list and signs out again; the peak memory
    // once the list is drawn, in MB.
    double eventsPeakMb()
    {
        const QTemporaryDir data;
        ProbedProcess client;
        start(client, m_client, {}, data.path());
        expect(client.waitShown("loginScreen"), client, "the sign-in screen");
        client.send("type emailInput demo@tivora.app");
        client.send("type passwordInput demo12345");
        client.send("press submitButton");
        expect(client.waitShown("tabsScreen"), client, "the signed-in tabs");
        client.send("press sidebar:/events");
        expect(client.waitShown("eventsList"), client, "the loaded events list");
        const double peak = double(client.shown("eventsList").peakKb) / 1024;
        client.send("press sidebar:/more");
        expect(client.waitShown("moreScreen"), client, "the More screen");
        client.send("press signOutButton");
        expect(client.waitShown("loginScreen", 2), client, "the sign-in screen after signing out");
        // The credential store removes the token after the screen has changed, and nothing
        // in the window shows when it is done: a person's pause before closing the client.
        ProbedProcess::waitUntil([] { return false; }, 1000);
        m_signedIn = true;
        return peak;
    }

private:
    void start(ProbedProcess &process, const QString &program, const QStringList &arguments,
               const QString &data)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_QUICK_BACKEND", "software");
        environment.insert("QT_PLUGIN_PATH", QCoreApplication::applicationDirPath() + "/plugins");
        environment.insert("TIVORA_API_BASE_URL", m_apiBaseUrl);
        environment.insert("TIVORA_DATA_DIR", data);
        if (!process.start(program, arguments, environment,
                           {"loginScreen", "tabsScreen", "eventsList", "moreScreen"}))
            fail("cannot start " + program);
    }

    static void expect(bool reached, const ProbedProcess &process, const QString &what)
    {
        if (reached)
            return;
        QString why = QStringLiteral("%1 never appeared (%2)").arg(what, process.fate());
        for (const QString &error : process.errors())
            why += QStringLiteral("; ") + error;
        fail(why);
    }

    StartFigures measure(const QString &program, const QStringList &arguments, const QString &data)
    {
        ProbedProcess process;
        start(process, program, arguments, data);
        expect(process.waitShown("loginScreen"), process, "the sign-in screen");
        const qint64 painted = process.shown("loginScreen").atNs;
        const qint64 restFrom = painted + kSettleNs;
        const qint64 restTo = restFrom + m_restNs;
        ProbedProcess::waitUntil([restTo] { return ProbedProcess::nowNs() > restTo + 100 * kMs; },
                                 int((restTo - painted) / kMs) + 5000);
        if (process.timesShown("tabsScreen") > 0) {
            fail(m_signedIn
                     ? "the client did not stay a guest: the sign-out did not remove its token from "
                       "the credential store"
                     : "the client did not stay a guest: a session is stored in this user's credential "
                       "store. Run the benchmark in a D-Bus session of its own (see README).");
        }
        StartFigures figures;
        figures.firstFrameMs = double(process.frames().value(0) - process.startedNs()) / kMs;
        figures.signInMs = double(painted - process.startedNs()) / kMs;
        figures.paintedPeakMb = double(process.shown("loginScreen").peakKb) / 1024;
        figures.restingPeakMb = double(process.peakKb()) / 1024;
        figures.restFps = process.framesBetween(restFrom, restTo) / (double(m_restNs) / 1e9);
        return figures;
    }

    QString m_client;
    QString m_apiBaseUrl;
    qint64 m_restNs;
    bool m_signedIn = false;
    // One installation for every guest start, as on a machine: its stored locale and
    // cached translations are there from the first start on.
    QTemporaryDir m_guestData;
};

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::vector<double> column(const std::vector<StartFigures> &starts, double StartFigures::*figure)
{
    std::vector<double> values;
    for (const StartFigures &start : starts)
        values.push_back(start.*figure);
    return values;
}

// The client's figure over the bare window's: each round's ratio (median and range; figures
// measured outside the rounds go against the bare window's median), and the ratio of the
// best of each, which a busy machine disturbs least.
void printRatio(const char *what, const std::vector<double> &client, const std::vector<double> &bare,
                const char *aim)
{
    const bool paired = client.size() == bare.size();
    std::vector<double> ratios;
    for (size_t i = 0; i < client.size(); ++i)
        ratios.push_back(client[i] / (paired ? bare[i] : spreadOf(bare).median));
    const Spread r = spreadOf(ratios);
    std::printf("  %-44s %5.2f  [%4.2f - %4.2f]  %5.2f   %s\n", what, r.median, r.min, r.max,
                spreadOf(client).min / spreadOf(bare).min, aim);
}

int benchmark(int argc, char *argv[])
{
    const int rounds = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5);
    const int restSeconds = std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);
    const QString clientProgram =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(TIVORA_CLIENT_PATH);
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        std::fprintf(stderr,
                     "bench_startup: no D-Bus session; the client starts without its credential store, "
                     "unlike on a desktop\n");

    Sandbox sandbox;
    const QString apiBaseUrl = sandbox.start();
    if (apiBaseUrl.isEmpty())
        fail("the sandbox did not start");
    Bench bench(clientProgram, apiBaseUrl, restSeconds);

    // Not counted: the first starts fill the system's caches and the client's installation.
    bench.bare();
    bench.client();

    std::vector<double> eventsPeaks;
    for (int run = 0; run < std::min(rounds, 3); ++run)
        eventsPeaks.push_back(bench.eventsPeakMb());

    std::printf("Start-up offscreen, software renderer: %d rounds, bare window and client alternating\n",
                rounds);
    std::printf("%-6s %-17s %-17s %-17s %-17s %-15s\n", "", "first frame ms", "painted sign-in",
                "peak MB painted", "peak MB resting", "frames/s rest");
    std::printf("%-6s %-17s %-17s %-17s %-17s %-15s\n", "round", "bare   client", "bare   client",
                "bare   client", "bare   client", "bare  client");
    std::vector<StartFigures> bares, clients;
    for (int round = 1; round <= rounds; ++round) {
        // Which goes first alternates too, so a machine growing busier favours neither.
        if (round % 2) {
            bares.push_back(bench.bare());
            clients.push_back(bench.client());
        } else {
            clients.push_back(bench.client());
            bares.push_back(bench.bare());
        }
        const StartFigures &bare = bares.back();
        const StartFigures &client = clients.back();
        std::printf("%-6d %5.0f  %5.0f     %5.0f  %5.0f     %5.1f  %5.1f     %5.1f  %5.1f     %4.1f  %4.1f\n",
                    round, bare.firstFrameMs, client.firstFrameMs, bare.signInMs, client.signInMs,
                    bare.paintedPeakMb, client.paintedPeakMb, bare.restingPeakMb, client.restingPeakMb,
                    bare.restFps, client.restFps);
    }

    std::printf("\nClient / bare window: median [min - max] of the rounds, best of each\n");
    const std::vector<double> bareFirstFrame = column(bares, &StartFigures::firstFrameMs);
    printRatio("first frame", column(clients, &StartFigures::firstFrameMs), bareFirstFrame, "");
    printRatio("painted sign-in / bare window's first frame", column(clients, &StartFigures::signInMs),
               bareFirstFrame, "aim <= 2");
    printRatio("peak memory when the sign-in is painted", column(clients, &StartFigures::paintedPeakMb),
               column(bares, &StartFigures::paintedPeakMb), "aim <= 1.6");
    printRatio("peak memory after resting on it", column(clients, &StartFigures::restingPeakMb),
               column(bares, &StartFigures::restingPeakMb), "aim <= 1.6");
    printRatio("peak memory once the events list is drawn", eventsPeaks,
               column(bares, &StartFigures::restingPeakMb), "");
    printRatio("frames per second at rest", column(clients, &StartFigures::restFps),
               column(bares, &StartFigures::restFps), "aim 1: the caret's blink only");
    std::printf("(bare window at rest: %.1f frames/s, its caret; events list: %zu sign-ins through the form, "
                "%.1f MB median)\n",
                spreadOf(column(bares, &StartFigures::restFps)).median, eventsPeaks.size(),
                spreadOf(eventsPeaks).median);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--bare-window") == 0)
        return bareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    try {
        return benchmark(argc, argv);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(failure.why));
        return 1;
    }
}
