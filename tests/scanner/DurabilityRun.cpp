/*
 * Crash-tests the offline scan store by running a scanner in a child process, killing it at a
 * planned moment, then reopening the same folder and checking the pending queue. prepare writes
 * the manifest once; each round starts the same program with ChildMarker and seven numbers, which
 * childMain turns into a runScannerChild call that scans tickets in order and prints one line per
 * step. ChildOutput parses those lines while the parent waits for the planned moment, sends the
 * kill, then compares the reopened queue with what the child reported and with earlier rounds.
 * m_queued, m_shown and m_next carry over between rounds, so rounds must run in order on one
 * folder.
 */
#include "DurabilityRun.h"

#include "offline/OfflineStore.h"
#include "storage/CredentialBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/Mmkv.h"
#include "storage/SecureStorage.h"
#include "support/Await.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>

namespace tivora::test {

namespace {

// The event that the parent's manifest and the child's scans both use.
const QString Event = QStringLiteral("ev-dur");
// Marks a child run; childMain reads the seven values that follow it.
const QString ChildMarker = QStringLiteral("--durability-scanner");
// The child waits on a killed store at most this long; the parent kills far sooner.
constexpr int ChildWaitMs = 600'000;
// Default limit for each wait on the child's output in the parent.
constexpr int StepTimeoutMs = 60'000;

// The system's credential store outlives the process; here it is a file.
class FileCredentialBackend final : public CredentialBackend {
public:
    explicit FileCredentialBackend(QString folder)
        : m_folder(std::move(folder))
    {}
    QFuture<CredentialRead> read(const QString &name) override
    {
        QFile file(m_folder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return QtFuture::makeReadyFuture(CredentialRead::absent());
        return QtFuture::makeReadyFuture(CredentialRead::found(QString::fromUtf8(file.readAll())));
    }
    QFuture<bool> write(const QString &name, const QString &value) override
    {
        QFile file(m_folder + u'/' + name);
        return QtFuture::makeReadyFuture(file.open(QIODevice::WriteOnly) && file.write(value.toUtf8()) >= 0 &&
                                         file.flush());
    }
    QFuture<bool> remove(const QString &name) override
    {
        QFile::remove(m_folder + u'/' + name);
        return QtFuture::makeReadyFuture(true);
    }

private:
    QString m_folder;
};

// Fields are built in declaration order, each on top of the one before, so that order must stay;
// the constructor blocks until the store is ready.
struct Installation {
    KeyValueStore kv;
    Mmkv mmkv;
    SecureStorage secrets;
    OfflineStore store;

    explicit Installation(const QString &folder)
        : kv(folder + QStringLiteral("/store.sqlite"))
        , mmkv(&kv)
        , secrets(std::make_unique<FileCredentialBackend>(folder))
        , store(&mmkv, &secrets)
    {
        await(store.ready());
    }
};

// Zero-padded to six digits: 42 gives DUR-000042.
QString code(int n)
{
    return QStringLiteral("DUR-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Reverse of code: drops the four-character prefix, so DUR-000042 gives 42.
int indexOf(const QString &ticket)
{
    return ticket.mid(4).toInt();
}

// Flushed after every line, so the parent has it before any kill arrives.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Child: opens the store, then checks every ticket from `from` on, one after another,
// saying what it tries and what it showed. Where the plan says, it stops inside the store's
// thread and says "point", to be killed right there.
int runScannerChild(const QString &folder, int tickets, int from, KillPoint point, int pauseAtCommit,
                    int failingWrites, int failAfter)
{
    Installation installation(folder);
    // Exits with 2 when the manifest can't be read; no ticket is scanned.
    if (!await(installation.store.manifest(Event), ChildWaitMs)) {
        say(QStringLiteral("no-manifest"));
        return 2;
    }
    // Name the pending queue is stored under in the key-value store, used to spot batches that
    // touch it.
    const QString queueName = Mmkv::storedName(OfflineStore::pendingKey(Event));
    // Shared atomics, because the hook keeps copies and runs on the store's thread while the loop
    // below updates and reads them.
    auto shown = std::make_shared<std::atomic<int>>(0);
    auto commits = std::make_shared<std::atomic<int>>(0);
    // Called with each batch of changes and whether it has committed; rewrite is true when some
    // change is on the queue's name with its flag set.
    installation.kv.setBatchHook([=](const KeyValueStore::Changes &changes, bool committed) {
        const bool rewrite = std::any_of(changes.begin(), changes.end(), [&](const auto &change) {
            return change.first == queueName && change.second;
        });
        if (committed)
            ++*commits;
        bool stop = false;
        switch (point) {
        case KillPoint::Random:
            break;
        case KillPoint::AppendCommitted:
            // Stops at the pauseAtCommit-th committed batch, counted from the start of this child.
            stop = committed && *commits == pauseAtCommit;
            break;
        case KillPoint::InsideRewrite:
            // Stops before commit of a batch that touches the queue, once at least one ticket has
            // been shown admitted.
            stop = !committed && rewrite && *shown > 0;
            break;
        case KillPoint::RewriteCommitted:
            stop = committed && rewrite;
            break;
        }
        if (!stop)
            return;
        say(QStringLiteral("point"));
        // Never returns, holding the store's thread at this spot until the parent's kill.
        for (;;)
            QThread::sleep(60);
    });
    // Makes the next failingWrites statements on the queue fail after failAfter others, so some
    // scans come back unsaved.
    if (failingWrites > 0)
        installation.kv.failNextStatements(failingWrites, failAfter, queueName);
    say(QStringLiteral("ready"));
    // Scans from `from` up to tickets − 1; each verdict is printed as admitted when pending,
    // unsaved when not saved, otherwise judged.
    for (int n = from; n < tickets; ++n) {
        say(QStringLiteral("try ") + code(n));
        const offline::Verdict verdict =
            await(installation.store.handleOfflineScan(Event, code(n)), ChildWaitMs);
        if (verdict.pending) {
            ++*shown;
            say(QStringLiteral("admitted ") + code(n));
        } else if (verdict.notSaved) {
            say(QStringLiteral("unsaved ") + code(n));
        } else {
            say(QStringLiteral("judged ") + code(n));
        }
    }
    // Reached only if no kill came first, which the parent records as a problem.
    say(QStringLiteral("exhausted"));
    return 0;
}

// The child's lines, read as they come.
class ChildOutput {
public:
    explicit ChildOutput(QProcess &child)
        : m_child(child)
    {}

    // Reads until a line `accept` takes; false when the child ended or the time ran out.
    template<typename Accept> bool waitFor(Accept accept, int timeoutMs = StepTimeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            // Every complete line already buffered is parsed before blocking, so a fast child's
            // lines are all noted.
            while (m_child.canReadLine()) {
                const QString line = take();
                if (accept(line))
                    return true;
            }
            if (m_child.state() == QProcess::NotRunning || deadline.hasExpired() ||
                !m_child.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
        }
    }
    // After the kill: parses remaining complete lines, then a final partial line without a newline
    // if there is one.
    void drain()
    {
        while (m_child.canReadLine())
            take();
        const QByteArray rest = m_child.readAll();
        if (!rest.isEmpty())
            note(QString::fromLatin1(rest).trimmed());
    }

    QStringList tried;
    QSet<QString> admitted;
    QSet<QString> unsaved;
    QSet<QString> answered;
    bool atPoint = false;
    bool exhausted = false;

private:
    QString take()
    {
        const QString line = QString::fromLatin1(m_child.readLine()).trimmed();
        note(line);
        return line;
    }
    void note(const QString &line)
    {
        // The first word is the kind of line; the rest is the ticket. A ticket counts as answered
        // once it has any verdict, so the last tried ticket without one is the check the kill cut
        // short.
        const QString word = line.section(u' ', 0, 0);
        const QString ticket = line.section(u' ', 1);
        if (word == u"try")
            tried.append(ticket);
        else if (word == u"admitted")
            admitted.insert(ticket);
        else if (word == u"unsaved")
            unsaved.insert(ticket);
        else if (word == u"point")
            atPoint = true;
        else if (word == u"exhausted")
            exhausted = true;
        if (word == u"admitted" || word == u"unsaved" || word == u"judged")
            answered.insert(ticket);
    }

    QProcess &m_child;
};

} // namespace

// Readable name of a kill point, used in problem messages; an unknown value gives an empty string.
QString killPointName(KillPoint point)
{
    switch (point) {
    case KillPoint::Random:
        return QStringLiteral("random");
    case KillPoint::AppendCommitted:
        return QStringLiteral("append committed");
    case KillPoint::InsideRewrite:
        return QStringLiteral("inside rewrite");
    case KillPoint::RewriteCommitted:
        return QStringLiteral("rewrite committed");
    }
    return {};
}

RoundPlan RoundPlan::make(KillPoint point, bool failing, QRandomGenerator &random)
{
    RoundPlan plan;
    plan.point = point;
    // Up to 20 ms to wait after the awaited admission before killing, used by Random rounds.
    plan.delayUs = int(random.bounded(20'000));
    if (failing) {
        // One to three failing statements, starting after 0 to 19 others.
        plan.failingWrites = 1 + int(random.bounded(3));
        plan.failAfter = int(random.bounded(20));
    }
    // A write takes at least one statement, so the failures come before this commit.
    plan.pauseAtCommit = plan.failAfter + 1 + int(random.bounded(40));
    return plan;
}

RoundPlan RoundPlan::mixed(int n, QRandomGenerator &random)
{
    // Five-step cycle of kill points, with Random twice; every round where n % 3 == 2 also has
    // failing writes, e.g. n 5 is Random with failures.
    static constexpr KillPoint cycle[] = {KillPoint::Random, KillPoint::AppendCommitted, KillPoint::Random,
                                          KillPoint::InsideRewrite, KillPoint::RewriteCommitted};
    return make(cycle[n % std::size(cycle)], n % 3 == 2, random);
}

DurabilityRun::DurabilityRun(QString folder, int tickets, QString program, QStringList arguments)
    : m_folder(std::move(folder))
    , m_tickets(tickets)
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
{}

bool DurabilityRun::prepare()
{
    QJsonArray tickets;
    // Ticket ids run from 1, codes from index 0, each without an order.
    for (int n = 0; n < m_tickets; ++n)
        tickets.append(QJsonObject{{"id", n + 1}, {"code", code(n)}, {"order", QJsonValue::Null}});
    Installation installation(m_folder);
    // True only when the manifest is saved and the store reports sealing afterwards.
    return await(installation.store.saveManifest(
               Event,
               {{"event", QJsonObject{{"uuid", Event}, {"name", "Durability"}}}, {"tickets", tickets}})) &&
           installation.store.sealing();
}

RoundResult DurabilityRun::round(const RoundPlan &plan)
{
    RoundResult result;
    // Size of the queue found after the previous round.
    result.queuedBefore = m_queued.size();
    QStringList &problems = result.problems;

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Tickets checked just before the last kill are checked again: queued ones stay single.
    const int from = std::max(0, m_next - 8);
    // The seven values after ChildMarker in the order childMain reads them; the kill point goes as
    // its integer value.
    child.start(m_program, m_arguments + QStringList{ChildMarker, m_folder, QString::number(m_tickets),
                                                     QString::number(from), QString::number(int(plan.point)),
                                                     QString::number(plan.pauseAtCommit),
                                                     QString::number(plan.failingWrites),
                                                     QString::number(plan.failAfter)});
    if (!child.waitForStarted()) {
        problems.append(QStringLiteral("the scanner did not start"));
        return result;
    }
    ChildOutput output(child);
    bool reached = output.waitFor([](const QString &line) { return line == u"ready"; });
    // Random rounds kill after an admission, after a refusal first if writes fail, then after the
    // planned delay; the other points kill once the child prints point.
    if (reached && plan.point == KillPoint::Random) {
        // With failing writes, first see one refused and the queue take admissions after it.
        bool refused = plan.failingWrites == 0;
        reached = output.waitFor([&](const QString &line) {
            refused = refused || line.startsWith(u"unsaved ");
            return refused && line.startsWith(u"admitted ");
        });
        if (reached)
            QThread::usleep(ulong(plan.delayUs));
    } else if (reached) {
        reached = output.waitFor([](const QString &line) { return line == u"point"; });
    }
    // Killed whether or not the moment was reached, so the child never outlives the round.
    child.kill(); // SIGKILL: mid-write, mid-anything
    child.waitForFinished();
    output.drain();
    // Counts as killed only when it crashed without having run out of tickets.
    result.killed = child.exitStatus() == QProcess::CrashExit && !output.exhausted;
    if (!reached)
        problems.append(
            QStringLiteral("the scanner never got to the %1 point").arg(killPointName(plan.point)));
    if (!result.killed)
        problems.append(output.exhausted ? QStringLiteral("the scanner ran out of tickets before the kill")
                                         : QStringLiteral("the scanner ended by itself"));
    result.shown = int(output.admitted.size());
    result.unsaved = int(output.unsaved.size());

    // Reopens the folder after the child is gone, as a restarted app would.
    Installation installation(m_folder);
    if (!await(installation.store.manifest(Event)))
        problems.append(QStringLiteral("the manifest no longer reads"));
    if (installation.store.availability(Event) != OfflineStore::Availability::Open)
        problems.append(QStringLiteral("the stored scans no longer open"));
    const QJsonArray queue = await(installation.store.loadPending(Event));
    QHash<QString, int> times;
    QSet<QString> nonces;
    // Counts entries per ticket code and notes any nonce seen twice.
    for (const QJsonValue &entry : queue) {
        const QJsonObject object = entry.toObject();
        ++times[object.value("ticket_code").toString()];
        if (nonces.contains(object.value("client_nonce").toString()))
            problems.append(QStringLiteral("a check-in is queued twice under one nonce"));
        nonces.insert(object.value("client_nonce").toString());
    }
    const QSet<QString> tried(output.tried.cbegin(), output.tried.cend());
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        if (it.value() > 1)
            problems.append(it.key() + QStringLiteral(" is queued %1 times").arg(it.value()));
        // A queued ticket must come from earlier rounds or have been tried in this one.
        if (!m_queued.contains(it.key()) && !tried.contains(it.key()))
            problems.append(it.key() + QStringLiteral(" is queued but was never scanned"));
    }
    // m_shown keeps every ticket ever shown admitted, in every round; each must still be queued.
    m_shown.unite(output.admitted);
    for (const QString &shown : std::as_const(m_shown))
        if (!times.contains(shown))
            problems.append(shown + QStringLiteral(" was shown admitted but is not queued"));
    for (const QString &refused : std::as_const(output.unsaved))
        if (times.contains(refused))
            problems.append(refused + QStringLiteral(" could not be stored, yet is queued"));
    // Everything queued after the previous round must survive this kill.
    for (const QString &before : std::as_const(m_queued))
        if (!times.contains(before))
            problems.append(before + QStringLiteral(" was queued before the kill and is gone"));

    // The ticket whose check the kill cut short.
    const QString cut = !output.tried.isEmpty() && !output.answered.contains(output.tried.last())
                            ? output.tried.last()
                            : QString();
    if (plan.point != KillPoint::Random && reached) {
        // For the two committed points the cut check's batch committed before the pause, so it
        // must be queued; for InsideRewrite it paused before commit, so it must not be.
        const bool committed = plan.point != KillPoint::InsideRewrite;
        if (cut.isEmpty())
            problems.append(QStringLiteral("no check was under way at the kill"));
        else if (times.contains(cut) != committed)
            problems.append(
                cut + (committed ? QStringLiteral(" was committed before the kill, yet is not queued")
                                 : QStringLiteral(" was not committed before the kill, yet is queued")));
    }
    // Queued but never reported admitted: recorded in the result, not counted as a problem.
    result.committedUnshown = !cut.isEmpty() && times.contains(cut) && !output.admitted.contains(cut);

    result.queuedAfter = times.size();
    // Each round must add at least one entry to the queue.
    if (result.queuedAfter <= result.queuedBefore)
        problems.append(QStringLiteral("the queue did not grow: %1 before, %2 after")
                            .arg(result.queuedBefore)
                            .arg(result.queuedAfter));
    // The queue found now becomes the baseline, and m_next moves past the highest index tried in
    // any round.
    m_queued = QSet<QString>(times.keyBegin(), times.keyEnd());
    for (const QString &ticket : std::as_const(output.tried))
        m_next = std::max(m_next, indexOf(ticket) + 1);
    return result;
}

std::optional<int> DurabilityRun::childMain(const QStringList &arguments)
{
    // Returns the child's exit code only when ChildMarker appears with at least seven values after
    // it; otherwise nullopt.
    const qsizetype at = arguments.indexOf(ChildMarker);
    if (at < 0 || arguments.size() < at + 8)
        return std::nullopt;
    const auto number = [&](int i) { return arguments.at(at + i).toInt(); };
    return runScannerChild(arguments.at(at + 1), number(2), number(3), KillPoint(number(4)), number(5),
                           number(6), number(7));
}

} // namespace tivora::test
