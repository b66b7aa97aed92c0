/*
 * Starts a program with the startupprobe plugin loaded through its environment, and gathers the
 * probe's stdout lines into frame times, appearances per name, and errors. Reports are parsed only
 * while an event loop runs, so waitShown and waitUntil spin short nested loops until a condition
 * holds or time runs out. finish asks the program to quit and kills it after 10 s; the destructor
 * calls finish, so a program is not left running.
 */
#include "ProbedProcess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <ctime>

ProbedProcess::~ProbedProcess()
{
    finish();
}

qint64 ProbedProcess::nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The probe uses the same clock, so its times compare directly with startedNs; 2 s and 5 ns
    // give 2000000005.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool ProbedProcess::start(const QString &program, const QStringList &arguments,
                          QProcessEnvironment environment, const QStringList &watch)
{
    // The environment is taken by value, so these two entries do not reach the caller's copy.
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("startupprobe"));
    // The probe splits this on commas: {"login", "menu"} becomes "login,menu".
    environment.insert(QStringLiteral("STARTUP_PROBE_WATCH"), watch.join(QLatin1Char(',')));
    m_process.setProcessEnvironment(environment);
    // The program's stderr goes straight to ours, so stdout carries only probe reports.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readReports(); });
    // Taken before the program starts, so it precedes every time the probe reports.
    m_startedNs = nowNs();
    m_process.start(program, arguments);
    // False when the program has not started within 10 s.
    return m_process.waitForStarted(10000);
}

void ProbedProcess::readReports()
{
    // A read can end mid-line; the unfinished tail waits in m_partial until its newline arrives.
    m_partial += m_process.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QList<QByteArray> words = m_partial.left(end).split(' ');
        m_partial.remove(0, end + 1);
        // value() gives an empty array past the end, so short lines do no harm; "frame" with no
        // number records 0, and unknown verbs are dropped.
        if (words.value(0) == "frame") {
            m_frames.append(words.value(1).toLongLong());
        } else if (words.value(0) == "shown" && words.size() == 4) {
            m_shown[QString::fromUtf8(words.at(1))].append(
                {words.at(2).toLongLong(), words.at(3).toLongLong()});
        } else if (words.value(0) == "error") {
            m_errors.append(QString::fromUtf8(words.mid(1).join(' ')));
        }
    }
}

bool ProbedProcess::waitShown(const QString &name, int times, int timeoutMs)
{
    return waitUntil(
               [this, name, times] {
                   // Exiting also ends the wait, so a dead program does not use up the whole
                   // timeout; the second check below tells the two cases apart.
                   return timesShown(name) >= times || m_process.state() == QProcess::NotRunning;
               },
               timeoutMs) &&
           timesShown(name) >= times;
}

int ProbedProcess::framesBetween(qint64 fromNs, qint64 toNs) const
{
    // Half-open range: a frame at exactly toNs counts in the next window, not this one.
    return int(std::count_if(m_frames.cbegin(), m_frames.cend(),
                             [fromNs, toNs](qint64 at) { return at >= fromNs && at < toNs; }));
}

qint64 ProbedProcess::peakKb() const
{
    // Reads the child's /proc entry; the line "VmHWM:   12345 kB" gives 12345, and 0 comes back
    // when the program is not running or the file cannot be read.
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (m_process.state() != QProcess::Running || !status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QString ProbedProcess::fate() const
{
    if (m_process.state() != QProcess::NotRunning)
        return QStringLiteral("it still runs");
    if (m_process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("it crashed");
    return QStringLiteral("it ended with code %1").arg(m_process.exitCode());
}

void ProbedProcess::send(const QString &command)
{
    m_process.write(command.toUtf8() + '\n');
}

void ProbedProcess::finish()
{
    // Also returns at once for a process that was never started.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Quit is asked first; a kill is used only after 10 s without an exit.
    send(QStringLiteral("quit"));
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool ProbedProcess::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A fresh loop for each 10 ms step lets queued signals such as readyReadStandardOutput
        // arrive, and `done` is checked again after each step.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
