// Offline admissions under kills: a scanner child is killed again and again, at random
// moments, inside the whole-queue rewrite and between a write's commit and its answer,
// with failing writes every third round; after each kill the store is opened and checked.
// Prints the kills, the admissions and any loss; exits 1 when a round broke a promise.
//
//   bench_durability [kills]   (default 240)
#include "BenchFolder.h"
#include "scanner/DurabilityRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <array>
#include <cstdio>

using namespace tivora;
using namespace tivora::test;

int main(int argc, char *argv[])
{
    // Refused writes are made on purpose here; the checks after each kill tell what went wrong.
    qputenv("QT_LOGGING_RULES", "tivora.storage.warning=false\ntivora.scanner.offline.warning=false");
    QCoreApplication app(argc, argv);
    if (const std::optional<int> exitCode = DurabilityRun::childMain(app.arguments()))
        return *exitCode;
    const int kills = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 240;

    const bench::DiskFolder folder = bench::DiskFolder::make(QStringLiteral("bench-durability"));
    std::printf("store in %s\n", qPrintable(folder.note));
    // About a whole-queue rewrite per five rounds: two hundred tickets a round is plenty.
    DurabilityRun run(folder.path, 1000 + kills * 200, QCoreApplication::applicationFilePath());
    if (!run.prepare()) {
        std::printf("the manifest could not be stored\n");
        return 1;
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    std::array<int, 4> byPoint{};
    int shown = 0, committedUnshown = 0, unsaved = 0, failingRounds = 0, broken = 0;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < kills; ++n) {
        const RoundPlan plan = RoundPlan::mixed(n, random);
        const RoundResult result = run.round(plan);
        byPoint[size_t(plan.point)] += result.killed ? 1 : 0;
        shown += result.shown;
        committedUnshown += result.committedUnshown ? 1 : 0;
        unsaved += result.unsaved;
        failingRounds += plan.failingWrites > 0 ? 1 : 0;
        if (!result.problems.isEmpty()) {
            ++broken;
            std::printf("round %d (%s%s): %s\n", n, qPrintable(killPointName(plan.point)),
                        plan.failingWrites > 0 ? ", failing writes" : "",
                        qPrintable(result.problems.join(QStringLiteral("; ")).left(400)));
        }
        if ((n + 1) % 40 == 0)
            std::printf("  %d kills, %lld queued, %lld s\n", n + 1, qlonglong(run.queued()),
                        clock.elapsed() / 1000);
        std::fflush(stdout);
    }

    int killed = 0;
    for (const int count : byPoint)
        killed += count;
    std::printf("kills: %d of %d rounds died by the kill (random %d, inside the whole-queue rewrite %d, "
                "after the rewrite's commit %d, after an append's commit %d), seed %u, %lld s\n",
                killed, kills, byPoint[size_t(KillPoint::Random)], byPoint[size_t(KillPoint::InsideRewrite)],
                byPoint[size_t(KillPoint::RewriteCommitted)], byPoint[size_t(KillPoint::AppendCommitted)],
                seed, clock.elapsed() / 1000);
    std::printf("admissions: %d shown, %d committed but not yet shown at the kill, %lld queued in the end "
                "(%d tickets tried); %d checks refused by a failing write in %d rounds\n",
                shown, committedUnshown, qlonglong(run.queued()), run.tried(), unsaved, failingRounds);
    std::printf("loss: %d rounds broke a promise (an admission lost or doubled, a refused one stored, "
                "the queue not growing, a child not killed)\n",
                broken);
    folder.remove();
    return broken == 0 && killed == kills ? 0 : 1;
}
