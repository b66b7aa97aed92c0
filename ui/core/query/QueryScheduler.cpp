/*
 * Gives the request cache wall-clock time and one-shot QTimers, each known by a numbered id so it
 * can be cancelled before it fires.
 */
#include "QueryScheduler.h"

#include <QDateTime>
#include <QTimer>

namespace tivora {

SystemQueryScheduler::SystemQueryScheduler(QObject *parent)
    : QObject(parent)
{}

qint64 SystemQueryScheduler::now() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

QueryScheduler::TimerId SystemQueryScheduler::schedule(qint64 delayMs, std::function<void()> callback)
{
    // Ids start at 1 and only grow, so a cancelled or fired id is never handed out again.
    const TimerId id = m_nextId++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id, callback = std::move(callback)] {
        // The timer leaves the table before the callback runs, so cancelling this id from inside
        // the callback does nothing. It is deleted later because it is still inside its own
        // timeout.
        if (QTimer *done = m_timers.take(id))
            done->deleteLater();
        callback();
    });
    m_timers.insert(id, timer);
    // QTimer takes an int of milliseconds, so longer delays such as Forever are cut to about 24.8
    // days.
    timer->start(static_cast<int>(std::min<qint64>(delayMs, std::numeric_limits<int>::max())));
    return id;
}

void SystemQueryScheduler::cancel(TimerId id)
{
    // An unknown id, or one whose timer already fired, finds nothing and is ignored.
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

} // namespace tivora
