// Loaded into a Qt Quick program that knows nothing of it (QT_QPA_GENERIC_PLUGINS), so the
// client is measured as it is built. One line on stdout for each frame swapped and for each
// watched item that appears; commands on stdin type into fields and press buttons, as a
// person would.
//
//   frame <ns>                  a frame was swapped (CLOCK_MONOTONIC)
//   shown <name> <ns> <kB>      the item named <name> became visible in this frame; VmHWM then
//   error <text>
//
// Commands: "type <name> <text>", "press <name>", "quit" (also at the end of stdin).
// Watched names come from STARTUP_PROBE_WATCH, comma separated.
#include <QCoreApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

class StartupProbe : public QObject {
public:
    StartupProbe()
        : m_watched(qEnvironmentVariable("STARTUP_PROBE_WATCH").split(QLatin1Char(','), Qt::SkipEmptyParts))
        , m_commands(STDIN_FILENO, QSocketNotifier::Read)
    {
        // The window is not made yet: catch it when it gets its surface, before its first frame.
        QCoreApplication::instance()->installEventFilter(this);
        connect(&m_commands, &QSocketNotifier::activated, this, &StartupProbe::readCommands);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface && !m_window) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched))
                attach(window);
        }
        return false;
    }

private:
    void attach(QQuickWindow *window)
    {
        m_window = window;
        QCoreApplication::instance()->removeEventFilter(this);
        // The software renderer draws on this thread, so both run here in frame order.
        connect(window, &QQuickWindow::afterAnimating, this, &StartupProbe::lookForWatched,
                Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, &StartupProbe::frameSwapped, Qt::DirectConnection);
    }

    // Before the frame is synchronised: what it is going to show.
    void lookForWatched()
    {
        for (const QString &name : std::as_const(m_watched)) {
            const bool visible = findVisible(m_window->contentItem(), name) != nullptr;
            if (visible && !m_visible.contains(name))
                m_appearing.append(name);
            if (visible)
                m_visible.insert(name);
            else
                m_visible.remove(name);
        }
    }

    void frameSwapped()
    {
        const QByteArray now = QByteArray::number(monotonicNs());
        report("frame " + now);
        for (const QString &name : std::as_const(m_appearing))
            report("shown " + name.toUtf8() + ' ' + now + ' ' + QByteArray::number(peakResidentKb()));
        m_appearing.clear();
    }

    void readCommands()
    {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            m_commands.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(buffer, count);
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            run(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
    }

    void run(const QString &command)
    {
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString name = command.section(QLatin1Char(' '), 1, 1);
        if (verb == QLatin1String("quit")) {
            QCoreApplication::quit();
            return;
        }
        QQuickItem *item = m_window ? findVisible(m_window->contentItem(), name) : nullptr;
        if (!item) {
            report("error no visible item " + name.toUtf8());
        } else if (verb == QLatin1String("type")) {
            item->setProperty("text", command.section(QLatin1Char(' '), 2));
        } else if (verb == QLatin1String("press")) {
            QMetaObject::invokeMethod(item, "clicked");
        } else {
            report("error unknown command " + verb.toUtf8());
        }
    }

    const QStringList m_watched;
    QSocketNotifier m_commands;
    QQuickWindow *m_window = nullptr;
    QSet<QString> m_visible;
    QStringList m_appearing;
    QByteArray m_pending;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")

public:
    QObject *create(const QString &, const QString &) override { return new StartupProbe; }
};

#include "StartupProbe.moc"
