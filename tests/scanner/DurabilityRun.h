#pragma once

#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tivora::test {

// Where a round's kill lands in the scanner child.
enum class KillPoint {
    Random,           // at a random moment once the child has shown an admission
    AppendCommitted,  // a write is committed and its admission not yet shown
    InsideRewrite,    // the whole queue is being written again, not yet committed
    RewriteCommitted, // that rewrite is committed and its admission not yet shown
};

QString killPointName(KillPoint point);

struct RoundPlan {
    KillPoint point = KillPoint::Random;
    int delayUs = 0;       // Random: after the first admission (after the failures, when there are any)
    int pauseAtCommit = 1; // AppendCommitted: at the child's n-th committed write
    int failingWrites = 0; // statements on the queue's rows that fail, once `failAfter` have passed
    int failAfter = 0;

    // A kill at `point`, with failing writes before it when `failing`.
    static RoundPlan make(KillPoint point, bool failing, QRandomGenerator &random);
    // A plan for round `n` of a mixed run: the kill points in turn, failing writes every third round.
    static RoundPlan mixed(int n, QRandomGenerator &random);
};

struct RoundResult {
    QStringList problems; // every promise the store broke in this round; empty when it held
    bool killed = false;  // the child died by the kill, not of its own accord
    int shown = 0;        // admissions the child showed
    bool committedUnshown = false;
    int unsaved = 0; // checks whose write failed, so no admission
    qsizetype queuedBefore = 0;
    qsizetype queuedAfter = 0;
};

// An installation's offline store on disk, scanned by child processes that are killed
// one after another; after each kill the store is opened again and held to its promises:
// every admission shown is queued exactly once, a failed write admits nothing, nothing
// appears that was never scanned, and the queue grew.
class DurabilityRun {
public:
    // `program` started with `arguments` and then the child's own arguments must run
    // runScannerChild() with those (see childMain()).
    DurabilityRun(QString folder, int tickets, QString program, QStringList arguments = {});

    // Stores the event's manifest, sealed; false when it could not be.
    bool prepare();
    RoundResult round(const RoundPlan &plan);

    QString folder() const { return m_folder; }
    qsizetype queued() const { return m_queued.size(); }
    int tried() const { return m_next; }

    // In the child's main: when the arguments ask for the scanner child, runs it and gives
    // its exit code.
    static std::optional<int> childMain(const QStringList &arguments);

private:
    QString m_folder;
    int m_tickets;
    QString m_program;
    QStringList m_arguments;
    QSet<QString> m_queued; // ticket codes in the queue after the last round
    QSet<QString> m_shown;  // every admission any child showed
    int m_next = 0;         // the first ticket no child has tried
};

} // namespace tivora::test
