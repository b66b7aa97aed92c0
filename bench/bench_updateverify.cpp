// Verifying an update package: our verifier beside the minisign tool on the same signed file.
// Both hash the whole file (BLAKE2b-512, the default prehashed signature) and check two
// Ed25519 signatures, so the hashing loop is what is compared.
#include "update/UpdatePublicKey.h"
#include "update/UpdateVerifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tivora;

namespace {

// main's exit code depends on this: our median over minisign's median must not exceed it, so 240
// ms against 200 ms gives exactly 1.2 and still passes.
constexpr double AimedRatio = 1.2;

// Waits with no time limit and counts only a normal exit with code 0 as success; stdout and stderr
// are merged so that a failure prints the tool's whole output after the command.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(program), qPrintable(arguments.join(' ')),
                     process.readAll().constData());
        return false;
    }
    return true;
}

// The fixed seed writes the same bytes on every run, in 1 MiB chunks filled as 262144 32-bit
// words; a short write or a failed flush returns false.
bool writeRandomFile(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20261216);
    for (qint64 i = 0; i < megabytes; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return file.flush();
}

// Takes the upper middle when the count is even: four values give index 2, the third smallest. The
// list must not be empty, which main ensures by rejecting rounds <= 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // toLongLong gives 0 for text that is not a number, so such an argument is rejected by the
    // check below rather than running with zero bytes.
    const qint64 megabytes = args.size() > 1 ? args.at(1).toLongLong() : 200;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 5;
    if (megabytes <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: bench_updateverify [megabytes] [rounds]\n");
        return 2;
    }
    const QString minisign = QStandardPaths::findExecutable(QStringLiteral("minisign"));
    if (minisign.isEmpty()) {
        std::fprintf(stderr, "minisign is not installed\n");
        return 2;
    }

    // A throw-away key pair (no password) and a signed package of random bytes.
    QTemporaryDir dir;
    const QString pub = dir.filePath(QStringLiteral("bench.pub"));
    const QString key = dir.filePath(QStringLiteral("bench.key"));
    const QString package = dir.filePath(QStringLiteral("package.zip"));
    // The steps short-circuit in order: the key pair must exist before signing, and signing writes
    // package.zip.minisig next to the package, which is opened just below.
    if (!dir.isValid() || !run(minisign, {"-G", "-W", "-p", pub, "-s", key}) ||
        !writeRandomFile(package, megabytes) || !run(minisign, {"-S", "-s", key, "-m", package}))
        return 2;
    QFile pubFile(pub);
    QFile signatureFile(package + QStringLiteral(".minisig"));
    if (!pubFile.open(QIODevice::ReadOnly) || !signatureFile.open(QIODevice::ReadOnly))
        return 2;
    const UpdateVerifier verifier(UpdatePublicKey::fromBase64(pubFile.readAll().toBase64()));
    const QByteArray signature = signatureFile.readAll();
    const QStringList minisignVerify{"-Vm", package, "-p", pub};

    // Once each first: both then read the file from the page cache.
    if (verifier.verifyFile(signature, package) != UpdateVerdict::Verified) {
        std::fprintf(stderr, "our verifier rejects the package\n");
        return 2;
    }
    if (!run(minisign, minisignVerify))
        return 2;

    QList<double> ours;
    QList<double> theirs;
    // Our verifier is timed in-process, minisign as a whole child process. Both verdicts are
    // checked only after both timings, and any rejection ends the run with 2.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const UpdateVerdict verdict = verifier.verifyFile(signature, package);
        ours.append(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const bool toolVerified = run(minisign, minisignVerify);
        theirs.append(double(timer.nsecsElapsed()) / 1e6);
        if (verdict != UpdateVerdict::Verified || !toolVerified)
            return 2;
    }
    const double oursMs = median(ours);
    const double theirsMs = median(theirs);
    const double ratio = oursMs / theirsMs;
    std::printf("\nVerifying a %lld MiB package (median of %d, alternating)\n",
                static_cast<long long>(megabytes), rounds);
    std::printf("  UpdateVerifier: %8.1f ms\n", oursMs);
    std::printf("  minisign -V:    %8.1f ms (process start included)\n", theirsMs);
    std::printf("  ratio %.2f (aim: at most %.1f)\n\n", ratio, AimedRatio);
    // Exit codes: 0 within the aim, 1 above it, 2 for bad arguments, a missing tool, failed setup
    // or a rejected package.
    return ratio <= AimedRatio ? 0 : 1;
}
