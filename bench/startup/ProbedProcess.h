#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <functional>

// A program started with the start-up probe inside it, and what the probe reported: the
// time of every frame swapped and of the first frame showing each watched item, with the
// peak memory then. Times are CLOCK_MONOTONIC nanoseconds, as the probe reports them.
class ProbedProcess {
public:
    struct Shown {
        qint64 atNs = 0;
        qint64 peakKb = 0;
    };

    ProbedProcess() = default;
    ~ProbedProcess();
    ProbedProcess(const ProbedProcess &) = delete;
    ProbedProcess &operator=(const ProbedProcess &) = delete;

    static qint64 nowNs();

    // `watch`: the object names whose appearance is reported.
    bool start(const QString &program, const QStringList &arguments, QProcessEnvironment environment,
               const QStringList &watch);
    qint64 startedNs() const { return m_startedNs; }

    // Until `name` has appeared `times` times in all (false on time-out or exit).
    bool waitShown(const QString &name, int times = 1, int timeoutMs = 30000);
    // The n-th appearance (from 0) of `name`; zero when it did not appear.
    Shown shown(const QString &name, int n = 0) const { return m_shown.value(name).value(n); }
    int timesShown(const QString &name) const { return int(m_shown.value(name).size()); }

    const QList<qint64> &frames() const { return m_frames; }
    int framesBetween(qint64 fromNs, qint64 toNs) const;
    QStringList errors() const { return m_errors; }
    // How the program ended, or that it still runs, for a message.
    QString fate() const;
    // VmHWM now, read from outside.
    qint64 peakKb() const;

    // A probe command: "type <name> <text>" or "press <name>".
    void send(const QString &command);
    // Asks the program to quit and waits for it (killed after 10 s).
    void finish();

    // Runs the event loop until `done` holds or the time is up.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs);

private:
    void readReports();

    QProcess m_process;
    qint64 m_startedNs = 0;
    QByteArray m_partial;
    QList<qint64> m_frames;
    QHash<QString, QList<Shown>> m_shown;
    QStringList m_errors;
};
