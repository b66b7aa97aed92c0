#include "scanner/DurabilityRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tivora::test;

// Offline admissions survive the process being killed: at random moments, inside the
// whole-queue rewrite, and between a write's commit and the admission it answers. Each
// child is killed while it still has tickets to check, and adds admissions before it dies.
// A write that fails admits nothing and takes nothing already queued with it.
// bench_durability runs the same rounds a few hundred times.
class TestOfflineDurability : public QObject {
    Q_OBJECT

private slots:
    void killed_data()
    {
        QTest::addColumn<int>("pointIndex");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<bool>("failing");
        QTest::newRow("at random moments") << int(KillPoint::Random) << 4 << false;
        QTest::newRow("at random moments, with failing writes") << int(KillPoint::Random) << 3 << true;
        QTest::newRow("between commit and answer") << int(KillPoint::AppendCommitted) << 3 << false;
        QTest::newRow("between commit and answer, with failing writes")
            << int(KillPoint::AppendCommitted) << 2 << true;
        QTest::newRow("inside the whole-queue rewrite") << int(KillPoint::InsideRewrite) << 2 << false;
        QTest::newRow("after the whole-queue rewrite, before its answer")
            << int(KillPoint::RewriteCommitted) << 2 << false;
        // A write that failed must leave nothing behind for the next rewrite to store.
        QTest::newRow("after the whole-queue rewrite, with failing writes before it")
            << int(KillPoint::RewriteCommitted) << 2 << true;
    }
    void killed()
    {
        QFETCH(int, pointIndex);
        const auto point = KillPoint(pointIndex);
        QFETCH(int, rounds);
        QFETCH(bool, failing);
        // A killed process leaves its writes in the system's cache, so memory-backed files
        // hold what a disk would; they spare the suite a sync per admission.
        const QString shared = QStringLiteral("/dev/shm");
        QTemporaryDir dir(QFileInfo(shared).isWritable()
                              ? shared + QStringLiteral("/tst_offlinedurability-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/tst_offlinedurability-XXXXXX"));
        QVERIFY(dir.isValid());
        // A whole-queue rewrite comes every 256 admissions: enough tickets for one per round.
        DurabilityRun run(dir.path(), rounds * 300, QCoreApplication::applicationFilePath());
        QVERIFY(run.prepare());

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int n = 0; n < rounds; ++n) {
            const RoundResult result = run.round(RoundPlan::make(point, failing, random));
            const QString where = QStringLiteral("round %1 (seed %2): ").arg(n).arg(seed);
            QVERIFY2(result.problems.isEmpty(),
                     qPrintable(where + result.problems.join(QStringLiteral("; "))));
            QVERIFY2(result.killed, qPrintable(where + "not killed"));
            QVERIFY2(result.queuedAfter > result.queuedBefore, qPrintable(where + "no admission"));
            if (failing)
                QVERIFY2(result.unsaved > 0, qPrintable(where + "no write failed"));
            if (point == KillPoint::AppendCommitted || point == KillPoint::RewriteCommitted)
                QVERIFY2(result.committedUnshown, qPrintable(where + "the kill missed the gap"));
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> exitCode = DurabilityRun::childMain(app.arguments()))
        return *exitCode;
    TestOfflineDurability test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offlinedurability.moc"
